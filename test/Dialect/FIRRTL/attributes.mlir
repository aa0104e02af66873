// RUN: norvex-opt %s --allow-unregistered-dialect | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: norvex-opt %s --allow-unregistered-dialect --mlir-print-op-generic | norvex-opt --allow-unregistered-dialect | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s --allow-unregistered-dialect

// CHECK-LABEL: "test.enums"
// CHECK-SAME: c0 = #firrtl.convention<internal>
// CHECK-SAME: c1 = #firrtl.convention<scalarized>
// CHECK-SAME: e0 = #firrtl.event_control<posedge>
// CHECK-SAME: e1 = #firrtl.event_control<negedge>
// CHECK-SAME: e2 = #firrtl.event_control<edge>
// CHECK-SAME: l0 = #firrtl.layer_convention<bind>
// CHECK-SAME: l1 = #firrtl.layer_convention<inline>
// CHECK-SAME: n0 = #firrtl.name_kind<droppable>
// CHECK-SAME: n1 = #firrtl.name_kind<interesting>
// CHECK-SAME: r0 = #firrtl.ruw<undefined>
// CHECK-SAME: r1 = #firrtl.ruw<old>
// CHECK-SAME: r2 = #firrtl.ruw<new>
// CHECK-SAME: s0 = #firrtl.layer_specialization<enable>
// CHECK-SAME: s1 = #firrtl.layer_specialization<disable>
// CHECK-SAME: t0 = #firrtl.target_kind<dont_touch>
// CHECK-SAME: t1 = #firrtl.target_kind<instance>
// CHECK-SAME: t2 = #firrtl.target_kind<member_instance>
// CHECK-SAME: t3 = #firrtl.target_kind<member_reference>
// CHECK-SAME: t4 = #firrtl.target_kind<reference>
"test.enums"() {
  c0 = #firrtl.convention<internal>, c1 = #firrtl.convention<scalarized>,
  n0 = #firrtl.name_kind<droppable>, n1 = #firrtl.name_kind<interesting>,
  r0 = #firrtl.ruw<undefined>, r1 = #firrtl.ruw<old>, r2 = #firrtl.ruw<new>,
  t0 = #firrtl.target_kind<dont_touch>, t1 = #firrtl.target_kind<instance>,
  t2 = #firrtl.target_kind<member_instance>,
  t3 = #firrtl.target_kind<member_reference>, t4 = #firrtl.target_kind<reference>,
  l0 = #firrtl.layer_convention<bind>, l1 = #firrtl.layer_convention<inline>,
  s0 = #firrtl.layer_specialization<enable>, s1 = #firrtl.layer_specialization<disable>,
  e0 = #firrtl.event_control<posedge>, e1 = #firrtl.event_control<negedge>,
  e2 = #firrtl.event_control<edge>
} : () -> ()

// CHECK-LABEL: "test.records"
// CHECK-SAME: bundle = #firrtl.augmented_bundle<{class = "B", elements = []}>
// CHECK-SAME: ground = #firrtl.augmented_ground<{id = 1 : i64}>
// CHECK-SAME: init_both = #firrtl.meminit<"f.hex", binary, inline>
// CHECK-SAME: init_hex = #firrtl.meminit<"g.hex">
// CHECK-SAME: init_inline = #firrtl.meminit<"h.hex", inline>
// CHECK-SAME: p_float = #firrtl.param<F: f64 = 1.500000e+00>
// CHECK-SAME: p_int = #firrtl.param<W: i32 = 8>
// CHECK-SAME: p_neg = #firrtl.param<N: si8 = -3>
// CHECK-SAME: p_none = #firrtl.param<T: i1>
// CHECK-SAME: p_quoted = #firrtl.param<"my param": i64 = 1>
// CHECK-SAME: p_str = #firrtl.param<S: none = "text">
// CHECK-SAME: vector = #firrtl.augmented_vector<{elements = [1, 2]}>
"test.records"() {
  init_both = #firrtl.meminit<"f.hex", binary, inline>,
  init_hex = #firrtl.meminit<"g.hex">,
  init_inline = #firrtl.meminit<"h.hex", inline>,
  p_int = #firrtl.param<W: i32 = 8>,
  p_neg = #firrtl.param<N: si8 = -3>,
  p_float = #firrtl.param<F: f64 = 1.5>,
  p_str = #firrtl.param<S: none = "text">,
  p_none = #firrtl.param<T: i1>,
  p_quoted = #firrtl.param<"my param": i64 = 1>,
  bundle = #firrtl.augmented_bundle<{class = "B", elements = []}>,
  vector = #firrtl.augmented_vector<{elements = [1, 2]}>,
  ground = #firrtl.augmented_ground<{id = 1 : i64}>
} : () -> ()
