#ifndef NORVEX_EMIT_EMIT_TD
#define NORVEX_EMIT_EMIT_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/RegionKindInterface.td"

def EmitDialect : Dialect {
  let name = "emit";
  let cppNamespace = "::norvex::emit";
  let summary = "Output files and their contents.";
}

class EmitOp<string mnemonic, list<Trait> traits = []>
    : Op<EmitDialect, mnemonic, traits>;

// `emit.file "d/f.sv" { ... }`: a file written by the emitter, holding its
// contents as operations (verbatim text, macros, includes, ...). The body is
// one block, always present, in a graph region.
def FileOp : EmitOp<"file", [SingleBlock, NoTerminator, NoRegionArguments,
    DeclareOpInterfaceMethods<RegionKindInterface>]> {
  let summary = "An output file";
  let arguments = (ins StrAttr:$file_name);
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

// `emit.verbatim "t"`: text written to the file as given.
def VerbatimOp : EmitOp<"verbatim"> {
  let summary = "Verbatim text of an output file";
  let arguments = (ins StrAttr:$text);
  let assemblyFormat = "$text attr-dict";
}

#endif
