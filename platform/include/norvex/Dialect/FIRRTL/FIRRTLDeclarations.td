#ifndef NORVEX_FIRRTL_FIRRTLDECLARATIONS_TD
#define NORVEX_FIRRTL_FIRRTLDECLARATIONS_TD

// Wires, nodes, registers, memories and the other declarations that name a
// piece of hardware inside a module body.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"
include "mlir/IR/OpAsmInterface.td"
include "mlir/IR/RegionKindInterface.td"
include "mlir/Interfaces/InferTypeOpInterface.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

//===----------------------------------------------------------------------===//
// Operand and result constraints shared by the declaration, statement and
// sub-element op groups.
//===----------------------------------------------------------------------===//

class FIRRTLValueOf<string pred, string desc>
    : Type<CPred<"::norvex::firrtl::" # pred # "($_self)">, desc>;

def FIRRTLAnyValue : FIRRTLValueOf<"isFIRRTLValueType", "a FIRRTL type">;
def FIRRTLBaseValue : FIRRTLValueOf<"isBaseValueType", "a hardware type">;
def FIRRTLPassiveValue
    : FIRRTLValueOf<"isPassiveValueType", "a passive hardware type">;
def FIRRTLClockValue : FIRRTLValueOf<"isClockValueType", "a clock">;
def FIRRTLUInt1Value
    : FIRRTLValueOf<"isUInt1ValueType", "a 1-bit or unknown-width UInt">;
def FIRRTLUIntValue : FIRRTLValueOf<"isUIntValueType", "a UInt">;
def FIRRTLAnalogValue : FIRRTLValueOf<"isAnalogValueType", "an analog type">;
def FIRRTLRefValue : FIRRTLValueOf<"isRefValueType", "a probe type">;
def FIRRTLDomainValue : FIRRTLValueOf<"isDomainValueType", "a domain type">;
def FIRRTLPropertyValue
    : FIRRTLValueOf<"isPropertyValueType", "a property type">;
def FIRRTLEnumValue : FIRRTLValueOf<"isEnumValueType", "an enumeration">;
def FIRRTLBundleValue : FIRRTLValueOf<"isBundleValueType", "a bundle">;
def FIRRTLVectorValue : FIRRTLValueOf<"isVectorValueType", "a vector">;
def FIRRTLOpenBundleValue
    : FIRRTLValueOf<"isOpenBundleValueType", "an open bundle">;
def FIRRTLOpenVectorValue
    : FIRRTLValueOf<"isOpenVectorValueType", "an open vector">;
def FIRRTLRWProbeValue
    : FIRRTLValueOf<"isRWProbeValueType", "a forceable probe type">;
def FIRRTLFStringOrBaseValue : FIRRTLValueOf<"isSubstitutionValueType",
                                             "a hardware or format string type">;

//===----------------------------------------------------------------------===//
// Declarations
//===----------------------------------------------------------------------===//

class FIRRTLDeclOp<string mnemonic, list<Trait> traits = []>
    : FIRRTLOp<mnemonic, !listconcat(traits, [
        DeclareOpInterfaceMethods<OpAsmOpInterface, ["getAsmResultNames"]>])> {
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
}

// Declarations with a forceable data result: result 0 is the data, result 1
// (present iff "forceable" is set) a read-write probe of it.
class FIRRTLForceableDeclOp<string mnemonic, list<Trait> traits = []>
    : FIRRTLDeclOp<mnemonic, !listconcat(traits, [
        Forceable, FNamableOp, InnerSymbolOpInterface])>;

def WireOp : FIRRTLForceableDeclOp<"wire"> {
  let summary = "A wire, optionally associated with domains";
  let arguments = (ins Variadic<FIRRTLDomainValue>:$domains,
                   StrAttr:$name, NameKindEnumAttr:$nameKind,
                   AnnotationArrayAttr:$annotations,
                   OptionalAttr<InnerSymAttr>:$inner_sym,
                   UnitAttr:$forceable);
  let results = (outs FIRRTLAnyValue:$result,
                 Optional<FIRRTLRWProbeValue>:$ref);
  let builders = [
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::StringRef":$name,
                   "NameKindEnum":$nameKind, "::mlir::ArrayAttr":$annotations,
                   "::norvex::hw::InnerSymAttr":$innerSym, "bool":$forceable,
                   CArg<"::mlir::ValueRange", "{}">:$domains)>
  ];
  let skipDefaultBuilders = 1;
}

