#ifndef NORVEX_FIRRTL_FIRRTLINSTANCES_TD
#define NORVEX_FIRRTL_FIRRTLINSTANCES_TD

// InstanceOp, InstanceChoiceOp and ObjectOp.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"
include "mlir/IR/OpAsmInterface.td"
include "mlir/IR/SymbolInterfaces.td"

defvar InstancePortAttributes = (ins
  DenseBoolArrayAttr:$portDirections,
  StrArrayAttr:$portNames,
  ArrayAttr:$domainInfo,
  PortAnnotationsAttr:$portAnnotations);

def InstanceOp : FIRRTLOp<"instance", [
    DeclareOpInterfaceMethods<FInstanceLike,
        ["cloneWithInsertedPorts", "cloneWithErasedPorts"]>,
    DeclareOpInterfaceMethods<InstanceOpInterface,
        ["getInstanceNameAttr", "getReferencedModuleNamesAttr"]>,
    FNamableOp,
    DeclareOpInterfaceMethods<InnerSymbolOpInterface, ["getTargetResultIndex"]>,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>,
    DeclareOpInterfaceMethods<OpAsmOpInterface, ["getAsmResultNames"]>]> {
  let summary = "An instance of a module.";
  let description = [{
    One result per port of the instantiated module, with the module's types;
    the port directions and names are kept on the instance.
  }];
  let arguments = !con((ins
    FlatSymbolRefAttr:$moduleName,
    StrAttr:$name,
    NameKindEnumAttr:$nameKind), InstancePortAttributes, (ins
    DefaultValuedAttr<AnnotationArrayAttr, "{}">:$annotations,
    DefaultValuedAttr<LayerArrayAttr, "{}">:$layers,
    UnitAttr:$lowerToBind,
    UnitAttr:$doNotPrint,
    OptionalAttr<InnerSymAttr>:$inner_sym));
  let results = (outs Variadic<AnyType>:$results);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    // Explicit form.
    OpBuilder<(ins "::mlir::TypeRange":$resultTypes,
                   "::llvm::StringRef":$moduleName,
                   "::llvm::StringRef":$name,
                   "::norvex::firrtl::NameKindEnum":$nameKind,
                   "::llvm::ArrayRef<::norvex::firrtl::Direction>":$directions,
                   "::llvm::ArrayRef<::mlir::Attribute>":$portNames,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$domainInfo,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$annotations,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$portAnnotations,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$layers,
                   CArg<"bool", "false">:$lowerToBind,
                   CArg<"bool", "false">:$doNotPrint,
                   CArg<"::norvex::hw::InnerSymAttr", "{}">:$innerSym)>,
    // From a module: result types, directions, names and domain information
    // are the module's ports.
    OpBuilder<(ins "::norvex::firrtl::FModuleLike":$module,
                   "::llvm::StringRef":$name,
                   CArg<"::norvex::firrtl::NameKindEnum",
                        "::norvex::firrtl::NameKindEnum::InterestingName">:$nameKind,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$annotations,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$portAnnotations,
                   CArg<"bool", "false">:$lowerToBind,
                   CArg<"bool", "false">:$doNotPrint,
                   CArg<"::norvex::hw::InnerSymAttr", "{}">:$innerSym)>,
  ];
  let extraClassDeclaration = [{
    /// The instantiated module, or null.
    ::norvex::firrtl::FModuleLike
    getReferencedModule(::mlir::SymbolTable &symbolTable);
    ::norvex::firrtl::FModuleLike
    getReferencedModule(::mlir::SymbolTableCollection &symbolTable);
    ::mlir::Value getResult(size_t portIndex) {
      return getOperation()->getResult(portIndex);
    }
    size_t getNumPorts() { return getNumResults(); }
    ::mlir::Type getPortType(size_t portIndex) {
      return getResult(portIndex).getType();
    }
  }];
}

