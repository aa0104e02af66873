/*
 * Gives the object-model operations their textual syntax, builders and verifiers. Classes and
 * external classes share one parser, printer, builder and base verifier, and differ in whether the
 * body must end with a fields operation. A class header is stored in attributes (parameter names,
 * field names, field types) while the parameter types live on the body's block arguments, so both
 * sides have to be changed together. Binary operations and string concatenation share helpers that
 * write one type for all operands, which is why their verifiers insist on equal operand types.
 */
#include "norvex/Dialect/OM/OMOps.h"
#include "norvex/Support/BodyRegion.h"
#include "mlir/IR/OpImplementation.h"
#include "llvm/ADT/SmallString.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::om;

//===----------------------------------------------------------------------===//
// Target kinds
//===----------------------------------------------------------------------===//

/// The target kind as a bare keyword: `om.path.create reference %b @p`.
static ParseResult parseTargetKind(OpAsmParser &parser, TargetKindAttr &kind) {
  // Taken before the keyword is consumed, so that an unknown kind is reported at the keyword
  // itself and not at the token after it.
  auto loc = parser.getCurrentLocation();
  StringRef keyword;
  if (parser.parseKeyword(&keyword))
    return failure();
  auto value = symbolizeTargetKind(keyword);
  if (!value)
    return parser.emitError(loc, "unknown target kind '") << keyword << "'";
  kind = TargetKindAttr::get(parser.getContext(), *value);
  return success();
}

// Writes the same spelling that parseTargetKind looks up, so printed text parses back to the same
// kind. The unnamed operation parameter belongs to the signature MLIR uses for custom printing
// directives.
static void printTargetKind(OpAsmPrinter &p, Operation *, TargetKindAttr kind) {
  p << stringifyTargetKind(kind.getValue());
}

//===----------------------------------------------------------------------===//
// Classes and external classes
//===----------------------------------------------------------------------===//

