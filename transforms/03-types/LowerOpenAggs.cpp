//===- LowerOpenAggs.cpp - split open aggregates ---------------------------===//
//
// Replaces every port, wire and instance result of open bundle or open vector
// type by at most one closed hardware value (the hardware members only) and
// one value per probe or property leaf, and redirects the open sub-field and
// sub-index accesses to them. Modules are processed independently, in
// parallel; diagnostics are released in module order up to the first module
// that failed, so they do not depend on the threading.
//
//===----------------------------------------------------------------------===//

#include "../ModuleDiagnostics.h"
#include "LowerOpenAggs.h"
#include "mlir/IR/Diagnostics.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/FIRRTLVisitors.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/Support/ThreadPool.h"
#include <atomic>
#include <vector>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWEROPENAGGS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::openaggs;

//===----------------------------------------------------------------------===//
// mapType
//===----------------------------------------------------------------------===//

namespace {

/// One recursive mapping of an open aggregate type.
class TypeMapper {
public:
  // Keeps a view of the symbol entries, not a copy, so the array passed in has to outlive the
  // mapper. The entries must be sorted by field ID, because moveSymbols looks them up by binary
  // search.
  TypeMapper(MappingInfo &info, Location loc,
             ArrayRef<hw::InnerSymPropertiesAttr> syms)
      : info(info), loc(loc), syms(syms) {}

  /// The hardware part of `type` at field ID `id` of the whole value, with
  /// field ID `newID` in the hardware type; null when nothing hardware
  /// remains. Fails after reporting an error.
  FailureOr<Type> map(FIRRTLType type, StringRef suffix, bool flip,
                      uint64_t id, uint64_t newID);

  // Entries already renumbered for the hardware type. Members are mapped before the aggregate
  // around them, so an inner field's entry comes before the entry of its enclosing aggregate.
  SmallVector<hw::InnerSymPropertiesAttr> newSyms;
  bool hadSym = false;

private:
  // Renumbers the symbol entries that sit on this position from the old field IDs to the new ones.
  // Fails when an entry names a position with no hardware result.
  LogicalResult moveSymbols(FIRRTLType type, Type result, uint64_t id,
                            uint64_t newID);

  MappingInfo &info;
  Location loc;
  ArrayRef<hw::InnerSymPropertiesAttr> syms;
};

} // namespace

// Types without field IDs of their own count as a single position, hence 0.
static uint64_t maxFieldID(Type type) {
  if (auto ids = dyn_cast<hw::FieldIDTypeInterface>(type))
    return ids.getMaxFieldID();
  return 0;
}

