//===- FIRRTLStructure.cpp - circuit, module-likes, layers, options -------===//

#include "norvex/Support/BodyRegion.h"
#include "FIRRTLPortAsm.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Support/Assert.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/OpImplementation.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallString.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Port lists
//===----------------------------------------------------------------------===//

ParseResult firrtl::detail::parsePortList(OpAsmParser &parser, bool hasSSANames,
                                  SmallVectorImpl<ParsedPort> &ports) {
  auto *context = parser.getContext();
  // Reads one port as `input|output name: type`, then the optional `name`, `sym`, `domains`,
  // `annotations` and location. The clauses are tried once each in that order, so printPortList
  // must write them in the same order. A clause out of place is left unread and makes the list
  // fail at the following comma or parenthesis.
  auto parsePort = [&]() -> ParseResult {
    auto startLoc = parser.getCurrentLocation();
    // The position in the text serves as the port's location until an explicit `loc(...)` replaces
    // it below.
    ParsedPort port(parser.getEncodedSourceLoc(startLoc));
    StringRef dirKeyword;
    if (parser.parseKeyword(&dirKeyword))
      return failure();
    if (dirKeyword == "input")
      port.direction = Direction::In;
    else if (dirKeyword == "output")
      port.direction = Direction::Out;
    else
      return parser.emitError(startLoc, "expected 'input' or 'output'");

    // With SSA names the port is also a block argument and is written `%clock`. Without them there
    // is no value to refer to, so a bare keyword or a quoted string is read.
    if (hasSSANames) {
      if (parser.parseArgument(port.arg))
        return failure();
      // The SSA name includes its leading `%`, which is not part of the port name: `%clock`
      // becomes "clock".
      port.name = StringAttr::get(context, port.arg.ssaName.name.drop_front());
    } else {
      std::string name;
      if (parser.parseKeywordOrString(&name))
        return failure();
      port.name = StringAttr::get(context, name);
    }
    if (parser.parseColonType(port.type))
      return failure();

    // Overrides the name taken from the SSA value. It is needed when the two differ, as in `%x_0:
    // !firrtl.uint<1> name "x"`, where the port is called "x".
    if (succeeded(parser.parseOptionalKeyword("name"))) {
      std::string name;
      if (parser.parseString(&name))
        return failure();
      port.name = StringAttr::get(context, name);
    }
    if (succeeded(parser.parseOptionalKeyword("sym"))) {
      if (hw::parseInnerSym(parser, port.sym))
        return failure();
    }
    if (succeeded(parser.parseOptionalKeyword("domains"))) {
      SmallVector<Attribute> indices;
      // The indices are stored as unsigned 32-bit attributes. Attribute equality includes the
      // type, so code that builds or compares such indices must use this type as well.
      auto ui32 = IntegerType::get(context, 32, IntegerType::Unsigned);
      if (parser.parseCommaSeparatedList(
              OpAsmParser::Delimiter::Square, [&]() -> ParseResult {
                uint32_t index;
                if (parser.parseInteger(index))
                  return failure();
                indices.push_back(IntegerAttr::get(ui32, index));
                return success();
              }))
        return failure();
      // `domains []` stores an empty array, which addPortAttributes treats the same as no clause
      // at all.
      port.domains = ArrayAttr::get(context, indices);
    }
    if (succeeded(parser.parseOptionalKeyword("annotations"))) {
      if (parser.parseAttribute(port.annotations))
        return failure();
    }
    std::optional<Location> loc;
    if (parser.parseOptionalLocationSpecifier(loc))
      return failure();
    // Without an explicit location the one set from the start of the port stays in place.
    if (loc)
      port.loc = *loc;
    // The argument can be completed only now, when the type and final location are known.
    // parseModuleBody later hands these arguments to the region parser, which needs the type to
    // declare the value.
    if (hasSSANames) {
      port.arg.type = port.type;
      port.arg.sourceLoc = port.loc;
    }
    ports.push_back(port);
    return success();
  };
  // The parenthesis delimiters accept `()`, giving no ports. Ports are appended as they are read,
  // so after a failure the vector may hold the ports before the bad one.
  return parser.parseCommaSeparatedList(OpAsmParser::Delimiter::Paren,
                                        parsePort);
}

// Writes the form parsePortList reads. An empty `args` selects bare names, and otherwise argument
// i must belong to port i. `symbols`, `domainInfo` and `annotations` may be null or empty, meaning
// no port has any; if not, they need one entry per port.
void firrtl::detail::printPortList(OpAsmPrinter &p, Operation *op,
                           ArrayRef<bool> directions, ArrayAttr names,
                           ArrayRef<Type> types, ArrayAttr symbols,
                           ArrayAttr domainInfo, ArrayAttr annotations,
                           ArrayAttr locations,
                           Block::BlockArgListType args) {
  // The setting comes from default-constructed printing flags and not from the printer `p`, so it
  // follows the process-wide printing options.
  bool printLocations = OpPrintingFlags().shouldPrintDebugInfo();
  p << '(';
  for (size_t i = 0, e = types.size(); i < e; ++i) {
    if (i)
      p << ", ";
    p << (directions[i] ? "output " : "input ");
    auto name = cast<StringAttr>(names[i]).getValue();
    bool printNameClause = false;
    if (!args.empty()) {
      // The printer may change a name to make it unique or a legal identifier, so the SSA name it
      // really chose is captured in a buffer and compared with the port name.
      SmallString<32> ssaName;
      llvm::raw_svector_ostream os(ssaName);
      p.printOperand(args[i], os);
      p << ssaName;
      // The `%` is skipped before comparing. If port "x" is printed as `%x_0`, then "x_0" differs
      // from "x" and `name "x"` is added after the type. Without it, reading the text back would
      // rename the port.
      printNameClause = ssaName.str().drop_front() != name;
    } else {
      p.printKeywordOrString(name);
    }
    p << ": ";
    p.printType(types[i]);
    if (printNameClause) {
      p << " name ";
      p.printString(name);
    }
    if (symbols && !symbols.empty()) {
      auto sym = dyn_cast<hw::InnerSymAttr>(symbols[i]);
      // An empty symbol is only a placeholder for a port without one, so it prints nothing.
      if (sym && !sym.empty()) {
        p << " sym ";
        hw::printInnerSym(p, sym);
      }
    }
    if (domainInfo && !domainInfo.empty()) {
      auto indices = dyn_cast<ArrayAttr>(domainInfo[i]);
      // Placeholders of ports without domains are skipped in the same way, so no `domains []`
      // appears.
      if (indices && !indices.empty()) {
        p << " domains [";
        llvm::interleaveComma(indices, p, [&](Attribute attr) {
          p << cast<IntegerAttr>(attr).getValue().getZExtValue();
        });
        p << ']';
      }
    }
    if (annotations && !annotations.empty()) {
      auto annos = dyn_cast<ArrayAttr>(annotations[i]);
      if (annos && !annos.empty()) {
        p << " annotations ";
        p.printAttribute(annos);
      }
    }
    // Port locations are printed with debug information only; asking the
    // printer unconditionally would make it emit location aliases.
    if (printLocations && locations && i < locations.size())
      p.printOptionalLocationSpecifier(
          Location(cast<LocationAttr>(locations[i])));
  }
  p << ')';
}

