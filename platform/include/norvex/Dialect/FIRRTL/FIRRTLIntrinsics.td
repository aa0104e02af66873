#ifndef NORVEX_FIRRTL_FIRRTLINTRINSICS_TD
#define NORVEX_FIRRTL_FIRRTLINTRINSICS_TD

// Intrinsic operations: the generic form named by a string, and one
// dedicated op per known intrinsic.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLAttributes.td"
include "norvex/Dialect/FIRRTL/FIRRTLDeclarations.td"
include "mlir/Interfaces/InferTypeOpInterface.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

//===----------------------------------------------------------------------===//
// Constraints of this op group.
//===----------------------------------------------------------------------===//

class IntrOpsTypeOf<string pred, string desc, string cpp>
    : Type<CPred<pred>, desc, cpp>;

def IntrOpsBaseType : IntrOpsTypeOf<
    "::llvm::isa<::norvex::firrtl::FIRRTLBaseType>($_self)",
    "a hardware type", "::norvex::firrtl::FIRRTLBaseType">;
def IntrOpsGroundType : IntrOpsTypeOf<
    "::llvm::isa<::norvex::firrtl::FIRRTLBaseType>($_self) && "
    "::llvm::cast<::norvex::firrtl::FIRRTLBaseType>($_self).isGround()",
    "a ground type", "::norvex::firrtl::FIRRTLBaseType">;
def IntrOpsResetType : IntrOpsTypeOf<
    "::llvm::isa<::norvex::firrtl::FIRRTLBaseType>($_self) && "
    "::llvm::cast<::norvex::firrtl::FIRRTLBaseType>($_self).isResetType()",
    "a reset type", "::norvex::firrtl::FIRRTLBaseType">;
def IntrOpsUIntType : IntrOpsTypeOf<
    "::norvex::firrtl::type_isa<::norvex::firrtl::UIntType>($_self)",
    "a UInt", "::norvex::firrtl::FIRRTLBaseType">;
// A one-bit UInt, the representation of sequences and properties.
def IntrOpsUInt1Type : IntrOpsTypeOf<
    "::norvex::firrtl::type_isa<::norvex::firrtl::UIntType>($_self) && "
    "::norvex::firrtl::type_cast<::norvex::firrtl::UIntType>($_self)"
    ".getWidthOrSentinel() == 1",
    "a 1-bit UInt", "::norvex::firrtl::FIRRTLBaseType">;
// The same, buildable: for results given no type in the textual form.
def IntrOpsFoundType : IntrOpsTypeOf<
    "::norvex::firrtl::type_isa<::norvex::firrtl::UIntType>($_self) && "
    "::norvex::firrtl::type_cast<::norvex::firrtl::UIntType>($_self)"
    ".getWidthOrSentinel() == 1",
    "a 1-bit UInt", "::norvex::firrtl::FIRRTLBaseType"> {
  let builderCall = "::norvex::firrtl::UIntType::get($_builder.getContext(), 1)";
}
def IntrOpsAnyType : IntrOpsTypeOf<
    "::llvm::isa<::norvex::firrtl::FIRRTLType>($_self)",
    "a FIRRTL type", "::norvex::firrtl::FIRRTLType">;

def IntrOpsParamArrayAttr : TypedArrayAttrBase<ParamDeclAttr,
                                                "intrinsic parameter array">;

// Intrinsics computing a value: no side effects, result inferred.
class IntrOpsExprOp<string mnemonic, list<Trait> traits = []>
    : FIRRTLOp<"int." # mnemonic, !listconcat(traits, [
        Pure, InferTypeOpAdaptorWithIsCompatible])>;

// Intrinsics acting as statements have unknown effects.
class IntrOpsStmtOp<string mnemonic, list<Trait> traits = []>
    : FIRRTLOp<"int." # mnemonic, traits>;

//===----------------------------------------------------------------------===//
// Generic intrinsic
//===----------------------------------------------------------------------===//

