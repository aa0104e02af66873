#ifndef NORVEX_SV_SV_TD
#define NORVEX_SV_SV_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"

def SVDialect : Dialect {
  let name = "sv";
  let cppNamespace = "::norvex::sv";
  let summary = "SystemVerilog-specific constructs for the emitter downstream.";
  let useDefaultAttributePrinterParser = 1;
  let useDefaultTypePrinterParser = 0;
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

// IfDefOp is defined here.

#endif
