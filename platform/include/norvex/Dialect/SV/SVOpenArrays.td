#ifndef NORVEX_SV_SVOPENARRAYS_TD
#define NORVEX_SV_SVOPENARRAYS_TD

include "mlir/Interfaces/SideEffectInterfaces.td"

// Unpacked arrays as SystemVerilog passes them to foreign functions: arrays
// of a fixed length built element by element, and open arrays (`[]`) whose
// length the callee learns at run time.

// An unpacked array of unspecified length: `!sv.OpenArray<i8>`.
def SVUnpackedOpenArrayType : TypeDef<SVDialect, "UnpackedOpenArray"> {
  let mnemonic = "OpenArray";
  let summary = "unpacked array of unspecified length";
  let parameters = (ins "::mlir::Type":$elementType);
  let hasCustomAssemblyFormat = 1;
  let genVerifyDecl = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "::mlir::Type":$elementType), [{
      return $_get(elementType.getContext(), elementType);
    }]>
  ];
}

def SVOpenArray : DialectType<SVDialect,
    CPred<"::llvm::isa<::norvex::sv::UnpackedOpenArrayType>($_self)">,
    "unpacked open array", "::norvex::sv::UnpackedOpenArrayType">;
def SVUnpackedArray : Type<
    CPred<"::llvm::isa<::norvex::hw::UnpackedArrayType>($_self)">,
    "unpacked array", "::norvex::hw::UnpackedArrayType">;

// Views an unpacked array as an open array of the same elements:
// `sv.unpackedopenarraycast %x : (!hw.UArray<2 x i8>) -> !sv.OpenArray<i8>`.
// Nested unpacked arrays may become nested open arrays level by level
// (`!hw.UArray<2 x !hw.UArray<3 x i8>>` to `!sv.OpenArray<!sv.OpenArray<i8>>`).
def UnpackedOpenArrayCastOp : SVOp<"unpackedopenarraycast", [Pure]> {
  let summary = "An unpacked array viewed as an open array.";
  let arguments = (ins SVUnpackedArray:$input);
  let results = (outs SVOpenArray:$result);
  let assemblyFormat =
      "$input attr-dict `:` functional-type($input, $result)";
  let hasVerifier = 1;
}

// Builds an unpacked array from its elements, the highest index first:
// `sv.unpackedarraycreate %e1, %e0 : (i8, i8) -> !hw.UArray<2 x i8>`. A
// zero-length array takes no operand.
def UnpackedArrayCreateOp : SVOp<"unpackedarraycreate", [Pure]> {
  let summary = "An unpacked array of the given elements.";
  let arguments = (ins Variadic<AnyType>:$inputs);
  let results = (outs SVUnpackedArray:$result);
  let assemblyFormat =
      "$inputs attr-dict `:` functional-type($inputs, $result)";
  let hasVerifier = 1;
}

#endif
