//===- InstanceGraphInterface.td - generic module/instance interfaces -----===//
//
// The generic instance graph works over any operation that implements these
// two interfaces: modules (graph nodes) and instances (graph edges).
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_SUPPORT_INSTANCEGRAPHINTERFACE_TD
#define NORVEX_SUPPORT_INSTANCEGRAPHINTERFACE_TD

include "mlir/IR/OpBase.td"

def ModuleOpInterface : OpInterface<"ModuleOpInterface"> {
  let cppNamespace = "::norvex::igraph";
  let description = "A module-like operation: a node of the instance graph.";
  let methods = [
    InterfaceMethod<"The module's name.", "::llvm::StringRef", "getModuleName",
      (ins), [{}], [{ return $_op.getModuleNameAttr().getValue(); }]>,
    InterfaceMethod<"The module's name as an attribute.", "::mlir::StringAttr",
      "getModuleNameAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::StringAttr>(
            ::mlir::SymbolTable::getSymbolAttrName());
      }]>,
  ];
}

def InstanceOpInterface : OpInterface<"InstanceOpInterface"> {
  let cppNamespace = "::norvex::igraph";
  let description = "An instantiation of one or more modules: graph edges.";
  let methods = [
    InterfaceMethod<"The instance's name.", "::llvm::StringRef",
      "getInstanceName", (ins), [{}],
      [{ return $_op.getInstanceNameAttr().getValue(); }]>,
    InterfaceMethod<"The instance's name as an attribute.", "::mlir::StringAttr",
      "getInstanceNameAttr", (ins)>,
    InterfaceMethod<"Names of every module this op may instantiate.",
      "::mlir::ArrayAttr", "getReferencedModuleNamesAttr", (ins)>,
  ];
}

#endif