def InstanceChoiceOp : FIRRTLOp<"instancechoice", [
    DeclareOpInterfaceMethods<FInstanceLike,
        ["cloneWithInsertedPorts", "cloneWithErasedPorts"]>,
    DeclareOpInterfaceMethods<InstanceOpInterface,
        ["getInstanceNameAttr", "getReferencedModuleNamesAttr"]>,
    FNamableOp,
    DeclareOpInterfaceMethods<InnerSymbolOpInterface, ["getTargetResultIndex"]>,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>,
    DeclareOpInterfaceMethods<OpAsmOpInterface, ["getAsmResultNames"]>]> {
  let summary = "An instance of one of several modules, chosen by an option.";
  let description = [{
    "moduleNames" lists the default module first, then the module of each
    case of "caseNames" (`@Option::@Case`, all of one option). All
    alternatives have the same ports.
  }];
  let arguments = !con((ins
    FlatSymbolRefArrayAttr:$moduleNames,
    SymbolRefArrayAttr:$caseNames,
    StrAttr:$name,
    NameKindEnumAttr:$nameKind), InstancePortAttributes, (ins
    DefaultValuedAttr<AnnotationArrayAttr, "{}">:$annotations,
    DefaultValuedAttr<LayerArrayAttr, "{}">:$layers,
    OptionalAttr<FlatSymbolRefAttr>:$instanceMacro,
    OptionalAttr<InnerSymAttr>:$inner_sym));
  let results = (outs Variadic<AnyType>:$results);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    // Explicit form.
    OpBuilder<(ins "::mlir::TypeRange":$resultTypes,
                   "::mlir::ArrayAttr":$moduleNames,
                   "::mlir::ArrayAttr":$caseNames,
                   "::llvm::StringRef":$name,
                   "::norvex::firrtl::NameKindEnum":$nameKind,
                   "::llvm::ArrayRef<::norvex::firrtl::Direction>":$directions,
                   "::llvm::ArrayRef<::mlir::Attribute>":$portNames,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$domainInfo,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$annotations,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$portAnnotations,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$layers,
                   CArg<"::mlir::FlatSymbolRefAttr", "{}">:$instanceMacro,
                   CArg<"::norvex::hw::InnerSymAttr", "{}">:$innerSym)>,
    // From the default module and (case, module) alternatives; ports are the
    // default module's.
    OpBuilder<(ins "::norvex::firrtl::FModuleLike":$defaultModule,
                   "::llvm::ArrayRef<std::pair<::mlir::SymbolRefAttr, ::norvex::firrtl::FModuleLike>>":$alternatives,
                   "::llvm::StringRef":$name,
                   CArg<"::norvex::firrtl::NameKindEnum",
                        "::norvex::firrtl::NameKindEnum::InterestingName">:$nameKind,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$annotations,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$portAnnotations,
                   CArg<"::mlir::FlatSymbolRefAttr", "{}">:$instanceMacro,
                   CArg<"::norvex::hw::InnerSymAttr", "{}">:$innerSym)>,
  ];
  let extraClassDeclaration = [{
    /// The default module's name.
    ::mlir::FlatSymbolRefAttr getDefaultTargetAttr() {
      return ::llvm::cast<::mlir::FlatSymbolRefAttr>(getModuleNames()[0]);
    }
    /// The module chosen for `caseName` (`@Option::@Case`), else the default.
    ::mlir::FlatSymbolRefAttr getTargetOrDefaultAttr(::mlir::SymbolRefAttr caseName);
    /// The option all cases belong to.
    ::mlir::StringAttr getOptionNameAttr() {
      if (getCaseNames().empty())
        return {};
      return ::llvm::cast<::mlir::SymbolRefAttr>(getCaseNames()[0])
          .getRootReference();
    }
    /// (case, module) pairs in order.
    ::llvm::SmallVector<std::pair<::mlir::SymbolRefAttr,
                                  ::mlir::FlatSymbolRefAttr>>
    getTargetChoices();
    ::mlir::Value getResult(size_t portIndex) {
      return getOperation()->getResult(portIndex);
    }
    size_t getNumPorts() { return getNumResults(); }
    ::mlir::Type getPortType(size_t portIndex) {
      return getResult(portIndex).getType();
    }
  }];
}

def ObjectOp : FIRRTLOp<"object", [
    DeclareOpInterfaceMethods<InstanceOpInterface,
        ["getInstanceNameAttr", "getReferencedModuleNamesAttr"]>,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>,
    DeclareOpInterfaceMethods<OpAsmOpInterface, ["getAsmResultNames"]>]> {
  let summary = "An object of a class.";
  let arguments = (ins StrAttr:$name);
  let results = (outs ClassType:$result);
  let assemblyFormat = "$name attr-dict `:` qualified(type($result))";
  let builders = [
    OpBuilder<(ins "::norvex::firrtl::ClassLike":$classOp,
                   "::llvm::StringRef":$name)>,
  ];
  let extraClassDeclaration = [{
    /// The class's name, from the result type.
    ::mlir::FlatSymbolRefAttr getClassNameAttr() {
      return getType().getNameAttr();
    }
    ::llvm::StringRef getClassName() { return getClassNameAttr().getValue(); }
    /// The instantiated class, or null.
    ::norvex::firrtl::ClassLike
    getReferencedClass(::mlir::SymbolTableCollection &symbolTable);
  }];
}

#endif
