//===- FIRRTLStatements.cpp - connections, control and statements ---------===//

#include "norvex/Support/BodyRegion.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Custom directives
//===----------------------------------------------------------------------===//

/// `T` when both sides have the same type, else `Tdest, Tsrc`.
ParseResult firrtl::parseConnectTypes(OpAsmParser &parser, Type &destType,
                                     Type &srcType) {
  if (parser.parseType(destType))
    return failure();
  // Starting the source off as the destination type lets the one-type form stand alone:
  // `!firrtl.uint<8>` gives both sides `uint<8>`, while `!firrtl.uint<8>, !firrtl.uint<4>`
  // overwrites the source with `uint<4>`.
  srcType = destType;
  if (succeeded(parser.parseOptionalComma()))
    return parser.parseType(srcType);
  return success();
}

// Must mirror parseConnectTypes: the second type is written only when it differs, because the
// parser copies the first type when it finds no comma.
void firrtl::printConnectTypes(OpAsmPrinter &p, Operation *, Type destType,
                              Type srcType) {
  p << destType;
  if (srcType != destType)
    p << ", " << srcType;
}

/// `"text"` or `"text"(%a, %b)`: a format string and its substitutions.
ParseResult firrtl::parseFormatString(
    OpAsmParser &parser, StringAttr &format,
    SmallVectorImpl<OpAsmParser::UnresolvedOperand> &operands) {
  std::string text;
  if (parser.parseString(&text))
    return failure();
  // The format is stored before looking for substitutions. Without an opening parenthesis
  // `operands` stays as the caller passed it. The operands collected here are still unresolved, so
  // their types have to come from elsewhere in the op's syntax.
  format = parser.getBuilder().getStringAttr(text);
  if (succeeded(parser.parseOptionalLParen()) &&
      (parser.parseOperandList(operands) || parser.parseRParen()))
    return failure();
  return success();
}

void firrtl::printFormatString(OpAsmPrinter &p, Operation *, StringAttr format,
                               OperandRange operands) {
  p.printString(format.getValue());
  // No parentheses are written for an empty list, so a plain message prints as `"done"` and one
  // with values as `"%d %d"(%a, %b)`.
  if (!operands.empty())
    p << '(' << operands << ')';
}

/// `[isConcurrent] [eventControl <edge>]`, each omitted at its default.
ParseResult firrtl::parseVerifFlags(OpAsmParser &parser, BoolAttr &isConcurrent,
                                   EventControlAttr &eventControl) {
  // The two flags are tried in this order only, so printVerifFlags has to write `isConcurrent`
  // first. A flag that is absent leaves its attribute untouched instead of setting it to false or
  // to a default edge.
  if (succeeded(parser.parseOptionalKeyword("isConcurrent")))
    isConcurrent = parser.getBuilder().getBoolAttr(true);
  if (succeeded(parser.parseOptionalKeyword("eventControl"))) {
    StringRef keyword;
    // Taken before the keyword is consumed, so that the error points at the unknown word and not
    // at the token after it.
    auto loc = parser.getCurrentLocation();
    if (parser.parseKeyword(&keyword))
      return failure();
    auto value = symbolizeEventControl(keyword);
    if (!value)
      return parser.emitError(loc, "unknown event control '") << keyword << "'";
    eventControl = EventControlAttr::get(parser.getContext(), *value);
  }
  return success();
}

// A null attribute, `false` and AtPosEdge are all treated as defaults and print nothing. The text
// therefore does not distinguish an explicit AtPosEdge from an unset event control.
void firrtl::printVerifFlags(OpAsmPrinter &p, Operation *, BoolAttr isConcurrent,
                            EventControlAttr eventControl) {
  if (isConcurrent && isConcurrent.getValue())
    p << " isConcurrent";
  if (eventControl && eventControl.getValue() != EventControl::AtPosEdge)
    p << " eventControl " << stringifyEventControl(eventControl.getValue());
}

//===----------------------------------------------------------------------===//
// Connections
//===----------------------------------------------------------------------===//

/// The destination of a connect must be writable: a sink or duplex value.
static LogicalResult verifyDestFlow(Operation *op, Value dest) {
  // Flow is worked out from the value and not from its type, so two destinations of one type can
  // get different answers. Source flow is named in the error, and whatever else is not Sink or
  // Duplex is reported as "no" flow.
  auto flow = foldFlow(dest);
  if (flow == Flow::Sink || flow == Flow::Duplex)
    return success();
  return op->emitOpError("has invalid flow: the destination has ")
         << (flow == Flow::Source ? "source" : "no") << " flow";
}