// The result types follow from the input: the data result has the input's
// type and the reference result is a forceable probe of it.
def NodeOp : FIRRTLForceableDeclOp<"node", [
    DeclareOpInterfaceMethods<InferTypeOpInterface>]> {
  let summary = "A named value";
  let arguments = (ins FIRRTLBaseValue:$input, StrAttr:$name,
                   NameKindEnumAttr:$nameKind,
                   AnnotationArrayAttr:$annotations,
                   OptionalAttr<InnerSymAttr>:$inner_sym,
                   UnitAttr:$forceable);
  let results = (outs FIRRTLBaseValue:$result,
                 Optional<FIRRTLRWProbeValue>:$ref);
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "::mlir::StringRef":$name,
                   "NameKindEnum":$nameKind, "::mlir::ArrayAttr":$annotations,
                   "::norvex::hw::InnerSymAttr":$innerSym, "bool":$forceable)>
  ];
  let skipDefaultBuilders = 1;
  let extraClassDeclaration = [{
    static bool isCompatibleReturnTypes(::mlir::TypeRange inferred,
                                        ::mlir::TypeRange actual);
  }];
}

def RegOp : FIRRTLForceableDeclOp<"reg"> {
  let summary = "A register without reset";
  let arguments = (ins FIRRTLClockValue:$clockVal, StrAttr:$name,
                   NameKindEnumAttr:$nameKind,
                   AnnotationArrayAttr:$annotations,
                   OptionalAttr<InnerSymAttr>:$inner_sym,
                   UnitAttr:$forceable);
  let results = (outs FIRRTLBaseValue:$result,
                 Optional<FIRRTLRWProbeValue>:$ref);
  let builders = [
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::Value":$clockVal,
                   "::mlir::StringRef":$name, "NameKindEnum":$nameKind,
                   "::mlir::ArrayAttr":$annotations,
                   "::norvex::hw::InnerSymAttr":$innerSym, "bool":$forceable)>
  ];
  let skipDefaultBuilders = 1;
}

def RegResetOp : FIRRTLForceableDeclOp<"regreset"> {
  let summary = "A register with a reset signal and reset value";
  let arguments = (ins FIRRTLClockValue:$clockVal,
                   FIRRTLBaseValue:$resetSignal, FIRRTLBaseValue:$resetValue,
                   StrAttr:$name, NameKindEnumAttr:$nameKind,
                   AnnotationArrayAttr:$annotations,
                   OptionalAttr<InnerSymAttr>:$inner_sym,
                   UnitAttr:$forceable);
  let results = (outs FIRRTLBaseValue:$result,
                 Optional<FIRRTLRWProbeValue>:$ref);
  let builders = [
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::Value":$clockVal,
                   "::mlir::Value":$resetSignal, "::mlir::Value":$resetValue,
                   "::mlir::StringRef":$name, "NameKindEnum":$nameKind,
                   "::mlir::ArrayAttr":$annotations,
                   "::norvex::hw::InnerSymAttr":$innerSym, "bool":$forceable)>
  ];
  let skipDefaultBuilders = 1;
}