def GenericIntrinsicOp : FIRRTLOp<"int.generic"> {
  let summary = "An intrinsic known only by its name and parameters";
  let arguments = (ins StrAttr:$intrinsic,
                   Variadic<IntrOpsAnyType>:$operands,
                   DefaultValuedAttr<IntrOpsParamArrayAttr, "{}">:$parameters);
  let results = (outs Optional<IntrOpsAnyType>:$result);
  let assemblyFormat = [{
    $intrinsic `` custom<IntrOpsParameters>($parameters) $operands attr-dict `:`
    functional-type($operands, $result)
  }];
  let builders = [
    OpBuilder<(ins "::mlir::Type":$resultType, "::llvm::StringRef":$intrinsic,
                   "::mlir::ValueRange":$operands,
                   CArg<"::mlir::ArrayAttr", "{}">:$parameters)>
  ];
  let extraClassDeclaration = [{
    /// The parameter of the given name, or null.
    ParamDeclAttr getParamNamed(::llvm::StringRef name);
  }];
}

//===----------------------------------------------------------------------===//
// Clocks and resets
//===----------------------------------------------------------------------===//

def ClockGateIntrinsicOp : IntrOpsExprOp<"clockgate"> {
  let summary = "A clock gated by an enable, with an optional test enable";
  let arguments = (ins FIRRTLClockValue:$input, FIRRTLUInt1Value:$enable,
                   Optional<FIRRTLUInt1Value>:$testEnable);
  let results = (outs FIRRTLClockValue:$result);
  let assemblyFormat = [{
    $input `,` $enable (`,` $testEnable^)? attr-dict `:`
    functional-type(operands, $result)
  }];
}

def ClockInverterIntrinsicOp : IntrOpsExprOp<"clockinverter"> {
  let summary = "The inverted clock";
  let arguments = (ins FIRRTLClockValue:$input);
  let results = (outs FIRRTLClockValue:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
}

def ClockDividerIntrinsicOp : IntrOpsExprOp<"clockdivider"> {
  let summary = "The clock divided by a power of two";
  let arguments = (ins FIRRTLClockValue:$input, I64Attr:$pow2);
  let results = (outs FIRRTLClockValue:$result);
  let assemblyFormat = [{
    $input `,` $pow2 attr-dict `:` functional-type($input, $result)
  }];
}

def HasBeenResetIntrinsicOp : IntrOpsExprOp<"hasbeenreset"> {
  let summary = "Whether the reset has been asserted since time zero";
  let arguments = (ins FIRRTLClockValue:$clock, IntrOpsResetType:$reset);
  let results = (outs IntrOpsUInt1Type:$result);
  let assemblyFormat = [{
    $clock `,` $reset attr-dict `:` functional-type(operands, $result)
  }];
}

//===----------------------------------------------------------------------===//
// Value tests
//===----------------------------------------------------------------------===//

def IsXIntrinsicOp : IntrOpsExprOp<"isx"> {
  let summary = "Whether a value holds an unknown (X) bit";
  let arguments = (ins IntrOpsBaseType:$arg);
  let results = (outs IntrOpsUInt1Type:$result);
  let assemblyFormat = "$arg attr-dict `:` functional-type($arg, $result)";
}

def SizeOfIntrinsicOp : IntrOpsExprOp<"sizeof"> {
  let summary = "The bit width of a value's type";
  let arguments = (ins IntrOpsBaseType:$input);
  let results = (outs IntrOpsUIntType:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
}

def PlusArgsTestIntrinsicOp : IntrOpsExprOp<"plusargs.test"> {
  let summary = "Whether a plusarg matching the format was given";
  let arguments = (ins StrAttr:$formatString);
  let results = (outs IntrOpsUInt1Type:$found);
  let assemblyFormat = "$formatString attr-dict `:` type($found)";
}

def PlusArgsValueIntrinsicOp : FIRRTLOp<"int.plusargs.value", [Pure]> {
  let summary = "The value of a plusarg matching the format, if given";
  let arguments = (ins StrAttr:$formatString);
  let results = (outs IntrOpsFoundType:$found, IntrOpsBaseType:$result);
  let assemblyFormat = "$formatString attr-dict `:` type($result)";
  let builders = [
    OpBuilder<(ins "::mlir::Type":$resultType,
                   "::llvm::StringRef":$formatString), [{
      build($_builder, $_state,
            ::norvex::firrtl::UIntType::get($_builder.getContext(), 1),
            resultType, formatString);
    }]>
  ];
}

//===----------------------------------------------------------------------===//
// Multiplexer cells
//===----------------------------------------------------------------------===//

def Mux2CellIntrinsicOp : IntrOpsExprOp<"mux2cell"> {
  let summary = "A two-way multiplexer kept as a cell; low is chosen for 0";
  let arguments = (ins FIRRTLUInt1Value:$sel, IntrOpsBaseType:$high,
                   IntrOpsBaseType:$low);
  let results = (outs IntrOpsBaseType:$result);
  let assemblyFormat = [{
    $sel `,` $high `,` $low attr-dict `:` functional-type(operands, $result)
  }];
  let hasFolder = 1;
}

def Mux4CellIntrinsicOp : IntrOpsExprOp<"mux4cell"> {
  let summary = "A four-way multiplexer kept as a cell; v0 is chosen for 0";
  let arguments = (ins IntrOpsUIntType:$sel, IntrOpsBaseType:$v3,
                   IntrOpsBaseType:$v2, IntrOpsBaseType:$v1,
                   IntrOpsBaseType:$v0);
  let results = (outs IntrOpsBaseType:$result);
  let assemblyFormat = [{
    $sel `,` $v3 `,` $v2 `,` $v1 `,` $v0 attr-dict `:`
    functional-type(operands, $result)
  }];
}

//===----------------------------------------------------------------------===//
// Temporal logic. Sequences and properties are 1-bit UInts (or UInts whose
// width is not inferred yet); results are always 1-bit.
//===----------------------------------------------------------------------===//

class IntrOpsLTLOp<string mnemonic, dag args, string format>
    : IntrOpsExprOp<"ltl." # mnemonic> {
  let arguments = args;
  let results = (outs IntrOpsUInt1Type:$result);
  let assemblyFormat = format # [{
    attr-dict `:` functional-type(operands, $result)
  }];
}

