#ifndef NORVEX_FIRRTL_FIRRTLREFERENCES_TD
#define NORVEX_FIRRTL_FIRRTLREFERENCES_TD

// Aggregate creation, enumerations, casts, probes, verbatim expressions and
// cross-module references.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLDeclarations.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "mlir/Interfaces/InferTypeOpInterface.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

//===----------------------------------------------------------------------===//
// Constraints of this op group.
//===----------------------------------------------------------------------===//

class RefOpsTypeOf<string pred, string desc, string cpp>
    : Type<CPred<pred>, desc, cpp>;

def RefOpsBundleType : RefOpsTypeOf<
    "::norvex::firrtl::type_isa<::norvex::firrtl::BundleType>($_self)",
    "a bundle type", "::norvex::firrtl::FIRRTLBaseType">;
def RefOpsVectorType : RefOpsTypeOf<
    "::norvex::firrtl::type_isa<::norvex::firrtl::FVectorType>($_self)",
    "a vector type", "::norvex::firrtl::FIRRTLBaseType">;
def RefOpsEnumType : RefOpsTypeOf<
    "::norvex::firrtl::type_isa<::norvex::firrtl::FEnumType>($_self)",
    "an enumeration type", "::norvex::firrtl::FIRRTLBaseType">;
def RefOpsBaseType : RefOpsTypeOf<
    "::llvm::isa<::norvex::firrtl::FIRRTLBaseType>($_self)",
    "a hardware type", "::norvex::firrtl::FIRRTLBaseType">;
def RefOpsProbeType : RefOpsTypeOf<
    "::llvm::isa<::norvex::firrtl::RefType>($_self)",
    "a probe type", "::norvex::firrtl::RefType">;
def RefOpsRWProbeType : RefOpsTypeOf<
    "::llvm::isa<::norvex::firrtl::RefType>($_self) && "
    "::llvm::cast<::norvex::firrtl::RefType>($_self).getForceable()",
    "a forceable probe type", "::norvex::firrtl::RefType">;
def RefOpsAnyType : RefOpsTypeOf<"true", "any type", "::mlir::Type">;

// Expressions without side effects.
class RefOpsExprOp<string mnemonic, list<Trait> traits = []>
    : FIRRTLOp<mnemonic, !listconcat(traits, [Pure])>;

// Expressions whose result type follows from their operands; the declared
// result may drop const the inference gives.
class RefOpsInferredOp<string mnemonic, list<Trait> traits = []>
    : RefOpsExprOp<mnemonic, !listconcat(traits,
                                         [InferTypeOpAdaptorWithIsCompatible])>;

//===----------------------------------------------------------------------===//
// Aggregate creation
//===----------------------------------------------------------------------===//

def BundleCreateOp : RefOpsExprOp<"bundlecreate"> {
  let summary = "Build a bundle from one value per field";
  let arguments = (ins Variadic<RefOpsBaseType>:$fields);
  let results = (outs RefOpsBundleType:$result);
  let assemblyFormat = "$fields attr-dict `:` functional-type($fields, $result)";
  let hasVerifier = 1;
  let hasFolder = 1;
}

def VectorCreateOp : RefOpsExprOp<"vectorcreate"> {
  let summary = "Build a vector from one value per element";
  let arguments = (ins Variadic<RefOpsBaseType>:$fields);
  let results = (outs RefOpsVectorType:$result);
  let assemblyFormat = "$fields attr-dict `:` functional-type($fields, $result)";
  let hasVerifier = 1;
  let hasFolder = 1;
  let extraClassDeclaration = [{
    /// Whether a value of type `operand` may be an element of a vector
    /// creation of type `type`: the rule the verifier applies to each operand.
    static bool isElementOperandType(FVectorType type, ::mlir::Type operand);
  }];
}

//===----------------------------------------------------------------------===//
// Enumerations
//===----------------------------------------------------------------------===//

def FEnumCreateOp : RefOpsExprOp<"enumcreate"> {
  let summary = "Build an enumeration value of one variant from its payload";
  let arguments = (ins RefOpsBaseType:$input, UI32Attr:$fieldIndex);
  let results = (outs RefOpsEnumType:$result);
  let assemblyFormat = [{
    $input `,` $fieldIndex attr-dict `:` functional-type($input, $result)
  }];
  let builders = [
    OpBuilder<(ins "::mlir::Type":$type, "::llvm::StringRef":$fieldName,
                   "::mlir::Value":$input)>
  ];
  let hasVerifier = 1;
  let extraClassDeclaration = [{
    /// The name of the created variant.
    ::llvm::StringRef getFieldName();
  }];
}

def IsTagOp : RefOpsInferredOp<"istag"> {
  let summary = "Whether an enumeration value holds the given variant";
  let arguments = (ins RefOpsEnumType:$input, UI32Attr:$fieldIndex);
  let results = (outs FIRRTLUInt1Value:$result);
  let assemblyFormat = [{
    $input `,` $fieldIndex attr-dict `:` functional-type($input, $result)
  }];
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$fieldIndex)>
  ];
}

def SubtagOp : RefOpsInferredOp<"subtag"> {
  let summary = "The payload of an enumeration value as the given variant";
  let arguments = (ins RefOpsEnumType:$input, UI32Attr:$fieldIndex);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = [{
    $input `,` $fieldIndex attr-dict `:` functional-type($input, $result)
  }];
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$fieldIndex)>
  ];
}