// Recurses down to closed types and leaves, then rebuilds the closed aggregates on the way up. Two
// numberings advance together: id follows the open type, while newID skips members that left
// nothing. For {a: UInt<8>, b: Probe<UInt<1>>, c: {d: UInt<4>, flip e: Probe<UInt<1>>}}, c has id
// 3 but newID 2, and c.d has id 4 but newID 3. Both probes go to info.fields, with suffixes "_b"
// and "_c_e".
FailureOr<Type> TypeMapper::map(FIRRTLType type, StringRef suffix, bool flip,
                                uint64_t id, uint64_t newID) {
  FailureOr<Type> result = Type();
  // A closed type is already all hardware and is kept whole, flips inside it included.
  if (isa<FIRRTLBaseType>(type)) {
    result = Type(type);
  } else if (auto bundle = dyn_cast<OpenBundleType>(type)) {
    SmallVector<BundleElement> kept;
    // Field IDs used so far by the kept members. In the example above, a takes one and b none, so
    // c starts at newID 0 + 1 + 1 = 2.
    uint64_t k = 0;
    for (auto [j, element] : llvm::enumerate(bundle.getElements())) {
      // The flips met on the way down are combined by exclusive or, so a leaf under two flips
      // counts as unflipped. The joined suffix is a temporary that lives only for this call, which
      // is why a leaf has to copy it.
      auto sub = map(element.type, (suffix + "_" + element.name.getValue()).str(),
                     flip ^ element.isFlip, id + bundle.getFieldID(j),
                     newID + 1 + k);
      if (failed(sub))
        return failure();
      // A null type is a success without hardware. The member is left out and takes no new field
      // ID, so the members after it move down.
      if (!*sub)
        continue;
      // The element keeps its own flip, because the hardware bundle still carries directions
      // relative to itself. The accumulated flip matters only for the leaves that become separate
      // values.
      kept.emplace_back(element.name, element.isFlip,
                        cast<FIRRTLBaseType>(*sub));
      k += maxFieldID(*sub) + 1;
    }
    // A bundle whose members all left nothing would become an empty bundle, so it is recorded as
    // mapping to nothing instead. Its probe and property leaves are still listed in info.fields.
    if (kept.empty()) {
      info.mapToNullInteriors.push_back(id);
      result = Type();
    } else {
      result = Type(BundleType::get(type.getContext(), kept, bundle.getIsConst()));
    }
  } else if (auto vector = dyn_cast<OpenVectorType>(type)) {
    uint64_t k = 0;
    Type last;
    size_t n = vector.getNumElements();
    // Each element is mapped separately, although they share one type, because its leaves need
    // their own field IDs and suffixes and its symbols their own new positions. The mapped type is
    // the same for each element, so the last one stands for them all.
    for (size_t j = 0; j != n; ++j) {
      auto sub = map(vector.getElementType(), (suffix + "_" + Twine(j)).str(),
                     flip, id + vector.getFieldID(j), newID + 1 + k);
      if (failed(sub))
        return failure();
      last = *sub;
      if (last)
        k += maxFieldID(last) + 1;
    }
    // The length is unchanged when hardware remains, so an index into the open vector is also
    // valid in the closed one.
    if (n == 0 || !last) {
      info.mapToNullInteriors.push_back(id);
      result = Type();
    } else {
      result = Type(FVectorType::get(cast<FIRRTLBaseType>(last), n,
                                     vector.getIsConst()));
    }
  } else if (isa<RefType, PropertyType>(type)) {
    // The leaf's order in this list matters: the replacement ports, wires and results are created
    // and recorded in the same order.
    info.fields.push_back({type, id, flip, llvm::SmallString<16>(suffix)});
    result = Type();
  } else {
    // Format strings, connect destinations, domains and foreign types: the
    // position maps to nothing.
    info.mapToNullInteriors.push_back(id);
    result = Type();
  }
  // Runs for each position, dropped ones included, so that a symbol on a probe or on an emptied
  // bundle is reported and not lost.
  if (failed(moveSymbols(type, *result, id, newID)))
    return failure();
  return result;
}

LogicalResult TypeMapper::moveSymbols(FIRRTLType type, Type result,
                                      uint64_t id, uint64_t newID) {
  if (!hadSym)
    return success();
  // A rebuilt aggregate answers only for an entry exactly at its own ID, since the recursive calls
  // have dealt with its members. A type kept unchanged was not entered, so its whole ID range is
  // handled here.
  uint64_t hi = id;
  if (result && result == Type(type))
    hi = id + maxFieldID(type);
  auto *it = llvm::lower_bound(syms, id, [](hw::InnerSymPropertiesAttr entry,
                                            uint64_t value) {
    return entry.getFieldID() < value;
  });
  if (it == syms.end())
    return success();
  // With no hardware result, hi is still id, so this catches an entry exactly on this position. An
  // entry further on belongs to another position.
  if (!result) {
    if (it->getFieldID() <= hi) {
      mlir::emitError(loc, "inner symbol ")
          << it->getName().getValue() << " mapped to non-HW type";
      return failure();
    }
    return success();
  }
  // Shifting by newID - id works for the whole range because a type kept unchanged keeps its inner
  // numbering. In the example of map, an entry on c.d moves from 4 to 4 - 4 + 3 = 3. Moved entries
  // get public visibility whatever they had before.
  auto *context = type.getContext();
  for (; it != syms.end() && it->getFieldID() <= hi; ++it)
    newSyms.push_back(hw::InnerSymPropertiesAttr::get(
        context, it->getName(), it->getFieldID() - id + newID,
        StringAttr::get(context, "public")));
  return success();
}

