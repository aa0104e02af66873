//===- FIRRTLInstances.cpp - instances, instance choices, objects ---------===//

#include "FIRRTLOpsCommon.h"
#include "FIRRTLPortAsm.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Support/Assert.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Shared by InstanceOp and InstanceChoiceOp
//===----------------------------------------------------------------------===//

static ArrayAttr emptyArray(MLIRContext *context) {
  return ArrayAttr::get(context, {});
}

static ArrayAttr arrayOrEmpty(MLIRContext *context, ArrayRef<Attribute> attrs) {
  return ArrayAttr::get(context, attrs);
}

/// Add the per-port attributes of an instance-like.
static void addInstancePortAttrs(OperationState &state,
                                 ArrayRef<Direction> directions,
                                 ArrayRef<Attribute> portNames,
                                 ArrayRef<Attribute> domainInfo,
                                 ArrayRef<Attribute> portAnnotations) {
  // The four lists run in port order, so entry i of each describes result i. Names and directions
  // go in as given, while the two optional lists pass through `fill`, which decides between the
  // short and the full form.
  auto *context = state.getContext();
  state.addAttribute("portDirections",
                     direction::packAttribute(context, directions));
  state.addAttribute("portNames", arrayOrEmpty(context, portNames));
  // Keep "domainInfo" and "portAnnotations" empty when no port has any.
  auto allEmpty = [](ArrayRef<Attribute> attrs) {
    // A null entry, or one that is not an array, counts as empty here. A list with no entries also
    // passes, because all_of holds on an empty range, so callers may hand in `{}` for "nothing on
    // any port".
    return llvm::all_of(attrs, [](Attribute attr) {
      auto array = dyn_cast_or_null<ArrayAttr>(attr);
      return !array || array.empty();
    });
  };
  auto fill = [&](ArrayRef<Attribute> attrs) {
    if (allEmpty(attrs))
      return emptyArray(context);
    // Once one port has something, the list must have one entry per port, so null holes become
    // empty arrays. For three ports, {null, [a], []} becomes [[], [a], []], while {null, [], []}
    // has already returned as [].
    SmallVector<Attribute> full;
    for (auto attr : attrs)
      full.push_back(attr ? attr : emptyArray(context));
    return ArrayAttr::get(context, full);
  };
  // The two lists are judged separately, so one may be stored empty while the other is full
  // length. Code that indexes them by port has to check the size first; verifyInstancePortAttrs
  // accepts both forms.
  state.addAttribute("domainInfo", fill(domainInfo));
  state.addAttribute("portAnnotations", fill(portAnnotations));
}

/// The attributes every instance-like builder sets alike. An empty inner
/// symbol is left out.
static void addInstanceAttrs(OperationState &state, StringRef name,
                             NameKindEnum nameKind,
                             ArrayRef<Attribute> annotations, ArrayAttr layers,
                             hw::InnerSymAttr innerSym) {
  auto *context = state.getContext();
  state.addAttribute("name", StringAttr::get(context, name));
  state.addAttribute("nameKind", NameKindEnumAttr::get(context, nameKind));
  // Stored even when empty, so builders and the parser agree: parseInstanceTrailer adds an empty
  // "annotations" when the text has none, and printInstanceTrailer hides an empty one.
  state.addAttribute("annotations", ArrayAttr::get(context, annotations));
  state.addAttribute("layers", layers);
  if (innerSym && !innerSym.empty())
    state.addAttribute("inner_sym", innerSym);
}

/// The layers of a module, or none.
static ArrayAttr getLayersOrEmpty(FModuleLike module) {
  // A module without a layers attribute gives null here. An instance-like stores an empty array
  // instead, the same value that the parser fills in when no layers are written.
  if (auto layers = module.getLayersAttr())
    return layers;
  return emptyArray(module->getContext());
}

/// The instance-like attributes that follow a module's ports.
static void addPortAttrsFromModule(OperationState &state, FModuleLike module,
                                   ArrayRef<Attribute> portAnnotations) {
  // Result i stands for port i of the module, so types, directions, names and domain information
  // are all taken in the module's port order. verifyInstanceTarget later compares them position by
  // position.
  SmallVector<Direction> dirs;
  SmallVector<Type> types;
  for (size_t i = 0, e = module.getNumPorts(); i < e; ++i) {
    dirs.push_back(module.getPortDirection(i));
    types.push_back(module.getPortType(i));
  }
  state.addTypes(types);
  // Names and domain information come from the module, but port annotations come from the caller.
  // Annotations on the module's own ports are not copied to the instance.
  addInstancePortAttrs(state, dirs, module.getPortNamesAttr().getValue(),
                       module.getDomainInfoAttr().getValue(), portAnnotations);
}

