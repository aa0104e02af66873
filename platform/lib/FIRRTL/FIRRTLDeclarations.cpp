//===- FIRRTLDeclarations.cpp - wires, nodes, registers, memories ---------===//
//
// Builders, verifiers and the custom assembly of the declaration ops. Every
// declaration prints its name string right after the op name, then the
// optional clauses `droppable`, `forceable`, `sym`, `domains(...)` and
// `annotations [...]`, any other attributes, and the data type.
//
//===----------------------------------------------------------------------===//

#include "FIRRTLOpsCommon.h"
#include "norvex/Support/BodyRegion.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "mlir/IR/OpImplementation.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/MathExtras.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::detail;

//===----------------------------------------------------------------------===//
// Type constraints
//===----------------------------------------------------------------------===//

bool firrtl::isFIRRTLValueType(Type type) { return isa<FIRRTLType>(type); }
bool firrtl::isBaseValueType(Type type) { return isa<FIRRTLBaseType>(type); }
// A type that is not a FIRRTLBaseType gives a null `base`, so the null test has to come before the
// isPassive() call.
bool firrtl::isPassiveValueType(Type type) {
  auto base = dyn_cast<FIRRTLBaseType>(type);
  return base && base.isPassive();
}
bool firrtl::isClockValueType(Type type) { return type_isa<ClockType>(type); }
// Accepts a UInt of width 1 and one whose width is not yet known, which reports a negative
// sentinel. UInt<1> passes, UInt<2> fails the first comparison, and UInt<0> passes it and is then
// turned away by the second, so both comparisons are needed.
bool firrtl::isUInt1ValueType(Type type) {
  auto uint = type_dyn_cast<UIntType>(type);
  return uint && uint.getWidthOrSentinel() <= 1 &&
         uint.getWidthOrSentinel() != 0;
}
bool firrtl::isUIntValueType(Type type) { return type_isa<UIntType>(type); }
bool firrtl::isAnalogValueType(Type type) {
  return type_isa<AnalogType>(type);
}
bool firrtl::isRefValueType(Type type) { return isa<RefType>(type); }
// Only probes marked forceable count as read-write; a plain read-only RefType yields false here
// although isRefValueType accepts it.
bool firrtl::isRWProbeValueType(Type type) {
  auto ref = dyn_cast<RefType>(type);
  return ref && ref.getForceable();
}
bool firrtl::isDomainValueType(Type type) { return isa<DomainType>(type); }
bool firrtl::isPropertyValueType(Type type) {
  return isa<PropertyType>(type);
}
bool firrtl::isEnumValueType(Type type) { return type_isa<FEnumType>(type); }
bool firrtl::isBundleValueType(Type type) {
  return type_isa<BundleType>(type);
}
bool firrtl::isVectorValueType(Type type) {
  return type_isa<FVectorType>(type);
}
bool firrtl::isOpenBundleValueType(Type type) {
  return isa<OpenBundleType>(type);
}
bool firrtl::isOpenVectorValueType(Type type) {
  return isa<OpenVectorType>(type);
}
bool firrtl::isSubstitutionValueType(Type type) {
  return isa<FIRRTLBaseType, FStringType>(type);
}

//===----------------------------------------------------------------------===//
// Shared clause parsing and printing
//===----------------------------------------------------------------------===//

namespace {
/// Which clauses a declaration accepts.
enum DeclClause : unsigned {
  // The values are distinct powers of two so that callers can combine them with `|` and
  // printDeclClauses can test each with `&`. A new clause needs the next free bit.
  ClauseNameKind = 1,
  ClauseForceable = 2,
  ClauseSym = 4,
  ClauseAnnotations = 8,
};
} // namespace

// The string literal is required, but it may be empty. An empty name is still stored, and the
// result-naming helpers then leave the SSA values to default numbering.
ParseResult firrtl::detail::parseDeclName(OpAsmParser &parser,
                                          OperationState &result) {
  std::string name;
  if (parser.parseString(&name))
    return failure();
  result.addAttribute("name", parser.getBuilder().getStringAttr(name));
  return success();
}

// Does not fail: a missing keyword means InterestingName. The attribute is stored in both cases,
// and the printer writes a keyword only for DroppableName, so the default survives a print and
// parse without showing in the text.
ParseResult firrtl::detail::parseNameKindClause(OpAsmParser &parser,
                                                OperationState &result) {
  auto kind = succeeded(parser.parseOptionalKeyword("droppable"))
                  ? NameKindEnum::DroppableName
                  : NameKindEnum::InterestingName;
  result.addAttribute("nameKind",
                      NameKindEnumAttr::get(parser.getContext(), kind));
  return success();
}

// Reports the keyword through `forceable` as well as the attribute, because the caller needs the
// flag later, when the data type is read, to decide whether to add the probe result. It must
// therefore run before parseDataType.
static ParseResult parseForceableClause(OpAsmParser &parser,
                                        OperationState &result,
                                        bool &forceable) {
  forceable = succeeded(parser.parseOptionalKeyword("forceable"));
  if (forceable)
    result.addAttribute("forceable", parser.getBuilder().getUnitAttr());
  return success();
}

// A missing `sym` is success and adds no attribute; a `sym` followed by a malformed symbol is an
// error.
ParseResult firrtl::detail::parseSymClause(OpAsmParser &parser,
                                           OperationState &result) {
  if (failed(parser.parseOptionalKeyword("sym")))
    return success();
  hw::InnerSymAttr sym;
  if (hw::parseInnerSym(parser, sym))
    return failure();
  result.addAttribute("inner_sym", sym);
  return success();
}

// Without the keyword, an empty array is stored rather than nothing, which matches what
// buildDeclAttrs does for null annotations. Parsed and built ops thus carry the same attributes,
// and printAnnotationsClause leaves the empty array out of the text.
ParseResult firrtl::detail::parseAnnotationsClause(OpAsmParser &parser,
                                                   OperationState &result,
                                                   StringRef attrName) {
  ArrayAttr annotations;
  if (succeeded(parser.parseOptionalKeyword("annotations"))) {
    if (parser.parseAttribute(annotations))
      return failure();
  } else {
    annotations = parser.getBuilder().getArrayAttr({});
  }
  result.addAttribute(attrName, annotations);
  return success();
}

// Tolerates a missing attribute and prints nothing for it, since the parser restores the default
// kind when the keyword is absent.
void firrtl::detail::printNameKindClause(OpAsmPrinter &p, Operation *op) {
  auto kind = op->getAttrOfType<NameKindEnumAttr>("nameKind");
  if (kind && kind.getValue() == NameKindEnum::DroppableName)
    p << " droppable";
}

