//===- LowerSignatures.cpp - lower module ports by their convention --------===//
//
// Rewrites the ports of every module-like operation of a circuit according to
// its port convention. Under the internal convention a passive aggregate stays
// one port and only aggregates holding flipped fields are divided, down to
// their passive parts; under the scalarized convention every bundle and vector
// is divided down to its leaves. Inner symbols and annotations move to the
// new port that holds the field they name. Each module body is re-wired to
// the new ports through one wire per divided port. Signatures are lowered one
// module after the other in circuit order; afterwards every instance is
// rebuilt against the new ports of the module it instantiates, with the
// modules spread over threads.
//
//===----------------------------------------------------------------------===//

#include "Conventions.h"
#include "LowerSignatures.h"
#include "mlir/IR/Threading.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallString.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERSIGNATURES
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Field-ID ranges
//===----------------------------------------------------------------------===//

hw::InnerSymAttr firrtl::symbolsForFieldIDRange(MLIRContext *context,
                                                const SymbolSearch &symbols,
                                                uint64_t low, uint64_t high) {
  auto found = symbols.find(low, high);
  if (found.empty())
    return {};
  SmallVector<hw::InnerSymPropertiesAttr> props;
  for (auto prop : found)
    props.push_back(hw::InnerSymPropertiesAttr::get(
        context, prop.getName(), prop.getFieldID() - low,
        prop.getSymVisibility()));
  return hw::InnerSymAttr::get(context, props);
}

ArrayAttr firrtl::annosForFieldIDRange(MLIRContext *context,
                                       const AnnotationSearch &annotations,
                                       uint64_t low, uint64_t high) {
  SmallVector<Attribute> result;
  for (auto &anno : annotations.find(low, high))
    result.push_back(
        Annotation(anno.getDict(), fieldIDOf(anno) - low).getAttr());
  return ArrayAttr::get(context, result);
}

