//===- FIRRTLUtils.cpp - helpers over FIRRTL values and connections -------===//

#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/StringSwitch.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Flows
//===----------------------------------------------------------------------===//

Flow firrtl::swapFlow(Flow flow) {
  switch (flow) {
  case Flow::Source:
    return Flow::Sink;
  case Flow::Sink:
    return Flow::Source;
  case Flow::None:
  case Flow::Duplex:
    return flow;
  }
  return flow;
}

// Walks from a value back to the declaration it belongs to, then applies one swap per flipped
// field on the way out. For an instance input port of type {a, flip b}, the port is Sink, so field
// a is Sink and field b is Source; two nested flips cancel out.
Flow firrtl::foldFlow(Value value) {
  if (auto arg = dyn_cast<BlockArgument>(value)) {
    // Block arguments that are not module ports, such as those of a nested region, have no port
    // direction and can only be read.
    auto module = dyn_cast<FModuleLike>(arg.getOwner()->getParentOp());
    if (!module)
      return Flow::Source;
    // Seen from inside the module body, an input port is read and an output port is driven. The
    // instance case below is the mirror image, because there the same port is seen from outside.
    return module.getPortDirection(arg.getArgNumber()) == Direction::In
               ? Flow::Source
               : Flow::Sink;
  }

  auto result = cast<OpResult>(value);
  Operation *op = result.getOwner();
  if (auto inst = dyn_cast<FInstanceLike>(op))
    return inst.getPortDirection(result.getResultNumber()) == Direction::In
               ? Flow::Sink
               : Flow::Source;
  // The probe result of a forceable declaration is only ever read.
  if (isa<WireOp, RegOp, RegResetOp>(op))
    return result.getResultNumber() == 0 ? Flow::Duplex : Flow::Source;
  // The port as a whole is Sink. The parts that are read come out as Source through the flipped
  // fields handled by the SubfieldOp case.
  if (isa<MemOp>(op))
    return Flow::Sink;
  // The data of a CHIRRTL memory port is read or written depending on how
  // the port is used; its direction is inferred from those uses.
  if (isa<chirrtl::MemoryPortOp>(op))
    return result.getResultNumber() == 0 ? Flow::Duplex : Flow::Source;
  // An object's input ports are written from outside, its outputs read.
  if (auto sub = dyn_cast<ObjectSubfieldOp>(op)) {
    auto classType = type_cast<ClassType>(sub.getInput().getType());
    return classType.getElement(sub.getIndex()).direction == Direction::In
               ? Flow::Sink
               : Flow::Source;
  }
  if (auto sub = dyn_cast<SubfieldOp>(op)) {
    auto flow = foldFlow(sub.getInput());
    return sub.isFieldFlipped() ? swapFlow(flow) : flow;
  }
  if (auto sub = dyn_cast<OpenSubfieldOp>(op)) {
    auto flow = foldFlow(sub.getInput());
    return sub.isFieldFlipped() ? swapFlow(flow) : flow;
  }
  // Vector elements carry no flip of their own, so an element has the flow of its vector. Operand
  // 0 is the aggregate; the dynamic index of a subaccess does not affect the flow.
  if (isa<SubindexOp, SubaccessOp, OpenSubindexOp>(op))
    return foldFlow(op->getOperand(0));
  // Results of other operations, such as constants and expressions, can be read but not driven.
  return Flow::Source;
}

//===----------------------------------------------------------------------===//
// emitConnect
//===----------------------------------------------------------------------===//

