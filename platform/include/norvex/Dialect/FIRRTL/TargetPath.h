//===- TargetPath.h - annotation target paths -------------------*- C++ -*-===//
//
// The textual target of an annotation, in canonical form:
//
//   ~Circuit|Module/inst:Mod/inst2:Mod2>name.field[3]
//
// "~Circuit" alone names the circuit; "|Module" a module; each "/inst:Mod"
// steps through an instance of Mod; ">name" names a port or a declaration
// of the last module, followed by ".field" and "[index]" components. An
// empty circuit part ("~|M") stands for the current circuit.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_TARGETPATH_H
#define NORVEX_DIALECT_FIRRTL_TARGETPATH_H

#include "norvex/Dialect/FIRRTL/AnnoTarget.h"
#include "mlir/IR/SymbolTable.h"
#include "llvm/ADT/SmallString.h"
#include <optional>
#include <string>

namespace norvex {
namespace firrtl {

/// The parts of a target path. The strings point into the parsed text.
struct TokenAnnoTarget {
  /// A ".field" (isIndex false) or "[index]" (isIndex true) component.
  struct TargetToken {
    llvm::StringRef name;
    bool isIndex = false;

    bool operator==(const TargetToken &other) const {
      return name == other.name && isIndex == other.isIndex;
    }
  };

  llvm::StringRef circuit;
  /// The root module (empty for a circuit target).
  llvm::StringRef module;
  /// The instance path below the root module: (instance, its module).
  llvm::SmallVector<std::pair<llvm::StringRef, llvm::StringRef>> instances;
  /// The port or declaration named (empty for a module target).
  llvm::StringRef name;
  llvm::SmallVector<TargetToken> components;

  /// Append the canonical text.
  void toVector(llvm::SmallVectorImpl<char> &out) const;
  /// The canonical text.
  std::string str() const;

  bool operator==(const TokenAnnoTarget &other) const {
    return circuit == other.circuit && module == other.module &&
           instances == other.instances && name == other.name &&
           components == other.components;
  }
};

/// The canonical form of a target: text starting with "~" unchanged, text
/// containing "|" prefixed with "~", and the dotted form "C.M.r.f" turned
/// into "~C|M>r.f" ("C" into "~C", "C.M" into "~C|M").
std::string canonicalizeTarget(llvm::StringRef target);

/// The parts of a canonical target, or none when it is malformed.
std::optional<TokenAnnoTarget> tokenizePath(llvm::StringRef origTarget);

/// Find what `path` names in `circuit`: the instances along the path, the
/// module, port, declaration, or instance or memory port, and the field ID
/// of the components. Errors are reported at the circuit.
std::optional<AnnoPathValue> resolveEntities(const TokenAnnoTarget &path,
                                             CircuitOp circuit,
                                             mlir::SymbolTable &symTbl,
                                             CircuitTargetCache &cache);

/// Canonicalise, tokenise and resolve `rawPath`. Malformed text gives none
/// without a diagnostic.
std::optional<AnnoPathValue> resolvePath(llvm::StringRef rawPath,
                                         CircuitOp circuit,
                                         mlir::SymbolTable &symTbl,
                                         CircuitTargetCache &cache);

} // namespace firrtl
} // namespace norvex

#endif
