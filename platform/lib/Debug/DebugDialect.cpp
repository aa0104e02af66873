/*
 * Registers the operations and types of the debug dialect and translates its types to and from
 * text. Each type is written as its bare mnemonic, and the parser maps the same getMnemonic()
 * strings back to the types, so the two directions agree as long as both cover the same types.
 */
#include "norvex/Dialect/Debug/DebugDialect.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/Debug/DebugOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::debug;

#include "norvex/Dialect/Debug/DebugDialect.cpp.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/Debug/DebugTypes.cpp.inc"

void DebugDialect::initialize() {
  registerTypes();
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/Debug/Debug.cpp.inc"
      >();
}

void DebugDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/Debug/DebugTypes.cpp.inc"
      >();
}

Type DebugDialect::parseType(DialectAsmParser &parser) const {
  // Taken before the keyword is consumed, so that both errors below point at the mnemonic and not
  // behind it.
  SMLoc loc = parser.getCurrentLocation();
  StringRef mnemonic;
  if (parser.parseKeyword(&mnemonic))
    return {};
  MLIRContext *ctx = getContext();
  // A null type marks an unknown mnemonic and is turned into an error below.
  Type type = llvm::StringSwitch<Type>(mnemonic)
                  .Case(ScopeType::getMnemonic(), ScopeType::get(ctx))
                  .Case(StructType::getMnemonic(), StructType::get(ctx))
                  .Case(ArrayType::getMnemonic(), ArrayType::get(ctx))
                  .Default(Type());
  if (!type) {
    parser.emitError(loc, "unknown dbg type '") << mnemonic << "'";
    return {};
  }
  // The debug types have no parameters; a list is an error, not ignored.
  if (succeeded(parser.parseOptionalLess())) {
    parser.emitError(loc, "'!dbg.") << mnemonic << "' takes no parameters";
    return {};
  }
  return type;
}

void DebugDialect::printType(Type type, DialectAsmPrinter &printer) const {
  // A type without a case prints nothing, so a new debug type needs a case here and one in
  // parseType.
  TypeSwitch<Type>(type)
      .Case<ScopeType>([&](auto) { printer << ScopeType::getMnemonic(); })
      .Case<StructType>([&](auto) { printer << StructType::getMnemonic(); })
      .Case<ArrayType>([&](auto) { printer << ArrayType::getMnemonic(); });
}
