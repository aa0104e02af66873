#ifndef NORVEX_FIRRTL_FIRRTLPRIMITIVES_TD
#define NORVEX_FIRRTL_FIRRTLPRIMITIVES_TD

// The primitive operations of FIRRTL: arithmetic, bitwise, comparison,
// concatenation, shifts, bit extraction, casts and muxes. Every result type
// is inferred from the operands; a declared result must equal the inferred
// type, except that it may drop const that the inference gives.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLTypes.td"
include "mlir/Interfaces/InferTypeOpInterface.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

//===----------------------------------------------------------------------===//
// Operand constraints (aliases are looked through).
//===----------------------------------------------------------------------===//

class PrimTypeConstraint<string pred, string desc>
    : Type<CPred<pred>, desc, "::norvex::firrtl::FIRRTLBaseType">;

def PrimUIntTypeConstraint : PrimTypeConstraint<
    "::norvex::firrtl::type_isa<::norvex::firrtl::UIntType>($_self)",
    "uint type">;
def PrimPassiveTypeConstraint : PrimTypeConstraint<
    "::norvex::firrtl::type_isa<::norvex::firrtl::FIRRTLBaseType>($_self) && "
    "::llvm::cast<::norvex::firrtl::FIRRTLBaseType>($_self).isPassive()",
    "passive base type">;
def PrimCastableTypeConstraint : PrimTypeConstraint<
    "::norvex::firrtl::type_isa<::norvex::firrtl::UIntType, "
    "::norvex::firrtl::SIntType, ::norvex::firrtl::ClockType, "
    "::norvex::firrtl::ResetType, ::norvex::firrtl::AsyncResetType>($_self)",
    "uint, sint, clock, reset or asyncreset type">;
def PrimOneBitCastableTypeConstraint : PrimTypeConstraint<
    "::norvex::firrtl::isPrimOneBitCastable($_self)",
    "1-bit uint or sint, reset or asyncreset type">;
def PrimIntVectorTypeConstraint : PrimTypeConstraint<
    "::norvex::firrtl::type_isa<::norvex::firrtl::FVectorType>($_self) && "
    "::norvex::firrtl::type_isa<::norvex::firrtl::IntType>("
    "::norvex::firrtl::type_cast<::norvex::firrtl::FVectorType>($_self)"
    ".getElementType())",
    "vector of uint or sint">;

//===----------------------------------------------------------------------===//
// Op classes. Each op declares a static `inferReturnType` over operand types
// (null and a diagnostic at `loc`, when given, for invalid operands); the
// interface methods forward to it.
//===----------------------------------------------------------------------===//

class PrimOp<string mnemonic, list<Trait> traits = []>
    : FIRRTLOp<mnemonic, !listconcat(traits, [
        Pure, InferTypeOpAdaptorWithIsCompatible])> {
  let hasFolder = 1;
  // Forwards the inferred-type interface to `inferReturnType`; `inferArgs`
  // lists its arguments read from the adaptor.
  string inferArgs = ?;
  let extraClassDefinition = [{
    ::llvm::LogicalResult $cppClass::inferReturnTypes(
        ::mlir::MLIRContext *context, std::optional<::mlir::Location> loc,
        Adaptor adaptor, ::llvm::SmallVectorImpl<::mlir::Type> &results) {
      auto type = inferReturnType(}] # inferArgs # [{, loc);
      if (!type)
        return ::mlir::failure();
      results.push_back(type);
      return ::mlir::success();
    }
    bool $cppClass::isCompatibleReturnTypes(::mlir::TypeRange inferred,
                                            ::mlir::TypeRange actual) {
      return ::norvex::firrtl::isCompatiblePrimResult(inferred, actual);
    }
  }];
}

