/*
 * Registers the types and ops of the `sim` dialect and implements the DPI function type. That type
 * is one ordered list of arguments, each with a name, a type and a direction; the input and output
 * type lists are filtered from it on demand.
 */
#include "norvex/Dialect/Sim/SimDialect.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/Sim/SimOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::sim;

#include "norvex/Dialect/Sim/SimDialect.cpp.inc"
#include "norvex/Dialect/Sim/SimEnums.cpp.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/Sim/SimTypes.cpp.inc"

void SimDialect::initialize() {
  registerTypes();
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/Sim/Sim.cpp.inc"
      >();
}

void SimDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/Sim/SimTypes.cpp.inc"
      >();
}

//===----------------------------------------------------------------------===//
// DPIFunctionType: `!sim.DPIFunc<input a: i8, output r: i1>`
//===----------------------------------------------------------------------===//

Type DPIFunctionType::parse(AsmParser &parser) {
  SmallVector<DPIArgument> arguments;
  if (parser.parseLess())
    return {};
  // An immediate `>` gives a function type without arguments. Otherwise at least one argument must
  // follow, and after a comma another one, so a trailing comma is an error.
  if (failed(parser.parseOptionalGreater())) {
    do {
      SMLoc loc = parser.getCurrentLocation();
      StringRef keyword;
      // An owned string, because the name may be quoted and then has its escapes resolved; print
      // quotes names that cannot stand as a bare keyword.
      std::string name;
      Type type;
      if (parser.parseOptionalKeyword(&keyword)) {
        parser.emitError(loc, "expected 'input' or 'output'");
        return {};
      }
      auto direction = symbolizeDPIDirection(keyword);
      if (!direction) {
        parser.emitError(loc, "expected 'input' or 'output'");
        return {};
      }
      if (parser.parseKeywordOrString(&name) || parser.parseColon() ||
          parser.parseType(type))
        return {};
      arguments.push_back(
          {StringAttr::get(parser.getContext(), name), type, *direction});
    } while (succeeded(parser.parseOptionalComma()));
    if (parser.parseGreater())
      return {};
  }
  return DPIFunctionType::get(parser.getContext(), arguments);
}

void DPIFunctionType::print(AsmPrinter &printer) const {
  printer << "<";
  llvm::interleaveComma(getArguments(), printer, [&](const DPIArgument &arg) {
    printer << stringifyDPIDirection(arg.direction) << " ";
    printer.printKeywordOrString(arg.name.getValue());
    printer << ": " << arg.type;
  });
  printer << ">";
}

// Keeps declaration order: for `<input a: i8, output r: i1, input b: i4>` this gives i8, i4, and
// getOutputTypes gives i1.
SmallVector<Type> DPIFunctionType::getInputTypes() const {
  SmallVector<Type> types;
  for (const DPIArgument &arg : getArguments())
    if (arg.direction == DPIDirection::Input)
      types.push_back(arg.type);
  return types;
}

SmallVector<Type> DPIFunctionType::getOutputTypes() const {
  SmallVector<Type> types;
  for (const DPIArgument &arg : getArguments())
    if (arg.direction == DPIDirection::Output)
      types.push_back(arg.type);
  return types;
}