// An empty symbol is treated like a missing one, so `sym` is not printed with nothing to name.
// buildDeclAttrs follows the same rule when it stores the attribute.
void firrtl::detail::printSymClause(OpAsmPrinter &p, Operation *op) {
  auto sym = op->getAttrOfType<hw::InnerSymAttr>("inner_sym");
  if (!sym || sym.empty())
    return;
  p << " sym ";
  hw::printInnerSym(p, sym);
}

void firrtl::detail::printAnnotationsClause(OpAsmPrinter &p, Operation *op,
                                            StringRef attrName) {
  auto annotations = op->getAttrOfType<ArrayAttr>(attrName);
  if (!annotations || annotations.empty())
    return;
  p << " annotations ";
  p.printAttribute(annotations);
}

// Both clauses are optional, but their order is fixed: `prefix` is looked for only after `init`,
// and printMemInitClauses writes them in that order. An absent clause leaves its attribute unset.
ParseResult firrtl::detail::parseMemInitClauses(OpAsmParser &parser,
                                                OperationState &result) {
  // The clause holds the attribute's body, `init <"f.hex", binary>`: a full
  // `#firrtl.meminit<...>` would take a following `: type` as its own type.
  // The full form is still read where no colon follows.
  if (succeeded(parser.parseOptionalKeyword("init"))) {
    MemoryInitAttr init;
    if (parser.parseCustomAttributeWithFallback(init))
      return failure();
    result.addAttribute("init", init);
  }
  if (succeeded(parser.parseOptionalKeyword("prefix"))) {
    std::string prefix;
    if (parser.parseString(&prefix))
      return failure();
    result.addAttribute("prefix", parser.getBuilder().getStringAttr(prefix));
  }
  return success();
}

void firrtl::detail::printMemInitClauses(OpAsmPrinter &p, Operation *op) {
  if (auto init = op->getAttr("init")) {
    p << " init ";
    // The stripped form is the counterpart of the body-only parse in parseMemInitClauses. Any
    // other kind of attribute has no such short form and is printed in full.
    if (auto memInit = dyn_cast<MemoryInitAttr>(init))
      p.printStrippedAttrOrType(memInit);
    else
      p.printAttribute(init);
  }
  if (auto prefix = op->getAttrOfType<StringAttr>("prefix")) {
    p << " prefix ";
    p.printString(prefix.getValue());
  }
}

// Requires the `name` attribute to be present, as its value is read without a null test.
// buildDeclAttrs and parseDeclName both set it. The leading space separates the string from the op
// name.
void firrtl::detail::printDeclHead(OpAsmPrinter &p, Operation *op) {
  p << ' ';
  p.printString(op->getAttrOfType<StringAttr>("name").getValue());
}

/// The clauses selected by `clauses`, in their fixed order; the wire prints
/// its domains between the symbol and the annotations.
static void printDeclClauses(OpAsmPrinter &p, Operation *op, unsigned clauses,
                             function_ref<void()> beforeAnnotations = {}) {
  // The order of these tests is the order in which the parse methods look for the keywords. As
  // each optional keyword is tried only once, moving one here without moving it in the parsers
  // would make printed text unreadable to them.
  if (clauses & ClauseNameKind)
    printNameKindClause(p, op);
  if ((clauses & ClauseForceable) && op->hasAttr("forceable"))
    p << " forceable";
  if (clauses & ClauseSym)
    printSymClause(p, op);
  // The callback is optional, and an empty function_ref tests false. This position matches
  // WireOp::parse, which looks for `domains` between the symbol and the annotations.
  if (beforeAnnotations)
    beforeAnnotations();
  if (clauses & ClauseAnnotations)
    printAnnotationsClause(p, op);
}

/// Every attribute not printed by a clause, as a trailing dictionary.
static void printDeclAttrDict(OpAsmPrinter &p, Operation *op,
                              ArrayRef<StringRef> alsoElided = {}) {
  // These names are hidden whether or not the op printed the matching clause. An attribute added
  // to the clause set has to be listed here too, or it would be printed twice, once as a clause
  // and once in the dictionary.
  SmallVector<StringRef> elided = {"name", "nameKind", "forceable",
                                   "inner_sym", "annotations"};
  elided.append(alsoElided.begin(), alsoElided.end());
  p.printOptionalAttrDict(op->getAttrs(), elided);
}

/// The probe type of the second result of a forceable declaration of `type`.
static Type getForceableRefType(Type type) {
  // Returns null for a type that is not a hardware type, and the verifier, the parsers and type
  // inference turn that null into an error. The probe refers to the passive form of the type, so
  // for a bundle with fields `a` and flipped `b` the probe's bundle has both fields unflipped.
  auto base = type_dyn_cast<FIRRTLBaseType>(type);
  if (!base)
    return {};
  return RefType::get(base.getPassiveType(), /*forceable=*/true);
}

/// Parse `: T` and add the data result, plus its probe when forceable.
static ParseResult parseDataType(OpAsmParser &parser, OperationState &result,
                                 bool forceable, Type &type) {
  // The text holds only the data type, because the probe type follows from it. The data result is
  // added first and the probe second, an order that setForceableResultNames relies on.
  if (parser.parseColonType(type))
    return failure();
  result.addTypes(type);
  if (forceable) {
    // The type has already been consumed at this point, so the error is reported at the parser's
    // position after it.
    auto refType = getForceableRefType(type);
    if (!refType)
      return parser.emitError(parser.getCurrentLocation(),
                              "forceable declaration must have a hardware "
                              "type, got ")
             << type;
    result.addTypes(refType);
  }
  return success();
}

static void setForceableResultNames(Operation *op,
                                    OpAsmSetValueNameFn setNameFn) {
  // Names the results for printing only. A declaration called "w" gets `%w`, and with a probe also
  // `%w_ref`. With an empty or missing name both are left to default numbering.
  auto name = op->getAttrOfType<StringAttr>("name");
  if (!name || name.getValue().empty())
    return;
  setNameFn(op->getResult(0), name.getValue());
  // The second result exists only on forceable declarations, so the count is tested before it is
  // touched.
  if (op->getNumResults() > 1)
    setNameFn(op->getResult(1), (name.getValue() + "_ref").str());
}

/// The common rule of forceable declarations: a probe result exists exactly
/// when "forceable" is set, and it is a read-write probe of the data.
static LogicalResult verifyForceable(Operation *op, bool forceable, Value data,
                                     Value ref) {
  // Both directions are checked: a probe without the flag is rejected here, and the flag without a
  // probe just below. A null `ref` stands for the absent optional result.
  if (!forceable) {
    if (ref)
      return op->emitOpError("has a reference result but is not forceable");
    return success();
  }
  if (!ref)
    return op->emitOpError("is forceable but has no reference result");
  // The one permitted probe type is computed from the data type. This is what lets the printers
  // leave the probe type out and the parsers rebuild it.
  auto expected = getForceableRefType(data.getType());
  if (!expected)
    return op->emitOpError("forceable declaration must have a hardware type, "
                           "got ")
           << data.getType();
  if (ref.getType() != expected)
    return op->emitOpError("reference result must be ")
           << expected << ", got " << ref.getType();
  return success();
}