// The result depends only on the type and the symbol, apart from where errors are reported. A
// module and its instances therefore compute the same split on their own, which lets modules be
// processed without looking at each other.
FailureOr<MappingInfo> norvex::firrtl::openaggs::mapType(Type type,
                                                         Location loc,
                                                         hw::InnerSymAttr sym) {
  MappingInfo info;
  if (!isa<OpenBundleType, OpenVectorType>(type))
    return info;
  info.identity = false;

  SmallVector<hw::InnerSymPropertiesAttr> sorted;
  if (sym)
    sorted.append(sym.getProps().begin(), sym.getProps().end());
  // The mapper's binary search needs this order.
  llvm::stable_sort(sorted, [](auto a, auto b) {
    return a.getFieldID() < b.getFieldID();
  });
  TypeMapper mapper(info, loc, sorted);
  mapper.hadSym = bool(sym);
  auto hwType = mapper.map(cast<FIRRTLType>(type), "", false, 0, 0);
  if (failed(hwType))
    return failure();
  info.hwType = *hwType;
  if (sym) {
    if (!info.hwType && !mapper.newSyms.empty()) {
      mlir::emitError(loc, "inner symbol on non-HW type");
      return failure();
    }
    if (!mapper.newSyms.empty())
      info.newSym = hw::InnerSymAttr::get(type.getContext(), mapper.newSyms);
  }
  return info;
}

//===----------------------------------------------------------------------===//
// Visitor
//===----------------------------------------------------------------------===//

namespace {

/// A planned port: its (pre-insertion) index and description.
using PlannedPorts = SmallVector<std::pair<unsigned, PortInfo>>;

/// Plans the replacement ports of a port list (a module's or an instance's)
/// from their mappings. Fails after reporting an annotation error.
LogicalResult planPorts(ArrayRef<MappingInfo> mappings,
                        llvm::function_ref<PortInfo(size_t)> getPort,
                        llvm::function_ref<Location(size_t)> getErrorLoc,
                        bool keepSymbols, PlannedPorts &newPorts,
                        llvm::BitVector &erasures) {
  // Counts the list as it will be after insertion and before erasure: each old port is followed by
  // its replacements. With a kept port and a port split into hardware plus one probe, the counts
  // are 1 and 3, so the total is 4.
  size_t total = 0;
  for (auto &mapping : mappings)
    total += mapping.count();
  erasures.resize(total);
  // Position in that combined list. In the case above the split port is at 1 and its parts at 2
  // and 3, so only bit 1 is set.
  size_t p = 0;
  for (auto [index, mapping] : llvm::enumerate(mappings)) {
    if (mapping.identity) {
      ++p;
      continue;
    }
    erasures.set(p);
    PortInfo old = getPort(index);
    bool hasAnnotations = !old.annotations.empty();
    if (mapping.hwType) {
      PortInfo hw = old;
      hw.type = mapping.hwType;
      hw.sym = keepSymbols ? mapping.newSym : hw::InnerSymAttr();
      // Insertion indices refer to the list before any insertion, and index + 1 means directly
      // after the old port. Ports sharing an index must stay in the order hardware first, then
      // leaves, as recordParts expects.
      newPorts.push_back({unsigned(index + 1), hw});
      if (hasAnnotations) {
        mlir::emitError(getErrorLoc(index),
                        "annotations on open aggregates not handled yet");
        return failure();
      }
    } else if (hasAnnotations) {
      mlir::emitError(getErrorLoc(index),
                      "annotations found on aggregate with no HW");
      return failure();
    }
    for (auto &field : mapping.fields) {
      auto name = StringAttr::get(old.name.getContext(),
                                  old.getName() + field.suffix);
      // A flipped leaf runs against its aggregate: a flipped probe in an output port becomes an
      // input port.
      Direction dir = Direction(bool(old.direction) ^ field.isFlip);
      newPorts.push_back({unsigned(index + 1),
                          PortInfo(name, field.type, dir, {}, old.loc, {},
                                   old.domains)});
    }
    p += mapping.count();
  }
  return success();
}

// Handles one module. Declarations of open type are replaced and their parts recorded in the two
// maps; accesses visited later look those parts up. Replaced operations stay in place until the
// walk is over, because later accesses still refer to them as operands and as roots of field
// references.
class Visitor : public FIRRTLVisitor<Visitor, LogicalResult> {
public:
  explicit Visitor(MLIRContext *context) : context(context) {}

