/*
 * Implements the syntax and checks of open arrays, the cast to them, and the creation of unpacked
 * arrays. The cast verifier is the involved part: it compares element types level by level.
 */
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/HW/HWTypes.h"
#include "norvex/Dialect/SV/SVOps.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::sv;

//===----------------------------------------------------------------------===//
// UnpackedOpenArrayType
//===----------------------------------------------------------------------===//

Type UnpackedOpenArrayType::parse(AsmParser &parser) {
  Type element;
  // Each parser call converts to true on failure, so the chain stops at the first error and
  // returns a null type, which signals failure to the caller.
  if (parser.parseLess() || hw::parseNestedElementType(parser, element) ||
      parser.parseGreater())
    return {};
  // The storage is defined with the dialect, so build through the
  // out-of-line builder after checking.
  if (failed(verify([&] { return parser.emitError(parser.getNameLoc()); },
                    element)))
    return {};
  return get(element);
}

void UnpackedOpenArrayType::print(AsmPrinter &printer) const {
  printer << '<';
  printer.printType(getElementType());
  printer << '>';
}

LogicalResult
UnpackedOpenArrayType::verify(function_ref<InFlightDiagnostic()> emitError,
                              Type elementType) {
  if (!elementType)
    return emitError() << "open array element type must not be null";
  return success();
}

//===----------------------------------------------------------------------===//
// UnpackedOpenArrayCastOp
//===----------------------------------------------------------------------===//

LogicalResult UnpackedOpenArrayCastOp::verify() {
  // The elements must agree. An element that is itself an unpacked array may
  // be viewed as an open array of matching elements in turn, so nested
  // arrays open level by level.
  Type from = getInput().getType().getElementType();
  Type to = getType().getElementType();
  // Each pass strips one array level from both sides, so the loop ends at equal types or at a pair
  // that can't be opened. For an unpacked array of i8 against an open array of i8, one pass leaves
  // i8 on both sides and the cast is valid. The sizes of inner arrays are not compared in such a
  // step.
  while (from != to) {
    auto fromArray = llvm::dyn_cast<hw::UnpackedArrayType>(from);
    auto toArray = llvm::dyn_cast<UnpackedOpenArrayType>(to);
    if (!fromArray || !toArray)
      return emitOpError("element type ")
             << getType().getElementType()
             << " of the open array does not match the element type "
             << getInput().getType().getElementType() << " of the input";
    from = fromArray.getElementType();
    to = toArray.getElementType();
  }
  return success();
}

//===----------------------------------------------------------------------===//
// UnpackedArrayCreateOp
//===----------------------------------------------------------------------===//

LogicalResult UnpackedArrayCreateOp::verify() {
  hw::UnpackedArrayType type = getType();
  // The array length is part of the type, so a three-element type takes exactly three operands.
  if (getInputs().size() != type.getNumElements())
    return emitOpError("expected ")
           << type.getNumElements() << " operands for " << type << ", got "
           << getInputs().size();
  for (auto [i, input] : llvm::enumerate(getInputs()))
    if (input.getType() != type.getElementType())
      return emitOpError("operand ")
             << i << " has type " << input.getType()
             << ", expected the element type " << type.getElementType();
  return success();
}
