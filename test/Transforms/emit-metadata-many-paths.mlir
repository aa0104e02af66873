// A memory below a doubling chain of modules has 2^15 instance paths, each
// a hierarchy entry and a tracked path through the one instance above the
// memory: attaching those trackers one at a time rebuilt that instance's
// annotation array for every path (gigabytes here); the run stays within
// the address-space cap and gives every path its own tracker.
// RUN: %limit_address_space && norvex-opt %s --pass-pipeline='builtin.module(firrtl-emit-metadata{repl-seq-mem=true repl-seq-mem-file=mems.conf})' -o %t
// RUN: grep -c "class = \"norvex.tracker\"" %t | FileCheck %s --check-prefix=TRACKED
// RUN: grep -o "norvex.tracker" %t | count 32768

// One instance op holds all 16384 trackers of paths through its level.
// TRACKED: {{^}}2{{$}}
firrtl.circuit "L0" {
  firrtl.module @L0() {
    firrtl.instance "a" @L1()
    firrtl.instance "b" @L1()
  }
  firrtl.module private @L1() {
    firrtl.instance "a" @L2()
    firrtl.instance "b" @L2()
  }
  firrtl.module private @L2() {
    firrtl.instance "a" @L3()
    firrtl.instance "b" @L3()
  }
  firrtl.module private @L3() {
    firrtl.instance "a" @L4()
    firrtl.instance "b" @L4()
  }
  firrtl.module private @L4() {
    firrtl.instance "a" @L5()
    firrtl.instance "b" @L5()
  }
  firrtl.module private @L5() {
    firrtl.instance "a" @L6()
    firrtl.instance "b" @L6()
  }
  firrtl.module private @L6() {
    firrtl.instance "a" @L7()
    firrtl.instance "b" @L7()
  }
  firrtl.module private @L7() {
    firrtl.instance "a" @L8()
    firrtl.instance "b" @L8()
  }
  firrtl.module private @L8() {
    firrtl.instance "a" @L9()
    firrtl.instance "b" @L9()
  }
  firrtl.module private @L9() {
    firrtl.instance "a" @L10()
    firrtl.instance "b" @L10()
  }
  firrtl.module private @L10() {
    firrtl.instance "a" @L11()
    firrtl.instance "b" @L11()
  }
  firrtl.module private @L11() {
    firrtl.instance "a" @L12()
    firrtl.instance "b" @L12()
  }
  firrtl.module private @L12() {
    firrtl.instance "a" @L13()
    firrtl.instance "b" @L13()
  }
  firrtl.module private @L13() {
    firrtl.instance "a" @L14()
    firrtl.instance "b" @L14()
  }
  firrtl.module private @L14() {
    firrtl.instance "a" @L15()
    firrtl.instance "b" @L15()
  }
  firrtl.module private @L15() {
    firrtl.instance "m" @mem()
  }
  firrtl.memmodule private @mem() <depth 16, width 8, read 1, write 1, readwrite 0, readLatency 1, writeLatency 1, maskBits 1, ruw undefined>
}