void firrtl::emitConnect(ImplicitLocOpBuilder &builder, Value dst, Value src) {
  Type dstType = dst.getType();
  if (isa<RefType>(dstType)) {
    RefDefineOp::create(builder, dst, src);
    return;
  }
  if (isa<DomainType>(dstType)) {
    DomainDefineOp::create(builder, dst, src);
    return;
  }
  if (isPropertyValueType(dstType)) {
    PropAssignOp::create(builder, dst, src);
    return;
  }
  // An attach is symmetric, so for analog values the roles of dst and src make no difference.
  if (type_isa<AnalogType>(dstType)) {
    AttachOp::create(builder, ValueRange{dst, src});
    return;
  }

  auto dstBase = type_cast<FIRRTLBaseType>(dstType);
  auto srcBase = type_cast<FIRRTLBaseType>(src.getType());
  // A single connect drives in one direction only and cannot carry analog values, so a bundle or
  // vector with flips or analog parts is split into its elements. Passive aggregates without
  // analog stay whole and get one connect. The element count comes from dst, and src is indexed in
  // step, so both must have the same shape.
  if (!dstBase.isPassive() || dstBase.containsAnalog()) {
    if (auto bundle = type_dyn_cast<BundleType>(dstBase)) {
      for (size_t i = 0, e = bundle.getNumElements(); i != e; ++i) {
        Value dstField = SubfieldOp::create(builder, dst, i);
        Value srcField = SubfieldOp::create(builder, src, i);
        // A flipped field flows from src to dst. For {a, flip b} this emits dst.a driven by src.a,
        // then src.b driven by dst.b. The swap happens before the recursion so that flips nested
        // deeper are judged relative to the new direction.
        if (bundle.getElement(i).isFlip)
          std::swap(dstField, srcField);
        emitConnect(builder, dstField, srcField);
      }
      return;
    }
    if (auto vector = type_dyn_cast<FVectorType>(dstBase)) {
      for (size_t i = 0, e = vector.getNumElements(); i != e; ++i)
        emitConnect(builder, SubindexOp::create(builder, dst, i),
                    SubindexOp::create(builder, src, i));
      return;
    }
  }

  // A matching connect needs identical types with known widths. Two UInt types without a width
  // compare equal here but may be inferred to different widths later, so they take the general
  // connect.
  bool uninferred = dstBase.getRecursiveTypeProperties().hasUninferredWidth ||
                    srcBase.getRecursiveTypeProperties().hasUninferredWidth;
  // Constness may be dropped but not gained: a const UInt<4> source matches a plain UInt<4>
  // destination, while a plain source into a const destination does not match. Differing widths,
  // such as UInt<8> driven by UInt<4>, also fall through to ConnectOp.
  bool sameType =
      dstBase == srcBase || dstBase == srcBase.getAllConstDroppedType();
  if (sameType && !uninferred)
    MatchingConnectOp::create(builder, dst, src);
  else
    ConnectOp::create(builder, dst, src);
}

void firrtl::emitConnect(OpBuilder &builder, Location loc, Value dst,
                         Value src) {
  // The local builder keeps its own insertion point, so its final position is copied back below
  // and the caller carries on after the connects just emitted.
  ImplicitLocOpBuilder locBuilder(loc, builder);
  emitConnect(locBuilder, dst, src);
  builder.setInsertionPoint(locBuilder.getInsertionBlock(),
                            locBuilder.getInsertionPoint());
}

//===----------------------------------------------------------------------===//
// Field references
//===----------------------------------------------------------------------===//

/// Casts that keep the field structure of their input. They are matched by
/// name so that these helpers do not depend on where the casts are declared.
static bool isStructurePreservingCast(Operation *op) {
  return llvm::StringSwitch<bool>(op->getName().getStringRef())
      .Cases({"firrtl.ref.cast", "firrtl.constcast",
              "firrtl.uninferredresetcast"},
             true)
      .Default(false);
}

/// The field ID of sub-element `index` of an aggregate (looking through
/// probes), or none when the type has no such element.
static std::optional<uint64_t> getElementFieldID(Type type, uint64_t index) {
  // A probe is numbered like the type it refers to, so unwrapping it leaves the ID unchanged.
  if (auto ref = dyn_cast<RefType>(type))
    type = ref.getType();
  if (auto bundle = type_dyn_cast<BundleType>(type))
    return bundle.getFieldID(index);
  if (auto vector = type_dyn_cast<FVectorType>(type))
    return vector.getFieldID(index);
  if (auto bundle = dyn_cast<OpenBundleType>(type))
    return bundle.getFieldID(index);
  if (auto vector = dyn_cast<OpenVectorType>(type))
    return vector.getFieldID(index);
  if (auto cls = dyn_cast<ClassType>(type))
    return cls.getFieldID(index);
  return std::nullopt;
}