class BinaryPrimOp<string mnemonic, Type lhsType, Type rhsType,
                   Type resultType, list<Trait> traits = []>
    : PrimOp<mnemonic, traits> {
  let arguments = (ins lhsType:$lhs, rhsType:$rhs);
  let results = (outs resultType:$result);
  let assemblyFormat =
      "$lhs `,` $rhs attr-dict `:` functional-type(operands, $result)";
  let inferArgs = "adaptor.getLhs().getType(), adaptor.getRhs().getType()";
  let extraClassDeclaration = [{
    static ::norvex::firrtl::FIRRTLType inferReturnType(
        ::mlir::Type lhs, ::mlir::Type rhs,
        std::optional<::mlir::Location> loc = std::nullopt);
  }];
}

class UnaryPrimOp<string mnemonic, Type inputType, Type resultType,
                  list<Trait> traits = []>
    : PrimOp<mnemonic, traits> {
  let arguments = (ins inputType:$input);
  let results = (outs resultType:$result);
  let assemblyFormat =
      "$input attr-dict `:` functional-type($input, $result)";
  let inferArgs = "adaptor.getInput().getType()";
  let extraClassDeclaration = [{
    static ::norvex::firrtl::FIRRTLType inferReturnType(
        ::mlir::Type input,
        std::optional<::mlir::Location> loc = std::nullopt);
  }];
}

// An op with one operand and an integer "amount".
class AmountPrimOp<string mnemonic, Type resultType, list<Trait> traits = []>
    : PrimOp<mnemonic, traits> {
  let arguments = (ins IntType:$input, UI32Attr:$amount);
  let results = (outs resultType:$result);
  let assemblyFormat =
      "$input `,` $amount attr-dict `:` functional-type($input, $result)";
  let inferArgs = "adaptor.getInput().getType(), adaptor.getAmount()";
  let extraClassDeclaration = [{
    static ::norvex::firrtl::FIRRTLType inferReturnType(
        ::mlir::Type input, uint32_t amount,
        std::optional<::mlir::Location> loc = std::nullopt);
  }];
}

//===----------------------------------------------------------------------===//
// Binary arithmetic, bitwise and comparison ops.
//===----------------------------------------------------------------------===//

def AddPrimOp : BinaryPrimOp<"add", IntType, IntType, IntType> {
  let summary = "Addition; the result is one bit wider than the wider operand";
}
def SubPrimOp : BinaryPrimOp<"sub", IntType, IntType, IntType> {
  let summary = "Subtraction; one bit wider than the wider operand";
}
def MulPrimOp : BinaryPrimOp<"mul", IntType, IntType, IntType> {
  let summary = "Multiplication; the width is the sum of the operand widths";
}
def DivPrimOp : BinaryPrimOp<"div", IntType, IntType, IntType> {
  let summary = "Division truncating toward zero";
}
def RemPrimOp : BinaryPrimOp<"rem", IntType, IntType, IntType> {
  let summary = "Remainder with the sign of the dividend";
}

def AndPrimOp : BinaryPrimOp<"and", IntType, IntType, UIntType> {
  let summary = "Bitwise and of the operands extended to a common width";
}
def OrPrimOp : BinaryPrimOp<"or", IntType, IntType, UIntType> {
  let summary = "Bitwise or of the operands extended to a common width";
}
def XorPrimOp : BinaryPrimOp<"xor", IntType, IntType, UIntType> {
  let summary = "Bitwise xor of the operands extended to a common width";
}

def LEQPrimOp : BinaryPrimOp<"leq", IntType, IntType, UIntType> {
  let summary = "Less than or equal";
}
def LTPrimOp : BinaryPrimOp<"lt", IntType, IntType, UIntType> {
  let summary = "Less than";
}
def GEQPrimOp : BinaryPrimOp<"geq", IntType, IntType, UIntType> {
  let summary = "Greater than or equal";
}
def GTPrimOp : BinaryPrimOp<"gt", IntType, IntType, UIntType> {
  let summary = "Greater than";
}
def EQPrimOp : BinaryPrimOp<"eq", IntType, IntType, UIntType> {
  let summary = "Equality";
}
def NEQPrimOp : BinaryPrimOp<"neq", IntType, IntType, UIntType> {
  let summary = "Inequality";
}