// Shared by the builders of all the named declarations here, so that defaults are normalised in
// one place: null annotations become an empty array, while an empty symbol or a false `forceable`
// leaves the attribute out.
void firrtl::detail::buildDeclAttrs(OpBuilder &builder, OperationState &state,
                                    StringRef name, NameKindEnum nameKind,
                                    ArrayAttr annotations,
                                    hw::InnerSymAttr innerSym, bool forceable) {
  state.addAttribute("name", builder.getStringAttr(name));
  state.addAttribute("nameKind",
                     NameKindEnumAttr::get(builder.getContext(), nameKind));
  state.addAttribute("annotations",
                     annotations ? annotations : builder.getArrayAttr({}));
  if (innerSym && !innerSym.empty())
    state.addAttribute("inner_sym", innerSym);
  // `forceable` is a unit attribute: its presence means true, so false is expressed by not adding
  // it.
  if (forceable)
    state.addAttribute("forceable", builder.getUnitAttr());
}

// Adds results in the order data, probe, as parseDataType does. With `forceable` set, the caller
// must pass a hardware type, since getForceableRefType returns null for others and a null result
// type is not valid.
static void addDataResults(OperationState &state, Type type, bool forceable) {
  state.addTypes(type);
  if (forceable)
    state.addTypes(getForceableRefType(type));
}

//===----------------------------------------------------------------------===//
// WireOp
//===----------------------------------------------------------------------===//

void WireOp::build(OpBuilder &builder, OperationState &state, Type type,
                   StringRef name, NameKindEnum nameKind, ArrayAttr annotations,
                   hw::InnerSymAttr innerSym, bool forceable,
                   ValueRange domains) {
  // The domains are the wire's only operands, so no segment sizes are needed to tell them from
  // other operands.
  state.addOperands(domains);
  buildDeclAttrs(builder, state, name, nameKind, annotations, innerSym,
                 forceable);
  addDataResults(state, type, forceable);
}

// The clauses are chained with `||`, which stops at the first failure and fixes their order.
// `forceable` has no initial value; parseForceableClause sets it before parseDataType reads it.
ParseResult WireOp::parse(OpAsmParser &parser, OperationState &result) {
  bool forceable;
  SmallVector<OpAsmParser::UnresolvedOperand> domains;
  SmallVector<Type> domainTypes;
  if (parseDeclName(parser, result) || parseNameKindClause(parser, result) ||
      parseForceableClause(parser, result, forceable) ||
      parseSymClause(parser, result))
    return failure();
  if (succeeded(parser.parseOptionalKeyword("domains"))) {
    // The location is taken before the list so that a mismatch between the number of operands and
    // the number of types is reported at the clause.
    auto loc = parser.getCurrentLocation();
    // The types stand inside the parentheses after all operands, as in `domains(%a, %b : T, U)`,
    // and are paired with the operands by position.
    if (parser.parseLParen() || parser.parseOperandList(domains) ||
        parser.parseColonTypeList(domainTypes) || parser.parseRParen() ||
        parser.resolveOperands(domains, domainTypes, loc, result.operands))
      return failure();
  }
  Type type;
  if (parseAnnotationsClause(parser, result) ||
      parser.parseOptionalAttrDict(result.attributes) ||
      parseDataType(parser, result, forceable, type))
    return failure();
  return success();
}

void WireOp::print(OpAsmPrinter &p) {
  printDeclHead(p, *this);
  printDeclClauses(p, *this,
                   ClauseNameKind | ClauseForceable | ClauseSym |
                       ClauseAnnotations,
                   [&] {
                     // With no domains the whole clause is dropped, because the parser expects at
                     // least one type after the colon.
                     if (getDomains().empty())
                       return;
                     p << " domains(" << getDomains() << " : "
                       << getDomains().getTypes() << ")";
                   });
  printDeclAttrDict(p, *this);
  // Only the data type is printed. The parser derives the probe type from it and from the
  // `forceable` keyword.
  p << " : " << getResult().getType();
}

void WireOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setForceableResultNames(*this, setNameFn);
}

LogicalResult WireOp::verify() {
  return verifyForceable(*this, getForceable(), getResult(), getRef());
}

//===----------------------------------------------------------------------===//
// NodeOp
//===----------------------------------------------------------------------===//

void NodeOp::build(OpBuilder &builder, OperationState &state, Value input,
                   StringRef name, NameKindEnum nameKind, ArrayAttr annotations,
                   hw::InnerSymAttr innerSym, bool forceable) {
  // The data result takes its type from the input, which is the equality that NodeOp::verify
  // demands, so the builder needs no type argument.
  state.addOperands(input);
  buildDeclAttrs(builder, state, name, nameKind, annotations, innerSym,
                 forceable);
  addDataResults(state, input.getType(), forceable);
}

// The input is read early but resolved last, because its type is the trailing one, shared by input
// and data result. In `"n" %x : T`, T becomes the type of both.
ParseResult NodeOp::parse(OpAsmParser &parser, OperationState &result) {
  bool forceable;
  OpAsmParser::UnresolvedOperand input;
  Type type;
  if (parseDeclName(parser, result) || parser.parseOperand(input) ||
      parseNameKindClause(parser, result) ||
      parseForceableClause(parser, result, forceable) ||
      parseSymClause(parser, result) || parseAnnotationsClause(parser, result) ||
      parser.parseOptionalAttrDict(result.attributes) ||
      parseDataType(parser, result, forceable, type) ||
      parser.resolveOperand(input, type, result.operands))
    return failure();
  return success();
}

void NodeOp::print(OpAsmPrinter &p) {
  printDeclHead(p, *this);
  p << ' ' << getInput();
  printDeclClauses(p, *this,
                   ClauseNameKind | ClauseForceable | ClauseSym |
                       ClauseAnnotations);
  printDeclAttrDict(p, *this);
  p << " : " << getResult().getType();
}