/// Create, before `op`, a copy of the instance-like with new port attributes
/// and result types; every other attribute is kept.
static Operation *cloneWithPorts(Operation *op, TypeRange types,
                                 ArrayRef<bool> directions, ArrayAttr names,
                                 ArrayAttr domainInfo, ArrayAttr annotations) {
  auto *context = op->getContext();
  // The builder is placed at `op`, so the copy lands directly before it. The old op is neither
  // erased nor are its uses moved; the caller has to redirect the results it still needs and then
  // erase it.
  OpBuilder builder(op);
  OperationState state(op->getLoc(), op->getName());
  state.addTypes(types);
  // Starting from the full attribute dictionary carries over the name, targets, layers and also
  // any inner symbol. Until the old op is erased, both ops therefore hold the same inner symbol.
  NamedAttrList attrs(op->getAttrDictionary());
  // `set` replaces an entry that already has this name, so the four port attributes are swapped
  // rather than added twice. They must all match `types` in length, apart from the two that may be
  // empty.
  attrs.set("portDirections", DenseBoolArrayAttr::get(context, directions));
  attrs.set("portNames", names);
  attrs.set("domainInfo", domainInfo);
  attrs.set("portAnnotations", annotations);
  state.addAttributes(attrs);
  return builder.create(state);
}

// Builds the wider instance by merging `ports` into each per-port list with the same positions,
// then handing the results to cloneWithPorts. If one list were merged differently, its entries
// would describe the wrong results.
static Operation *
cloneInstanceWithInsertedPorts(Operation *op,
                               ArrayRef<std::pair<unsigned, PortInfo>> ports) {
  auto instance = cast<FInstanceLike>(op);
  auto *context = op->getContext();
  size_t numOld = op->getNumResults();

  // insertElements works on attributes, so types and directions are wrapped in TypeAttr and
  // BoolAttr for the merge and unwrapped again below. This lets one helper decide the positions
  // for types, directions and names alike.
  SmallVector<Attribute> oldTypes, oldDirs;
  for (auto type : op->getResultTypes())
    oldTypes.push_back(TypeAttr::get(type));
  for (bool isOut : instance.getPortDirections())
    oldDirs.push_back(BoolAttr::get(context, isOut));

  SmallVector<Type> types;
  for (auto attr : firrtl::detail::insertElements(oldTypes, ports, [](auto &port) {
         return Attribute(TypeAttr::get(port.type));
       }))
    types.push_back(cast<TypeAttr>(attr).getValue());
  SmallVector<bool> dirs;
  for (auto attr : firrtl::detail::insertElements(oldDirs, ports, [&](auto &port) {
         return Attribute(BoolAttr::get(context, port.isOutput()));
       }))
    dirs.push_back(cast<BoolAttr>(attr).getValue());
  auto names = ArrayAttr::get(
      context,
      firrtl::detail::insertElements(instance.getPortNamesAttr().getValue(), ports,
                             [](auto &port) { return Attribute(port.name); }));
  // Domain information is a list of port indices, and an index goes stale when a port lands in
  // front of the one it names, so it has its own helper instead of insertElements. The old port
  // count is passed separately because an empty list does not reveal it.
  auto domains = firrtl::detail::insertDomainInfo(context, instance.getDomainInfoAttr(),
                                          numOld, ports);
  // This list may also be stored empty while the instance has ports, so its size cannot stand in
  // for the old port count and `numOld` is given too.
  auto annos = firrtl::detail::insertPortAnnotations(
      context, instance.getPortAnnotationsAttr(), numOld, ports);
  return cloneWithPorts(op, types, dirs, names, domains, annos);
}

static Operation *cloneInstanceWithErasedPorts(Operation *op,
                                               const llvm::BitVector &erasures) {
  auto instance = cast<FInstanceLike>(op);
  auto *context = op->getContext();
  size_t numOld = op->getNumResults();
  // Bits past the end of the vector count as "keep", and the size test must come first because
  // `test` may not be called out of range. With four results and a two-bit vector whose bit 1 is
  // set, results 0, 2 and 3 stay.
  auto isErased = [&](size_t i) {
    return i < erasures.size() && erasures.test(i);
  };
  SmallVector<Type> types;
  SmallVector<bool> dirs;
  for (size_t i = 0; i < numOld; ++i) {
    if (isErased(i))
      continue;
    // Types and directions are pushed in the same pass, so they stay aligned, and the kept ports
    // keep their relative order.
    types.push_back(op->getResult(i).getType());
    dirs.push_back(instance.getPortDirections()[i]);
  }
  auto names =
      firrtl::detail::eraseElements(context, instance.getPortNamesAttr(), erasures);
  // Erasing a port shifts the ones behind it, so the stored indices cannot simply be filtered like
  // names. If port 0 goes, a domain port that was index 2 is now index 1.
  auto domains = firrtl::detail::eraseDomainInfo(context, instance.getDomainInfoAttr(),
                                         numOld, erasures);
  auto annos = firrtl::detail::eraseElements(context, instance.getPortAnnotationsAttr(),
                                     erasures);
  // The erased results still exist on the old op, along with any uses they have. Those uses must
  // be dealt with before that op can be erased.
  return cloneWithPorts(op, types, dirs, names, domains, annos);
}

