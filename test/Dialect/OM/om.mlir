// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// Every type and attribute of the dialect, nested and empty lists.
// CHECK-LABEL: "test.types"() {a = #om.target_kind<dont_touch>, b = #om.target_kind<instance>, c = #om.target_kind<member_instance>, d = #om.target_kind<member_reference>, e = #om.target_kind<reference>, i = #om.integer<5 : si64> : !om.Integer, j = #om.integer<7 : i64> : !om.Integer}
// CHECK-SAME:  : () -> (!om.Class<@C>, !om.List<!om.List<!om.String>>, !om.String, !om.Integer, !om.Path, !om.BasePath, !om.FrozenPath, !om.FrozenBasePath, !om.Any, !om.List<!firrtl.String>)
%types:10 = "test.types"() {a = #om.target_kind<dont_touch>, b = #om.target_kind<instance>, c = #om.target_kind<member_instance>, d = #om.target_kind<member_reference>, e = #om.target_kind<reference>, i = #om.integer<5 : si64>, j = #om.integer<7>} : () -> (!om.Class<@C>, !om.List<!om.List<!om.String>>, !om.String, !om.Integer, !om.Path, !om.BasePath, !om.FrozenPath, !om.FrozenBasePath, !om.Any, !om.List<!firrtl.String>)

// A private class with fields, a parameter whose name is no SSA name, and
// field locations; constants of each kind.
// CHECK-LABEL: om.class private @C(%basepath: !om.BasePath, %x: !om.String, %a_b: !om.String name "a b") -> (out: !om.String, n: !om.Integer) {
// CHECK-NEXT:    %[[I:.+]] = om.constant #om.integer<3 : si64> : !om.Integer
// CHECK-NEXT:    om.constant "x" : !om.String
// CHECK-NEXT:    om.constant true
// CHECK-NEXT:    om.constant 1.500000e+00 : f64
// CHECK-NEXT:    om.class.fields %x, %[[I]] : !om.String, !om.Integer fieldLocs [#{{.+}}, #{{.+}}]
om.class private @C(%basepath: !om.BasePath, %x: !om.String, %y: !om.String name "a b") -> (out: !om.String, n: !om.Integer) {
  %0 = om.constant #om.integer<3 : si64> : !om.Integer
  %1 = om.constant "x" : !om.String
  %2 = om.constant true
  %3 = om.constant 1.5 : f64
  om.class.fields %x, %0 : !om.String, !om.Integer fieldLocs [loc("a.fir":1:2), loc("a.fir":3:4)]
}

// A class without fields, and an external class.
// CHECK-LABEL: om.class @Empty(%basepath: !om.BasePath) {
// CHECK-NEXT:    om.class.fields{{$}}
// CHECK:       om.class.extern @E(%basepath: !om.BasePath) -> (f: !om.String) {
om.class @Empty(%basepath: !om.BasePath) {
  om.class.fields
}
om.class.extern @E(%basepath: !om.BasePath) -> (f: !om.String) {}
om.class.extern private @NoFields() {}

// Objects, fields, paths, lists, casts and the value operations.
// CHECK-LABEL: om.class @User(%basepath: !om.BasePath, %s: !om.String) -> (o: !om.Class<@C>, any: !om.Any) {
// CHECK-NEXT:    %[[O:.+]] = om.object @C(%basepath, %s, %s) : (!om.BasePath, !om.String, !om.String) -> !om.Class<@C>
// CHECK-NEXT:    %[[F:.+]] = om.object.field %[[O]][@out] : (!om.Class<@C>) -> !om.String
// CHECK-NEXT:    %[[B:.+]] = om.basepathcreate %basepath @nla
// CHECK-NEXT:    om.path.create member_reference %[[B]] @nla
// CHECK-NEXT:    om.path.create dont_touch %basepath @nla
// CHECK-NEXT:    om.emptypath
// CHECK-NEXT:    %[[L:.+]] = om.list.create %[[F]], %s : (!om.String, !om.String) -> !om.List<!om.String>
// CHECK-NEXT:    om.list.create : () -> !om.List<!om.List<!om.String>>
// CHECK-NEXT:    om.list.concat %[[L]], %[[L]] : !om.List<!om.String>
// CHECK-NEXT:    %[[A:.+]] = om.anycast %[[O]] : !om.Class<@C>
// CHECK-NEXT:    om.unknownvalue : !om.Path
// CHECK-NEXT:    %[[T:.+]] = om.constant true
// CHECK-NEXT:    om.propertyassert %[[T]], "msg" : i1
// CHECK-NEXT:    om.integer.add %[[T]], %[[T]] : i1
// CHECK-NEXT:    om.integer.mul %[[T]], %[[T]] : i1
// CHECK-NEXT:    om.integer.shr %[[T]], %[[T]] : i1
// CHECK-NEXT:    om.integer.shl %[[T]], %[[T]] : i1
// CHECK-NEXT:    om.integer.and %[[T]], %[[T]] : i1
// CHECK-NEXT:    om.integer.or %[[T]], %[[T]] : i1
// CHECK-NEXT:    om.integer.xor %[[T]], %[[T]] : i1
// CHECK-NEXT:    %[[K:.+]] = om.constant #om.integer<3 : si64> : !om.Integer
// CHECK-NEXT:    om.integer.add %[[K]], %[[K]] : !om.Integer
// CHECK-NEXT:    om.string.concat %s, %[[F]] : !om.String
// CHECK-NEXT:    om.prop.eq %s, %[[F]] : !om.String
// CHECK-NEXT:    om.class.fields %[[O]], %[[A]] : !om.Class<@C>, !om.Any
om.class @User(%basepath: !om.BasePath, %s: !om.String) -> (o: !om.Class<@C>, any: !om.Any) {
  %o = om.object @C(%basepath, %s, %s) : (!om.BasePath, !om.String, !om.String) -> !om.Class<@C>
  %f = om.object.field %o[@out] : (!om.Class<@C>) -> !om.String
  %b = om.basepathcreate %basepath @nla
  %p = om.path.create member_reference %b @nla
  %p0 = om.path.create dont_touch %basepath @nla
  %e = om.emptypath
  %l = om.list.create %f, %s : (!om.String, !om.String) -> !om.List<!om.String>
  %l0 = om.list.create : () -> !om.List<!om.List<!om.String>>
  %c = om.list.concat %l, %l : !om.List<!om.String>
  %a = om.anycast %o : !om.Class<@C>
  %u = om.unknownvalue : !om.Path
  %t = om.constant true
  om.propertyassert %t, "msg" : i1
  %i0 = om.integer.add %t, %t : i1
  %i1 = om.integer.mul %t, %t : i1
  %i2 = om.integer.shr %t, %t : i1
  %i3 = om.integer.shl %t, %t : i1
  %i4 = om.integer.and %t, %t : i1
  %i5 = om.integer.or %t, %t : i1
  %i6 = om.integer.xor %t, %t : i1
  %k = om.constant #om.integer<3 : si64> : !om.Integer
  %k2 = om.integer.add %k, %k : !om.Integer
  %sc = om.string.concat %s, %f : !om.String
  %eq = om.prop.eq %s, %f : !om.String
  om.class.fields %o, %a : !om.Class<@C>, !om.Any
}

// Objects of an external class, and an object built on FIRRTL values.
// CHECK-LABEL: om.class @Ext(%basepath: !om.BasePath, %s: !firrtl.String) {
// CHECK-NEXT:    om.object @E(%basepath) : (!om.BasePath) -> !om.Class<@E>
// CHECK-NEXT:    om.object @Fir(%basepath, %s) : (!om.BasePath, !firrtl.String) -> !om.Class<@Fir>
om.class @Ext(%basepath: !om.BasePath, %s: !firrtl.String) {
  %0 = om.object @E(%basepath) : (!om.BasePath) -> !om.Class<@E>
  %1 = om.object @Fir(%basepath, %s) : (!om.BasePath, !firrtl.String) -> !om.Class<@Fir>
  om.class.fields
}
om.class @Fir(%basepath: !om.BasePath, %s: !firrtl.String) {
  om.class.fields
}