  LogicalResult run(FModuleLike module);

  using FIRRTLVisitor<Visitor, LogicalResult>::visitExpr;
  using FIRRTLVisitor<Visitor, LogicalResult>::visitDecl;

  LogicalResult visitExpr(OpenSubfieldOp op);
  LogicalResult visitExpr(OpenSubindexOp op);
  LogicalResult visitDecl(WireOp op);
  LogicalResult visitDecl(InstanceOp op);
  LogicalResult visitUnhandledOp(Operation *op);
  // Operations outside the dialect get the same check for open types.
  LogicalResult visitInvalidOp(Operation *op) { return visitUnhandledOp(op); }

private:
  /// Record where the parts of `old` went: the hardware part and the
  /// non-hardware leaves (consecutive values starting at `first`).
  void recordParts(Value old, const MappingInfo &mapping,
                   llvm::function_ref<Value(size_t)> value, size_t first);
  template <typename OpTy, typename MakeAccess>
  LogicalResult visitOpenAccess(OpTy op, MakeAccess makeAccess);
  LogicalResult checkErasedUnused();

  MLIRContext *context;
  /// (root, field ID) -> new value; null for a position mapping to nothing.
  DenseMap<FieldRef, Value> nonHWValues;
  /// Old value -> its hardware part.
  DenseMap<Value, Value> hwParts;
  // Operations to erase after the walk, in visiting order, so that going backwards removes users
  // before the values they use.
  SmallVector<Operation *> eraseList;
  FieldRefCache refs;
  bool changed = false;

public:
  // Stays false when the module had nothing to split, which lets the pass keep its analyses.
  bool hasChanged() const { return changed; }
};

} // namespace

// Takes the values in a fixed order, hardware first and then the leaves of mapping.fields. The
// callers must supply them in that order.
void Visitor::recordParts(Value old, const MappingInfo &mapping,
                          llvm::function_ref<Value(size_t)> value,
                          size_t first) {
  size_t next = first;
  if (mapping.hwType)
    hwParts[old] = value(next++);
  for (auto &field : mapping.fields)
    nonHWValues[FieldRef(old, field.fieldID)] = value(next++);
  // A null entry is different from a missing one: it tells visitOpenAccess that the position is
  // known and has no replacement.
  for (uint64_t id : mapping.mapToNullInteriors)
    nonHWValues[FieldRef(old, id)] = Value();
}

