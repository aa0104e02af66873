//===- InnerSymbolTable.h - symbols local to a module ----------*- C++ -*-===//
//
// Inner symbols name operations, ports and fields inside a module-like. Each
// module-like (an op with the InnerSymbolTable trait) is one table; an
// `#hw.innerref<@Module::@sym>` is resolved by looking the module up in the
// enclosing symbol table and the symbol in the module's inner symbol table.
//
// Port symbols are read from the module's "portSymbols" attribute (an array
// of InnerSymAttr, one per port, or empty); symbols of operations in the body
// from InnerSymbolOpInterface.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_HW_INNERSYMBOLTABLE_H
#define NORVEX_DIALECT_HW_INNERSYMBOLTABLE_H

#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/Operation.h"
#include "mlir/IR/SymbolTable.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/Support/raw_ostream.h"
#include <memory>
#include <optional>

namespace norvex {
namespace hw {

/// What an inner symbol names: an operation, or a port of a module-like, and
/// a field of it (field 0 is the whole thing). A default-constructed target is
/// invalid.
class InnerSymTarget {
public:
  InnerSymTarget() = default;

  /// The operation itself.
  explicit InnerSymTarget(mlir::Operation *op) : op(op) {}

  /// Field `fieldID` of the operation's target result.
  InnerSymTarget(mlir::Operation *op, uint64_t fieldID)
      : op(op), fieldID(fieldID) {}

  /// Field `fieldID` of port `portIndex` of the module-like `op`.
  InnerSymTarget(mlir::Operation *op, size_t portIndex, uint64_t fieldID)
      : op(op), portIndex(portIndex), fieldID(fieldID) {}

  /// The same operation or port, at field `fieldID` below `base`'s field.
  static InnerSymTarget getTargetForSubfield(const InnerSymTarget &base,
                                             uint64_t fieldID) {
    InnerSymTarget result = base;
    result.fieldID += fieldID;
    return result;
  }

  bool isValid() const { return op != nullptr; }
  explicit operator bool() const { return isValid(); }

  bool isPort() const { return portIndex.has_value(); }
  /// Whether this names a field other than the whole op or port.
  bool isField() const { return fieldID != 0; }
  /// Whether this names an operation as a whole (not a port, field 0).
  bool isOpOnly() const { return isValid() && !isPort() && !isField(); }

  mlir::Operation *getOp() const { return op; }
  size_t getPort() const { return *portIndex; }
  uint64_t getField() const { return fieldID; }

  bool operator==(const InnerSymTarget &o) const {
    return op == o.op && portIndex == o.portIndex && fieldID == o.fieldID;
  }
  bool operator!=(const InnerSymTarget &o) const { return !(*this == o); }

private:
  mlir::Operation *op = nullptr;
  std::optional<size_t> portIndex;
  uint64_t fieldID = 0;
};

/// Prints "<invalid target>", else an optional "field N of " followed by
/// "op <printed op>" or "port N on @Module".
llvm::raw_ostream &operator<<(llvm::raw_ostream &os,
                              const InnerSymTarget &target);
mlir::Diagnostic &operator<<(mlir::Diagnostic &diag,
                             const InnerSymTarget &target);

/// The inner symbols of one module-like: name -> target.
class InnerSymbolTable {
public:
  /// Builds the table of `op`, a module-like. When a name occurs twice (in
  /// unverified IR) the first occurrence wins.
  explicit InnerSymbolTable(mlir::Operation *op);

  /// Builds the table of `op`, reporting a duplicate name as an error at the
  /// op that repeats it (with a note at the first occurrence).
  static mlir::FailureOr<InnerSymbolTable> get(mlir::Operation *op);

  InnerSymbolTable(const InnerSymbolTable &) = delete;
  InnerSymbolTable &operator=(const InnerSymbolTable &) = delete;
  InnerSymbolTable(InnerSymbolTable &&) = default;
  InnerSymbolTable &operator=(InnerSymbolTable &&) = default;

  /// The module-like this table belongs to.
  mlir::Operation *getInnerSymTblOp() const { return innerSymTblOp; }

  /// The target of `name`, invalid when there is none.
  InnerSymTarget lookup(llvm::StringRef name) const;
  InnerSymTarget lookup(mlir::StringAttr name) const;

  /// The operation `name` names as a whole (not a port, field 0), or null.
  mlir::Operation *lookupOp(llvm::StringRef name) const;
  mlir::Operation *lookupOp(mlir::StringAttr name) const;

  /// The symbol naming field 0 of an InnerSymbolOpInterface op, or null.
  static mlir::StringAttr getInnerSymbol(mlir::Operation *op);
  /// The symbol naming the target (its port or op, at its field), or null.
  static mlir::StringAttr getInnerSymbol(const InnerSymTarget &target);

  /// The name of the attribute holding an operation's inner symbols.
  static llvm::StringRef getInnerSymbolAttrName() { return "inner_sym"; }
  /// The name of a module-like's attribute holding its port symbols.
  static llvm::StringRef getPortSymbolsAttrName() { return "portSymbols"; }

  /// The port symbols of a module-like (an array of InnerSymAttr, empty or
  /// one per port), read from the inherent "portSymbols" attribute, else
  /// from the discardable one; null when absent.
  static mlir::ArrayAttr getPortSymbols(mlir::Operation *op);

  using SymbolCallback = llvm::function_ref<mlir::LogicalResult(
      mlir::StringAttr, const InnerSymTarget &)>;

  /// Calls `callback` for every inner symbol under `op`: first the symbols of
  /// its ports (port order, then field order), then those of the operations
  /// nested in its regions, in walk order, each op's symbols in field order.
  /// Stops at and returns the first failure.
  static mlir::LogicalResult walkSymbols(mlir::Operation *op,
                                         SymbolCallback callback);

private:
  InnerSymbolTable() = default;

  mlir::Operation *innerSymTblOp = nullptr;
  llvm::DenseMap<mlir::StringAttr, InnerSymTarget> symbols;
};

/// The inner symbol tables of every module-like directly in a circuit body
/// (every op there with the InnerSymbolTable trait). All tables are built on
/// construction, so concurrent lookups are safe.
class InnerSymbolTableCollection {
public:
  /// Builds the tables of the module-likes in the regions of `op`.
  explicit InnerSymbolTableCollection(mlir::Operation *op);

  InnerSymbolTableCollection(const InnerSymbolTableCollection &) = delete;
  InnerSymbolTableCollection &
  operator=(const InnerSymbolTableCollection &) = delete;

  /// The table of `op`, which must be one of the module-likes.
  InnerSymbolTable &getInnerSymbolTable(mlir::Operation *op);

  /// The table of `op`, or null when `op` has none in this collection.
  InnerSymbolTable *lookupInnerSymbolTable(mlir::Operation *op);

private:
  llvm::DenseMap<mlir::Operation *, std::unique_ptr<InnerSymbolTable>> tables;
};

/// Resolves inner references: the module through a symbol table, the symbol
/// through the module's inner symbol table.
struct InnerRefNamespace {
  mlir::SymbolTable &symTable;
  InnerSymbolTableCollection &innerSymTables;

  /// The target of `ref`; invalid when the module or the symbol is unknown.
  InnerSymTarget lookup(InnerRefAttr ref) const;

  /// The operation `ref` names as a whole (not a port, field 0), or null.
  mlir::Operation *lookupOp(InnerRefAttr ref) const;

  template <typename T> T lookupOp(InnerRefAttr ref) const {
    return llvm::dyn_cast_or_null<T>(lookupOp(ref));
  }
};

} // namespace hw
} // namespace norvex

#endif