// Computes the same results as build: the input type, followed by the probe type when forceable. A
// failure after the first push_back leaves that type in `results`, so callers should use the list
// only on success.
LogicalResult NodeOp::inferReturnTypes(
    MLIRContext *context, std::optional<Location> loc, ValueRange operands,
    DictionaryAttr attrs, OpaqueProperties properties, RegionRange regions,
    SmallVectorImpl<Type> &results) {
  if (operands.size() != 1)
    return failure();
  auto type = operands[0].getType();
  results.push_back(type);
  // The flag may come from the op's properties or, when no properties are passed, from the
  // attribute dictionary, which may itself be null. Both sources have to be consulted, or one kind
  // of caller would be given a result list without the probe.
  auto *props = properties.as<Properties *>();
  bool forceable = props ? bool(props->forceable)
                         : attrs && attrs.get("forceable");
  if (forceable) {
    auto refType = getForceableRefType(type);
    if (!refType) {
      // The location is optional. Without one the inference still fails, but silently.
      if (loc)
        mlir::emitError(*loc, "forceable declaration must have a hardware "
                              "type, got ")
            << type;
      return failure();
    }
    results.push_back(refType);
  }
  return success();
}

// The verifier below states the relation between input and results with its
// own messages; the interface's generic comparison would only repeat them
// less precisely.
bool NodeOp::isCompatibleReturnTypes(TypeRange, TypeRange) { return true; }

void NodeOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setForceableResultNames(*this, setNameFn);
}

// The result type must be identical to the input type, not merely equivalent, because the assembly
// prints a single type for both. The probe is checked afterwards against the data result.
LogicalResult NodeOp::verify() {
  if (getInput().getType() != getResult().getType())
    return emitOpError("result type ")
           << getResult().getType() << " must equal the input type "
           << getInput().getType();
  return verifyForceable(*this, getForceable(), getResult(), getRef());
}

//===----------------------------------------------------------------------===//
// RegOp, RegResetOp
//===----------------------------------------------------------------------===//

void RegOp::build(OpBuilder &builder, OperationState &state, Type type,
                  Value clockVal, StringRef name, NameKindEnum nameKind,
                  ArrayAttr annotations, hw::InnerSymAttr innerSym,
                  bool forceable) {
  // The clock is the only operand. The register's type is passed separately because nothing in the
  // operands determines it.
  state.addOperands(clockVal);
  buildDeclAttrs(builder, state, name, nameKind, annotations, innerSym,
                 forceable);
  addDataResults(state, type, forceable);
}

/// Parse `clock %clk` with the clock of type !firrtl.Clock.
static ParseResult parseClockOperand(OpAsmParser &parser,
                                     OperationState &result) {
  // The clock's type is fixed, so it is not written in the text. The operand is resolved at once,
  // which makes it operand 0; RegResetOp::parse depends on this, since it resolves its reset and
  // reset value later.
  OpAsmParser::UnresolvedOperand clock;
  if (parser.parseKeyword("clock") || parser.parseOperand(clock) ||
      parser.resolveOperand(clock, ClockType::get(parser.getContext()),
                            result.operands))
    return failure();
  return success();
}

ParseResult RegOp::parse(OpAsmParser &parser, OperationState &result) {
  bool forceable;
  Type type;
  if (parseDeclName(parser, result) || parseClockOperand(parser, result) ||
      parseNameKindClause(parser, result) ||
      parseForceableClause(parser, result, forceable) ||
      parseSymClause(parser, result) || parseAnnotationsClause(parser, result) ||
      parser.parseOptionalAttrDict(result.attributes) ||
      parseDataType(parser, result, forceable, type))
    return failure();
  return success();
}

void RegOp::print(OpAsmPrinter &p) {
  printDeclHead(p, *this);
  p << " clock " << getClockVal();
  printDeclClauses(p, *this,
                   ClauseNameKind | ClauseForceable | ClauseSym |
                       ClauseAnnotations);
  printDeclAttrDict(p, *this);
  p << " : " << getResult().getType();
}

void RegOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setForceableResultNames(*this, setNameFn);
}

// Both register ops share these checks. The null test comes first because the other two call
// methods on `base`. Passive means without flipped fields, so a bundle with one flipped field is
// rejected even if each of its leaves would do by itself.
static LogicalResult verifyRegisterType(Operation *op, Type type) {
  auto base = type_dyn_cast<FIRRTLBaseType>(type);
  if (!base)
    return op->emitOpError("register must have a hardware type, got ") << type;
  if (!base.isPassive())
    return op->emitOpError("register type must be passive, got ") << type;
  if (base.containsAnalog())
    return op->emitOpError("register type must not contain analog, got ")
           << type;
  return success();
}

// The register type is checked first, so a non-hardware type is reported as a register error and
// not as a probe error.
LogicalResult RegOp::verify() {
  if (failed(verifyRegisterType(*this, getResult().getType())))
    return failure();
  return verifyForceable(*this, getForceable(), getResult(), getRef());
}

void RegResetOp::build(OpBuilder &builder, OperationState &state, Type type,
                       Value clockVal, Value resetSignal, Value resetValue,
                       StringRef name, NameKindEnum nameKind,
                       ArrayAttr annotations, hw::InnerSymAttr innerSym,
                       bool forceable) {
  // The order clock, reset, reset value is the operand order of the op. RegResetOp::parse has to
  // resolve its operands in the same order.
  state.addOperands({clockVal, resetSignal, resetValue});
  buildDeclAttrs(builder, state, name, nameKind, annotations, innerSym,
                 forceable);
  addDataResults(state, type, forceable);
}

// Reads three types after the attributes, as in `: UInt<1>, UInt<8> -> UInt<8>`: the reset, the
// reset value, then the register. The arrow form is why parseDataType, which expects the data type
// right after the colon, is not used and the results are added by hand.
ParseResult RegResetOp::parse(OpAsmParser &parser, OperationState &result) {
  bool forceable;
  OpAsmParser::UnresolvedOperand reset, init;
  Type resetType, initType, type;
  if (parseDeclName(parser, result) || parseClockOperand(parser, result) ||
      parser.parseKeyword("reset") || parser.parseOperand(reset) ||
      parser.parseKeyword("init") || parser.parseOperand(init) ||
      parseNameKindClause(parser, result) ||
      parseForceableClause(parser, result, forceable) ||
      parseSymClause(parser, result) || parseAnnotationsClause(parser, result) ||
      parser.parseOptionalAttrDict(result.attributes) ||
      parser.parseColonType(resetType) || parser.parseComma() ||
      parser.parseType(initType) || parser.parseArrow() ||
      parser.parseType(type) ||
      parser.resolveOperand(reset, resetType, result.operands) ||
      parser.resolveOperand(init, initType, result.operands))
    return failure();
  result.addTypes(type);
  // Repeats the steps of parseDataType for the probe: derive its type from the data type, fail if
  // there is none, and add it as the second result.
  if (forceable) {
    auto refType = getForceableRefType(type);
    if (!refType)
      return parser.emitError(parser.getNameLoc(),
                              "forceable declaration must have a hardware "
                              "type");
    result.addTypes(refType);
  }
  return success();
}