/// `[private] @C(%a: T name "a b" loc(...), ...) [-> (f: T, ...)]
/// [attributes {...}] { body }`.
static ParseResult parseClassLike(OpAsmParser &parser, OperationState &result,
                                  bool hasTerminator) {
  auto *context = parser.getContext();
  auto &builder = parser.getBuilder();
  // The visibility attribute is set only when a keyword was written. Printing follows the same
  // rule, so an absent visibility stays absent after a round trip.
  StringRef visibility;
  if (succeeded(parser.parseOptionalKeyword(&visibility,
                                            {"public", "private", "nested"})))
    result.addAttribute("sym_visibility", builder.getStringAttr(visibility));
  StringAttr name;
  if (parser.parseSymbolName(name))
    return failure();
  result.addAttribute("sym_name", name);

  SmallVector<OpAsmParser::Argument> args;
  SmallVector<Attribute> paramNames;
  auto parseParam = [&]() -> ParseResult {
    OpAsmParser::Argument arg;
    if (parser.parseArgument(arg) || parser.parseColonType(arg.type))
      return failure();
    // By default the parameter is named after its SSA name without the leading '%': `%a: T` gives
    // "a", while `%a: T name "a b"` gives "a b".
    StringRef paramName = arg.ssaName.name.drop_front();
    // Declared outside the branch because paramName may point into it until StringAttr::get has
    // copied the characters into the context.
    std::string text;
    if (succeeded(parser.parseOptionalKeyword("name"))) {
      if (parser.parseString(&text))
        return failure();
      paramName = text;
    }
    paramNames.push_back(StringAttr::get(context, paramName));
    std::optional<Location> loc;
    if (parser.parseOptionalLocationSpecifier(loc))
      return failure();
    // Without an explicit location the argument keeps sourceLoc unset, and the fallback for empty
    // bodies below uses the position of its SSA name.
    if (loc)
      arg.sourceLoc = *loc;
    args.push_back(arg);
    return success();
  };
  if (parser.parseCommaSeparatedList(OpAsmParser::Delimiter::Paren,
                                     parseParam))
    return failure();
  // Entry i names block argument i of the body. The verifier compares only the two counts, so code
  // that reorders or removes arguments must update this array in the same way.
  result.addAttribute("formalParamNames", ArrayAttr::get(context, paramNames));

  // The names are kept in an array as well as in the dictionary because a DictionaryAttr sorts its
  // entries by name. `-> (z: T, a: U)` keeps the declared order [z, a] here, while the dictionary
  // holds a before z.
  SmallVector<Attribute> fieldNames;
  SmallVector<NamedAttribute> fieldTypes;
  if (succeeded(parser.parseOptionalArrow())) {
    auto parseField = [&]() -> ParseResult {
      std::string fieldName;
      if (parser.parseKeywordOrString(&fieldName))
        return failure();
      auto nameAttr = StringAttr::get(context, fieldName);
      fieldNames.push_back(nameAttr);
      // The type is optional. `-> (a: T, b)` yields the field names [a, b] and a type entry for a
      // alone.
      if (succeeded(parser.parseOptionalColon())) {
        Type type;
        if (parser.parseType(type))
          return failure();
        fieldTypes.emplace_back(nameAttr, TypeAttr::get(type));
      }
      return success();
    };
    if (parser.parseCommaSeparatedList(OpAsmParser::Delimiter::Paren,
                                       parseField))
      return failure();
  }
  // Both attributes are added even when no arrow was written, as an empty array and an empty
  // dictionary, so later readers find them present.
  result.addAttribute("fieldNames", ArrayAttr::get(context, fieldNames));
  result.addAttribute("fieldTypes", DictionaryAttr::get(context, fieldTypes));
  if (parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  Region *body = result.addRegion();
  if (parseNestedRegion(parser, *body, args))
    return failure();
  // A region parsed without any block would lose the header's parameters and fail the one-block
  // rule of verifyClassLike. Such a body gets one block with an argument for each parameter, in
  // header order. The region owns the new block once it is pushed.
  if (body->empty()) {
    auto *block = new Block();
    body->push_back(block);
    for (auto &arg : args)
      block->addArgument(arg.type, arg.sourceLoc ? *arg.sourceLoc
                                                 : parser.getEncodedSourceLoc(
                                                       arg.ssaName.location));
  }
  (void)hasTerminator;
  return success();
}

// Mirrors parseClassLike piece by piece, so a change to the syntax has to be made in both.
// Parameter types and locations come from the block arguments, and names from the attribute.
static void printClassLike(OpAsmPrinter &p, ClassLike op, bool isPrivateOnly,
                           bool printTerminator) {
  Operation *operation = op.getOperation();
  if (auto visibility =
          operation->getAttrOfType<StringAttr>("sym_visibility"))
    p << ' ' << visibility.getValue();
  (void)isPrivateOnly;
  p << ' ';
  p.printSymbolName(SymbolTable::getSymbolName(operation).getValue());
  p << '(';
  Block *block = op.getBodyBlock();
  ArrayAttr params = op.getFormalParamNames();
  // With no body block there are no arguments to take types from, so the parentheses are left
  // empty.
  if (block) {
    for (auto [i, arg] : llvm::enumerate(block->getArguments())) {
      if (i)
        p << ", ";
      // The SSA name is printed into a buffer first because it is needed twice: as output and for
      // comparison with the recorded parameter name.
      SmallString<32> ssaName;
      llvm::raw_svector_ostream os(ssaName);
      p.printOperand(arg, os);
      p << ssaName << ": ";
      p.printType(arg.getType());
      // The bounds check lets an operation with fewer names than arguments still be printed, for
      // example while debugging. The verifier rejects such an operation.
      auto name = i < params.size() ? dyn_cast<StringAttr>(params[i])
                                    : StringAttr();
      // The name is spelled out only if the parser could not recover it from the SSA name. A
      // parameter "a" printed as `%a` needs nothing, but if the printer had to call it `%a_0` to
      // keep it unique, ` name "a"` follows the type.
      if (name && ssaName.str().drop_front() != name.getValue()) {
        p << " name ";
        p.printString(name.getValue());
      }
      p.printOptionalLocationSpecifier(arg.getLoc());
    }
  }
  p << ')';
  ArrayAttr fields = op.getFieldNames();
  auto fieldTypes =
      operation->getAttrOfType<DictionaryAttr>("fieldTypes");
  if (!fields.empty()) {
    p << " -> (";
    // Walks the array and not the dictionary to keep the declared order. A field without a type
    // entry is printed as a bare name, which the parser accepts.
    llvm::interleaveComma(fields, p, [&](Attribute field) {
      auto name = cast<StringAttr>(field);
      p.printKeywordOrString(name.getValue());
      if (auto type = dyn_cast_or_null<TypeAttr>(fieldTypes.get(name))) {
        p << ": ";
        p.printType(type.getValue());
      }
    });
    p << ')';
  }
  // These five attributes are already expressed by the header. Any new attribute that gets its own
  // header syntax must be added to this list, or it would be printed twice.
  p.printOptionalAttrDictWithKeyword(
      operation->getAttrs(), {"sym_visibility", "sym_name", "formalParamNames",
                              "fieldNames", "fieldTypes"});
  p << ' ';
  // The entry block's arguments were printed as parameters in the header, so repeating them inside
  // the region would declare them twice.
  p.printRegion(operation->getRegion(0), /*printEntryBlockArgs=*/false,
                /*printBlockTerminators=*/printTerminator);
}

/// The checks classes and external classes share: one body block with one
/// argument per formal parameter, and field types recorded only for fields.
static LogicalResult verifyClassLike(ClassLike op) {
  Operation *operation = op.getOperation();
  Region &body = operation->getRegion(0);
  // Checked first because the argument count below reads the front block.
  if (!body.hasOneBlock())
    return op->emitOpError("body must have exactly one block, has ")
           << body.getBlocks().size();
  size_t numParams = op.getFormalParamNames().size();
  size_t numArgs = body.front().getNumArguments();
  if (numParams != numArgs)
    return op->emitOpError("has ")
           << numParams << " formal parameter names but its body has "
           << numArgs << " arguments";
  ArrayAttr fieldNames = op.getFieldNames();
  auto fieldTypes = operation->getAttrOfType<DictionaryAttr>("fieldTypes");
  // Only this direction is checked: each type entry must belong to a field, but a field may lack
  // an entry. Attributes are uniqued, so comparing names is a pointer comparison.
  for (NamedAttribute entry : fieldTypes) {
    if (!llvm::is_contained(fieldNames, entry.getName()))
      return op->emitOpError("\"fieldTypes\" names '")
             << entry.getName().getValue() << "', which is not a field";
    if (!isa<TypeAttr>(entry.getValue()))
      return op->emitOpError("\"fieldTypes\" entry '")
             << entry.getName().getValue() << "' is not a type";
  }
  return success();
}

// Suggests the recorded parameter names as SSA names, which lets printClassLike omit most explicit
// names. Empty names are skipped, and the printer may still alter a suggestion to make it valid
// and unique.
template <typename OpTy>
static void setParamArgumentNames(OpTy op, Region &region,
                                  OpAsmSetValueNameFn setNameFn) {
  if (region.empty())
    return;
  ArrayAttr params = op.getFormalParamNames();
  for (auto [i, arg] : llvm::enumerate(region.front().getArguments()))
    if (i < params.size())
      if (auto name = dyn_cast<StringAttr>(params[i]);
          name && !name.getValue().empty())
        setNameFn(arg, name.getValue());
}

// Null arrays and dictionaries become empty ones, since the printer and the verifier read these
// attributes without testing for absence. The region is added without a block, so the caller must
// supply a body before the operation can pass verification.
static void buildClassLike(OpBuilder &builder, OperationState &state,
                           StringAttr name, ArrayAttr formalParamNames,
                           ArrayAttr fieldNames, DictionaryAttr fieldTypes) {
  state.addAttribute("sym_name", name);
  state.addAttribute("formalParamNames",
                     formalParamNames ? formalParamNames
                                      : builder.getArrayAttr({}));
  state.addAttribute("fieldNames",
                     fieldNames ? fieldNames : builder.getArrayAttr({}));
  state.addAttribute("fieldTypes",
                     fieldTypes ? fieldTypes : builder.getDictionaryAttr({}));
  state.addRegion();
}

void ClassOp::build(OpBuilder &builder, OperationState &state, StringAttr name,
                    ArrayAttr formalParamNames, ArrayAttr fieldNames,
                    DictionaryAttr fieldTypes) {
  buildClassLike(builder, state, name, formalParamNames, fieldNames,
                 fieldTypes);
}

void ClassExternOp::build(OpBuilder &builder, OperationState &state,
                          StringAttr name, ArrayAttr formalParamNames,
                          ArrayAttr fieldNames, DictionaryAttr fieldTypes) {
  buildClassLike(builder, state, name, formalParamNames, fieldNames,
                 fieldTypes);
}

// Builds a class that passes its parameters straight through: block argument i becomes the value
// of field i. With fields x: T and y: U the body gets arguments of types T and U and a fields
// operation holding both. The three lists should have equal length, because the verifier compares
// the argument count with the parameter names and the value count with the field names.
ClassOp ClassOp::buildSimpleClassOp(OpBuilder &builder, Location loc,
                                    Twine name,
                                    ArrayRef<StringRef> formalParamNames,
                                    ArrayRef<StringRef> fieldNames,
                                    ArrayRef<Type> fieldTypes) {
  SmallVector<Attribute> names;
  SmallVector<NamedAttribute> types;
  for (auto [field, type] : llvm::zip(fieldNames, fieldTypes)) {
    auto fieldName = builder.getStringAttr(field);
    names.push_back(fieldName);
    types.emplace_back(fieldName, TypeAttr::get(type));
  }
  auto classOp = ClassOp::create(builder, loc, builder.getStringAttr(name),
                                 formalParamNames, names, types);
  // The body must exist before addNewFieldsOp runs, since that call inserts at the end of the body
  // block.
  Block *body = new Block();
  classOp.getBody().push_back(body);
  SmallVector<Value> values;
  SmallVector<Location> locs;
  for (Type type : fieldTypes) {
    values.push_back(body->addArgument(type, loc));
    locs.push_back(loc);
  }
  classOp.addNewFieldsOp(builder, locs, values);
  return classOp;
}

// Ends the class body with the values of its fields, given in field order. It appends without
// looking for an existing fields operation, so call it once, after the rest of the body has been
// built or with later insertions placed ahead of it.
ClassFieldsOp ClassOp::addNewFieldsOp(OpBuilder &builder,
                                      ArrayRef<Location> locs,
                                      ValueRange values) {
  // Restores the caller's insertion point on return, so building the fields does not redirect the
  // code that follows.
  OpBuilder::InsertionGuard guard(builder);
  builder.setInsertionPointToEnd(getBodyBlock());
  // One location per field is kept in an attribute, because the fused location on the operation
  // drops duplicates and can't be mapped back to single fields.
  SmallVector<Attribute> locAttrs(locs.begin(), locs.end());
  auto loc = locs.empty() ? getLoc() : builder.getFusedLoc(locs);
  return ClassFieldsOp::create(builder, loc, values,
                               builder.getArrayAttr(locAttrs));
}

// Looks at the last operation of the body and returns null if the block is missing, empty or ends
// with something else. This makes it usable on a class that is still being built.
ClassFieldsOp ClassOp::getFieldsOp() {
  Block *block = getBodyBlock();
  if (!block || block->empty())
    return {};
  return dyn_cast<ClassFieldsOp>(block->back());
}

ParseResult ClassOp::parse(OpAsmParser &parser, OperationState &result) {
  return parseClassLike(parser, result, true);
}

void ClassOp::print(OpAsmPrinter &p) { printClassLike(p, *this, false, true); }

LogicalResult ClassOp::verify() {
  // The shared checks come first because they establish that there is exactly one body block,
  // which getFieldsOp then inspects.
  if (failed(verifyClassLike(*this)))
    return failure();
  auto fieldsOp = getFieldsOp();
  if (!fieldsOp)
    return emitOpError("body must end with 'om.class.fields'");
  // Values and names are matched by position, so their counts must agree. A class without fields
  // still needs the fields operation, holding zero values.
  size_t numFields = getFieldNames().size();
  if (fieldsOp.getFields().size() != numFields)
    return emitOpError("'om.class.fields' holds ")
           << fieldsOp.getFields().size() << " values but the class has "
           << numFields << " fields";
  return success();
}

// In a graph region an operation may use values defined later in the same block, so passes must
// not take the order of operations as a def-before-use order.
RegionKind ClassOp::getRegionKind(unsigned) { return RegionKind::Graph; }

void ClassOp::getAsmBlockArgumentNames(Region &region,
                                       OpAsmSetValueNameFn setNameFn) {
  setParamArgumentNames(*this, region, setNameFn);
}

// Accepts the same header as a class. What sets an external class apart is checked later: its
// verifier doesn't ask for a closing fields operation.
ParseResult ClassExternOp::parse(OpAsmParser &parser, OperationState &result) {
  return parseClassLike(parser, result, false);
}

void ClassExternOp::print(OpAsmPrinter &p) {
  printClassLike(p, *this, false, false);
}

LogicalResult ClassExternOp::verify() { return verifyClassLike(*this); }

RegionKind ClassExternOp::getRegionKind(unsigned) { return RegionKind::Graph; }

void ClassExternOp::getAsmBlockArgumentNames(Region &region,
                                             OpAsmSetValueNameFn setNameFn) {
  setParamArgumentNames(*this, region, setNameFn);
}

//===----------------------------------------------------------------------===//
// Objects
//===----------------------------------------------------------------------===//

LogicalResult ObjectOp::verify() {
  // The class is named twice, in the attribute and in the result type. Both must match, as users
  // of the object see only the type.
  auto type = cast<ClassType>(getResult().getType());
  if (type.getClassName() != getClassNameAttr())
    return emitOpError("result type ")
           << type << " does not name the class " << getClassNameAttr();
  return success();
}

// Kept apart from verify because it needs a symbol lookup, which goes through the shared symbol
// table collection to avoid rebuilding tables for each object. The search covers the nearest
// enclosing symbol table.
LogicalResult
ObjectOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  Operation *target =
      symbolTable.lookupNearestSymbolFrom(*this, getClassNameAttr());
  if (!target)
    return emitOpError("class ") << getClassNameAttr() << " is not defined";
  if (!isa<ClassOp, ClassExternOp>(target))
    return emitOpError("")
           << getClassNameAttr()
           << " is not an 'om.class' or 'om.class.extern'";
  return success();
}