void firrtl::detail::addPortAttributes(OperationState &state,
                               ArrayRef<ParsedPort> ports,
                               bool withTypesAndSymbols) {
  auto *context = state.getContext();
  SmallVector<bool> dirs;
  SmallVector<Attribute> names, types, syms, domains, annos, locs;
  bool anySym = false, anyDomain = false, anyAnno = false;
  auto empty = ArrayAttr::get(context, {});
  for (auto &port : ports) {
    // True stands for an output. printPortList reads the flags with the same meaning.
    dirs.push_back(port.direction == Direction::Out);
    names.push_back(port.name);
    types.push_back(TypeAttr::get(port.type));
    locs.push_back(LocationAttr(port.loc));
    // A port without a symbol still gets an empty entry, since the arrays are indexed by port
    // number. Leaving it out would shift the entries of the ports that follow. Domains and
    // annotations are padded for the same reason.
    syms.push_back(port.sym ? port.sym : hw::InnerSymAttr::get(context));
    // Records whether some port has real content. With three ports and a symbol on the second, the
    // stored array has three entries, two of them empty. With no symbols at all, the array
    // collapses to `[]`. An explicitly written but empty symbol does not count as content.
    anySym |= port.sym && !port.sym.empty();
    domains.push_back(port.domains ? port.domains : empty);
    anyDomain |= port.domains && !port.domains.empty();
    annos.push_back(port.annotations ? port.annotations : empty);
    anyAnno |= port.annotations && !port.annotations.empty();
  }
  state.addAttribute("portDirections", DenseBoolArrayAttr::get(context, dirs));
  state.addAttribute("portNames", ArrayAttr::get(context, names));
  // When this is false the types, locations and symbols are left out, while domain information and
  // annotations are still added below.
  if (withTypesAndSymbols) {
    state.addAttribute("portTypes", ArrayAttr::get(context, types));
    state.addAttribute("portLocations", ArrayAttr::get(context, locs));
    state.addAttribute("portSymbols",
                       anySym ? ArrayAttr::get(context, syms) : empty);
  }
  state.addAttribute("domainInfo",
                     anyDomain ? ArrayAttr::get(context, domains) : empty);
  state.addAttribute("portAnnotations",
                     anyAnno ? ArrayAttr::get(context, annos) : empty);
}

/// The seven port attributes of a module-like built from port records.
static void addPortAttributes(OpBuilder &builder, OperationState &state,
                              ArrayRef<PortInfo> ports) {
  // Converting to the parser's record type lets built and parsed modules share one encoding,
  // including the padding and the collapse of empty arrays. `arg` keeps its default because the
  // shared function does not read it.
  SmallVector<firrtl::detail::ParsedPort> parsed;
  for (auto &port : ports) {
    firrtl::detail::ParsedPort p(port.loc);
    p.name = port.name;
    p.type = port.type;
    p.direction = port.direction;
    p.sym = port.sym;
    p.domains = port.getDomains();
    p.annotations = port.annotations.getArrayAttr();
    parsed.push_back(p);
  }
  firrtl::detail::addPortAttributes(state, parsed);
}

//===----------------------------------------------------------------------===//
// Module-like common assembly
//===----------------------------------------------------------------------===//

namespace {
/// Optional keywords and clauses before and after the port list.
struct ModuleHeader {
  // Decides whether the `scalarized` keyword is accepted and printed. When false, the header adds
  // no `convention` attribute.
  bool hasConvention = false;
  // Decides whether ports are written as SSA values, which requires a body whose block arguments
  // they name. An op must pass the same two flags when parsing and when printing, or it cannot
  // read its own text.
  bool hasBody = false;
};
} // namespace

// The result is empty when the attribute is absent, and the header then prints no keyword. The
// string belongs to the attribute and needs no copy.
static StringRef getVisibilityKeyword(Operation *op) {
  if (auto vis = op->getAttrOfType<StringAttr>(
          ::mlir::SymbolTable::getVisibilityAttrName()))
    return vis.getValue();
  return {};
}

/// Parse `[private|nested|public] [scalarized] @Name(ports)`.
static ParseResult parseModuleHeader(OpAsmParser &parser,
                                     OperationState &result,
                                     const ModuleHeader &header,
                                     SmallVectorImpl<firrtl::detail::ParsedPort> &ports) {
  auto *context = parser.getContext();
  // Without a keyword no visibility attribute is added, and MLIR treats such a symbol as public.
  // An explicit `public` is stored and therefore printed again.
  StringRef visibility;
  if (succeeded(parser.parseOptionalKeyword(
          &visibility, {"private", "nested", "public"})))
    result.addAttribute(::mlir::SymbolTable::getVisibilityAttrName(),
                        StringAttr::get(context, visibility));
  if (header.hasConvention) {
    // The attribute is set even when the keyword is missing, so an op with a convention has one
    // after parsing. printModuleHeader writes only `scalarized`, which leaves Internal as the
    // unwritten case.
    auto convention = Convention::Internal;
    if (succeeded(parser.parseOptionalKeyword("scalarized")))
      convention = Convention::Scalarized;
    result.addAttribute("convention", ConventionAttr::get(context, convention));
  }
  StringAttr name;
  if (parser.parseSymbolName(name, ::mlir::SymbolTable::getSymbolAttrName(),
                             result.attributes))
    return failure();
  // The port records are turned into attributes here but also stay in `ports`, because an op with
  // a body needs their arguments for parseModuleBody.
  if (firrtl::detail::parsePortList(parser, header.hasBody, ports))
    return failure();
  firrtl::detail::addPortAttributes(result, ports);
  return success();
}