/// Check the per-port attributes against the results.
static LogicalResult verifyInstancePortAttrs(Operation *op) {
  auto instance = cast<FInstanceLike>(op);
  size_t numPorts = op->getNumResults();
  // Passes when the size equals the result count, or when it is zero and the attribute may be
  // empty. With three results, "domainInfo" may have 0 or 3 entries, but "portNames" must have 3.
  auto check = [&](StringRef name, size_t size,
                   bool mayBeEmpty) -> LogicalResult {
    if (size == numPorts || (mayBeEmpty && size == 0))
      return success();
    return op->emitOpError("'")
           << name << "' must have " << (mayBeEmpty ? "zero or " : "")
           << "one entry per result (has " << size << " entries for "
           << numPorts << " results)";
  };
  // These size checks come before the loop below, which uses the position in "domainInfo" as a
  // port number and asks for that port's name in its messages. After them, a non-empty
  // "domainInfo" has exactly one entry per result.
  if (failed(check("portDirections", instance.getPortDirections().size(),
                   false)) ||
      failed(check("portNames", instance.getPortNamesAttr().size(), false)) ||
      failed(check("portAnnotations", instance.getPortAnnotationsAttr().size(),
                   true)) ||
      failed(check("domainInfo", instance.getDomainInfoAttr().size(), true)))
    return failure();

  // An empty list has nothing to check and skips the loop. Otherwise entry i holds the indices of
  // the domain ports that port i refers to: for two ports, [[], [0]] makes port 1 refer to port 0,
  // which must then have a domain type.
  auto info = instance.getDomainInfoAttr();
  for (size_t i = 0, e = info.size(); i < e; ++i) {
    auto indices = dyn_cast<ArrayAttr>(info[i]);
    if (!indices)
      return op->emitOpError("domain information of port ")
             << instance.getPortNameAttr(i)
             << " must be an array of port indices";
    for (auto attr : indices) {
      auto index = dyn_cast<IntegerAttr>(attr);
      if (!index)
        return op->emitOpError("domain information of port ")
               << instance.getPortNameAttr(i)
               << " must be an array of port indices";
      // The value is read as unsigned, so one upper bound is enough for a 64-bit index: -1 stored
      // as i64 becomes 18446744073709551615 and is reported as out of range.
      uint64_t value = index.getValue().getZExtValue();
      // This has to come before the type check, which uses the value to pick a result of the op.
      if (value >= numPorts)
        return op->emitOpError("domain index ")
               << value << " of port " << instance.getPortNameAttr(i)
               << " is out of range";
      if (!isa<DomainType>(op->getResult(value).getType()))
        return op->emitOpError("domain index ")
               << value << " of port " << instance.getPortNameAttr(i)
               << " does not name a domain port";
    }
  }
  return success();
}

/// Check that `moduleName` names a module-like that is not a class, and that
/// the instance's results, directions and names equal its ports.
static LogicalResult verifyInstanceTarget(Operation *op,
                                          FlatSymbolRefAttr moduleName,
                                          SymbolTableCollection &symbolTable) {
  // The name is resolved from the op outwards to the nearest enclosing symbol table. A null answer
  // is reported here, before the casts below, which need a real operation.
  auto *target = symbolTable.lookupNearestSymbolFrom(op, moduleName);
  if (!target)
    return op->emitOpError("references unknown module ") << moduleName;
  // Classes are tested before the general module check so that the user is told to use an object
  // instead of getting a less helpful port mismatch or "not a module" error.
  if (isa<ClassLike>(target))
    return op->emitOpError("cannot instantiate class ")
           << moduleName << "; use 'firrtl.object'";
  auto module = dyn_cast<FModuleLike>(target);
  if (!module)
    return op->emitOpError("references ")
           << moduleName << ", which is not a module";

  auto instance = cast<FInstanceLike>(op);
  // Malformed port attributes are reported by the op verifier.
  if (instance.getPortNamesAttr().size() != op->getNumResults() ||
      instance.getPortDirections().size() != op->getNumResults())
    return failure();
  size_t numPorts = module.getNumPorts();
  // The counts must agree before the loop, since it uses one index for the module's ports and the
  // op's results. Together with the size test above, this keeps all the lookups below in range.
  if (op->getNumResults() != numPorts)
    return op->emitOpError("has ")
           << op->getNumResults() << " results, but module " << moduleName
           << " has " << numPorts << " ports";
  // Ports are matched by position, not by name, so two swapped ports are an error even if both
  // names exist. The first difference ends the check, with names tested before directions and
  // types.
  for (size_t i = 0; i < numPorts; ++i) {
    if (instance.getPortNameAttr(i) != module.getPortNameAttr(i))
      return op->emitOpError("name of port ")
             << i << " is " << instance.getPortNameAttr(i) << ", but module "
             << moduleName << " names it " << module.getPortNameAttr(i);
    if (instance.getPortDirection(i) != module.getPortDirection(i))
      return op->emitOpError("direction of port ")
             << instance.getPortNameAttr(i) << " does not match module "
             << moduleName;
    // Types must be identical; there is no allowance for merely compatible ones. A pass that
    // changes a module's port type has to update the instances of that module as well.
    if (op->getResult(i).getType() != module.getPortType(i))
      return op->emitOpError("type of port ")
             << instance.getPortNameAttr(i) << " is "
             << op->getResult(i).getType() << ", but module " << moduleName
             << " declares " << module.getPortType(i);
  }
  return success();
}