void RegResetOp::print(OpAsmPrinter &p) {
  printDeclHead(p, *this);
  p << " clock " << getClockVal() << " reset " << getResetSignal() << " init "
    << getResetValue();
  printDeclClauses(p, *this,
                   ClauseNameKind | ClauseForceable | ClauseSym |
                       ClauseAnnotations);
  printDeclAttrDict(p, *this);
  // The reset value's type is printed separately from the register's because the verifier asks
  // only for equivalence, so the two may differ and one cannot be derived from the other.
  p << " : " << getResetSignal().getType() << ", "
    << getResetValue().getType() << " -> " << getResult().getType();
}

void RegResetOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setForceableResultNames(*this, setNameFn);
}

// Turns a type into plain text. An MLIR diagnostic puts quotes around a Type streamed into it,
// which a string avoids.
static std::string typeToString(Type type) {
  std::string text;
  llvm::raw_string_ostream os(text);
  os << type;
  return text;
}

LogicalResult RegResetOp::verify() {
  Type resetType = getResetSignal().getType();
  // Abstract and asynchronous resets are accepted directly. A UInt is judged by its width instead:
  // UInt<1> qualifies, as does a UInt without a width, which may still turn out to be one bit,
  // while UInt<2> does not.
  bool isReset = type_isa<ResetType, AsyncResetType>(resetType);
  if (auto uint = type_dyn_cast<UIntType>(resetType))
    isReset = uint.getWidthOrSentinel() == 1 || !uint.hasWidth();
  // Both messages spell the types out unquoted.
  if (!isReset)
    return emitOpError("reset signal must be a reset type, got " +
                       typeToString(resetType));

  if (failed(verifyRegisterType(*this, getResult().getType())))
    return failure();
  // The cast of the register type relies on verifyRegisterType above having shown it to be a
  // hardware type, so the two steps must stay in this order.
  auto dataType = type_cast<FIRRTLBaseType>(getResult().getType());
  auto valueType = type_cast<FIRRTLBaseType>(getResetValue().getType());
  if (!areTypesEquivalent(dataType, valueType))
    return emitOpError("type mismatch between register " +
                       typeToString(dataType) + " and reset value " +
                       typeToString(valueType));
  return verifyForceable(*this, getForceable(), getResult(), getRef());
}

//===----------------------------------------------------------------------===//
// MemOp
//===----------------------------------------------------------------------===//

/// The data's shape with UInt<1> leaves.
static FIRRTLBaseType getMaskShape(FIRRTLBaseType dataType) {
  // Recurses through bundles and vectors and replaces each ground type with UInt<1>, keeping field
  // names and vector lengths and clearing flips. Data `{a: UInt<8>, b: UInt<4>[2]}` gives `{a:
  // UInt<1>, b: UInt<1>[2]}`, and plain UInt<32> gives a single UInt<1>.
  auto *ctx = dataType.getContext();
  if (auto bundle = type_dyn_cast<BundleType>(dataType)) {
    SmallVector<BundleElement> elements;
    for (auto element : bundle.getElements())
      elements.push_back({element.name, false, getMaskShape(element.type)});
    return BundleType::get(ctx, elements);
  }
  if (auto vector = type_dyn_cast<FVectorType>(dataType))
    return FVectorType::get(getMaskShape(vector.getElementType()),
                            vector.getNumElements());
  return UIntType::get(ctx, 1);
}

// The one definition of what a port looks like. MemOp::verify compares port types with this result
// for equality, so a change to a field's name, order, flip or width here changes which memories
// are valid.
Type MemOp::getTypeForPort(uint64_t depth, FIRRTLBaseType dataType,
                           PortKind kind, size_t maskBits) {
  auto *ctx = dataType.getContext();
  // A debug port is a probe of the whole contents, one vector element per entry, so depth 16 gives
  // a vector of 16. It has no address or enable and returns before the bundle is built.
  if (kind == PortKind::Debug)
    return RefType::get(FVectorType::get(dataType, depth));

  // Enough bits to number all entries, but at least one: depth 16 gives 4, depth 17 gives 5, and
  // depth 1 would give 0 and is raised to 1. The depth must be positive, which verify checks
  // before it calls this.
  unsigned addrWidth = std::max<unsigned>(1, llvm::Log2_64_Ceil(depth));
  auto addr = UIntType::get(ctx, addrWidth);
  auto bit = UIntType::get(ctx, 1);
  auto clock = ClockType::get(ctx);
  // Zero `maskBits` asks for a mask that follows the data's structure with one bit per leaf. Any
  // other value gives a flat UInt of that width: with 4, the mask is UInt<4> whatever the data
  // type is.
  FIRRTLBaseType mask = maskBits == 0 ? getMaskShape(dataType)
                                      : FIRRTLBaseType(UIntType::get(
                                            ctx, static_cast<int32_t>(maskBits)));
  auto name = [&](StringRef text) { return StringAttr::get(ctx, text); };

  // These three fields come first in each bundle port. The middle member of an element is its
  // flip; only data read out of the memory is flipped, because it flows against the other fields.
  SmallVector<BundleElement, 7> fields = {
      {name("addr"), false, addr},
      {name("en"), false, bit},
      {name("clk"), false, clock}};
  switch (kind) {
  case PortKind::Read:
    fields.push_back({name("data"), true, dataType});
    break;
  case PortKind::Write:
    fields.push_back({name("data"), false, dataType});
    fields.push_back({name("mask"), false, mask});
    break;
  case PortKind::ReadWrite:
    fields.push_back({name("rdata"), true, dataType});
    fields.push_back({name("wmode"), false, bit});
    fields.push_back({name("wdata"), false, dataType});
    fields.push_back({name("wmask"), false, mask});
    break;
  // Not reached, since debug ports returned above; the case keeps the switch complete over the
  // enum.
  case PortKind::Debug:
    break;
  }
  return BundleType::get(ctx, fields);
}

// Recovers the kind from field names alone, without checking widths or flips; verify does that by
// rebuilding the full type. Any RefType counts as a debug port, and a bundle with none of the
// telling fields gives nullopt.
std::optional<MemOp::PortKind> MemOp::getPortKindFromType(Type type) {
  if (isa<RefType>(type))
    return PortKind::Debug;
  auto bundle = type_dyn_cast<BundleType>(type);
  if (!bundle)
    return std::nullopt;
  if (bundle.getElementIndex("wmode"))
    return PortKind::ReadWrite;
  // `mask` must be tested before `data`: a write port has both fields, so the other order would
  // classify it as a read port. Read-write ports use the prefixed names and were caught by
  // `wmode`.
  if (bundle.getElementIndex("mask"))
    return PortKind::Write;
  if (bundle.getElementIndex("data"))
    return PortKind::Read;
  return std::nullopt;
}