//===----------------------------------------------------------------------===//
// Constants
//===----------------------------------------------------------------------===//

void ConstantOp::build(OpBuilder &builder, OperationState &state,
                       TypedAttr value) {
  state.addAttribute("value", value);
  state.addTypes(value.getType());
}

// Only strings are adapted to the requested type. Any other value whose type differs is stored as
// it is and then rejected by verify.
void ConstantOp::build(OpBuilder &builder, OperationState &state, Type type,
                       TypedAttr value) {
  // A string given with another type is retyped, so that the constant's
  // value and result agree.
  if (auto string = dyn_cast<StringAttr>(value);
      string && string.getType() != type)
    value = StringAttr::get(string.getValue(), type);
  state.addAttribute("value", value);
  state.addTypes(type);
}

ParseResult ConstantOp::parse(OpAsmParser &parser, OperationState &result) {
  auto loc = parser.getCurrentLocation();
  Attribute value;
  if (parser.parseAttribute(value))
    return failure();
  // No result type is written in the syntax, so the value has to carry its own: `3 : i8` gives an
  // i8 result, while `unit` has no type and is refused.
  auto typed = dyn_cast<TypedAttr>(value);
  if (!typed)
    return parser.emitError(loc, "expected a typed attribute");
  result.addAttribute("value", typed);
  if (parser.parseOptionalAttrDict(result.attributes))
    return failure();
  result.addTypes(typed.getType());
  return success();
}

void ConstantOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printAttribute(getValue());
  // The value was printed above, so it is left out of the dictionary.
  p.printOptionalAttrDict((*this)->getAttrs(), {"value"});
}

LogicalResult ConstantOp::verify() {
  if (getValue().getType() != getResult().getType())
    return emitOpError("result type ")
           << getResult().getType() << " differs from the type "
           << getValue().getType() << " of the value";
  return success();
}

// Returning the stored attribute makes the constant visible to folding. The dialect's
// materializeConstant does the reverse step.
OpFoldResult ConstantOp::fold(FoldAdaptor) { return getValue(); }

//===----------------------------------------------------------------------===//
// Lists
//===----------------------------------------------------------------------===//

LogicalResult ListCreateOp::verify() {
  // The element type comes from the result and not from the first input, so an empty list is valid
  // and still has a definite type.
  Type elementType = cast<ListType>(getResult().getType()).getElementType();
  for (auto [i, input] : llvm::enumerate(getInputs()))
    if (input.getType() != elementType)
      return emitOpError("element #")
             << i << " has type " << input.getType()
             << ", the list's element type is " << elementType;
  return success();
}

ParseResult ListConcatOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<OpAsmParser::UnresolvedOperand> operands;
  Type type;
  // One type serves for the operands and the result. It is always written, which lets a
  // concatenation of zero lists parse.
  if (parser.parseOperandList(operands) ||
      parser.parseOptionalAttrDict(result.attributes) ||
      parser.parseColonType(type) ||
      parser.resolveOperands(operands, type, result.operands))
    return failure();
  result.addTypes(type);
  return success();
}

