//===- CHIRRTLOps.cpp - CHIRRTL memories and ports ------------------------===//

#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "FIRRTLOpsCommon.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::chirrtl;
using namespace norvex::firrtl::detail;

//===----------------------------------------------------------------------===//
// Shared syntax: `"name" [droppable] [ruw <kind>] [sym ...] [annotations [...]]
// [init <"file", flags>] [prefix "P"] [{attrs}] : type`
//===----------------------------------------------------------------------===//

static ParseResult parseMemory(OpAsmParser &parser, OperationState &result,
                               bool hasRUW) {
  // Shared by both memory ops. The clauses are read in one fixed order, the same order in which
  // printMemory writes them, so the two functions must change together.
  auto *ctx = parser.getContext();
  if (parseDeclName(parser, result) || parseNameKindClause(parser, result))
    return failure();
  // With hasRUW set the clause is mandatory: parseKeyword fails if `ruw` is absent. The location
  // is taken before that word, so an unknown behaviour is reported at the start of the clause.
  if (hasRUW) {
    StringRef ruwText;
    auto loc = parser.getCurrentLocation();
    if (parser.parseKeyword("ruw") || parser.parseKeyword(&ruwText))
      return failure();
    auto ruw = symbolizeRUWBehavior(ruwText);
    if (!ruw)
      return parser.emitError(loc, "unknown read-under-write behaviour '")
             << ruwText << "'";
    result.addAttribute("ruw", RUWBehaviorAttr::get(ctx, *ruw));
  }
  Type type;
  // The chain stops at the first failing step, which has already reported its error. The attribute
  // dictionary comes after the named clauses and holds whatever has no clause of its own.
  if (parseSymClause(parser, result) ||
      parseAnnotationsClause(parser, result) ||
      parseMemInitClauses(parser, result) ||
      parser.parseOptionalAttrDict(result.attributes) ||
      parser.parseColonType(type))
    return failure();
  // The type after the colon is the memory type itself, and it becomes the single result type.
  result.addTypes(type);
  return success();
}

// Works on a plain Operation so that both memory ops can use it, which is why `ruw` is looked up
// by name. An op without that attribute prints no clause.
static void printMemory(OpAsmPrinter &p, Operation *op) {
  printDeclHead(p, op);
  printNameKindClause(p, op);
  if (auto ruw = op->getAttrOfType<RUWBehaviorAttr>("ruw"))
    p << " ruw " << stringifyRUWBehavior(ruw.getValue());
  printSymClause(p, op);
  printAnnotationsClause(p, op);
  printMemInitClauses(p, op);
  // Each attribute that a clause above takes care of is left out here, or it would appear a second
  // time in the dictionary. A new clause needs its attribute name added to this list.
  p.printOptionalAttrDict(op->getAttrs(),
                          {"name", "nameKind", "ruw", "inner_sym",
                           "annotations", "init", "prefix"});
  p << " : " << op->getResult(0).getType();
}

static void buildMemory(OpBuilder &builder, OperationState &state,
                        FIRRTLBaseType elementType, uint64_t numElements,
                        StringRef name, NameKindEnum nameKind,
                        ArrayAttr annotations, hw::InnerSymAttr innerSym,
                        MemoryInitAttr init) {
  // The memory type is derived from the element type and count, so callers do not pass a result
  // type.
  state.addTypes(CMemoryType::get(elementType,
                                  numElements));
  buildDeclAttrs(builder, state, name, nameKind, annotations, innerSym,
                 /*forceable=*/false);
  // A null init leaves the attribute off the op instead of storing an empty one.
  if (init)
    state.addAttribute("init", init);
}

static void setNameOfResult(Operation *op, Value value,
                            OpAsmSetValueNameFn setNameFn) {
  // An op with a missing or empty name gets no suggestion, and the printer falls back to a
  // numbered value name.
  auto name = op->getAttrOfType<StringAttr>("name");
  if (name && !name.getValue().empty())
    setNameFn(value, name.getValue());
}

//===----------------------------------------------------------------------===//
// CombMemOp, SeqMemOp
//===----------------------------------------------------------------------===//

