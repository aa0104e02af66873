// RUN: norvex-opt %s --split-input-file --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-matches)))' | FileCheck %s
// RUN: norvex-opt %s --split-input-file --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl.module(firrtl-lower-matches)))' | FileCheck %s

// Three cases, written in another order than the variants: the tests follow
// the case regions (tags 2, 0, then 1 without a test). Each case reads its
// payload through a subtag at the start of its block; the next case nests
// in the else block.
// CHECK-LABEL: firrtl.module @Three(
// CHECK-NEXT:  %[[T0:.+]] = firrtl.istag %e, 2 :
// CHECK-NEXT:  firrtl.when %[[T0]] : !firrtl.UInt<1> {
// CHECK-NEXT:    %[[P0:.+]] = firrtl.subtag %e, 2 : {{.*}} -> !firrtl.UInt<4>
// CHECK-NEXT:    %[[X:.+]] = firrtl.pad %[[P0]], 8
// CHECK-NEXT:    firrtl.matchingconnect %o, %[[X]] : !firrtl.UInt<8>
// CHECK-NEXT:  } else {
// CHECK-NEXT:    %[[T1:.+]] = firrtl.istag %e, 0 :
// CHECK-NEXT:    firrtl.when %[[T1]] : !firrtl.UInt<1> {
// CHECK-NEXT:      %[[P1:.+]] = firrtl.subtag %e, 0 : {{.*}} -> !firrtl.UInt<8>
// CHECK-NEXT:      %n = firrtl.node "n" %[[P1]] : !firrtl.UInt<8>
// CHECK-NEXT:      firrtl.matchingconnect %o, %n : !firrtl.UInt<8>
// CHECK-NEXT:    } else {
// CHECK-NEXT:      %[[P2:.+]] = firrtl.subtag %e, 1 : {{.*}} -> !firrtl.UInt<8>
// CHECK-NEXT:      firrtl.matchingconnect %o, %[[P2]] : !firrtl.UInt<8>
// CHECK-NEXT:    }
// CHECK-NEXT:  }
// CHECK-NEXT: }
firrtl.circuit "Three" {
  firrtl.module @Three(input %e: !firrtl.Enum<A: UInt<8>, B: UInt<8>, C: UInt<4>>, output %o: !firrtl.UInt<8>) {
    firrtl.match %e : !firrtl.Enum<A: UInt<8>, B: UInt<8>, C: UInt<4>> {
      case C(%c) {
        %x = firrtl.pad %c, 8 : (!firrtl.UInt<4>) -> !firrtl.UInt<8>
        firrtl.matchingconnect %o, %x : !firrtl.UInt<8>
      }
      case A(%a) {
        %n = firrtl.node "n" %a : !firrtl.UInt<8>
        firrtl.matchingconnect %o, %n : !firrtl.UInt<8>
      }
      case B(%b) {
        firrtl.matchingconnect %o, %b : !firrtl.UInt<8>
      }
    }
  }
}

// -----

// Matches without a test: one case becomes its body in place of the match,
// preceded by its subtag (operations after the match stay after it); no case
// at all, and the match disappears. Two cases need one test.
// CHECK-LABEL: firrtl.module @Small(
// CHECK-NEXT:  %before = firrtl.node "before" %x
// CHECK-NEXT:  %[[P:.+]] = firrtl.subtag %e, 1 : {{.*}} -> !firrtl.UInt<8>
// CHECK-NEXT:  %a = firrtl.node "a" %[[P]] : !firrtl.UInt<8>
// CHECK-NEXT:  %b = firrtl.node "b" %a : !firrtl.UInt<8>
// CHECK-NEXT:  %after = firrtl.node "after" %x
// CHECK-NEXT:  %[[T:.+]] = firrtl.istag %e, 0 :
// CHECK-NEXT:  firrtl.when %[[T]] : !firrtl.UInt<1> {
// CHECK-NEXT:    firrtl.subtag %e, 0 : {{.*}} -> !firrtl.UInt<0>
// CHECK-NEXT:  } else {
// CHECK-NEXT:    %[[Q:.+]] = firrtl.subtag %e, 1 :
// CHECK-NEXT:    %c = firrtl.node "c" %[[Q]]
// CHECK-NEXT:  }
// CHECK-NEXT:  %last = firrtl.node "last" %x
// CHECK-NEXT: }
firrtl.circuit "Small" {
  firrtl.module @Small(input %e: !firrtl.Enum<None, Some: UInt<8>>, input %x: !firrtl.UInt<1>) {
    %before = firrtl.node "before" %x : !firrtl.UInt<1>
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
      case Some(%p) {
        %a = firrtl.node "a" %p : !firrtl.UInt<8>
        %b = firrtl.node "b" %a : !firrtl.UInt<8>
      }
    }
    %after = firrtl.node "after" %x : !firrtl.UInt<1>
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
    }
    firrtl.match %e : !firrtl.Enum<None, Some: UInt<8>> {
      case None(%u) {
      }
      case Some(%q) {
        %c = firrtl.node "c" %q : !firrtl.UInt<8>
      }
    }
    %last = firrtl.node "last" %x : !firrtl.UInt<1>
  }
}