def DShlPrimOp : BinaryPrimOp<"dshl", IntType, PrimUIntTypeConstraint,
                              IntType> {
  let summary = "Dynamic left shift, wide enough for the largest amount";
}
def DShlwPrimOp : BinaryPrimOp<"dshlw", IntType, PrimUIntTypeConstraint,
                               IntType> {
  let summary = "Dynamic left shift keeping the input width";
}
def DShrPrimOp : BinaryPrimOp<"dshr", IntType, PrimUIntTypeConstraint,
                              IntType> {
  let summary = "Dynamic right shift (arithmetic for sint)";
}

def ElementwiseOrPrimOp
    : BinaryPrimOp<"elementwise.or", PrimIntVectorTypeConstraint,
                   PrimIntVectorTypeConstraint, FVectorType> {
  let summary = "Bitwise or of two integer vectors, element by element";
}
def ElementwiseAndPrimOp
    : BinaryPrimOp<"elementwise.and", PrimIntVectorTypeConstraint,
                   PrimIntVectorTypeConstraint, FVectorType> {
  let summary = "Bitwise and of two integer vectors, element by element";
}
def ElementwiseXorPrimOp
    : BinaryPrimOp<"elementwise.xor", PrimIntVectorTypeConstraint,
                   PrimIntVectorTypeConstraint, FVectorType> {
  let summary = "Bitwise xor of two integer vectors, element by element";
}

//===----------------------------------------------------------------------===//
// Concatenation.
//===----------------------------------------------------------------------===//

def CatPrimOp : PrimOp<"cat"> {
  let summary = "Concatenation; the first operand lands in the MSBs";
  let arguments = (ins Variadic<IntType>:$inputs);
  let results = (outs UIntType:$result);
  let assemblyFormat =
      "($inputs^)? attr-dict `:` functional-type($inputs, $result)";
  let inferArgs = "context, adaptor.getInputs().getTypes()";
  let extraClassDeclaration = [{
    static ::norvex::firrtl::FIRRTLType inferReturnType(
        ::mlir::MLIRContext *context, ::mlir::TypeRange inputs,
        std::optional<::mlir::Location> loc = std::nullopt);
  }];
}

//===----------------------------------------------------------------------===//
// Unary ops.
//===----------------------------------------------------------------------===//

def NegPrimOp : UnaryPrimOp<"neg", IntType, SIntType> {
  let summary = "Arithmetic negation";
}
def CvtPrimOp : UnaryPrimOp<"cvt", IntType, SIntType> {
  let summary = "Conversion to sint, adding a zero sign bit to a uint";
}
def NotPrimOp : UnaryPrimOp<"not", IntType, UIntType> {
  let summary = "Bitwise complement";
}
def AndRPrimOp : UnaryPrimOp<"andr", IntType, UIntType> {
  let summary = "And of all bits (1 for zero bits)";
}
def OrRPrimOp : UnaryPrimOp<"orr", IntType, UIntType> {
  let summary = "Or of all bits (0 for zero bits)";
}
def XorRPrimOp : UnaryPrimOp<"xorr", IntType, UIntType> {
  let summary = "Xor of all bits (0 for zero bits)";
}

def AsUIntPrimOp : UnaryPrimOp<"asUInt", PrimCastableTypeConstraint,
                               UIntType> {
  let summary = "Reinterpret the bits as uint";
}
def AsSIntPrimOp : UnaryPrimOp<"asSInt", PrimCastableTypeConstraint,
                               SIntType> {
  let summary = "Reinterpret the bits as sint";
}
def AsClockPrimOp : UnaryPrimOp<"asClock", PrimOneBitCastableTypeConstraint,
                                ClockType> {
  let summary = "Reinterpret a bit as clock";
}
def AsAsyncResetPrimOp
    : UnaryPrimOp<"asAsyncReset", PrimOneBitCastableTypeConstraint,
                  AsyncResetType> {
  let summary = "Reinterpret a bit as asynchronous reset";
}
def AsResetPrimOp : UnaryPrimOp<"asReset", PrimOneBitCastableTypeConstraint,
                                ResetType> {
  let summary = "Reinterpret a bit as reset of uninferred kind";
}