//===----------------------------------------------------------------------===//
// Assembly of instance-likes
//===----------------------------------------------------------------------===//

static ParseResult parseNameKind(OpAsmParser &parser, OperationState &result) {
  // The keyword is optional, and leaving it out means the same as writing `interesting`. This step
  // cannot fail; it returns a ParseResult so that it can sit in the `||` chains of the parsers.
  auto kind = NameKindEnum::InterestingName;
  if (succeeded(parser.parseOptionalKeyword("droppable")))
    kind = NameKindEnum::DroppableName;
  else
    (void)parser.parseOptionalKeyword("interesting");
  result.addAttribute("nameKind",
                      NameKindEnumAttr::get(parser.getContext(), kind));
  return success();
}

static void printNameKind(OpAsmPrinter &p, NameKindEnum kind) {
  // The default kind is not printed, so text written with `interesting` comes back without it.
  // Parsing the shorter form gives the same attribute.
  if (kind == NameKindEnum::DroppableName)
    p << " droppable";
}

/// Parse the ports and add them as result types and port attributes.
static ParseResult parseInstancePorts(OpAsmParser &parser,
                                      OperationState &result) {
  SmallVector<firrtl::detail::ParsedPort> ports;
  if (firrtl::detail::parsePortList(parser, /*hasSSANames=*/false, ports))
    return failure();
  for (auto &port : ports) {
    // Symbols are part of the shared port syntax but are refused here, because an instance-like
    // has no per-port symbol attribute to store them in.
    if (port.sym)
      return parser.emitError(parser.getCurrentLocation(),
                              "instance ports cannot have symbols");
    // Port types become the op's result types, in order, and are not stored as an attribute. That
    // is why addPortAttributes is told below to leave out types and symbols.
    result.addTypes(port.type);
  }
  firrtl::detail::addPortAttributes(result, ports, /*withTypesAndSymbols=*/false);
  return success();
}

static void printInstancePorts(OpAsmPrinter &p, Operation *op) {
  auto instance = cast<FInstanceLike>(op);
  // The op has no port type attribute, so the types to print are taken from the results, the
  // reverse of what parseInstancePorts does.
  SmallVector<Type> types(op->getResultTypes());
  firrtl::detail::printPortList(p, op, instance.getPortDirections(),
                        instance.getPortNamesAttr(), types, {},
                        instance.getDomainInfoAttr(),
                        instance.getPortAnnotationsAttr(), {}, {});
}