// Works in a strict order: insert the new ports, redirect the body, erase the replaced operations,
// then erase the old ports. The old block arguments have to survive until the last step, since the
// open accesses use them up to their own erasure.
LogicalResult Visitor::run(FModuleLike module) {
  SmallVector<PortInfo> ports = module.getPorts();
  SmallVector<MappingInfo> mappings;
  for (auto &port : ports) {
    auto mapping = mapType(port.type, port.loc, port.sym);
    if (failed(mapping))
      return failure();
    mappings.push_back(std::move(*mapping));
  }

  PlannedPorts newPorts;
  llvm::BitVector erasures;
  if (failed(planPorts(
          mappings, [&](size_t i) { return ports[i]; },
          [&](size_t i) { return ports[i].loc; }, /*keepSymbols=*/true,
          newPorts, erasures)))
    return failure();

  if (!newPorts.empty()) {
    module.insertPorts(newPorts);
    changed = true;
  }

  // Other module-like operations have no body to redirect, so only their port lists change.
  if (auto fmodule = dyn_cast<FModuleOp>(module.getOperation())) {
    Block *body = fmodule.getBodyBlock();
    size_t p = 0;
    for (auto &mapping : mappings) {
      // The old argument is at p and its parts start right after it. A kept port needs no entry
      // because its argument is unchanged.
      if (!mapping.identity)
        recordParts(body->getArgument(p), mapping,
                    [&](size_t i) -> Value { return body->getArgument(i); },
                    p + 1);
      p += mapping.count();
    }
    // Pre-order over every top-level operation and everything nested in it,
    // with an explicit stack so that deep nesting cannot exhaust the call
    // stack. The operations a handler creates sit before the handled one and
    // are not visited.
    SmallVector<Operation *> stack;
    for (Operation &top : llvm::make_early_inc_range(*body)) {
      stack.push_back(&top);
      while (!stack.empty()) {
        Operation *op = stack.pop_back_val();
        if (failed(dispatchVisitor(op)))
          return failure();
        // Pushing in reverse makes the stack yield operations in program order. A declaration is
        // then handled before its accesses, and an outer access before an access to its result.
        for (Region &region : llvm::reverse(op->getRegions()))
          for (Block &block : llvm::reverse(region))
            for (Operation &nested : llvm::reverse(block))
              stack.push_back(&nested);
      }
    }
    if (failed(checkErasedUnused()))
      return failure();
    // Backwards, so that an access goes before the access, wire or instance it reads from.
    for (Operation *op : llvm::reverse(eraseList))
      op->erase();
    eraseList.clear();
  }

  // Also covers a port that maps to nothing at all, for which no port was inserted above.
  if (erasures.any()) {
    module.erasePorts(erasures);
    changed = true;
  }
  return success();
}

/// A position that maps to nothing (a domain, connect-destination or format
/// string member) has no new value. An operation that still reads it after
/// the walk would be left reading an erased value, so it is reported as an
/// unhandled use instead.
LogicalResult Visitor::checkErasedUnused() {
  // A user that is itself about to be erased is harmless, so only users outside this set count.
  llvm::SmallPtrSet<Operation *, 16> erased(eraseList.begin(), eraseList.end());
  for (Operation *op : eraseList)
    for (Value result : op->getResults())
      for (Operation *user : result.getUsers())
        if (!erased.contains(user)) {
          user->emitOpError(
              "unhandled use or producer of types containing non-hw types");
          return failure();
        }
  return success();
}

// Shared by both kinds of access. The field reference leads from the result back to the old port,
// wire or instance result, with the field ID summed over the chain of accesses. That pair finds
// probes, properties and positions mapping to nothing; what remains must be hardware and is
// accessed again on the hardware part of the input.
template <typename OpTy, typename MakeAccess>
LogicalResult Visitor::visitOpenAccess(OpTy op, MakeAccess makeAccess) {
  changed = true;
  eraseList.push_back(op);
  FieldRef ref = refs.getFieldRefFromValue(op.getResult());
  // Looked up before the hardware part, because the input of such an access may have no hardware
  // part at all, as in a bundle of probes only.
  auto it = nonHWValues.find(ref);
  if (it != nonHWValues.end()) {
    // With a null value the uses are left alone. Further open accesses find their own entries, and
    // checkErasedUnused reports users that remain.
    if (it->second)
      op.getResult().replaceAllUsesWith(it->second);
    return success();
  }
  Value hwInput = hwParts.lookup(op.getInput());
  if (!hwInput)
    return op->emitOpError(
        "unhandled use or producer of types containing non-hw types");
  OpBuilder builder(op);
  Value access = makeAccess(builder, hwInput);
  if (!access)
    return op->emitOpError(
        "unhandled use or producer of types containing non-hw types");
  if (auto name = op->template getAttrOfType<StringAttr>("name"))
    access.getDefiningOp()->setAttr("name", name);
  // Recorded even when the result is still open, so that the next access in the chain finds its
  // hardware input.
  hwParts[op.getResult()] = access;
  // Only a closed result can be replaced directly. A result that is still open has a different
  // type from its hardware part, and its users go through hwParts instead.
  if (isa<FIRRTLBaseType>(op.getResult().getType()))
    op.getResult().replaceAllUsesWith(access);
  return success();
}

