// RUN: norvex-opt %s --split-input-file --verify-diagnostics

firrtl.circuit "PortData" {
  firrtl.module @PortData() {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<4, UInt<8>>
    // expected-error @below {{'chirrtl.memoryport' op data type '!firrtl.UInt<4>' must be the memory's element type '!firrtl.UInt<8>'}}
    %d, %p = "chirrtl.memoryport"(%m) <{annotations = [], direction = 1 : i32, name = "p"}> : (!chirrtl.CMemory<4, UInt<8>>) -> (!firrtl.UInt<4>, !chirrtl.CMemoryPort)
  }
}

// -----

firrtl.circuit "DebugPort" {
  firrtl.module @DebugPort() {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<4, UInt<8>>
    // expected-error @below {{'chirrtl.memorydebugport' op result type must be '!firrtl.Probe<Vec<4, UInt<8>>>', got '!firrtl.Probe<Vec<3, UInt<8>>>'}}
    %d = chirrtl.memorydebugport "d" %m : (!chirrtl.CMemory<4, UInt<8>>) -> !firrtl.Probe<Vec<3, UInt<8>>>
  }
}

// -----

firrtl.circuit "PortDirection" {
  firrtl.module @PortDirection() {
    %m = chirrtl.combmem "m" : !chirrtl.CMemory<4, UInt<8>>
    // expected-error @below {{unknown memory port direction 'sideways'}}
    %d, %p = chirrtl.memoryport "p" sideways %m : !chirrtl.CMemory<4, UInt<8>>
  }
}

// -----

// The init clause holds a memory initialization and nothing else.
firrtl.circuit "InitKind" {
  firrtl.module @InitKind() {
    // expected-error @below {{invalid kind of attribute specified}}
    %m = chirrtl.combmem "m" init #hw.innersym<@x> : !chirrtl.CMemory<4, UInt<8>>
  }
}