class IntrOpsLTLBinaryOp<string mnemonic>
    : IntrOpsLTLOp<mnemonic, (ins FIRRTLUInt1Value:$lhs, FIRRTLUInt1Value:$rhs),
                   "$lhs `,` $rhs">;
class IntrOpsLTLUnaryOp<string mnemonic>
    : IntrOpsLTLOp<mnemonic, (ins FIRRTLUInt1Value:$input), "$input">;
class IntrOpsLTLRepeatOp<string mnemonic>
    : IntrOpsLTLOp<mnemonic, (ins FIRRTLUInt1Value:$input, I64Attr:$base,
                              OptionalAttr<I64Attr>:$more),
                   "$input `,` $base (`,` $more^)?">;

def LTLAndIntrinsicOp : IntrOpsLTLBinaryOp<"and"> {
  let summary = "Both sequences hold";
  let hasFolder = 1;
}
def LTLOrIntrinsicOp : IntrOpsLTLBinaryOp<"or"> {
  let summary = "Either sequence holds";
}
def LTLIntersectIntrinsicOp : IntrOpsLTLBinaryOp<"intersect"> {
  let summary = "Both sequences hold over the same cycles";
}
def LTLConcatIntrinsicOp : IntrOpsLTLBinaryOp<"concat"> {
  let summary = "The second sequence follows the first";
}
def LTLUntilIntrinsicOp : IntrOpsLTLBinaryOp<"until"> {
  let summary = "The first property holds until the second does";
}
def LTLImplicationIntrinsicOp : IntrOpsLTLBinaryOp<"implication"> {
  let summary = "The property holds whenever the antecedent sequence does";
  let hasFolder = 1;
}
def LTLNotIntrinsicOp : IntrOpsLTLUnaryOp<"not"> {
  let summary = "The property does not hold";
}
def LTLEventuallyIntrinsicOp : IntrOpsLTLUnaryOp<"eventually"> {
  let summary = "The property holds at some later cycle";
}
def LTLDelayIntrinsicOp
    : IntrOpsLTLOp<"delay", (ins FIRRTLUInt1Value:$input, I64Attr:$delay,
                             OptionalAttr<I64Attr>:$length),
                   "$input `,` $delay (`,` $length^)?"> {
  let summary = "The sequence delayed by a number of cycles";
}
def LTLRepeatIntrinsicOp : IntrOpsLTLRepeatOp<"repeat"> {
  let summary = "Consecutive repetition of a sequence";
}
def LTLGoToRepeatIntrinsicOp : IntrOpsLTLRepeatOp<"gotorepeat"> {
  let summary = "Go-to repetition of a sequence";
}
def LTLNonConsecutiveRepeatIntrinsicOp
    : IntrOpsLTLRepeatOp<"nonconsecutiverepeat"> {
  let summary = "Non-consecutive repetition of a sequence";
}
def LTLPastIntrinsicOp
    : IntrOpsLTLOp<"past", (ins FIRRTLUInt1Value:$input, I64Attr:$delay),
                   "$input `,` $delay"> {
  let summary = "The value of a sequence some cycles earlier";
}
def LTLClockIntrinsicOp
    : IntrOpsLTLOp<"clock", (ins FIRRTLUInt1Value:$input,
                             FIRRTLClockValue:$clock),
                   "$input `,` $clock"> {
  let summary = "A sequence or property sampled on a clock";
}

