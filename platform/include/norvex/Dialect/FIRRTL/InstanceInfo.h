//===- InstanceInfo.h - where modules are instantiated ----------*- C++ -*-===//
//
// Facts about the instance paths of every module of a circuit: whether they
// pass through the design under test (the DUT), whether they stay inside the
// design (no layer block, bind, or companion on the way down from the DUT),
// and whether they run through layer-only instances.
//
// The DUT is the first module in circuit order carrying the DUT annotation;
// the effective DUT is the DUT, or the top module when there is none. An
// instance leaves the design when it sits (at any depth) in a layer block,
// carries "lowerToBind" or "doNotPrint", or instantiates a module carrying
// the companion annotation.
//
// Every query is about the absolute paths of a module (paths from the top
// module): an "any" query holds when some path has the property, an "all"
// query when every path has it. Both are false for a module without paths.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_INSTANCEINFO_H
#define NORVEX_DIALECT_FIRRTL_INSTANCEINFO_H

#include "mlir/IR/Operation.h"
#include "mlir/Pass/AnalysisManager.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/DenseMap.h"

namespace norvex {
namespace firrtl {

class InstanceInfo {
public:
  /// The class of the annotation marking the design under test.
  static constexpr llvm::StringLiteral dutAnnoClass =
      "varnel.enterprise.firrtl.MarkDUTAnnotation";
  /// The class of the annotation marking a companion module (a view of the
  /// design that is not part of it).
  static constexpr llvm::StringLiteral companionAnnoClass =
      "varnel.enterprise.velltorin.ViewAnnotation.companion";

  /// Computes the facts for `op`, a circuit or a builtin module holding one,
  /// over an instance graph built for the purpose.
  explicit InstanceInfo(mlir::Operation *op);
  /// Computes the facts for `op` over the instance graph the analysis manager
  /// holds (or builds) for it.
  InstanceInfo(mlir::Operation *op, mlir::AnalysisManager &am);

  InstanceInfo(const InstanceInfo &) = default;
  InstanceInfo &operator=(const InstanceInfo &) = default;

  //===--------------------------------------------------------------------===//
  // The DUT
  //===--------------------------------------------------------------------===//

  /// The DUT, or null when no module carries the DUT annotation.
  igraph::ModuleOpInterface getDut() const {
    return llvm::cast_or_null<igraph::ModuleOpInterface>(dut);
  }
  bool hasDut() const { return dut != nullptr; }
  bool isDut(igraph::ModuleOpInterface module) const;

  /// The DUT, else the top module (null when the circuit has neither).
  igraph::ModuleOpInterface getEffectiveDut() const {
    return llvm::cast_or_null<igraph::ModuleOpInterface>(effectiveDut);
  }
  bool isEffectiveDut(igraph::ModuleOpInterface module) const;

  //===--------------------------------------------------------------------===//
  // Path queries
  //===--------------------------------------------------------------------===//

  /// Some / every path passes through the DUT (the DUT itself included).
  /// Exclusions from the design do not matter here.
  bool anyInstanceUnderDut(igraph::ModuleOpInterface module) const;
  bool allInstancesUnderDut(igraph::ModuleOpInterface module) const;

  /// The same with the effective DUT.
  bool anyInstanceUnderEffectiveDut(igraph::ModuleOpInterface module) const;
  bool allInstancesUnderEffectiveDut(igraph::ModuleOpInterface module) const;

  /// Some / every path passes through the DUT and no instance from the DUT
  /// downward leaves the design. Always false without a DUT.
  bool anyInstanceInDesign(igraph::ModuleOpInterface module) const;
  bool allInstancesInDesign(igraph::ModuleOpInterface module) const;

  /// The same with the effective DUT: without a DUT, the whole circuit
  /// reachable from the top, minus the subtrees that leave the design.
  bool anyInstanceInEffectiveDesign(igraph::ModuleOpInterface module) const;
  bool allInstancesInEffectiveDesign(igraph::ModuleOpInterface module) const;

  /// Some / every path holds an instance that is under a layer.
  bool anyInstanceUnderLayer(igraph::ModuleOpInterface module) const;
  bool allInstancesUnderLayer(igraph::ModuleOpInterface module) const;

  /// Whether `inst` lies (at any depth) in a layer block or carries
  /// "doNotPrint".
  static bool isInstanceUnderLayer(InstanceOp inst);

  //===--------------------------------------------------------------------===//
  // Properties
  //===--------------------------------------------------------------------===//

  /// Whether the module has a property-typed port, holds an op with a
  /// property-typed operand or result, or instantiates (by instance or
  /// object) a module for which this holds.
  bool moduleContainsProperties(igraph::ModuleOpInterface module) const;

private:
  /// Whether some and whether every path of a module has a property.
  struct PathFacts {
    bool any = false;
    bool all = false;
  };

  struct ModuleFacts {
    PathFacts underDut;
    PathFacts underEffectiveDut;
    PathFacts inDesign;
    PathFacts inEffectiveDesign;
    PathFacts underLayer;
    bool containsProperties = false;
  };

  void compute(InstanceGraph &graph);
  const ModuleFacts *lookup(igraph::ModuleOpInterface module) const;

  mlir::Operation *dut = nullptr;
  mlir::Operation *effectiveDut = nullptr;
  llvm::DenseMap<mlir::Operation *, ModuleFacts> facts;
};

} // namespace firrtl
} // namespace norvex

#endif
