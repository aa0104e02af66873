#ifndef NORVEX_HW_HWSTRUCTURE_TD
#define NORVEX_HW_HWSTRUCTURE_TD

include "norvex/Dialect/HW/HWDialect.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "norvex/Dialect/HW/HWOpInterfaces.td"
include "mlir/IR/SymbolInterfaces.td"

// A hierarchical path through the instance tree: `hw.hierpath private @p
// [@Top::@inst, @Child::@wire]`. Every element but the last is an inner
// reference `@Module::@sym` to an instance; the last is either an inner
// reference to the target inside its module or `@Module`, naming the module
// itself.
def HierPathOp : HWOp<"hierpath", [
    Symbol,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>]> {
  let summary = "A hierarchical path to an instance, module or inner symbol.";
  let arguments = (ins SymbolNameAttr:$sym_name, ArrayAttr:$namepath,
                       OptionalAttr<StrAttr>:$sym_visibility);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$sym_name,
                   "::mlir::ArrayAttr":$namepath), [{
      build($_builder, $_state, sym_name, namepath, ::mlir::StringAttr());
    }]>,
    OpBuilder<(ins "::llvm::StringRef":$sym_name,
                   "::mlir::ArrayAttr":$namepath), [{
      build($_builder, $_state, $_builder.getStringAttr(sym_name), namepath,
            ::mlir::StringAttr());
    }]>,
  ];
  let extraClassDeclaration = [{
    /// The module of the first element.
    ::mlir::StringAttr root();
    /// The module of the last element.
    ::mlir::StringAttr leafMod();
    /// The last symbol: the inner symbol when the path ends in an inner
    /// reference, else the module name.
    ::mlir::StringAttr ref();
    /// Whether the path ends in an inner symbol inside the leaf module.
    bool isComponent();
    /// Whether the path ends in a module.
    bool isModule();
    /// The module of element `i`.
    ::mlir::StringAttr modPart(unsigned i);
    /// The inner symbol of element `i`, or null for a module reference.
    ::mlir::StringAttr refPart(unsigned i);
    /// Whether some element is the inner reference `@module::@sym`.
    bool hasInnerSym(::mlir::StringAttr module, ::mlir::StringAttr sym);
  }];
}

#endif
