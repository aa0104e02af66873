#ifndef NORVEX_OM_OMOPINTERFACES_TD
#define NORVEX_OM_OMOPINTERFACES_TD

include "mlir/IR/OpBase.td"

// What classes and external classes share: named formal parameters (the
// arguments of the body block) and named, typed fields.
def ClassLike : OpInterface<"ClassLike"> {
  let cppNamespace = "::norvex::om";
  let methods = [
    InterfaceMethod<"The names of the fields, in order.",
      "::mlir::ArrayAttr", "getFieldNames">,
    InterfaceMethod<"The names of the formal parameters, in order.",
      "::mlir::ArrayAttr", "getFormalParamNames">,
    InterfaceMethod<"The recorded type of a field, none if unrecorded.",
      "std::optional<::mlir::Type>", "getFieldType",
      (ins "::mlir::StringAttr":$name), [{
        auto type = ::llvm::dyn_cast_or_null<::mlir::TypeAttr>(
            $_op.getFieldTypes().get(name));
        if (!type)
          return std::nullopt;
        return type.getValue();
      }]>,
    InterfaceMethod<"The body block, null if the body has none.",
      "::mlir::Block *", "getBodyBlock", (ins), [{
        auto &region = $_op.getBody();
        return region.empty() ? nullptr : &region.front();
      }]>,
    InterfaceMethod<"Rewrites the field types in place with `replacer`.",
      "void", "replaceFieldTypes", (ins "::mlir::AttrTypeReplacer &":$replacer),
      [{
        $_op.setFieldTypesAttr(::llvm::cast<::mlir::DictionaryAttr>(
            replacer.replace($_op.getFieldTypesAttr())));
      }]>,
  ];
}

#endif