static void printModuleHeader(OpAsmPrinter &p, FModuleLike module,
                              const ModuleHeader &header) {
  Operation *op = module.getOperation();
  if (auto vis = getVisibilityKeyword(op); !vis.empty())
    p << ' ' << vis;
  if (header.hasConvention && module.getConvention() == Convention::Scalarized)
    p << " scalarized";
  p << ' ';
  p.printSymbolName(module.getModuleNameAttr().getValue());
  SmallVector<Type> types;
  for (size_t i = 0, e = module.getNumPorts(); i < e; ++i)
    types.push_back(module.getPortType(i));
  // Stays empty for an op without a body, or one whose region has no block yet. printPortList then
  // falls back to bare names instead of reading a missing entry block.
  Block::BlockArgListType args;
  if (header.hasBody && op->getNumRegions() && !op->getRegion(0).empty())
    args = op->getRegion(0).front().getArguments();
  firrtl::detail::printPortList(p, op, module.getPortDirections(),
                        module.getPortNamesAttr(), types,
                        module.getPortSymbolsAttr(), module.getDomainInfoAttr(),
                        module.getPortAnnotationsAttr(),
                        module.getPortLocationsAttr(), args);
}

/// Parse an optional `keyword <attribute>` clause into `attrName`.
template <typename AttrT>
static ParseResult parseOptionalAttrClause(OpAsmParser &parser,
                                           OperationState &result,
                                           StringRef keyword,
                                           StringRef attrName) {
  // A missing keyword counts as success and adds nothing, so the caller must accept the
  // attribute's absence or supply a default. Once the keyword is present, an attribute of type
  // `AttrT` must follow.
  if (failed(parser.parseOptionalKeyword(keyword)))
    return success();
  AttrT attr;
  if (parser.parseAttribute(attr))
    return failure();
  result.addAttribute(attrName, attr);
  return success();
}