// For use on memories whose port types are valid, as an unrecognised type trips the assertion.
// Code that has to cope with bad types, such as verify, calls getPortKindFromType instead.
MemOp::PortKind MemOp::getPortKind(size_t i) {
  auto kind = getPortKindFromType(getResult(i).getType());
  NORVEX_ASSERT(kind, "memory port of unknown kind");
  return *kind;
}

void MemOp::getNumPorts(size_t &numReadPorts, size_t &numWritePorts,
                        size_t &numReadWritePorts, size_t &numDebugPorts) {
  // The counters are reset first, so values the caller left in them do not matter. As each port
  // has exactly one kind, the four counts add up to the number of results.
  numReadPorts = numWritePorts = numReadWritePorts = numDebugPorts = 0;
  for (size_t i = 0, e = getNumResults(); i != e; ++i) {
    switch (getPortKind(i)) {
    case PortKind::Read:
      ++numReadPorts;
      break;
    case PortKind::Write:
      ++numWritePorts;
      break;
    case PortKind::ReadWrite:
      ++numReadWritePorts;
      break;
    case PortKind::Debug:
      ++numDebugPorts;
      break;
    }
  }
}

// Entry i describes result i, so the returned list can be indexed with result numbers.
SmallVector<MemOp::NamedPort> MemOp::getPorts() {
  SmallVector<NamedPort> ports;
  for (size_t i = 0, e = getNumResults(); i != e; ++i)
    ports.push_back({getPortNameAttr(i), getPortKind(i)});
  return ports;
}

// Port names run parallel to the results; verify insists on equal counts, which keeps an index
// valid for one valid for the other.
StringAttr MemOp::getPortNameAttr(size_t i) {
  return cast<StringAttr>(getPortNames()[i]);
}

FIRRTLType MemOp::getPortType(size_t i) {
  return cast<FIRRTLType>(getResult(i).getType());
}

/// The data type carried by one port type, or null.
static FIRRTLBaseType getPortDataType(Type portType) {
  // Undoes the wrapping that getTypeForPort applies to a debug port, whose element type is the
  // data type. A probe of anything but a vector gives null, which verify reports as not being a
  // memory port type.
  if (auto ref = dyn_cast<RefType>(portType)) {
    auto vector = type_dyn_cast<FVectorType>(ref.getType());
    return vector ? vector.getElementType() : FIRRTLBaseType();
  }
  auto bundle = type_dyn_cast<BundleType>(portType);
  if (!bundle)
    return {};
  // Read and write ports call the field `data`, read-write ports `rdata`. The `wdata` field is not
  // consulted here; verify covers it by comparing the complete port type.
  auto index = bundle.getElementIndex("data");
  if (!index)
    index = bundle.getElementIndex("rdata");
  if (!index)
    return {};
  return bundle.getElementType(*index);
}

// The first port speaks for all, which holds because verify builds each port's expected type from
// the first port's data type. A memory without ports gives null, so callers must be ready for
// that.
FIRRTLBaseType MemOp::getDataType() {
  if (getNumResults() == 0)
    return {};
  return getPortDataType(getResult(0).getType());
}

/// The mask field of a write-like port type, or null.
static FIRRTLBaseType getPortMaskType(Type portType) {
  auto bundle = type_dyn_cast<BundleType>(portType);
  if (!bundle)
    return {};
  // `mask` belongs to write ports and `wmask` to read-write ports. Read ports have neither and
  // give null, as do debug ports, which are not bundles.
  auto index = bundle.getElementIndex("mask");
  if (!index)
    index = bundle.getElementIndex("wmask");
  if (!index)
    return {};
  return bundle.getElementType(*index);
}

// Returns the mask width of the first port that has a mask of known width. Ports without one are
// passed over, and the answer is 1 if none is found, as in a memory with only read ports.
size_t MemOp::getMaskBits() {
  for (auto result : getResults())
    if (auto mask = getPortMaskType(result.getType()))
      if (auto width = getBitWidth(mask))
        return *width;
  return 1;
}

ArrayAttr MemOp::getPortAnnotation(size_t i) {
  auto all = getPortAnnotations();
  // An empty outer array is the short form for "no port has annotations", so an index past its end
  // yields an empty list instead of an error.
  if (i >= all.size())
    return ArrayAttr::get(getContext(), {});
  return cast<ArrayAttr>(all[i]);
}

// Replaces the whole list and stores it as given, without shortening a list of empty arrays as
// build does. It must hold one array per port or nothing at all, or verify will reject the op.
void MemOp::setAllPortAnnotations(ArrayRef<Attribute> annotations) {
  setPortAnnotationsAttr(ArrayAttr::get(getContext(), annotations));
}

void MemOp::build(OpBuilder &builder, OperationState &state,
                  TypeRange resultTypes, uint32_t readLatency,
                  uint32_t writeLatency, uint64_t depth, RUWBehavior ruw,
                  ArrayRef<Attribute> portNames, StringRef name,
                  NameKindEnum nameKind, ArrayAttr annotations,
                  ArrayAttr portAnnotations, hw::InnerSymAttr innerSym,
                  MemoryInitAttr init, StringAttr prefix) {
  auto *ctx = builder.getContext();
  state.addTypes(resultTypes);
  // Latencies are unsigned 32-bit attributes and the depth an unsigned 64-bit one. MemOp::parse
  // uses the same types; since an attribute's type is part of its identity, a difference would
  // make equal memories compare unequal.
  state.addAttribute("readLatency", builder.getIntegerAttr(
                                        builder.getIntegerType(32, false),
                                        readLatency));
  state.addAttribute("writeLatency", builder.getIntegerAttr(
                                         builder.getIntegerType(32, false),
                                         writeLatency));
  state.addAttribute("depth", builder.getIntegerAttr(
                                  builder.getIntegerType(64, false), depth));
  state.addAttribute("ruw", RUWBehaviorAttr::get(ctx, ruw));
  state.addAttribute("portNames", builder.getArrayAttr(portNames));
  // `forceable` is always false for a memory: its contents are probed through debug ports, not
  // through an extra result.
  buildDeclAttrs(builder, state, name, nameKind, annotations, innerSym, false);
  // Port annotations are one array per port, or empty when no port has any.
  if (!portAnnotations || llvm::all_of(portAnnotations, [](Attribute a) {
        // Each entry must itself be an ArrayAttr, because the cast asserts otherwise. An empty
        // outer array also satisfies all_of and comes out unchanged.
        return cast<ArrayAttr>(a).empty();
      }))
    portAnnotations = builder.getArrayAttr({});
  state.addAttribute("portAnnotations", portAnnotations);
  if (init)
    state.addAttribute("init", init);
  // An empty prefix is dropped, so that it is not told apart from having none.
  if (prefix && !prefix.getValue().empty())
    state.addAttribute("prefix", prefix);
}