static ParseResult parseInstanceTrailer(OpAsmParser &parser,
                                        OperationState &result) {
  auto *context = parser.getContext();
  // The layers clause must come before the attribute dictionary, matching the order in
  // printInstanceTrailer.
  if (succeeded(parser.parseOptionalKeyword("layers"))) {
    ArrayAttr layers;
    if (parser.parseAttribute(layers))
      return failure();
    result.addAttribute("layers", layers);
  }
  if (parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  // The defaults are filled in only after the dictionary has been read, so annotations or layers
  // given there are kept and not added a second time.
  if (!result.attributes.get("annotations"))
    result.addAttribute("annotations", emptyArray(context));
  if (!result.attributes.get("layers"))
    result.addAttribute("layers", emptyArray(context));
  return success();
}

static void printInstanceTrailer(OpAsmPrinter &p, Operation *op,
                                 ArrayRef<StringRef> extraElided) {
  auto layers = op->getAttrOfType<ArrayAttr>("layers");
  // An empty list prints nothing, and the parser restores it as an empty array, so nothing is lost
  // in a round trip.
  if (layers && !layers.empty()) {
    p << " layers ";
    p.printAttribute(layers);
  }
  // These attributes have their own place in the syntax, so repeating them in the dictionary would
  // be redundant. A new attribute with custom syntax must be added here or to the caller's
  // `extraElided`, otherwise it is printed twice.
  SmallVector<StringRef> elided = {
      "name",       "nameKind",        "portDirections", "portNames",
      "domainInfo", "portAnnotations", "layers",         "inner_sym"};
  elided.append(extraElided.begin(), extraElided.end());
  auto annos = op->getAttrOfType<ArrayAttr>("annotations");
  if (annos && annos.empty())
    elided.push_back("annotations");
  p.printOptionalAttrDictWithKeyword(op->getAttrDictionary().getValue(),
                                     elided);
}

static void setInstanceResultNames(Operation *op,
                                   OpAsmSetValueNameFn setNameFn) {
  auto instance = cast<FInstanceLike>(op);
  auto name = instance.getInstanceName();
  // Results are named after the instance and the port: instance "fifo" with ports "enq" and "deq"
  // suggests %fifo.enq and %fifo.deq. These are hints for printing and do not affect the op
  // itself.
  for (size_t i = 0, e = op->getNumResults(); i < e; ++i)
    setNameFn(op->getResult(i),
              (name + "." + instance.getPortName(i)).str());
}

//===----------------------------------------------------------------------===//
// InstanceOp
//===----------------------------------------------------------------------===//

void InstanceOp::build(OpBuilder &builder, OperationState &state,
                       TypeRange resultTypes, StringRef moduleName,
                       StringRef name, NameKindEnum nameKind,
                       ArrayRef<Direction> directions,
                       ArrayRef<Attribute> portNames,
                       ArrayRef<Attribute> domainInfo,
                       ArrayRef<Attribute> annotations,
                       ArrayRef<Attribute> portAnnotations,
                       ArrayRef<Attribute> layers, bool lowerToBind,
                       bool doNotPrint, hw::InnerSymAttr innerSym) {
  // This form trusts the caller's lists: result types, directions and port names must have equal
  // length and order. A mismatch is not noticed here but by the verifier.
  state.addTypes(resultTypes);
  state.addAttribute("moduleName",
                     FlatSymbolRefAttr::get(builder.getContext(), moduleName));
  addInstancePortAttrs(state, directions, portNames, domainInfo,
                       portAnnotations);
  addInstanceAttrs(state, name, nameKind, annotations,
                   builder.getArrayAttr(layers), innerSym);
  // The flags are unit attributes, so being present is what means true. For false nothing is
  // stored, which the printer and parser mirror by writing or expecting no keyword.
  if (lowerToBind)
    state.addAttribute("lowerToBind", builder.getUnitAttr());
  if (doNotPrint)
    state.addAttribute("doNotPrint", builder.getUnitAttr());
}

void InstanceOp::build(OpBuilder &builder, OperationState &state,
                       FModuleLike module, StringRef name,
                       NameKindEnum nameKind, ArrayRef<Attribute> annotations,
                       ArrayRef<Attribute> portAnnotations, bool lowerToBind,
                       bool doNotPrint, hw::InnerSymAttr innerSym) {
  // Taking types, directions, names and domain information from the module makes the instance
  // match it at this moment. If the module's ports change later, the instance must be rebuilt, for
  // example with cloneWithInsertedPorts or cloneWithErasedPorts.
  addPortAttrsFromModule(state, module, portAnnotations);
  state.addAttribute("moduleName",
                     FlatSymbolRefAttr::get(module.getModuleNameAttr()));
  addInstanceAttrs(state, name, nameKind, annotations,
                   getLayersOrEmpty(module), innerSym);
  if (lowerToBind)
    state.addAttribute("lowerToBind", builder.getUnitAttr());
  if (doNotPrint)
    state.addAttribute("doNotPrint", builder.getUnitAttr());
}

ParseResult InstanceOp::parse(OpAsmParser &parser, OperationState &result) {
  StringAttr name;
  FlatSymbolRefAttr moduleName;
  // The order is name, name kind, module, ports, then symbol, and the chain stops at the first
  // failure. print() writes the parts in this same order, so the two must be changed together.
  if (parser.parseAttribute(name, "name", result.attributes) ||
      parseNameKind(parser, result) ||
      parser.parseAttribute(moduleName, "moduleName", result.attributes) ||
      parseInstancePorts(parser, result) ||
      firrtl::detail::parseSymClause(parser, result))
    return failure();
  // The two flags are optional but ordered: `lowerToBind doNotPrint` parses, the reverse does not.
  if (succeeded(parser.parseOptionalKeyword("lowerToBind")))
    result.addAttribute("lowerToBind", parser.getBuilder().getUnitAttr());
  if (succeeded(parser.parseOptionalKeyword("doNotPrint")))
    result.addAttribute("doNotPrint", parser.getBuilder().getUnitAttr());
  return parseInstanceTrailer(parser, result);
}

void InstanceOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printAttribute(getNameAttr());
  printNameKind(p, getNameKind());
  p << ' ';
  p.printAttribute(getModuleNameAttr());
  printInstancePorts(p, *this);
  firrtl::detail::printSymClause(p, *this);
  if (getLowerToBind())
    p << " lowerToBind";
  if (getDoNotPrint())
    p << " doNotPrint";
  // The listed attributes were already written above, so they are kept out of the trailing
  // dictionary.
  printInstanceTrailer(p, *this, {"moduleName", "lowerToBind", "doNotPrint"});
}

