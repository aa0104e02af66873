/*
 * Implements integer constants and reads of one array element. A constant keeps its value as an
 * integer attribute whose type must equal the result type; build and parse derive both from one
 * type, and verify covers operations made in other ways. An array read takes its result type from
 * the array operand, and its verifier ties the index width to the array length.
 */
#include "norvex/Dialect/HW/HWOps.h"
#include "mlir/IR/OpImplementation.h"
#include "llvm/Support/MathExtras.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

//===----------------------------------------------------------------------===//
// ConstantOp
//===----------------------------------------------------------------------===//

void ConstantOp::build(OpBuilder &builder, OperationState &state,
                       const APInt &value) {
  // The width of value decides the type, so the attribute and the result cannot disagree.
  auto type = builder.getIntegerType(value.getBitWidth());
  build(builder, state, type, builder.getIntegerAttr(type, value));
}

// `5 : i8`. Printed in signed decimal (i1 as 0 or 1); the literal may be written signed or unsigned, as long as it fits
// the width either way.
ParseResult ConstantOp::parse(OpAsmParser &parser, OperationState &result) {
  SMLoc valueLoc = parser.getCurrentLocation();
  APInt value;
  Type type;
  if (parser.parseInteger(value) ||
      parser.parseOptionalAttrDict(result.attributes) || parser.parseColon() ||
      parser.parseType(type))
    return failure();
  auto intType = llvm::dyn_cast<IntegerType>(type);
  if (!intType || !intType.isSignless())
    return parser.emitError(valueLoc,
                            "expected a signless integer result type, got ")
           << type;
  // For i8, 255 has 8 active bits and -128 has 8 significant bits, so both fit, while 256 and -129
  // need 9 and are rejected.
  unsigned width = intType.getWidth();
  // The parsed literal carries its sign in its top bit: it fits when its
  // significant bits (as a signed or, when non-negative, an unsigned number)
  // do not exceed the width.
  bool fits = value.isNegative() ? value.getSignificantBits() <= width
                                 : value.getActiveBits() <= width;
  if (!fits)
    return parser.emitError(valueLoc, "constant does not fit in ") << type;
  // After the fit check this adds or drops redundant top bits. `255 : i8` is stored as eight one
  // bits and is printed back as -1.
  result.getOrAddProperties<Properties>().value =
      IntegerAttr::get(intType, value.sextOrTrunc(width));
  result.addTypes(intType);
  return success();
}

void ConstantOp::print(OpAsmPrinter &p) {
  p << ' ';
  const APInt &value = getValue();
  if (value.getBitWidth() == 0)
    p << '0';
  else
    // One-bit constants read more naturally as 0 and 1 than as 0 and -1.
    value.print(p.getStream(), /*isSigned=*/value.getBitWidth() != 1);
  // The value already stands in the text as the literal, so it is left out of the dictionary.
  p.printOptionalAttrDict((*this)->getAttrs(), {"value"});
  p << " : ";
  p.printType(getType());
}

LogicalResult ConstantOp::verify() {
  if (getValueAttr().getType() != getType())
    return emitOpError("value type ")
           << getValueAttr().getType() << " must equal the result type "
           << getType();
  return success();
}

// Folding hands out the stored attribute, which HWDialect::materializeConstant can turn back into
// a constant.
OpFoldResult ConstantOp::fold(FoldAdaptor) { return getValueAttr(); }

//===----------------------------------------------------------------------===//
// ArrayGetOp
//===----------------------------------------------------------------------===//

LogicalResult ArrayGetOp::inferReturnTypes(
    MLIRContext *, std::optional<Location> loc, ValueRange operands,
    DictionaryAttr, OpaqueProperties, RegionRange,
    SmallVectorImpl<Type> &results) {
  // Inference can run before the operation exists, so no verifier has looked at the operands yet.
  // Without a location the failure is returned but no message is emitted.
  if (operands.empty())
    return emitOptionalError(loc, "'hw.arrayget' needs an array operand");
  auto array = llvm::dyn_cast<ArrayType>(operands[0].getType());
  if (!array)
    return emitOptionalError(loc,
                             "'hw.arrayget' op operand must be a packed "
                             "array, got ",
                             operands[0].getType());
  results.push_back(array.getElementType());
  return success();
}

LogicalResult ArrayGetOp::verify() {
  auto array = llvm::cast<ArrayType>(getInput().getType());
  uint64_t n = array.getNumElements();
  if (n == 0)
    return emitOpError("cannot read an element of a zero-length array");
  // The index gets just enough bits to reach the last element: 8 elements need i3, 5 also need i3,
  // and a single element needs i0. With 5 elements the width alone does not rule out the indices 5
  // to 7.
  unsigned expected = llvm::Log2_64_Ceil(n);
  unsigned width = getIndex().getType().getIntOrFloatBitWidth();
  if (width != expected)
    return emitOpError("index of an array of ")
           << n << " elements must be i" << expected << ", got "
           << getIndex().getType();
  return success();
}
