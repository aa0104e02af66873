#ifndef NORVEX_SIM_SIM_TD
#define NORVEX_SIM_SIM_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"
include "mlir/IR/EnumAttr.td"
include "mlir/IR/SymbolInterfaces.td"

def SimDialect : Dialect {
  let name = "sim";
  let cppNamespace = "::norvex::sim";
  let summary = "Simulation constructs: calls of foreign (DPI) functions.";
  let useDefaultTypePrinterParser = 1;
  let dependentDialects = ["::norvex::seq::SeqDialect"];
  let extraClassDeclaration = [{
    void registerTypes();
  }];
}

// The clock of the Seq dialect (its definitions are not included here, so
// that its enumerations are not generated twice).
def SeqClock : Type<CPred<"::llvm::isa<::norvex::seq::ClockType>($_self)">,
                    "a clock", "::norvex::seq::ClockType">,
               BuildableType<"::norvex::seq::ClockType::get($_builder.getContext())">;

class SimOp<string mnemonic, list<Trait> traits = []>
    : Op<SimDialect, mnemonic, traits>;

def DPIDirection : I32EnumAttr<"DPIDirection", "direction of a DPI argument", [
    I32EnumAttrCase<"Input", 0, "input">,
    I32EnumAttrCase<"Output", 1, "output">]> {
  let cppNamespace = "::norvex::sim";
  let genSpecializedAttr = 0;
}

// The signature of a foreign function: its arguments in order, each with a
// name, a type and a direction.
def DPIFunctionType : TypeDef<SimDialect, "DPIFunction"> {
  let mnemonic = "DPIFunc";
  let summary = "the signature of a DPI function";
  let parameters = (ins ArrayRefParameter<"DPIArgument">:$arguments);
  let hasCustomAssemblyFormat = 1;
  let extraClassDeclaration = [{
    /// The types of the input arguments, in order.
    ::llvm::SmallVector<::mlir::Type> getInputTypes() const;
    /// The types of the output arguments, in order.
    ::llvm::SmallVector<::mlir::Type> getOutputTypes() const;
  }];
}

// The declaration of a foreign function, called under `verilogName` (its
// symbol name when absent).
def DPIFuncOp : SimOp<"dpi.func", [Symbol]> {
  let summary = "A DPI function declaration.";
  let arguments = (ins SymbolNameAttr:$sym_name,
                       TypeAttrOf<DPIFunctionType>:$function_type,
                       OptionalAttr<LocationArrayAttr>:$argument_locs,
                       OptionalAttr<StrAttr>:$verilogName,
                       OptionalAttr<StrAttr>:$sym_visibility);
  let assemblyFormat = [{
    custom<SymVisibilityAndName>($sym_visibility, $sym_name) (`verilogName` $verilogName^)?
    (`argument_locs` $argument_locs^)? attr-dict `:` $function_type
  }];
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name, "DPIFunctionType":$type,
                   CArg<"::mlir::ArrayAttr", "{}">:$argLocs,
                   CArg<"::mlir::StringAttr", "{}">:$verilogName)>,
    OpBuilder<(ins "::llvm::StringRef":$name, "DPIFunctionType":$type,
                   CArg<"::mlir::ArrayAttr", "{}">:$argLocs,
                   CArg<"::mlir::StringAttr", "{}">:$verilogName), [{
      build($_builder, $_state, $_builder.getStringAttr(name), type, argLocs,
            verilogName);
    }]>,
  ];
  let extraClassDeclaration = [{
    DPIFunctionType getDPIFunctionType() { return getFunctionType(); }
  }];
}

// A call of a declared DPI function: on every edge of the clock when one is
// given (else whenever the inputs change), while the enable holds.
def DPICallOp : SimOp<"dpi.call", [AttrSizedOperandSegments,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>]> {
  let summary = "A call of a DPI function.";
  let arguments = (ins FlatSymbolRefAttr:$callee,
                       Optional<SeqClock>:$clock,
                       Optional<I1>:$enable,
                       Variadic<AnyType>:$inputs);
  let results = (outs Variadic<AnyType>:$results);
  let assemblyFormat = [{
    $callee `(` $inputs `)` (`clock` $clock^)? (`enable` $enable^)? attr-dict
    `:` functional-type($inputs, results)
  }];
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::TypeRange":$resultTypes,
                   "::mlir::FlatSymbolRefAttr":$callee, "::mlir::Value":$clock,
                   "::mlir::Value":$enable, "::mlir::ValueRange":$inputs)>,
    OpBuilder<(ins "::mlir::TypeRange":$resultTypes,
                   "::mlir::StringAttr":$callee, "::mlir::Value":$clock,
                   "::mlir::Value":$enable, "::mlir::ValueRange":$inputs), [{
      build($_builder, $_state, resultTypes,
            ::mlir::FlatSymbolRefAttr::get(callee), clock, enable, inputs);
    }]>,
    OpBuilder<(ins "::mlir::TypeRange":$resultTypes,
                   "::llvm::StringRef":$callee, "::mlir::Value":$clock,
                   "::mlir::Value":$enable, "::mlir::ValueRange":$inputs), [{
      build($_builder, $_state, resultTypes,
            $_builder.getStringAttr(callee), clock, enable, inputs);
    }]>,
  ];
}

#endif
