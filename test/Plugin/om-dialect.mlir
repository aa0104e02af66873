// REQUIRES: mlir-opt
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib --show-dialects | FileCheck %s --check-prefix=LIST
// RUN: %mlir_opt --load-dialect-plugin=%norvex_lib %s | FileCheck %s

// Debian's mlir-opt registers the object-model dialect from the plugin and
// parses and prints its classes, objects and values.

// LIST: Available Dialects: {{.*}}dbg,{{.*}}om,{{.*}}seq,{{.*}}sim,
// CHECK-LABEL: om.class private @C(%basepath: !om.BasePath, %x: !om.String) -> (out: !om.String) {
// CHECK-NEXT:    om.class.fields %x : !om.String
// CHECK:       om.class.extern @E(%basepath: !om.BasePath) -> (f: !om.String) {
// CHECK:       om.class @Top(%basepath: !om.BasePath) -> (n: !om.Integer, p: !om.Path) {
// CHECK-NEXT:    %[[S:.+]] = om.constant "s" : !om.String
// CHECK-NEXT:    %{{.+}} = om.object @C(%basepath, %[[S]]) : (!om.BasePath, !om.String) -> !om.Class<@C>
// CHECK-NEXT:    %[[I:.+]] = om.constant #om.integer<4 : si64> : !om.Integer
// CHECK-NEXT:    %[[P:.+]] = om.path.create reference %basepath @nla
// CHECK-NEXT:    om.class.fields %[[I]], %[[P]] : !om.Integer, !om.Path
om.class private @C(%basepath: !om.BasePath, %x: !om.String) -> (out: !om.String) {
  om.class.fields %x : !om.String
}
om.class.extern @E(%basepath: !om.BasePath) -> (f: !om.String) {}
om.class @Top(%basepath: !om.BasePath) -> (n: !om.Integer, p: !om.Path) {
  %s = om.constant "s" : !om.String
  %o = om.object @C(%basepath, %s) : (!om.BasePath, !om.String) -> !om.Class<@C>
  %n = om.constant #om.integer<4 : si64> : !om.Integer
  %p = om.path.create reference %basepath @nla
  om.class.fields %n, %p : !om.Integer, !om.Path
}