def TagExtractOp : RefOpsInferredOp<"tagextract"> {
  let summary = "The tag of an enumeration value as an unsigned integer";
  let arguments = (ins RefOpsEnumType:$input);
  let results = (outs FIRRTLUIntValue:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
}

//===----------------------------------------------------------------------===//
// Casts
//===----------------------------------------------------------------------===//

def BitCastOp : RefOpsExprOp<"bitcast"> {
  let summary = "Reinterpret the bits of a value as another type";
  let description = [{
    Both types are passive and have the same known width. A bundle is laid out
    with its first field in the most significant bits, a vector with element
    0 in the least significant bits.
  }];
  let arguments = (ins RefOpsBaseType:$input);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
  let hasVerifier = 1;
  let hasFolder = 1;
}

def ConstCastOp : RefOpsExprOp<"constcast"> {
  let summary = "Drop const from a value's type at some levels";
  let arguments = (ins RefOpsBaseType:$input);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
  let hasVerifier = 1;
  let hasFolder = 1;
}

def UninferredResetCastOp : RefOpsExprOp<"uninferredresetcast"> {
  let summary = "Convert between an uninferred reset and a concrete reset";
  let arguments = (ins RefOpsBaseType:$input);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
  let hasVerifier = 1;
}

def UnsafeDomainCastOp : RefOpsInferredOp<"unsafedomaincast"> {
  let summary = "Move a value into other domains without synchronization";
  let arguments = (ins RefOpsBaseType:$input,
                   Variadic<FIRRTLDomainValue>:$domains);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = [{
    $input (`,` $domains^)? attr-dict `:` functional-type(operands, $result)
  }];
}

// The hardware side is not checked yet: the HW struct type does not exist in
// this layer so far, so any non-FIRRTL type is accepted opposite a bundle.
def HWStructCastOp : RefOpsExprOp<"hwstructcast"> {
  let summary = "Convert between a bundle and a hardware struct";
  let arguments = (ins RefOpsAnyType:$input);
  let results = (outs RefOpsAnyType:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
  let hasVerifier = 1;
}

//===----------------------------------------------------------------------===//
// Verbatim expressions
//===----------------------------------------------------------------------===//

def VerbatimExprOp : RefOpsExprOp<"verbatim.expr"> {
  let summary = "An expression given as verbatim text";
  let arguments = (ins StrAttr:$text,
                   Variadic<FIRRTLAnyValue>:$substitutions,
                   DefaultValuedAttr<ArrayAttr, "{}">:$symbols);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = [{
    $text (`(` $substitutions^ `)`)? (`symbols` $symbols^)? attr-dict `:`
    functional-type($substitutions, $result)
  }];
}

//===----------------------------------------------------------------------===//
// Probes
//===----------------------------------------------------------------------===//

def RefSendOp : RefOpsInferredOp<"ref.send"> {
  let summary = "A probe of a hardware value";
  let arguments = (ins RefOpsBaseType:$base);
  let results = (outs RefOpsProbeType:$result);
  let assemblyFormat = "$base attr-dict `:` functional-type($base, $result)";
}

def RefResolveOp : RefOpsInferredOp<"ref.resolve"> {
  let summary = "The value a probe refers to";
  let arguments = (ins RefOpsProbeType:$ref);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = "$ref attr-dict `:` functional-type($ref, $result)";
}

def RefCastOp : RefOpsExprOp<"ref.cast"> {
  let summary = "Drop forceability, drop const or change the layer of a probe";
  let arguments = (ins RefOpsProbeType:$input);
  let results = (outs RefOpsProbeType:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
  let hasVerifier = 1;
}

def RWProbeOp : RefOpsExprOp<"rwprobe"> {
  let summary = "A forceable probe of the declaration or port at a symbol";
  let arguments = (ins InnerRefAttr:$target);
  let results = (outs RefOpsRWProbeType:$result);
  let assemblyFormat = [{
    custom<RefOpsInnerRef>($target) attr-dict `:` type($result)
  }];
}

def XMRRefOp : RefOpsExprOp<"xmr.ref"> {
  let summary = "A probe of the entity at the end of a hierarchical path";
  // Without a path the suffix alone names the entity (a macro or a
  // verbatim text of the module that holds the op).
  let arguments = (ins OptionalAttr<FlatSymbolRefAttr>:$ref,
                   DefaultValuedStrAttr<StrAttr, "">:$verbatimSuffix);
  let results = (outs RefOpsProbeType:$result);
  let assemblyFormat = [{
    custom<XMRTarget>($ref, $verbatimSuffix) attr-dict `:` type($result)
  }];
  let builders = [
    // `ref` may be null (no path).
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::FlatSymbolRefAttr":$ref,
                   CArg<"::llvm::StringRef", "{}">:$verbatimSuffix), [{
      build($_builder, $_state, type, ref,
            $_builder.getStringAttr(verbatimSuffix));
    }]>
  ];
}

def XMRDerefOp : RefOpsExprOp<"xmr.deref"> {
  let summary = "The value at the end of a hierarchical path";
  // Without a path the suffix alone names the entity (a macro or a
  // verbatim text of the module that holds the op).
  let arguments = (ins OptionalAttr<FlatSymbolRefAttr>:$ref,
                   DefaultValuedStrAttr<StrAttr, "">:$verbatimSuffix);
  let results = (outs RefOpsBaseType:$result);
  let assemblyFormat = [{
    custom<XMRTarget>($ref, $verbatimSuffix) attr-dict `:` type($result)
  }];
  let builders = [
    // `ref` may be null (no path).
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::FlatSymbolRefAttr":$ref,
                   CArg<"::llvm::StringRef", "{}">:$verbatimSuffix), [{
      build($_builder, $_state, type, ref,
            $_builder.getStringAttr(verbatimSuffix));
    }]>
  ];
}

#endif
