// Merging the layer blocks of one layer: the last block of a place keeps
// the contents of all, in program order. Blocks in different places (a
// `when`, a match case, under a different enclosing layer block) stay
// apart. The counter counts the blocks merged away.
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-layer-merge)))' | FileCheck %s
// RUN: norvex-opt %s --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-layer-merge)))' | FileCheck %s
// RUN: norvex-opt %s --print-pass-counters --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-layer-merge)))' 2>&1 >/dev/null | FileCheck %s --check-prefix=COUNT

// COUNT: firrtl-layer-merge num-merged = 4

firrtl.circuit "ABA" {
  firrtl.layer @A bind {
    firrtl.layer @C bind {}
  }
  firrtl.layer @B bind {}

  // A, B, A: the second A holds the first's contents, then its own; B is
  // left alone. The blocks of A::C in the two A blocks merge the same way.
  // CHECK-LABEL: firrtl.module @ABA
  // CHECK-NEXT:    firrtl.layerblock @B {
  // CHECK-NEXT:      firrtl.node "b"
  // CHECK-NEXT:    }
  // CHECK-NEXT:    firrtl.layerblock @A {
  // CHECK-NEXT:      firrtl.node "a1"
  // CHECK-NEXT:      firrtl.node "a2"
  // CHECK-NEXT:      firrtl.layerblock @A::@C {
  // CHECK-NEXT:        firrtl.node "c1"
  // CHECK-NEXT:        firrtl.node "c2"
  // CHECK-NEXT:      }
  // CHECK-NEXT:    }
  // CHECK-NEXT:  }
  firrtl.module @ABA(input %x: !firrtl.UInt<1>) {
    firrtl.layerblock @A {
      %a1 = firrtl.node "a1" %x : !firrtl.UInt<1>
      firrtl.layerblock @A::@C {
        %c1 = firrtl.node "c1" %a1 : !firrtl.UInt<1>
      }
    }
    firrtl.layerblock @B {
      %b = firrtl.node "b" %x : !firrtl.UInt<1>
    }
    firrtl.layerblock @A {
      %a2 = firrtl.node "a2" %x : !firrtl.UInt<1>
      firrtl.layerblock @A::@C {
        %c2 = firrtl.node "c2" %a2 : !firrtl.UInt<1>
      }
    }
  }

  // One block per layer: unchanged.
  // CHECK-LABEL: firrtl.module @Single
  // CHECK-NEXT:    firrtl.layerblock @A {
  // CHECK-NEXT:      firrtl.node "a"
  // CHECK-NEXT:      firrtl.layerblock @A::@C {
  // CHECK-NEXT:        firrtl.node "c"
  // CHECK-NEXT:      }
  // CHECK-NEXT:    }
  // CHECK-NEXT:    firrtl.layerblock @B {
  // CHECK-NEXT:      firrtl.node "b"
  // CHECK-NEXT:    }
  // CHECK-NEXT:  }
  firrtl.module @Single(input %x: !firrtl.UInt<1>) {
    firrtl.layerblock @A {
      %a = firrtl.node "a" %x : !firrtl.UInt<1>
      firrtl.layerblock @A::@C {
        %c = firrtl.node "c" %a : !firrtl.UInt<1>
      }
    }
    firrtl.layerblock @B {
      %b = firrtl.node "b" %x : !firrtl.UInt<1>
    }
  }

  // Places: a block inside a `when` and one inside a match case do not
  // trade contents with the block outside (the node inside the `when`
  // block reads a value of the `when`'s region), and a block of A::C
  // standing directly in the body does not absorb the one inside an A
  // block (that one reads a value of the A block). The two blocks in the
  // `when` merge with each other, as do the two in the body.
  // CHECK-LABEL: firrtl.module @Places
  // CHECK:         firrtl.when %x : !firrtl.UInt<1> {
  // CHECK-NEXT:      %[[W:.+]] = firrtl.node "w" %x
  // CHECK-NEXT:      firrtl.layerblock @A {
  // CHECK-NEXT:        firrtl.node "in_when1" %[[W]]
  // CHECK-NEXT:        firrtl.node "in_when2" %[[W]]
  // CHECK-NEXT:      }
  // CHECK-NEXT:    }
  // CHECK-NEXT:    firrtl.match %e : !firrtl.Enum<a: UInt<1>> {
  // CHECK-NEXT:    case a(%[[V:.+]]) {
  // CHECK-NEXT:      firrtl.layerblock @A {
  // CHECK-NEXT:        firrtl.node "in_case" %[[V]]
  // CHECK-NEXT:      }
  // CHECK-NEXT:    }
  // CHECK-NEXT:    }
  // CHECK-NEXT:    firrtl.layerblock @A::@C {
  // CHECK-NEXT:      firrtl.node "direct"
  // CHECK-NEXT:    }
  // CHECK-NEXT:    firrtl.layerblock @A {
  // CHECK-NEXT:      firrtl.node "out1"
  // CHECK-NEXT:      %[[O:.+]] = firrtl.node "out2"
  // CHECK-NEXT:      firrtl.layerblock @A::@C {
  // CHECK-NEXT:        firrtl.node "nested" %[[O]]
  // CHECK-NEXT:      }
  // CHECK-NEXT:    }
  // CHECK-NEXT:  }
  firrtl.module @Places(input %x: !firrtl.UInt<1>, input %e: !firrtl.Enum<a: UInt<1>>) {
    firrtl.layerblock @A {
      %out1 = firrtl.node "out1" %x : !firrtl.UInt<1>
    }
    firrtl.when %x : !firrtl.UInt<1> {
      %w = firrtl.node "w" %x : !firrtl.UInt<1>
      firrtl.layerblock @A {
        %in_when1 = firrtl.node "in_when1" %w : !firrtl.UInt<1>
      }
      firrtl.layerblock @A {
        %in_when2 = firrtl.node "in_when2" %w : !firrtl.UInt<1>
      }
    }
    firrtl.match %e : !firrtl.Enum<a: UInt<1>> {
    case a(%v) {
      firrtl.layerblock @A {
        %in_case = firrtl.node "in_case" %v : !firrtl.UInt<1>
      }
    }
    }
    firrtl.layerblock @A::@C {
      %direct = firrtl.node "direct" %x : !firrtl.UInt<1>
    }
    firrtl.layerblock @A {
      %out2 = firrtl.node "out2" %x : !firrtl.UInt<1>
      firrtl.layerblock @A::@C {
        %nested = firrtl.node "nested" %out2 : !firrtl.UInt<1>
      }
    }
  }
}
