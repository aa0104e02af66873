// RUN: not norvex-opt %s \
// RUN:   --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-annotations))' \
// RUN:   2>&1 >/dev/null | FileCheck %s

// Raw annotations are reported in their order: an element that is not a
// dictionary is reported in its place, between the annotations around it.

// CHECK:      error: cannot find name 'x' in Top
// CHECK: error: Unable to resolve target of annotation: {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>x"}
// CHECK: error: Annotation is not a dictionary: "oops"
// CHECK: error: cannot find name 'y' in Top
// CHECK: error: Unable to resolve target of annotation: {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Top|Top>y"}
// CHECK: error: Annotation is not a dictionary: 7 : i32
// CHECK: error: Unhandled annotation: {class = "not.Known"}
// CHECK-NOT:  error
firrtl.circuit "Top" attributes {rawAnnotations = [
    {class = "firrtl.transforms.DontTouchAnnotation", target = "~Top|Top>x"},
    "oops",
    {class = "chisel3.experimental.Trace$TraceNameAnnotation", target = "~Top|Top>y"},
    7 : i32,
    {class = "not.Known"}]} {
  firrtl.module @Top() {}
}
