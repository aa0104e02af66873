// Layer sinking: logic needed only in layer blocks moves into them, each
// block gets its own copy of the constants and probe operations it uses,
// and logic that nothing needs goes. Output is the same without threads.
// RUN: norvex-opt %s --pass-pipeline='builtin.module(firrtl.circuit(firrtl-layer-sink))' | FileCheck %s
// RUN: norvex-opt %s --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-layer-sink))' | FileCheck %s

firrtl.circuit "Top" {
  firrtl.layer @A bind {}
  firrtl.layer @B bind {}

  // Logic that only feeds an output stays in place.
  // CHECK-LABEL: firrtl.module @Top
  // CHECK-NEXT:    %n = firrtl.node "n" %x droppable
  // CHECK-NEXT:    %m = firrtl.node "m" %n droppable
  // CHECK-NEXT:    firrtl.matchingconnect %o, %m
  // CHECK-NEXT:    firrtl.instance "nodes"
  // CHECK-NEXT:  }
  firrtl.module @Top(input %x: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {
    %n = firrtl.node "n" %x droppable : !firrtl.UInt<1>
    %m = firrtl.node "m" %n droppable : !firrtl.UInt<1>
    firrtl.matchingconnect %o, %m : !firrtl.UInt<1>
    firrtl.instance "nodes" @Nodes(input x: !firrtl.UInt<1>)
  }

  // A droppable node used only in a layer block moves to the block's start
  // (ahead of what it feeds, which moves there too); one used in two
  // sibling blocks stays; an interesting one stays; one used only in a
  // `when` inside a block moves to the start of the block, not into the
  // `when`. Layer blocks move behind everything else, in their order.
  // CHECK-LABEL: firrtl.module private @Nodes
  // CHECK-NEXT:    %shared = firrtl.node "shared" %x droppable
  // CHECK-NEXT:    %kept = firrtl.node "kept" %x
  // CHECK-NEXT:    %after = firrtl.node "after" %x
  // CHECK-NEXT:    firrtl.layerblock @A {
  // CHECK-NEXT:      %sunk = firrtl.node "sunk" %x droppable
  // CHECK-NEXT:      %sunk2 = firrtl.node "sunk2" %sunk droppable
  // CHECK-NEXT:      %forWhen = firrtl.node "forWhen" %x droppable
  // CHECK-NEXT:      firrtl.node "a" %sunk2
  // CHECK-NEXT:      firrtl.node "as" %shared
  // CHECK-NEXT:      firrtl.when %x : !firrtl.UInt<1> {
  // CHECK-NEXT:        firrtl.node "w" %forWhen
  // CHECK-NEXT:      }
  // CHECK-NEXT:    }
  // CHECK-NEXT:    firrtl.layerblock @B {
  // CHECK-NEXT:      firrtl.node "b" %shared
  // CHECK-NEXT:      firrtl.node "bk" %kept
  // CHECK-NEXT:    }
  // CHECK-NEXT:  }
  firrtl.module private @Nodes(input %x: !firrtl.UInt<1>) {
    %sunk = firrtl.node "sunk" %x droppable : !firrtl.UInt<1>
    %sunk2 = firrtl.node "sunk2" %sunk droppable : !firrtl.UInt<1>
    %shared = firrtl.node "shared" %x droppable : !firrtl.UInt<1>
    %kept = firrtl.node "kept" %x : !firrtl.UInt<1>
    %forWhen = firrtl.node "forWhen" %x droppable : !firrtl.UInt<1>
    firrtl.layerblock @A {
      %a = firrtl.node "a" %sunk2 : !firrtl.UInt<1>
      %as = firrtl.node "as" %shared : !firrtl.UInt<1>
      firrtl.when %x : !firrtl.UInt<1> {
        %w = firrtl.node "w" %forWhen : !firrtl.UInt<1>
      }
    }
    firrtl.layerblock @B {
      %b = firrtl.node "b" %shared : !firrtl.UInt<1>
      %bk = firrtl.node "bk" %kept : !firrtl.UInt<1>
    }
    %after = firrtl.node "after" %x : !firrtl.UInt<1>
  }

  // Constants: one used inside a block and outside stays and the block
  // gets a copy at its start; one used only in two blocks is copied into
  // each and erased. Probe operations are copied the same way.
  // CHECK-LABEL: firrtl.module private @Constants
  // CHECK-NEXT:    %[[C1:.+]] = firrtl.constant 1
  // CHECK-NEXT:    firrtl.matchingconnect %o, %[[C1]]
  // CHECK-NEXT:    firrtl.layerblock @A {
  // CHECK-NEXT:      %[[C1A:.+]] = firrtl.constant 1
  // CHECK-NEXT:      %[[C2A:.+]] = firrtl.constant 2
  // CHECK-NEXT:      %[[S:.+]] = firrtl.ref.send %x
  // CHECK-NEXT:      firrtl.node "a1" %[[C1A]]
  // CHECK-NEXT:      firrtl.node "a2" %[[C2A]]
  // CHECK-NEXT:      %[[R:.+]] = firrtl.ref.resolve %[[S]]
  // CHECK-NEXT:      firrtl.node "ar" %[[R]]
  // CHECK-NEXT:    }
  // CHECK-NEXT:    firrtl.layerblock @B {
  // CHECK-NEXT:      %[[C2B:.+]] = firrtl.constant 2
  // CHECK-NEXT:      firrtl.node "b2" %[[C2B]]
  // CHECK-NEXT:    }
  // CHECK-NEXT:  }
  firrtl.module private @Constants(input %x: !firrtl.UInt<1>, output %o: !firrtl.UInt<2>) {
    %c1 = firrtl.constant 1 : !firrtl.UInt<2>
    %c2 = firrtl.constant 2 : !firrtl.UInt<2>
    %s = firrtl.ref.send %x : (!firrtl.UInt<1>) -> !firrtl.Probe<UInt<1>>
    firrtl.matchingconnect %o, %c1 : !firrtl.UInt<2>
    firrtl.layerblock @A {
      %a1 = firrtl.node "a1" %c1 : !firrtl.UInt<2>
      %a2 = firrtl.node "a2" %c2 : !firrtl.UInt<2>
      %r = firrtl.ref.resolve %s : (!firrtl.Probe<UInt<1>>) -> !firrtl.UInt<1>
      %ar = firrtl.node "ar" %r : !firrtl.UInt<1>
    }
    firrtl.layerblock @B {
      %b2 = firrtl.node "b2" %c2 : !firrtl.UInt<2>
    }
  }

  // Unused declarations with droppable names go, with the connects that
  // drive them; interesting names, annotations and dont-touch keep them.
  // An unused instance of a module without effects goes; one of an
  // external module stays.
  // CHECK-LABEL: firrtl.module private @Dead
  // CHECK-NEXT:    %named = firrtl.wire "named"
  // CHECK-NEXT:    %anno = firrtl.node "anno" %x droppable annotations [{class = "a"}]
  // CHECK-NEXT:    %dt = firrtl.node "dt" %x droppable annotations [{class = "firrtl.transforms.DontTouchAnnotation"}]
  // CHECK-NEXT:    firrtl.matchingconnect %named, %x
  // CHECK-NEXT:    %ext.i = firrtl.instance "ext" droppable @Ext
  // CHECK-NEXT:  }
  // CHECK-NEXT:  firrtl.module private @Pure(input %i: !firrtl.UInt<1>) {
  // CHECK-NEXT:  }
  firrtl.module private @Dead(input %x: !firrtl.UInt<1>) {
    %w = firrtl.wire "w" droppable : !firrtl.UInt<1>
    %named = firrtl.wire "named" : !firrtl.UInt<1>
    %n = firrtl.node "n" %x droppable : !firrtl.UInt<1>
    %anno = firrtl.node "anno" %x droppable annotations [{class = "a"}] : !firrtl.UInt<1>
    %dt = firrtl.node "dt" %x droppable annotations [{class = "firrtl.transforms.DontTouchAnnotation"}] : !firrtl.UInt<1>
    firrtl.matchingconnect %w, %x : !firrtl.UInt<1>
    firrtl.matchingconnect %named, %x : !firrtl.UInt<1>
    %pure.i = firrtl.instance "pure" droppable @Pure(input i: !firrtl.UInt<1>)
    firrtl.matchingconnect %pure.i, %x : !firrtl.UInt<1>
    %ext.i = firrtl.instance "ext" droppable @Ext(input i: !firrtl.UInt<1>)
  }
  firrtl.module private @Pure(input %i: !firrtl.UInt<1>) {
    firrtl.instance "p" droppable @PureLeaf()
  }
  firrtl.module private @PureLeaf() {}
  firrtl.extmodule private @Ext(input i: !firrtl.UInt<1>)
}
