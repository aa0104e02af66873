#ifndef NORVEX_SV_SV_TD
#define NORVEX_SV_SV_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"

def SVDialect : Dialect {
  let name = "sv";
  let cppNamespace = "::norvex::sv";
  let summary = "SystemVerilog-specific constructs for the emitter downstream.";
  let useDefaultAttributePrinterParser = 1;
  let useDefaultTypePrinterParser = 1;
  let dependentDialects = ["::norvex::hw::HWDialect"];
  let extraClassDeclaration = [{
    void registerAttributes();
    void registerTypes();
  }];
}

class SVOp<string mnemonic, list<Trait> traits = []>
    : Op<SVDialect, mnemonic, traits>;

// A SystemVerilog attribute `(* name = expression *)`, optionally emitted as a
// comment instead.
def SVAttributeAttr : AttrDef<SVDialect, "SVAttribute"> {
  let mnemonic = "attribute";
  let parameters = (ins "::mlir::StringAttr":$name,
                        OptionalParameter<"::mlir::StringAttr">:$expression,
                        DefaultValuedParameter<"bool", "false">:$emitAsComment);
  let assemblyFormat = "`<` $name (`=` $expression^)? (`,` `emitAsComment` `=` $emitAsComment^)? `>`";
  let builders = [
    AttrBuilder<(ins "::llvm::StringRef":$name, CArg<"bool", "false">:$emitAsComment), [{
      return $_get($_ctxt, ::mlir::StringAttr::get($_ctxt, name), ::mlir::StringAttr(), emitAsComment);
    }]>,
  ];
}

// Conditional on whether a macro is defined: `sv.ifdef @MACRO { ... } else
// { ... }`. The else region is empty when there is no else branch.
def IfDefOp : SVOp<"ifdef", [NoTerminator, SingleBlock, NoRegionArguments]> {
  let summary = "Code included when a macro is (or is not) defined.";
  let arguments = (ins FlatSymbolRefAttr:$cond);
  let regions = (region SizedRegion<1>:$thenRegion,
                        MaxSizedRegion<1>:$elseRegion);
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    // Each callback, when given, runs with the insertion point at the start
    // of its block; the else block only exists when `elseCtor` is given.
    OpBuilder<(ins "::mlir::FlatSymbolRefAttr":$cond,
                   CArg<"std::function<void()>", "{}">:$thenCtor,
                   CArg<"std::function<void()>", "{}">:$elseCtor)>,
    OpBuilder<(ins "::mlir::StringAttr":$cond,
                   CArg<"std::function<void()>", "{}">:$thenCtor,
                   CArg<"std::function<void()>", "{}">:$elseCtor), [{
      build($_builder, $_state, ::mlir::FlatSymbolRefAttr::get(cond),
            std::move(thenCtor), std::move(elseCtor));
    }]>,
    OpBuilder<(ins "::llvm::StringRef":$cond,
                   CArg<"std::function<void()>", "{}">:$thenCtor,
                   CArg<"std::function<void()>", "{}">:$elseCtor), [{
      build($_builder, $_state, $_builder.getStringAttr(cond),
            std::move(thenCtor), std::move(elseCtor));
    }]>,
  ];
  let extraClassDeclaration = [{
    ::mlir::Block *getThenBlock() { return &getThenRegion().front(); }
    bool hasElse() { return !getElseRegion().empty(); }
    /// The else block, or null when there is no else branch.
    ::mlir::Block *getElseBlock() {
      return hasElse() ? &getElseRegion().front() : nullptr;
    }
    /// The else block, created empty when there is none yet.
    ::mlir::Block *getOrCreateElseBlock() {
      if (!hasElse())
        getElseRegion().emplaceBlock();
      return &getElseRegion().front();
    }
  }];
}

include "norvex/Dialect/SV/SVStatements.td"
include "norvex/Dialect/SV/SVInterfaces.td"
include "norvex/Dialect/SV/SVOpenArrays.td"

#endif