// Climbs from a sub-element to its root and adds up the field IDs of the steps. Each ID is
// relative to the aggregate at that step, and the sum is relative to the root: if b has ID 2 in
// the outer bundle and d has ID 2 within b, then b.d yields ID 4. The climb ends at a block
// argument or at the first operation that is not a static access. A SubaccessOp therefore becomes
// a root itself, since its index is not known statically.
FieldRef firrtl::getFieldRefFromValue(Value value, bool lookThroughCasts) {
  uint64_t id = 0;
  while (Operation *op = value.getDefiningOp()) {
    std::optional<uint64_t> index;
    if (auto sub = dyn_cast<SubfieldOp>(op))
      index = sub.getFieldIndex();
    else if (auto sub = dyn_cast<SubindexOp>(op))
      index = sub.getIndex();
    else if (auto sub = dyn_cast<OpenSubfieldOp>(op))
      index = sub.getFieldIndex();
    else if (auto sub = dyn_cast<OpenSubindexOp>(op))
      index = sub.getIndex();
    else if (auto sub = dyn_cast<RefSubOp>(op))
      index = sub.getIndex();
    else if (auto sub = dyn_cast<ObjectSubfieldOp>(op))
      index = sub.getIndex();

    if (index) {
      Value input = op->getOperand(0);
      auto fieldID = getElementFieldID(input.getType(), *index);
      NORVEX_ASSERT(fieldID, "sub-element of a non-aggregate");
      id += *fieldID;
      value = input;
      continue;
    }
    // A cast adds nothing to the ID because the fields on both sides line up. Without
    // lookThroughCasts, the cast result is the root.
    if (lookThroughCasts && isStructurePreservingCast(op) &&
        op->getNumOperands() == 1) {
      value = op->getOperand(0);
      continue;
    }
    break;
  }
  return FieldRef(value, static_cast<unsigned>(id));
}

/// The name of the root value, or empty when it has none.
static std::string getRootName(Value value, bool nameSafe) {
  StringRef sep = nameSafe ? "_" : ".";
  if (auto arg = dyn_cast<BlockArgument>(value)) {
    if (auto module = dyn_cast<FModuleLike>(arg.getOwner()->getParentOp()))
      return module.getPortName(arg.getArgNumber()).str();
    return {};
  }
  auto result = cast<OpResult>(value);
  Operation *op = result.getOwner();
  if (auto inst = dyn_cast<FInstanceLike>(op))
    return (inst.getInstanceName() + sep +
            inst.getPortName(result.getResultNumber()))
        .str();
  if (auto mem = dyn_cast<MemOp>(op))
    return (mem.getName() + sep + mem.getPortName(result.getResultNumber()))
        .str();
  // Declarations and other named operations keep their name in this attribute. When it is absent
  // or empty, the caller treats the root as unnamed.
  if (auto name = op->getAttrOfType<StringAttr>("name"))
    return name.getValue().str();
  return {};
}

// Builds the name from the root downwards, turning the field ID back into a path. For a port io,
// element 3 of its field b reads "io.b[3]", or "io_b_3" when nameSafe is set. The returned flag
// tells whether the root had a name; if not, the string holds only the path within it.
std::pair<std::string, bool> firrtl::getFieldName(const FieldRef &fieldRef,
                                                  bool nameSafe) {
  Value value = fieldRef.getValue();
  if (!value)
    return {"", false};
  std::string name = getRootName(value, nameSafe);
  // This must be recorded before the loop appends field names, after which an unnamed root could
  // no longer be told apart.
  bool rootKnown = !name.empty();

  Type type = value.getType();
  uint64_t id = fieldRef.getFieldID();
  // Step into the field of a bundle that holds `id`.
  auto descendField = [&](auto bundle) {
    auto [index, sub] = bundle.getIndexAndSubfieldID(id);
    name += nameSafe ? "_" : ".";
    name += bundle.getElementName(index).str();
    id = sub;
    type = bundle.getElementType(index);
  };
  // Step into the element of a vector that holds `id`; returns its index.
  auto descendElement = [&](auto vector) -> uint64_t {
    auto [index, sub] = vector.getIndexAndSubfieldID(id);
    id = sub;
    type = vector.getElementType();
    return index;
  };
  // An ID of 0 denotes the current type itself, so the path is complete. Each step into an
  // aggregate replaces the ID with the remainder inside the chosen element.
  while (id != 0) {
    // Probes and connect-only values are numbered like their inner type.
    if (auto ref = dyn_cast<RefType>(type)) {
      type = ref.getType();
      continue;
    }
    if (auto lhs = dyn_cast<LHSType>(type)) {
      type = lhs.getType();
      continue;
    }
    if (auto bundle = type_dyn_cast<BundleType>(type)) {
      descendField(bundle);
      continue;
    }
    if (auto bundle = dyn_cast<OpenBundleType>(type)) {
      descendField(bundle);
      continue;
    }
    // The elements of an object are named like the fields of a bundle.
    if (auto cls = dyn_cast<ClassType>(type)) {
      auto [index, sub] = cls.getIndexAndSubfieldID(id);
      name += nameSafe ? "_" : ".";
      name += cls.getElement(index).name.getValue().str();
      id = sub;
      type = cls.getElement(index).type;
      continue;
    }
    uint64_t index;
    if (auto vector = type_dyn_cast<FVectorType>(type)) {
      index = descendElement(vector);
    } else if (auto vector = dyn_cast<OpenVectorType>(type)) {
      index = descendElement(vector);
    } else {
      NORVEX_ASSERT(false, "field ID beyond the leaves of the type");
      break;
    }
    if (nameSafe)
      name += "_" + std::to_string(index);
    else
      name += "[" + std::to_string(index) + "]";
  }

  // With an unnamed root, the first field leaves a leading separator, as in ".b.d", which becomes
  // "b.d". The rootKnown check protects real root names that begin with an underscore. A leading
  // "[3]" is kept as it is.
  if (!rootKnown && !name.empty() && (name[0] == '.' || name[0] == '_'))
    name.erase(0, 1);
  return {name, rootKnown};
}

