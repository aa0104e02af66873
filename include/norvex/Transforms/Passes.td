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

def ExpandWhens : InterfacePass<"firrtl-expand-whens", "firrtl::FModuleLike"> {
  let summary = "Remove all when conditional blocks.";
  let description = [{
    Replaces every when of a module or class body by straight-line code: the
    connects of both branches are merged into unconditional connects from
    multiplexers under last-connect semantics, and the statements with an
    effect get the branch condition folded into their enable or property.
    Every sink field that some path leaves undriven is reported.
  }];
}

def CheckRecursiveInstantiation
    : Pass<"firrtl-check-recursive-instantiation", "firrtl::CircuitOp"> {
  let summary = "Check for illegal recursive instantiation";
  let description = [{
    Reports every cycle of the instance graph among the modules reachable
    from the top-level module: an error at the first module of the cycle and
    a note at each instance that takes part in it.
  }];
}

def Lint : Pass<"firrtl-lint", "firrtl::CircuitOp"> {
  let summary = "An analysis pass to detect static simulation failures.";
  let description = [{
    Reports, without changing the circuit, assertions that must fail as soon
    as simulation runs (an always-enabled assertion of a constant false or of
    a reset) and cross-module dereferences left in the design outside any
    layer. Every module is linted, in parallel, and every violation is
    reported.
  }];
  let options = [
    Option<"lintStaticAsserts", "lint-static-asserts", "bool", "true",
           "enable linting of static assertions">,
    Option<"lintXmrsInDesign", "lint-xmrs-in-design", "bool", "true",
           "enable linting of XMRs that exist in the design">,
  ];
}

//===----------------------------------------------------------------------===//
// Clean-up after when expansion
//===----------------------------------------------------------------------===//

def EliminateWires : Pass<"firrtl-eliminate-wires", "firrtl::FModuleOp"> {
  let summary = "Eliminate Unneeded Wires";
  let description = [{
    Replaces every wire of the module body that is written exactly once, by
    a whole-value connect that comes before every other use of the wire,
    with a node of the connected value. The node takes over the wire's name,
    name kind, annotations, inner symbol, forceability and SystemVerilog
    attributes.
  }];
  let statistics = [
    Statistic<"numErasedWires", "num-erased-wires", "Number of wires erased">,
    Statistic<"numComplexWires", "num-complex-wires",
              "Number of wires not erased due to complex writes">,
    Statistic<"numNotDominatingWires", "num-not-dominating-wires",
              "Number of wires not erased due to dominance issues">,
    Statistic<"numNotPassiveWires", "num-not-passive-wires",
              "Number of wires not erased due to type issues">,
  ];
}

def MergeConnections
    : Pass<"firrtl-merge-connections", "firrtl::FModuleOp"> {
  let summary = "Merge field-level connections into full bundle connections";
  let description = [{
    Turns a set of element connects that together drive every element of an
    aggregate, once each, into one connect of the whole aggregate: from the
    source aggregate when every element is copied from the same position of
    one aggregate of the same type, or from a bundle or vector built of the
    element sources when they are all constant (or when aggressive merging
    is asked for). Sub-element accesses, casts and constants left without
    users are erased afterwards.
  }];
  let options = [
    Option<"enableAggressiveMerging", "aggressive-merging", "bool", "false",
           "Merge connections even when source values won't be simplified.">,
  ];
}

def RegisterOptimizer
    : Pass<"firrtl-register-optimizer", "firrtl::FModuleOp"> {
  let summary = "Optimizer Registers";
  let description = [{
    Removes the registers of the module body whose value never changes: one
    whose only connect feeds it back to itself, drives it from a constant,
    or (with a constant reset value) from its reset value. Its readers read
    the value it always holds instead.
  }];
}

//===----------------------------------------------------------------------===//
// Register initialisation and compatibility clean-up
//===----------------------------------------------------------------------===//