// Makes a memory with new ports and the settings of `other`. Port annotations are not copied,
// because they are matched to ports by position and the new port list may differ; a caller that
// keeps ports must set them again. Attributes outside the argument list below are not carried over
// either.
void MemOp::build(OpBuilder &builder, OperationState &state,
                  TypeRange resultTypes, ArrayRef<Attribute> portNames,
                  MemOp other) {
  build(builder, state, resultTypes, other.getReadLatency(),
        other.getWriteLatency(), other.getDepth(), other.getRuw(), portNames,
        other.getName(), other.getNameKind(), other.getAnnotations(),
        builder.getArrayAttr({}), other.getInnerSymAttr(), other.getInitAttr(),
        other.getPrefixAttr());
}

// %m.r, %m.w = firrtl.mem "m" [droppable] depth 16 latency 1, 1 ruw old
//     (r: T, w: U annotations [...]) [init #firrtl.meminit<...>]
//     [prefix "P_"] [sym ...] [annotations [...]] [{attrs}]
ParseResult MemOp::parse(OpAsmParser &parser, OperationState &result) {
  auto &builder = parser.getBuilder();
  auto *ctx = parser.getContext();
  uint64_t depth = 0;
  uint32_t readLatency = 0, writeLatency = 0;
  StringRef ruwText;
  if (parseDeclName(parser, result) || parseNameKindClause(parser, result) ||
      parser.parseKeyword("depth") || parser.parseInteger(depth) ||
      parser.parseKeyword("latency") || parser.parseInteger(readLatency) ||
      parser.parseComma() || parser.parseInteger(writeLatency) ||
      parser.parseKeyword("ruw"))
    return failure();
  // Taken before the keyword is read, so that an unknown behaviour is reported at the word itself
  // and not after it.
  auto ruwLoc = parser.getCurrentLocation();
  if (parser.parseKeyword(&ruwText))
    return failure();
  auto ruw = symbolizeRUWBehavior(ruwText);
  if (!ruw)
    return parser.emitError(ruwLoc, "unknown read-under-write behaviour '")
           << ruwText << "'";

  SmallVector<Attribute> portNames, portAnnotations;
  bool anyPortAnnotations = false;
  // Handles one port and appends to the names, the annotations and the result types together, so
  // the three lists stay in step.
  auto parsePort = [&]() -> ParseResult {
    std::string portName;
    Type type;
    // A name may be a bare word or a quoted string, which allows for names that are not valid
    // keywords. printKeywordOrString makes the matching choice when printing.
    if (parser.parseKeywordOrString(&portName) || parser.parseColonType(type))
      return failure();
    ArrayAttr annotations = builder.getArrayAttr({});
    if (succeeded(parser.parseOptionalKeyword("annotations"))) {
      if (parser.parseAttribute(annotations))
        return failure();
      // An explicitly written empty list does not count, so text that spells out `annotations []`
      // on each port gives the same op as text without them.
      anyPortAnnotations |= !annotations.empty();
    }
    portNames.push_back(builder.getStringAttr(portName));
    // An entry is added even for a port without annotations; otherwise later entries would shift
    // to the wrong port.
    portAnnotations.push_back(annotations);
    result.addTypes(type);
    return success();
  };
  if (parser.parseCommaSeparatedList(OpAsmParser::Delimiter::Paren,
                                     parsePort) ||
      parseMemInitClauses(parser, result))
    return failure();

  if (parseSymClause(parser, result) || parseAnnotationsClause(parser, result) ||
      parser.parseOptionalAttrDict(result.attributes))
    return failure();

  result.addAttribute("readLatency",
                      builder.getIntegerAttr(builder.getIntegerType(32, false),
                                             readLatency));
  result.addAttribute("writeLatency",
                      builder.getIntegerAttr(builder.getIntegerType(32, false),
                                             writeLatency));
  result.addAttribute("depth", builder.getIntegerAttr(
                                   builder.getIntegerType(64, false), depth));
  result.addAttribute("ruw", RUWBehaviorAttr::get(ctx, *ruw));
  result.addAttribute("portNames", builder.getArrayAttr(portNames));
  // Stores either one array per port or none at all, the same normal form that build produces.
  // With two ports of which only the second is annotated, the stored list is an empty array
  // followed by that port's array.
  result.addAttribute("portAnnotations",
                      builder.getArrayAttr(anyPortAnnotations
                                               ? ArrayRef(portAnnotations)
                                               : ArrayRef<Attribute>()));
  return success();
}

// Does not use printDeclClauses, since the memory puts its name kind before the depth but its
// symbol and annotations after the port list and the init clauses. The sequence has to stay the
// same as in MemOp::parse.
void MemOp::print(OpAsmPrinter &p) {
  printDeclHead(p, *this);
  printNameKindClause(p, *this);
  p << " depth " << getDepth() << " latency " << getReadLatency() << ", "
    << getWriteLatency() << " ruw " << stringifyRUWBehavior(getRuw()) << " (";
  for (size_t i = 0, e = getNumResults(); i != e; ++i) {
    if (i)
      p << ", ";
    p.printKeywordOrString(getPortName(i));
    p << ": " << getResult(i).getType();
    auto annotations = getPortAnnotation(i);
    if (!annotations.empty()) {
      p << " annotations ";
      p.printAttribute(annotations);
    }
  }
  p << ')';
  printMemInitClauses(p, *this);
  printSymClause(p, *this);
  printAnnotationsClause(p, *this);
  // These attributes are already expressed by the custom syntax above, so they are kept out of the
  // dictionary in addition to the common ones.
  printDeclAttrDict(p, *this,
                    {"readLatency", "writeLatency", "depth", "ruw", "portNames",
                     "portAnnotations", "init", "prefix"});
}

// Joins memory and port name with a dot: port "r" of memory "m" becomes `%m.r`. Without a memory
// name no port is named.
void MemOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  StringRef name = getName();
  if (name.empty())
    return;
  for (size_t i = 0, e = getNumResults(); i != e; ++i)
    setNameFn(getResult(i), (name + "." + getPortName(i)).str());
}