// The counterpart of getFieldRefFromValue: it creates one access operation per level from the root
// down to the field. An ID of 0 returns the value itself and creates nothing. The builder is taken
// by value, so changes to its insertion point do not reach the caller's builder.
Value firrtl::getValueByFieldID(ImplicitLocOpBuilder builder, Value value,
                                unsigned fieldID) {
  uint64_t id = fieldID;
  // The index of the child of `aggregate` that holds `id`; `id` becomes the
  // field ID within that child.
  auto descend = [&](auto aggregate) -> uint64_t {
    auto [index, sub] = aggregate.getIndexAndSubfieldID(id);
    id = sub;
    return index;
  };
  while (id != 0) {
    Type type = value.getType();
    // Elements of a probe are reached with RefSubOp whether the inner type is a bundle or a
    // vector, and the result is again a probe. The inner type therefore only serves to split the
    // ID.
    if (auto ref = dyn_cast<RefType>(type)) {
      Type inner = ref.getType();
      uint64_t index;
      if (auto bundle = type_dyn_cast<BundleType>(inner))
        index = descend(bundle);
      else
        index = descend(type_cast<FVectorType>(inner));
      value = RefSubOp::create(builder, value, index);
      continue;
    }
    if (auto bundle = type_dyn_cast<BundleType>(type)) {
      value = SubfieldOp::create(builder, value, descend(bundle));
      continue;
    }
    if (auto vector = type_dyn_cast<FVectorType>(type)) {
      value = SubindexOp::create(builder, value, descend(vector));
      continue;
    }
    if (auto bundle = dyn_cast<OpenBundleType>(type)) {
      value = OpenSubfieldOp::create(builder, value, descend(bundle));
      continue;
    }
    if (auto vector = dyn_cast<OpenVectorType>(type)) {
      value = OpenSubindexOp::create(builder, value, descend(vector));
      continue;
    }
    NORVEX_ASSERT(false, "field ID beyond the leaves of the type");
  }
  return value;
}

//===----------------------------------------------------------------------===//
// CircuitNamespace
//===----------------------------------------------------------------------===//

CircuitNamespace::CircuitNamespace(Operation *circuit) { add(circuit); }

// Registers the symbol names of the operations directly inside the circuit body. Symbols nested
// deeper, for example within a module, are not visited.
void CircuitNamespace::add(Operation *circuit) {
  add("");
  // A circuit without a region or a block has no names to collect, and calling front() on an empty
  // region would be invalid.
  if (circuit->getNumRegions() == 0 || circuit->getRegion(0).empty())
    return;
  for (Operation &op : circuit->getRegion(0).front()) {
    // Depending on the operation, sym_name is stored either as an inherent attribute or among the
    // discardable ones, so both places are consulted. The inherent lookup can also succeed with a
    // null attribute, which is why symName is tested again before the second lookup.
    Attribute symName;
    if (auto inherent = op.getInherentAttr("sym_name"))
      symName = *inherent;
    if (!symName)
      symName = op.getDiscardableAttr("sym_name");
    // Operations without a symbol leave symName null and are skipped.
    if (auto name = dyn_cast_or_null<StringAttr>(symName))
      add(name.getValue());
  }
}