LogicalResult Visitor::visitExpr(OpenSubfieldOp op) {
  auto bundle = cast<OpenBundleType>(op.getInput().getType());
  // Looked up by name because indices shift when members are dropped: in {p: Probe<UInt<1>>, x:
  // UInt<1>}, x has index 1 but becomes element 0 of the hardware bundle.
  StringAttr name = bundle.getElementNameAttr(op.getFieldIndex());
  return visitOpenAccess(op, [&](OpBuilder &builder, Value input) -> Value {
    auto hwBundle = type_dyn_cast<BundleType>(input.getType());
    if (!hwBundle)
      return {};
    auto index = hwBundle.getElementIndex(name);
    if (!index)
      return {};
    return SubfieldOp::create(builder, op.getLoc(), input, *index);
  });
}

LogicalResult Visitor::visitExpr(OpenSubindexOp op) {
  return visitOpenAccess(op, [&](OpBuilder &builder, Value input) -> Value {
    auto hwVector = type_dyn_cast<FVectorType>(input.getType());
    if (!hwVector || op.getIndex() >= hwVector.getNumElements())
      return {};
    return SubindexOp::create(builder, op.getLoc(), input, op.getIndex());
  });
}

LogicalResult Visitor::visitDecl(WireOp op) {
  Value old = op.getResult();
  auto mapping = mapType(old.getType(), op.getLoc(), op.getInnerSymAttr());
  if (failed(mapping))
    return failure();
  if (mapping->identity)
    return success();
  // Annotations are refused because they are not distributed over the parts. From here on the old
  // annotation list is known to be empty.
  changed = true;
  if (!op.getAnnotations().empty())
    return op.emitError("annotations on open aggregates not handled yet");
  OpBuilder builder(op);
  SmallVector<Value> values;
  if (mapping->hwType) {
    // The hardware part keeps the wire's domain associations.
    auto wire = WireOp::create(builder, op.getLoc(), mapping->hwType,
                               op.getName(), op.getNameKind(),
                               op.getAnnotations(), mapping->newSym,
                               op.getForceable(), op.getDomains());
    values.push_back(wire.getResult());
  }
  // A wire has no direction, so the leaf's flip plays no role here. The leaf name is the wire's
  // name plus the suffix, so leaf "_c_e" of wire w becomes "w_c_e".
  for (auto &field : mapping->fields) {
    auto wire = WireOp::create(builder, op.getLoc(), field.type,
                               (op.getName() + field.suffix).str(),
                               NameKindEnum::DroppableName,
                               builder.getArrayAttr({}), hw::InnerSymAttr(),
                               /*forceable=*/false);
    values.push_back(wire.getResult());
  }
  // Starts at 0, unlike for ports, because the list holds only the new wires and not the old one.
  recordParts(old, *mapping, [&](size_t i) { return values[i]; }, 0);
  eraseList.push_back(op);
  return success();
}

