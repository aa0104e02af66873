//===- LayerNames.h - names and references of layers -------------*- C++ -*-===//
//
// Small helpers shared by the layer passes: building names from layer paths
// (macro names, module names, bind file names) and specialising a layer path
// against a table of enabled and disabled layers.
//
// A layer path is a symbol reference whose root is the outermost layer and
// whose nested references are the layers below it (A::B::C names layer C
// declared in B declared in A).
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_LAYERS_LAYERNAMES_H
#define NORVEX_TRANSFORMS_LAYERS_LAYERNAMES_H

#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "mlir/IR/BuiltinAttributes.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include <optional>
#include <string>

namespace norvex {
namespace firrtl {
namespace layers {

/// Appends one name to `output`: an empty name is skipped; otherwise the
/// delimiter goes first when `output` is not empty. With `lowerFirst`, an
/// upper-case first letter (A to Z) of the appended name becomes lower case.
inline void appendName(llvm::StringRef name, llvm::SmallVectorImpl<char> &output,
                       bool lowerFirst, char delimiter) {
  if (name.empty())
    return;
  if (!output.empty())
    output.push_back(delimiter);
  size_t first = output.size();
  output.append(name.begin(), name.end());
  if (lowerFirst && output[first] >= 'A' && output[first] <= 'Z')
    output[first] = output[first] - 'A' + 'a';
}

/// Appends each element of a list of flat references (see above).
inline void appendName(llvm::ArrayRef<mlir::FlatSymbolRefAttr> names,
                       llvm::SmallVectorImpl<char> &output, bool lowerFirst,
                       char delimiter) {
  for (mlir::FlatSymbolRefAttr name : names)
    appendName(name.getValue(), output, lowerFirst, delimiter);
}

/// Appends the root and then every nested name of a layer path.
inline void appendName(mlir::SymbolRefAttr path,
                       llvm::SmallVectorImpl<char> &output, bool lowerFirst,
                       char delimiter) {
  appendName(path.getRootReference().getValue(), output, lowerFirst,
             delimiter);
  appendName(path.getNestedReferences(), output, lowerFirst, delimiter);
}

/// The name of the bind file of a module for a layer: "layers", then "-" and
/// each of module name, root and nested names (empty ones skipped), then
/// ".sv". Module Top and layer A::B give "layers-Top-A-B.sv".
inline std::string
fileNameForLayer(llvm::StringRef moduleName, llvm::StringRef root,
                 llvm::ArrayRef<mlir::FlatSymbolRefAttr> nested) {
  llvm::SmallString<64> name("layers");
  appendName(moduleName, name, /*lowerFirst=*/false, '-');
  appendName(root, name, /*lowerFirst=*/false, '-');
  appendName(nested, name, /*lowerFirst=*/false, '-');
  name += ".sv";
  return std::string(name);
}

inline std::string fileNameForLayer(llvm::StringRef moduleName,
                                    mlir::SymbolRefAttr layerPath) {
  return fileNameForLayer(moduleName,
                          layerPath.getRootReference().getValue(),
                          layerPath.getNestedReferences());
}

/// Which layers are enabled or disabled, keyed by whole layer path.
using LayerSpecializationTable =
    llvm::DenseMap<mlir::SymbolRefAttr, LayerSpecialization>;

/// The outcome of specialising one layer path.
struct SpecializedLayerRef {
  /// The path names a disabled layer or lies under one.
  bool erased = false;
  /// The replacement path; null when erased, and null as well when every
  /// layer on the path is enabled (the thing is then always present).
  mlir::SymbolRefAttr ref;

  static SpecializedLayerRef getErased() { return {true, {}}; }
  bool isAlwaysPresent() const { return !erased && !ref; }
};

/// Specialises the layer path L0::...::Ln. Each prefix L0::...::Li is looked
/// up in the table, falling back to `defaultSpec`: a disabled prefix erases
/// the result; an enabled one folds its name, joined with "_", into the name
/// of the next kept layer; a prefix with neither keeps a layer under the
/// folded name. With A enabled, A::B becomes A_B; with only A::B enabled,
/// A::B::C becomes A::B_C; with A and A::B enabled, A::B has no result.
inline SpecializedLayerRef
specializeLayerRef(mlir::SymbolRefAttr layerRef,
                   const LayerSpecializationTable &table,
                   std::optional<LayerSpecialization> defaultSpec) {
  mlir::MLIRContext *context = layerRef.getContext();
  mlir::StringAttr root = layerRef.getRootReference();
  llvm::ArrayRef<mlir::FlatSymbolRefAttr> nested =
      layerRef.getNestedReferences();

  llvm::SmallString<64> prefix;
  llvm::SmallVector<mlir::FlatSymbolRefAttr> newPath;
  for (size_t i = 0, e = nested.size() + 1; i != e; ++i) {
    mlir::StringAttr name = i == 0 ? root : nested[i - 1].getAttr();
    auto path = mlir::SymbolRefAttr::get(root, nested.take_front(i));
    std::optional<LayerSpecialization> spec = defaultSpec;
    auto it = table.find(path);
    if (it != table.end())
      spec = it->second;
    if (spec == LayerSpecialization::Disable)
      return SpecializedLayerRef::getErased();
    if (spec == LayerSpecialization::Enable) {
      prefix += name.getValue();
      prefix += "_";
      continue;
    }
    prefix += name.getValue();
    newPath.push_back(mlir::FlatSymbolRefAttr::get(context, prefix));
    prefix.clear();
  }
  if (newPath.empty())
    return {};
  return {false, mlir::SymbolRefAttr::get(newPath.front().getAttr(),
                                          llvm::ArrayRef(newPath).drop_front())};
}

} // namespace layers
} // namespace firrtl
} // namespace norvex

#endif // NORVEX_TRANSFORMS_LAYERS_LAYERNAMES_H
