//===- Passes.td - the FIRRTL transformation passes ------------------------===//
//
// Every pass of the library: argument, summary, anchor, dependent dialects,
// options and statistics. The pass bases (impl::<Pass>Base), the factories and
// the registration for textual pipelines are generated from this file.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_PASSES_TD
#define NORVEX_TRANSFORMS_PASSES_TD

include "mlir/Pass/PassBase.td"

//===----------------------------------------------------------------------===//
// Width and reset inference
//===----------------------------------------------------------------------===//

def InferWidths : Pass<"firrtl-infer-widths", "firrtl::CircuitOp"> {
  let summary = "Infer the width of types";
  let description = [{
    Infers every unknown integer and analog width of the circuit from one
    constraint problem over all modules, rewrites the types of values and
    ports, and truncates connects whose source became wider than their
    destination.
  }];
}

//===----------------------------------------------------------------------===//
// Whens and checks
//===----------------------------------------------------------------------===//

def CheckRecursiveInstantiation
    : Pass<"firrtl-check-recursive-instantiation", "firrtl::CircuitOp"> {
  let summary = "Check for illegal recursive instantiation";
  let description = [{
    Reports every cycle of the instance graph among the modules reachable
    from the top-level module: an error at the first module of the cycle and
    a note at each instance that takes part in it.
  }];
}

#endif
