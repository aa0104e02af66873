#include "norvex/Dialect/SV/SVOps.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::sv;

//===----------------------------------------------------------------------===//
// IfDefOp
//===----------------------------------------------------------------------===//

void IfDefOp::build(OpBuilder &builder, OperationState &result,
                    FlatSymbolRefAttr cond, std::function<void()> thenCtor,
                    std::function<void()> elseCtor) {
  OpBuilder::InsertionGuard guard(builder);
  result.addAttribute(getCondAttrName(result.name), cond);
  Region *thenRegion = result.addRegion();
  Region *elseRegion = result.addRegion();

  builder.createBlock(thenRegion);
  if (thenCtor)
    thenCtor();
  if (elseCtor) {
    builder.createBlock(elseRegion);
    elseCtor();
  }
}

ParseResult IfDefOp::parse(OpAsmParser &parser, OperationState &result) {
  FlatSymbolRefAttr cond;
  if (parser.parseAttribute(cond, getCondAttrName(result.name),
                            result.attributes) ||
      parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();

  Region *thenRegion = result.addRegion();
  Region *elseRegion = result.addRegion();
  if (parser.parseRegion(*thenRegion))
    return failure();
  if (thenRegion->empty())
    thenRegion->emplaceBlock();
  if (succeeded(parser.parseOptionalKeyword("else"))) {
    if (parser.parseRegion(*elseRegion))
      return failure();
    if (elseRegion->empty())
      elseRegion->emplaceBlock();
  }
  return success();
}

void IfDefOp::print(OpAsmPrinter &p) {
  p << " ";
  p.printAttributeWithoutType(getCondAttr());
  p.printOptionalAttrDictWithKeyword((*this)->getAttrs(), {getCondAttrName()});
  p << " ";
  p.printRegion(getThenRegion(), /*printEntryBlockArgs=*/false,
                /*printBlockTerminators=*/false);
  if (hasElse()) {
    p << " else ";
    p.printRegion(getElseRegion(), /*printEntryBlockArgs=*/false,
                  /*printBlockTerminators=*/false);
  }
}
