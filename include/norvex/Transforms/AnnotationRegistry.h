//===- AnnotationRegistry.h - annotation classes and their handling --------===//
//
// Annotation lowering looks every raw annotation's class up in one
// process-wide table. Each entry pairs a resolver, which turns the
// annotation's "target" into a place in the IR, with an applier, which
// attaches the annotation there or turns it into attributes, queued
// annotations or wiring problems. This header declares the table's entry
// type and registration, the state that resolvers and appliers share during
// one lowering run, the resolvers, the generic appliers, the appliers that
// live in other files, and the typed readers of annotation members.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_ANNOTATIONREGISTRY_H
#define NORVEX_TRANSFORMS_ANNOTATIONREGISTRY_H

#include "norvex/Dialect/FIRRTL/AnnoTarget.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/HierPathCache.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Support/InstancePath.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "mlir/IR/Location.h"
#include "mlir/IR/SymbolTable.h"
#include "mlir/Support/LLVM.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/ADT/Twine.h"
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace norvex {
namespace firrtl {

/// A connection to be made between two values of (possibly) different
/// modules; defined with the wiring solver (WiringProblem.h).
struct WiringProblem;
struct ApplyState;

//===----------------------------------------------------------------------===//
// Record table
//===----------------------------------------------------------------------===//

/// Turns an annotation's target into a resolved target; no value when it
/// cannot (the resolver has reported why).
using AnnoResolverFn = llvm::function_ref<std::optional<AnnoPathValue>(
    mlir::DictionaryAttr anno, ApplyState &state)>;
/// Attaches an annotation at its resolved target, or turns it into something
/// else.
using AnnoApplierFn = llvm::function_ref<mlir::LogicalResult(
    const AnnoPathValue &target, mlir::DictionaryAttr anno,
    ApplyState &state)>;

/// One entry of the annotation record table. Both members are non-owning
/// references: whatever they refer to (a plain function, as for every
/// built-in entry) must live as long as the table.
struct AnnoRecord {
  AnnoResolverFn resolver;
  AnnoApplierFn applier;
};

/// Add an entry for annotation class `annoClass`. A class that already has an
/// entry keeps it: `errorHandler`, when given, receives
/// "annotation record '<class>' is registered twice\n" and the result is
/// failure. Not synchronised with lowering runs: register before lowering.
mlir::LogicalResult
registerAnnotationRecord(llvm::StringRef annoClass, AnnoRecord record,
                         const std::function<void(llvm::Twine)> &errorHandler =
                             std::function<void(llvm::Twine)>());

/// The entry of `annoClass` (compared exactly), or null.
const AnnoRecord *getAnnotationRecord(llvm::StringRef annoClass);

//===----------------------------------------------------------------------===//
// State of one lowering run
//===----------------------------------------------------------------------===//

/// The pins of the legacy wiring annotations: the value that drives a pin and
/// the values it must drive, in the order their annotations were applied.
struct LegacyWiringProblem {
  /// Null until the pin's source annotation has been applied.
  mlir::Value source;
  llvm::SmallVector<mlir::Value> sinks;
};

/// Everything resolvers and appliers share during one lowering run. Created
/// and destroyed by the annotation-lowering pass.
struct ApplyState {
  /// Queues one annotation: it is resolved and applied next, in the same run.
  using AddToWorklistFn = llvm::function_ref<void(mlir::DictionaryAttr)>;

  ApplyState(CircuitOp circuit, mlir::SymbolTable &symbolTable,
             AddToWorklistFn queueAnnotation,
             igraph::InstancePathCache &instancePathCache,
             bool noRefTypePorts);
  ~ApplyState();
  ApplyState(const ApplyState &) = delete;
  ApplyState &operator=(const ApplyState &) = delete;

  /// The circuit being lowered; its location carries the run's diagnostics.
  CircuitOp circuit;
  /// The symbol table of the circuit.
  mlir::SymbolTable &symbolTable;
  /// Named targets of each module, built on demand during resolution. An
  /// applier that creates a named op while lowering goes on tells it with
  /// `targetCache.insertOp(op)`.
  CircuitTargetCache targetCache;
  /// Queue an annotation (see AddToWorklistFn).
  AddToWorklistFn queueAnnotation;
  /// Instance paths over the circuit's instance graph
  /// (`instancePathCache.instanceGraph`).
  igraph::InstancePathCache &instancePathCache;
  /// Creates or reuses the hierarchical paths of non-local annotations.
  HierPathCache hierPathCache;
  /// Added to the statistic "num-reused-hierpath" at the end of the run.
  uint64_t reusedHierPathCount = 0;
  /// Wiring connects through plain ports only (option "no-ref-type-ports").
  bool noRefTypePorts;
  /// Instances through which a legacy wiring annotation named a port of an
  /// external module.
  llvm::DenseSet<InstanceOp> wiringEndpointInstances;
  /// The pins of the legacy wiring annotations, in the order the pins were
  /// first mentioned.
  llvm::MapVector<mlir::StringAttr, LegacyWiringProblem> legacyWiringProblems;
  /// Connections to make; solved once after the last annotation is applied.
  std::vector<WiringProblem> wiringProblems;
  /// The inner-symbol namespace of each module (see namespaceFor).
  std::map<mlir::Operation *, hw::InnerSymbolNamespace> innerSymbolNamespaces;
  /// The counter behind newID.
  uint32_t nextAnnotationID = 0;

  /// A fresh annotation id of this run (0, 1, ...), as a 64-bit signless
  /// integer attribute.
  mlir::IntegerAttr newID();

  /// The inner-symbol namespace of `module`, created on first use from the
  /// inner symbols the module holds then. The reference stays valid for the
  /// whole run.
  hw::InnerSymbolNamespace &namespaceFor(mlir::Operation *module);
};

//===----------------------------------------------------------------------===//
// Resolvers
//===----------------------------------------------------------------------===//

/// The string member "target" is required; it is resolved in the circuit.
std::optional<AnnoPathValue> stdResolve(mlir::DictionaryAttr anno,
                                        ApplyState &state);
/// As stdResolve when "target" is present; without it, the circuit.
std::optional<AnnoPathValue> tryResolve(mlir::DictionaryAttr anno,
                                        ApplyState &state);
/// Always the circuit; "target" is not looked at.
std::optional<AnnoPathValue> noResolve(mlir::DictionaryAttr anno,
                                       ApplyState &state);

//===----------------------------------------------------------------------===//
// Generic appliers and the IR annotation convention
//===----------------------------------------------------------------------===//

/// Attach `anno` without its "target" to the resolved target. A non-local
/// target adds "norvex.nonlocal" naming the hierarchical path of the
/// target's instance path (or fails when `allowNonLocal` is false); a field
/// target adds "norvex.fieldID".
mlir::LogicalResult applyWithoutTargetImpl(const AnnoPathValue &target,
                                           mlir::DictionaryAttr anno,
                                           ApplyState &state,
                                           bool allowNonLocal);

/// applyWithoutTargetImpl behind a filter: a port target passes when
/// `allowPorts`; an op target passes when `Ops` is empty or holds the op's
/// class. A target that does not pass fails without a diagnostic.
template <bool allowNonLocal, bool allowPorts, typename... Ops>
mlir::LogicalResult applyWithoutTarget(const AnnoPathValue &target,
                                       mlir::DictionaryAttr anno,
                                       ApplyState &state) {
  if (target.annoTarget.isPort()) {
    if (!allowPorts)
      return mlir::failure();
  } else if constexpr (sizeof...(Ops) > 0) {
    if (!llvm::isa<Ops...>(target.annoTarget.getOp()))
      return mlir::failure();
  }
  return applyWithoutTargetImpl(target, anno, state, allowNonLocal);
}

/// Attach one annotation made of `members` (plus "norvex.fieldID" when
/// `fieldIndex` is not 0) to `target`: last in the op's "annotations", or in
/// the port's element of "portAnnotations".
void addAnnotation(AnnoTarget target, unsigned fieldIndex,
                   llvm::ArrayRef<mlir::NamedAttribute> members);

/// `array` (null counts as empty) with `element` appended.
mlir::ArrayAttr appendArrayAttr(mlir::ArrayAttr array, mlir::Attribute element);

/// Discards the annotation.
mlir::LogicalResult drop(const AnnoPathValue &target,
                         mlir::DictionaryAttr anno, ApplyState &state);

//===----------------------------------------------------------------------===//
// Appliers of other files
//===----------------------------------------------------------------------===//

/// Legacy wiring: records the source or a sink of a pin
/// ("firrtl.passes.wiring.SourceAnnotation", "...SinkAnnotation").
mlir::LogicalResult applyWiring(const AnnoPathValue &target,
                                mlir::DictionaryAttr anno, ApplyState &state);

/// View annotations: builds the interface description, queues the companion
/// annotation and adds a wiring problem per view leaf.
mlir::LogicalResult applyVTTView(const AnnoPathValue &target,
                                 mlir::DictionaryAttr anno, ApplyState &state);

/// Trace-name annotations: queues a trace annotation for the target (and a
/// dont-touch annotation for ports and declarations).
mlir::LogicalResult applyTraceName(const AnnoPathValue &target,
                                   mlir::DictionaryAttr anno,
                                   ApplyState &state);

/// Memory tap annotations are not supported: reports so at the circuit and
/// fails.
mlir::LogicalResult applyVTTMemTaps(const AnnoPathValue &target,
                                    mlir::DictionaryAttr anno,
                                    ApplyState &state);

/// Turn every wiring problem of `state` into ports and connections along the
/// instance paths between source and sink (defined with the solver).
mlir::LogicalResult solveWiringProblems(ApplyState &state);

//===----------------------------------------------------------------------===//
// Annotation member readers
//===----------------------------------------------------------------------===//

/// The member `key` of `dict` as an `A`; null after an error at `loc` when it
/// is missing or of another kind. The error reads `whatSpecific` followed by
/// " did not contain required key '<key>'." (or " did not contain the
/// correct type for key '<key>'."), with " with path '<path>'" after
/// `whatSpecific` when `path` is not empty; its note reads "The full
/// <whatFull> is reproduced here: " and `root`. Instantiated for StringAttr,
/// ArrayAttr, DictionaryAttr and BoolAttr.
template <typename A>
A tryGetAsBase(mlir::DictionaryAttr dict, mlir::Attribute root,
               llvm::StringRef key, mlir::Location loc,
               const llvm::Twine &whatSpecific, const llvm::Twine &whatFull,
               const llvm::Twine &path = llvm::Twine());

/// tryGetAsBase for a member of an annotation of class `className`: the error
/// names "Annotation '<className>'", the note "Annotation".
template <typename A>
A tryGetAs(mlir::DictionaryAttr dict, mlir::Attribute root,
           llvm::StringRef key, mlir::Location loc,
           const llvm::Twine &className,
           const llvm::Twine &path = llvm::Twine()) {
  return tryGetAsBase<A>(dict, root, key, loc,
                         "Annotation '" + className + "'", "Annotation",
                         path);
}

extern template mlir::StringAttr
tryGetAsBase<mlir::StringAttr>(mlir::DictionaryAttr, mlir::Attribute,
                               llvm::StringRef, mlir::Location,
                               const llvm::Twine &, const llvm::Twine &,
                               const llvm::Twine &);
extern template mlir::ArrayAttr
tryGetAsBase<mlir::ArrayAttr>(mlir::DictionaryAttr, mlir::Attribute,
                              llvm::StringRef, mlir::Location,
                              const llvm::Twine &, const llvm::Twine &,
                              const llvm::Twine &);
extern template mlir::DictionaryAttr
tryGetAsBase<mlir::DictionaryAttr>(mlir::DictionaryAttr, mlir::Attribute,
                                   llvm::StringRef, mlir::Location,
                                   const llvm::Twine &, const llvm::Twine &,
                                   const llvm::Twine &);
extern template mlir::BoolAttr
tryGetAsBase<mlir::BoolAttr>(mlir::DictionaryAttr, mlir::Attribute,
                             llvm::StringRef, mlir::Location,
                             const llvm::Twine &, const llvm::Twine &,
                             const llvm::Twine &);

} // namespace firrtl
} // namespace norvex

#endif
