// RUN: norvex-opt %s | norvex-opt | FileCheck %s
// RUN: norvex-opt %s --mlir-print-op-generic | norvex-opt | FileCheck %s
// RUN: python3 %S/../Inputs/round-trip.py norvex-opt %s

firrtl.circuit "Props" {
  firrtl.domain @ClockDomain(name: !firrtl.String, period: !firrtl.Integer)
  firrtl.class @Meta(input %name_in: !firrtl.String, output %name: !firrtl.String) {
    firrtl.prop.assign %name, %name_in : !firrtl.String
  }
  // CHECK-LABEL: firrtl.module @Props
  firrtl.module @Props(input %i: !firrtl.Integer, input %s: !firrtl.String, input %b: !firrtl.Bool,
                       input %l: !firrtl.List<String>,
                       input %d: !firrtl.Domain<@ClockDomain, name: String, period: Integer>) {
    // CHECK: firrtl.string "x"
    %0 = firrtl.string "x"
    // CHECK: firrtl.integer -42
    %1 = firrtl.integer -42
    // CHECK: firrtl.integer 123456789012345678901234567890
    %big = firrtl.integer 123456789012345678901234567890
    // CHECK: firrtl.bool true
    %2 = firrtl.bool true
    // CHECK: firrtl.double 1.5
    %3 = firrtl.double 1.5
    // CHECK: firrtl.list.create %s, %{{[0-9]+}} : (!firrtl.String, !firrtl.String) -> !firrtl.List<String>
    %4 = firrtl.list.create %s, %0 : (!firrtl.String, !firrtl.String) -> !firrtl.List<String>
    // CHECK: firrtl.list.create  : () -> !firrtl.List<Integer>
    %empty = firrtl.list.create : () -> !firrtl.List<Integer>
    // CHECK: firrtl.list.concat %l, %{{[0-9]+}} : (!firrtl.List<String>, !firrtl.List<String>) -> !firrtl.List<String>
    %5 = firrtl.list.concat %l, %4 : (!firrtl.List<String>, !firrtl.List<String>) -> !firrtl.List<String>
    // CHECK: firrtl.unresolvedpath "~Props|Props>w" : !firrtl.Path
    %6 = firrtl.unresolvedpath "~Props|Props>w" : !firrtl.Path
    // CHECK: firrtl.path reference distinct[0]<> : !firrtl.Path
    %7 = firrtl.path reference distinct[0]<> : !firrtl.Path
    %o = firrtl.object "meta" : !firrtl.Class<@Meta(input name_in: String, output name: String)>
    // CHECK: firrtl.object.subfield %meta[1] : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.String
    %8 = firrtl.object.subfield %o[1] : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.String
    // CHECK: firrtl.object.anyref_cast %meta : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.AnyRef
    %9 = firrtl.object.anyref_cast %o : (!firrtl.Class<@Meta(input name_in: String, output name: String)>) -> !firrtl.AnyRef
    // CHECK: firrtl.integer.add %i, %{{[0-9]+}} : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    %10 = firrtl.integer.add %i, %1 : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    // CHECK: firrtl.integer.mul %i, %{{[0-9]+}} : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    %11 = firrtl.integer.mul %i, %1 : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    // CHECK: firrtl.integer.shr %i, %{{[0-9]+}} : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    %12 = firrtl.integer.shr %i, %1 : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    // CHECK: firrtl.integer.shl %i, %{{[0-9]+}} : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    %13 = firrtl.integer.shl %i, %1 : (!firrtl.Integer, !firrtl.Integer) -> !firrtl.Integer
    // CHECK: firrtl.string.concat %s, %{{[0-9]+}}, %{{[0-9]+}} : (!firrtl.String, !firrtl.String, !firrtl.String) -> !firrtl.String
    %14 = firrtl.string.concat %s, %0, %8 : (!firrtl.String, !firrtl.String, !firrtl.String) -> !firrtl.String
    // CHECK: firrtl.prop.eq %s, %{{[0-9]+}} : (!firrtl.String, !firrtl.String) -> !firrtl.Bool
    %15 = firrtl.prop.eq %s, %0 : (!firrtl.String, !firrtl.String) -> !firrtl.Bool
    // CHECK: firrtl.bool.and %b, %{{[0-9]+}} : (!firrtl.Bool, !firrtl.Bool) -> !firrtl.Bool
    %16 = firrtl.bool.and %b, %2 : (!firrtl.Bool, !firrtl.Bool) -> !firrtl.Bool
    // CHECK: firrtl.bool.or %b, %{{[0-9]+}} : (!firrtl.Bool, !firrtl.Bool) -> !firrtl.Bool
    %17 = firrtl.bool.or %b, %2 : (!firrtl.Bool, !firrtl.Bool) -> !firrtl.Bool
    // CHECK: firrtl.bool.xor %b, %{{[0-9]+}} : (!firrtl.Bool, !firrtl.Bool) -> !firrtl.Bool
    %18 = firrtl.bool.xor %b, %2 : (!firrtl.Bool, !firrtl.Bool) -> !firrtl.Bool
    // CHECK: firrtl.unknown : !firrtl.String
    %19 = firrtl.unknown : !firrtl.String
    // CHECK: firrtl.unknown : !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    %ud = firrtl.unknown : !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    // CHECK: firrtl.property_assert %{{[0-9]+}}, "must hold" : !firrtl.Bool
    firrtl.property_assert %16, "must hold" : !firrtl.Bool
    // CHECK: firrtl.time : !firrtl.FString
    %20 = firrtl.time : !firrtl.FString
    // CHECK: firrtl.hierarchicalmodulename : !firrtl.FString
    %21 = firrtl.hierarchicalmodulename : !firrtl.FString
    // CHECK: firrtl.domain.create %s, %i name "clk" : (!firrtl.String, !firrtl.Integer) -> !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    %22 = firrtl.domain.create %s, %i name "clk" : (!firrtl.String, !firrtl.Integer) -> !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    // CHECK: firrtl.domain.create %s, %i : (!firrtl.String, !firrtl.Integer) -> !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    %anon = firrtl.domain.create %s, %i : (!firrtl.String, !firrtl.Integer) -> !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    // CHECK: firrtl.domain.createanon @ClockDomain : !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    %23 = firrtl.domain.createanon @ClockDomain : !firrtl.Domain<@ClockDomain, name: String, period: Integer>
    // CHECK: firrtl.domain.subfield %d[1] : (!firrtl.Domain<@ClockDomain, name: String, period: Integer>) -> !firrtl.Integer
    %24 = firrtl.domain.subfield %d[1] : (!firrtl.Domain<@ClockDomain, name: String, period: Integer>) -> !firrtl.Integer
  }

  // Doubles print in the shortest form that reads back to the same value.
  // CHECK-LABEL: firrtl.module @Doubles
  firrtl.module @Doubles() {
    // CHECK: firrtl.double 2.0
    %0 = firrtl.double 2.0
    // CHECK: firrtl.double -0.1
    %1 = firrtl.double -0.1
    // CHECK: firrtl.double 1.0e+100
    %2 = firrtl.double 1.0e100
    // CHECK: firrtl.double 123456789.125
    %3 = firrtl.double 123456789.125
    // CHECK: firrtl.double 5.0e-324
    %4 = firrtl.double 5.0e-324
    // CHECK: firrtl.double 0x7FF8000000000000
    %5 = firrtl.double 0x7FF8000000000000
  }
}