/// Parse `[attributes {...}]` and fill in defaults for the common module
/// attributes.
static ParseResult parseModuleTrailer(OpAsmParser &parser,
                                      OperationState &result) {
  // The dictionary is read before the defaults are applied, so a value written there is kept.
  // Callers that have a `layers` clause parse it before this call, for the same reason.
  if (parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  auto *context = parser.getContext();
  // getModuleElidedAttrs hides an empty `annotations` when printing, and this line restores it
  // when the text is read back.
  if (!result.attributes.get("annotations"))
    result.addAttribute("annotations", ArrayAttr::get(context, {}));
  if (!result.attributes.get("layers"))
    result.addAttribute("layers", ArrayAttr::get(context, {}));
  return success();
}

static SmallVector<StringRef> getModuleElidedAttrs(Operation *op,
                                                   ArrayRef<StringRef> extra) {
  // These names are kept out of the attribute dictionary whether or not the op has them. The port
  // attributes and symbol name already appear in the header, so listing them would print them
  // twice. The list holds references and not copies, so strings passed in `extra` must outlive it.
  SmallVector<StringRef> elided = {
      ::mlir::SymbolTable::getSymbolAttrName(), ::mlir::SymbolTable::getVisibilityAttrName(),
      "convention",     "layers",        "portDirections",
      "portNames",      "portTypes",     "portAnnotations",
      "portSymbols",    "portLocations", "domainInfo"};
  elided.append(extra.begin(), extra.end());
  // Annotations have no clause of their own. They stay in the dictionary when there are some and
  // are dropped only when empty.
  if (auto annos = op->getAttrOfType<ArrayAttr>("annotations");
      annos && annos.empty())
    elided.push_back("annotations");
  return elided;
}

static void printLayersClause(OpAsmPrinter &p, StringRef keyword,
                              ArrayAttr layers) {
  // Null and empty arrays print the same way, as nothing.
  if (layers && !layers.empty()) {
    p << ' ' << keyword << ' ';
    p.printAttribute(layers);
  }
}

/// An optional `parameters [...]`; the attribute is only added when the list
/// has entries (callers default it to the empty list).
static ParseResult parseParametersClause(OpAsmParser &parser,
                                         OperationState &result) {
  ArrayAttr params;
  if (parseIntrOpsParameters(parser, params))
    return failure();
  if (!params.empty())
    result.addAttribute("parameters", params);
  return success();
}

/// Add the body region, with block arguments for the ports.
static ParseResult parseModuleBody(OpAsmParser &parser, OperationState &result,
                                   ArrayRef<firrtl::detail::ParsedPort> ports) {
  // These arguments had their type and location filled in by parsePortList, which does so only
  // when SSA names were requested. The header must therefore have been parsed with `hasBody` set.
  SmallVector<OpAsmParser::Argument> args;
  for (auto &port : ports)
    args.push_back(port.arg);
  Region *body = result.addRegion();
  if (parseNestedRegion(parser, *body, args))
    return failure();
  // If parsing the region left no block, one is created with an argument per port in port order.
  // Code that takes the region's front block, such as the header printer, depends on it being
  // there. The region owns the new block.
  if (body->empty()) {
    auto *block = new Block();
    body->push_back(block);
    for (auto &port : ports)
      block->addArgument(port.type, port.loc);
  }
  return success();
}

static void printModuleBody(OpAsmPrinter &p, Region &body) {
  p << ' ';
  // Entry arguments are left out because the header has already shown them as ports, and
  // terminators are left out as well.
  p.printRegion(body, /*printEntryBlockArgs=*/false,
                /*printBlockTerminators=*/false);
}

/// Names the block arguments of a body after their ports.
static void setPortArgumentNames(FModuleLike module, Region &region,
                                 OpAsmSetValueNameFn setNameFn) {
  // A region may have no block while the op is still being built, and front() would be invalid
  // then.
  if (region.empty())
    return;
  // Arguments beyond the port count are left to the printer's own naming, so no port name is read
  // out of range if the two counts disagree.
  for (auto [i, arg] : llvm::enumerate(region.front().getArguments()))
    if (i < module.getNumPorts()) {
      auto name = module.getPortName(i);
      // These are only suggestions, which the printer may alter to avoid a clash. That is why
      // printPortList compares names afterwards. Unnamed ports are left to the printer's default.
      if (!name.empty())
        setNameFn(arg, name);
    }
}

/// A body block with one argument per port.
static void addBodyWithPorts(OperationState &state, ArrayRef<PortInfo> ports) {
  // Argument i stands for port i. The name assignment, the port printer and ClassOp::create index
  // by this order, so ports must not be skipped or reordered here.
  Region *region = state.addRegion();
  auto *body = new Block();
  region->push_back(body);
  for (auto &port : ports)
    body->addArgument(port.type, port.loc);
}

static void addModuleCommon(OpBuilder &builder, OperationState &state,
                            StringAttr name, ArrayRef<PortInfo> ports,
                            ArrayAttr annotations, ArrayAttr layers) {
  // Supplies what parseModuleHeader and parseModuleTrailer set up for parsed text, with null
  // `annotations` and `layers` turned into empty arrays. It adds no visibility, convention or
  // region, which are left to each builder.
  state.addAttribute(::mlir::SymbolTable::getSymbolAttrName(), name);
  state.addAttribute("annotations",
                     annotations ? annotations : builder.getArrayAttr({}));
  state.addAttribute("layers", layers ? layers : builder.getArrayAttr({}));
  addPortAttributes(builder, state, ports);
}

//===----------------------------------------------------------------------===//
// CircuitOp
//===----------------------------------------------------------------------===//

void CircuitOp::build(OpBuilder &builder, OperationState &state,
                      StringAttr name, ArrayAttr annotations) {
  state.addAttribute(getNameAttrName(state.name), name);
  state.addAttribute(getAnnotationsAttrName(state.name),
                     annotations ? annotations : builder.getArrayAttr({}));
  Region *body = state.addRegion();
  // The block is needed even for an empty circuit, because verify rejects a body without one.
  body->push_back(new Block());
}

// The main module is the symbol that carries the circuit's own name. A caller holding a symbol
// table should pass it, since the fallback scans the body's operations. The result is null if
// nothing has that name or if the symbol is not module-like.
FModuleLike CircuitOp::getMainModule(::mlir::SymbolTable *symbolTable) {
  Operation *op = symbolTable ? symbolTable->lookup(getName())
                              : ::mlir::SymbolTable::lookupSymbolIn(
                                    getOperation(), getNameAttr());
  return dyn_cast_or_null<FModuleLike>(op);
}

// In a graph region the order of operations carries no dominance rule, so a module may appear
// before or after the things it refers to.
RegionKind CircuitOp::getRegionKind(unsigned index) {
  return RegionKind::Graph;
}

LogicalResult CircuitOp::verify() {
  // This runs before verifyRegions, which takes the body block without checking that it exists.
  if (getBody().empty())
    return emitOpError("requires a body block");
  return success();
}

LogicalResult CircuitOp::verifyRegions() {
  // Every domain type used by a port or a result must name a domain declared
  // in this circuit, with the same fields.
  llvm::DenseMap<StringAttr, DomainOp> domains;
  // The declarations are gathered before any use is checked, so a domain may be declared after the
  // module that uses it.
  for (auto domain : getBodyBlock()->getOps<DomainOp>())
    domains.try_emplace(domain.getSymNameAttr(), domain);

  // Types that are not domain types pass at once. The operation is passed in so that the error
  // lands on the user of the type and not on the circuit.
  auto checkType = [&](Operation *op, Type type) -> LogicalResult {
    auto domainType = dyn_cast<DomainType>(type);
    if (!domainType)
      return success();
    auto it = domains.find(domainType.getName().getAttr());
    if (it == domains.end())
      return op->emitOpError("uses domain type ")
             << type << ", but the circuit declares no domain "
             << domainType.getName();
    // Attributes are uniqued, so this comparison covers the whole field list: names, types and
    // their order. Fields `(a, b)` do not match a domain declared with `(b, a)`.
    if (it->second.getFieldsAttr() != domainType.getFields())
      return op->emitOpError("uses domain type ")
             << type << " whose fields do not match domain "
             << domainType.getName();
    return success();
  };

  // Ports are checked through the module interface because they are not operation results, and
  // modules without a body have no block arguments to inspect either. The walk also enters nested
  // regions and stops at the first error.
  auto result = getOperation()->walk([&](Operation *op) -> WalkResult {
    if (auto module = dyn_cast<FModuleLike>(op))
      for (size_t i = 0, e = module.getNumPorts(); i < e; ++i)
        if (failed(checkType(op, module.getPortType(i))))
          return WalkResult::interrupt();
    for (auto type : op->getResultTypes())
      if (failed(checkType(op, type)))
        return WalkResult::interrupt();
    return WalkResult::advance();
  });
  return failure(result.wasInterrupted());
}

//===----------------------------------------------------------------------===//
// FModuleOp
//===----------------------------------------------------------------------===//

void FModuleOp::build(OpBuilder &builder, OperationState &state,
                      StringAttr name, ConventionAttr convention,
                      ArrayRef<PortInfo> ports, ArrayAttr annotations,
                      ArrayAttr layers) {
  // The port attributes and the body arguments added below come from the same `ports`, which keeps
  // the two descriptions of a port in agreement.
  addModuleCommon(builder, state, name, ports, annotations, layers);
  // A null convention means Internal, the same default that parseModuleHeader applies.
  state.addAttribute("convention",
                     convention ? convention
                                : ConventionAttr::get(builder.getContext(),
                                                      Convention::Internal));
  addBodyWithPorts(state, ports);
}

ParseResult FModuleOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<firrtl::detail::ParsedPort> ports;
  // The steps stop at the first failure and must keep this order. The header fills `ports` for the
  // body, and the `layers` clause precedes the trailer that would default it. print writes its
  // parts in the same sequence.
  if (parseModuleHeader(parser, result, {/*hasConvention=*/true,
                                         /*hasBody=*/true},
                        ports) ||
      parseOptionalAttrClause<ArrayAttr>(parser, result, "layers", "layers") ||
      parseModuleTrailer(parser, result) ||
      parseModuleBody(parser, result, ports))
    return failure();
  return success();
}

