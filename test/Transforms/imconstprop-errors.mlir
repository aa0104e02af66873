// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' | FileCheck %s
// Without the verifier the tool exits with success and prints the result.
// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl-imconstprop))' 2>/dev/null | FileCheck %s

// A constant reaching a destination the analysis has no rule for (the data
// of a memory port) is reported at the connect, with a note at the
// destination. Solving goes on and the run succeeds: the other readers of
// the constant are still rewritten, and the connect stays.
// CHECK-LABEL: firrtl.module @MemoryPort(
// CHECK:         %wr, %wr_port = chirrtl.memoryport "wr" write
// CHECK:         firrtl.matchingconnect %wr, %[[K:.+]] :
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[K8:.+]] : !firrtl.UInt<8>
firrtl.circuit "MemoryPort" {
  firrtl.module @MemoryPort(input %clock: !firrtl.Clock, input %a: !firrtl.UInt<4>, output %o: !firrtl.UInt<8>) {
    %k = firrtl.constant 3 : !firrtl.UInt<8>
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<16, UInt<8>>
    // expected-note @below {{connect destination is here}}
    %wr, %wr_port = chirrtl.memoryport "wr" write %cm : !chirrtl.CMemory<16, UInt<8>>
    chirrtl.memoryportaccess %wr_port[%a], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    // expected-error @below {{connectlike operation unhandled by IMConstProp}}
    firrtl.matchingconnect %wr, %k : !firrtl.UInt<8>
    %w = firrtl.wire "w" droppable : !firrtl.UInt<8>
    firrtl.matchingconnect %w, %k : !firrtl.UInt<8>
    firrtl.matchingconnect %o, %w : !firrtl.UInt<8>
  }
}

// -----

// Two such connects in two modules: each is reported once, in module order.
firrtl.circuit "Two" {
  firrtl.module @Two(input %clock: !firrtl.Clock, input %a: !firrtl.UInt<4>) {
    %k = firrtl.constant 1 : !firrtl.UInt<8>
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<16, UInt<8>>
    // expected-note @below {{connect destination is here}}
    %wr, %wr_port = chirrtl.memoryport "wr" write %cm : !chirrtl.CMemory<16, UInt<8>>
    chirrtl.memoryportaccess %wr_port[%a], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    // expected-error @below {{connectlike operation unhandled by IMConstProp}}
    firrtl.matchingconnect %wr, %k : !firrtl.UInt<8>
    %c.clock, %c.a = firrtl.instance "c" @Child(input clock: !firrtl.Clock, input a: !firrtl.UInt<4>)
    firrtl.matchingconnect %c.clock, %clock : !firrtl.Clock
    firrtl.matchingconnect %c.a, %a : !firrtl.UInt<4>
  }
  firrtl.module private @Child(input %clock: !firrtl.Clock, input %a: !firrtl.UInt<4>) {
    %k = firrtl.constant 2 : !firrtl.UInt<8>
    %cm = chirrtl.combmem "cm" : !chirrtl.CMemory<16, UInt<8>>
    // expected-note @below {{connect destination is here}}
    %wr, %wr_port = chirrtl.memoryport "wr" write %cm : !chirrtl.CMemory<16, UInt<8>>
    chirrtl.memoryportaccess %wr_port[%a], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<4>, !firrtl.Clock
    // expected-error @below {{connectlike operation unhandled by IMConstProp}}
    firrtl.matchingconnect %wr, %k : !firrtl.UInt<8>
  }
}
