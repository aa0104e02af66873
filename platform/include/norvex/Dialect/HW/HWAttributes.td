#ifndef NORVEX_HW_HWATTRIBUTES_TD
#define NORVEX_HW_HWATTRIBUTES_TD

include "norvex/Dialect/HW/HWDialect.td"

// A reference to an inner symbol of a module: `#hw.innerref<@Module::@sym>`.
def InnerRefAttr : HWAttrDef<"InnerRef", "innerref"> {
  let parameters = (ins "::mlir::StringAttr":$moduleRef, "::mlir::StringAttr":$name);
  let hasCustomAssemblyFormat = 1;
  let builders = [
    AttrBuilderWithInferredContext<(ins "::mlir::StringAttr":$module, "::mlir::StringAttr":$name), [{
      return $_get(module.getContext(), module, name);
    }]>,
  ];
  let extraClassDeclaration = [{
    ::mlir::StringAttr getModule() const { return getModuleRef(); }
  }];
}

// InnerSymPropertiesAttr, InnerSymAttr and OutputFileAttr are defined here.

#endif
