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

// One inner symbol: a name for field `fieldID` of its target, with a symbol
// visibility ("public", "private" or "nested").
def InnerSymPropertiesAttr : HWAttrDef<"InnerSymProperties", "innersym_props"> {
  let parameters = (ins "::mlir::StringAttr":$name, "uint64_t":$fieldID,
                        "::mlir::StringAttr":$sym_visibility);
  let hasCustomAssemblyFormat = 1;
  let genVerifyDecl = 1;
  let builders = [
    // A public symbol for field 0.
    AttrBuilderWithInferredContext<(ins "::mlir::StringAttr":$name), [{
      return $_get(name.getContext(), name, 0,
                   ::mlir::StringAttr::get(name.getContext(), "public"));
    }]>,
  ];
}

// The inner symbols of one target, at most one per field ID, sorted by field
// ID. Printed `#hw.innersym<@s>` for a single public symbol on field 0, else
// `#hw.innersym<[<@s, 0, public>, <@t, 2, private>]>`.
def InnerSymAttr : HWAttrDef<"InnerSym", "innersym"> {
  let parameters = (ins ArrayRefParameter<"InnerSymPropertiesAttr">:$props);
  let hasCustomAssemblyFormat = 1;
  let genVerifyDecl = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    // The empty attribute: no symbols.
    AttrBuilder<(ins), [{
      return $_get($_ctxt, ::llvm::ArrayRef<InnerSymPropertiesAttr>());
    }]>,
    // A public symbol for field 0.
    AttrBuilderWithInferredContext<(ins "::mlir::StringAttr":$sym), [{
      return $_get(sym.getContext(),
                   ::llvm::ArrayRef<InnerSymPropertiesAttr>(
                       InnerSymPropertiesAttr::get(sym)));
    }]>,
    // Any set of symbols; they are stored sorted by field ID.
    AttrBuilder<(ins "::llvm::ArrayRef<InnerSymPropertiesAttr>":$props), [{
      ::llvm::SmallVector<InnerSymPropertiesAttr> sorted(props.begin(),
                                                         props.end());
      ::llvm::stable_sort(sorted, [](InnerSymPropertiesAttr a,
                                     InnerSymPropertiesAttr b) {
        return a.getFieldID() < b.getFieldID();
      });
      return $_get($_ctxt, ::llvm::ArrayRef<InnerSymPropertiesAttr>(sorted));
    }]>,
  ];
  let extraClassDeclaration = [{
    /// The symbol of field 0, or null.
    ::mlir::StringAttr getSymName() const { return getSymIfExists(0); }
    /// The symbol of the given field, or null.
    ::mlir::StringAttr getSymIfExists(uint64_t fieldID) const;
    /// This attribute without the symbol of `fieldID` (the empty attribute
    /// when no symbol is left).
    InnerSymAttr erase(uint64_t fieldID) const;
    bool empty() const { return getProps().empty(); }
    size_t size() const { return getProps().size(); }
    using iterator = ::llvm::ArrayRef<InnerSymPropertiesAttr>::iterator;
    iterator begin() const { return getProps().begin(); }
    iterator end() const { return getProps().end(); }
  }];
}

// The file an operation is emitted into: `#hw.output_file<"gen/",
// excludeFromFileList, includeReplicatedOps>`, flags present when true. A
// file name ending in "/" names a directory.
def OutputFileAttr : HWAttrDef<"OutputFile", "output_file"> {
  let parameters = (ins "::mlir::StringAttr":$filename,
                        "bool":$excludeFromFilelist,
                        "bool":$includeReplicatedOps);
  let hasCustomAssemblyFormat = 1;
  let extraClassDeclaration = [{
    /// An output file with the given full path.
    static OutputFileAttr getFromFilename(::mlir::MLIRContext *ctx,
                                          const ::llvm::Twine &filename,
                                          bool excludeFromFilelist = false,
                                          bool includeReplicatedOps = false);
    /// An output directory; "/" is appended when missing.
    static OutputFileAttr getAsDirectory(::mlir::MLIRContext *ctx,
                                         const ::llvm::Twine &directory,
                                         bool excludeFromFilelist = false,
                                         bool includeReplicatedOps = false);
    /// The file `filename` in `directory`; an absolute file name is used as
    /// is.
    static OutputFileAttr getFromDirectoryAndFilename(
        ::mlir::MLIRContext *ctx, const ::llvm::Twine &directory,
        const ::llvm::Twine &filename, bool excludeFromFilelist = false,
        bool includeReplicatedOps = false);
    /// Whether this names a directory (the text ends in "/").
    bool isDirectory() const;
    /// The directory part including its final "/" (the whole text for a
    /// directory, "" for a bare file name).
    ::llvm::StringRef getDirectory() const;
  }];
}

#endif
