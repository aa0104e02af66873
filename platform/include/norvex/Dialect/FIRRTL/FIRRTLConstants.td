#ifndef NORVEX_FIRRTL_FIRRTLCONSTANTS_TD
#define NORVEX_FIRRTL_FIRRTLCONSTANTS_TD

// Hardware constants and the invalid value.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLTypes.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

def ConstIntTypeConstraint : Type<
    CPred<"::llvm::isa<::norvex::firrtl::UIntType, "
          "::norvex::firrtl::SIntType>($_self)">,
    "uint or sint type", "::norvex::firrtl::IntType">;
def ConstSpecialTypeConstraint : Type<
    CPred<"::llvm::isa<::norvex::firrtl::ClockType, "
          "::norvex::firrtl::ResetType, "
          "::norvex::firrtl::AsyncResetType>($_self)">,
    "clock, reset or asyncreset type", "::norvex::firrtl::FIRRTLBaseType">;
def ConstAggregateTypeConstraint : Type<
    CPred<"::llvm::isa<::norvex::firrtl::BundleType, "
          "::norvex::firrtl::FVectorType>($_self)">,
    "bundle or vector type", "::norvex::firrtl::FIRRTLBaseType">;

// An integer attribute read as APSInt, signed when typed si<N>.
def ConstAPSIntAttr : Attr<CPred<"::llvm::isa<::mlir::IntegerAttr>($_self)">,
                           "integer attribute"> {
  let storageType = "::mlir::IntegerAttr";
  let returnType = "::llvm::APSInt";
  let convertFromStorage = "::llvm::APSInt($_self.getValue(), "
                           "!$_self.getType().isSignedInteger())";
}

def ConstantOp : FIRRTLOp<"constant", [Pure, ConstantLike]> {
  let summary = "An integer constant";
  let description = [{
    The value is typed ui<N> or si<N> by the signedness of the result; N is
    the result width when known, else the width of the value itself.
  }];
  let arguments = (ins ConstAPSIntAttr:$value);
  let results = (outs ConstIntTypeConstraint:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let hasFolder = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Type":$type, "const ::llvm::APInt &":$value)>,
    OpBuilder<(ins "::mlir::Type":$type, "const ::llvm::APSInt &":$value)>,
    /// The type is UInt or SInt of the value's width and signedness.
    OpBuilder<(ins "const ::llvm::APSInt &":$value)>
  ];
}

def SpecialConstantOp : FIRRTLOp<"specialconstant", [Pure, ConstantLike]> {
  let summary = "A constant clock or reset";
  let arguments = (ins BoolAttr:$value);
  let results = (outs ConstSpecialTypeConstraint:$result);
  let assemblyFormat = "$value attr-dict `:` qualified(type($result))";
  let hasFolder = 1;
}

def AggregateConstantOp : FIRRTLOp<"aggregateconstant",
                                   [Pure, ConstantLike]> {
  let summary = "A constant bundle or vector";
  let description = [{
    "fields" holds one entry per bundle field or vector element: a nested
    array for an aggregate element, an integer for a uint/sint leaf (typed
    like a constant of that leaf), a bool or 1-bit integer for a clock or
    reset leaf.
  }];
  let arguments = (ins ArrayAttr:$fields);
  let results = (outs ConstAggregateTypeConstraint:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let hasFolder = 1;
  let extraClassDeclaration = [{
    /// The attribute of the field with the given ID: the whole array for 0,
    /// a nested array for an aggregate field, a leaf attribute otherwise.
    ::mlir::Attribute getAttributeFromFieldID(uint64_t fieldID);
  }];
}

def InvalidValueOp : FIRRTLOp<"invalidvalue", [Pure]> {
  let summary = "An unspecified value of a hardware type";
  let results = (outs FIRRTLBaseType:$result);
  let assemblyFormat = "attr-dict `:` qualified(type($result))";
}

#endif
