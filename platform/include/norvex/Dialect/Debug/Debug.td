#ifndef NORVEX_DEBUG_DEBUG_TD
#define NORVEX_DEBUG_DEBUG_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

def DebugDialect : Dialect {
  let name = "dbg";
  let cppNamespace = "::norvex::debug";
  let summary = "Debug information: named values, their aggregates and scopes.";
  let useDefaultTypePrinterParser = 0;
  let extraClassDeclaration = [{
    void registerTypes();
    ::mlir::Type parseType(::mlir::DialectAsmParser &parser) const override;
    void printType(::mlir::Type type,
                   ::mlir::DialectAsmPrinter &printer) const override;
  }];
}

class DebugOp<string mnemonic, list<Trait> traits = []>
    : Op<DebugDialect, mnemonic, traits>;
class DebugTypeDef<string name, string summaryText>
    : TypeDef<DebugDialect, name> {
  let mnemonic = name;
  let summary = summaryText;
}

def ScopeType : DebugTypeDef<"Scope", "an instance scope of debug information">;
def StructType : DebugTypeDef<"Struct", "a debug aggregate with named fields">;
def ArrayType : DebugTypeDef<"Array", "a debug aggregate of like elements">;

// One instance of a module, as a scope for the debug records copied out of
// it (by inlining). Scopes nest through the optional parent scope.
def ScopeOp : DebugOp<"scope", [Pure]> {
  let summary = "A scope for an instance of a module.";
  let arguments = (ins StrAttr:$instanceName, StrAttr:$moduleName,
                       Optional<ScopeType>:$scope);
  let results = (outs ScopeType:$result);
  let assemblyFormat = [{
    $instanceName `,` $moduleName (`scope` $scope^)? attr-dict
  }];
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$instanceName,
                   "::mlir::StringAttr":$moduleName,
                   CArg<"::mlir::Value", "{}">:$parent), [{
      build($_builder, $_state, ScopeType::get($_builder.getContext()),
            instanceName, moduleName, parent);
    }]>,
    OpBuilder<(ins "::llvm::StringRef":$instanceName,
                   "::llvm::StringRef":$moduleName,
                   CArg<"::mlir::Value", "{}">:$parent), [{
      build($_builder, $_state, $_builder.getStringAttr(instanceName),
            $_builder.getStringAttr(moduleName), parent);
    }]>,
    OpBuilder<(ins "::mlir::Type":$result, "::mlir::StringAttr":$instanceName,
                   "::mlir::StringAttr":$moduleName, "::mlir::Value":$parent), [{
      $_state.addAttribute(getInstanceNameAttrName($_state.name), instanceName);
      $_state.addAttribute(getModuleNameAttrName($_state.name), moduleName);
      if (parent)
        $_state.addOperands(parent);
      $_state.addTypes(result);
    }]>,
  ];
  let extraClassDeclaration = [{
    /// The enclosing scope, or null at the outermost level.
    ::mlir::Value getParentScope() { return getScope(); }
    ::mlir::MutableOperandRange getParentScopeMutable() {
      return getScopeMutable();
    }
  }];
}

// A named value a user would want to inspect, optionally within a scope.
def VariableOp : DebugOp<"variable"> {
  let summary = "A named value for debug information.";
  let arguments = (ins StrAttr:$name, AnyType:$value,
                       Optional<ScopeType>:$scope);
  let assemblyFormat = [{
    $name `,` $value (`scope` $scope^)? attr-dict `:` type($value)
  }];
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name, "::mlir::Value":$value,
                   CArg<"::mlir::Value", "{}">:$scope), [{
      $_state.addAttribute(getNameAttrName($_state.name), name);
      $_state.addOperands(value);
      if (scope)
        $_state.addOperands(scope);
    }]>,
    OpBuilder<(ins "::llvm::StringRef":$name, "::mlir::Value":$value,
                   CArg<"::mlir::Value", "{}">:$scope), [{
      build($_builder, $_state, $_builder.getStringAttr(name), value, scope);
    }]>,
  ];
}

// An aggregate with named fields: `names[i]` names `fields[i]`.
def StructOp : DebugOp<"struct", [Pure]> {
  let summary = "A debug aggregate of named fields.";
  let arguments = (ins Variadic<AnyType>:$fields, StrArrayAttr:$names);
  let results = (outs StructType:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::ValueRange":$fields, "::mlir::ArrayAttr":$names), [{
      $_state.addOperands(fields);
      $_state.addAttribute(getNamesAttrName($_state.name), names);
      $_state.addTypes(StructType::get($_builder.getContext()));
    }]>,
    OpBuilder<(ins "::mlir::ValueRange":$fields,
                   "::llvm::ArrayRef<::llvm::StringRef>":$names), [{
      build($_builder, $_state, fields, $_builder.getStrArrayAttr(names));
    }]>,
  ];
}

// An aggregate of elements of one type, in index order.
def ArrayOp : DebugOp<"array", [Pure, SameTypeOperands]> {
  let summary = "A debug aggregate of like elements.";
  let arguments = (ins Variadic<AnyType>:$elements);
  let results = (outs ArrayType:$result);
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::ValueRange":$elements), [{
      $_state.addOperands(elements);
      $_state.addTypes(ArrayType::get($_builder.getContext()));
    }]>,
  ];
}

#endif