// Two rules apply. When both sides are base types they need only be equivalent under
// areTypesEquivalent. When either side is not a base type the two must be identical. The flow
// check runs last, so a type mismatch is reported before a bad destination.
LogicalResult ConnectOp::verify() {
  auto dest = type_dyn_cast<FIRRTLBaseType>(getDest().getType());
  auto src = type_dyn_cast<FIRRTLBaseType>(getSrc().getType());
  if (!dest || !src) {
    if (getDest().getType() != getSrc().getType())
      return emitOpError("type mismatch between destination ")
             << getDest().getType() << " and source " << getSrc().getType();
  } else if (!areTypesEquivalent(dest, src)) {
    return emitOpError("type mismatch between destination ")
           << dest << " and source " << src;
  }
  return verifyDestFlow(*this, getDest());
}

// Stricter than ConnectOp: the types must be identical, except that constness may be dropped on
// the way. A `const.uint<8>` source may drive a `uint<8>` destination, but a `uint<8>` source may
// not drive a `const.uint<8>` one. The casts assert, so both operands must already be base types.
LogicalResult MatchingConnectOp::verify() {
  auto dest = cast<FIRRTLBaseType>(getDest().getType());
  auto src = cast<FIRRTLBaseType>(getSrc().getType());
  if (dest != src && dest != src.getAllConstDroppedType())
    return emitOpError("type mismatch between destination ")
           << dest << " and source " << src;
  // Checking the destination is enough, because the test above has shown the source to be the same
  // type apart from constness. If one side has an uninferred width, so has the other.
  if (dest.getRecursiveTypeProperties().hasUninferredWidth)
    return emitOpError("requires known widths, got ") << dest;
  return verifyDestFlow(*this, getDest());
}

// The fallback type is rebuilt from the source with the same layer, so the layers must agree in
// both accepted cases. The relaxation works one way: a read-only source cannot define a read-write
// destination. No flow is checked here.
LogicalResult RefDefineOp::verify() {
  auto dest = cast<RefType>(getDest().getType());
  auto src = cast<RefType>(getSrc().getType());
  // A read-write probe may define a read-only one of the same data.
  if (dest != src &&
      dest != RefType::get(src.getType(), false, src.getLayer()))
    return emitOpError("type mismatch between destination ")
           << dest << " and source " << src;
  return success();
}

// Requires identical types, with none of the equivalence or const rules of the connects.
LogicalResult DomainDefineOp::verify() {
  if (getDest().getType() != getSrc().getType())
    return emitOpError("type mismatch between destination ")
           << getDest().getType() << " and source " << getSrc().getType();
  return success();
}

// Property types must match exactly too. ClassOp::create depends on this holding for its field
// pairs, which it meets by giving both ports of a field one type.
LogicalResult PropAssignOp::verify() {
  if (getDest().getType() != getSrc().getType())
    return emitOpError("type mismatch between destination ")
           << getDest().getType() << " and source " << getSrc().getType();
  return success();
}

//===----------------------------------------------------------------------===//
// WhenOp
//===----------------------------------------------------------------------===//

void WhenOp::build(OpBuilder &builder, OperationState &state, Value condition,
                   bool withElseRegion, function_ref<void()> thenCtor,
                   function_ref<void()> elseCtor) {
  // createBlock moves the insertion point into the new block, and the callbacks may move it
  // further. The guard puts it back where the caller had it.
  OpBuilder::InsertionGuard guard(builder);
  state.addOperands(condition);
  Region *thenRegion = state.addRegion();
  // The else region is added even when no else is wanted, so the op keeps two regions in a fixed
  // order. A region without blocks is what stands for "no else".
  Region *elseRegion = state.addRegion();
  // The insertion point is now in the then block, so `thenCtor` can create operations through the
  // caller's builder without positioning it. A null callback leaves the block empty.
  builder.createBlock(thenRegion);
  if (thenCtor)
    thenCtor();
  // `elseCtor` is ignored unless `withElseRegion` is set. Setting the flag with a null callback
  // gives an else region that holds one empty block.
  if (withElseRegion) {
    builder.createBlock(elseRegion);
    if (elseCtor)
      elseCtor();
  }
}

// Turns the blockless else region left by build or parse into a real one. The region takes
// ownership of the block. The assertion keeps a second block from being pushed into a region that
// already has one.
void WhenOp::createElseRegion() {
  NORVEX_ASSERT(!hasElseRegion(), "when already has an else region");
  getElseRegion().push_back(new Block());
}

