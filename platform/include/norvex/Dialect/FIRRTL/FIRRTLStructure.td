#ifndef NORVEX_FIRRTL_FIRRTLSTRUCTURE_TD
#define NORVEX_FIRRTL_FIRRTLSTRUCTURE_TD

// Circuit, module-likes, layers, options, domains.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"
include "mlir/IR/OpAsmInterface.td"
include "mlir/IR/RegionKindInterface.td"
include "mlir/IR/SymbolInterfaces.td"

// "parameters" of external and intrinsic modules and generic intrinsics.
def ParamDeclArrayAttr : TypedArrayAttrBase<ParamDeclAttr, "parameter array">;

//===----------------------------------------------------------------------===//
// Circuit
//===----------------------------------------------------------------------===//

def CircuitOp : FIRRTLOp<"circuit", [
    IsolatedFromAbove, SymbolTable, SingleBlock, NoTerminator,
    DeclareOpInterfaceMethods<RegionKindInterface>]> {
  let summary = "A FIRRTL circuit: the top-level container of modules.";
  let description = [{
    The body holds the module-likes, layers, options, domains and any other
    top-level operations, in a graph region. "name" names the main module,
    which need not exist.
  }];
  let arguments = (ins
    StrAttr:$name,
    DefaultValuedAttr<AnnotationArrayAttr, "{}">:$annotations,
    OptionalAttr<SymbolRefArrayAttr>:$enableLayers,
    OptionalAttr<SymbolRefArrayAttr>:$disableLayers,
    OptionalAttr<LayerSpecializationAttr>:$defaultLayerSpecialization,
    OptionalAttr<StrArrayAttr>:$selectInstanceChoice);
  let regions = (region SizedRegion<1>:$body);
  let assemblyFormat = "$name attr-dict-with-keyword custom<BlockRegion>($body)";
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   CArg<"::mlir::ArrayAttr", "{}">:$annotations)>,
  ];
  let hasVerifier = 1;
  let hasRegionVerifier = 1;
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() { return &getBody().front(); }
    /// The main module, or null when the circuit has none of that name.
    ::norvex::firrtl::FModuleLike getMainModule(
        ::mlir::SymbolTable *symbolTable = nullptr);
  }];
}

//===----------------------------------------------------------------------===//
// Module-likes
//===----------------------------------------------------------------------===//

// The seven port attributes shared by every module-like.
defvar PortAttributes = (ins
  DenseBoolArrayAttr:$portDirections,
  StrArrayAttr:$portNames,
  TypeArrayAttr:$portTypes,
  PortAnnotationsAttr:$portAnnotations,
  ArrayAttr:$portSymbols,
  LocationArrayAttr:$portLocations,
  ArrayAttr:$domainInfo);

defvar ModuleCommonAttributes = (ins
  SymbolNameAttr:$sym_name,
  OptionalAttr<StrAttr>:$sym_visibility,
  DefaultValuedAttr<AnnotationArrayAttr, "{}">:$annotations,
  DefaultValuedAttr<LayerArrayAttr, "{}">:$layers);

// Every module-like is isolated, with or without a body, so that a pass
// pipeline anchored on module-likes can run on each of them.
class FIRRTLModuleLike<string mnemonic, list<Trait> traits = []>
    : FIRRTLOp<mnemonic, traits # [IsolatedFromAbove,
        DeclareOpInterfaceMethods<Symbol, ["canDiscardOnUseEmpty"]>,
        FModuleLike, ModuleOpInterface]> {
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
}

def FModuleOp : FIRRTLModuleLike<"module", [
    SingleBlock, NoTerminator, InnerSymbolTable,
    DeclareOpInterfaceMethods<OpAsmOpInterface,
                              ["getAsmBlockArgumentNames"]>]> {
  let summary = "A FIRRTL module with a body.";
  let arguments = !con(ModuleCommonAttributes, (ins
    ConventionAttr:$convention), PortAttributes);
  let regions = (region SizedRegion<1>:$body);
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::norvex::firrtl::ConventionAttr":$convention,
                   "::llvm::ArrayRef<::norvex::firrtl::PortInfo>":$ports,
                   CArg<"::mlir::ArrayAttr", "{}">:$annotations,
                   CArg<"::mlir::ArrayAttr", "{}">:$layers)>,
  ];
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() { return &getBody().front(); }
    ::mlir::BlockArgument getArgument(size_t portIndex) {
      return getBodyBlock()->getArgument(portIndex);
    }
    ::mlir::Block::BlockArgListType getArguments() {
      return getBodyBlock()->getArguments();
    }
  }];
}