void ListConcatOp::print(OpAsmPrinter &p) {
  // Avoids a stray space when there are no operands.
  if (!getSubLists().empty())
    p << ' ' << getSubLists();
  p.printOptionalAttrDict((*this)->getAttrs());
  p << " : " << getResult().getType();
}

LogicalResult ListConcatOp::verify() {
  Type type = getResult().getType();
  for (auto [i, list] : llvm::enumerate(getSubLists()))
    if (list.getType() != type)
      return emitOpError("operand #")
             << i << " has type " << list.getType()
             << ", the result type is " << type;
  return success();
}

//===----------------------------------------------------------------------===//
// Binary operations: `op %a, %b : T`
//===----------------------------------------------------------------------===//

static ParseResult parseSameTypeOperands(OpAsmParser &parser,
                                         OperationState &result,
                                         bool optionalType, Type &type) {
  // Parses operands that share one written type, as in `%a, %b : i4`, where i4 is applied to both.
  // The operand count is left to the caller.
  SmallVector<OpAsmParser::UnresolvedOperand> operands;
  if (parser.parseOperandList(operands) ||
      parser.parseOptionalAttrDict(result.attributes))
    return failure();
  // With no operands there is nothing to take a type from, so the type may be missing and the
  // caller's type variable stays null. Callers that pass true must not use it for the result.
  if (optionalType && operands.empty()) {
    (void)parser.parseOptionalColon();
    return success();
  }
  if (parser.parseColonType(type) ||
      parser.resolveOperands(operands, type, result.operands))
    return failure();
  return success();
}