void FModuleOp::print(OpAsmPrinter &p) {
  // The two flags repeat those given to parseModuleHeader: a convention and a body.
  printModuleHeader(p, *this, {true, true});
  printLayersClause(p, "layers", getLayersAttr());
  p.printOptionalAttrDictWithKeyword(
      (*this)->getAttrDictionary().getValue(),
      getModuleElidedAttrs(getOperation(), {}));
  printModuleBody(p, getBody());
}

void FModuleOp::getAsmBlockArgumentNames(Region &region,
                                         OpAsmSetValueNameFn setNameFn) {
  setPortArgumentNames(*this, region, setNameFn);
}

// A private module cannot be referenced from outside the circuit, so once its last symbol use is
// gone it may be erased. One that is not private must stay even when nothing here refers to it.
bool FModuleOp::canDiscardOnUseEmpty() { return isPrivate(); }

//===----------------------------------------------------------------------===//
// FExtModuleOp
//===----------------------------------------------------------------------===//

void FExtModuleOp::build(OpBuilder &builder, OperationState &state,
                         StringAttr name, ConventionAttr convention,
                         ArrayRef<PortInfo> ports, StringRef defname,
                         ArrayAttr annotations, ArrayAttr parameters,
                         ArrayAttr knownLayers, ArrayAttr layers) {
  addModuleCommon(builder, state, name, ports, annotations, layers);
  state.addAttribute("convention",
                     convention ? convention
                                : ConventionAttr::get(builder.getContext(),
                                                      Convention::Internal));
  // An empty name leaves the attribute off entirely, and print then writes no `defname` clause.
  if (!defname.empty())
    state.addAttribute("defname", builder.getStringAttr(defname));
  // Null lists become empty arrays, so built and parsed modules both carry these attributes.
  state.addAttribute("parameters",
                     parameters ? parameters : builder.getArrayAttr({}));
  state.addAttribute("knownLayers",
                     knownLayers ? knownLayers : builder.getArrayAttr({}));
}

ParseResult FExtModuleOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<firrtl::detail::ParsedPort> ports;
  // Ports use bare names because there is no body. Each clause may be missing, but those present
  // must come in this order: `defname`, parameters, `knownLayers`, `layers`, then the dictionary.
  if (parseModuleHeader(parser, result, {true, false}, ports) ||
      parseOptionalAttrClause<StringAttr>(parser, result, "defname",
                                          "defname") ||
      parseParametersClause(parser, result) ||
      parseOptionalAttrClause<ArrayAttr>(parser, result, "knownLayers",
                                         "knownLayers") ||
      parseOptionalAttrClause<ArrayAttr>(parser, result, "layers", "layers") ||
      parseModuleTrailer(parser, result))
    return failure();
  // The defaults wait until the trailer has been parsed, because the attribute dictionary may have
  // supplied the value.
  if (!result.attributes.get("parameters"))
    result.addAttribute("parameters", parser.getBuilder().getArrayAttr({}));
  if (!result.attributes.get("knownLayers"))
    result.addAttribute("knownLayers", parser.getBuilder().getArrayAttr({}));
  return success();
}

void FExtModuleOp::print(OpAsmPrinter &p) {
  printModuleHeader(p, *this, {true, false});
  if (auto defname = getDefnameAttr()) {
    p << " defname ";
    p.printAttribute(defname);
  }
  printIntrOpsParameters(p, *this, getParametersAttr());
  printLayersClause(p, "knownLayers", getKnownLayersAttr());
  printLayersClause(p, "layers", getLayersAttr());
  // The three extra names have been printed as clauses above, so they are hidden from the
  // dictionary.
  p.printOptionalAttrDictWithKeyword(
      (*this)->getAttrDictionary().getValue(),
      getModuleElidedAttrs(getOperation(),
                           {"defname", "parameters", "knownLayers"}));
}

bool FExtModuleOp::canDiscardOnUseEmpty() { return isPrivate(); }

//===----------------------------------------------------------------------===//
// FIntModuleOp
//===----------------------------------------------------------------------===//

void FIntModuleOp::build(OpBuilder &builder, OperationState &state,
                         StringAttr name, ArrayRef<PortInfo> ports,
                         StringRef intrinsic, ArrayAttr parameters,
                         ArrayAttr annotations, ArrayAttr layers) {
  addModuleCommon(builder, state, name, ports, annotations, layers);
  // The intrinsic name is stored even if it is empty, unlike `defname` on an external module,
  // because parse and print treat it as a mandatory part of the syntax.
  state.addAttribute("intrinsic", builder.getStringAttr(intrinsic));
  state.addAttribute("parameters",
                     parameters ? parameters : builder.getArrayAttr({}));
}

ParseResult FIntModuleOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<firrtl::detail::ParsedPort> ports;
  StringAttr intrinsic;
  // `intrinsic` and its string are required directly after the port list, so leaving them out is a
  // parse error. The flags rule out both a `scalarized` keyword and SSA port names.
  if (parseModuleHeader(parser, result, {false, false}, ports) ||
      parser.parseKeyword("intrinsic") || parser.parseAttribute(intrinsic))
    return failure();
  result.addAttribute("intrinsic", intrinsic);
  if (parseParametersClause(parser, result) ||
      parseOptionalAttrClause<ArrayAttr>(parser, result, "layers", "layers") ||
      parseModuleTrailer(parser, result))
    return failure();
  if (!result.attributes.get("parameters"))
    result.addAttribute("parameters", parser.getBuilder().getArrayAttr({}));
  return success();
}

