//===- WiringProblem.h - connections requested by annotations --------------===//
//
// Some annotations ask for a connection between two values that may live in
// different modules: the legacy wiring pins and the leaves of views. Their
// appliers record each request as a WiringProblem in the annotation-lowering
// state; once every annotation is applied, the solver turns all of them into
// ports along the instance paths and connections between the port chains.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_ANNOTATIONS_WIRINGPROBLEM_H
#define NORVEX_TRANSFORMS_ANNOTATIONS_WIRINGPROBLEM_H

#include "mlir/IR/Value.h"
#include "mlir/Support/LLVM.h"
#include "mlir/Support/LogicalResult.h"
#include <string>

namespace norvex {
namespace firrtl {

struct ApplyState;

/// One requested connection: `sink` must end up driven by `source`.
struct WiringProblem {
  /// How the signal travels through the ports the solver adds.
  enum class PortStyle : unsigned {
    /// Reference-typed (probe) ports, unless the lowering run disables them
    /// ("no-ref-type-ports"); then ports of the values' own types.
    ReferencePreferred = 0,
    /// Always ports of the values' own types.
    PlainPorts = 1,
  };

  /// The value that drives the connection.
  mlir::Value source;
  /// The value to be driven.
  mlir::Value sink;
  /// When not empty, the name of the first port added on each side; when
  /// empty, that name is derived from the value.
  std::string portNameHint;
  PortStyle portStyle = PortStyle::ReferencePreferred;
};

/// Connect every source of `state.wiringProblems` to its sink: directly when
/// they share a block or a module, otherwise through new ports along both
/// instance paths below the module where the paths meet. Reports the first
/// problem that cannot be solved and fails.
mlir::LogicalResult solveWiringProblems(ApplyState &state);

} // namespace firrtl
} // namespace norvex

#endif // NORVEX_TRANSFORMS_ANNOTATIONS_WIRINGPROBLEM_H
