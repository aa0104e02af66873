//===- FIRRTLDrivers.h - drivers, constants and symbols of values -*- C++ -*-===//
//
// Helpers that look at what drives a value (its connects, the wires, nodes
// and casts in between), whether a value is constant, whether a declaration
// must be kept, and how to refer to a declaration or port from outside its
// module.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLDRIVERS_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLDRIVERS_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Support/FieldRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/STLFunctionalExtras.h"

namespace norvex {
namespace firrtl {

//===----------------------------------------------------------------------===//
// Drivers
//===----------------------------------------------------------------------===//

/// Called with a leaf of the walked value and the field that drives it;
/// returning false stops the walk.
using WalkDriverCallback =
    llvm::function_ref<bool(const FieldRef &dst, const FieldRef &src)>;

/// For every leaf (in field-ID order) of `value`, a hardware value, find what
/// drives it and call `callback(leaf, driver)`. The search starts at the leaf
/// and follows, when the respective flag is set: a wire to the matching leaf
/// of the source of the last connect whose destination covers the leaf (a
/// wire nobody drives is its own driver); a node to the same leaf of its
/// input; a cast (bitcast, constcast, ref.cast, uninferredresetcast) to its
/// operand, at field 0 for a bitcast and at the same leaf otherwise. The
/// driver is reported as a field of the root value where the search stopped.
/// Returns false when a callback returned false, true otherwise.
bool walkDrivers(mlir::Value value, bool lookThroughWires,
                 bool lookThroughNodes, bool lookThroughCasts,
                 WalkDriverCallback callback);

/// Whether `value` is defined by a hardware constant (an op with the
/// ConstantLike trait and a hardware result), or by a bitcast or constcast
/// of a constant. Block arguments and invalid values are not constant.
bool isConstant(mlir::Value value);

//===----------------------------------------------------------------------===//
// Connections
//===----------------------------------------------------------------------===//

/// The only connect whose destination is exactly `value`; null when there is
/// none or more than one.
FConnectLike getSingleConnectUserOf(mlir::Value value);

/// The source of getSingleConnectUserOf(value), or null.
mlir::Value getDriverFromConnect(mlir::Value value);

/// The property assignment whose destination is `value`, or null.
PropAssignOp getPropertyAssignment(mlir::Value value);

//===----------------------------------------------------------------------===//
// Names and annotations
//===----------------------------------------------------------------------===//

/// Whether the op's annotations hold a DontTouchAnnotation. An inner symbol
/// alone does not count.
bool hasDontTouch(mlir::Operation *op);
/// The same for a value: for a port of a module body the module's port
/// annotations, else the defining op's annotations.
bool hasDontTouch(mlir::Value value);

/// Whether `op` is a named declaration whose name may be dropped.
bool hasDroppableName(mlir::Operation *op);

//===----------------------------------------------------------------------===//
// Inner symbol targets
//===----------------------------------------------------------------------===//

/// The value and field an inner symbol target names: a port gives the
/// module's block argument, an op its target result. The value is null when
/// the op has no target result (an instance) or the module no body.
FieldRef getFieldRefForTarget(const hw::InnerSymTarget &target);

/// Gives the namespace of inner symbols of a module.
using GetNamespaceCallback =
    llvm::function_ref<hw::InnerSymbolNamespace &(FModuleLike module)>;

/// An inner reference to `target` (an op implementing the inner symbol
/// interface, or a port of a module-like, at a field). When the field has no
/// symbol yet, a public one is added, named from `getNamespace(module)` after
/// the op's "name" or the port name ("sym" when that is empty).
hw::InnerRefAttr getInnerRefTo(const hw::InnerSymTarget &target,
                               GetNamespaceCallback getNamespace);
/// The same for field 0 of an op.
hw::InnerRefAttr getInnerRefTo(mlir::Operation *op,
                               GetNamespaceCallback getNamespace);

//===----------------------------------------------------------------------===//
// FieldRefCache
//===----------------------------------------------------------------------===//

/// Memoises getFieldRefFromValue. Meant for one pass run over IR whose
/// sub-element ops do not change meanwhile; not thread-safe.
class FieldRefCache {
public:
  FieldRef getFieldRefFromValue(mlir::Value value,
                                bool lookThroughCasts = false);

  /// Forget every cached result.
  void clear() {
    refsNoCasts.clear();
    refsThroughCasts.clear();
  }

private:
  llvm::DenseMap<mlir::Value, FieldRef> refsNoCasts;
  llvm::DenseMap<mlir::Value, FieldRef> refsThroughCasts;
};

} // namespace firrtl
} // namespace norvex

#endif
