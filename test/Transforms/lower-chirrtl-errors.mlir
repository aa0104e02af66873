// RUN: norvex-opt %s --split-input-file --verify-diagnostics --allow-unregistered-dialect --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-chirrtl)))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --allow-unregistered-dialect --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-chirrtl)))'

// A user of a memory other than its ports: no memory is made for it, and
// nothing it still uses is erased. Another memory of the module is still
// lowered.
firrtl.circuit "Unhandled" {
  firrtl.module @Unhandled(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<2, UInt<1>>
    %r, %r_port = chirrtl.memoryport "r" read %m : !chirrtl.CMemory<2, UInt<1>>
    chirrtl.memoryportaccess %r_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    firrtl.matchingconnect %o, %r : !firrtl.UInt<1>
    // expected-error @below {{'test.use' op unhandled user of chirrtl memory}}
    "test.use"(%m) : (!chirrtl.CMemory<2, UInt<1>>) -> ()
    %k = chirrtl.combmem "k" : !chirrtl.CMemory<2, UInt<1>>
    %q, %q_port = chirrtl.memoryport "q" read %k : !chirrtl.CMemory<2, UInt<1>>
    chirrtl.memoryportaccess %q_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    %n = firrtl.node "n" %q : !firrtl.UInt<1>
  }
}

// -----

// A port in use without an access has no address or clock: it is reported
// and its memory is kept, like a memory with an unknown user.
firrtl.circuit "NoAccess" {
  firrtl.module @NoAccess(output %o: !firrtl.UInt<1>) {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<2, UInt<1>>
    // expected-error @below {{'chirrtl.memoryport' op memory port has no access operation}}
    %r, %r_port = chirrtl.memoryport "r" infer %m : !chirrtl.CMemory<2, UInt<1>>
    firrtl.matchingconnect %o, %r : !firrtl.UInt<1>
  }
}

// -----

// Sequential reads whose enable cannot be inferred: addressed directly by a
// module port, or by a wire driven only by an invalid value. The pass goes on.
firrtl.circuit "NeverEnabled" {
  firrtl.module @NeverEnabled(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>, output %o2: !firrtl.UInt<1>) {
    %m = chirrtl.seqmem "m" ruw undefined : !chirrtl.CMemory<2, UInt<1>>
    // expected-warning @below {{memory port is never enabled}}
    %r, %r_port = chirrtl.memoryport "r" read %m : !chirrtl.CMemory<2, UInt<1>>
    chirrtl.memoryportaccess %r_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    firrtl.matchingconnect %o, %r : !firrtl.UInt<1>
    %a = firrtl.wire "a" : !firrtl.UInt<1>
    %inv = firrtl.invalidvalue : !firrtl.UInt<1>
    firrtl.matchingconnect %a, %inv : !firrtl.UInt<1>
    // expected-warning @below {{memory port is never enabled}}
    %s, %s_port = chirrtl.memoryport "s" read %m : !chirrtl.CMemory<2, UInt<1>>
    chirrtl.memoryportaccess %s_port[%a], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    firrtl.matchingconnect %o2, %s : !firrtl.UInt<1>
  }
}

// -----

// A port's data read by an operation this pass does not rewrite cannot be
// erased.
firrtl.circuit "Foreign" {
  firrtl.module @Foreign(input %clock: !firrtl.Clock, input %addr: !firrtl.UInt<1>) {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<2, UInt<1>>
    // expected-error @below {{'chirrtl.memoryport' op is still used after lowering}}
    %r, %r_port = chirrtl.memoryport "r" read %m : !chirrtl.CMemory<2, UInt<1>>
    chirrtl.memoryportaccess %r_port[%addr], %clock : !chirrtl.CMemoryPort, !firrtl.UInt<1>, !firrtl.Clock
    "test.read"(%r) : (!firrtl.UInt<1>) -> ()
  }
}
