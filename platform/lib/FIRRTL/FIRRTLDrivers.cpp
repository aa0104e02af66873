//===- FIRRTLDrivers.cpp - drivers, constants and symbols of values -------===//

#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallVector.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Drivers
//===----------------------------------------------------------------------===//

/// The casts a driver search may look through.
static bool isDriverCast(Operation *op) {
  return isa<BitCastOp, ConstCastOp, RefCastOp, UninferredResetCastOp>(op);
}

/// Whether `a` comes before `b` in a pre-order walk of their common module.
static bool isBeforeInProgramOrder(Operation *a, Operation *b) {
  if (a->getBlock() == b->getBlock())
    return a->isBeforeInBlock(b);
  // Compare the ancestors that share a block. When one op holds the other,
  // the holder comes first.
  for (Operation *bAncestor = b; bAncestor;
       bAncestor = bAncestor->getParentOp()) {
    Block *block = bAncestor->getBlock();
    if (!block)
      break;
    // The climb from b stops at the innermost block that also holds a or an ancestor of a. For a
    // at module level and b nested two regions deep, that is the module body, where a itself is
    // compared with the op that holds b.
    if (Operation *aAncestor = block->findAncestorOpInBlock(*a)) {
      if (aAncestor == bAncestor)
        return aAncestor == a;
      return aAncestor->isBeforeInBlock(bAncestor);
    }
  }
  return false;
}

/// The last connect whose destination covers field `fieldID` of `wire`, or
/// null, with the field ID of its destination.
static FConnectLike findCoveringConnect(Value wire, uint64_t fieldID,
                                        uint64_t &destFieldID) {
  // The wire must be the root that getFieldRefFromValue gives, because destination field IDs are
  // computed relative to that root and compared directly with fieldID. When nothing covers the
  // field, destFieldID is left untouched.
  FConnectLike last;
  SmallVector<Value> worklist{wire};
  while (!worklist.empty()) {
    Value current = worklist.pop_back_val();
    for (Operation *user : current.getUsers()) {
      if (isa<SubfieldOp, SubindexOp>(user)) {
        worklist.push_back(user->getResult(0));
        continue;
      }
      // A connect that uses the value as its source is also among the users, so the destination
      // has to be checked.
      auto connect = dyn_cast<FConnectLike>(user);
      if (!connect || connect.getDest() != current)
        continue;
      FieldRef dest = getFieldRefFromValue(current);
      auto type = type_dyn_cast<FIRRTLType>(current.getType());
      uint64_t maxID = type ? type.getMaxFieldID() : 0;
      // A destination covers its own ID and those of everything nested in it. In a wire {a, b: {c,
      // d}} the IDs are a=1, b=2, c=3, d=4; a connect to b has ID 2 and maxID 2, so it covers 2 to
      // 4, which includes c but not a.
      if (fieldID < dest.getFieldID() || fieldID > dest.getFieldID() + maxID)
        continue;
      // Neither the use list nor the worklist follows program order, so each candidate is compared
      // with the best one so far.
      if (!last || isBeforeInProgramOrder(last, connect)) {
        last = connect;
        destFieldID = dest.getFieldID();
      }
    }
  }
  return last;
}

