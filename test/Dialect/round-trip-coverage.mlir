// The dialect tests that print and parse back both forms (those running
// round-trip.py) together use every op the ODS definitions declare, each
// inherent attribute set and each variable-size operand group filled at least
// once, so no printer or parser clause goes untried.
// RUN: python3 %S/Inputs/op-coverage.py --opt norvex-opt \
// RUN:   -I %S/../../platform/include \
// RUN:   --td %S/../../platform/include/norvex/Dialect/FIRRTL/FIRRTL.td \
// RUN:   --td %S/../../platform/include/norvex/Dialect/FIRRTL/CHIRRTL.td \
// RUN:   --td %S/../../platform/include/norvex/Dialect/HW/HW.td \
// RUN:   --td %S/../../platform/include/norvex/Dialect/SV/SV.td \
// RUN:   --td %S/../../platform/include/norvex/Dialect/Emit/Emit.td \
// RUN:   --td %S/../../platform/include/norvex/Dialect/Debug/Debug.td \
// RUN:   --td %S/../../platform/include/norvex/Dialect/Sim/Sim.td \
// RUN:   --td %S/../../platform/include/norvex/Dialect/OM/OM.td \
// RUN:   %S | FileCheck %s
// CHECK: {{[0-9]+}} ops in {{[0-9]+}} tests, 0 missing