void FIntModuleOp::print(OpAsmPrinter &p) {
  printModuleHeader(p, *this, {false, false});
  p << " intrinsic ";
  p.printAttribute(getIntrinsicAttr());
  printIntrOpsParameters(p, *this, getParametersAttr());
  printLayersClause(p, "layers", getLayersAttr());
  // The intrinsic name and parameters already have their own place in the text, so they are elided
  // here.
  p.printOptionalAttrDictWithKeyword(
      (*this)->getAttrDictionary().getValue(),
      getModuleElidedAttrs(getOperation(), {"intrinsic", "parameters"}));
}

bool FIntModuleOp::canDiscardOnUseEmpty() { return isPrivate(); }

//===----------------------------------------------------------------------===//
// FMemModuleOp
//===----------------------------------------------------------------------===//

void FMemModuleOp::build(OpBuilder &builder, OperationState &state,
                         StringAttr name, ArrayRef<PortInfo> ports,
                         uint32_t numReadPorts, uint32_t numWritePorts,
                         uint32_t numReadWritePorts, uint32_t dataWidth,
                         uint32_t maskBits, uint32_t readLatency,
                         uint32_t writeLatency, uint64_t depth,
                         RUWBehavior ruw, ArrayAttr annotations,
                         ArrayAttr layers) {
  addModuleCommon(builder, state, name, ports, annotations, layers);
  // Makes unsigned 32-bit attributes, the type the parser creates for rows of width 32 in
  // memModuleFields. `depth` is the exception and is stored with 64 bits.
  auto ui32 = [&](uint32_t value) {
    return builder.getIntegerAttr(builder.getIntegerType(32, false), value);
  };
  state.addAttribute("numReadPorts", ui32(numReadPorts));
  state.addAttribute("numWritePorts", ui32(numWritePorts));
  state.addAttribute("numReadWritePorts", ui32(numReadWritePorts));
  state.addAttribute("dataWidth", ui32(dataWidth));
  state.addAttribute("maskBits", ui32(maskBits));
  state.addAttribute("readLatency", ui32(readLatency));
  state.addAttribute("writeLatency", ui32(writeLatency));
  state.addAttribute("depth", builder.getIntegerAttr(
                                  builder.getIntegerType(64, false), depth));
  state.addAttribute("ruw", RUWBehaviorAttr::get(builder.getContext(), ruw));
}

namespace {
// One row links the keyword in the text, the attribute it is stored under and the bit width of
// that unsigned attribute.
struct MemModuleField {
  const char *keyword;
  const char *attrName;
  unsigned width;
};
} // namespace

// Drives both parse and print, so the row order is the textual order. Adding, moving or renaming a
// row changes the accepted syntax. The keyword need not equal the attribute name: `width 8` is
// stored as `dataWidth`, and `read 1` as `numReadPorts`.
static const MemModuleField memModuleFields[] = {
    {"depth", "depth", 64},
    {"width", "dataWidth", 32},
    {"read", "numReadPorts", 32},
    {"write", "numWritePorts", 32},
    {"readwrite", "numReadWritePorts", 32},
    {"readLatency", "readLatency", 32},
    {"writeLatency", "writeLatency", 32},
    {"maskBits", "maskBits", 32},
};

ParseResult FMemModuleOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<firrtl::detail::ParsedPort> ports;
  if (parseModuleHeader(parser, result, {false, false}, ports) ||
      parser.parseLess())
    return failure();
  auto &builder = parser.getBuilder();
  // None of the fields is optional and they must follow the table order. A comma is required after
  // each one, the last included, because `ruw` comes next: `<depth 16, width 8, ... maskBits 1,
  // ruw ...>`.
  for (auto &field : memModuleFields) {
    uint64_t value = 0;
    if (parser.parseKeyword(field.keyword) || parser.parseInteger(value) ||
        parser.parseComma())
      return failure();
    result.addAttribute(field.attrName,
                        builder.getIntegerAttr(
                            builder.getIntegerType(field.width, false), value));
  }
  StringRef ruwKeyword;
  // Marks the start of the `ruw` clause, which is where an unknown behavior is reported.
  auto ruwLoc = parser.getCurrentLocation();
  if (parser.parseKeyword("ruw") || parser.parseKeyword(&ruwKeyword) ||
      parser.parseGreater())
    return failure();
  auto ruw = symbolizeRUWBehavior(ruwKeyword);
  if (!ruw)
    return parser.emitError(ruwLoc, "unknown read-under-write behavior '")
           << ruwKeyword << "'";
  result.addAttribute("ruw", RUWBehaviorAttr::get(builder.getContext(), *ruw));
  // No default is added when this clause is missing, so the attribute may be null and print tests
  // for that.
  if (parseOptionalAttrClause<ArrayAttr>(parser, result, "extraPorts",
                                         "extraPorts") ||
      parseOptionalAttrClause<ArrayAttr>(parser, result, "layers", "layers") ||
      parseModuleTrailer(parser, result))
    return failure();
  return success();
}

void FMemModuleOp::print(OpAsmPrinter &p) {
  printModuleHeader(p, *this, {false, false});
  p << " <";
  bool first = true;
  // Collects what is printed between the angle brackets or as a clause. The loop adds the
  // attribute name of each row, so a new row is elided without a change here.
  SmallVector<StringRef> elided = {"ruw", "extraPorts"};
  for (auto &field : memModuleFields) {
    if (!first)
      p << ", ";
    first = false;
    // The attribute is used without a null test, so an op must carry the attribute of each table
    // row before it can be printed. Both build and parse set them.
    auto attr = (*this)->getAttrOfType<IntegerAttr>(field.attrName);
    p << field.keyword << ' ' << attr.getValue().getZExtValue();
    elided.push_back(field.attrName);
  }
  // The comma needs no condition because the table is not empty and at least one field has been
  // printed before it.
  p << ", ruw " << stringifyRUWBehavior(getRuw()) << '>';
  if (auto extra = getExtraPortsAttr()) {
    p << " extraPorts ";
    p.printAttribute(extra);
  }
  printLayersClause(p, "layers", getLayersAttr());
  p.printOptionalAttrDictWithKeyword((*this)->getAttrDictionary().getValue(),
                                     getModuleElidedAttrs(getOperation(),
                                                          elided));
}