LogicalResult MemOp::verify() {
  // This comes before the port loop because the address width there is computed from the depth.
  if (getDepth() == 0)
    return emitOpError("depth must be positive");
  if (getPortNames().size() != getNumResults())
    return emitOpError("has ")
           << getPortNames().size() << " port names for " << getNumResults()
           << " ports";
  // Accepts the two stored forms, an empty list or exactly one array per port. Anything else could
  // not be matched to the ports by index.
  if (!getPortAnnotations().empty() &&
      getPortAnnotations().size() != getNumResults())
    return emitOpError("has ")
           << getPortAnnotations().size() << " port annotation arrays for "
           << getNumResults() << " ports";

  // Set from the first port and then used as the reference for the rest, so ports that disagree on
  // the data type are reported at the later port.
  FIRRTLBaseType dataType;
  for (size_t i = 0, e = getNumResults(); i != e; ++i) {
    Type portType = getResult(i).getType();
    auto kind = getPortKindFromType(portType);
    auto portData = getPortDataType(portType);
    if (!kind || !portData)
      return emitOpError("port \"")
             << getPortName(i) << "\" has type " << portType
             << ", which is not a memory port type";
    if (!dataType)
      dataType = portData;
    if (!portData.isPassive())
      return emitOpError("data type must be passive, got ") << portData;

    // Stays 0 when the mask already has the one-bit-per-leaf shape. Otherwise a UInt mask sets the
    // flat width to expect: data UInt<32> with mask UInt<4> differs from the shape UInt<1>, giving
    // 4. An unknown width is clamped from its negative sentinel to 0, so the per-leaf shape is
    // expected and the comparison below fails.
    size_t maskBits = 0;
    if (auto mask = getPortMaskType(portType))
      if (mask != getMaskShape(portData))
        if (auto uint = type_dyn_cast<UIntType>(mask))
          maskBits = std::max<int32_t>(uint.getWidthOrSentinel(), 0);
    // Built from the first port's data type, not this port's own. The comparison then covers the
    // address width, field order, flips and both data fields at once; at depth 16, for example, an
    // address other than UInt<4> is rejected.
    auto expected = getTypeForPort(getDepth(), dataType, *kind, maskBits);
    if (portType != expected)
      return emitOpError("port \"")
             << getPortName(i) << "\" has type " << portType << ", expected "
             << expected;
  }
  return success();
}

// Symbols on a memory name the memory itself, not one of its ports.
std::optional<size_t> MemOp::getTargetResultIndex() { return std::nullopt; }

/// Field IDs (relative to `type`) of its leaves.
static void collectLeafFieldIDs(Type type, uint64_t base,
                                SmallVectorImpl<uint64_t> &leaves) {
  // Walks down the type, adding each child's offset to `base`, so the results count from whatever
  // `base` the first call passed. A ground type contributes `base` itself, and an aggregate
  // without elements contributes nothing.
  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    for (size_t i = 0, e = bundle.getNumElements(); i != e; ++i)
      collectLeafFieldIDs(bundle.getElementType(i), base + bundle.getFieldID(i),
                          leaves);
    return;
  }
  if (auto vector = type_dyn_cast<FVectorType>(type)) {
    for (size_t i = 0, e = vector.getNumElements(); i != e; ++i)
      collectLeafFieldIDs(vector.getElementType(),
                          base + vector.getFieldID(i), leaves);
    return;
  }
  leaves.push_back(base);
}

// A memory with read latency 0 reads combinationally: the data of each read
// and read-write port follows its address and enable in the same cycle.
SmallVector<std::pair<FieldRef, FieldRef>> MemOp::computeDataFlow() {
  // In each pair the first reference is the data that depends and the second is the signal it
  // depends on. An empty list means there is no combinational path from a port's inputs to its
  // outputs.
  SmallVector<std::pair<FieldRef, FieldRef>> flow;
  if (getReadLatency() != 0)
    return flow;
  for (size_t i = 0, e = getNumResults(); i != e; ++i) {
    auto kind = getPortKind(i);
    // Write ports return no data and debug ports have no address or enable, so neither adds an
    // entry.
    if (kind != PortKind::Read && kind != PortKind::ReadWrite)
      continue;
    Value port = getResult(i);
    auto bundle = type_cast<BundleType>(port.getType());
    unsigned dataIndex =
        *bundle.getElementIndex(kind == PortKind::Read ? "data" : "rdata");
    uint64_t addrID = bundle.getFieldID(*bundle.getElementIndex("addr"));
    uint64_t enID = bundle.getFieldID(*bundle.getElementIndex("en"));
    SmallVector<uint64_t> leaves;
    // Starting from the data field's own ID makes the leaf IDs relative to the port, as the
    // FieldRefs below need.
    collectLeafFieldIDs(bundle.getElementType(dataIndex),
                        bundle.getFieldID(dataIndex), leaves);
    // Dependencies are recorded per leaf and not for the data field as a whole. Read data `{a, b}`
    // gives four pairs: `a` on address and enable, and `b` on address and enable.
    for (uint64_t leaf : leaves) {
      flow.push_back({FieldRef(port, leaf), FieldRef(port, addrID)});
      flow.push_back({FieldRef(port, leaf), FieldRef(port, enID)});
    }
  }
  return flow;
}

//===----------------------------------------------------------------------===//
// ContractOp
//===----------------------------------------------------------------------===//

// %r:2 = firrtl.contract %a, %b : T, U { ^bb0(%x: T, %y: U): ... }
ParseResult ContractOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<OpAsmParser::UnresolvedOperand> inputs;
  SmallVector<Type> types;
  auto loc = parser.getCurrentLocation();
  if (parser.parseOperandList(inputs))
    return failure();
  // Types follow only if there are operands. A contract without inputs goes straight on to its
  // attributes and region, and print leaves the colon out in the same case.
  if (!inputs.empty() && parser.parseColonTypeList(types))
    return failure();
  // The dictionary is introduced by the `attributes` keyword, because a bare `{` here could also
  // be the start of the region.
  if (parser.resolveOperands(inputs, types, loc, result.operands) ||
      parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  // The results repeat the operand types, so the text states them once. ContractOp::verify holds
  // ops made in other ways to the same rule.
  result.addTypes(types);
  Region *body = result.addRegion();
  if (parseNestedRegion(parser, *body))
    return failure();
  // A body written as empty still gets its entry block, with one argument per input, since verify
  // reads the argument types from that block. The region owns the block once it has been pushed.
  if (body->empty()) {
    Block *block = new Block();
    body->push_back(block);
    for (auto type : types)
      block->addArgument(type, result.location);
  }
  return success();
}

void ContractOp::print(OpAsmPrinter &p) {
  if (!getInputs().empty())
    p << ' ' << getInputs() << " : " << getInputs().getTypes();
  p.printOptionalAttrDictWithKeyword((*this)->getAttrs());
  p << ' ';
  // The entry block's arguments are printed because the body refers to them by the names given in
  // that header.
  p.printRegion(getBody(), /*printEntryBlockArgs=*/true);
}

// Inputs, results and body arguments must agree in number, order and exact type, as they
// correspond by position. Comparing the first two and then the last two covers all three.
LogicalResult ContractOp::verify() {
  if (getInputs().getTypes() != getResults().getTypes())
    return emitOpError("result types must equal the input types");
  if (getBodyBlock()->getArgumentTypes() != getResults().getTypes())
    return emitOpError("body arguments must have the result types");
  return success();
}
