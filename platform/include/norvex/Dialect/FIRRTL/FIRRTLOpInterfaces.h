#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLOPINTERFACES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLOPINTERFACES_H

#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Support/InstanceGraphInterface.h"
#include "llvm/ADT/BitVector.h"

namespace norvex {
namespace firrtl {

class FModuleLike;
class FInstanceLike;

/// One port of a module-like or instance-like operation.
struct PortInfo {
  mlir::StringAttr name;
  mlir::Type type;
  Direction direction = Direction::In;
  /// The port's inner symbol, or null.
  hw::InnerSymAttr sym = {};
  mlir::Location loc;
  AnnotationSet annotations;
  /// An ArrayAttr of indices of the domain ports this port is associated
  /// with, or null for none.
  mlir::Attribute domains = {};

  PortInfo(mlir::StringAttr name, mlir::Type type, Direction direction,
           hw::InnerSymAttr sym = {}, std::optional<mlir::Location> loc = {},
           std::optional<AnnotationSet> annos = {},
           mlir::Attribute domains = {})
      : name(name), type(type), direction(direction), sym(sym),
        loc(loc ? *loc : mlir::UnknownLoc::get(type.getContext())),
        annotations(annos ? *annos : AnnotationSet(type.getContext())),
        domains(domains) {}

  llvm::StringRef getName() const { return name ? name.getValue() : ""; }
  bool isInput() const { return direction == Direction::In; }
  bool isOutput() const { return direction == Direction::Out; }
  /// The domain indices as an array (null when the port has none).
  mlir::ArrayAttr getDomains() const {
    return llvm::dyn_cast_or_null<mlir::ArrayAttr>(domains);
  }
};

/// The number of ports of a module-like operation.
size_t getNumPorts(mlir::Operation *op);

namespace detail {
// Shared implementations of the module-like and instance-like interfaces;
// they work on the generic port attributes of the operation.
PortInfo getPort(mlir::Operation *op, size_t index);
llvm::SmallVector<PortInfo> getPorts(mlir::Operation *op);
mlir::ArrayAttr getAnnotationsAttrForPort(mlir::Operation *op, size_t index);
mlir::ArrayAttr getDomainInfoAttrForPort(mlir::Operation *op, size_t index);
hw::InnerSymAttr getPortSymbolAttr(mlir::Operation *op, size_t index);
void setPortSymbolAttr(mlir::Operation *op, size_t index,
                       hw::InnerSymAttr sym);
void setPortSymbols(mlir::Operation *op, llvm::ArrayRef<mlir::Attribute> syms);
void insertPorts(mlir::Operation *op,
                 llvm::ArrayRef<std::pair<unsigned, PortInfo>> ports);
void erasePorts(mlir::Operation *op, const llvm::BitVector &portIndices);
mlir::LogicalResult verifyModuleLikeOp(mlir::Operation *op);
mlir::LogicalResult verifyForceableOp(mlir::Operation *op);
ClassType getInstanceTypeForClassLike(mlir::Operation *op);

/// Move the uses of every result of `oldOp` to the matching result of
/// `newOp`, which has the ports of `oldOp` with `ports` inserted.
void replaceUsesAfterInsert(
    mlir::Operation *oldOp, mlir::Operation *newOp,
    llvm::ArrayRef<std::pair<unsigned, PortInfo>> ports);
/// Move the uses of every kept result of `oldOp` to the matching result of
/// `newOp`, which has the ports of `oldOp` minus `erasures`.
void replaceUsesAfterErase(mlir::Operation *oldOp, mlir::Operation *newOp,
                           const llvm::BitVector &erasures);

//===----------------------------------------------------------------------===//
// Port list editing on raw attribute arrays; shared by module-likes and
// instance-likes.
//===----------------------------------------------------------------------===//

/// The new index of every old port after inserting ports at the given
/// (pre-insertion) indices, which must be sorted.
llvm::SmallVector<unsigned>
getPortIndexMapAfterInsert(size_t numOldPorts,
                           llvm::ArrayRef<unsigned> insertionIndices);
/// Rewrite one port's domain indices through `map` (old index -> new index,
/// or ~0u for an erased port, whose entries are dropped). Rewritten entries
/// are ui32 integers.
mlir::ArrayAttr remapDomainIndices(mlir::MLIRContext *context,
                                   mlir::Attribute domains,
                                   llvm::ArrayRef<unsigned> map);
/// The domain info after insertion: empty when the old info is empty and no
/// inserted port carries domains, else one entry per port.
mlir::ArrayAttr insertDomainInfo(
    mlir::MLIRContext *context, mlir::ArrayAttr oldInfo, size_t numOldPorts,
    llvm::ArrayRef<std::pair<unsigned, PortInfo>> ports);
/// The domain info after erasure (stays empty when empty).
mlir::ArrayAttr eraseDomainInfo(mlir::MLIRContext *context,
                                mlir::ArrayAttr oldInfo, size_t numOldPorts,
                                const llvm::BitVector &erasures);
/// The port annotations after insertion: empty when the old array is empty
/// and no inserted port has annotations, else one array per port.
mlir::ArrayAttr insertPortAnnotations(
    mlir::MLIRContext *context, mlir::ArrayAttr oldAnnos, size_t numOldPorts,
    llvm::ArrayRef<std::pair<unsigned, PortInfo>> ports);
/// Drop the elements whose bits are set (an empty array stays empty).
mlir::ArrayAttr eraseElements(mlir::MLIRContext *context, mlir::ArrayAttr array,
                              const llvm::BitVector &erasures);
/// Result of inserting into a parallel array: `get(port)` gives the value
/// stored for each inserted port.
llvm::SmallVector<mlir::Attribute> insertElements(
    llvm::ArrayRef<mlir::Attribute> old,
    llvm::ArrayRef<std::pair<unsigned, PortInfo>> ports,
    llvm::function_ref<mlir::Attribute(const PortInfo &)> get);
} // namespace detail

} // namespace firrtl
} // namespace norvex

#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.h.inc"

#endif
