// RUN: not norvex-opt %s --print-pass-counters \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' \
// RUN:   2>&1 >/dev/null | FileCheck %s
// RUN: not norvex-opt %s --print-pass-counters --split-input-file \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' \
// RUN:   2>&1 >/dev/null | FileCheck %s --check-prefix=SPLIT

// The statistics, observed through their counters. Three raw annotations,
// one of which (the trace name) queues two more: 3 raw, 2 added, 5 in all.
// An unknown class is counted as unhandled even though the run fails.
// Two non-local annotations share one path; the reuse counter stays 0
// because no applier counts reuses.

// CHECK:      firrtl-lower-annotations num-added-annos = 2
// CHECK-NEXT: firrtl-lower-annotations num-annos = 6
// CHECK-NEXT: firrtl-lower-annotations num-raw-annos = 4
// CHECK-NEXT: firrtl-lower-annotations num-reused-hierpath = 0
// CHECK-NEXT: firrtl-lower-annotations num-unhandled-annos = 1

// The second circuit has no raw annotations and moves no counter.
// SPLIT:      firrtl-lower-annotations num-added-annos = 2
// SPLIT-NEXT: firrtl-lower-annotations num-annos = 6
// SPLIT-NEXT: firrtl-lower-annotations num-raw-annos = 4
// SPLIT-NEXT: firrtl-lower-annotations num-reused-hierpath = 0
// SPLIT-NEXT: firrtl-lower-annotations num-unhandled-annos = 1

firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Top|Top>w", chiselTarget = "x"},
    {class = "norvex.test", target = "~Top|Top/c:Child>x"},
    {class = "norvex.test", target = "~Top|Top/c:Child>y"},
    {class = "my.Unknown"}]} {
  firrtl.module @Top() {
    firrtl.instance "c" @Child()
    %w = firrtl.wire "w" : !firrtl.UInt<1>
  }
  firrtl.module private @Child() {
    %x = firrtl.wire "x" : !firrtl.UInt<1>
    %y = firrtl.wire "y" : !firrtl.UInt<1>
  }
}

// -----

firrtl.circuit "Plain" {
  firrtl.module @Plain() {}
}
