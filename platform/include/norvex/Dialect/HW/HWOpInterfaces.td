#ifndef NORVEX_HW_HWOPINTERFACES_TD
#define NORVEX_HW_HWOPINTERFACES_TD

include "mlir/IR/OpBase.td"

// An operation that may carry inner symbols (attribute "inner_sym", an
// InnerSymAttr) naming it or fields of one of its results, so that it can be
// referenced from outside its module by `#hw.innerref<@Module::@sym>`.
def InnerSymbolOpInterface : OpInterface<"InnerSymbolOpInterface"> {
  let cppNamespace = "::norvex::hw";
  let methods = [
    InterfaceMethod<"The inner symbols of this operation, or null.",
      "::norvex::hw::InnerSymAttr", "getInnerSymAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::norvex::hw::InnerSymAttr>(
            "inner_sym");
      }]>,
    InterfaceMethod<[{Replace the inner symbols; null or the empty attribute
        removes them.}],
      "void", "setInnerSymbolAttr", (ins "::norvex::hw::InnerSymAttr":$sym),
      [{}], [{
        if (sym && !sym.empty())
          $_op->setAttr("inner_sym", sym);
        else
          $_op->removeAttr("inner_sym");
      }]>,
    InterfaceMethod<"The symbol naming field 0 of the target, or null.",
      "::mlir::StringAttr", "getInnerNameAttr", (ins), [{}], [{
        if (auto sym = $_op.getInnerSymAttr())
          return sym.getSymName();
        return {};
      }]>,
    InterfaceMethod<"The symbol naming field 0 of the target, if any.",
      "std::optional<::llvm::StringRef>", "getInnerName", (ins), [{}], [{
        if (auto name = $_op.getInnerNameAttr())
          return name.getValue();
        return std::nullopt;
      }]>,
    InterfaceMethod<[{The index of the result whose fields the symbols name,
        or none when the symbols name the operation itself (instances).}],
      "std::optional<size_t>", "getTargetResultIndex", (ins), [{}], [{
        return 0;
      }]>,
    InterfaceMethod<"The result the symbols name, or null.",
      "::mlir::OpResult", "getTargetResult", (ins), [{}], [{
        auto index = $_op.getTargetResultIndex();
        if (!index || *index >= $_op->getNumResults())
          return {};
        return $_op->getResult(*index);
      }]>,
  ];
  let verify = [{
    return ::norvex::hw::detail::verifyInnerSymAttr(
        ::mlir::cast<::norvex::hw::InnerSymbolOpInterface>($_op));
  }];
}

// An operation through which values flow combinationally (within a cycle)
// from some fields to others.
def CombDataFlow : OpInterface<"CombDataFlow"> {
  let cppNamespace = "::norvex::hw";
  let methods = [
    InterfaceMethod<[{Pairs (driven field, driving field): the first is
        combinationally driven by the second.}],
      "::llvm::SmallVector<std::pair<::norvex::FieldRef, ::norvex::FieldRef>>",
      "computeDataFlow", (ins)>,
  ];
}

// An operation (a module-like) whose body and ports form one inner symbol
// table: every inner symbol under it is unique.
def InnerSymbolTable : NativeOpTrait<"InnerSymbolTableTrait"> {
  let cppNamespace = "::norvex::hw";
}

#endif
