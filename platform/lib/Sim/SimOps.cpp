/*
 * Implements DPI function declarations and the calls to them. A declaration carries a DPI function
 * type, and a call refers to it by symbol. The call's own verifier looks only at the op itself;
 * agreement with the callee is checked in verifySymbolUses, which finds the declaration through
 * the symbol tables and compares operand and result types with it.
 */
#include "norvex/Dialect/Sim/SimOps.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::sim;

//===----------------------------------------------------------------------===//
// DPIFuncOp
//===----------------------------------------------------------------------===//

/// The symbol visibility as a bare keyword before the symbol name, as in
/// `sim.dpi.func private @f`.
static ParseResult parseSymVisibilityAndName(OpAsmParser &parser,
                                             StringAttr &visibility,
                                             StringAttr &name) {
  StringRef keyword;
  // Any other token is left unread and `visibility` stays null, which the printer takes as a sign
  // to write no keyword.
  if (succeeded(parser.parseOptionalKeyword(
          &keyword, {"public", "private", "nested"})))
    visibility = parser.getBuilder().getStringAttr(keyword);
  return parser.parseSymbolName(name);
}

static void printSymVisibilityAndName(OpAsmPrinter &p, Operation *,
                                      StringAttr visibility, StringAttr name) {
  if (visibility)
    p << visibility.getValue() << " ";
  p.printSymbolName(name.getValue());
}

void DPIFuncOp::build(OpBuilder &builder, OperationState &result,
                      StringAttr name, DPIFunctionType type, ArrayAttr argLocs,
                      StringAttr verilogName) {
  result.addAttribute(getSymNameAttrName(result.name), name);
  result.addAttribute(getFunctionTypeAttrName(result.name),
                      TypeAttr::get(type));
  // The argument locations and the Verilog name are optional: a null argument leaves the attribute
  // off the op, and verify then has no locations to count.
  if (argLocs)
    result.addAttribute(getArgumentLocsAttrName(result.name), argLocs);
  if (verilogName)
    result.addAttribute(getVerilogNameAttrName(result.name), verilogName);
}

LogicalResult DPIFuncOp::verify() {
  if (auto locs = getArgumentLocsAttr()) {
    // Inputs and outputs both count: two inputs and one output need three locations.
    size_t numArgs = getFunctionType().getArguments().size();
    if (locs.size() != numArgs)
      return emitOpError("has ")
             << locs.size() << " argument locations for " << numArgs
             << " arguments";
  }
  return success();
}

//===----------------------------------------------------------------------===//
// DPICallOp
//===----------------------------------------------------------------------===//

void DPICallOp::build(OpBuilder &builder, OperationState &result,
                      TypeRange resultTypes, FlatSymbolRefAttr callee,
                      Value clock, Value enable, ValueRange inputs) {
  result.addAttribute(getCalleeAttrName(result.name), callee);
  // Operands must be added in the order clock, enable, inputs, since the segment sizes below are
  // what splits the flat operand list again. A call with a clock, no enable and two inputs gets
  // the sizes {1, 0, 2}.
  if (clock)
    result.addOperands(clock);
  if (enable)
    result.addOperands(enable);
  result.addOperands(inputs);
  result.getOrAddProperties<Properties>().operandSegmentSizes = {
      clock ? 1 : 0, enable ? 1 : 0, static_cast<int32_t>(inputs.size())};
  result.addTypes(resultTypes);
}

LogicalResult DPICallOp::verify() {
  // Together with the result check in verifySymbolUses this means that a function with two or more
  // outputs can be declared but not called.
  if (getNumResults() > 1)
    return emitOpError("expects at most one result, got ") << getNumResults();
  return success();
}

/// `(T, U)`, the way a list of types reads in the call's signature.
static std::string typeList(TypeRange types) {
  std::string text;
  llvm::raw_string_ostream os(text);
  os << "(";
  llvm::interleaveComma(types, os);
  os << ")";
  return text;
}

LogicalResult
DPICallOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  Operation *target =
      symbolTable.lookupNearestSymbolFrom(*this, getCalleeAttr());
  if (!target)
    return emitOpError("callee ") << getCalleeAttr() << " is not defined";
  auto func = dyn_cast<DPIFuncOp>(target);
  if (!func)
    return emitOpError("callee ")
           << getCalleeAttr() << " is not a 'sim.dpi.func'";
  // The callee's own verifier has checked its type, but symbol uses may be
  // verified apart from it: a callee without a DPI function type is
  // reported, not dereferenced.
  TypeAttr typeAttr = func.getFunctionTypeAttr();
  auto type = typeAttr ? dyn_cast<DPIFunctionType>(typeAttr.getValue())
                       : DPIFunctionType();
  if (!type)
    return emitOpError("callee ")
           << getCalleeAttr() << " has no DPI function type";
  // Clock and enable are not part of the callee's type, so only `inputs` is compared. Types must
  // be equal position by position; there is no conversion, and i8 does not match i16.
  SmallVector<Type> inputs = type.getInputTypes();
  if (TypeRange(inputs) != getInputs().getTypes())
    return emitOpError("input types ")
           << typeList(getInputs().getTypes()) << " do not match the inputs "
           << typeList(inputs) << " of callee " << getCalleeAttr();
  SmallVector<Type> outputs = type.getOutputTypes();
  if (TypeRange(outputs) != getResultTypes())
    return emitOpError("result types ")
           << typeList(getResultTypes()) << " do not match the outputs "
           << typeList(outputs) << " of callee " << getCalleeAttr();
  return success();
}

#define GET_OP_CLASSES
#include "norvex/Dialect/Sim/Sim.cpp.inc"