void CombMemOp::build(OpBuilder &builder, OperationState &state,
                      FIRRTLBaseType elementType, uint64_t numElements,
                      StringRef name, NameKindEnum nameKind,
                      ArrayAttr annotations, hw::InnerSymAttr innerSym,
                      MemoryInitAttr init) {
  buildMemory(builder, state, elementType, numElements, name, nameKind,
              annotations, innerSym, init);
}

ParseResult CombMemOp::parse(OpAsmParser &parser, OperationState &result) {
  // No `ruw` clause is read, so the attribute stays unset and printMemory skips it.
  return parseMemory(parser, result, /*hasRUW=*/false);
}

void CombMemOp::print(OpAsmPrinter &p) { printMemory(p, *this); }

void CombMemOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setNameOfResult(*this, getResult(), setNameFn);
}

void SeqMemOp::build(OpBuilder &builder, OperationState &state,
                     FIRRTLBaseType elementType, uint64_t numElements,
                     RUWBehavior ruw, StringRef name, NameKindEnum nameKind,
                     ArrayAttr annotations, hw::InnerSymAttr innerSym,
                     MemoryInitAttr init) {
  // The behaviour is added here because buildMemory is shared with CombMemOp, which has none.
  state.addAttribute("ruw", RUWBehaviorAttr::get(builder.getContext(), ruw));
  buildMemory(builder, state, elementType, numElements, name, nameKind,
              annotations, innerSym, init);
}

ParseResult SeqMemOp::parse(OpAsmParser &parser, OperationState &result) {
  // The clause is required in the text, matching build, which sets the attribute on every op it
  // makes.
  return parseMemory(parser, result, /*hasRUW=*/true);
}

void SeqMemOp::print(OpAsmPrinter &p) { printMemory(p, *this); }

void SeqMemOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setNameOfResult(*this, getResult(), setNameFn);
}

//===----------------------------------------------------------------------===//
// MemoryPortOp
//===----------------------------------------------------------------------===//

// %d, %p = chirrtl.memoryport "p" read %m [annotations [...]] [{attrs}]
//     : !chirrtl.CMemory<...>
ParseResult MemoryPortOp::parse(OpAsmParser &parser, OperationState &result) {
  auto &builder = parser.getBuilder();
  auto *ctx = parser.getContext();
  std::string name;
  StringRef dirText;
  OpAsmParser::UnresolvedOperand memory;
  Type type;
  if (parser.parseString(&name))
    return failure();
  // The direction's position is kept so that an unknown word is reported there and not after the
  // operand that follows it.
  auto dirLoc = parser.getCurrentLocation();
  if (parser.parseKeyword(&dirText) || parser.parseOperand(memory))
    return failure();
  auto direction = symbolizeMemDirAttr(dirText);
  if (!direction)
    return parser.emitError(dirLoc, "unknown memory port direction '")
           << dirText << "'";
  // Starts as an empty array so that the attribute is set even when the clause is left out. The
  // printer in turn omits the clause for an empty array.
  ArrayAttr annotations = builder.getArrayAttr({});
  if (succeeded(parser.parseOptionalKeyword("annotations")) &&
      parser.parseAttribute(annotations))
    return failure();
  auto typeLoc = parser.getCurrentLocation();
  // The operand can only be resolved once its type has been read, so the name parsed earlier is
  // held in `memory` until this point.
  if (parser.parseOptionalAttrDict(result.attributes) ||
      parser.parseColonType(type) ||
      parser.resolveOperand(memory, type, result.operands))
    return failure();
  // The cast is checked because the text may name any type here, and the result types below are
  // taken from the memory type.
  auto memType = dyn_cast<CMemoryType>(type);
  if (!memType)
    return parser.emitError(typeLoc, "memory port needs a memory, got ")
           << type;
  result.addAttribute("name", builder.getStringAttr(name));
  result.addAttribute("direction", MemDirAttrAttr::get(ctx, *direction));
  result.addAttribute("annotations", annotations);
  // Neither result type is written in the text. For `CMemory<16, uint<8>>` the data result is
  // uint<8>, and the second result is the port type, which has no parameters.
  result.addTypes({memType.getElementType(), CMemoryPortType::get(ctx)});
  return success();
}

void MemoryPortOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printString(getName());
  p << ' ' << stringifyMemDirAttr(getDirection()) << ' ' << getMemory();
  if (!getAnnotations().empty()) {
    p << " annotations ";
    p.printAttribute(getAnnotations());
  }
  // These three have their own place in the syntax, so they are kept out of the dictionary.
  p.printOptionalAttrDict((*this)->getAttrs(),
                          {"name", "direction", "annotations"});
  // Only the memory's type is printed, since parse works out both result types from it.
  p << " : " << getMemory().getType();
}

void MemoryPortOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  if (getName().empty())
    return;
  // A port named "r" suggests %r for the data and %r_port for the port. The joined string is a
  // temporary that lives until the call returns, so the callback must not keep a reference to it.
  setNameFn(getData(), getName());
  setNameFn(getPort(), (getName() + "_port").str());
}

LogicalResult MemoryPortOp::verify() {
  auto memType = cast<CMemoryType>(getMemory().getType());
  // Parsed ops meet this by construction, because parse copies the element type. The check matters
  // for ops that are built or changed in code.
  if (getData().getType() != memType.getElementType())
    return emitOpError("data type ")
           << getData().getType() << " must be the memory's element type "
           << memType.getElementType();
  return success();
}

// Searches the users of the port result, not of the data result, and returns the first access op
// found. The result is null when the port has no access, so callers have to test it.
MemoryPortAccessOp MemoryPortOp::getAccess() {
  for (auto *user : getPort().getUsers())
    if (auto access = dyn_cast<MemoryPortAccessOp>(user))
      return access;
  return {};
}

//===----------------------------------------------------------------------===//
// MemoryDebugPortOp
//===----------------------------------------------------------------------===//

// %d = chirrtl.memorydebugport "d" %m [annotations [...]] [{attrs}]
//     : (!chirrtl.CMemory<...>) -> !firrtl.Probe<Vec<...>>
ParseResult MemoryDebugPortOp::parse(OpAsmParser &parser,
                                     OperationState &result) {
  auto &builder = parser.getBuilder();
  std::string name;
  OpAsmParser::UnresolvedOperand memory;
  Type memType, resultType;
  if (parser.parseString(&name) || parser.parseOperand(memory))
    return failure();
  // As with memory ports, a missing clause still gives the op an empty annotations array.
  ArrayAttr annotations = builder.getArrayAttr({});
  if (succeeded(parser.parseOptionalKeyword("annotations")) &&
      parser.parseAttribute(annotations))
    return failure();
  // Both types are written out in function form. The result type is taken as given here and
  // compared with the memory in verify.
  if (parser.parseOptionalAttrDict(result.attributes) || parser.parseColon() ||
      parser.parseLParen() || parser.parseType(memType) ||
      parser.parseRParen() || parser.parseArrow() ||
      parser.parseType(resultType) ||
      parser.resolveOperand(memory, memType, result.operands))
    return failure();
  result.addAttribute("name", builder.getStringAttr(name));
  result.addAttribute("annotations", annotations);
  result.addTypes(resultType);
  return success();
}

void MemoryDebugPortOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printString(getName());
  p << ' ' << getMemory();
  if (!getAnnotations().empty()) {
    p << " annotations ";
    p.printAttribute(getAnnotations());
  }
  p.printOptionalAttrDict((*this)->getAttrs(), {"name", "annotations"});
  // The parentheses and arrow are required by parse, which reads them one by one.
  p << " : (" << getMemory().getType() << ") -> " << getData().getType();
}

void MemoryDebugPortOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setNameOfResult(*this, getData(), setNameFn);
}

LogicalResult MemoryDebugPortOp::verify() {
  auto memType = cast<CMemoryType>(getMemory().getType());
  // The debug port exposes the whole memory as one reference to a vector. For `CMemory<16,
  // uint<8>>` the expected type is a reference to a vector of 16 uint<8> elements.
  auto expected = RefType::get(
      FVectorType::get(memType.getElementType(), memType.getNumElements()));
  // Types are uniqued in the context, so this comparison is a pointer comparison and needs no walk
  // through the element type.
  if (getData().getType() != expected)
    return emitOpError("result type must be ")
           << expected << ", got " << getData().getType();
  return success();
}