def FExtModuleOp : FIRRTLModuleLike<"extmodule"> {
  let summary = "A module defined outside the circuit.";
  let arguments = !con(ModuleCommonAttributes, (ins
    ConventionAttr:$convention,
    OptionalAttr<StrAttr>:$defname,
    DefaultValuedAttr<ParamDeclArrayAttr, "{}">:$parameters,
    DefaultValuedAttr<LayerArrayAttr, "{}">:$knownLayers), PortAttributes);
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::norvex::firrtl::ConventionAttr":$convention,
                   "::llvm::ArrayRef<::norvex::firrtl::PortInfo>":$ports,
                   CArg<"::llvm::StringRef", "\"\"">:$defname,
                   CArg<"::mlir::ArrayAttr", "{}">:$annotations,
                   CArg<"::mlir::ArrayAttr", "{}">:$parameters,
                   CArg<"::mlir::ArrayAttr", "{}">:$knownLayers,
                   CArg<"::mlir::ArrayAttr", "{}">:$layers)>,
  ];
  let extraClassDeclaration = [{
    /// The name of the external module: "defname" when set, else the
    /// module's own name.
    ::mlir::StringAttr getExtModuleNameAttr() {
      if (auto defname = getDefnameAttr(); defname && !defname.empty())
        return defname;
      return getSymNameAttr();
    }
    ::llvm::StringRef getExtModuleName() {
      return getExtModuleNameAttr().getValue();
    }
  }];
}

def FIntModuleOp : FIRRTLModuleLike<"intmodule"> {
  let summary = "A module implemented by a compiler intrinsic.";
  let arguments = !con(ModuleCommonAttributes, (ins
    StrAttr:$intrinsic,
    DefaultValuedAttr<ParamDeclArrayAttr, "{}">:$parameters), PortAttributes);
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::llvm::ArrayRef<::norvex::firrtl::PortInfo>":$ports,
                   "::llvm::StringRef":$intrinsic,
                   CArg<"::mlir::ArrayAttr", "{}">:$parameters,
                   CArg<"::mlir::ArrayAttr", "{}">:$annotations,
                   CArg<"::mlir::ArrayAttr", "{}">:$layers)>,
  ];
}

def FMemModuleOp : FIRRTLModuleLike<"memmodule"> {
  let summary = "A module implementing a memory.";
  let arguments = !con(ModuleCommonAttributes, (ins
    UI32Attr:$numReadPorts,
    UI32Attr:$numWritePorts,
    UI32Attr:$numReadWritePorts,
    UI32Attr:$dataWidth,
    UI32Attr:$maskBits,
    UI32Attr:$readLatency,
    UI32Attr:$writeLatency,
    UI64Attr:$depth,
    RUWBehaviorAttr:$ruw,
    OptionalAttr<ArrayAttr>:$extraPorts), PortAttributes);
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::llvm::ArrayRef<::norvex::firrtl::PortInfo>":$ports,
                   "uint32_t":$numReadPorts, "uint32_t":$numWritePorts,
                   "uint32_t":$numReadWritePorts, "uint32_t":$dataWidth,
                   "uint32_t":$maskBits, "uint32_t":$readLatency,
                   "uint32_t":$writeLatency, "uint64_t":$depth,
                   "::norvex::firrtl::RUWBehavior":$ruw,
                   CArg<"::mlir::ArrayAttr", "{}">:$annotations,
                   CArg<"::mlir::ArrayAttr", "{}">:$layers)>,
  ];
}

