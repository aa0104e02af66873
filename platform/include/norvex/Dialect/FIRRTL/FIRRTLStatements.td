#ifndef NORVEX_FIRRTL_FIRRTLSTATEMENTS_TD
#define NORVEX_FIRRTL_FIRRTLSTATEMENTS_TD

// Connections, control flow and statements. None of these ops declares memory
// effects: they change the hardware described by the module, so nothing may
// treat them as removable.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLDeclarations.td"

//===----------------------------------------------------------------------===//
// Connections
//===----------------------------------------------------------------------===//

class FIRRTLConnectOp<string mnemonic, Type dstType, Type srcType,
                      bit lastConnect>
    : FIRRTLOp<mnemonic, [FConnectLike]> {
  let arguments = (ins dstType:$dest, srcType:$src);
  let hasVerifier = 1;
  let extraClassDeclaration = [{
    static bool hasLastConnectBehavior() { return }] #
      !if(lastConnect, "true", "false") # [{; }
    static bool hasStaticSingleConnectBehavior() { return }] #
      !if(lastConnect, "false", "true") # [{; }
  }];
}

def ConnectOp : FIRRTLConnectOp<"connect", FIRRTLAnyValue, FIRRTLAnyValue, 1> {
  let summary = "Connect a source to a destination, widths may differ";
  let assemblyFormat =
      "$dest `,` $src attr-dict `:` type($dest) `,` type($src)";
}

// Connects whose two sides have (nearly) equal types print the type once.
class FIRRTLMatchingConnectOp<string mnemonic, Type type, bit lastConnect>
    : FIRRTLConnectOp<mnemonic, type, type, lastConnect> {
  let assemblyFormat =
      "$dest `,` $src attr-dict `:` custom<ConnectTypes>(type($dest), type($src))";
}

def MatchingConnectOp
    : FIRRTLMatchingConnectOp<"matchingconnect", FIRRTLBaseValue, 1> {
  let summary = "Connect two values of equal type and known widths";
}
def RefDefineOp : FIRRTLMatchingConnectOp<"ref.define", FIRRTLRefValue, 0> {
  let summary = "Define a probe";
}
def DomainDefineOp
    : FIRRTLMatchingConnectOp<"domain.define", FIRRTLDomainValue, 0> {
  let summary = "Define a domain value";
}
def PropAssignOp
    : FIRRTLMatchingConnectOp<"prop.assign", FIRRTLPropertyValue, 0> {
  let summary = "Assign a property value";
}

def AttachOp : FIRRTLOp<"attach"> {
  let summary = "Join analog values";
  let arguments = (ins Variadic<FIRRTLAnalogValue>:$attached);
  let assemblyFormat = "$attached attr-dict `:` type($attached)";
}

def ForceOp : FIRRTLOp<"force"> {
  let summary = "Force a hardware value";
  let arguments = (ins FIRRTLBaseValue:$dest, FIRRTLBaseValue:$src);
  let assemblyFormat =
      "$dest `,` $src attr-dict `:` type($dest) `,` type($src)";
}

def RefForceOp : FIRRTLOp<"ref.force"> {
  let summary = "Force a read-write probe while the predicate holds";
  let arguments = (ins FIRRTLClockValue:$clock, FIRRTLUInt1Value:$predicate,
                   FIRRTLRWProbeValue:$dest, FIRRTLBaseValue:$src);
  let assemblyFormat = [{
    $clock `,` $predicate `,` $dest `,` $src attr-dict `:` type($clock) `,`
    type($predicate) `,` type($dest) `,` type($src)
  }];
}

def RefForceInitialOp : FIRRTLOp<"ref.forceinitial"> {
  let summary = "Force a read-write probe from the start";
  let arguments = (ins FIRRTLUInt1Value:$predicate, FIRRTLRWProbeValue:$dest,
                   FIRRTLBaseValue:$src);
  let assemblyFormat = [{
    $predicate `,` $dest `,` $src attr-dict `:` type($predicate) `,`
    type($dest) `,` type($src)
  }];
}