ParseResult WhenOp::parse(OpAsmParser &parser, OperationState &result) {
  OpAsmParser::UnresolvedOperand condition;
  Type type;
  if (parser.parseOperand(condition) || parser.parseColonType(type) ||
      parser.resolveOperand(condition, type, result.operands) ||
      parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  // Both regions are added before either body is read, so a `when` without `else` still ends up
  // with two regions, the second one without blocks.
  Region *thenRegion = result.addRegion();
  Region *elseRegion = result.addRegion();
  if (parseBlockRegion(parser, *thenRegion))
    return failure();
  if (succeeded(parser.parseOptionalKeyword("else")))
    return parseBlockRegion(parser, *elseRegion);
  return success();
}

void WhenOp::print(OpAsmPrinter &p) {
  // The condition's type is written out because parse resolves the operand from the text alone.
  p << ' ' << getCondition() << " : " << getCondition().getType();
  p.printOptionalAttrDictWithKeyword((*this)->getAttrs());
  p << ' ';
  p.printRegion(getThenRegion(), /*printEntryBlockArgs=*/false);
  if (hasElseRegion()) {
    p << " else ";
    p.printRegion(getElseRegion(), /*printEntryBlockArgs=*/false);
  }
}

//===----------------------------------------------------------------------===//
// MatchOp
//===----------------------------------------------------------------------===//

uint32_t MatchOp::getFieldIndex(size_t i) {
  // A tag is the variant's position in the enumeration, not the position of the case. With
  // variants A, B, C and cases written C then A, the tags are [2, 0], so getFieldIndex(0) is 2.
  return cast<IntegerAttr>(getTags()[i]).getValue().getZExtValue();
}

// firrtl.match %e : !firrtl.Enum<...> { case A(%p) { ... } ... }
ParseResult MatchOp::parse(OpAsmParser &parser, OperationState &result) {
  auto &builder = parser.getBuilder();
  OpAsmParser::UnresolvedOperand input;
  Type type;
  auto typeLoc = parser.getCurrentLocation();
  if (parser.parseOperand(input) || parser.parseColonType(type) ||
      parser.resolveOperand(input, type, result.operands) ||
      parser.parseOptionalAttrDictWithKeyword(result.attributes) ||
      parser.parseLBrace())
    return failure();
  // The enumeration type has to be known before the cases are read, since each case name and
  // payload type is looked up in it.
  auto enumType = type_dyn_cast<FEnumType>(type);
  if (!enumType)
    return parser.emitError(typeLoc, "match input must be an enumeration, got ")
           << type;

  SmallVector<Attribute> tags;
  // The loop stops at the first token that is not `case`. With no cases at all, `tags` is still
  // added, as an empty array.
  while (succeeded(parser.parseOptionalKeyword("case"))) {
    std::string caseName;
    auto nameLoc = parser.getCurrentLocation();
    if (parser.parseKeywordOrString(&caseName))
      return failure();
    auto index = enumType.getElementIndex(caseName);
    if (!index)
      return parser.emitError(nameLoc, "'")
             << caseName << "' is not a variant of " << type;
    // One tag is pushed and one region added per iteration, which keeps tag i and region i paired.
    // The other methods rely on that pairing.
    tags.push_back(builder.getIntegerAttr(builder.getIntegerType(32, false),
                                          *index));
    OpAsmParser::Argument payload;
    if (parser.parseLParen() || parser.parseArgument(payload) ||
        parser.parseRParen())
      return failure();
    // The text gives no payload type, so it is filled in from the variant. This must happen before
    // the region is parsed, because the payload becomes the entry block's argument.
    payload.type = enumType.getElement(*index).type;
    Region *region = result.addRegion();
    if (parseNestedRegion(parser, *region, {payload}))
      return failure();
  }
  if (parser.parseRBrace())
    return failure();
  result.addAttribute("tags", builder.getArrayAttr(tags));
  return success();
}

void MatchOp::print(OpAsmPrinter &p) {
  auto enumType = type_cast<FEnumType>(getInput().getType());
  p << ' ' << getInput() << " : " << getInput().getType();
  // `tags` is hidden from the dictionary because the case names below carry the same information
  // and parse rebuilds it from them.
  p.printOptionalAttrDictWithKeyword((*this)->getAttrs(), {"tags"});
  p << " {";
  p.increaseIndent();
  for (size_t i = 0, e = getNumRegions(); i != e; ++i) {
    p.printNewline();
    p << "case ";
    p.printKeywordOrString(enumType.getElement(getFieldIndex(i)).name);
    p << '(';
    // The type is left out because parse derives it from the variant. The region itself is then
    // printed without entry arguments, so the payload does not appear twice.
    p.printRegionArgument(getCaseBlock(i)->getArgument(0), {},
                          /*omitType=*/true);
    p << ") ";
    p.printRegion(getRegion(i), /*printEntryBlockArgs=*/false);
  }
  p.decreaseIndent();
  p.printNewline();
  p << '}';
}

LogicalResult MatchOp::verify() {
  auto enumType = type_cast<FEnumType>(getInput().getType());
  // The counts are compared first because the loop below reads tag i for region i and would index
  // past the array if there were fewer tags.
  if (getTags().size() != getNumRegions())
    return emitOpError("has ") << getTags().size() << " tags for "
                               << getNumRegions() << " cases";
  for (size_t i = 0, e = getNumRegions(); i != e; ++i) {
    uint32_t tag = getFieldIndex(i);
    // The range test must precede getElement. For three variants the valid tags are 0 to 2, and a
    // tag of 3 is reported here instead of being looked up.
    if (tag >= enumType.getNumElements())
      return emitOpError("case tag ")
             << tag << " does not name a variant of " << enumType;
    Block *block = getCaseBlock(i);
    auto payloadType = enumType.getElement(tag).type;
    // The argument count is tested before getArgument(0) is read. A variant without useful data
    // still needs its one argument, typed as the enumeration declares it.
    if (block->getNumArguments() != 1)
      return emitOpError("case '")
             << enumType.getElement(tag).name.getValue()
             << "' must have exactly one block argument";
    if (block->getArgument(0).getType() != payloadType)
      return emitOpError("case '")
             << enumType.getElement(tag).name.getValue()
             << "' block argument has type "
             << block->getArgument(0).getType() << ", expected "
             << payloadType;
  }
  return success();
}

//===----------------------------------------------------------------------===//
// LayerBlockOp
//===----------------------------------------------------------------------===//

void LayerBlockOp::build(OpBuilder &builder, OperationState &state,
                         SymbolRefAttr layerName,
                         function_ref<void()> bodyCtor) {
  // Restores the caller's insertion point after createBlock and `bodyCtor` have moved it. The body
  // block exists even when no callback is given.
  OpBuilder::InsertionGuard guard(builder);
  state.addAttribute("layerName", layerName);
  builder.createBlock(state.addRegion());
  if (bodyCtor)
    bodyCtor();
}

ParseResult LayerBlockOp::parse(OpAsmParser &parser, OperationState &result) {
  SymbolRefAttr layerName;
  if (parser.parseAttribute(layerName, "layerName", result.attributes) ||
      parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  return parseBlockRegion(parser, *result.addRegion());
}

void LayerBlockOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printAttributeWithoutType(getLayerNameAttr());
  p.printOptionalAttrDictWithKeyword((*this)->getAttrs(), {"layerName"});
  p << ' ';
  // Entry arguments are shown only if the block has some, so the usual body prints without a block
  // header.
  p.printRegion(getRegion(),
                /*printEntryBlockArgs=*/getBody()->getNumArguments() != 0);
}

LogicalResult
LayerBlockOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  // The search starts at the enclosing symbol table and moves outward. A missing symbol and a
  // symbol of the wrong kind get separate errors. The kind is tested by operation name, so
  // anything other than `firrtl.layer` is refused.
  auto *layer = symbolTable.lookupNearestSymbolFrom(*this, getLayerNameAttr());
  if (!layer)
    return emitOpError("refers to layer ")
           << getLayerNameAttr() << ", which does not exist";
  if (layer->getName().getStringRef() != "firrtl.layer")
    return emitOpError("refers to ")
           << getLayerNameAttr() << ", which is not a layer";
  return success();
}

//===----------------------------------------------------------------------===//
// Statements
//===----------------------------------------------------------------------===//

// firrtl.bind #hw.innerref<@Module::@instance>
ParseResult BindOp::parse(OpAsmParser &parser, OperationState &result) {
  hw::InnerRefAttr instance;
  // Because `instance` is typed as an inner reference, another kind of attribute is rejected
  // during parsing and needs no later check.
  if (parser.parseAttribute(instance, "instance", result.attributes) ||
      parser.parseOptionalAttrDict(result.attributes))
    return failure();
  return success();
}

void BindOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printAttribute(getInstanceAttr());
  p.printOptionalAttrDict((*this)->getAttrs(), {"instance"});
}

LogicalResult FFlushOp::verify() {
  // Substitutions only have meaning inside an output file name. A flush with neither is valid, and
  // so is a file name without substitutions.
  if (!getOutputFileAttr() && !getOutputFileSubstitutions().empty())
    return emitOpError("has substitutions but no output file");
  return success();
}
