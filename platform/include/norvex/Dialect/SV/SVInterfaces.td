#ifndef NORVEX_SV_SVINTERFACES_TD
#define NORVEX_SV_SVINTERFACES_TD

include "mlir/IR/OpAsmInterface.td"
include "mlir/IR/RegionKindInterface.td"
include "mlir/IR/SymbolInterfaces.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"

// `!sv.Interface<@I>`: an instance of the interface named @I.
def InterfaceType : TypeDef<SVDialect, "Interface"> {
  let mnemonic = "Interface";
  let summary = "An instance of a SystemVerilog interface";
  let parameters = (ins "::mlir::FlatSymbolRefAttr":$interface);
  let assemblyFormat = "`<` $interface `>`";
}

// `sv.interface @I { ... }`: an interface whose body holds its signals and
// verbatim lines. The body is one block, always present, in a graph region.
def InterfaceOp : SVOp<"interface", [Symbol, SymbolTable, SingleBlock,
    NoTerminator, NoRegionArguments,
    DeclareOpInterfaceMethods<RegionKindInterface>]> {
  let summary = "A SystemVerilog interface";
  let arguments = (ins SymbolNameAttr:$sym_name,
                   OptionalAttr<StrAttr>:$comment);
  let regions = (region SizedRegion<1>:$body);
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    // The callback, when given, runs with the insertion point at the start
    // of the body.
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   CArg<"std::function<void()>", "{}">:$bodyCtor)>,
    OpBuilder<(ins "::llvm::StringRef":$name,
                   CArg<"std::function<void()>", "{}">:$bodyCtor), [{
      build($_builder, $_state, $_builder.getStringAttr(name),
            std::move(bodyCtor));
    }]>,
  ];
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() { return &getBody().front(); }
  }];
}

// `sv.interface.signal @s : i8`: a signal of the enclosing interface, a
// signless integer or (nested) unpacked arrays of one.
def InterfaceSignalOp : SVOp<"interface.signal",
    [Symbol, HasParent<"InterfaceOp">]> {
  let summary = "A signal of an interface";
  let arguments = (ins SymbolNameAttr:$sym_name, TypeAttr:$type);
  let assemblyFormat = "$sym_name attr-dict `:` $type";
  let hasVerifier = 1;
}

// `%i = sv.interface.instance "v" sym @s doNotPrint : !sv.Interface<@I>`:
// an instance of the interface @I. Its inner symbol names the instance, so
// that `#hw.innerref<@Module::@s>` reaches it; "doNotPrint" keeps it out of
// the output.
def InterfaceInstanceOp : SVOp<"interface.instance", [
    InnerSymbolOpInterface,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>,
    DeclareOpInterfaceMethods<OpAsmOpInterface, ["getAsmResultNames"]>]> {
  let summary = "An instance of an interface";
  let arguments = (ins StrAttr:$name, OptionalAttr<InnerSymAttr>:$inner_sym,
                   UnitAttr:$doNotPrint);
  let results = (outs InterfaceType:$result);
  let assemblyFormat = [{
    $name (`sym` custom<InnerSym>($inner_sym)^)? (`doNotPrint` $doNotPrint^)?
    attr-dict `:` qualified(type($result))
  }];
  let builders = [
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::StringAttr":$name,
                   "::norvex::hw::InnerSymAttr":$innerSym,
                   "bool":$doNotPrint), [{
      build($_builder, $_state, type, name, innerSym,
            doNotPrint ? $_builder.getUnitAttr() : ::mlir::UnitAttr());
    }]>,
  ];
  let extraClassDeclaration = [{
    ::norvex::sv::InterfaceType getInterfaceType() {
      return ::mlir::cast<::norvex::sv::InterfaceType>(getType());
    }
  }];
}

#endif