def RefReleaseOp : FIRRTLOp<"ref.release"> {
  let summary = "Release a forced probe while the predicate holds";
  let arguments = (ins FIRRTLClockValue:$clock, FIRRTLUInt1Value:$predicate,
                   FIRRTLRWProbeValue:$dest);
  let assemblyFormat = [{
    $clock `,` $predicate `,` $dest attr-dict `:` type($clock) `,`
    type($predicate) `,` type($dest)
  }];
}

def RefReleaseInitialOp : FIRRTLOp<"ref.releaseinitial"> {
  let summary = "Release a forced probe from the start";
  let arguments = (ins FIRRTLUInt1Value:$predicate, FIRRTLRWProbeValue:$dest);
  let assemblyFormat = [{
    $predicate `,` $dest attr-dict `:` type($predicate) `,` type($dest)
  }];
}

//===----------------------------------------------------------------------===//
// Control
//===----------------------------------------------------------------------===//

def WhenOp : FIRRTLOp<"when", [SingleBlock, NoTerminator]> {
  let summary = "Conditional statements";
  let arguments = (ins FIRRTLUInt1Value:$condition);
  let regions = (region SizedRegion<1>:$thenRegion, AnyRegion:$elseRegion);
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$condition, "bool":$withElseRegion,
                   CArg<"::llvm::function_ref<void()>", "{}">:$thenCtor,
                   CArg<"::llvm::function_ref<void()>", "{}">:$elseCtor)>
  ];
  let extraClassDeclaration = [{
    ::mlir::Block *getThenBlock() { return &getThenRegion().front(); }
    bool hasElseRegion() { return !getElseRegion().empty(); }
    ::mlir::Block *getElseBlock() {
      NORVEX_ASSERT(hasElseRegion(), "when without else region");
      return &getElseRegion().front();
    }
    /// Add an empty else block; the op must not have one yet.
    void createElseRegion();
  }];
}

def MatchOp : FIRRTLOp<"match", [NoTerminator]> {
  let summary = "Branch on the variant of an enumeration";
  let arguments = (ins FIRRTLEnumValue:$input,
                   TypedArrayAttrBase<UI32Attr, "case tags">:$tags);
  let regions = (region VariadicRegion<SizedRegion<1>>:$regions);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let extraClassDeclaration = [{
    /// The tag (variant index) of case `i`.
    uint32_t getFieldIndex(size_t i);
    ::mlir::Block *getCaseBlock(size_t i) { return &getRegion(i).front(); }
  }];
}

def LayerBlockOp : FIRRTLOp<"layerblock", [SingleBlock, NoTerminator,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>]> {
  let summary = "Statements enabled by a layer";
  let arguments = (ins SymbolRefAttr:$layerName);
  let regions = (region SizedRegion<1>:$region);
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::SymbolRefAttr":$layerName,
                   CArg<"::llvm::function_ref<void()>", "{}">:$bodyCtor)>
  ];
  let extraClassDeclaration = [{
    ::mlir::Block *getBody() { return &getRegion().front(); }
  }];
}

//===----------------------------------------------------------------------===//
// Statements
//===----------------------------------------------------------------------===//

def SkipOp : FIRRTLOp<"skip"> {
  let summary = "Do nothing";
  let assemblyFormat = "attr-dict";
}

def BindOp : FIRRTLOp<"bind"> {
  let summary = "Bind an instance into its module from outside";
  let arguments = (ins InnerRefAttr:$instance);
  let hasCustomAssemblyFormat = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$moduleName,
                   "::mlir::StringAttr":$instanceSym), [{
      build($_builder, $_state,
            ::norvex::hw::InnerRefAttr::get(moduleName, instanceSym));
    }]>
  ];
}