// Each ground-type leaf of the value gets its own search, since the fields of one aggregate may
// have different drivers. The callback receives the leaf and the furthest field reached; returning
// false from it ends the walk and makes this function return false. A value without a FIRRTL type
// has no leaves, so it gives true without any callback.
bool firrtl::walkDrivers(Value value, bool lookThroughWires,
                         bool lookThroughNodes, bool lookThroughCasts,
                         WalkDriverCallback callback) {
  auto type = type_dyn_cast<FIRRTLType>(value.getType());
  if (!type)
    return true;
  SmallVector<uint64_t> leaves;
  walkGroundTypes(type, [&](uint64_t fieldID, FIRRTLBaseType, bool) {
    leaves.push_back(fieldID);
  });

  for (uint64_t leaf : leaves) {
    FieldRef original(value, leaf);
    FieldRef current = original;
    // Fields already passed; a connect cycle between wires ends the search.
    llvm::DenseSet<FieldRef> seen;
    while (true) {
      FieldRef root = getFieldRefFromValue(current.getValue());
      // Rebases the field onto the root value, so that sub-element ops need no case of their own
      // below. With value w.b from a wire {a, b: {c, d}} and leaf 1 (c), the root is w with ID 2,
      // and current becomes field 3 of w.
      current = FieldRef(root.getValue(),
                         root.getFieldID() + current.getFieldID());
      if (!seen.insert(current).second)
        break;
      Operation *op = current.getValue().getDefiningOp();
      // Block arguments, such as module ports, have no defining op and end the search.
      if (!op)
        break;
      if (lookThroughWires && isa<WireOp>(op)) {
        uint64_t destFieldID = 0;
        auto connect =
            findCoveringConnect(current.getValue(), current.getFieldID(),
                                destFieldID);
        // A wire with no covering connect is itself reported as the end of the search.
        if (!connect)
          break;
        // Translates the ID from the wire to the connect's source: field 3 of the wire, driven by
        // a connect to field 2, is field 1 of the source.
        current = FieldRef(connect.getSrc(),
                           current.getFieldID() - destFieldID);
        continue;
      }
      if (lookThroughNodes && isa<NodeOp>(op)) {
        current = FieldRef(op->getOperand(0), current.getFieldID());
        continue;
      }
      if (lookThroughCasts && isDriverCast(op)) {
        // A bitcast may change the aggregate layout, so the leaf's ID has no counterpart in the
        // operand and ID 0, the whole operand, is used. The other casts keep the ID.
        current = FieldRef(op->getOperand(0),
                           isa<BitCastOp>(op) ? 0 : current.getFieldID());
        continue;
      }
      break;
    }
    if (!callback(original, current))
      return false;
  }
  return true;
}

bool firrtl::isConstant(Value value) {
  // Casts are looked through in a loop: a chain of them can be arbitrarily
  // long.
  while (Operation *op = value.getDefiningOp()) {
    // The type test keeps property constants, such as strings, from counting as hardware
    // constants.
    if (op->hasTrait<OpTrait::ConstantLike>())
      return type_isa<FIRRTLBaseType>(value.getType());
    if (!isa<BitCastOp, ConstCastOp>(op))
      return false;
    value = op->getOperand(0);
  }
  return false;
}

//===----------------------------------------------------------------------===//
// Connections
//===----------------------------------------------------------------------===//

FConnectLike firrtl::getSingleConnectUserOf(Value value) {
  // Only connects made directly to the value count; those to its subfields or elements are not
  // considered. A connect using the value as both source and destination shows up twice among the
  // users, which is why a repeat of the found op is skipped instead of being taken for a second
  // connect.
  FConnectLike found;
  for (Operation *user : value.getUsers()) {
    auto connect = dyn_cast<FConnectLike>(user);
    if (!connect || connect.getDest() != value || connect == found)
      continue;
    if (found)
      return {};
    found = connect;
  }
  return found;
}

// Null stands for both no connect and several connects, so a caller cannot tell the two apart from
// this result.
Value firrtl::getDriverFromConnect(Value value) {
  if (auto connect = getSingleConnectUserOf(value))
    return connect.getSrc();
  return {};
}

PropAssignOp firrtl::getPropertyAssignment(Value value) {
  for (Operation *user : value.getUsers())
    if (auto assign = dyn_cast<PropAssignOp>(user))
      if (assign.getDest() == value)
        return assign;
  return {};
}

//===----------------------------------------------------------------------===//
// Names and annotations
//===----------------------------------------------------------------------===//

static bool holdsDontTouch(AnnotationSet annotations) {
  return annotations.hasDontTouch();
}

bool firrtl::hasDontTouch(Operation *op) {
  return holdsDontTouch(AnnotationSet(op));
}

bool firrtl::hasDontTouch(Value value) {
  if (auto arg = dyn_cast<BlockArgument>(value)) {
    // A block argument is a port only if its block belongs to a module. Arguments of other
    // regions, or of a detached block, have no port annotations and give false.
    auto module = dyn_cast_or_null<FModuleLike>(arg.getOwner()->getParentOp());
    if (!module)
      return false;
    return holdsDontTouch(AnnotationSet(
        module.getAnnotationsAttrForPort(arg.getArgNumber()),
        value.getContext()));
  }
  return hasDontTouch(value.getDefiningOp());
}

bool firrtl::hasDroppableName(Operation *op) {
  // An op without a name kind attribute counts as having a name that must be kept.
  auto namable = dyn_cast<FNamableOp>(op);
  return namable && namable.getNameKindAttr() && namable.hasDroppableName();
}

//===----------------------------------------------------------------------===//
// Inner symbol targets
//===----------------------------------------------------------------------===//