//===----------------------------------------------------------------------===//
// Verification. Operand group 0 is the property, group 1 the enable.
//===----------------------------------------------------------------------===//

class IntrOpsVerifOp<string mnemonic> : IntrOpsStmtOp<"verif." # mnemonic> {
  let arguments = (ins FIRRTLUInt1Value:$property,
                   Optional<FIRRTLUInt1Value>:$enable,
                   OptionalAttr<StrAttr>:$label);
  let assemblyFormat = [{
    $property (`,` $enable^)? (`label` $label^)? attr-dict `:` type(operands)
  }];
}

def VerifAssertIntrinsicOp : IntrOpsVerifOp<"assert"> {
  let summary = "Assert a property";
}
def VerifAssumeIntrinsicOp : IntrOpsVerifOp<"assume"> {
  let summary = "Assume a property";
}
def VerifCoverIntrinsicOp : IntrOpsVerifOp<"cover"> {
  let summary = "Cover a property";
}
def VerifRequireIntrinsicOp : IntrOpsVerifOp<"require"> {
  let summary = "Require a property of the inputs of a contract";
}
def VerifEnsureIntrinsicOp : IntrOpsVerifOp<"ensure"> {
  let summary = "Ensure a property of the outputs of a contract";
}

// Operand group 0 is the predicate, group 1 the enable.
def UnclockedAssumeIntrinsicOp : IntrOpsStmtOp<"unclockedassume"> {
  let summary = "Assume a predicate at all times, not on a clock edge";
  let arguments = (ins FIRRTLUInt1Value:$predicate, FIRRTLUInt1Value:$enable,
                   StrAttr:$message,
                   Variadic<FIRRTLFStringOrBaseValue>:$substitutions,
                   DefaultValuedStrAttr<StrAttr, "">:$name);
  let assemblyFormat = [{
    $predicate `,` $enable `,` $message `` `(` $substitutions `)`
    (`name` $name^)? attr-dict `:` type($predicate) `,` type($enable)
    (`,` type($substitutions)^)?
  }];
}

//===----------------------------------------------------------------------===//
// Probes for FPGA debugging, foreign calls and views
//===----------------------------------------------------------------------===//

def FPGAProbeIntrinsicOp : IntrOpsStmtOp<"fpgaprobe"> {
  let summary = "Keep a value observable by FPGA debugging tools";
  let arguments = (ins FIRRTLClockValue:$clock, IntrOpsBaseType:$input);
  let assemblyFormat = [{
    $clock `,` $input attr-dict `:` type($clock) `,` type($input)
  }];
}

def DPICallIntrinsicOp
    : IntrOpsStmtOp<"dpi.call", [AttrSizedOperandSegments]> {
  let summary = "Call a foreign function, on a clock edge or combinationally";
  let arguments = (ins StrAttr:$functionName,
                   OptionalAttr<StrArrayAttr>:$inputNames,
                   OptionalAttr<StrAttr>:$outputName,
                   Optional<FIRRTLClockValue>:$clock,
                   Optional<FIRRTLUInt1Value>:$enable,
                   Variadic<IntrOpsBaseType>:$inputs);
  let results = (outs Optional<IntrOpsBaseType>:$result);
  let assemblyFormat = [{
    $functionName (`clock` $clock^)? (`enable` $enable^)? `(` $inputs `)`
    (`inputNames` $inputNames^)? (`outputName` $outputName^)? attr-dict `:`
    functional-type(operands, results)
  }];
  let hasVerifier = 1;
}

def ViewIntrinsicOp : IntrOpsStmtOp<"view"> {
  let summary = "A view of ground values described by an augmented bundle";
  let arguments = (ins StrAttr:$name,
                   OptionalAttr<StrAttr>:$yamlFile,
                   AugmentedBundleTypeAttr:$augmentedType,
                   Variadic<IntrOpsGroundType>:$inputs);
  let assemblyFormat = [{
    $name (`yaml` $yamlFile^)? `,` custom<IntrOpsFullAttr>($augmentedType)
    (`,` $inputs^ `:` type($inputs))? attr-dict
  }];
}

#endif
