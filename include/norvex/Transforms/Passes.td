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
// Annotations
//===----------------------------------------------------------------------===//

def LowerFIRRTLAnnotations
    : Pass<"firrtl-lower-annotations", "firrtl::CircuitOp"> {
  let summary = "Lower FIRRTL annotations to usable entities";
  let description = [{
    Takes the circuit's "rawAnnotations" off the circuit and handles each of
    them through the annotation record table: the target is resolved and the
    annotation attached to the op or port it names (with a hierarchical path
    for a non-local target), or turned into attributes, further annotations
    or wiring problems. The wiring problems are solved after the last
    annotation.
  }];
  // The SV dialect is loaded too: attribute annotations become SystemVerilog
  // attributes.
  let dependentDialects = ["norvex::hw::HWDialect", "norvex::sv::SVDialect"];
  let options = [
    Option<"disableAnnotationClassless", "disable-annotation-classless",
           "bool", "false", "Ignore classless annotations.">,
    Option<"disableAnnotationUnknown", "disable-annotation-unknown",
           "bool", "false", "Ignore unknown annotations.">,
    Option<"noRefTypePorts", "no-ref-type-ports", "bool", "false",
           "Create normal ports, not ref type ports.">,
  ];
  let statistics = [
    Statistic<"numRawAnnos", "num-raw-annos",
              "Number of raw annotations on circuit">,
    Statistic<"numAddedAnnos", "num-added-annos",
              "Number of additional annotations">,
    Statistic<"numAnnos", "num-annos",
              "Total number of annotations processed">,
    Statistic<"numUnhandledAnnos", "num-unhandled-annos",
              "Number of unhandled annotations">,
    Statistic<"numReusedHierPathOps", "num-reused-hierpath",
              "Number of reused HierPathOp's">,
  ];
}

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

def InferResets : Pass<"firrtl-infer-resets", "firrtl::CircuitOp"> {
  let summary = "Infer reset synchronicity and add implicit resets";
  let description = [{
    Groups every abstract reset with the signals it is connected to into
    reset networks, decides each network as asynchronous or one-bit
    synchronous and rewrites the types, then adds the reset of each
    full-reset domain to the registers and instances of its modules.
  }];
}

//===----------------------------------------------------------------------===//
// Aggregate and type lowering
//===----------------------------------------------------------------------===//

// The values of the two preservation options of type lowering.
defvar PreserveModeValues = [{::llvm::cl::values(
    clEnumValN(::norvex::firrtl::PreserveAggregate::None, "none",
               "Preserve no aggregate"),
    clEnumValN(::norvex::firrtl::PreserveAggregate::OneDimVec, "1d-vec",
               "Preserve 1d vectors"),
    clEnumValN(::norvex::firrtl::PreserveAggregate::Vec, "vec",
               "Preserve vectors"),
    clEnumValN(::norvex::firrtl::PreserveAggregate::All, "all",
               "Preserve vectors and bundles"))}];

def LowerFIRRTLTypes : Pass<"firrtl-lower-types", "firrtl::CircuitOp"> {
  let summary = "Lower FIRRTL types to ground types";
  let description = [{
    Replaces the bundles and vectors of every module body and of the ports of
    modules and external modules by their fields, level by level, down to
    ground values or to the aggregates the preservation mode keeps whole.
    Instances and memories are split to match, connections field by field,
    and writes through a dynamic index become one conditional write per
    element.
  }];
  let dependentDialects = ["norvex::hw::HWDialect"];
  let options = [
    Option<"preserveAggregate", "preserve-aggregate",
           "::norvex::firrtl::PreserveAggregate::PreserveMode",
           "::norvex::firrtl::PreserveAggregate::None",
           "Specify aggregate preservation mode", PreserveModeValues>,
    Option<"preserveMemories", "preserve-memories",
           "::norvex::firrtl::PreserveAggregate::PreserveMode",
           "::norvex::firrtl::PreserveAggregate::None",
           "Specify memory preservation mode", PreserveModeValues>,
  ];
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

def CheckCombLoops : Pass<"firrtl-check-comb-loops", "firrtl::CircuitOp"> {
  let summary = "Check combinational cycles and emit errors";
  let description = [{
    Reports the first module, children before parents, in which a field
    drives itself through connections and operations with no register in
    between. Instances are seen through by the port summaries of their
    modules. The IR is not changed.
  }];
}

#endif
