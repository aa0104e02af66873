// RUN: norvex-opt %s --print-pass-counters \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations{disable-annotation-classless=true disable-annotation-unknown=true}))' \
// RUN:   2>&1 | FileCheck %s
// RUN: not norvex-opt %s \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' \
// RUN:   2>&1 | FileCheck %s --check-prefix=DEFAULT

// With the two "ignore" options, an annotation without a class is attached
// unchanged (minus "target") to its target, or to the circuit when it has
// none; one of an unknown class keeps its class, is counted as unhandled,
// and may be non-local. Without the options each of them is an error.

// CHECK:      firrtl.circuit "Top" attributes {annotations = [{info = "circuit"}]}
// CHECK-NEXT:   hw.hierpath private @nla [@Top::@c, @Child]
// CHECK:        firrtl.module @Top()
// CHECK-NEXT:     firrtl.instance "c" @Child() sym @c
// CHECK-NEXT:     %w = firrtl.wire "w" annotations [{info = "wire"}, {class = "my.Unknown"}]
// CHECK:        firrtl.module private @Child()
// CHECK-NEXT:     %x = firrtl.wire "x" annotations [{class = "my.Unknown", norvex.nonlocal = @nla}]
// CHECK:      firrtl-lower-annotations num-unhandled-annos = 2

// DEFAULT-DAG: error: Annotation without a class: {info = "circuit"}
// DEFAULT-DAG: error: Annotation without a class: {info = "wire", target = "~Top|Top>w"}
// DEFAULT-DAG: error: Unhandled annotation: {class = "my.Unknown", target = "~Top|Top>w"}
// DEFAULT-DAG: error: Unhandled annotation: {class = "my.Unknown", target = "~Top|Top/c:Child>x"}
firrtl.circuit "Top" attributes {rawAnnotations = [
    {info = "circuit"},
    {info = "wire", target = "~Top|Top>w"},
    {class = "my.Unknown", target = "~Top|Top>w"},
    {class = "my.Unknown", target = "~Top|Top/c:Child>x"}]} {
  firrtl.module @Top() {
    firrtl.instance "c" @Child()
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @Child() {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
  }
}