namespace {

/// One new port of a module.
struct FieldMapEntry {
  PortInfo portInfo;
  /// The old port the new one comes from.
  uint64_t portID;
  /// The position of the new port in the new port list.
  uint64_t resultID;
  /// The field of the old port the new port carries; 0 for the whole port.
  uint64_t fieldID;
};

using PortConversion = SmallVector<FieldMapEntry, 1>;
using ConversionTable = llvm::DenseMap<StringAttr, PortConversion>;

//===----------------------------------------------------------------------===//
// Port conversion
//===----------------------------------------------------------------------===//

/// Report the inner symbol or the annotations found exactly at the field ID
/// of an aggregate that had to be divided.
LogicalResult checkDividedAggregate(FModuleLike module, const PortInfo &port,
                                    uint64_t fieldID,
                                    const SymbolSearch &symbols,
                                    const AnnotationSearch &annotations,
                                    StringRef kind) {
  if (!symbols.empty(fieldID, fieldID)) {
    module.emitError("Port [")
        << port.getName()
        << "] should be subdivided, but cannot be because of symbol ["
        << port.sym.getSymIfExists(fieldID).getValue() << "] on a " << kind;
    return failure();
  }
  auto annos = annotations.find(fieldID, fieldID);
  if (!annos.empty()) {
    auto diag = module.emitError("Port [");
    diag << port.getName()
         << "] should be subdivided, but cannot be because of annotations [";
    llvm::interleave(
        annos,
        [&](const Annotation &anno) {
          diag << anno.getClass() << "(" << fieldIDOf(anno) << ")";
        },
        [&] { diag << ", "; });
    diag << "] on a " << kind;
    return failure();
  }
  return success();
}

/// Append one entry carrying the value at `fieldID` (of type `type`, whose
/// largest relative field ID is `maxFieldID`) whole.
void appendWhole(MLIRContext *context, PortConversion &conversion,
                 uint64_t portID, const PortInfo &port, bool isFlip,
                 StringRef name, Type type, uint64_t fieldID,
                 uint64_t maxFieldID, const SymbolSearch &symbols,
                 const AnnotationSearch &annotations) {
  uint64_t high = fieldID + maxFieldID;
  PortInfo info(StringAttr::get(context, name), type, direction::get(isFlip),
                symbolsForFieldIDRange(context, symbols, fieldID, high),
                port.loc,
                AnnotationSet(annosForFieldIDRange(context, annotations,
                                                   fieldID, high)),
                port.domains);
  conversion.push_back(
      FieldMapEntry{info, portID, uint64_t(conversion.size()), fieldID});
}

LogicalResult computeLoweringImpl(FModuleLike module,
                                  PortConversion &conversion,
                                  Convention convention, uint64_t portID,
                                  const PortInfo &port, bool isFlip,
                                  const Twine &name, FIRRTLType type,
                                  uint64_t fieldID,
                                  const SymbolSearch &symbols,
                                  const AnnotationSearch &annotations) {
  auto *context = module->getContext();
  bool scalarized = convention == Convention::Scalarized;
  SmallString<32> nameBuffer;
  StringRef nameRef = name.toStringRef(nameBuffer);

  if (auto bundle = type_dyn_cast<BundleType>(type)) {
    if (!scalarized && bundle.isPassive()) {
      appendWhole(context, conversion, portID, port, isFlip, nameRef, type,
                  fieldID, bundle.getMaxFieldID(), symbols, annotations);
      return success();
    }
    for (size_t i = 0, e = bundle.getNumElements(); i != e; ++i) {
      auto element = bundle.getElement(i);
      if (failed(computeLoweringImpl(
              module, conversion, convention, portID, port,
              isFlip ^ element.isFlip,
              nameRef + "_" + element.name.getValue(), element.type,
              fieldID + bundle.getFieldID(i), symbols, annotations)))
        return failure();
      if (failed(checkDividedAggregate(module, port, fieldID, symbols,
                                       annotations, "bundle")))
        return failure();
    }
    return success();
  }

  if (auto vector = type_dyn_cast<FVectorType>(type)) {
    if (!scalarized && vector.getElementType().isPassive()) {
      appendWhole(context, conversion, portID, port, isFlip, nameRef, type,
                  fieldID, vector.getMaxFieldID(), symbols, annotations);
      return success();
    }
    for (size_t i = 0, e = vector.getNumElements(); i != e; ++i) {
      if (failed(computeLoweringImpl(
              module, conversion, convention, portID, port, isFlip,
              nameRef + "_" + Twine(i), vector.getElementType(),
              fieldID + vector.getFieldID(i), symbols, annotations)))
        return failure();
      if (failed(checkDividedAggregate(module, port, fieldID, symbols,
                                       annotations, "vector")))
        return failure();
    }
    return success();
  }

  appendWhole(context, conversion, portID, port, isFlip, nameRef, type,
              fieldID, 0, symbols, annotations);
  return success();
}

//===----------------------------------------------------------------------===//
// Module signature and body
//===----------------------------------------------------------------------===//

/// Re-wire the body of `module` to the new ports of `conversion`.
void lowerBody(FModuleOp module, const PortConversion &conversion,
               const SmallVectorImpl<PortInfo> &oldPorts,
               const AttrCache &cache) {
  auto *block = module.getBodyBlock();
  ImplicitLocOpBuilder builder(module.getLoc(), module->getContext());
  builder.setInsertionPointToStart(block);
  size_t numOld = block->getNumArguments();
  SmallVector<Value> replacements(numOld);

  auto makeWire = [&](size_t portID, NameKindEnum kind) {
    const auto &port = oldPorts[portID];
    return WireOp::create(builder, port.type, port.getName(), kind,
                          cache.aEmpty, hw::InnerSymAttr(), false)
        .getResult();
  };

  for (const auto &entry : conversion) {
    auto arg =
        block->addArgument(entry.portInfo.type, entry.portInfo.loc);
    if (entry.fieldID == 0)
      replacements[entry.portID] = arg;
    else if (!replacements[entry.portID])
      replacements[entry.portID] =
          makeWire(entry.portID, NameKindEnum::InterestingName);
  }
  for (size_t i = 0; i != numOld; ++i) {
    // A port that left no new port (an empty bundle or a zero-length vector)
    // is replaced by an unconnected wire the later clean-ups may drop.
    if (!replacements[i])
      replacements[i] = makeWire(i, NameKindEnum::DroppableName);
    block->getArgument(i).replaceAllUsesWith(replacements[i]);
  }
  block->eraseArguments(0, numOld);

  for (const auto &entry : conversion) {
    auto replacement = replacements[entry.portID];
    if (isa<BlockArgument>(replacement))
      continue;
    Value newArg = block->getArgument(entry.resultID);
    Value field = getValueByFieldID(builder, replacement, entry.fieldID);
    if (entry.portInfo.isOutput() && !isTypeInOut(entry.portInfo.type))
      emitConnect(builder, newArg, field);
    else
      emitConnect(builder, field, newArg);
  }
}

/// Store the new port list of `conversion` on `module`.
void setPortAttributes(FModuleLike module, const PortConversion &conversion,
                       const AttrCache &cache) {
  auto *context = module->getContext();
  auto *op = module.getOperation();
  SmallVector<Direction> directions;
  SmallVector<Attribute> names, types, locations, annotations, domainInfo,
      symbols;
  bool anySymbol = false;
  for (const auto &entry : conversion) {
    const auto &port = entry.portInfo;
    directions.push_back(port.direction);
    names.push_back(port.name);
    types.push_back(TypeAttr::get(port.type));
    locations.push_back(LocationAttr(port.loc));
    annotations.push_back(port.annotations.getArrayAttr());
    domainInfo.push_back(port.domains ? port.domains : cache.aEmpty);
    symbols.push_back(port.sym);
    anySymbol |= bool(port.sym);
  }
  op->setAttr(cache.sPortDirections,
              direction::packAttribute(context, directions));
  op->setAttr(cache.sPortNames, ArrayAttr::get(context, names));
  op->setAttr(cache.sPortTypes, ArrayAttr::get(context, types));
  op->setAttr(cache.sPortLocations, ArrayAttr::get(context, locations));
  op->setAttr(cache.sPortAnnotations, ArrayAttr::get(context, annotations));
  op->setAttr(cache.sDomainInfo, ArrayAttr::get(context, domainInfo));
  if (!anySymbol) {
    module.setPortSymbols({});
    return;
  }
  auto empty = hw::InnerSymAttr::get(context);
  for (auto &sym : symbols)
    if (!sym)
      sym = empty;
  module.setPortSymbols(symbols);
}

/// Renumber the domain information of the new ports: each index of an old
/// domain port becomes the position of its new port (0 when there is none).
void renumberDomains(MLIRContext *context, PortConversion &conversion) {
  llvm::DenseMap<uint64_t, uint64_t> domainPorts;
  for (const auto &entry : conversion)
    if (isa<DomainType>(entry.portInfo.type))
      domainPorts.try_emplace(entry.portID, entry.resultID);
  auto ui32 = IntegerType::get(context, 32, IntegerType::Unsigned);
  for (auto &entry : conversion) {
    if (isa<DomainType>(entry.portInfo.type))
      continue;
    auto array = dyn_cast_or_null<ArrayAttr>(entry.portInfo.domains);
    if (!array)
      continue;
    SmallVector<Attribute> rewritten;
    for (auto element : array) {
      uint64_t newIndex = 0;
      if (auto index = dyn_cast<IntegerAttr>(element)) {
        auto it = domainPorts.find(index.getValue().getZExtValue());
        if (it != domainPorts.end())
          newIndex = it->second;
      }
      rewritten.push_back(IntegerAttr::get(ui32, newIndex));
    }
    entry.portInfo.domains = ArrayAttr::get(context, rewritten);
  }
}

//===----------------------------------------------------------------------===//
// Instances
//===----------------------------------------------------------------------===//

/// Rebuild `oldOp` (an instance or instance choice) against the new ports
/// `conversion` of the module it instantiates.
void lowerInstance(Operation *oldOp, const PortConversion &conversion,
                   const AttrCache &cache) {
  auto *context = oldOp->getContext();
  ImplicitLocOpBuilder builder(oldOp->getLoc(), oldOp);

  SmallVector<Type> types;
  SmallVector<Direction> directions;
  SmallVector<Attribute> names, domainInfo, portAnnotations;
  for (const auto &entry : conversion) {
    types.push_back(entry.portInfo.type);
    directions.push_back(entry.portInfo.direction);
    names.push_back(entry.portInfo.name);
    domainInfo.push_back(entry.portInfo.domains ? entry.portInfo.domains
                                                : cache.aEmpty);
    portAnnotations.push_back(cache.aEmpty);
  }

  Operation *newOp;
  StringRef instanceName;
  SmallVector<Attribute> oldPortNames;
  if (auto inst = dyn_cast<InstanceOp>(oldOp)) {
    instanceName = inst.getName();
    oldPortNames.append(inst.getPortNames().begin(),
                        inst.getPortNames().end());
    newOp = InstanceOp::create(
        builder, types, inst.getModuleName(), inst.getName(),
        inst.getNameKind(), directions, names, domainInfo,
        inst.getAnnotations().getValue(), portAnnotations,
        inst.getLayers().getValue(), inst.getLowerToBind(),
        inst.getDoNotPrint(), inst.getInnerSymAttr());
  } else {
    auto choice = cast<InstanceChoiceOp>(oldOp);
    instanceName = choice.getName();
    oldPortNames.append(choice.getPortNames().begin(),
                        choice.getPortNames().end());
    newOp = InstanceChoiceOp::create(
        builder, types, choice.getModuleNames(), choice.getCaseNames(),
        choice.getName(), choice.getNameKind(), directions, names, domainInfo,
        choice.getAnnotations().getValue(), portAnnotations,
        choice.getLayers().getValue(), FlatSymbolRefAttr(),
        choice.getInnerSymAttr());
  }
  for (auto attr : oldOp->getDiscardableAttrs())
    if (!newOp->getDiscardableAttr(attr.getName()))
      newOp->setDiscardableAttr(attr.getName(), attr.getValue());

  auto wireName = [&](uint64_t portID) {
    StringRef portName;
    if (portID < oldPortNames.size())
      if (auto name = dyn_cast<StringAttr>(oldPortNames[portID]))
        portName = name.getValue();
    return (instanceName + "." + portName).str();
  };

  size_t numOld = oldOp->getNumResults();
  SmallVector<Value> wires(numOld);
  SmallVector<bool> covered(numOld, false);
  for (const auto &entry : conversion) {
    if (entry.portID >= numOld)
      continue;
    covered[entry.portID] = true;
    Value oldResult = oldOp->getResult(entry.portID);
    Value newResult = newOp->getResult(entry.resultID);
    if (entry.fieldID == 0) {
      oldResult.replaceAllUsesWith(newResult);
      continue;
    }
    auto &wire = wires[entry.portID];
    if (!wire) {
      wire = WireOp::create(builder, oldResult.getType(),
                            wireName(entry.portID),
                            NameKindEnum::DroppableName, cache.aEmpty,
                            hw::InnerSymAttr(), false)
                 .getResult();
      oldResult.replaceAllUsesWith(wire);
    }
    Value field = getValueByFieldID(builder, wire, entry.fieldID);
    if (entry.portInfo.isInput() && !isTypeInOut(entry.portInfo.type))
      emitConnect(builder, newResult, field);
    else
      emitConnect(builder, field, newResult);
  }

  // A port that left no new port (an empty bundle or a zero-length vector):
  // the connections to it are dropped. Any other user may have uses of its
  // own (a node, a sub-access), so erasing it would leave those dangling;
  // such users read a droppable "inst.port" wire of the old type instead,
  // as the module body does for the same port.
  for (size_t i = 0; i != numOld; ++i) {
    if (covered[i])
      continue;
    Value oldResult = oldOp->getResult(i);
    for (auto *user : llvm::make_early_inc_range(oldResult.getUsers()))
      if (isa<FConnectLike>(user))
        user->erase();
    if (oldResult.use_empty())
      continue;
    auto wire = WireOp::create(builder, oldResult.getType(), wireName(i),
                               NameKindEnum::DroppableName, cache.aEmpty,
                               hw::InnerSymAttr(), false);
    oldResult.replaceAllUsesWith(wire.getResult());
  }
  oldOp->erase();
  (void)context;
}

/// Rebuild every instance in the body of `module`.
void lowerModuleBody(FModuleOp module, const ConversionTable &table,
                     const AttrCache &cache) {
  SmallVector<Operation *> instances;
  module.walk([&](Operation *op) {
    if (isa<InstanceOp, InstanceChoiceOp>(op))
      instances.push_back(op);
  });
  for (auto *op : instances) {
    StringAttr target;
    if (auto inst = dyn_cast<InstanceOp>(op))
      target = inst.getModuleNameAttr().getAttr();
    else
      target = cast<InstanceChoiceOp>(op).getDefaultTargetAttr().getAttr();
    auto it = table.find(target);
    if (it == table.end())
      continue;
    lowerInstance(op, it->second, cache);
  }
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

struct LowerSignaturesPass
    : public firrtl::impl::LowerSignaturesBase<LowerSignaturesPass> {
  void runOnOperation() override;
};

} // namespace

void LowerSignaturesPass::runOnOperation() {
  auto circuit = getOperation();
  auto *context = &getContext();
  auto &instanceGraph = getAnalysis<InstanceGraph>();
  AttrCache cache(context);
  ConversionTable table;

  for (auto &op : *circuit.getBodyBlock()) {
    auto module = dyn_cast<FModuleLike>(&op);
    if (!module)
      continue;

    auto convention = getLoweringConvention(module, instanceGraph);

    auto &conversion = table[module.getModuleNameAttr()];
    conversion.clear();
    auto oldPorts = module.getPorts();
    for (auto [portID, port] : llvm::enumerate(oldPorts)) {
      SymbolSearch symbols(port.sym);
      AnnotationSearch annotations(port.annotations);
      auto type = dyn_cast<FIRRTLType>(port.type);
      if (!type) {
        appendWhole(context, conversion, portID, port, port.isOutput(),
                    port.getName(), port.type, 0, 0, symbols, annotations);
        continue;
      }
      if (failed(computeLoweringImpl(module, conversion, convention, portID,
                                     port, port.isOutput(), port.getName(),
                                     type, 0, symbols, annotations))) {
        signalPassFailure();
        return;
      }
    }
    renumberDomains(context, conversion);

    if (auto fmodule = dyn_cast<FModuleOp>(&op))
      lowerBody(fmodule, conversion, oldPorts, cache);
    setPortAttributes(module, conversion, cache);
  }

  SmallVector<FModuleOp> modules(circuit.getBodyBlock()->getOps<FModuleOp>());
  mlir::parallelForEach(context, modules, [&](FModuleOp module) {
    lowerModuleBody(module, table, cache);
  });
}