LogicalResult InstanceOp::verify() {
  // Checks only what the op itself holds. Comparing with the module needs a symbol lookup and is
  // left to verifySymbolUses.
  return verifyInstancePortAttrs(*this);
}

LogicalResult InstanceOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  return verifyInstanceTarget(*this, getModuleNameAttr(), symbolTable);
}

void InstanceOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setInstanceResultNames(*this, setNameFn);
}

/// The symbols of an instance name the instance itself, not a result.
std::optional<size_t> InstanceOp::getTargetResultIndex() {
  return std::nullopt;
}

StringAttr InstanceOp::getInstanceNameAttr() { return getNameAttr(); }

ArrayAttr InstanceOp::getReferencedModuleNamesAttr() {
  // Returns plain string names, not symbol references, which is why the reference is unwrapped
  // with getAttr().
  return ArrayAttr::get(getContext(), {getModuleNameAttr().getAttr()});
}

FModuleLike InstanceOp::getReferencedModule(::mlir::SymbolTable &symbolTable) {
  // Looks in the given table only, and gives null if the name is absent or belongs to something
  // that is not module-like. The overload below instead searches from this op outwards through the
  // enclosing tables.
  return dyn_cast_or_null<FModuleLike>(symbolTable.lookup(getModuleName()));
}

FModuleLike
InstanceOp::getReferencedModule(SymbolTableCollection &symbolTable) {
  return dyn_cast_or_null<FModuleLike>(
      symbolTable.lookupNearestSymbolFrom(*this, getModuleNameAttr()));
}

FInstanceLike InstanceOp::cloneWithInsertedPorts(
    ArrayRef<std::pair<unsigned, PortInfo>> ports) {
  // The cast holds because cloneWithPorts creates an op with the same operation name. The original
  // instance is left in place for the caller to replace and erase.
  return cast<FInstanceLike>(cloneInstanceWithInsertedPorts(*this, ports));
}

FInstanceLike InstanceOp::cloneWithErasedPorts(const llvm::BitVector &erasures) {
  return cast<FInstanceLike>(cloneInstanceWithErasedPorts(*this, erasures));
}

//===----------------------------------------------------------------------===//
// InstanceChoiceOp
//===----------------------------------------------------------------------===//

void InstanceChoiceOp::build(
    OpBuilder &builder, OperationState &state, TypeRange resultTypes,
    ArrayAttr moduleNames, ArrayAttr caseNames, StringRef name,
    NameKindEnum nameKind, ArrayRef<Direction> directions,
    ArrayRef<Attribute> portNames, ArrayRef<Attribute> domainInfo,
    ArrayRef<Attribute> annotations, ArrayRef<Attribute> portAnnotations,
    ArrayRef<Attribute> layers, FlatSymbolRefAttr instanceMacro,
    hw::InnerSymAttr innerSym) {
  state.addTypes(resultTypes);
  // The first module is the default and has no case, so "moduleNames" is one longer than
  // "caseNames", and case i selects module i + 1. verify() enforces the sizes.
  state.addAttribute("moduleNames", moduleNames);
  state.addAttribute("caseNames", caseNames);
  addInstancePortAttrs(state, directions, portNames, domainInfo,
                       portAnnotations);
  addInstanceAttrs(state, name, nameKind, annotations,
                   builder.getArrayAttr(layers), innerSym);
  if (instanceMacro)
    state.addAttribute("instanceMacro", instanceMacro);
}

void InstanceChoiceOp::build(
    OpBuilder &builder, OperationState &state, FModuleLike defaultModule,
    ArrayRef<std::pair<SymbolRefAttr, FModuleLike>> alternatives,
    StringRef name, NameKindEnum nameKind, ArrayRef<Attribute> annotations,
    ArrayRef<Attribute> portAnnotations, FlatSymbolRefAttr instanceMacro,
    hw::InnerSymAttr innerSym) {
  // Results and port attributes come from the default module alone. The alternatives are not
  // compared here, but verifySymbolUses requires them to have the same ports.
  addPortAttrsFromModule(state, defaultModule, portAnnotations);
  SmallVector<Attribute> moduleNames = {
      FlatSymbolRefAttr::get(defaultModule.getModuleNameAttr())};
  SmallVector<Attribute> caseNames;
  // With default @A and alternatives (@Opt::@X, @B) and (@Opt::@Y, @C), this yields modules [@A,
  // @B, @C] and cases [@Opt::@X, @Opt::@Y].
  for (auto [caseName, module] : alternatives) {
    caseNames.push_back(caseName);
    moduleNames.push_back(FlatSymbolRefAttr::get(module.getModuleNameAttr()));
  }
  state.addAttribute("moduleNames", builder.getArrayAttr(moduleNames));
  state.addAttribute("caseNames", builder.getArrayAttr(caseNames));
  addInstanceAttrs(state, name, nameKind, annotations,
                   getLayersOrEmpty(defaultModule), innerSym);
  if (instanceMacro)
    state.addAttribute("instanceMacro", instanceMacro);
}