//===----------------------------------------------------------------------===//
// Bit extraction, padding and static shifts.
//===----------------------------------------------------------------------===//

def BitsPrimOp : PrimOp<"bits"> {
  let summary = "Extract bits hi down to lo (inclusive)";
  let arguments = (ins IntType:$input, UI32Attr:$hi, UI32Attr:$lo);
  let results = (outs UIntType:$result);
  let assemblyFormat = "$input `,` $hi `,` $lo attr-dict `:` "
                       "functional-type($input, $result)";
  let inferArgs =
      "adaptor.getInput().getType(), adaptor.getHi(), adaptor.getLo()";
  let extraClassDeclaration = [{
    static ::norvex::firrtl::FIRRTLType inferReturnType(
        ::mlir::Type input, uint32_t hi, uint32_t lo,
        std::optional<::mlir::Location> loc = std::nullopt);
  }];
}

def HeadPrimOp : AmountPrimOp<"head", UIntType> {
  let summary = "The `amount` most significant bits";
}
def TailPrimOp : AmountPrimOp<"tail", UIntType> {
  let summary = "Drop the `amount` most significant bits";
}
def PadPrimOp : AmountPrimOp<"pad", IntType> {
  let summary = "Extend to at least `amount` bits by the input's signedness";
}
def ShlPrimOp : AmountPrimOp<"shl", IntType> {
  let summary = "Static left shift, widening by `amount`";
}
def ShrPrimOp : AmountPrimOp<"shr", IntType> {
  let summary = "Static right shift, dropping the `amount` low bits";
}

//===----------------------------------------------------------------------===//
// Muxes.
//===----------------------------------------------------------------------===//

def MuxPrimOp : PrimOp<"mux"> {
  let summary = "Select `high` when `sel` is 1, else `low`";
  let arguments = (ins PrimUIntTypeConstraint:$sel,
                       PrimPassiveTypeConstraint:$high,
                       PrimPassiveTypeConstraint:$low);
  let results = (outs PrimPassiveTypeConstraint:$result);
  let assemblyFormat = "$sel `,` $high `,` $low attr-dict `:` "
                       "functional-type(operands, $result)";
  let inferArgs = "adaptor.getSel().getType(), adaptor.getHigh().getType(), "
                  "adaptor.getLow().getType()";
  let extraClassDeclaration = [{
    static ::norvex::firrtl::FIRRTLType inferReturnType(
        ::mlir::Type sel, ::mlir::Type high, ::mlir::Type low,
        std::optional<::mlir::Location> loc = std::nullopt);
  }];
}

def MultibitMuxOp : PrimOp<"multibitmux"> {
  let summary = "Select one of the inputs by a dynamic index";
  let description = [{
    The inputs are listed from the highest index down: with n inputs, input k
    is selected by index n - 1 - k.
  }];
  let arguments = (ins PrimUIntTypeConstraint:$index,
                       Variadic<PrimPassiveTypeConstraint>:$inputs);
  let results = (outs PrimPassiveTypeConstraint:$result);
  let assemblyFormat = "$index `,` $inputs attr-dict `:` "
                       "functional-type(operands, $result)";
  let inferArgs =
      "adaptor.getIndex().getType(), adaptor.getInputs().getTypes()";
  let extraClassDeclaration = [{
    static ::norvex::firrtl::FIRRTLType inferReturnType(
        ::mlir::Type index, ::mlir::TypeRange inputs,
        std::optional<::mlir::Location> loc = std::nullopt);
  }];
}

#endif