bool FMemModuleOp::canDiscardOnUseEmpty() { return isPrivate(); }

//===----------------------------------------------------------------------===//
// ClassOp and ExtClassOp
//===----------------------------------------------------------------------===//

/// Ports of a class are property-typed and carry no symbols or domains.
static LogicalResult verifyClassLikePorts(FModuleLike module) {
  // Checks the types first and names the offending port. ClassOp and ExtClassOp share this
  // function, so it goes through the interface and does not look at a body.
  for (size_t i = 0, e = module.getNumPorts(); i < e; ++i) {
    auto type = module.getPortType(i);
    if (!isa<PropertyType>(type))
      return module->emitOpError("port ")
             << module.getPortNameAttr(i)
             << " must have a property type, got " << type;
  }
  // An array with entries is refused even if those entries are empty symbols. This works with
  // addPortAttributes, which stores an empty array when no port has a symbol.
  if (auto syms = module.getPortSymbolsAttr(); syms && !syms.empty())
    return module->emitOpError("ports of a class may not have symbols");
  // Here the entries are inspected one by one, so an array made only of empty lists is accepted.
  if (auto info = module.getDomainInfoAttr(); info && !info.empty())
    for (auto entry : info)
      if (auto indices = dyn_cast<ArrayAttr>(entry); indices && !indices.empty())
        return module->emitOpError(
            "ports of a class may not have domain information");
  return success();
}

void ClassOp::build(OpBuilder &builder, OperationState &state, StringAttr name,
                    ArrayRef<PortInfo> ports) {
  // The two null arrays are the annotations and layers, which addModuleCommon turns into empty
  // arrays.
  addModuleCommon(builder, state, name, ports, {}, {});
  addBodyWithPorts(state, ports);
}

ClassOp ClassOp::create(OpBuilder &builder, Location loc, StringAttr name,
                        ArrayRef<StringAttr> fieldNames,
                        ArrayRef<Type> fieldTypes) {
  // zip stops at the shorter list, so without this check surplus names or types would be dropped
  // silently.
  NORVEX_ASSERT(fieldNames.size() == fieldTypes.size(),
                "one type per class field");
  auto *context = builder.getContext();
  SmallVector<PortInfo> ports;
  for (auto [name, type] : llvm::zip(fieldNames, fieldTypes)) {
    // Each field becomes two ports, the input first. Fields `a` and `b` give `a_in`, `a`, `b_in`,
    // `b`, so field k has its input at index 2k and its output at 2k + 1.
    ports.emplace_back(StringAttr::get(context, name.getValue() + "_in"), type,
                       Direction::In, hw::InnerSymAttr(), loc);
    ports.emplace_back(name, type, Direction::Out, hw::InnerSymAttr(), loc);
  }
  // Passing a port list selects the overload that goes through build, so this is not recursion.
  // The body and its arguments exist once it returns.
  auto classOp = ClassOp::create(builder, loc, name, ports);
  // A separate builder fills the body, so the caller's insertion point is not moved into the
  // class.
  OpBuilder bodyBuilder = OpBuilder::atBlockEnd(classOp.getBodyBlock());
  for (size_t k = 0, e = fieldNames.size(); k < e; ++k) {
    // Connects each input to its output, with the destination operand first. For k = 1 argument 3,
    // the output `b`, is assigned from argument 2, the input `b_in`. Swapping the operands would
    // reverse the assignment.
    OperationState assign(loc, "firrtl.prop.assign");
    assign.addOperands(
        {classOp.getArgument(2 * k + 1), classOp.getArgument(2 * k)});
    bodyBuilder.create(assign);
  }
  return classOp;
}

ParseResult ClassOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<firrtl::detail::ParsedPort> ports;
  // A class has no convention keyword, but its ports are SSA values because they become the
  // arguments of the body parsed last.
  if (parseModuleHeader(parser, result, {false, true}, ports) ||
      parseModuleTrailer(parser, result) ||
      parseModuleBody(parser, result, ports))
    return failure();
  return success();
}

void ClassOp::print(OpAsmPrinter &p) {
  printModuleHeader(p, *this, {false, true});
  printLayersClause(p, "layers", getLayersAttr());
  p.printOptionalAttrDictWithKeyword((*this)->getAttrDictionary().getValue(),
                                     getModuleElidedAttrs(getOperation(), {}));
  printModuleBody(p, getBody());
}

LogicalResult ClassOp::verify() { return verifyClassLikePorts(*this); }

// Property assignments may therefore come before the operations that produce their sources.
RegionKind ClassOp::getRegionKind(unsigned index) { return RegionKind::Graph; }

void ClassOp::getAsmBlockArgumentNames(Region &region,
                                       OpAsmSetValueNameFn setNameFn) {
  setPortArgumentNames(*this, region, setNameFn);
}

// A class is kept even when no symbol refers to it, whatever its visibility, unlike the modules
// above.
bool ClassOp::canDiscardOnUseEmpty() { return false; }


void ExtClassOp::build(OpBuilder &builder, OperationState &state,
                       StringAttr name, ArrayRef<PortInfo> ports) {
  // No region is added, so the port attributes are the only description of the interface.
  addModuleCommon(builder, state, name, ports, {}, {});
}

ParseResult ExtClassOp::parse(OpAsmParser &parser, OperationState &result) {
  SmallVector<firrtl::detail::ParsedPort> ports;
  // Both flags are off: bare port names and no convention. The `layers` clause is read before the
  // trailer so that the empty default applies only when it is absent.
  if (parseModuleHeader(parser, result, {false, false}, ports) ||
      parseOptionalAttrClause<ArrayAttr>(parser, result, "layers", "layers") ||
      parseModuleTrailer(parser, result))
    return failure();
  return success();
}

void ExtClassOp::print(OpAsmPrinter &p) {
  printModuleHeader(p, *this, {false, false});
  printLayersClause(p, "layers", getLayersAttr());
  p.printOptionalAttrDictWithKeyword((*this)->getAttrDictionary().getValue(),
                                     getModuleElidedAttrs(getOperation(), {}));
}

LogicalResult ExtClassOp::verify() { return verifyClassLikePorts(*this); }