// -----

// A match nested in a case body (of another match, and inside a when) is
// lowered too, and reads the outer payload through the outer subtag.
// CHECK-LABEL: firrtl.module @Nested(
// CHECK-NOT:   firrtl.match
// CHECK:       firrtl.when %c : !firrtl.UInt<1> {
// CHECK-NEXT:    %[[T:.+]] = firrtl.istag %e, 0 :
// CHECK-NEXT:    firrtl.when %[[T]] : !firrtl.UInt<1> {
// CHECK-NEXT:      firrtl.subtag %e, 0 :
// CHECK-NEXT:    } else {
// CHECK-NEXT:      %[[INNER:.+]] = firrtl.subtag %e, 1 : {{.*}} -> !firrtl.Enum<X: UInt<2>, Y: UInt<3>>
// CHECK-NEXT:      %[[IT:.+]] = firrtl.istag %[[INNER]], 0 :
// CHECK-NEXT:      firrtl.when %[[IT]] : !firrtl.UInt<1> {
// CHECK-NEXT:        %[[X:.+]] = firrtl.subtag %[[INNER]], 0 : {{.*}} -> !firrtl.UInt<2>
// CHECK-NEXT:        %x = firrtl.node "x" %[[X]]
// CHECK-NEXT:      } else {
// CHECK-NEXT:        %[[Y:.+]] = firrtl.subtag %[[INNER]], 1 : {{.*}} -> !firrtl.UInt<3>
// CHECK-NEXT:        %y = firrtl.node "y" %[[Y]]
// CHECK-NEXT:      }
// CHECK-NEXT:    }
// CHECK-NEXT:  }
// CHECK-NOT:   firrtl.match
firrtl.circuit "Nested" {
  firrtl.module @Nested(input %c: !firrtl.UInt<1>, input %e: !firrtl.Enum<None, Some: Enum<X: UInt<2>, Y: UInt<3>>>) {
    firrtl.when %c : !firrtl.UInt<1> {
      firrtl.match %e : !firrtl.Enum<None, Some: Enum<X: UInt<2>, Y: UInt<3>>> {
        case None(%u) {
        }
        case Some(%s) {
          firrtl.match %s : !firrtl.Enum<X: UInt<2>, Y: UInt<3>> {
            case X(%px) {
              %x = firrtl.node "x" %px : !firrtl.UInt<2>
            }
            case Y(%py) {
              %y = firrtl.node "y" %py : !firrtl.UInt<3>
            }
          }
        }
      }
    }
  }
}

// -----

// Without matches, nothing changes.
// CHECK-LABEL: firrtl.module @NoMatch(
// CHECK-NEXT:  %[[T:.+]] = firrtl.istag %e, 1
// CHECK-NEXT:  firrtl.when %[[T]] : !firrtl.UInt<1> {
// CHECK-NEXT:    %n = firrtl.node "n" %e
// CHECK-NEXT:  }
// CHECK-NEXT: }
firrtl.circuit "NoMatch" {
  firrtl.module @NoMatch(input %e: !firrtl.Enum<None, Some: UInt<8>>) {
    %t = firrtl.istag %e, 1 : (!firrtl.Enum<None, Some: UInt<8>>) -> !firrtl.UInt<1>
    firrtl.when %t : !firrtl.UInt<1> {
      %n = firrtl.node "n" %e : !firrtl.Enum<None, Some: UInt<8>>
    }
  }
}