def ClassOp : FIRRTLModuleLike<"class", [
    SingleBlock, NoTerminator,
    DeclareOpInterfaceMethods<RegionKindInterface>,
    DeclareOpInterfaceMethods<ClassLike>,
    DeclareOpInterfaceMethods<OpAsmOpInterface,
                              ["getAsmBlockArgumentNames"]>]> {
  let summary = "A class: property ports and a body of property operations.";
  let arguments = !con(ModuleCommonAttributes, PortAttributes);
  let regions = (region SizedRegion<1>:$body);
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::llvm::ArrayRef<::norvex::firrtl::PortInfo>":$ports)>,
  ];
  let hasVerifier = 1;
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() { return &getBody().front(); }
    ::mlir::BlockArgument getArgument(size_t portIndex) {
      return getBodyBlock()->getArgument(portIndex);
    }
    /// A class with, for field k, an input port 2k named field + "_in" and an
    /// output port 2k+1 named field, whose body assigns each input to its
    /// output.
    static ClassOp create(::mlir::OpBuilder &builder, ::mlir::Location loc,
                          ::mlir::StringAttr name,
                          ::llvm::ArrayRef<::mlir::StringAttr> fieldNames,
                          ::llvm::ArrayRef<::mlir::Type> fieldTypes);
    static ClassOp create(::mlir::ImplicitLocOpBuilder &builder,
                          ::mlir::StringAttr name,
                          ::llvm::ArrayRef<::mlir::StringAttr> fieldNames,
                          ::llvm::ArrayRef<::mlir::Type> fieldTypes) {
      return create(builder, builder.getLoc(), name, fieldNames, fieldTypes);
    }
  }];
}

def ExtClassOp : FIRRTLModuleLike<"extclass", [
    DeclareOpInterfaceMethods<ClassLike>]> {
  let summary = "A class defined outside the circuit.";
  let arguments = !con(ModuleCommonAttributes, PortAttributes);
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::llvm::ArrayRef<::norvex::firrtl::PortInfo>":$ports)>,
  ];
  let hasVerifier = 1;
}

//===----------------------------------------------------------------------===//
// Layers, options and domains
//===----------------------------------------------------------------------===//

def LayerOp : FIRRTLOp<"layer", [
    Symbol, SymbolTable, SingleBlock, NoTerminator,
    ParentOneOf<["CircuitOp", "LayerOp"]>,
    DeclareOpInterfaceMethods<RegionKindInterface>]> {
  let summary = "A layer declaration, holding its nested layers.";
  let arguments = (ins
    SymbolNameAttr:$sym_name,
    LayerConventionAttr:$convention,
    OptionalAttr<OutputFileAttr>:$output_file);
  let regions = (region SizedRegion<1>:$body);
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::norvex::firrtl::LayerConvention":$convention,
                   CArg<"::norvex::hw::OutputFileAttr", "{}">:$outputFile)>,
  ];
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() { return &getBody().front(); }
  }];
}

def OptionOp : FIRRTLOp<"option", [
    Symbol, SymbolTable, SingleBlock, NoTerminator, HasParent<"CircuitOp">,
    DeclareOpInterfaceMethods<RegionKindInterface>]> {
  let summary = "An option with its cases, for instance choices.";
  let arguments = (ins SymbolNameAttr:$sym_name);
  let regions = (region SizedRegion<1>:$body);
  let assemblyFormat = "$sym_name attr-dict-with-keyword custom<BlockRegion>($body)";
  let skipDefaultBuilders = 1;
  let builders = [OpBuilder<(ins "::mlir::StringAttr":$name)>];
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() { return &getBody().front(); }
    /// The case of the given name, or null.
    OptionCaseOp lookupCase(::llvm::StringRef name);
  }];
}

def OptionCaseOp : FIRRTLOp<"option.case", [Symbol, HasParent<"OptionOp">]> {
  let summary = "One case of an option.";
  let arguments = (ins
    SymbolNameAttr:$sym_name,
    OptionalAttr<FlatSymbolRefAttr>:$caseMacro);
  let assemblyFormat = "$sym_name (`caseMacro` $caseMacro^)? attr-dict";
}

def DomainOp : FIRRTLOp<"domain", [Symbol, HasParent<"CircuitOp">]> {
  let summary = "A domain kind and the fields of its values.";
  let arguments = (ins
    SymbolNameAttr:$sym_name,
    DefaultValuedAttr<TypedArrayAttrBase<DomainFieldAttr, "domain fields">,
                      "{}">:$fields);
  let hasCustomAssemblyFormat = 1;
}

#endif
