//===- ObjectModelIR.h - metadata as FIRRTL classes and objects -*- C++ -*-===//
//
// The object-model side of the metadata pass: schema classes with one field
// per fact, objects of them for every memory, retime module and black box,
// per-kind metadata classes gathering those objects as output ports, and the
// top-level class "Varnel_Metadata" that the top module exposes.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_MEMORY_OBJECTMODELIR_H
#define NORVEX_TRANSFORMS_MEMORY_OBJECTMODELIR_H

#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/InstanceInfo.h"
#include "norvex/Dialect/HW/HierPathCache.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/APSInt.h"
#include <optional>

namespace norvex {
namespace firrtl {

/// The value of an integer attribute as a property integer: signed integers
/// are kept; a signless or unsigned one of width w becomes a signed integer
/// of width w, or of width w + 1 when its top bit is set, so that it stays
/// non-negative.
llvm::APSInt toPropertyInteger(mlir::IntegerAttr attr);

/// Whether `entry` of a memory's "extraPorts" is a dictionary with a string
/// "name", a string "direction" and an integer "width".
bool isWellFormedExtraPort(mlir::Attribute entry);

class ObjectModelIR {
public:
  ObjectModelIR(CircuitOp circuit, InstanceGraph &instanceGraph,
                InstanceInfo &instanceInfo,
                hw::InnerSymbolNamespaceCollection &moduleNamespaces);

  /// Describe memory `mem` (its extra ports must be well formed).
  mlir::LogicalResult addMemory(FMemModuleOp mem);
  /// Describe retime module `module`.
  mlir::LogicalResult addRetimeModule(FModuleLike module);
  /// Describe black box `ext` with its libraries.
  mlir::LogicalResult addBlackBoxModule(FExtModuleOp ext, bool inDut,
                                        llvm::ArrayRef<llvm::StringRef> libs);
  /// Build "Varnel_Metadata" and its object at the end of `top`. Gives null
  /// when there is nothing to describe; fails on a class name clash.
  mlir::FailureOr<mlir::Value> instantiateVarnelMetadata(FModuleOp top);

  /// A path value for `op` (tracked through `path` when given) or, without
  /// an op, an untracked reference path. The trackers reach their targets in
  /// flushPathRefs().
  mlir::Value createPathRef(mlir::Operation *op, hw::HierPathOp path,
                            mlir::ImplicitLocOpBuilder &builder);
  /// Attach the trackers of every path created so far to their targets.
  void flushPathRefs() { pathRefs.flush(); }

  hw::HierPathCache &getPathCache() { return pathCache; }
  igraph::InstancePathCache &getInstancePathCache() { return pathsCache; }
  hw::InnerRefAttr getInnerRefTo(mlir::Operation *op);

private:
  /// A new class at the end of the circuit body, or an error when the
  /// circuit already holds a symbol of that name.
  mlir::FailureOr<ClassOp> createClass(llvm::StringRef name,
                                       llvm::ArrayRef<llvm::StringRef> fields,
                                       llvm::ArrayRef<mlir::Type> types);
  mlir::LogicalResult ensureMemoryClasses();
  mlir::LogicalResult ensureRetimeClasses();
  mlir::LogicalResult ensureBlackBoxClasses();
  /// Append an output port `portName` to `cls` carrying `object`.
  void addEntry(ClassOp cls, llvm::StringRef portName, mlir::Value object,
                mlir::Location argLoc);
  /// Assign `value` to field `field` of `object`.
  void assignField(mlir::ImplicitLocOpBuilder &b, mlir::Value object,
                   unsigned field, mlir::Value value);
  /// The property value of an attribute, or null.
  mlir::Value toProperty(mlir::ImplicitLocOpBuilder &b, mlir::Attribute attr);

  mlir::MLIRContext *context;
  CircuitOp circuit;
  CircuitNamespace circuitNamespace;
  InstanceGraph &instanceGraph;
  InstanceInfo &instanceInfo;
  igraph::InstancePathCache pathsCache;
  hw::HierPathCache pathCache;
  hw::InnerSymbolNamespaceCollection &moduleNamespaces;
  /// A memory below an instance gets one path through it per instance path,
  /// so trackers are attached in one update per target.
  PathRefBuilder pathRefs;

  ClassOp memorySchema, extraPortsSchema, memoryMetadata;
  ClassOp retimeSchema, retimeMetadata;
  ClassOp blackBoxSchema, blackBoxMetadata;
};

} // namespace firrtl
} // namespace norvex

#endif
