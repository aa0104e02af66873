#ifndef NORVEX_FIRRTL_CHIRRTLOPS_TD
#define NORVEX_FIRRTL_CHIRRTLOPS_TD

// Front-end memories and their ports (included from CHIRRTL.td). The ports'
// directions are inferred later from their uses.

include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"
include "mlir/IR/OpAsmInterface.td"

class CHIRRTLValueOf<string pred, string desc>
    : Type<CPred<pred # "($_self)">, desc>;

def CHIRRTLMemoryValue : CHIRRTLValueOf<
    "::llvm::isa<::norvex::chirrtl::CMemoryType>", "a CHIRRTL memory">;
def CHIRRTLMemoryPortValue : CHIRRTLValueOf<
    "::llvm::isa<::norvex::chirrtl::CMemoryPortType>", "a CHIRRTL memory port">;
def CHIRRTLPassiveValue : CHIRRTLValueOf<
    "::norvex::firrtl::isPassiveValueType", "a passive hardware type">;
def CHIRRTLClockValue : CHIRRTLValueOf<
    "::norvex::firrtl::isClockValueType", "a clock">;
def CHIRRTLUIntValue : CHIRRTLValueOf<
    "::norvex::firrtl::isUIntValueType", "a UInt">;
def CHIRRTLRefValue : CHIRRTLValueOf<
    "::norvex::firrtl::isRefValueType", "a probe type">;

// The FIRRTL attributes the memories carry, referenced by their C++ classes
// (this file is generated separately from the FIRRTL definitions).
class CHIRRTLAttrOf<string cls, string desc, string ret = cls,
                    string convert = "$_self">
    : Attr<CPred<"::llvm::isa<" # cls # ">($_self)">, desc> {
  let storageType = cls;
  let returnType = ret;
  let convertFromStorage = convert;
  let constBuilderCall = cls # "::get($_builder.getContext(), $0)";
}
def CHIRRTLNameKindAttr : CHIRRTLAttrOf<"::norvex::firrtl::NameKindEnumAttr",
    "name kind", "::norvex::firrtl::NameKindEnum", "$_self.getValue()">;
def CHIRRTLRUWAttr : CHIRRTLAttrOf<"::norvex::firrtl::RUWBehaviorAttr",
    "read-under-write behavior", "::norvex::firrtl::RUWBehavior",
    "$_self.getValue()">;
def CHIRRTLMemoryInitAttr : CHIRRTLAttrOf<"::norvex::firrtl::MemoryInitAttr",
    "memory initialization">;
def CHIRRTLInnerSymAttr : CHIRRTLAttrOf<"::norvex::hw::InnerSymAttr",
    "inner symbols">;

class CHIRRTLDeclOp<string mnemonic, list<Trait> traits = []>
    : CHIRRTLOp<mnemonic, !listconcat(traits, [
        DeclareOpInterfaceMethods<OpAsmOpInterface, ["getAsmResultNames"]>])> {
  let hasCustomAssemblyFormat = 1;
}

class CHIRRTLMemOp<string mnemonic, dag extraArgs>
    : CHIRRTLDeclOp<mnemonic, [FNamableOp, InnerSymbolOpInterface]> {
  let arguments = !con(extraArgs, (ins StrAttr:$name,
                   CHIRRTLNameKindAttr:$nameKind,
                   AnnotationArrayAttr:$annotations,
                   OptionalAttr<CHIRRTLInnerSymAttr>:$inner_sym,
                   OptionalAttr<CHIRRTLMemoryInitAttr>:$init,
                   OptionalAttr<StrAttr>:$prefix));
  let results = (outs CHIRRTLMemoryValue:$result);
}

def CombMemOp : CHIRRTLMemOp<"combmem", (ins)> {
  let summary = "A memory read combinationally";
  let builders = [
    OpBuilder<(ins "::norvex::firrtl::FIRRTLBaseType":$elementType,
                   "uint64_t":$numElements, "::mlir::StringRef":$name,
                   "::norvex::firrtl::NameKindEnum":$nameKind,
                   "::mlir::ArrayAttr":$annotations,
                   CArg<"::norvex::hw::InnerSymAttr", "{}">:$innerSym,
                   CArg<"::norvex::firrtl::MemoryInitAttr", "{}">:$init)>
  ];
}

def SeqMemOp : CHIRRTLMemOp<"seqmem", (ins CHIRRTLRUWAttr:$ruw)> {
  let summary = "A memory read synchronously";
  let builders = [
    OpBuilder<(ins "::norvex::firrtl::FIRRTLBaseType":$elementType,
                   "uint64_t":$numElements,
                   "::norvex::firrtl::RUWBehavior":$ruw,
                   "::mlir::StringRef":$name,
                   "::norvex::firrtl::NameKindEnum":$nameKind,
                   "::mlir::ArrayAttr":$annotations,
                   CArg<"::norvex::hw::InnerSymAttr", "{}">:$innerSym,
                   CArg<"::norvex::firrtl::MemoryInitAttr", "{}">:$init)>
  ];
}

def MemoryPortOp : CHIRRTLDeclOp<"memoryport"> {
  let summary = "A port of a CHIRRTL memory";
  let arguments = (ins CHIRRTLMemoryValue:$memory, MemDirAttr:$direction,
                   StrAttr:$name, AnnotationArrayAttr:$annotations);
  let results = (outs CHIRRTLPassiveValue:$data,
                 CHIRRTLMemoryPortValue:$port);
  let hasVerifier = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Type":$dataType, "::mlir::Value":$memory,
                   "MemDirAttr":$direction, "::mlir::StringRef":$name,
                   "::mlir::ArrayAttr":$annotations), [{
      build($_builder, $_state, dataType,
            CMemoryPortType::get($_builder.getContext()), memory,
            direction, name, annotations);
    }]>
  ];
  let extraClassDeclaration = [{
    /// The access op of this port (its single use that is one), or null.
    MemoryPortAccessOp getAccess();
  }];
}

def MemoryPortAccessOp : CHIRRTLOp<"memoryportaccess"> {
  let summary = "The address and clock at which a memory port is used";
  let arguments = (ins CHIRRTLMemoryPortValue:$port, CHIRRTLUIntValue:$index,
                   CHIRRTLClockValue:$clock);
  let assemblyFormat = [{
    $port `[` $index `]` `,` $clock attr-dict `:` type($port) `,` type($index)
    `,` type($clock)
  }];
}

def MemoryDebugPortOp : CHIRRTLDeclOp<"memorydebugport"> {
  let summary = "A probe of the whole content of a CHIRRTL memory";
  let arguments = (ins CHIRRTLMemoryValue:$memory, StrAttr:$name,
                   AnnotationArrayAttr:$annotations);
  let results = (outs CHIRRTLRefValue:$data);
  let hasVerifier = 1;
}

#endif
