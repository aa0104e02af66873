//===- AnnoTarget.h - what an annotation is attached to ---------*- C++ -*-===//
//
// An AnnoTarget is an operation, or one port of it: a port of a module-like,
// or (after target resolution) a port of an instance or a memory. The
// annotations of a target live on the op ("annotations") or in its
// "portAnnotations".
//
// AnnoTargetCache maps the names inside one module to their targets;
// CircuitTargetCache holds one per module, built on first use.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_ANNOTARGET_H
#define NORVEX_DIALECT_FIRRTL_ANNOTARGET_H

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "mlir/IR/Diagnostics.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringMap.h"

namespace norvex {
namespace firrtl {

/// An operation or one of its ports. A default-constructed target is null.
class AnnoTarget {
public:
  /// The port number of a target that is the op itself.
  static constexpr unsigned noPort = ~0u;

  AnnoTarget() = default;
  AnnoTarget(mlir::Operation *op, unsigned portNo)
      : op(op), portNo(portNo) {}

  explicit operator bool() const { return op != nullptr; }
  bool operator==(const AnnoTarget &other) const {
    return op == other.op && portNo == other.portNo;
  }
  bool operator!=(const AnnoTarget &other) const { return !(*this == other); }

  mlir::Operation *getOp() const { return op; }
  /// The port number, or `noPort` (-1) for the op itself.
  unsigned getPortNo() const { return portNo; }
  bool isPort() const { return op && portNo != noPort; }

  /// The module-like the target belongs to: the op itself for a module-like
  /// or its port, else the module-like enclosing the op (null when none).
  FModuleLike getModule() const;

  /// The type of the target (null for a module and for ops without one
  /// typed target result).
  FIRRTLType getType() const;

  /// The annotations of the target and their replacement.
  AnnotationSet getAnnotations() const;
  void setAnnotations(AnnotationSet annotations) const;

  template <typename T> bool isa() const { return T::classof(*this); }
  template <typename T> T dyn_cast() const {
    return isa<T>() ? T(op, portNo) : T();
  }
  template <typename T> T cast() const {
    NORVEX_ASSERT(isa<T>(), "invalid AnnoTarget cast");
    return T(op, portNo);
  }

private:
  mlir::Operation *op = nullptr;
  unsigned portNo = noPort;
};

/// A target that is an operation as a whole.
class OpAnnoTarget : public AnnoTarget {
public:
  OpAnnoTarget() = default;
  explicit OpAnnoTarget(mlir::Operation *op) : AnnoTarget(op, noPort) {}
  /// The common (op, port) form used by AnnoTarget::cast; the port number is
  /// ignored.
  OpAnnoTarget(mlir::Operation *op, unsigned) : OpAnnoTarget(op) {}

  static bool classof(const AnnoTarget &target) {
    return target.getOp() && !target.isPort();
  }

  /// A reference to this op for the last element of a hierarchical path: a
  /// module-like is named by its symbol (FlatSymbolRefAttr); any other op by
  /// `#hw.innerref<@Module::@sym>`, giving it the public symbol
  /// `ns.newName(base)` first when it has none (base: the op's "name", else
  /// "sym"). `ns` must be the namespace of the enclosing module. Null when
  /// the op cannot carry an inner symbol.
  mlir::Attribute getNLAReference(hw::InnerSymbolNamespace &ns) const;
};

/// A target that is one port of an operation.
class PortAnnoTarget : public AnnoTarget {
public:
  PortAnnoTarget() = default;
  PortAnnoTarget(mlir::Operation *op, unsigned portNo)
      : AnnoTarget(op, portNo) {}

  static bool classof(const AnnoTarget &target) { return target.isPort(); }

  /// The port's name.
  mlir::StringAttr getPortName() const;

  /// A reference for the last element of a hierarchical path: for a port of
  /// a module-like `#hw.innerref<@Module::@sym>` to the port, which gets the
  /// public symbol `ns.newName(port name)` (or "sym") when it has none; for
  /// a port of an instance or memory the reference of the op itself.
  mlir::Attribute getNLAReference(hw::InnerSymbolNamespace &ns) const;
};

/// Prints the op's "name", the port's name, or "<<Unknown Anno Target>>".
/// (An in-flight diagnostic forwards to this.)
mlir::Diagnostic &operator<<(mlir::Diagnostic &diag, const AnnoTarget &target);

/// A resolved target path: the instances leading to the target (outermost
/// first; empty for a local target), the target and the field inside it.
struct AnnoPathValue {
  llvm::SmallVector<InstanceOp, 6> instancePath;
  AnnoTarget annoTarget;
  unsigned fieldIndex = 0;

  AnnoPathValue() = default;
  /// A local target naming `op` itself.
  explicit AnnoPathValue(mlir::Operation *op) : annoTarget(OpAnnoTarget(op)) {}
  AnnoPathValue(const llvm::SmallVectorImpl<InstanceOp> &path,
                AnnoTarget target, unsigned fieldIndex)
      : instancePath(path.begin(), path.end()), annoTarget(target),
        fieldIndex(fieldIndex) {}

  bool isLocal() const { return instancePath.empty(); }
  bool isNonLocal() const { return !instancePath.empty(); }
};

/// The targets of one module by name: its ports, then the instances,
/// memories, nodes, registers, wires, CHIRRTL memories and ports, and
/// printfs of its body.
class AnnoTargetCache {
public:
  AnnoTargetCache() = default;
  /// Fills the cache from the ports and body of `module`.
  explicit AnnoTargetCache(FModuleLike module);

  /// The target named `name`, or null.
  AnnoTarget getTargetForName(llvm::StringRef name) const {
    auto it = targets.find(name);
    return it == targets.end() ? AnnoTarget() : it->second;
  }

  /// Record `op` under its "name" if it is one of the named kinds above, the
  /// name is non-empty and not yet taken (the first entry keeps a name).
  void insertOp(mlir::Operation *op);
  /// Record port `portNo` of `module` under its name unless taken.
  void insertPort(FModuleLike module, unsigned portNo);

private:
  llvm::StringMap<AnnoTarget> targets;
};

/// One AnnoTargetCache per module, built from the module when first asked
/// for.
class CircuitTargetCache {
public:
  /// The cache of `module`, built now if there is none.
  AnnoTargetCache &getOrCreateCacheFor(mlir::Operation *module);

  /// The target named `name` in `module`.
  AnnoTarget lookup(FModuleLike module, llvm::StringRef name) {
    return getOrCreateCacheFor(module).getTargetForName(name);
  }

  /// Record a new op in the cache of its enclosing module, if that cache has
  /// been built (otherwise it is found when the cache is built).
  void insertOp(mlir::Operation *op);

private:
  llvm::DenseMap<mlir::Operation *, AnnoTargetCache> targetCaches;
};

} // namespace firrtl
} // namespace norvex

#endif