bool ExtClassOp::canDiscardOnUseEmpty() { return false; }


//===----------------------------------------------------------------------===//
// LayerOp
//===----------------------------------------------------------------------===//

ParseResult LayerOp::parse(OpAsmParser &parser, OperationState &result) {
  StringAttr name;
  StringRef keyword;
  if (parser.parseSymbolName(name, ::mlir::SymbolTable::getSymbolAttrName(),
                             result.attributes))
    return failure();
  // Saved before the convention keyword is consumed, so the error points at the wrong word.
  auto loc = parser.getCurrentLocation();
  if (parser.parseKeyword(&keyword))
    return failure();
  // The convention has no default. A layer without the keyword fails to parse, and an unknown word
  // is reported here.
  auto convention = symbolizeLayerConvention(keyword);
  if (!convention)
    return parser.emitError(loc, "expected 'bind' or 'inline'");
  result.addAttribute("convention", LayerConventionAttr::get(
                                        parser.getContext(), *convention));
  // The keyword is `outputFile` while the attribute is named `output_file`. print uses the same
  // pair, and both spellings must be kept together.
  if (succeeded(parser.parseOptionalKeyword("outputFile"))) {
    hw::OutputFileAttr file;
    if (parser.parseAttribute(file))
      return failure();
    result.addAttribute("output_file", file);
  }
  if (parser.parseOptionalAttrDictWithKeyword(result.attributes))
    return failure();
  Region *body = result.addRegion();
  if (parseBlockRegion(parser, *body))
    return failure();
  return success();
}

void LayerOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printSymbolName(getSymName());
  p << ' ' << stringifyLayerConvention(getConvention());
  if (auto file = getOutputFileAttr()) {
    p << " outputFile ";
    p.printAttribute(file);
  }
  // The name, convention and output file have been written above, so only the remaining attributes
  // go into the dictionary.
  p.printOptionalAttrDictWithKeyword(
      (*this)->getAttrDictionary().getValue(),
      {::mlir::SymbolTable::getSymbolAttrName(), "convention", "output_file"});
  p << ' ';
  p.printRegion(getBody(), /*printEntryBlockArgs=*/false,
                /*printBlockTerminators=*/false);
}

void LayerOp::build(OpBuilder &builder, OperationState &state, StringAttr name,
                    LayerConvention convention, hw::OutputFileAttr outputFile) {
  state.addAttribute(getSymNameAttrName(state.name), name);
  state.addAttribute(getConventionAttrName(state.name),
                     LayerConventionAttr::get(builder.getContext(), convention));
  // A null file is not stored, so print writes the clause only for layers that were given one.
  if (outputFile)
    state.addAttribute(getOutputFileAttrName(state.name), outputFile);
  // Gives the new layer a block, so callers can insert into the body straight away. The region
  // owns it.
  state.addRegion()->push_back(new Block());
}

RegionKind LayerOp::getRegionKind(unsigned index) { return RegionKind::Graph; }

//===----------------------------------------------------------------------===//
// OptionOp
//===----------------------------------------------------------------------===//

void OptionOp::build(OpBuilder &builder, OperationState &state,
                     StringAttr name) {
  state.addAttribute(getSymNameAttrName(state.name), name);
  // The body starts with one empty block, ready to receive the cases that lookupCase finds by
  // symbol name.
  state.addRegion()->push_back(new Block());
}

RegionKind OptionOp::getRegionKind(unsigned index) {
  return RegionKind::Graph;
}

OptionCaseOp OptionOp::lookupCase(StringRef name) {
  // Searches only this option's own symbol table and not the enclosing ones. The result is null
  // when the name is missing or belongs to an operation that is not a case, so callers must test
  // it.
  return dyn_cast_or_null<OptionCaseOp>(
      ::mlir::SymbolTable::lookupSymbolIn(getOperation(), name));
}

//===----------------------------------------------------------------------===//
// DomainOp
//===----------------------------------------------------------------------===//

ParseResult DomainOp::parse(OpAsmParser &parser, OperationState &result) {
  StringAttr name;
  if (parser.parseSymbolName(name, ::mlir::SymbolTable::getSymbolAttrName(),
                             result.attributes))
    return failure();
  SmallVector<Attribute> fields;
  auto *context = parser.getContext();
  // Three forms are accepted: no parentheses, `()`, and a list of fields. For `()` the second test
  // consumes the closing parenthesis and the loop is skipped. The loop is entered only after an
  // opening parenthesis that is not closed at once.
  if (succeeded(parser.parseOptionalLParen()) &&
      failed(parser.parseOptionalRParen())) {
    // At least one field is expected here, and each comma must be followed by another one, so a
    // trailing comma is an error.
    do {
      std::string fieldName;
      Type type;
      if (parser.parseKeywordOrString(&fieldName) || parser.parseColonType(type))
        return failure();
      fields.push_back(
          DomainFieldAttr::get(context, StringAttr::get(context, fieldName), type));
    } while (succeeded(parser.parseOptionalComma()));
    if (parser.parseRParen())
      return failure();
  }
  // Set even when there are no fields. CircuitOp::verifyRegions compares this array with the
  // fields of each domain type in use, and an empty list has to compare as an empty array, not as
  // a missing attribute.
  result.addAttribute("fields", ArrayAttr::get(context, fields));
  return parser.parseOptionalAttrDictWithKeyword(result.attributes);
}

void DomainOp::print(OpAsmPrinter &p) {
  p << ' ';
  p.printSymbolName(getSymName());
  // The parentheses are written even without fields, so a domain read as `@D` prints as `@D()`.
  // Both forms parse to the same empty field list.
  p << '(';
  llvm::interleaveComma(getFields(), p, [&](Attribute attr) {
    auto field = cast<DomainFieldAttr>(attr);
    // A name that is not a valid keyword is quoted, which matches the keyword-or-string form that
    // parse accepts.
    p.printKeywordOrString(field.getName().getValue());
    p << ": ";
    p.printType(field.getType());
  });
  p << ')';
  p.printOptionalAttrDictWithKeyword((*this)->getAttrDictionary().getValue(),
                                     {::mlir::SymbolTable::getSymbolAttrName(), "fields"});
}