def PrintFOp : FIRRTLOp<"printf"> {
  let summary = "Print a formatted message on the clock edge";
  let arguments = (ins FIRRTLClockValue:$clock, FIRRTLUInt1Value:$cond,
                   StrAttr:$formatString,
                   Variadic<FIRRTLFStringOrBaseValue>:$substitutions,
                   DefaultValuedStrAttr<StrAttr, "">:$name);
  let assemblyFormat = [{
    $clock `,` $cond `,` custom<FormatString>($formatString, $substitutions)
    (`name` $name^)? attr-dict `:` type($clock) `,` type($cond)
    (`,` type($substitutions)^)?
  }];
}

def FPrintFOp : FIRRTLOp<"fprintf", [AttrSizedOperandSegments]> {
  let summary = "Print a formatted message to a file on the clock edge";
  let arguments = (ins FIRRTLClockValue:$clock, FIRRTLUInt1Value:$cond,
                   StrAttr:$outputFile,
                   Variadic<FIRRTLFStringOrBaseValue>:$outputFileSubstitutions,
                   StrAttr:$formatString,
                   Variadic<FIRRTLFStringOrBaseValue>:$substitutions,
                   DefaultValuedStrAttr<StrAttr, "">:$name);
  let assemblyFormat = [{
    $clock `,` $cond `,`
    custom<FormatString>($outputFile, $outputFileSubstitutions) `,`
    custom<FormatString>($formatString, $substitutions) (`name` $name^)? attr-dict `:`
    type($clock) `,` type($cond) `,` `[` type($outputFileSubstitutions) `]`
    `,` `[` type($substitutions) `]`
  }];
}

def FFlushOp : FIRRTLOp<"fflush"> {
  let summary = "Flush an output file (or all) on the clock edge";
  let arguments = (ins FIRRTLClockValue:$clock, FIRRTLUInt1Value:$cond,
                   OptionalAttr<StrAttr>:$outputFile,
                   Variadic<FIRRTLFStringOrBaseValue>:$outputFileSubstitutions);
  let assemblyFormat = [{
    $clock `,` $cond (`,` custom<FormatString>($outputFile,
                                             $outputFileSubstitutions)^)?
    attr-dict `:` type($clock) `,` type($cond)
    (`,` type($outputFileSubstitutions)^)?
  }];
  let hasVerifier = 1;
}

def StopOp : FIRRTLOp<"stop"> {
  let summary = "Stop the simulation on the clock edge";
  let arguments = (ins FIRRTLClockValue:$clock, FIRRTLUInt1Value:$cond,
                   I32Attr:$exitCode, DefaultValuedStrAttr<StrAttr, "">:$name);
  let assemblyFormat = [{
    $clock `,` $cond `,` $exitCode (`name` $name^)? attr-dict `:`
    type($clock) `,` type($cond)
  }];
}

class FIRRTLVerifOp<string mnemonic> : FIRRTLOp<mnemonic> {
  let arguments = (ins FIRRTLClockValue:$clock, FIRRTLUInt1Value:$predicate,
                   FIRRTLUInt1Value:$enable, StrAttr:$message,
                   Variadic<FIRRTLFStringOrBaseValue>:$substitutions,
                   DefaultValuedStrAttr<StrAttr, "">:$name,
                   DefaultValuedAttr<BoolAttr, "false">:$isConcurrent,
                   DefaultValuedAttr<EventControlAttr,
                                     "EventControl::AtPosEdge">:$eventControl);
  let assemblyFormat = [{
    $clock `,` $predicate `,` $enable `,`
    custom<FormatString>($message, $substitutions)
    (`name` $name^)? `` custom<VerifFlags>($isConcurrent, $eventControl)
    attr-dict `:` type($clock) `,` type($predicate) `,` type($enable)
    (`,` type($substitutions)^)?
  }];
}

def AssertOp : FIRRTLVerifOp<"assert"> {
  let summary = "Assert that the predicate holds when enabled";
}
def AssumeOp : FIRRTLVerifOp<"assume"> {
  let summary = "Assume that the predicate holds when enabled";
}
def CoverOp : FIRRTLVerifOp<"cover"> {
  let summary = "Cover the predicate when enabled";
}

#endif
