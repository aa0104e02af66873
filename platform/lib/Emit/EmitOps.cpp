/*
 * Registers the emit operations and defines how a file operation is built, parsed and printed. The
 * builder and the parser both store the file name as an attribute and then fill a single body
 * region; the printer writes the pieces in the order in which the parser reads them.
 */
#include "norvex/Support/BodyRegion.h"
#include "norvex/Dialect/Emit/EmitOps.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::emit;

#include "norvex/Dialect/Emit/EmitDialect.cpp.inc"
#define GET_OP_CLASSES
#include "norvex/Dialect/Emit/Emit.cpp.inc"

void EmitDialect::initialize() {
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/Emit/Emit.cpp.inc"
      >();
}

//===----------------------------------------------------------------------===//
// FileOp
//===----------------------------------------------------------------------===//

void FileOp::build(OpBuilder &builder, OperationState &result, StringAttr name,
                   std::function<void()> bodyCtor) {
  result.addAttribute(getFileNameAttrName(result.name), name);
  buildBlockRegion(builder, result, bodyCtor);
}

// In a graph region an operation may use a value defined further down, so the order of the body
// carries no dominance requirement.
RegionKind FileOp::getRegionKind(unsigned) { return RegionKind::Graph; }

// emit.file "name" attributes {...} { body }
ParseResult FileOp::parse(OpAsmParser &parser, OperationState &result) {
  StringAttr name;
  if (parser.parseAttribute(name, getFileNameAttrName(result.name),
                            result.attributes) ||
      parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  Region *body = result.addRegion();
  if (parseBlockRegion(parser, *body))
    return failure();
  return success();
}

void FileOp::print(OpAsmPrinter &p) {
  p << " ";
  p.printAttributeWithoutType(getFileNameAttr());
  // The name is already printed in front, so it is elided here; otherwise it would appear a second
  // time in the dictionary.
  p.printOptionalAttrDictWithKeyword((*this)->getAttrs(),
                                     {getFileNameAttrName()});
  p << " ";
  p.printRegion(getBody(), /*printEntryBlockArgs=*/false,
                /*printBlockTerminators=*/false);
}