FieldRef firrtl::getFieldRefForTarget(const hw::InnerSymTarget &target) {
  if (!target)
    return {};
  Operation *op = target.getOp();
  if (target.isPort()) {
    // A port target is mapped to an argument of the body block, so a module without a body has no
    // value to refer to and gives the null reference.
    if (op->getNumRegions() == 0 || op->getRegion(0).empty())
      return {};
    Block &body = op->getRegion(0).front();
    if (target.getPort() >= body.getNumArguments())
      return {};
    return FieldRef(body.getArgument(target.getPort()), target.getField());
  }
  auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(op);
  if (!symOp)
    return {};
  // An op can carry inner symbols without naming one result as their target; there is then no
  // value to return.
  auto result = symOp.getTargetResult();
  if (!result)
    return {};
  return FieldRef(result, target.getField());
}

/// `syms` with a public symbol `name` for field `fieldID` added.
static hw::InnerSymAttr addSymbol(MLIRContext *context, hw::InnerSymAttr syms,
                                  StringAttr name, uint64_t fieldID) {
  // Attributes are immutable, so the existing entries are copied into a new attribute. Callers
  // first check that the field has no symbol yet, as no duplicate check is made here.
  SmallVector<hw::InnerSymPropertiesAttr> props;
  if (syms)
    props.append(syms.begin(), syms.end());
  props.push_back(hw::InnerSymPropertiesAttr::get(
      context, name, fieldID, StringAttr::get(context, "public")));
  return hw::InnerSymAttr::get(context, props);
}

// Reuses the symbol already on the target field, or else creates one and stores it on the op or
// port, so a call may change the IR. The namespace callback runs only when a new name is needed.
hw::InnerRefAttr firrtl::getInnerRefTo(const hw::InnerSymTarget &target,
                                       GetNamespaceCallback getNamespace) {
  NORVEX_ASSERT(target, "inner reference to an invalid target");
  Operation *op = target.getOp();
  MLIRContext *context = op->getContext();
  uint64_t fieldID = target.getField();

  if (target.isPort()) {
    auto module = cast<FModuleLike>(op);
    size_t port = target.getPort();
    hw::InnerSymAttr syms = module.getPortSymbolAttr(port);
    StringAttr name = syms ? syms.getSymIfExists(fieldID) : StringAttr();
    if (!name) {
      StringRef base = module.getPortName(port);
      name = StringAttr::get(
          context, getNamespace(module).newName(base.empty() ? "sym" : base));
      module.setPortSymbolAttr(port, addSymbol(context, syms, name, fieldID));
    }
    return hw::InnerRefAttr::get(SymbolTable::getSymbolName(module), name);
  }

  auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(op);
  NORVEX_ASSERT(symOp, "inner reference to an op without inner symbols");
  auto module = op->getParentOfType<FModuleLike>();
  NORVEX_ASSERT(module, "inner reference to an op outside a module");
  hw::InnerSymAttr syms = symOp.getInnerSymAttr();
  StringAttr name = syms ? syms.getSymIfExists(fieldID) : StringAttr();
  if (!name) {
    auto opName = op->getAttrOfType<StringAttr>("name");
    StringRef base =
        opName && !opName.getValue().empty() ? opName.getValue() : "sym";
    name = StringAttr::get(context, getNamespace(module).newName(base));
    symOp.setInnerSymbolAttr(addSymbol(context, syms, name, fieldID));
  }
  return hw::InnerRefAttr::get(SymbolTable::getSymbolName(module), name);
}

hw::InnerRefAttr firrtl::getInnerRefTo(Operation *op,
                                       GetNamespaceCallback getNamespace) {
  return getInnerRefTo(hw::InnerSymTarget(op), getNamespace);
}

//===----------------------------------------------------------------------===//
// FieldRefCache
//===----------------------------------------------------------------------===//

FieldRef FieldRefCache::getFieldRefFromValue(Value value,
                                             bool lookThroughCasts) {
  // The same value can have a different root when casts are looked through, so each mode has its
  // own map.
  auto &refs = lookThroughCasts ? refsThroughCasts : refsNoCasts;
  auto it = refs.find(value);
  if (it != refs.end())
    return it->second;
  // A cached entry is returned without being recomputed, so an answer stays as first found even if
  // the value's defining op changes later.
  FieldRef ref = firrtl::getFieldRefFromValue(value, lookThroughCasts);
  refs.try_emplace(value, ref);
  return ref;
}
