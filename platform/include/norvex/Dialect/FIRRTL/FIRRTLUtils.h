//===- FIRRTLUtils.h - helpers over FIRRTL values and connections -*- C++ -*-===//
//
// Connection emission, field references and their names, flows, and the
// circuit-level symbol namespace.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLUTILS_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLUTILS_H

#include "mlir/IR/Builders.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/MapVector.h"
#include "norvex/Support/FieldRef.h"
#include "norvex/Support/Namespace.h"
#include <string>
#include <utility>

namespace norvex {
namespace hw {
class HierPathOp;
} // namespace hw
namespace firrtl {

//===----------------------------------------------------------------------===//
// Flows
//===----------------------------------------------------------------------===//

/// Whether a value may be read (source), written (sink) or both (duplex).
enum class Flow : uint8_t { None = 0, Source = 1, Sink = 2, Duplex = 3 };

/// Source and sink exchanged; none and duplex unchanged.
Flow swapFlow(Flow flow);

/// The flow of a value: input ports of a module body and outputs of an
/// instance are sources, output ports and instance inputs sinks; wires and
/// registers are duplex, nodes sources and memory ports sinks (the data of a
/// CHIRRTL memory port is duplex: its direction follows its uses). A field of an
/// aggregate has the flow of the aggregate, swapped when the field is flipped;
/// an object's input element is a sink, its output element a source.
/// Everything else is a source.
Flow foldFlow(mlir::Value value);

//===----------------------------------------------------------------------===//
// Connections
//===----------------------------------------------------------------------===//

/// Connect `src` to `dst` with the op their types call for: a ref.define for
/// probes, a domain.define for domains, a prop.assign for properties, an
/// attach for analog values, a field-by-field (element-by-element) split for
/// aggregates that are not passive or contain analog (a flipped field swaps
/// the roles of the two sides), and for passive values a matchingconnect when
/// the types are equal (const of the source ignored) and all widths known,
/// else a connect. Nothing is truncated or padded.
void emitConnect(mlir::OpBuilder &builder, mlir::Location loc, mlir::Value dst,
                 mlir::Value src);
void emitConnect(mlir::ImplicitLocOpBuilder &builder, mlir::Value dst,
                 mlir::Value src);

//===----------------------------------------------------------------------===//
// Field references
//===----------------------------------------------------------------------===//

/// The root value and field ID that `value` denotes: static sub-field,
/// sub-index, probe sub-element and object element accesses are followed to
/// their root, summing field IDs (an object numbers its elements like a
/// bundle). A dynamic sub-access is its own root. With
/// `lookThroughCasts`, casts that keep the field structure (ref.cast,
/// constcast, uninferredresetcast) are followed too; bit casts never are.
FieldRef getFieldRefFromValue(mlir::Value value, bool lookThroughCasts = false);

/// A readable name for a field reference: the root's name (a port name; for a
/// port of an instance or memory "inst.port"; else the defining op's "name")
/// followed by ".field" and "[index]" for the path; the elements of an object
/// are named like bundle fields. With `nameSafe` the
/// separators are "_" ("inst_port_field_0"). The flag is false when the root
/// has no name; the path is then returned without its leading separator.
std::pair<std::string, bool> getFieldName(const FieldRef &fieldRef,
                                          bool nameSafe = false);

/// The value for field `fieldID` of `value`: `value` itself for 0, otherwise
/// a new chain of sub-field/sub-index (open or probe variants as the types
/// require) accesses at the builder's insertion point and location.
mlir::Value getValueByFieldID(mlir::ImplicitLocOpBuilder builder,
                              mlir::Value value, unsigned fieldID);

//===----------------------------------------------------------------------===//
// Declarations, paths and names
//===----------------------------------------------------------------------===//

class Forceable;
class PathOp;

namespace detail {
/// Replace the forceable declaration `decl` (wire, node, reg or regreset) by
/// one with the same operands and attributes whose "forceable" flag is
/// `forceable`, moving the uses of the data result, and erase `decl`. Returns
/// the new op, or `decl` itself when it already has that flag. Dropping the
/// flag while the read-write probe result still has uses returns null and
/// leaves the IR unchanged: the old op could not be erased. Setting it on a
/// declaration whose data is not a hardware type (which has no probe) also
/// returns null and changes nothing.
Forceable replaceWithNewForceability(Forceable decl, bool forceable);
} // namespace detail

/// A path value naming `op`, at the builder's insertion point and location.
/// A fresh distinct id is attached to `op` as a "norvex.tracker" annotation
/// (with "norvex.nonlocal" naming `path` when one is given); the path kind is
/// instance for an instance or a module-like op, else reference. Without an
/// op the path is a reference whose id no annotation carries.
PathOp createPathRef(mlir::Operation *op, hw::HierPathOp path,
                     mlir::ImplicitLocOpBuilder &builder);

/// Builds path values like createPathRef, but holds the tracker annotations
/// back and attaches them in one update per target in flush(). Attaching them
/// one at a time rebuilds the target's annotation array for every path, so
/// many paths through one instance (one per instance path of a memory below
/// it) cost time and memory quadratic in their number. After flush() each
/// target carries its trackers in the order the paths were created, exactly
/// as with createPathRef. Call flush() before the targets' annotations are
/// read again or a target is erased.
class PathRefBuilder {
public:
  PathRefBuilder() = default;
  PathRefBuilder(const PathRefBuilder &) = delete;
  PathRefBuilder &operator=(const PathRefBuilder &) = delete;

  PathOp create(mlir::Operation *op, hw::HierPathOp path,
                mlir::ImplicitLocOpBuilder &builder);
  void flush();

private:
  llvm::MapVector<mlir::Operation *, llvm::SmallVector<mlir::Attribute>>
      pending;
};

/// Whether a name carries no information: empty, or "_T" or "_GEN"
/// followed by zero or more "_<digits>" groups ("_T_3", "_GEN_1_2").
bool isUselessName(llvm::StringRef name);

/// Shorten `buffer` to the longest common prefix of whole "/"-separated
/// components it shares with `dir`: the result is empty or ends in "/"
/// ("a/b/" and "a/bc/" give "a/").
void makeCommonPrefix(llvm::SmallVectorImpl<char> &buffer,
                      llvm::StringRef dir);

/// Append `path` to `buffer` as a path component, or replace `buffer` by it
/// when `path` is absolute.
void appendPossiblyAbsolutePath(llvm::SmallVectorImpl<char> &buffer,
                                llvm::StringRef path);

/// Whether `path`, taken relative to an output directory, stays inside it:
/// not absolute and without a ".." component, with "/" or "\\" as the
/// separator. Names of output files taken from annotations are checked with
/// it, so that no annotation steers a file outside the directory.
bool isContainedRelativePath(llvm::StringRef path);

//===----------------------------------------------------------------------===//
// CircuitNamespace
//===----------------------------------------------------------------------===//

/// A namespace holding the empty name and the symbol name of every op
/// directly in a circuit body. Takes the circuit op (a `CircuitOp` converts).
class CircuitNamespace : public Namespace {
public:
  CircuitNamespace() = default;
  explicit CircuitNamespace(mlir::Operation *circuit);

  using Namespace::add;
  /// Add the empty name and the "sym_name" (inherent, else discardable) of
  /// every op directly in the circuit body that has a string one. Nested ops
  /// are not visited. Existing names keep their counters.
  void add(mlir::Operation *circuit);
};

} // namespace firrtl
} // namespace norvex

#endif