def RandomizeRegisterInit
    : Pass<"firrtl-randomize-register-init", "firrtl::FModuleOp"> {
  let summary = "Randomize register initialization.";
  let description = [{
    Gives every register of a module the bit offset at which its initial
    value starts in the module's one stream of random initialisation bits
    ("firrtl.random_init_start"): the registers are packed back to back in
    the order they appear, each taking its total width.
  }];
}

def SFCCompat : Pass<"firrtl-sfc-compat", "firrtl::FModuleOp"> {
  let summary = "Perform SFC Compatibility fixes";
  let description = [{
    Removes the full-reset annotations left in a module, turns a register
    whose reset value is only ever invalid into a register without reset,
    checks that every asynchronous-reset register is reset to a constant,
    and replaces every invalid value by a zero of its type.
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

def LowerMatches : Pass<"firrtl-lower-matches", "firrtl::FModuleOp"> {
  let summary = "Remove all matchs conditional blocks";
  let description = [{
    Replaces every match on an enumeration by a chain of when blocks that
    test the tag, each case reading its payload through a subtag. The last
    case is taken without a test; inner matches are lowered first.
  }];
}

def Vectorization : Pass<"firrtl-vectorization", "firrtl::FModuleOp"> {
  let summary = "Transform firrtl primitive operations into vector operations";
  let description = [{
    Turns a vector creation whose elements all come from the same bitwise
    operation (or, and, xor) into one element-wise operation over two vector
    creations, one of the left operands and one of the right operands.
  }];
}

def DropConst : Pass<"firrtl-drop-const", "firrtl::CircuitOp"> {
  let summary = "Drop 'const' modifier from types";
  let description = [{
    Removes const from the port types of every module-like operation, from
    the block arguments and results of everything inside modules, and
    removes the const casts that have nothing left to cast.
  }];
}

def LowerOpenAggs : Pass<"firrtl-lower-open-aggs", "firrtl::CircuitOp"> {
  let summary = "Lower 'Open' aggregates by splitting out non-hardware elements";
  let description = [{
    Replaces every port, wire and instance result of open bundle or open
    vector type by a closed aggregate of its hardware members (if any) and
    one value per probe or property leaf, named after the value with one
    suffix per level. Open sub-field and sub-index accesses are redirected to
    the new values. Modules are processed in parallel.
  }];
}

def PassiveWires : Pass<"firrtl-passive-wires", "firrtl::FModuleOp"> {
  let summary = "Make FIRRTL wires have passive type";
  let description = [{
    Re-emits every connection into a non-passive destination field by field,
    then gives every non-passive wire, and every value derived from it, the
    passive form of its type.
  }];
}

def LowerSignatures : Pass<"firrtl-lower-signatures", "firrtl::CircuitOp"> {
  let summary = "Lower FIRRTL module signatures";
  let description = [{
    Divides the ports of every module-like operation as its convention asks:
    the internal convention keeps passive aggregates whole and divides only
    aggregates holding flipped fields, the scalarized convention divides every
    aggregate down to its leaves. Symbols and annotations follow the field
    they name. Module bodies are re-wired to the new ports, and every instance
    is rebuilt against them.
  }];
}

def VBToBV : Pass<"firrtl-vb-to-bv", "firrtl::CircuitOp"> {
  let summary = "Transform vector-of-bundles to bundle-of-vectors";
  let description = [{
    Rewrites every module so that no vector has a bundle as its element: each
    vector dimension enclosing a bundle sinks below the bundle's fields, down
    to the leaves. Ports, operations, access paths, annotations and aggregate
    constants follow. Modules are processed in parallel.
  }];
}

def LowerMemory : Pass<"firrtl-lower-memory", "firrtl::CircuitOp"> {
  let summary = "Lower memories to generated modules";
  let description = [{
    Replaces every sequential memory (non-zero read and write latency and
    data width) by an instance of a generated wrapper module around an
    instance of a generated memory module. Memories with equal summaries in
    the design share one memory module. Non-local annotations of a memory
    move to the memory-module instance through a new path.
  }];
  let statistics = [
    Statistic<"numCreatedMemModules", "num-created-mem-modules",
              "Number of modules created">,
    Statistic<"numLoweredMems", "num-lowered-mems",
              "Number of memories lowered">,
  ];
}

def AddSeqMemPorts : Pass<"firrtl-add-seqmem-ports", "firrtl::CircuitOp"> {
  let summary = "Add extra ports to memory modules";
  let description = [{
    Adds the ports asked for by circuit annotations to every generated memory
    module of the design and threads them up the instance hierarchy to the
    design under test. Can write a file numbering every path from the design
    under test to a memory instance.
  }];
  let dependentDialects = ["norvex::emit::EmitDialect", "norvex::sv::SVDialect",
                           "norvex::hw::HWDialect"];
  let statistics = [
    Statistic<"numAddedPorts", "num-added-ports",
              "Number of extra ports added">,
  ];
}

def MemToRegOfVec : Pass<"firrtl-mem-to-reg-of-vec", "firrtl::CircuitOp"> {
  let summary = "Convert combinational memories to a vector of registers";
  let description = [{
    On request of the circuit, replaces every memory with a zero read
    latency, write latency or data width in a module of the design by a
    register of a vector of its words and plain logic per port.
  }];
  let options = [
    Option<"ignoreReadEnable", "ignore-read-enable-mem", "bool", "false",
           "ignore the read enable signal, instead of assigning X on read disable">,
  ];
  let statistics = [
    Statistic<"numConvertedMems", "num-converted-mems",
              "Number of memories converted to registers">,
  ];
}

def Dedup : Pass<"firrtl-dedup", "firrtl::CircuitOp"> {
  let summary = "Deduplicate modules which are structurally equivalent";
  let description = [{
    Merges modules and classes whose bodies are equal up to names into one
    survivor per group, children before parents, and points every instance,
    object and instance choice of a removed module at the survivor.
    Annotations of the merged modules stay on the survivor and become
    non-local through new hierarchical paths. A must-deduplicate request
    that did not come true fails the pass, with notes saying why.
  }];
  let options = [
    Option<"dedupClasses", "dedup-classes", "bool", "true",
           "Deduplicate classes, violating their nominal typing.">,
  ];
  let statistics = [
    Statistic<"numErasedModules", "num-erased-modules",
              "Number of modules which were erased by deduplication">,
  ];
}

//===----------------------------------------------------------------------===//
// Memory lowering
//===----------------------------------------------------------------------===//

def LowerCHIRRTLPass : Pass<"firrtl-lower-chirrtl", "firrtl::FModuleOp"> {
  let summary = "Infer the memory ports of SeqMem and CombMem";
  let description = [{
    Replaces every CHIRRTL memory of a module by one firrtl.mem whose ports
    are inferred from the uses of its CHIRRTL ports: read, write or both.
    Reads and writes of a port become accesses of the new memory's fields,
    with enables, masks and write modes set where the port is used; ports
    never used are dropped, and a memory left without ports is removed.
  }];
  let statistics = [
    Statistic<"numCreatedMems", "num-created-mems",
              "Number of memories created">,
    Statistic<"numLoweredMems", "num-lowered-mems",
              "Number of memories lowered">,
    Statistic<"numPortlessMems", "num-portless-mems",
              "Number of memories dropped as having no valid ports">,
  ];
}

def InferReadWrite : Pass<"firrtl-infer-rw", "firrtl::FModuleOp"> {
  let summary = "Infer the read-write memory port";
  let description = [{
    Narrows all-ones wide write masks to one bit, simplifies the write mode
    of read-write ports, and merges a memory's one read port and one write
    port into a read-write port "rw" when their enables can never be true
    together. Modules still holding when blocks are refused.
  }];
  let statistics = [
    Statistic<"numRWPortMemoriesInferred", "num-rw-port-mems-inferred",
              "Number of memories inferred to use RW port">,
  ];
}

def FlattenMemory : Pass<"firrtl-flatten-memory", "firrtl::FModuleOp"> {
  let summary = "Flatten aggregate memory data to a UInt";
  let description = [{
    Rewrites every memory whose data is an aggregate of integers and
    enumerations, a signed integer or an enumeration into a memory of one
    unsigned integer holding all leaves side by side, with one mask bit per
    mask granule (the greatest common divisor of the leaf widths). The
    module reaches the old port bundles through one wire per port.
  }];
  let statistics = [
    Statistic<"numFlattenedMems", "num-flatten-mems",
              "Number of memories flattened">,
  ];
}

//===----------------------------------------------------------------------===//
// Inter-module: inlining and inner symbols
//===----------------------------------------------------------------------===//

def InnerSymbolDCE : Pass<"firrtl-inner-symbol-dce", "mlir::ModuleOp"> {
  let summary = "Eliminate dead inner symbols";
  let description = [{
    Collects every inner reference anywhere under the top-level module (in
    attributes, nested arrays and dictionaries too), then removes from every
    module-like each inner symbol, field by field, that no reference names.
    Modules are processed in parallel.
  }];
  let statistics = [
    Statistic<"numInnerRefsFound", "num-inner-refs-found",
              "Number of inner-refs found">,
    Statistic<"numInnerSymFound", "num-inner-sym-found",
              "Number of inner symbols found">,
    Statistic<"numInnerSymRemoved", "num-inner-sym-removed",
              "Number of inner symbols removed">,
  ];
}

def Inliner : Pass<"firrtl-inliner", "firrtl::CircuitOp"> {
  let summary = "Performs inlining, flattening, and dead module elimination";
  let description = [{
    Copies the body of every module annotated for inlining into each parent
    that instantiates it, copies the whole hierarchy below every module
    annotated for flattening into it, and erases the modules no longer
    needed. Hierarchical paths and the non-local annotations on them follow
    the new hierarchy; every copied instance is recorded as a debug scope.
  }];
  let dependentDialects = ["norvex::debug::DebugDialect"];
}

def IMDeadCodeElim : Pass<"firrtl-imdeadcodeelim", "mlir::ModuleOp"> {
  let summary = "Intermodule dead code elimination";
  let description = [{
    Computes which values, modules, instances and hierarchical paths can
    influence anything observable, across module boundaries, and removes the
    rest: dead ports of private modules with the matching instance results,
    dead instances and operations, modules nothing reaches, empty modules,
    and unused hierarchical paths with the non-local annotations using them.
    Outputs driven only by a constant or an invalid value are first
    forwarded to the instances.
  }];
  let options = [
    Option<"removePortsOnly", "remove-ports-only", "bool", "false",
           "only remove dead module ports and preserve other operations">,
  ];
  let statistics = [
    Statistic<"numErasedOps", "num-erased-ops", "Number of operations erased">,
    Statistic<"numErasedModules", "num-erased-modules",
              "Number of modules erased">,
    Statistic<"numRemovedPorts", "num-removed-ports", "Number of ports erased">,
  ];
}

def IMConstProp : Pass<"firrtl-imconstprop", "firrtl::CircuitOp"> {
  let summary = "Intermodule constant propagation and dead code elimination";
  let description = [{
    Finds, for every ground field of every value, whether it always carries
    one constant, across module boundaries through instance ports, and
    replaces its readers by that constant. Connects into declarations whose
    value is then known are erased, as are operations left without users.
    Module signatures are unchanged. Modules are rewritten in parallel.
  }];
  let statistics = [
    Statistic<"numFoldedOp", "num-folded-op", "Number of operations folded">,
    Statistic<"numErasedOp", "num-erased-op", "Number of operations erased">,
  ];
}

def LowerXMR : Pass<"firrtl-lower-xmr", "firrtl::CircuitOp"> {
  let summary = "Lower ref ports to XMR";
  let description = [{
    Replaces every probe read by a dereference of a hierarchical path plus a
    suffix, gives every force and release a shared hierarchical reference as
    destination, turns the output reference ports of public modules into
    macros defined in a file per module, and removes every reference op,
    reference port and reference result.
  }];
  let dependentDialects = ["norvex::emit::EmitDialect",
                           "norvex::sv::SVDialect"];
}

def ProbesToSignals : Pass<"firrtl-probes-to-signals", "firrtl::CircuitOp"> {
  let summary = "Convert probes to signals.";
  let description = [{
    Replaces every probe by the value it probes, carried through ports of the
    probed type, plain wires and connections. Forces, releases, layer-colored
    probes, open aggregates and debug ports of FIRRTL memories are rejected.
    Modules are converted in parallel.
  }];
}

//===----------------------------------------------------------------------===//
// Layers
//===----------------------------------------------------------------------===//

def CheckLayers : Pass<"firrtl-check-layers", "firrtl::CircuitOp"> {
  let summary = "Check for illegal layers instantiated under layers";
  let description = [{
    Reports every module under a layer that holds layer blocks or is a
    companion, or that instantiates such a module while under a layer
    itself, with a note at each offending layer block and instance.
  }];
}

def LayerMerge : Pass<"firrtl-layer-merge", "firrtl::FModuleOp"> {
  let summary = "Merge layer blocks";
  let description = [{
    Joins the layer blocks of one layer that stand in the same block (and
    under the same chain of enclosing layer blocks) into the last of them,
    keeping the contents in program order.
  }];
  let statistics = [
    Statistic<"numMerged", "num-merged", "Number of layers merged">,
  ];
}

def SpecializeLayers : Pass<"firrtl-specialize-layers", "firrtl::CircuitOp"> {
  let summary = "Specialize a configurable design for a given layer";
  let description = [{
    Makes the circuit's enabled layers always present (their blocks become
    ordinary code, their nested layers move up under flattened names) and
    removes its disabled layers with everything coloured by them: blocks,
    modules, probe ports, wires, instance ports, probe operations, and the
    hierarchical paths and annotations that reached anything removed.
  }];
}

def LayerSink : Pass<"firrtl-layer-sink", "firrtl::CircuitOp"> {
  let summary = "Sink operations into layer blocks";
  let description = [{
    Moves operations whose results are needed only inside layer blocks into
    those blocks, gives each block its own copy of the constants and probe
    operations it uses, and erases operations that nothing needs and that
    have no effect.
  }];
}

def LowerLayers : Pass<"firrtl-lower-layers", "firrtl::CircuitOp"> {
  let summary = "Lower layers and layer blocks to instances";
  let description = [{
    Turns every inline layer into a macro and each of its layer blocks into
    an ifdef region on that macro. Every block of a bind layer becomes a
    private module with the block's contents, an instance of it that is not
    printed, and a bind statement in the module's bind file for that layer.
    Values read from outside a bind block reach the new module through
    hierarchical references; domains become ports. Layer declarations and
    layer colouring disappear. Modules are lowered in parallel.
  }];
  let dependentDialects = ["norvex::sv::SVDialect", "norvex::emit::EmitDialect"];
  let options = [
    Option<"emitAllBindFiles", "emit-all-bind-files", "bool", "false",
           "Emit bind files for private modules.">,
  ];
}

def CreateVarnelMetadata : Pass<"firrtl-emit-metadata", "mlir::ModuleOp"> {
  let summary = "Emit metadata of the FIRRTL modules";
  let description = [{
    Describes the generated memory modules, the retime modules and the black
    boxes of a circuit as side files (emit.file ops at the end of the circuit
    body) and as FIRRTL classes and objects, reachable from the top module's
    output property port "metadataObj".
  }];
  let dependentDialects = ["norvex::emit::EmitDialect",
                           "norvex::hw::HWDialect", "norvex::om::OMDialect",
                           "norvex::sv::SVDialect"];
  let options = [
    Option<"replSeqMem", "repl-seq-mem", "bool", "false",
           "Lower the seq mem for macro replacement and emit relevant metadata">,
    Option<"replSeqMemFile", "repl-seq-mem-file", "std::string", "",
           "File to which emit seq meme metadata">,
  ];
}

#endif
