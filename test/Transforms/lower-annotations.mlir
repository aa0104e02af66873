// RUN: norvex-opt %s --split-input-file --verify-diagnostics \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-print-ir-after-failure \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' 2>&1 >/dev/null \
// RUN:   | FileCheck %s --check-prefix=FAILED
// RUN: not norvex-opt %s --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' 2>&1 >/dev/null \
// RUN:   | FileCheck %s --check-prefix=ORDER

// The loop of annotation lowering: what happens to "rawAnnotations", the
// handling order of raw and queued annotations, and the errors of the loop.

// Without raw annotations nothing changes.
// CHECK-LABEL: firrtl.circuit "NoRaw" {
// CHECK-NEXT:    firrtl.module @NoRaw() {
firrtl.circuit "NoRaw" {
  firrtl.module @NoRaw() {}
}

// -----

// Raw annotations that are not an array stay where they are.
// CHECK-LABEL: firrtl.circuit "NotArray" attributes {rawAnnotations = {class = "firrtl.transforms.DontTouchAnnotation"}}
firrtl.circuit "NotArray" attributes {rawAnnotations = {class = "firrtl.transforms.DontTouchAnnotation"}} {
  firrtl.module @NotArray() {}
}

// -----

// An empty array is removed.
// CHECK-LABEL: firrtl.circuit "Empty" {
firrtl.circuit "Empty" attributes {rawAnnotations = []} {
  firrtl.module @Empty() {}
}

// -----

// A queues X and then Y (a trace-name annotation queues its dont-touch
// companion, then the trace annotation); the handling order is A, Y, X, B, C,
// visible in the order the annotations land on the wire.
// CHECK-LABEL: firrtl.circuit "Order"
// CHECK:         %w = firrtl.wire "w" annotations [
// CHECK-SAME:      {chiselTarget = "~Order|Order>w", class = "chisel3.experimental.Trace$TraceAnnotation"},
// CHECK-SAME:      {class = "firrtl.transforms.DontTouchAnnotation"},
// CHECK-SAME:      {class = "norvex.test", name = "B"},
// CHECK-SAME:      {class = "firrtl.DocStringAnnotation", name = "C"}]
firrtl.circuit "Order" attributes {rawAnnotations = [
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Order|Order>w", chiselTarget = "~Order|Order>w"},
    {class = "norvex.test", target = "~Order|Order>w", name = "B"},
    {class = "firrtl.DocStringAnnotation", target = "~Order|Order>w", name = "C"}]} {
  firrtl.module @Order() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
}

// -----

