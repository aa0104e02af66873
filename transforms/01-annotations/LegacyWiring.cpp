//===- LegacyWiring.cpp - source and sink pins of the wiring annotations ---===//
//
// A pair of annotation classes asks for a connection between two distant
// points of the design: a source annotation names the value that drives a
// named pin, sink annotations name the values the pin drives. The applier
// only records those values under their pin; once every annotation has been
// applied, annotation lowering turns each complete pin into wiring problems,
// one per sink, and the wiring solver makes the ports and connections.
//
//===----------------------------------------------------------------------===//

#include "norvex/Transforms/AnnotationRegistry.h"

#include "WiringProblem.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral wiringSourceClass =
    "firrtl.passes.wiring.SourceAnnotation";
static constexpr llvm::StringLiteral wiringSinkClass =
    "firrtl.passes.wiring.SinkAnnotation";

LogicalResult firrtl::applyWiring(const AnnoPathValue &target,
                                  DictionaryAttr anno, ApplyState &state) {
  auto loc = state.circuit.getLoc();
  StringRef clazz;
  if (auto classAttr = anno.getAs<StringAttr>("class"))
    clazz = classAttr.getValue();
  bool isSource = clazz == wiringSourceClass;

  Operation *targetOp = target.annoTarget.getOp();
  if (!targetOp)
    return mlir::emitError(loc, "Annotation has invalid target: ") << anno,
           failure();

  // The value the annotation names, and where accesses to its fields go.
  ImplicitLocOpBuilder builder(targetOp->getLoc(), targetOp->getContext());
  Value value;
  if (target.annoTarget.isPort()) {
    unsigned portNo = target.annoTarget.getPortNo();
    if (auto module = dyn_cast<FModuleOp>(targetOp)) {
      // Reads of an input go first in the body; writes to a sink go last.
      if (isSource)
        builder.setInsertionPointToStart(module.getBodyBlock());
      else
        builder.setInsertionPointToEnd(module.getBodyBlock());
      value = module.getArgument(portNo);
    } else if (auto extModule = dyn_cast<FExtModuleOp>(targetOp)) {
      // A port of an external module is reached through its instance: the
      // one the target names, or else the only one there is.
      InstanceOp instance;
      if (!target.instancePath.empty()) {
        instance = target.instancePath.back();
      } else {
        auto paths = state.instancePathCache.getAbsolutePaths(
            cast<igraph::ModuleOpInterface>(extModule.getOperation()));
        if (paths.size() == 1 && !paths[0].empty())
          instance = dyn_cast<InstanceOp>(
            igraph::InstanceOpInterface(paths[0].back()).getOperation());
        if (!instance)
          return mlir::emitError(loc, "cannot resolve a unique instance path "
                                      "from the external module target ")
                     << target.annoTarget,
                 failure();
      }
      state.wiringEndpointInstances.insert(instance);
      builder.setInsertionPointAfter(instance);
      value = instance->getResult(portNo);
    } else {
      return mlir::emitError(loc, "Annotation has invalid target: ") << anno,
             failure();
    }
  } else if (isa<WireOp, RegOp, RegResetOp>(targetOp)) {
    builder.setInsertionPointAfter(targetOp);
    value = targetOp->getResult(0);
  } else {
    return mlir::emitError(loc, "Annotation targets non-wireable operation: ")
               << anno,
           failure();
  }

  // The field accesses are made before the pin is looked at, so they exist
  // even when the pin turns out to be bad.
  value = getValueByFieldID(builder, value, target.fieldIndex);

  auto pin = anno.getAs<StringAttr>("pin");
  if (!pin)
    return mlir::emitError(
               loc, "Annotation does not have an associated pin name: ")
               << anno,
           failure();

  auto &problem = state.legacyWiringProblems[pin];
  if (isSource) {
    if (problem.source)
      return mlir::emitError(loc, "More than one ")
                 << wiringSourceClass << " defined for pin "
                 << pin.getValue(),
             failure();
    problem.source = value;
    return success();
  }
  if (clazz == wiringSinkClass)
    problem.sinks.push_back(value);
  return success();
}