// Splits the results exactly as run splits the ports of the instantiated module, using only the
// result types. The results carry no symbols, so none are passed on.
LogicalResult Visitor::visitDecl(InstanceOp op) {
  SmallVector<MappingInfo> mappings;
  for (Value result : op->getResults()) {
    auto mapping = mapType(result.getType(), op.getLoc(), {});
    if (failed(mapping))
      return failure();
    mappings.push_back(std::move(*mapping));
  }
  auto instance = cast<FInstanceLike>(op.getOperation());
  auto getPort = [&](size_t i) {
    AnnotationSet annos(instance.getAnnotationsAttrForPort(i));
    return PortInfo(instance.getPortNameAttr(i), op->getResult(i).getType(),
                    instance.getPortDirection(i), {}, op.getLoc(), annos,
                    instance.getPortDomain(i));
  };
  PlannedPorts newPorts;
  llvm::BitVector erasures;
  if (failed(planPorts(
          mappings, getPort, [&](size_t) { return op.getLoc(); },
          /*keepSymbols=*/false, newPorts, erasures)))
    return failure();

  // The module of this instance loses every open port, including one that
  // yields no new port at all (every member dropped), so the instance is
  // rebuilt whenever some result is not kept as it is; otherwise its results
  // would no longer match the module's ports.
  if (!erasures.any())
    return success();
  changed = true;
  // The ports are inserted first and erased second because planPorts numbers the erasures in the
  // combined list. The intermediate instance serves only as a step between the two and is erased
  // with the old one.
  auto inserted = instance.cloneWithInsertedPorts(newPorts);
  eraseList.push_back(inserted);
  auto final = inserted.cloneWithErasedPorts(erasures);
  // Position among the final results, where the old open results are gone. With one kept result
  // and one split into hardware plus a probe, the kept one is 0 and the parts are 1 and 2.
  size_t q = 0;
  for (auto [k, mapping] : llvm::enumerate(mappings)) {
    Value old = op->getResult(k);
    if (mapping.identity) {
      old.replaceAllUsesWith(final->getResult(q++));
      continue;
    }
    recordParts(old, mapping,
                [&](size_t i) -> Value { return final->getResult(i); }, q);
    q += mapping.count(/*includeErased=*/false);
  }
  eraseList.push_back(op);
  return success();
}

// Reached by operations without a handler of their own. Closed types pass untouched; an open
// operand or result is an error, because nothing here would rewrite it and its value is going to
// be erased.
LogicalResult Visitor::visitUnhandledOp(Operation *op) {
  auto isOpen = [](Type type) {
    return isa<OpenBundleType, OpenVectorType>(type);
  };
  if (llvm::any_of(op->getOperandTypes(), isOpen) ||
      llvm::any_of(op->getResultTypes(), isOpen))
    return op->emitOpError(
        "unhandled use or producer of types containing non-hw types");
  return success();
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

namespace {


struct LowerOpenAggsPass
    : public firrtl::impl::LowerOpenAggsBase<LowerOpenAggsPass> {
  void runOnOperation() override;
};

} // namespace

void LowerOpenAggsPass::runOnOperation() {
  auto *context = &getContext();
  SmallVector<FModuleLike> modules;
  for (auto &op : *getOperation().getBodyBlock())
    if (auto module = dyn_cast<FModuleLike>(&op))
      modules.push_back(module);

  size_t numModules = modules.size();
  // The only state the module tasks share, hence atomic. Each task has its own visitor and edits
  // only its own module.
  std::atomic<bool> anyChanged(false);
  size_t firstFailure =
      forEachModuleUntilFailure(context, numModules, [&](size_t i) {
        Visitor visitor(context);
        LogicalResult result = visitor.run(modules[i]);
        if (visitor.hasChanged())
          anyChanged.store(true);
        return result;
      });
  // An index equal to the number of modules means that none failed.
  if (firstFailure != numModules)
    return signalPassFailure();
  if (!anyChanged.load())
    markAllAnalysesPreserved();
}
