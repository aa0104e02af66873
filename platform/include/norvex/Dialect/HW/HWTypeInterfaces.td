#ifndef NORVEX_HW_HWTYPEINTERFACES_TD
#define NORVEX_HW_HWTYPEINTERFACES_TD

include "mlir/IR/OpBase.td"

// Field IDs number every sub-element of an aggregate type in pre-order: field
// 0 is the whole value, then each element takes its own id followed by the ids
// of its own sub-elements.
def FieldIDTypeInterface : TypeInterface<"FieldIDTypeInterface"> {
  let cppNamespace = "::norvex::hw";
  let methods = [
    InterfaceMethod<"The largest field ID inside this type (0 for leaves).",
      "uint64_t", "getMaxFieldID", (ins)>,
    InterfaceMethod<[{The type of the given field and the field ID relative to
        it, descending one level.}],
      "std::pair<::mlir::Type, uint64_t>", "getSubTypeByFieldID",
      (ins "uint64_t":$fieldID)>,
    InterfaceMethod<"The type of the given field, descending all levels.",
      "::mlir::Type", "getFinalTypeByFieldID", (ins "uint64_t":$fieldID)>,
    InterfaceMethod<"Whether the ID lies within the element at index.",
      "std::pair<uint64_t, bool>", "projectToChildFieldID",
      (ins "uint64_t":$fieldID, "uint64_t":$index)>,
    InterfaceMethod<"The element index that holds the field ID.",
      "uint64_t", "getIndexForFieldID", (ins "uint64_t":$fieldID)>,
    InterfaceMethod<"The field ID of the element at index.",
      "uint64_t", "getFieldID", (ins "uint64_t":$index)>,
    InterfaceMethod<"(element index, field ID relative to that element).",
      "std::pair<uint64_t, uint64_t>", "getIndexAndSubfieldID",
      (ins "uint64_t":$fieldID)>,
  ];
}

#endif