static void printSameTypeOperands(OpAsmPrinter &p, Operation *op) {
  // Matches the branch for empty operands in the parser: no colon and no type.
  if (op->getNumOperands() == 0) {
    p.printOptionalAttrDict(op->getAttrs());
    return;
  }
  p << ' ' << op->getOperands();
  p.printOptionalAttrDict(op->getAttrs());
  // Operand 0 speaks for all of them, which holds only because the verifiers reject mixed types.
  p << " : " << op->getOperand(0).getType();
}

// Passes for zero or one operand. For operand types i4, i4, i8 the error names operand #2, the
// first that differs from operand #0.
static LogicalResult verifyOneOperandType(Operation *op) {
  if (op->getNumOperands() == 0)
    return success();
  Type type = op->getOperand(0).getType();
  for (auto [i, operand] : llvm::enumerate(op->getOperands()))
    if (operand.getType() != type)
      return op->emitOpError("operands must have one type, operand #")
             << i << " has type " << operand.getType() << ", operand #0 "
             << type;
  return success();
}

/// Integer operations take two operands of one type, !om.Integer or a
/// builtin integer, and give a result of that type.
static LogicalResult verifyIntegerOp(Operation *op) {
  // Equal operand types are established first, so the checks below need to look at operand 0
  // alone.
  if (failed(verifyOneOperandType(op)))
    return failure();
  Type type = op->getOperand(0).getType();
  if (!isa<OMIntegerType, mlir::IntegerType>(type))
    return op->emitOpError("operands must be !om.Integer or builtin "
                           "integers, got ")
           << type;
  if (op->getResult(0).getType() != type)
    return op->emitOpError("result type ")
           << op->getResult(0).getType() << " differs from the operand type "
           << type;
  return success();
}