ParseResult InstanceChoiceOp::parse(OpAsmParser &parser,
                                    OperationState &result) {
  auto *context = parser.getContext();
  StringAttr name;
  FlatSymbolRefAttr defaultModule;
  if (parser.parseAttribute(name, "name", result.attributes) ||
      parseNameKind(parser, result) || parser.parseAttribute(defaultModule))
    return failure();
  SmallVector<Attribute> moduleNames = {defaultModule};
  SmallVector<Attribute> caseNames;
  // The clause may be missing, in which case the module list holds just the default and the case
  // list is empty.
  if (succeeded(parser.parseOptionalKeyword("alternatives"))) {
    if (parser.parseCommaSeparatedList(
            OpAsmParser::Delimiter::Square, [&]() -> ParseResult {
              SymbolRefAttr caseName;
              FlatSymbolRefAttr module;
              if (parser.parseAttribute(caseName) || parser.parseArrow() ||
                  parser.parseAttribute(module))
                return failure();
              // Both lists grow together, one entry per `case -> module` pair, which keeps the
              // offset of one between them.
              caseNames.push_back(caseName);
              moduleNames.push_back(module);
              return success();
            }))
      return failure();
  }
  result.addAttribute("moduleNames", ArrayAttr::get(context, moduleNames));
  result.addAttribute("caseNames", ArrayAttr::get(context, caseNames));
  if (parseInstancePorts(parser, result))
    return failure();
  // The macro comes after the ports and before the symbol clause; print() relies on the same
  // order.
  if (succeeded(parser.parseOptionalKeyword("instanceMacro"))) {
    FlatSymbolRefAttr macro;
    if (parser.parseAttribute(macro))
      return failure();
    result.addAttribute("instanceMacro", macro);
  }
  if (firrtl::detail::parseSymClause(parser, result))
    return failure();
  return parseInstanceTrailer(parser, result);
}

void InstanceChoiceOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printAttribute(getNameAttr());
  printNameKind(p, getNameKind());
  p << ' ';
  p.printAttribute(getDefaultTargetAttr());
  // getTargetChoices pairs each case with its module and leaves out the default, which was printed
  // just before. Without pairs the whole `alternatives` clause is dropped.
  auto choices = getTargetChoices();
  if (!choices.empty()) {
    p << " alternatives [";
    llvm::interleaveComma(choices, p, [&](auto &choice) {
      p.printAttribute(choice.first);
      p << " -> ";
      p.printAttribute(choice.second);
    });
    p << ']';
  }
  p << ' ';
  printInstancePorts(p, *this);
  if (auto macro = getInstanceMacroAttr()) {
    p << " instanceMacro ";
    p.printAttribute(macro);
  }
  firrtl::detail::printSymClause(p, *this);
  printInstanceTrailer(p, *this,
                       {"moduleNames", "caseNames", "instanceMacro"});
}

LogicalResult InstanceChoiceOp::verify() {
  // This check comes first because the next message computes the module count minus one, which
  // would wrap around for an empty list.
  if (getModuleNames().empty())
    return emitOpError("requires a default module");
  if (getCaseNames().size() + 1 != getModuleNames().size())
    return emitOpError("requires one module per case after the default "
                       "(has ")
           << getCaseNames().size() << " cases and "
           << getModuleNames().size() - 1 << " alternative modules)";
  auto option = getOptionNameAttr();
  for (auto attr : getCaseNames()) {
    auto caseName = cast<SymbolRefAttr>(attr);
    // A case must be written as the option followed by exactly one nested name, and all cases must
    // belong to the same option. With option @Opt, @Opt::@X passes, while @Opt alone and
    // @Other::@X are rejected.
    if (caseName.getRootReference() != option ||
        caseName.getNestedReferences().size() != 1)
      return emitOpError("case ")
             << caseName << " is not a case of option @" << option.getValue();
  }
  return verifyInstancePortAttrs(*this);
}

