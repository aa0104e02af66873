#ifndef NORVEX_HW_HWVALUES_TD
#define NORVEX_HW_HWVALUES_TD

include "norvex/Dialect/HW/HWDialect.td"
include "norvex/Dialect/HW/HWTypes.td"
include "mlir/Interfaces/InferTypeOpInterface.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

def HWArray : DialectType<HWDialect,
    CPred<"::llvm::isa<::norvex::hw::ArrayType>($_self)">,
    "packed array", "::norvex::hw::ArrayType">;

// An integer constant of any width, i0 included: `hw.constant 5 : i8`. The
// value is printed in signed decimal.
def ConstantOp : HWOp<"constant", [Pure, ConstantLike]> {
  let summary = "An integer constant.";
  let arguments = (ins APIntAttr:$value);
  let results = (outs AnySignlessInteger:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let hasFolder = 1;
  let builders = [
    // The result type is the signless integer of the value's width.
    OpBuilder<(ins "const ::llvm::APInt &":$value)>,
    OpBuilder<(ins "::mlir::IntegerAttr":$value), [{
      build($_builder, $_state, value.getType(), value);
    }]>,
  ];
}

// Reads one element of a packed array: `hw.arrayget %a[%i] : !hw.Array<4 x
// i8>, i2`. The index has exactly ceil(log2 n) bits (i0 for one element);
// zero-length arrays have no element to read.
def ArrayGetOp : HWOp<"arrayget", [Pure,
    DeclareOpInterfaceMethods<InferTypeOpInterface>]> {
  let summary = "One element of a packed array.";
  let arguments = (ins HWArray:$input, AnySignlessInteger:$index);
  let results = (outs AnyType:$result);
  let assemblyFormat =
      "$input `[` $index `]` attr-dict `:` qualified(type($input)) `,` type($index)";
  let hasVerifier = 1;
}

#endif
