#ifndef NORVEX_FIRRTL_FIRRTLEXPRESSIONS_TD
#define NORVEX_FIRRTL_FIRRTLEXPRESSIONS_TD

// Primitive and aggregate expressions, constants, references, casts.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLDeclarations.td"

//===----------------------------------------------------------------------===//
// Sub-element access. The result type is inferred from the input; a declared
// result may drop the const the inference gives.
//===----------------------------------------------------------------------===//

class FIRRTLSubElementOp<string mnemonic, Type inputType,
                         list<Trait> traits = []>
    : FIRRTLOp<mnemonic, !listconcat(traits, [
        Pure, InferTypeOpAdaptorWithIsCompatible])> {
  let results = (outs FIRRTLAnyValue:$result);
  let hasCustomAssemblyFormat = 1;
}

def SubfieldOp : FIRRTLSubElementOp<"subfield", FIRRTLBundleValue> {
  let summary = "Extract a field of a bundle";
  let arguments = (ins FIRRTLBundleValue:$input, UI32Attr:$fieldIndex);
  let hasFolder = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$fieldIndex)>,
    OpBuilder<(ins "::mlir::Value":$input, "::llvm::StringRef":$fieldName)>
  ];
  let extraClassDeclaration = [{
    /// The name of the accessed field.
    ::llvm::StringRef getFieldName();
    /// Whether the accessed field is flipped.
    bool isFieldFlipped();
  }];
}

def SubindexOp : FIRRTLSubElementOp<"subindex", FIRRTLVectorValue> {
  let summary = "Extract an element of a vector at a constant index";
  let arguments = (ins FIRRTLVectorValue:$input, UI32Attr:$index);
  let hasFolder = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$index)>
  ];
}

def SubaccessOp : FIRRTLSubElementOp<"subaccess", FIRRTLVectorValue> {
  let summary = "Extract an element of a vector at a dynamic index";
  let arguments = (ins FIRRTLVectorValue:$input, FIRRTLUIntValue:$index);
  let hasFolder = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "::mlir::Value":$index)>
  ];
}

def OpenSubfieldOp : FIRRTLSubElementOp<"open.subfield",
                                        FIRRTLOpenBundleValue> {
  let summary = "Extract a field of an open bundle";
  let arguments = (ins FIRRTLOpenBundleValue:$input, UI32Attr:$fieldIndex);
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$fieldIndex)>,
    OpBuilder<(ins "::mlir::Value":$input, "::llvm::StringRef":$fieldName)>
  ];
  let extraClassDeclaration = [{
    ::llvm::StringRef getFieldName();
    bool isFieldFlipped();
  }];
}

def OpenSubindexOp : FIRRTLSubElementOp<"open.subindex",
                                        FIRRTLOpenVectorValue> {
  let summary = "Extract an element of an open vector";
  let arguments = (ins FIRRTLOpenVectorValue:$input, UI32Attr:$index);
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$index)>
  ];
}

def RefSubOp : FIRRTLSubElementOp<"ref.sub", FIRRTLRefValue> {
  let summary = "A probe of a field or element of a probed aggregate";
  let arguments = (ins FIRRTLRefValue:$input, UI32Attr:$index);
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$index)>
  ];
}

#endif