// Defines parse, print and verify for one integer operation. The type is mandatory here, and the
// result takes the operand type, as verifyIntegerOp requires. The count is tested after parsing
// because the shared helper accepts any number of operands.
#define INTEGER_OP(OpClass)                                                    \
  ParseResult OpClass::parse(OpAsmParser &parser, OperationState &result) {    \
    Type type;                                                                 \
    if (parseSameTypeOperands(parser, result, false, type))                    \
      return failure();                                                        \
    if (result.operands.size() != 2)                                           \
      return parser.emitError(parser.getCurrentLocation(),                     \
                              "expected two operands");                        \
    result.addTypes(type);                                                     \
    return success();                                                          \
  }                                                                            \
  void OpClass::print(OpAsmPrinter &p) {                                       \
    printSameTypeOperands(p, getOperation());                                  \
  }                                                                            \
  LogicalResult OpClass::verify() { return verifyIntegerOp(getOperation()); }

// An integer operation with the same syntax and type rule needs just another line here. The macro
// is undefined afterwards to keep it local.
INTEGER_OP(IntegerAddOp)
INTEGER_OP(IntegerMulOp)
INTEGER_OP(IntegerShrOp)
INTEGER_OP(IntegerShlOp)
INTEGER_OP(IntegerAndOp)
INTEGER_OP(IntegerOrOp)
INTEGER_OP(IntegerXorOp)
#undef INTEGER_OP

ParseResult StringConcatOp::parse(OpAsmParser &parser,
                                  OperationState &result) {
  Type type;
  if (parseSameTypeOperands(parser, result, true, type))
    return failure();
  // The result type is fixed and doesn't depend on the operands, which is why a concatenation
  // without operands can omit the written type.
  result.addTypes(StringType::get(parser.getContext()));
  return success();
}

void StringConcatOp::print(OpAsmPrinter &p) {
  printSameTypeOperands(p, getOperation());
}

LogicalResult StringConcatOp::verify() {
  return verifyOneOperandType(getOperation());
}

ParseResult PropEqOp::parse(OpAsmParser &parser, OperationState &result) {
  Type type;
  if (parseSameTypeOperands(parser, result, false, type))
    return failure();
  if (result.operands.size() != 2)
    return parser.emitError(parser.getCurrentLocation(),
                            "expected two operands");
  // The written type describes the two operands. The comparison itself yields an i1.
  result.addTypes(parser.getBuilder().getI1Type());
  return success();
}

void PropEqOp::print(OpAsmPrinter &p) {
  printSameTypeOperands(p, getOperation());
}

LogicalResult PropEqOp::verify() { return verifyOneOperandType(getOperation()); }

#include "norvex/Dialect/OM/OMOpInterfaces.cpp.inc"

#define GET_OP_CLASSES
#include "norvex/Dialect/OM/OM.cpp.inc"
