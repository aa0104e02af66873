#ifndef NORVEX_HW_HWTYPES_TD
#define NORVEX_HW_HWTYPES_TD

include "norvex/Dialect/HW/HWDialect.td"

// Aggregate value types. Each is written with its element types in full
// (`!hw.Array<2 x !hw.Struct<a: i1>>`); the parsers and printers live in
// HWTypes.cpp, which bounds the nesting depth.

// A packed array of `numElements` values of one type: `!hw.Array<4 x i8>`.
def HWArrayType : HWTypeDef<"Array", "Array"> {
  let summary = "packed array of one element type";
  let parameters = (ins "::mlir::Type":$elementType,
                        "uint64_t":$numElements);
  let hasCustomAssemblyFormat = 1;
  let genVerifyDecl = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "::mlir::Type":$elementType,
                                        "uint64_t":$numElements), [{
      return $_get(elementType.getContext(), elementType, numElements);
    }]>
  ];
}

// An unpacked array of `numElements` values of one type:
// `!hw.UArray<4 x i8>`.
def HWUnpackedArrayType : HWTypeDef<"UnpackedArray", "UArray"> {
  let summary = "unpacked array of one element type";
  let parameters = (ins "::mlir::Type":$elementType,
                        "uint64_t":$numElements);
  let hasCustomAssemblyFormat = 1;
  let genVerifyDecl = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "::mlir::Type":$elementType,
                                        "uint64_t":$numElements), [{
      return $_get(elementType.getContext(), elementType, numElements);
    }]>
  ];
}

// A packed structure of named fields: `!hw.Struct<a: i1, b: i8>`. Field names
// that are not bare identifiers are written as string literals.
def HWStructType : HWTypeDef<"Struct", "Struct"> {
  let summary = "packed structure of named fields";
  let parameters = (ins ArrayRefParameter<
      "::norvex::hw::FieldInfo", "fields">:$elements);
  let hasCustomAssemblyFormat = 1;
  let genVerifyDecl = 1;
  let extraClassDeclaration = [{
    using FieldInfo = ::norvex::hw::FieldInfo;
    /// The type of the field called `name`, or null.
    ::mlir::Type getFieldType(::llvm::StringRef name) const;
    /// The index of the field called `name`.
    std::optional<unsigned> getFieldIndex(::llvm::StringRef name) const;
  }];
}

#endif
