//===- WidthSolver.h - width expressions and their constraint solver ------===//
//
// Width inference turns every unknown width of a circuit into a variable and
// asks for the smallest width that satisfies all of the variable's lower
// bounds. The solver owns the interned expression graph (variables, constants,
// sums, maxima, minima, powers of two), the bounds of every variable, and the
// origins of every node (field references and locations) that diagnostics
// point at.
//
// Widths are computed in 64 bits. A width that does not fit a type's 32-bit
// width field is reported on the value that needs it instead of wrapping.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_WIDTHS_WIDTHSOLVER_H
#define NORVEX_TRANSFORMS_WIDTHS_WIDTHSOLVER_H

#include "mlir/IR/Block.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/Location.h"
#include "norvex/Support/Assert.h"
#include "norvex/Support/FieldRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/Hashing.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/Allocator.h"
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace norvex {
namespace firrtl {
namespace widths {

/// The largest width a FIRRTL type can carry.
constexpr int64_t kMaxWidth = INT32_MAX;

/// Header of every expression node.
struct Expr {
  enum class Kind : uint8_t {
    Var = 0,
    Inherited = 1,
    Id = 2,
    Known = 3,
    Add = 4,
    PowerOfTwo = 5,
    Max = 6,
    Min = 7
  };

  /// The node's solution; meaningful only once `solved` is set.
  int64_t width = 0;
  /// Dense index of the node in its solver, in creation order; the solver's
  /// per-node tables are vectors indexed by it.
  uint32_t id = 0;
  Kind kind;
  bool solved = false;

  explicit Expr(Kind kind) : kind(kind) {}
};

/// An unknown width with its lower and upper bound.
struct VarExpr : Expr {
  Expr *atLeast = nullptr;
  Expr *atMost = nullptr;
  /// The solution of `atMost`, once evaluated.
  std::optional<int64_t> atMostValue;
  VarExpr() : Expr(Kind::Var) {}
  static bool classof(const Expr *e) { return e->kind == Kind::Var; }
};

/// The width of an invalid value: that of the expression it was last
/// constrained against.
struct InheritedExpr : Expr {
  Expr *source = nullptr;
  InheritedExpr() : Expr(Kind::Inherited) {}
  static bool classof(const Expr *e) { return e->kind == Kind::Inherited; }
};

/// The value of another node, as a node of its own (with its own origins).
struct IdExpr : Expr {
  Expr *operand;
  explicit IdExpr(Expr *operand) : Expr(Kind::Id), operand(operand) {}
  static bool classof(const Expr *e) { return e->kind == Kind::Id; }
};

/// A constant width (possibly negative while it is only a term of a sum).
struct KnownExpr : Expr {
  explicit KnownExpr(int64_t value) : Expr(Kind::Known) {
    width = value;
    solved = true;
  }
  int64_t getValue() const { return width; }
  static bool classof(const Expr *e) { return e->kind == Kind::Known; }
};

/// 2 to the power of the operand.
struct UnaryExpr : Expr {
  Expr *operand;
  UnaryExpr(Kind kind, Expr *operand) : Expr(kind), operand(operand) {}
  static bool classof(const Expr *e) { return e->kind == Kind::PowerOfTwo; }
};

/// Sum, maximum or minimum of two nodes.
struct BinaryExpr : Expr {
  Expr *left, *right;
  BinaryExpr(Kind kind, Expr *left, Expr *right)
      : Expr(kind), left(left), right(right) {}
  static bool classof(const Expr *e) {
    return e->kind == Kind::Add || e->kind == Kind::Max ||
           e->kind == Kind::Min;
  }
};

/// The requirement T >= max(selfFactor * T + selfOffset, floor) for a target
/// variable T, plus infinity when `unsatisfiable` is set.
struct LinearBound {
  int64_t selfFactor = 0;
  int64_t selfOffset = 0;
  int64_t floor = 0;
  bool unsatisfiable = false;

  bool isSatisfiable() const {
    return !unsatisfiable && selfFactor <= 1 &&
           !(selfFactor == 1 && selfOffset > 0);
  }
};

/// The result of evaluating one node.
struct WidthSolution {
  std::optional<int64_t> width;
  /// Computed through a variable that was already being evaluated; such a
  /// result is not stored in the node.
  bool fromCycle = false;
};

/// One entry of the evaluation stack.
struct Frame {
  Expr *node;
  unsigned depth;
};

/// Evaluate `e` without recursion. `seen` holds the variables being
/// evaluated; `stack` is a reusable work list. Results that have a width and
/// do not depend on a cycle are stored in their nodes.
std::optional<int64_t> solveExpr(Expr *e, llvm::DenseSet<Expr *> &seen,
                                 std::vector<Frame> &stack);

class ConstraintSolver {
public:
  ConstraintSolver() = default;
  ConstraintSolver(const ConstraintSolver &) = delete;
  ConstraintSolver &operator=(const ConstraintSolver &) = delete;

  Expr *known(int64_t value);
  Expr *id(Expr *operand);
  Expr *powerOfTwo(Expr *operand);
  Expr *add(Expr *left, Expr *right);
  Expr *max(Expr *left, Expr *right);
  Expr *min(Expr *left, Expr *right);
  VarExpr *newVar();
  InheritedExpr *newInherited();

  /// The field reference and location recorded as origin of every node
  /// returned from now on.
  void setContext(FieldRef fieldRef) { contextRef = fieldRef; }
  void setContextLocation(std::optional<mlir::Location> loc) {
    contextLoc = loc;
  }

  /// var >= e.
  void requireAtLeast(VarExpr *var, Expr *e);
  /// var <= e.
  void requireAtMost(VarExpr *var, Expr *e);

  /// The linear bound of the requirement target >= e, attaching one note per
  /// origin location of every unsatisfiable sub-expression to `report`.
  /// Walks without recursion, so bounds of any depth can be checked.
  LinearBound checkCycles(VarExpr *target, Expr *e,
                          llvm::DenseSet<Expr *> &seen,
                          mlir::InFlightDiagnostic *report,
                          unsigned depth = 1);

  /// Check for cycles, solve every variable, then every inherited node.
  /// Reports every variable without an acceptable width.
  mlir::LogicalResult solveAll();

  /// Evaluate a node that no variable's evaluation reached (after a
  /// successful `solveAll`); returns whether it is now solved.
  bool solveRemaining(Expr *e);
  /// Evaluate every node that is not solved yet (after a successful
  /// `solveAll`), in creation order; returns the largest solved width.
  int64_t solveAllRemaining();

  /// Report, as an "uninferred width:" error at the value of `ref`, that the
  /// width of `e` exceeds what a type can carry.
  void reportTooWide(FieldRef ref, Expr *e);

  llvm::ArrayRef<VarExpr *> getVars() const { return vars; }
  llvm::ArrayRef<InheritedExpr *> getInheriteds() const { return inheriteds; }
  /// The origins of a node, in the order they were first recorded, without
  /// duplicates.
  llvm::SmallVector<FieldRef, 2> getOriginFieldRefs(Expr *e) const;
  llvm::SmallVector<mlir::Location, 2> getOriginLocations(Expr *e) const;

private:
  template <typename T, typename... Args> T *alloc(Args &&...args) {
    T *node = new (allocator.Allocate<T>()) T(std::forward<Args>(args)...);
    node->id = uint32_t(numNodes++);
    nodes.push_back(node);
    refHead.push_back(kNoEntry);
    locHead.push_back(kNoEntry);
    return node;
  }
  Expr *binary(Expr::Kind kind, Expr *left, Expr *right);
  void recordOrigin(Expr *e);

  /// Precompute the bounds of every node reachable from a lower bound whose
  /// bound does not depend on the variable being checked (see the .cpp).
  void analyzeBoundGraph();
  LinearBound checkNode(VarExpr *target, Expr *e, llvm::DenseSet<Expr *> &seen,
                        mlir::InFlightDiagnostic *report, unsigned depth);
  void insertSeen(Expr *e);
  void eraseSeen(Expr *e);

  enum class Reason { Unconstrained, Undetermined, Unsatisfiable, TooWide };
  void report(VarExpr *var, Reason reason);
  mlir::InFlightDiagnostic startReport(FieldRef ref);

  static constexpr uint32_t kNoEntry = UINT32_MAX;

  llvm::BumpPtrAllocator allocator;
  size_t numNodes = 0;
  /// All nodes, indexed by their id.
  std::vector<Expr *> nodes;
  llvm::DenseMap<int64_t, KnownExpr *> knownNodes;
  /// Interned unary nodes, indexed by the id of their operand.
  std::vector<IdExpr *> idNodes;
  std::vector<UnaryExpr *> powerNodes;
  /// Interned binary nodes, keyed by kind and the ids of both operands.
  struct BinaryKeyInfo {
    static std::pair<uint64_t, unsigned> getEmptyKey() { return {~0ull, 0}; }
    static std::pair<uint64_t, unsigned> getTombstoneKey() {
      return {~0ull - 1, 0};
    }
    static unsigned getHashValue(const std::pair<uint64_t, unsigned> &key) {
      return unsigned(llvm::hash_combine(key.first, key.second));
    }
    static bool isEqual(const std::pair<uint64_t, unsigned> &a,
                        const std::pair<uint64_t, unsigned> &b) {
      return a == b;
    }
  };
  llvm::DenseMap<std::pair<uint64_t, unsigned>, BinaryExpr *, BinaryKeyInfo>
      binaryNodes;
  std::vector<VarExpr *> vars;
  std::vector<InheritedExpr *> inheriteds;

  FieldRef contextRef;
  std::optional<mlir::Location> contextLoc;
  // Origins are only read by diagnostics, so they are logged compactly: one
  // entry per recording that differs from the node's previous one, chained
  // per node from its newest entry; duplicates are dropped when read.
  struct RefEntry {
    FieldRef ref;
    uint32_t prev;
  };
  struct LocEntry {
    mlir::LocationAttr loc;
    uint32_t prev;
  };
  std::vector<RefEntry> refLog;
  std::vector<LocEntry> locLog;
  std::vector<uint32_t> refHead, locHead;

  /// Per node of the lower-bound graph: its strongly connected component,
  /// whether the component is a cycle, and its bound when that bound is the
  /// same in every context.
  /// A bound that holds in every context never refers to the variable being
  /// checked, so only its floor and mark are kept.
  struct NodeInfo {
    int64_t floor = 0;
    unsigned scc = 0;
    bool inGraph : 1;
    bool cyclic : 1;
    bool hasBound : 1;
    /// No sub-expression is unsatisfiable, so no note would be attached.
    bool noteFree : 1;
    bool unsatisfiable : 1;
    NodeInfo()
        : inGraph(false), cyclic(false), hasBound(false), noteFree(false),
          unsatisfiable(false) {}
    LinearBound getBound() const {
      LinearBound bound;
      bound.floor = floor;
      bound.unsatisfiable = unsatisfiable;
      return bound;
    }
    void setBound(const LinearBound &bound) {
      NORVEX_ASSERT(bound.selfFactor == 0 && bound.selfOffset == 0,
                    "a context-free bound refers to the checked variable");
      floor = bound.floor;
      unsatisfiable = bound.unsatisfiable;
      hasBound = true;
    }
  };
  NodeInfo *getInfo(Expr *e) {
    return e->id < nodeInfo.size() && nodeInfo[e->id].inGraph
               ? &nodeInfo[e->id]
               : nullptr;
  }
  void analyzeCyclicComponent(llvm::ArrayRef<Expr *> members, unsigned scc);
  std::vector<NodeInfo> nodeInfo;
  /// Members of each cyclic component currently in the `seen` set.
  std::vector<unsigned> seenPerScc;
  /// Cyclic components whose variables are known to pass the cycle check,
  /// without walking them.
  std::vector<char> sccPasses;
  /// A reusable set for the bounds computed while analysing the graph.
  llvm::DenseSet<Expr *> scratchSeen;

  /// The work list of the cycle check.
  struct CheckFrame {
    Expr *node;
    unsigned depth;
    uint8_t stage;
    bool clean;
    LinearBound left;
  };
  std::vector<CheckFrame> checkStack;

  std::vector<Frame> stack;
};

} // namespace widths
} // namespace firrtl
} // namespace norvex

#endif
