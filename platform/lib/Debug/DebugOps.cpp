#include "norvex/Dialect/Debug/DebugOps.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::debug;

//===----------------------------------------------------------------------===//
// StructOp: `dbg.struct ["a", "b"] %x, %y attr-dict : T, U`
//===----------------------------------------------------------------------===//

// The field operands are as many as the names, so that an empty struct is
// not mistaken to take the operands of whatever follows it.
ParseResult StructOp::parse(OpAsmParser &parser, OperationState &result) {
  ArrayAttr names;
  SmallVector<OpAsmParser::UnresolvedOperand> fields;
  SmallVector<Type> types;
  if (parser.parseAttribute(names, getNamesAttrName(result.name),
                            result.attributes))
    return failure();
  SMLoc fieldsLoc = parser.getCurrentLocation();
  for (size_t i = 0, e = names.size(); i != e; ++i)
    if ((i && parser.parseComma()) ||
        parser.parseOperand(fields.emplace_back()))
      return failure();
  if (parser.parseOptionalAttrDict(result.attributes))
    return failure();
  if (!fields.empty() &&
      (parser.parseColon() || parser.parseTypeList(types)))
    return failure();
  if (parser.resolveOperands(fields, types, fieldsLoc, result.operands))
    return failure();
  result.addTypes(StructType::get(parser.getContext()));
  return success();
}

void StructOp::print(OpAsmPrinter &p) {
  p << " ";
  p.printAttribute(getNamesAttr());
  if (!getFields().empty()) {
    p << " ";
    p.printOperands(getFields());
  }
  p.printOptionalAttrDict((*this)->getAttrs(), {getNamesAttrName()});
  if (!getFields().empty()) {
    p << " : ";
    llvm::interleaveComma(getFields().getTypes(), p);
  }
}

LogicalResult StructOp::verify() {
  if (getNames().size() != getFields().size())
    return emitOpError("has ")
           << getNames().size() << " names for " << getFields().size()
           << " fields";
  return success();
}

//===----------------------------------------------------------------------===//
// ArrayOp: `dbg.array %x, %y attr-dict : T` (all elements of type T); an
// empty array is written `dbg.array []`, so that it cannot be mistaken to
// take the operands of whatever follows it.
//===----------------------------------------------------------------------===//

ParseResult ArrayOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<OpAsmParser::UnresolvedOperand> elements;
  Type type;
  if (succeeded(parser.parseOptionalLSquare())) {
    if (parser.parseRSquare())
      return failure();
  } else if (parser.parseOperandList(elements, /*requiredOperandCount=*/-1) ||
             elements.empty()) {
    return parser.emitError(parser.getCurrentLocation(),
                            "expected elements or '[]'");
  }
  if (parser.parseOptionalAttrDict(result.attributes))
    return failure();
  if (!elements.empty() && (parser.parseColon() || parser.parseType(type)))
    return failure();
  for (auto &element : elements)
    if (parser.resolveOperand(element, type, result.operands))
      return failure();
  result.addTypes(ArrayType::get(parser.getContext()));
  return success();
}

void ArrayOp::print(OpAsmPrinter &p) {
  p << " ";
  if (getElements().empty())
    p << "[]";
  else
    p.printOperands(getElements());
  p.printOptionalAttrDict((*this)->getAttrs());
  if (!getElements().empty())
    p << " : " << getElements().front().getType();
}

#define GET_OP_CLASSES
#include "norvex/Dialect/Debug/Debug.cpp.inc"
