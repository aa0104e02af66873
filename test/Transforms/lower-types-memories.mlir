// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-lower-types{preserve-memories=all}))' | FileCheck %s --check-prefix=KEEP

// A memory of bundle data becomes one memory per field, reached through one
// wire per old port named memory_port. Data and mask are wired per field,
// read data out of the memories; address, enable and clock are broadcast.
// Each new memory keeps the memory's annotations; a port annotation on the
// whole address goes to both, one aimed at data.b only to m_b, re-based to
// data in m_b's port.
// CHECK-LABEL: firrtl.module @Mem(
// CHECK-NEXT: %m_r_addr = firrtl.wire "m_r_addr" droppable : !firrtl.UInt<2>
// CHECK-NEXT: %m_r_en = firrtl.wire "m_r_en" droppable : !firrtl.UInt<1>
// CHECK-NEXT: %m_r_clk = firrtl.wire "m_r_clk" droppable : !firrtl.Clock
// CHECK-NEXT: %m_r_data_a = firrtl.wire "m_r_data_a" droppable : !firrtl.UInt<8>
// CHECK-NEXT: %m_r_data_b = firrtl.wire "m_r_data_b" droppable : !firrtl.UInt<8>
// CHECK-NEXT: %m_w_addr = firrtl.wire "m_w_addr"
// CHECK-NEXT: %m_w_en = firrtl.wire "m_w_en"
// CHECK-NEXT: %m_w_clk = firrtl.wire "m_w_clk"
// CHECK-NEXT: %m_w_data_a = firrtl.wire "m_w_data_a"
// CHECK-NEXT: %m_w_data_b = firrtl.wire "m_w_data_b"
// CHECK-NEXT: %m_w_mask_a = firrtl.wire "m_w_mask_a"
// CHECK-NEXT: %m_w_mask_b = firrtl.wire "m_w_mask_b"
// CHECK-NEXT: %m_a.r, %m_a.w = firrtl.mem "m_a" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>> annotations [{class = "Addr", norvex.fieldID = 1 : i32}, {class = "Port"}], w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) annotations [{class = "Mem"}]
// CHECK-NEXT: %m_b.r, %m_b.w = firrtl.mem "m_b" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<8>> annotations [{class = "Addr", norvex.fieldID = 1 : i32}, {class = "DataB", norvex.fieldID = 4 : i32}, {class = "Port"}], w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: UInt<8>, mask: UInt<1>>) annotations [{class = "Mem"}]
// CHECK-NEXT: %[[AA:.+]] = firrtl.subfield %m_a.r[addr]
// CHECK-NEXT: firrtl.matchingconnect %[[AA]], %m_r_addr
// CHECK-NEXT: %[[BA:.+]] = firrtl.subfield %m_b.r[addr]
// CHECK-NEXT: firrtl.matchingconnect %[[BA]], %m_r_addr
// CHECK: %[[AD:.+]] = firrtl.subfield %m_a.r[data]
// CHECK-NEXT: firrtl.matchingconnect %m_r_data_a, %[[AD]]
// CHECK-NEXT: %[[BD:.+]] = firrtl.subfield %m_b.r[data]
// CHECK-NEXT: firrtl.matchingconnect %m_r_data_b, %[[BD]]
// CHECK: %[[AWD:.+]] = firrtl.subfield %m_a.w[data]
// CHECK-NEXT: firrtl.matchingconnect %[[AWD]], %m_w_data_a
// CHECK: %[[BWM:.+]] = firrtl.subfield %m_b.w[mask]
// CHECK-NEXT: firrtl.matchingconnect %[[BWM]], %m_w_mask_b
// CHECK-NEXT: %[[Z:.+]] = firrtl.constant 0
// CHECK-NEXT: firrtl.matchingconnect %m_r_addr, %[[Z]]
// CHECK-NEXT: }

// With memories preserved, the memory of passive bundle data stays whole.
// KEEP-LABEL: firrtl.module @Mem(
// KEEP-NEXT: %m.r, %m.w = firrtl.mem "m" {{.*}}flip data: Bundle<a: UInt<8>, b: UInt<8>>>
// KEEP-NOT: firrtl.mem
// KEEP: firrtl.module @VecMem
firrtl.circuit "Mem" {
  firrtl.module @Mem(input %clock: !firrtl.Clock) {
    %m_r, %m_w = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<8>, b: UInt<8>>> annotations [{class = "Addr", norvex.fieldID = 1 : i32}, {class = "DataB", norvex.fieldID = 6 : i32}, {class = "Port"}], w: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, data: Bundle<a: UInt<8>, b: UInt<8>>, mask: Bundle<a: UInt<1>, b: UInt<1>>>) annotations [{class = "Mem"}]
    %addr = firrtl.subfield %m_r[addr] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Bundle<a: UInt<8>, b: UInt<8>>>) -> !firrtl.UInt<2>
    %c = firrtl.constant 0 : !firrtl.UInt<2>
    firrtl.matchingconnect %addr, %c : !firrtl.UInt<2>
  }
}

// -----

// Port annotations aimed inside vector data follow the element they aim at
// to its memory, level after level, like those inside bundle data.
// CHECK-LABEL: firrtl.module @VecMem(
// CHECK: firrtl.mem "m_0_x" {{.*}} annotations [{class = "D0", norvex.fieldID = 4 : i32}])
// CHECK: firrtl.mem "m_0_y" {{.*}} annotations [{class = "D0", norvex.fieldID = 4 : i32}])
// CHECK: firrtl.mem "m_1_x" {{.*}} flip data: UInt<1>>)
// CHECK: firrtl.mem "m_1_y" {{.*}} annotations [{class = "D1Y", norvex.fieldID = 4 : i32}])
firrtl.circuit "VecMem" {
  firrtl.module @VecMem() {
    %m_r = firrtl.mem "m" depth 4 latency 1, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: Vec<2, Bundle<x: UInt<1>, y: UInt<2>>>> annotations [{class = "D1Y", norvex.fieldID = 10 : i32}, {class = "D0", norvex.fieldID = 5 : i32}])
  }
}
