/*
 * Gives the `sv` ops their builders, text syntax and verifiers. The parse methods read back, in
 * the same order, what the matching print methods write, and collect it in the OperationState.
 * Print leaves out of the attribute dictionary whatever it has already written in the op's own
 * syntax, so the two must change together. Macro definitions and verbatim text share one check on
 * the kind of their symbol list entries, while interface instances resolve their symbol through
 * the symbol tables.
 */
#include "norvex/Support/BodyRegion.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "mlir/IR/OpImplementation.h"
#include "norvex/Dialect/HW/HWTypes.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::sv;

//===----------------------------------------------------------------------===//
// IfDefOp
//===----------------------------------------------------------------------===//

void IfDefOp::build(OpBuilder &builder, OperationState &result,
                    FlatSymbolRefAttr cond, std::function<void()> thenCtor,
                    std::function<void()> elseCtor) {
  // createBlock moves the insertion point into the new block; the guard puts it back on return, so
  // the caller goes on building where it was.
  OpBuilder::InsertionGuard guard(builder);
  result.addAttribute(getCondAttrName(result.name), cond);
  Region *thenRegion = result.addRegion();
  // Both regions are added even without an else branch, because they are told apart by position:
  // then first, else second. Without elseCtor the second one gets no block.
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
  // The value goes into result.attributes under the condition's name; `cond` fixes which attribute
  // kind is accepted. The dictionary needs its `attributes` keyword because a bare `{` at this
  // point opens the then region.
  if (parser.parseAttribute(cond, getCondAttrName(result.name),
                            result.attributes) ||
      parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();

  Region *thenRegion = result.addRegion();
  Region *elseRegion = result.addRegion();
  if (parseBlockRegion(parser, *thenRegion))
    return failure();
  // A missing `else` is no error: the short circuit skips the second region, which then stays
  // empty.
  if (succeeded(parser.parseOptionalKeyword("else")) &&
      parseBlockRegion(parser, *elseRegion))
    return failure();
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

//===----------------------------------------------------------------------===//
// Symbol lists of macro definitions and verbatim text
//===----------------------------------------------------------------------===//

/// Every entry of a "symbols" list names what a "{{k}}" of the text prints:
/// an operation by symbol, or a declaration inside a module by inner
/// reference.
static LogicalResult verifySymbolList(Operation *op, ArrayAttr symbols) {
  // Whether a symbol exists is not checked here. A nested reference such as @a::@b is not flat and
  // is rejected. Checking stops at the first bad entry, counted from zero: [@a, 3] reports entry
  // #1.
  for (auto [index, entry] : llvm::enumerate(symbols))
    if (!isa<FlatSymbolRefAttr, hw::InnerRefAttr>(entry))
      return op->emitOpError("'symbols' entry #")
             << index << " must be a flat symbol reference or an inner "
             << "reference, but got " << entry;
  return success();
}

LogicalResult MacroDefOp::verify() {
  return verifySymbolList(*this, getSymbols());
}

//===----------------------------------------------------------------------===//
// VerbatimOp
//===----------------------------------------------------------------------===//

LogicalResult VerbatimOp::verify() {
  return verifySymbolList(*this, getSymbols());
}

// sv.verbatim "text" (%a, %b) symbols [...] attr-dict : type-a, type-b
ParseResult VerbatimOp::parse(OpAsmParser &parser, OperationState &result) {
  StringAttr text;
  SmallVector<OpAsmParser::UnresolvedOperand> operands;
  SmallVector<Type> types;
  if (parser.parseAttribute(text, getFormatStringAttrName(result.name),
                            result.attributes))
    return failure();
  // Operands can be resolved only once their types are known, and those come last in the text.
  // Until then the names wait in `operands`, and this location is where a mismatch between the
  // number of operands and types is reported.
  llvm::SMLoc operandLoc = parser.getCurrentLocation();
  if (succeeded(parser.parseOptionalLParen()))
    if (parser.parseOperandList(operands) || parser.parseRParen())
      return failure();
  if (succeeded(parser.parseOptionalKeyword("symbols"))) {
    ArrayAttr symbols;
    if (parser.parseAttribute(symbols, getSymbolsAttrName(result.name),
                              result.attributes))
      return failure();
  }
  if (parser.parseOptionalAttrDict(result.attributes))
    return failure();
  // Types are expected only if at least one operand was read; otherwise the text ends after the
  // attributes.
  if (!operands.empty() &&
      (parser.parseColon() || parser.parseTypeList(types)))
    return failure();
  return parser.resolveOperands(operands, types, operandLoc, result.operands);
}

// With text "t", one operand %a of type i8 and the symbol list [@M], this prints `"t"(%a) symbols
// [@M] : i8`.
void VerbatimOp::print(OpAsmPrinter &p) {
  p << " ";
  p.printAttributeWithoutType(getFormatStringAttr());
  if (!getSubstitutions().empty())
    p << "(" << getSubstitutions() << ")";
  SmallVector<StringRef, 2> elided = {getFormatStringAttrName()};
  if (!getSymbols().empty()) {
    p << " symbols ";
    p.printAttributeWithoutType(getSymbolsAttr());
  }
  // Elided for an empty list too, which therefore shows up neither after `symbols` nor in the
  // dictionary.
  elided.push_back(getSymbolsAttrName());
  p.printOptionalAttrDict((*this)->getAttrs(), elided);
  if (!getSubstitutions().empty())
    p << " : " << getSubstitutions().getTypes();
}

//===----------------------------------------------------------------------===//
// InterfaceOp
//===----------------------------------------------------------------------===//

void InterfaceOp::build(OpBuilder &builder, OperationState &result,
                        StringAttr name, std::function<void()> bodyCtor) {
  result.addAttribute(getSymNameAttrName(result.name), name);
  buildBlockRegion(builder, result, bodyCtor);
}

// Graph regions are exempt from SSA dominance, so an op in the body may use a value defined
// further down.
RegionKind InterfaceOp::getRegionKind(unsigned) { return RegionKind::Graph; }

// sv.interface @I comment "..." attributes {...} { body }
ParseResult InterfaceOp::parse(OpAsmParser &parser, OperationState &result) {
  StringAttr name;
  if (parser.parseSymbolName(name, getSymNameAttrName(result.name),
                             result.attributes))
    return failure();
  if (succeeded(parser.parseOptionalKeyword("comment"))) {
    StringAttr comment;
    if (parser.parseAttribute(comment, getCommentAttrName(result.name),
                              result.attributes))
      return failure();
  }
  if (parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  Region *body = result.addRegion();
  if (parseBlockRegion(parser, *body))
    return failure();
  return success();
}

void InterfaceOp::print(OpAsmPrinter &p) {
  p << " ";
  p.printSymbolName(getSymName());
  if (auto comment = getCommentAttr()) {
    p << " comment ";
    p.printAttributeWithoutType(comment);
  }
  p.printOptionalAttrDictWithKeyword(
      (*this)->getAttrs(), {getSymNameAttrName(), getCommentAttrName()});
  p << " ";
  p.printRegion(getBody(), /*printEntryBlockArgs=*/false,
                /*printBlockTerminators=*/false);
}

//===----------------------------------------------------------------------===//
// InterfaceSignalOp
//===----------------------------------------------------------------------===//

/// A signal holds a signless integer, or unpacked arrays (nested to any
/// depth) of one.
static bool isValidSignalType(Type type) {
  // Peels off array layers until another type is left. An array of arrays of i8 ends at i8 and
  // passes; with si8 the signless test fails, and with f32 the cast gives null.
  while (auto array = dyn_cast<hw::UnpackedArrayType>(type))
    type = array.getElementType();
  auto intType = dyn_cast<IntegerType>(type);
  return intType && intType.isSignless();
}

LogicalResult InterfaceSignalOp::verify() {
  if (!isValidSignalType(getType()))
    return emitOpError("signal type must be a signless integer or an "
                       "unpacked array of one, but got ")
           << getType();
  return success();
}

//===----------------------------------------------------------------------===//
// InterfaceInstanceOp
//===----------------------------------------------------------------------===//

LogicalResult
InterfaceInstanceOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  // The lookup searches the symbol table nearest to the instance. A missing symbol and a symbol on
  // another kind of op get separate errors.
  FlatSymbolRefAttr ref = getInterfaceType().getInterface();
  Operation *target = symbolTable.lookupNearestSymbolFrom(*this, ref);
  if (!target)
    return emitOpError("interface ") << ref << " does not exist";
  if (!isa<InterfaceOp>(target))
    return emitOpError("symbol ")
           << ref << " names a '" << target->getName()
           << "', not an 'sv.interface'";
  return success();
}

void InterfaceInstanceOp::getAsmResultNames(
    function_ref<void(Value, StringRef)> setNameFn) {
  // An empty name leaves the result to the printer's default numbering. A given name is a hint
  // that the printer makes unique.
  if (!getName().empty())
    setNameFn(getResult(), getName());
}