def MemOp : FIRRTLDeclOp<"mem", [
    FNamableOp,
    DeclareOpInterfaceMethods<InnerSymbolOpInterface, ["getTargetResultIndex"]>,
    DeclareOpInterfaceMethods<CombDataFlow>]> {
  let summary = "A memory with one result per port";
  let arguments = (ins UI32Attr:$readLatency, UI32Attr:$writeLatency,
                   UI64Attr:$depth,
                   RUWBehaviorAttr:$ruw, StrArrayAttr:$portNames,
                   StrAttr:$name, NameKindEnumAttr:$nameKind,
                   AnnotationArrayAttr:$annotations,
                   PortAnnotationsAttr:$portAnnotations,
                   OptionalAttr<InnerSymAttr>:$inner_sym,
                   OptionalAttr<MemoryInitAttr>:$init,
                   OptionalAttr<StrAttr>:$prefix);
  let results = (outs Variadic<FIRRTLAnyValue>:$results);
  let builders = [
    OpBuilder<(ins "::mlir::TypeRange":$resultTypes, "uint32_t":$readLatency,
                   "uint32_t":$writeLatency, "uint64_t":$depth,
                   "RUWBehavior":$ruw, "::mlir::ArrayRef<::mlir::Attribute>":$portNames,
                   "::mlir::StringRef":$name, "NameKindEnum":$nameKind,
                   "::mlir::ArrayAttr":$annotations,
                   "::mlir::ArrayAttr":$portAnnotations,
                   "::norvex::hw::InnerSymAttr":$innerSym,
                   CArg<"MemoryInitAttr", "{}">:$init,
                   CArg<"::mlir::StringAttr", "{}">:$prefix)>,
    // A memory with the attributes of `other` and new result types and
    // port names.
    OpBuilder<(ins "::mlir::TypeRange":$resultTypes,
                   "::mlir::ArrayRef<::mlir::Attribute>":$portNames,
                   "MemOp":$other)>
  ];
  let skipDefaultBuilders = 1;
  let extraClassDeclaration = [{
    enum class PortKind { Read = 0, Write = 1, ReadWrite = 2, Debug = 3 };
    struct NamedPort {
      ::mlir::StringAttr name;
      PortKind kind;
    };

    /// The type of a port of the given kind on a memory of `depth` elements
    /// of `dataType`. `maskBits` 0 gives a mask of the data's shape with
    /// UInt<1> leaves, otherwise a UInt<maskBits> mask.
    static ::mlir::Type getTypeForPort(uint64_t depth,
                                       FIRRTLBaseType dataType, PortKind kind,
                                       size_t maskBits = 0);

    /// The kind of a port type, or none for a type no memory port has.
    static std::optional<PortKind> getPortKindFromType(::mlir::Type type);

    PortKind getPortKind(size_t i);
    void getNumPorts(size_t &numReadPorts, size_t &numWritePorts,
                     size_t &numReadWritePorts, size_t &numDebugPorts);
    ::llvm::SmallVector<NamedPort> getPorts();
    ::mlir::StringAttr getPortNameAttr(size_t i);
    ::llvm::StringRef getPortName(size_t i) {
      return getPortNameAttr(i).getValue();
    }
    FIRRTLType getPortType(size_t i);
    /// The element type shared by all ports (null for a memory without
    /// ports).
    FIRRTLBaseType getDataType();
    /// The total width of the mask field of the write-like ports (1 when the
    /// memory has none).
    size_t getMaskBits();
    ::mlir::ArrayAttr getPortAnnotation(size_t i);
    void setAllPortAnnotations(::mlir::ArrayRef<::mlir::Attribute> annotations);
    /// The shape summary of the memory. Reports nothing: a data width that
    /// is not a positive known number gives dataWidth 0.
    FirMemory getSummary();
  }];
}

def VerbatimWireOp : FIRRTLOp<"verbatim.wire", [InnerSymbolOpInterface]> {
  let summary = "A wire-like value given as verbatim text";
  let arguments = (ins StrAttr:$text,
                   Variadic<FIRRTLAnyValue>:$substitutions,
                   DefaultValuedAttr<ArrayAttr, "{}">:$symbols,
                   OptionalAttr<InnerSymAttr>:$inner_sym);
  let results = (outs FIRRTLBaseValue:$result);
  let assemblyFormat = [{
    $text (`(` $substitutions^ `)`)? attr-dict `:`
    functional-type($substitutions, $result)
  }];
}

def ContractOp : FIRRTLOp<"contract", [SingleBlock, NoTerminator]> {
  let summary = "A contract over values; the body sees them as arguments";
  let arguments = (ins Variadic<FIRRTLBaseValue>:$inputs);
  let results = (outs Variadic<FIRRTLBaseValue>:$results);
  let regions = (region SizedRegion<1>:$body);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() { return &getBody().front(); }
  }];
}

#endif
