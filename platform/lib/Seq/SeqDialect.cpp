/*
 * Registers the types of the `seq` dialect and converts between the clock type and its text,
 * choosing the type by its mnemonic.
 */
#include "norvex/Dialect/Seq/SeqDialect.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/Seq/SeqOps.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::seq;

#include "norvex/Dialect/Seq/SeqDialect.cpp.inc"
#include "norvex/Dialect/Seq/SeqEnums.cpp.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/Seq/SeqTypes.cpp.inc"

void SeqDialect::initialize() { registerTypes(); }

void SeqDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/Seq/SeqTypes.cpp.inc"
      >();
}

Type SeqDialect::parseType(DialectAsmParser &parser) const {
  // Taken before the mnemonic is consumed, so both errors below point at the start of the type
  // rather than behind it.
  SMLoc loc = parser.getCurrentLocation();
  StringRef mnemonic;
  // A null type tells the caller that parsing failed; the error has been emitted by then.
  if (parser.parseKeyword(&mnemonic))
    return {};
  if (mnemonic == ClockType::getMnemonic()) {
    // The default parser would silently drop a parameter list here.
    if (succeeded(parser.parseOptionalLess())) {
      parser.emitError(loc, "'!seq.Clock' takes no parameters");
      return {};
    }
    return ClockType::get(getContext());
  }
  parser.emitError(loc, "unknown seq type '") << mnemonic << "'";
  return {};
}

void SeqDialect::printType(Type type, DialectAsmPrinter &printer) const {
  if (isa<ClockType>(type))
    printer << ClockType::getMnemonic();
}