// Every failing annotation is reported and counted; the loop goes on and the
// good annotation is attached. Elements that are not dictionaries and classes
// that are not strings are reported without being looked at further. A
// malformed target is reported as written.
// FAILED:      IR Dump After LowerFIRRTLAnnotations Failed
// FAILED-NEXT: firrtl.circuit "Errors" {
// FAILED-NEXT:   firrtl.module @Errors() {
// FAILED-NEXT:     %w = firrtl.wire "w" annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
// expected-error @below {{Annotation is not a dictionary: "oops"}}
// expected-error @below {{Annotation is not a dictionary: 7 : i32}}
// expected-error @below {{Annotation without a class: {target = "~Errors|Errors>w"}}}
// expected-error @below {{Annotation class is not a string: {class = 3 : i32, target = "~Errors|Errors>w"}}}
// expected-error @below {{Unhandled annotation: {class = "not.a.Class", target = "~Errors|Errors>w"}}}
// expected-error @below {{Unhandled annotation: {class = "firrtl.transforms.dontTouchAnnotation", target = "~Errors|Errors>w"}}}
// expected-error @below {{cannot find name 'x' in Errors}}
// expected-error @below {{Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~Errors|Errors>x"}}}
// expected-error @below {{module doesn't exist 'Nowhere'}}
// expected-error @below {{Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~Errors|Nowhere>w"}}}
// expected-error @below {{No target field in annotation {class = "firrtl.transforms.DontTouchAnnotation"}}}
// expected-error @below {{Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation"}}}
// expected-error @below {{Target field in annotation doesn't contain string {class = "firrtl.transforms.DontTouchAnnotation", target = 5 : i32}}}
// expected-error @below {{Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = 5 : i32}}}
// expected-error @below {{Cannot tokenize annotation path ~Errors|Errors>>w}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Errors|Errors>>w"}}}
// expected-error @below {{Cannot tokenize annotation path ~Errors|Errors>>y}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.missing", target = "~Errors|Errors>>y"}}}
firrtl.circuit "Errors" attributes {rawAnnotations = [
    "oops",
    {target = "~Errors|Errors>w"},
    {class = 3 : i32, target = "~Errors|Errors>w"},
    {class = "not.a.Class", target = "~Errors|Errors>w"},
    {class = "firrtl.transforms.dontTouchAnnotation", target = "~Errors|Errors>w"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Errors|Errors>x"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Errors|Errors>w"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Errors|Nowhere>w"},
    {class = "firrtl.transforms.DontTouchAnnotation"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = 5 : i32},
    {class = "norvex.test", target = "~Errors|Errors>>w"},
    {class = "norvex.missing", target = "~Errors|Errors>>y"},
    7 : i32]} {
  firrtl.module @Errors() {
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
}

// -----

// Resolution: the legacy dotted target form, a field of an aggregate (its
// field ID) and a port.
// CHECK-LABEL: firrtl.circuit "Resolve"
// CHECK:         firrtl.module @Resolve(input %in: !firrtl.UInt<1> annotations [{class = "norvex.test", n = 2 : i32}]
// CHECK:           %w = firrtl.wire "w" annotations [
// CHECK-SAME:        {class = "norvex.test", n = 0 : i32},
// CHECK-SAME:        {class = "firrtl.transforms.DontTouchAnnotation", n = 1 : i32, norvex.fieldID = 3 : i32}]
// CHECK-SAME:        : !firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<1>, d: UInt<1>>>
firrtl.circuit "Resolve" attributes {rawAnnotations = [
    {class = "norvex.test", target = "Resolve.Resolve.w", n = 0 : i32},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Resolve|Resolve>w.b.c", n = 1 : i32},
    {class = "norvex.test", target = "~Resolve|Resolve>in", n = 2 : i32}]} {
  firrtl.module @Resolve(input %in: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<1>, d: UInt<1>>>
  }
}

// -----

// Attaching keeps what is there: the new annotation goes last; port
// annotations start from one empty array per port.
// CHECK-LABEL: firrtl.circuit "Keep"
// CHECK:         firrtl.module @Keep(input %a: !firrtl.UInt<1>, input %b: !firrtl.UInt<1> annotations [{class = "norvex.test"}], input %c: !firrtl.UInt<1>)
// CHECK:           %w = firrtl.wire "w" annotations [{class = "old"}, {class = "norvex.test"}]
firrtl.circuit "Keep" attributes {rawAnnotations = [
    {class = "norvex.test", target = "~Keep|Keep>w"},
    {class = "norvex.test", target = "~Keep|Keep>b"}]} {
  firrtl.module @Keep(input %a: !firrtl.UInt<1>, input %b: !firrtl.UInt<1>, input %c: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" annotations [{class = "old"}] : !firrtl.UInt<1>
  }
}

// -----

// Legacy pins are converted in the order they were first mentioned; the
// first incomplete pin is reported and ends the conversion, so the second
// incomplete pin is not reported.
// expected-error @below {{Unable to resolve source for pin: "b"}}
firrtl.circuit "Pins" attributes {rawAnnotations = [
    {class = "firrtl.passes.wiring.SinkAnnotation", target = "~Pins|Pins>y", pin = "b"},
    {class = "firrtl.passes.wiring.SourceAnnotation", target = "~Pins|Pins>x", pin = "a"}]} {
  firrtl.module @Pins() {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

// A source without sinks.
// expected-error @below {{Unable to resolve sink(s) for pin: "a"}}
firrtl.circuit "NoSink" attributes {rawAnnotations = [
    {class = "firrtl.passes.wiring.SourceAnnotation", target = "~NoSink|NoSink>x", pin = "a"}]} {
  firrtl.module @NoSink() {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
}

// -----

// Components on targets that have no FIRRTL type (an instance without a
// port of that name, a memory without such a port, a CHIRRTL memory, a
// printf) are reported, not dereferenced.

// expected-error @below {{cannot resolve field 'nope' in subtype ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>c.nope"}}}
// expected-error @below {{index access '0' into non-vector type ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>c[0]"}}}
// expected-error @below {{cannot resolve field 'nomem' in subtype ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>m.nomem"}}}
// expected-error @below {{cannot resolve field 'x' in subtype ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>cm.x"}}}
// expected-error @below {{index access '1' into non-vector type ''}}
// expected-error @below {{Unable to resolve target of annotation: {class = "norvex.test", target = "~Top|Top>pf[1]"}}}
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "norvex.test", target = "~Top|Top>c.nope"},
    {class = "norvex.test", target = "~Top|Top>c[0]"},
    {class = "norvex.test", target = "~Top|Top>m.nomem"},
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>cm.x"},
    {class = "norvex.test", target = "~Top|Top>pf[1]"}]} {
  firrtl.module @Top(input %clock: !firrtl.Clock, input %en: !firrtl.UInt<1>) {
    %c.in = firrtl.instance "c" @Child(input in: !firrtl.UInt<1>)
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<4, UInt<8>>
    %m.r = firrtl.mem "m" depth 4 latency 1, 1 ruw old (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>>)
    firrtl.printf %clock, %en, "a"() name "pf" : !firrtl.Clock, !firrtl.UInt<1>
  }
  firrtl.module private @Child(input %in: !firrtl.UInt<1>) {}
}

// -----

// Raw annotations are reported in their order: an element that is not a
// dictionary is reported in its place, between the annotations around it.
// The run without verification shows the order; the verifying run, that
// nothing else is reported.
// ORDER:      error: cannot find name 'x' in ReportOrder
// ORDER: error: Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~ReportOrder|ReportOrder>x"}
// ORDER: error: Annotation is not a dictionary: "oops"
// ORDER: error: cannot find name 'y' in ReportOrder
// ORDER: error: Unable to resolve target of annotation: {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~ReportOrder|ReportOrder>y"}
// ORDER: error: Annotation is not a dictionary: 7 : i32
// ORDER: error: Unhandled annotation: {class = "not.Known"}
// expected-error @below {{cannot find name 'x' in ReportOrder}}
// expected-error @below {{Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~ReportOrder|ReportOrder>x"}}}
// expected-error @below {{Annotation is not a dictionary: "oops"}}
// expected-error @below {{cannot find name 'y' in ReportOrder}}
// expected-error @below {{Unable to resolve target of annotation: {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~ReportOrder|ReportOrder>y"}}}
// expected-error @below {{Annotation is not a dictionary: 7 : i32}}
// expected-error @below {{Unhandled annotation: {class = "not.Known"}}}
firrtl.circuit "ReportOrder" attributes {rawAnnotations = [
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~ReportOrder|ReportOrder>x"},
    "oops",
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~ReportOrder|ReportOrder>y"},
    7 : i32,
    {class = "not.Known"}]} {
  firrtl.module @ReportOrder() {}
}
