#ifndef NORVEX_SV_SVSTATEMENTS_TD
#define NORVEX_SV_SVSTATEMENTS_TD

include "mlir/IR/EnumAttr.td"
include "mlir/IR/SymbolInterfaces.td"

// Macros, includes and verbatim text. The texts of `sv.macro.def` and
// `sv.verbatim` name substitutions with "{{k}}": for k below the operand
// count, operand k; otherwise entry k minus the operand count of "symbols".
// The emitter resolves them; only the kinds of the "symbols" entries are
// checked here.

def IncludeStyleAttr : I32EnumAttr<"IncludeStyle", "style of an include",
    [I32EnumAttrCase<"Local", 0, "local">,
     I32EnumAttrCase<"System", 1, "system">]> {
  let cppNamespace = "::norvex::sv";
}

// A macro declaration `sv.macro.decl @M args ["a"] "V"`: the symbol that
// definitions, uses and `sv.ifdef` refer to. "args", when present, lists the
// parameter names (an empty list declares `M()`); "verilogName" is the name
// printed when it differs from the symbol name.
def MacroDeclOp : SVOp<"macro.decl", [Symbol]> {
  let summary = "Declares a macro name";
  let arguments = (ins SymbolNameAttr:$sym_name,
                   OptionalAttr<StrArrayAttr>:$args,
                   OptionalAttr<StrAttr>:$verilogName);
  let assemblyFormat = [{
    $sym_name (`args` $args^)? ($verilogName^)? attr-dict
  }];
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   CArg<"::mlir::ArrayAttr", "{}">:$args,
                   CArg<"::mlir::StringAttr", "{}">:$verilogName), [{
      $_state.addAttribute(getSymNameAttrName($_state.name), name);
      if (args)
        $_state.addAttribute(getArgsAttrName($_state.name), args);
      if (verilogName)
        $_state.addAttribute(getVerilogNameAttrName($_state.name),
                             verilogName);
    }]>,
    OpBuilder<(ins "::llvm::StringRef":$name,
                   CArg<"::mlir::ArrayAttr", "{}">:$args,
                   CArg<"::mlir::StringAttr", "{}">:$verilogName), [{
      build($_builder, $_state, $_builder.getStringAttr(name), args,
            verilogName);
    }]>,
  ];
  let extraClassDeclaration = [{
    /// The name printed for the macro: "verilogName" when set, else the
    /// symbol name.
    ::llvm::StringRef getMacroIdentifier() {
      if (auto name = getVerilogNameAttr())
        return name.getValue();
      return getSymName();
    }
  }];
}

// A macro definition `sv.macro.def @M "{{0}}.x" symbols [@p]`; without text
// the macro is defined empty.
def MacroDefOp : SVOp<"macro.def"> {
  let summary = "Defines a declared macro";
  let arguments = (ins FlatSymbolRefAttr:$macroName,
                   DefaultValuedAttr<StrAttr, "\"\"">:$format_string,
                   DefaultValuedAttr<ArrayAttr, "{}">:$symbols);
  let assemblyFormat = [{
    $macroName ($format_string^)? (`symbols` $symbols^)? attr-dict
  }];
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::FlatSymbolRefAttr":$macroName,
                   CArg<"::llvm::StringRef", "\"\"">:$text,
                   CArg<"::mlir::ArrayAttr", "{}">:$symbols), [{
      $_state.addAttribute(getMacroNameAttrName($_state.name), macroName);
      $_state.addAttribute(getFormatStringAttrName($_state.name),
                           $_builder.getStringAttr(text));
      $_state.addAttribute(getSymbolsAttrName($_state.name),
                           symbols ? symbols : $_builder.getArrayAttr({}));
    }]>,
  ];
}

// `sv.macro.error "A not enabled"`: stops the tool that reads the output
// with the message.
def MacroErrorOp : SVOp<"macro.error"> {
  let summary = "Reports an error from the output";
  let arguments = (ins StrAttr:$message);
  let assemblyFormat = "$message attr-dict";
}

// `sv.include local "f.sv"` (quotes) or `sv.include system "f.sv"` (angle
// brackets).
def IncludeOp : SVOp<"include"> {
  let summary = "Includes a file";
  let arguments = (ins IncludeStyleAttr:$style, StrAttr:$target);
  let assemblyFormat = "$style $target attr-dict";
}

// Text printed as given: `sv.verbatim "x {{0}}"(%v) symbols [@p] : T`. Its
// effects are unknown, so it is never moved or dropped.
def VerbatimOp : SVOp<"verbatim"> {
  let summary = "Verbatim text with substitutions";
  let arguments = (ins StrAttr:$format_string,
                   Variadic<AnyType>:$substitutions,
                   DefaultValuedAttr<ArrayAttr, "{}">:$symbols);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "const ::llvm::Twine &":$text), [{
      build($_builder, $_state, $_builder.getStringAttr(text),
            ::mlir::ValueRange(), $_builder.getArrayAttr({}));
    }]>,
    OpBuilder<(ins "::mlir::StringAttr":$text,
                   "::mlir::ValueRange":$operands,
                   "::mlir::ArrayAttr":$symbols), [{
      $_state.addAttribute(getFormatStringAttrName($_state.name), text);
      $_state.addOperands(operands);
      $_state.addAttribute(getSymbolsAttrName($_state.name),
                           symbols ? symbols : $_builder.getArrayAttr({}));
    }]>,
    OpBuilder<(ins "::llvm::StringRef":$text,
                   "::mlir::ValueRange":$operands,
                   "::mlir::ArrayAttr":$symbols), [{
      build($_builder, $_state, $_builder.getStringAttr(text), operands,
            symbols);
    }]>,
  ];
}

#endif