LogicalResult
InstanceChoiceOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  // The default and the alternatives are all checked against the same results, so any of them can
  // be chosen without changing the users of this op.
  for (auto attr : getModuleNames())
    if (failed(verifyInstanceTarget(*this, cast<FlatSymbolRefAttr>(attr),
                                    symbolTable)))
      return failure();
  for (auto attr : getCaseNames()) {
    auto caseName = cast<SymbolRefAttr>(attr);
    // The size and form of the case names are covered by verify(); here the full nested reference
    // must resolve to an actual option case. A missing symbol and one of another kind give the
    // same error.
    if (!isa_and_nonnull<OptionCaseOp>(
            symbolTable.lookupNearestSymbolFrom(*this, caseName)))
      return emitOpError("references unknown option case ") << caseName;
  }
  return success();
}

void InstanceChoiceOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  setInstanceResultNames(*this, setNameFn);
}

std::optional<size_t> InstanceChoiceOp::getTargetResultIndex() {
  return std::nullopt;
}

StringAttr InstanceChoiceOp::getInstanceNameAttr() { return getNameAttr(); }

ArrayAttr InstanceChoiceOp::getReferencedModuleNamesAttr() {
  // The default comes first, then the alternatives in case order. A module used for several cases
  // appears several times, so callers that need distinct names must remove repeats.
  SmallVector<Attribute> names;
  for (auto attr : getModuleNames())
    names.push_back(cast<FlatSymbolRefAttr>(attr).getAttr());
  return ArrayAttr::get(getContext(), names);
}

FlatSymbolRefAttr
InstanceChoiceOp::getTargetOrDefaultAttr(SymbolRefAttr caseName) {
  // The whole reference is compared, not just the case's last name, and the first match wins. With
  // modules [@A, @B, @C] and cases [@Opt::@X, @Opt::@Y], asking for @Opt::@Y finds i = 1 and
  // returns @C; an unlisted case returns the default @A.
  for (auto [i, attr] : llvm::enumerate(getCaseNames()))
    if (attr == caseName)
      return cast<FlatSymbolRefAttr>(getModuleNames()[i + 1]);
  return getDefaultTargetAttr();
}

SmallVector<std::pair<SymbolRefAttr, FlatSymbolRefAttr>>
InstanceChoiceOp::getTargetChoices() {
  SmallVector<std::pair<SymbolRefAttr, FlatSymbolRefAttr>> choices;
  for (auto [i, attr] : llvm::enumerate(getCaseNames()))
    choices.push_back({cast<SymbolRefAttr>(attr),
                       cast<FlatSymbolRefAttr>(getModuleNames()[i + 1])});
  return choices;
}

FInstanceLike InstanceChoiceOp::cloneWithInsertedPorts(
    ArrayRef<std::pair<unsigned, PortInfo>> ports) {
  return cast<FInstanceLike>(cloneInstanceWithInsertedPorts(*this, ports));
}

FInstanceLike
InstanceChoiceOp::cloneWithErasedPorts(const llvm::BitVector &erasures) {
  return cast<FInstanceLike>(cloneInstanceWithErasedPorts(*this, erasures));
}

//===----------------------------------------------------------------------===//
// ObjectOp
//===----------------------------------------------------------------------===//

void ObjectOp::build(OpBuilder &builder, OperationState &state,
                     ClassLike classOp, StringRef name) {
  // The result type is taken from the class, so a new object meets the type check in
  // verifySymbolUses. If the class's instance type changes later, existing objects have to be
  // updated.
  build(builder, state, classOp.getInstanceType(),
        builder.getStringAttr(name));
}

LogicalResult ObjectOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  auto className = getClassNameAttr();
  auto *target = symbolTable.lookupNearestSymbolFrom(*this, className);
  if (!target)
    return emitOpError("references unknown class ") << className;
  auto classOp = dyn_cast<ClassLike>(target);
  if (!classOp)
    return emitOpError("references ") << className << ", which is not a class";
  auto expected = classOp.getInstanceType();
  // The expected type is derived from the class found by name and must match exactly. Naming the
  // right class is therefore not enough if the object's type describes an older shape of it.
  if (getType() != expected)
    return emitOpError("type ") << getType() << " does not match class "
                                << className << " (expected " << expected
                                << ")";
  return success();
}

void ObjectOp::getAsmResultNames(OpAsmSetValueNameFn setNameFn) {
  // An object has a single result, so the name is used as it is, without the port suffix that
  // instance results get.
  setNameFn(getResult(), getName());
}

StringAttr ObjectOp::getInstanceNameAttr() { return getNameAttr(); }

ArrayAttr ObjectOp::getReferencedModuleNamesAttr() {
  return ArrayAttr::get(getContext(), {getClassNameAttr().getAttr()});
}

ClassLike ObjectOp::getReferencedClass(SymbolTableCollection &symbolTable) {
  // Gives null both when the class name cannot be found and when it names something that is not a
  // class, so callers on unverified IR must check the result.
  return dyn_cast_or_null<ClassLike>(
      symbolTable.lookupNearestSymbolFrom(*this, getClassNameAttr()));
}
