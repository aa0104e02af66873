//===- InferWidths.cpp - infer the unknown widths of a circuit -------------===//
//
// Every unknown integer or analog width of the circuit becomes a variable of
// one constraint problem (WidthSolver.h). The mapping gives every leaf of
// every value an expression, declares variables for the unknown ones and
// adds the bounds the FIRRTL width rules impose; after solving, the types of
// all values and ports are rewritten module by module (in parallel), and
// connects whose source ended up wider than their destination are truncated.
//
//===----------------------------------------------------------------------===//

#include "WidthSolver.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/Threading.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/TypeSwitch.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_INFERWIDTHS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::widths;
using mlir::failure;
using mlir::LogicalResult;
using mlir::success;

namespace {

//===----------------------------------------------------------------------===//
// Type helpers
//===----------------------------------------------------------------------===//

/// The hardware type of a value's type: the type itself, or the inner type of
/// a probe or connect destination; null for every other type.
FIRRTLBaseType getBaseType(mlir::Type type) {
  if (auto base = llvm::dyn_cast<FIRRTLBaseType>(type))
    return base;
  if (auto lhs = llvm::dyn_cast<LHSType>(type))
    return lhs.getType();
  if (auto ref = llvm::dyn_cast<RefType>(type))
    return ref.getType();
  return {};
}

// A connect destination type answers false here even when its inner type has an unknown width,
// unlike getBaseType, which unwraps it. Probes are looked through. Types that are neither hardware
// nor probes have no width to infer and also answer false.
bool hasUninferredWidth(mlir::Type type) {
  if (auto base = llvm::dyn_cast<FIRRTLBaseType>(type))
    return base.getRecursiveTypeProperties().hasUninferredWidth;
  if (auto ref = llvm::dyn_cast<RefType>(type))
    return ref.getType().getRecursiveTypeProperties().hasUninferredWidth;
  return false;
}

/// Notes naming every leaf of unknown width inside an aggregate port, in
/// element order (walked on an explicit stack, whatever the nesting depth).
void diagnoseUninferredType(mlir::InFlightDiagnostic &diag, mlir::Type type,
                            const llvm::Twine &name) {
  // Each entry pairs a type with the path leading to it. For a port `io` that is a bundle of an
  // unknown-width `a` and a vector `b` of unknown-width elements, the notes name `io.a` and
  // `io.b[]`: a vector gets one note for its element type, whatever its length.
  llvm::SmallVector<std::pair<mlir::Type, std::string>, 4> work;
  work.push_back({type, name.str()});
  while (!work.empty()) {
    auto [current, path] = work.pop_back_val();
    auto base = llvm::dyn_cast<FIRRTLBaseType>(current);
    // Subtrees whose widths are all known are dropped here, so a ground type that gets past this
    // test is itself a leaf of unknown width.
    if (!base || !base.getRecursiveTypeProperties().hasUninferredWidth)
      continue;
    if (base.isGround()) {
      diag.attachNote() << "Field: \"" << path << "\"";
      continue;
    }
    if (auto vector = type_dyn_cast<FVectorType>(base)) {
      work.push_back({vector.getElementType(), path + "[]"});
      continue;
    }
    // Elements are pushed last to first because the stack pops the most recent entry; that is what
    // makes the notes come out in declaration order.
    if (auto bundle = type_dyn_cast<BundleType>(base))
      for (auto &element : llvm::reverse(bundle.getElements()))
        work.push_back(
            {element.type, path + "." + element.name.getValue().str()});
  }
}

/// Walks the leaves of a hardware type with the field-ID counter of width
/// inference: all elements of a vector share the field IDs of element 0.
/// `leaf(fieldID, type, flipped)` is called for every ground or enum leaf.
/// The walk keeps its own stack, so types of any nesting depth are walked.
template <typename LeafFn>
void walkInferenceLeaves(FIRRTLBaseType root, uint64_t &counter, bool flipped,
                         LeafFn &&leaf) {
  // One open aggregate. `next` is the next bundle element to visit, or 0/1 for whether a vector's
  // element type has been walked. `start` is the aggregate's own field ID, needed to find the
  // first ID after a vector once its single visited element is done.
  struct Level {
    FIRRTLBaseType type;
    bool flipped;
    size_t next;
    uint64_t start;
  };
  llvm::SmallVector<Level, 4> stack;
  // Gives `type` the current counter value as its field ID. Leaves are reported at once and
  // aggregates are opened on the stack, so their contents are numbered in the iterations that
  // follow, directly after the aggregate's own ID.
  auto enter = [&](FIRRTLBaseType type, bool isFlipped) {
    if (type_isa<BundleType>(type)) {
      stack.push_back({type, isFlipped, 0, counter});
      ++counter;
      return;
    }
    if (auto vector = type_dyn_cast<FVectorType>(type)) {
      uint64_t start = counter;
      ++counter;
      // A vector without elements reports no leaf, but the counter still moves past it, so that
      // fields after it keep the ID the rest of the code computes for them.
      if (vector.getNumElements() > 0)
        stack.push_back({type, isFlipped, 0, start});
      else
        counter = start + vector.getMaxFieldID() + 1;
      return;
    }
    leaf(counter, type, isFlipped);
    ++counter;
  };
  enter(root, flipped);
  while (!stack.empty()) {
    // `enter` may push and so reallocate the stack, which would leave `top` dangling. Everything
    // needed from `top` is therefore read or advanced before the call, and each branch that calls
    // it goes straight back to the loop head.
    Level &top = stack.back();
    if (auto bundle = type_dyn_cast<BundleType>(top.type)) {
      if (top.next == bundle.getNumElements()) {
        stack.pop_back();
        continue;
      }
      auto element = bundle.getElement(top.next++);
      // Orientation is relative to the root: a flip inside a flip cancels out, and a leaf below
      // exactly one flip is reported as flipped.
      enter(element.type, top.flipped ^ element.isFlip);
      continue;
    }
    auto vector = type_cast<FVectorType>(top.type);
    if (top.next == 0) {
      top.next = 1;
      enter(vector.getElementType(), top.flipped);
      continue;
    }
    // Only the element type was walked once, so the counter is moved past the whole vector here.
    // For a vector at ID 2 whose largest field ID is 3, the element starts at 3 and whatever
    // follows the vector gets 2 + 3 + 1 = 6. Without this jump later bundle elements would be
    // looked up under the wrong ID.
    counter = top.start + vector.getMaxFieldID() + 1;
    stack.pop_back();
  }
}

// Starts the numbering at 0, so the IDs are relative to the value that has this type. Probes and
// connect destinations are walked through their inner type, and a type without hardware content
// yields no leaves at all.
template <typename LeafFn> void walkInferenceLeaves(mlir::Type type, LeafFn &&leaf) {
  auto base = getBaseType(type);
  if (!base)
    return;
  uint64_t counter = 0;
  walkInferenceLeaves(base, counter, false, leaf);
}

//===----------------------------------------------------------------------===//
// InferenceMapping
//===----------------------------------------------------------------------===//

/// Hashes a leaf by its value's address and field: the mapping visits values
/// in the order they were created, so neighbouring lookups land in
/// neighbouring buckets instead of anywhere in a table of millions of leaves.
struct LeafInfo : llvm::DenseMapInfo<FieldRef> {
  // The shift drops low address bits that carry little information for aligned objects, and adding
  // the field ID puts the leaves of one value next to each other. Different leaves may share a
  // hash; the equality inherited from DenseMapInfo tells them apart.
  static unsigned getHashValue(const FieldRef &ref) {
    auto address =
        reinterpret_cast<uintptr_t>(ref.getValue().getAsOpaquePointer());
    return unsigned(address >> 3) + unsigned(ref.getFieldID());
  }
};

class InferenceMapping {
public:
  // The mapping keeps references to the solver and the symbol tables and stores pointers to the
  // solver's expressions, so the solver has to outlive it.
  InferenceMapping(ConstraintSolver &solver, mlir::SymbolTable &symbolTable,
                   hw::InnerSymbolTableCollection &innerSymbols)
      : solver(solver), symbolTable(symbolTable),
        innerRefs{symbolTable, innerSymbols} {}

  LogicalResult map(CircuitOp circuit);
  LogicalResult mapOperation(mlir::Operation *op);

  void declareVars(mlir::Value value, bool inherited);
  void constrainTypes(mlir::Value wider, mlir::Value narrower, bool exact);
  void constrainTypes(Expr *wider, Expr *narrower, bool capNarrower,
                      bool exact);
  void unifyTypes(FieldRef into, FieldRef from, mlir::Type type);
  void maximumOfTypes(mlir::Value result, mlir::Value a, mlir::Value b);

  // Sets or replaces the expression of a leaf. Replacing is part of normal use: memories first
  // declare variables and then swap in shared ones, and the four-way mux builds its maximum in
  // steps. A replaced leaf keeps its first position in `leafOrder`, which therefore holds each
  // leaf once.
  void setExpr(FieldRef ref, Expr *e) {
    auto [it, inserted] = fieldExprs.try_emplace(ref, e);
    if (inserted)
      leafOrder.push_back(ref);
    else
      it->second = e;
  }
  Expr *getExprOrNull(FieldRef ref);
  /// The entry of a leaf, without creating anything.
  Expr *lookupExpr(FieldRef ref) const { return fieldExprs.lookup(ref); }

  /// An operand of unknown width whose operation restricts its width.
  struct WidthRequirement {
    // Recorded while mapping and checked once the widths are solved. An empty `atMost` means that
    // there is no upper limit.
    mlir::Operation *op;
    mlir::Value operand;
    int64_t atLeast;
    std::optional<int64_t> atMost;
  };
  llvm::ArrayRef<WidthRequirement> getWidthRequirements() const {
    return widthRequirements;
  }

  // A module in which no port or result has an unknown width. Its body is not mapped and its types
  // are not rewritten.
  bool isFullyKnown(FModuleOp module) const {
    return fullyKnownModules.contains(module);
  }
  bool areAllModulesKnown() const { return allModulesKnown; }
  llvm::ArrayRef<FieldRef> getLeafOrder() const { return leafOrder; }

private:
  /// The expression of a leaf that an operation needs; reports an error on
  /// the operation being mapped when the leaf has none.
  Expr *require(FieldRef ref);
  // For ground operands: their only leaf has field ID 0. A null result means that the operation
  // has been marked as failed.
  Expr *e(mlir::Value value) { return require(FieldRef(value, 0)); }
  void reportMissing(FieldRef ref);

  /// Constructors that pass a missing operand on as a missing result.
  Expr *add(Expr *a, Expr *b) { return a && b ? solver.add(a, b) : nullptr; }
  Expr *max(Expr *a, Expr *b) { return a && b ? solver.max(a, b) : nullptr; }
  Expr *min(Expr *a, Expr *b) { return a && b ? solver.min(a, b) : nullptr; }
  Expr *powerOfTwo(Expr *a) { return a ? solver.powerOfTwo(a) : nullptr; }
  // A null expression stores nothing. It comes from an operand without a width, for which
  // `require` has already marked the operation as failed, so mapOperation returns failure even
  // though the handler itself reports success.
  void setResult(mlir::Value result, Expr *expr) {
    if (expr)
      setExpr(FieldRef(result, 0), expr);
  }

  void constrainOperandWidths(mlir::Operation *op);

  LogicalResult mapInstance(InstanceOp op);
  LogicalResult mapMemory(MemOp op);
  LogicalResult mapRWProbe(RWProbeOp op);

  ConstraintSolver &solver;
  std::vector<WidthRequirement> widthRequirements;
  llvm::DenseMap<FieldRef, Expr *, LeafInfo> fieldExprs;
  // Leaves in the order they first got an expression. `fieldExprs` hashes addresses, so iterating
  // it would give errors an order that changes between runs; diagnostics go through this list
  // instead.
  std::vector<FieldRef> leafOrder;
  llvm::DenseSet<mlir::Operation *> fullyKnownModules;
  bool allModulesKnown = true;
  mlir::SymbolTable &symbolTable;
  hw::InnerRefNamespace innerRefs;

  /// The operation being mapped, and whether it has already failed.
  mlir::Operation *currentOp = nullptr;
  // Limits missing-width errors to one for each operation, and carries the failure out of handlers
  // that return success.
  bool failed = false;
};

// Looks for a recorded expression first and falls back on the declared type. A field of known
// width gets a solver constant on demand, without an entry in the table, which is how values with
// declared widths take part in constraints without being mapped.
Expr *InferenceMapping::getExprOrNull(FieldRef ref) {
  auto it = fieldExprs.find(ref);
  if (it != fieldExprs.end())
    return it->second;
  auto base = getBaseType(ref.getValue().getType());
  if (!base)
    return nullptr;
  auto type = llvm::dyn_cast_or_null<FIRRTLBaseType>(
      hw::FieldIdImpl::getFinalTypeByFieldID(base, ref.getFieldID()));
  if (!type)
    return nullptr;
  // A negative value means that the field has no width to offer: -1 for a width still unknown,
  // lower values for types without a single width. An unknown leaf that reaches this point was not
  // mapped, so the caller gets null.
  int32_t width = type.getBitWidthOrSentinel();
  if (width < 0)
    return nullptr;
  return solver.known(width);
}

// Reports the first missing leaf of the current operation and stays silent for further ones, or
// when no operation is being mapped.
void InferenceMapping::reportMissing(FieldRef ref) {
  if (failed || !currentOp)
    return;
  failed = true;
  auto diag = currentOp->emitOpError();
  for (auto &operand : currentOp->getOpOperands())
    if (operand.get() == ref.getValue()) {
      // The match is by value and ignores the field, so a missing leaf inside an aggregate is
      // reported as its operand. If the value is used twice, the first use is named. Values
      // reached indirectly, such as the port of an instantiated module, match no operand and get
      // the general message below.
      diag << "width of operand #" << operand.getOperandNumber()
           << " is unknown to width inference";
      return;
    }
  diag << "width of a value it refers to is unknown to width inference";
}

Expr *InferenceMapping::require(FieldRef ref) {
  auto *expr = getExprOrNull(ref);
  if (!expr)
    reportMissing(ref);
  return expr;
}

// Creates one expression for each leaf of unknown width, so a vector of any length gets a single
// one for each leaf of its element type. With `inherited`, the expression has no bounds of its own
// and takes the width of whatever constrainTypes later pairs it with.
void InferenceMapping::declareVars(mlir::Value value, bool inherited) {
  walkInferenceLeaves(value.getType(), [&](uint64_t fieldID,
                                           FIRRTLBaseType type, bool) {
    // Leaves of known width need no entry, since getExprOrNull derives their constant from the
    // type.
    if (type.getBitWidthOrSentinel() != -1)
      return;
    FieldRef ref(value, fieldID);
    solver.setContext(ref);
    Expr *node = inherited ? static_cast<Expr *>(solver.newInherited())
                           : static_cast<Expr *>(solver.newVar());
    setExpr(ref, node);
  });
}

// Relates two values leaf by leaf. Both must have the same shape, since the field IDs come from
// the type of `wider` and are applied to both sides.
void InferenceMapping::constrainTypes(mlir::Value wider, mlir::Value narrower,
                                      bool exact) {
  walkInferenceLeaves(wider.getType(), [&](uint64_t fieldID, FIRRTLBaseType,
                                           bool flipped) {
    // Data flows the other way through a flipped field, so the roles swap. When connecting a
    // bundle with a field `a` and a flipped field `b`, the destination's `a` must be at least as
    // wide as the source's, but the source's `b` must be at least as wide as the destination's.
    mlir::Value l = flipped ? narrower : wider;
    mlir::Value s = flipped ? wider : narrower;
    auto *le = require(FieldRef(l, fieldID));
    auto *se = require(FieldRef(s, fieldID));
    if (le && se)
      constrainTypes(le, se, false, exact);
  });
}

// Adds the bounds for wider >= narrower, plus the opposite bound when `exact`. Bounds are attached
// to variables alone, so the order of the cases matters: inherited expressions first, then a
// variable on the wider side, and last a variable on the narrower side.
void InferenceMapping::constrainTypes(Expr *wider, Expr *narrower,
                                      bool capNarrower, bool exact) {
  if (!wider || !narrower)
    return;
  if (auto *inherited = llvm::dyn_cast<InheritedExpr>(wider)) {
    inherited->source = narrower;
    return;
  }
  // An invalid value used as a source adopts the destination's width and puts no bound on it. If
  // the variable case came first, the destination would be bounded by an expression that has no
  // width of its own.
  if (auto *inherited = llvm::dyn_cast<InheritedExpr>(narrower)) {
    inherited->source = wider;
    return;
  }
  if (auto *var = llvm::dyn_cast<VarExpr>(wider)) {
    solver.requireAtLeast(var, narrower);
    if (exact)
      solver.requireAtMost(var, narrower);
    return;
  }
  // Here the wider side is a constant or a derived expression and cannot grow. Unless asked to
  // cap, nothing is added: a plain connect may have a source wider than its destination, and
  // truncateConnect later drops the extra bits. With `capNarrower`, a mux selector paired with the
  // constant 1 gets the bound <= 1.
  if (auto *var = llvm::dyn_cast<VarExpr>(narrower))
    if (capNarrower || exact)
      solver.requireAtMost(var, wider);
}

// Makes every leaf of `into` use the very expression of the matching leaf of `from`, so both have
// one width by construction and later bounds on either affect both. `type` describes the part
// below the two references, whose field IDs may be offsets inside larger aggregates.
void InferenceMapping::unifyTypes(FieldRef into, FieldRef from,
                                  mlir::Type type) {
  if (into == from)
    return;
  walkInferenceLeaves(type, [&](uint64_t fieldID, FIRRTLBaseType leafType,
                                bool) {
    // The walk numbers leaves from 0, and getSubField adds that to the offset each reference
    // already has. With `into` at field 0 and `from` at field 4, leaf 2 pairs field 2 with field
    // 6.
    FieldRef intoLeaf = into.getSubField(fieldID);
    FieldRef fromLeaf = from.getSubField(fieldID);
    if (leafType.isGround())
      if (auto *var = llvm::dyn_cast_or_null<VarExpr>(getExprOrNull(intoLeaf)))
        solver.requireAtLeast(var, solver.known(0));
    if (auto *expr = require(fromLeaf))
      setExpr(intoLeaf, expr);
  });
}

// Operand types may differ in their unknown widths, so each result leaf gets the larger of the
// two: inputs of 3 and 5 bits give 5. Both operands are read before the result is written, so
// `result` may be the same value as `a`.
void InferenceMapping::maximumOfTypes(mlir::Value result, mlir::Value a,
                                      mlir::Value b) {
  walkInferenceLeaves(result.getType(), [&](uint64_t fieldID, FIRRTLBaseType,
                                            bool) {
    auto *expr =
        max(require(FieldRef(a, fieldID)), require(FieldRef(b, fieldID)));
    if (expr)
      setExpr(FieldRef(result, fieldID), expr);
  });
}

// Works in two passes: declare the ports of every module, then map the bodies of those that
// contain an unknown width. Mapping stops at the first operation that fails.
LogicalResult InferenceMapping::map(CircuitOp circuit) {
  auto modules = circuit.getBodyBlock()->getOps<FModuleOp>();

  // Ports first, so that instances can use the ports of later modules.
  for (auto module : modules)
    for (auto port : module.getArguments()) {
      solver.setContext(FieldRef(port, 0));
      declareVars(port, false);
    }

  for (auto module : modules) {
    // Tests the ports and then every operation result, nested ones included, stopping at the first
    // unknown width. Skipping such modules is possible because getExprOrNull can still derive the
    // constants of their ports when another module instantiates them.
    bool known =
        llvm::none_of(module.getArguments(),
                      [](mlir::Value port) {
                        return hasUninferredWidth(port.getType());
                      }) &&
        !module
             .walk([](mlir::Operation *op) {
               for (auto type : op->getResultTypes())
                 if (hasUninferredWidth(type))
                   return mlir::WalkResult::interrupt();
               return mlir::WalkResult::advance();
             })
             .wasInterrupted();
    if (known) {
      fullyKnownModules.insert(module);
      continue;
    }
    allModulesKnown = false;
    for (auto &op : llvm::make_early_inc_range(*module.getBodyBlock())) {
      // Operations are mapped in program order, nested ones before the operation that holds them.
      // Operands defined earlier thus have their expressions by the time a user asks for them.
      auto result = op.walk<mlir::WalkOrder::PostOrder>(
          [&](mlir::Operation *nested) {
            return mlir::WalkResult(mapOperation(nested));
          });
      if (result.wasInterrupted())
        return failure();
    }
  }
  return success();
}

LogicalResult InferenceMapping::mapOperation(mlir::Operation *op) {
  if (llvm::isa<PropAssignOp>(op))
    return success();
  // Done before the relevance test, because operations such as `when` or a print have no result to
  // infer and yet restrict the width of their condition.
  constrainOperandWidths(op);

  // Decides whether there is anything to map. Connects and attaches count without having results,
  // since they add bounds between their operands. A mux also counts when its selector alone is
  // unknown, because the selector still has to be capped.
  bool relevant =
      llvm::any_of(op->getResultTypes(),
                   [](mlir::Type type) { return hasUninferredWidth(type); }) ||
      llvm::isa<FConnectLike, AttachOp>(op) ||
      (llvm::isa<MuxPrimOp, Mux2CellIntrinsicOp, Mux4CellIntrinsicOp>(op) &&
       hasUninferredWidth(op->getOperand(0).getType()));
  if (!relevant)
    return success();

  solver.setContext(op->getNumResults() ? FieldRef(op->getResult(0), 0)
                                        : FieldRef());
  solver.setContextLocation(op->getLoc());
  currentOp = op;
  failed = false;

  mlir::Value r = op->getNumResults() ? op->getResult(0) : mlir::Value();
  auto resultLeaf = [&](mlir::Value value) { return FieldRef(value, 0); };

  LogicalResult result =
      llvm::TypeSwitch<mlir::Operation *, LogicalResult>(op)
          .Case<ConstantOp>([&](auto op) {
            // Takes the smallest width that holds the value, not the width it is stored with.
            // Unsigned 5 (101) needs 3 bits and signed 5 needs 4 because of the sign bit. Signed
            // -4 stored in 8 bits is 11111100 with 6 leading ones, which gives 8 - 6 + 1 = 3. Zero
            // has no active bits and is raised to 1 bit.
            llvm::APSInt value = op.getValue();
            int64_t width;
            if (value.isUnsigned())
              width = value.getActiveBits();
            else if (!value.isNegative())
              width = value.getActiveBits() + 1;
            else
              width = value.getBitWidth() - value.countLeadingOnes() + 1;
            setResult(r, solver.known(std::max<int64_t>(width, 1)));
            return success();
          })
          .Case<SpecialConstantOp>([&](auto) { return success(); })
          .Case<InvalidValueOp>([&](auto) {
            // An invalid value has no width of its own; it takes that of the expression it is
            // constrained against.
            declareVars(r, true);
            return success();
          })
          .Case<WireOp, RegOp>([&](auto) {
            // Fresh variables without bounds. The connects that drive the declaration add the
            // lower bounds later.
            declareVars(r, false);
            return success();
          })
          .Case<RegResetOp>([&](auto op) {
            declareVars(r, false);
            // The register must be able to hold its reset value, so that value's width is one more
            // lower bound beside those from the connects.
            constrainTypes(r, op.getResetValue(), false);
            return success();
          })
          .Case<NodeOp>([&](auto op) {
            unifyTypes(resultLeaf(r), FieldRef(op.getInput(), 0), r.getType());
            return success();
          })
          .Case<SubfieldOp>([&](auto op) {
            auto bundle = type_cast<BundleType>(getBaseType(op.getInput().getType()));
            // The result shares the expressions of the selected field, found at the field's offset
            // in the bundle. A bound added through the subfield therefore reaches the bundle
            // itself.
            unifyTypes(resultLeaf(r),
                       FieldRef(op.getInput(),
                                bundle.getFieldID(op.getFieldIndex())),
                       r.getType());
            return success();
          })
          .Case<SubindexOp, SubaccessOp>([&](auto op) {
            // Offset 1 is the first element, right after the vector's own ID 0. Any index,
            // constant or dynamic, leads there because all elements share one set of expressions.
            unifyTypes(resultLeaf(r), FieldRef(op.getInput(), 1), r.getType());
            return success();
          })
          .Case<RefSubOp>([&](auto op) {
            auto probed = getBaseType(op.getInput().getType());
            // Starts from the vector case, whose elements all map to field 1; a bundle replaces it
            // with the offset of the chosen field.
            unsigned fieldID = 1;
            if (auto bundle = type_dyn_cast<BundleType>(probed))
              fieldID = bundle.getFieldID(op.getIndex());
            unifyTypes(resultLeaf(r), FieldRef(op.getInput(), fieldID),
                       r.getType());
            return success();
          })
          .Case<AddPrimOp, SubPrimOp>([&](auto op) {
            // One bit more than the larger operand, to hold the carry or borrow: 8 and 4 bits give
            // 9.
            setResult(r, add(max(e(op.getLhs()), e(op.getRhs())),
                             solver.known(1)));
            return success();
          })
          .Case<MulPrimOp>([&](auto op) {
            setResult(r, add(e(op.getLhs()), e(op.getRhs())));
            return success();
          })
          .Case<DivPrimOp>([&](auto op) {
            // A quotient is no wider than its dividend, except for signed division of the smallest
            // value by -1: the 4-bit -8 / -1 is 8, which needs 5 signed bits.
            Expr *lhs = e(op.getLhs());
            if (type_isa<SIntType>(r.getType()))
              lhs = add(lhs, solver.known(1));
            setResult(r, lhs);
            return success();
          })
          .Case<RemPrimOp>([&](auto op) {
            // A remainder is bounded in magnitude by both the dividend and the divisor, so the
            // narrower operand decides.
            setResult(r, min(e(op.getLhs()), e(op.getRhs())));
            return success();
          })
          .Case<AndPrimOp, OrPrimOp, XorPrimOp>([&](auto op) {
            setResult(r, max(e(op.getLhs()), e(op.getRhs())));
            return success();
          })
          .Case<CatPrimOp>([&](auto op) {
            auto inputs = op.getInputs();
            if (inputs.empty()) {
              setResult(r, solver.known(0));
              return success();
            }
            Expr *sum = e(inputs.front());
            for (auto input : inputs.drop_front())
              sum = add(sum, e(input));
            setResult(r, sum);
            return success();
          })
          .Case<DShlPrimOp>([&](auto op) {
            Expr *lhs = e(op.getLhs());
            Expr *rhs = e(op.getRhs());
            // The largest shift amount of an n-bit operand is 2^n - 1, and the result must hold
            // the input shifted that far. An 8-bit value with a 3-bit amount gives 8 + 8 - 1 = 15
            // bits.
            setResult(r, add(lhs, add(powerOfTwo(rhs), solver.known(-1))));
            return success();
          })
          .Case<DShlwPrimOp, DShrPrimOp>([&](auto op) {
            setResult(r, e(op.getLhs()));
            return success();
          })
          .Case<NegPrimOp>([&](auto op) {
            setResult(r, add(e(op.getInput()), solver.known(1)));
            return success();
          })
          .Case<CvtPrimOp>([&](auto op) {
            Expr *input = e(op.getInput());
            // An unsigned input needs an extra bit for the sign, so that its top bit is not read
            // as one. A signed input keeps its width.
            if (!type_isa<SIntType>(op.getInput().getType()))
              input = add(input, solver.known(1));
            setResult(r, input);
            return success();
          })
          .Case<BitsPrimOp>([&](auto op) {
            // Both bounds are inclusive: bits 7 down to 4 are 7 - 4 + 1 = 4 bits. The operands are
            // widened to signed 64 bits before they are subtracted.
            setResult(r, solver.known(int64_t(op.getHi()) -
                                      int64_t(op.getLo()) + 1));
            return success();
          })
          .Case<HeadPrimOp>([&](auto op) {
            setResult(r, solver.known(op.getAmount()));
            return success();
          })
          .Case<TailPrimOp>([&](auto op) {
            // Removes the top bits by adding a negative constant: 8 bits without the top 3 leave
            // 5. An input narrower than the amount would make this negative, which is why
            // getOperandLimits asks for at least that many bits.
            setResult(r, add(e(op.getInput()),
                             solver.known(-int64_t(op.getAmount()))));
            return success();
          })
          .Case<PadPrimOp>([&](auto op) {
            setResult(r, max(e(op.getInput()), solver.known(op.getAmount())));
            return success();
          })
          .Case<ShlPrimOp>([&](auto op) {
            setResult(r, add(e(op.getInput()), solver.known(op.getAmount())));
            return success();
          })
          .Case<ShrPrimOp>([&](auto op) {
            // Shifting out every bit leaves an unsigned value with 0 bits, but a signed one keeps
            // its sign bit. A 4-bit input shifted right by 6 gives max(4 - 6, 0) = 0 when unsigned
            // and max(-2, 1) = 1 when signed.
            int64_t least = type_isa<UIntType>(op.getInput().getType()) ? 0 : 1;
            Expr *input = e(op.getInput());
            setResult(r, max(add(input, solver.known(-int64_t(op.getAmount()))),
                             solver.known(least)));
            return success();
          })
          .Case<NotPrimOp, AsSIntPrimOp, AsUIntPrimOp>([&](auto op) {
            setResult(r, e(op.getInput()));
            return success();
          })
          // These casts keep the structure of their input, which may be an
          // aggregate: every leaf of the result shares the input's leaf (for
          // a ground value, that is the input's expression itself).
          .Case<ConstCastOp, UnsafeDomainCastOp>([&](auto op) {
            unifyTypes(resultLeaf(r), FieldRef(op.getInput(), 0), r.getType());
            return success();
          })
          .Case<mlir::UnrealizedConversionCastOp>([&](auto op) {
            if (op->getNumOperands())
              setResult(r, e(op->getOperand(0)));
            return success();
          })
          .Case<LEQPrimOp, LTPrimOp, GEQPrimOp, GTPrimOp, EQPrimOp, NEQPrimOp,
                AsClockPrimOp, AsAsyncResetPrimOp, AsResetPrimOp, AndRPrimOp,
                OrRPrimOp, XorRPrimOp>([&](auto) {
            setResult(r, solver.known(
                             type_cast<FIRRTLBaseType>(r.getType())
                                 .getBitWidthOrSentinel()));
            return success();
          })
          .Case<MuxPrimOp, Mux2CellIntrinsicOp>([&](auto op) {
            // The constant 1 takes the wider role, so an unknown selector gets the bound <= 1.
            // There is no lower bound here; a selector that ends up with zero width is caught by
            // the check after solving.
            constrainTypes(solver.known(1), e(op->getOperand(0)), true, false);
            maximumOfTypes(r, op->getOperand(1), op->getOperand(2));
            return success();
          })
          .Case<Mux4CellIntrinsicOp>([&](auto op) {
            // Two selector bits choose among four inputs. The maximum is accumulated in the
            // result: the first call stores that of two inputs, and each later call reads it back
            // and replaces it with one that includes the next input.
            constrainTypes(solver.known(2), e(op->getOperand(0)), true, false);
            maximumOfTypes(r, op->getOperand(1), op->getOperand(2));
            maximumOfTypes(r, r, op->getOperand(3));
            maximumOfTypes(r, r, op->getOperand(4));
            return success();
          })
          .Case<ConnectOp, MatchingConnectOp>([&](auto op) {
            // Gives the destination a lower bound alone, so it may end up wider than any of its
            // sources.
            constrainTypes(op.getDest(), op.getSrc(), false);
            return success();
          })
          .Case<RefDefineOp>([&](auto op) {
            // A probe and the probe it is defined from must have the same width, hence bounds in
            // both directions.
            constrainTypes(op.getDest(), op.getSrc(), true);
            return success();
          })
          .Case<AttachOp>([&](auto op) {
            // Neighbours are constrained both ways, which makes the whole chain equal. With an
            // 8-bit operand followed by an unknown one, the first call adds <= 8 to the unknown
            // operand and the second adds >= 8.
            auto operands = op->getOperands();
            for (size_t i = 1; i < operands.size(); ++i) {
              Expr *prev = e(operands[i - 1]);
              Expr *next = e(operands[i]);
              constrainTypes(prev, next, true, false);
              constrainTypes(next, prev, true, false);
            }
            return success();
          })
          .Case<AssertOp, AssumeOp, CoverOp, PrintFOp, FFlushOp, StopOp,
                SkipOp, UnclockedAssumeIntrinsicOp, WhenOp, DomainDefineOp>(
              [&](auto) { return success(); })
          .Case<InstanceOp>([&](auto op) { return mapInstance(op); })
          .Case<MemOp>([&](auto op) { return mapMemory(op); })
          .Case<RefSendOp, RefResolveOp, RefCastOp>([&](auto op) {
            declareVars(r, false);
            constrainTypes(r, op->getOperand(0), true);
            return success();
          })
          .Case<RWProbeOp>([&](auto op) { return mapRWProbe(op); })
          .Default([&](mlir::Operation *op) {
            // Reached by an operation that has a result of unknown width and no rule above. A new
            // operation with inferable results needs a case here.
            op->emitOpError("not supported in width inference");
            return failure();
          });

  // The probe of a forceable declaration shares the data's expressions.
  if (auto forceable = llvm::dyn_cast<Forceable>(op))
    if (forceable.isForceable())
      unifyTypes(FieldRef(forceable.getDataRef(), 0),
                 FieldRef(forceable.getDataRaw(), 0),
                 forceable.getDataType());

  // A handler returns success even when `require` found no expression, so both signals have to be
  // combined.
  bool ok = succeeded(result) && !failed;
  currentOp = nullptr;
  failed = false;
  return mlir::success(ok);
}

namespace {
/// A width restriction an operation's verifier places on one operand.
struct OperandLimit {
  mlir::Value operand;
  int64_t atLeast;
  std::optional<int64_t> atMost;
  /// Whether the mapping already bounds a variable operand (the mux
  /// selectors); the limit is then only checked after solving.
  bool alreadyBounded = false;
  /// Whether a variable operand gets `atLeast` as a lower bound. A 1-bit
  /// operand only gets the upper bound: a value that nothing drives stays
  /// unconstrained, and a zero-width one is reported after solving.
  bool boundBelow = false;
};
} // namespace

/// The operand widths that the verifiers of `op` restrict: 1-bit conditions,
/// predicates, enables, selectors and resets, and the operands that bit
/// extractions must be wide enough for.
static void getOperandLimits(mlir::Operation *op,
                             llvm::SmallVectorImpl<OperandLimit> &limits) {
  // Optional operands may be null and are then skipped. The limit is exactly 1 bit, but since
  // `boundBelow` stays false, a variable gets just the upper bound and the lower one is checked
  // after solving.
  auto oneBit = [&](mlir::Value value, bool bounded = false) {
    if (value)
      limits.push_back({value, 1, 1, bounded});
  };
  llvm::TypeSwitch<mlir::Operation *>(op)
      .Case<WhenOp>([&](auto op) { oneBit(op.getCondition()); })
      .Case<PrintFOp, FPrintFOp, FFlushOp, StopOp>(
          [&](auto op) { oneBit(op.getCond()); })
      .Case<AssertOp, AssumeOp, CoverOp, UnclockedAssumeIntrinsicOp>(
          [&](auto op) {
            oneBit(op.getPredicate());
            oneBit(op.getEnable());
          })
      .Case<RefForceOp, RefForceInitialOp, RefReleaseOp, RefReleaseInitialOp>(
          [&](auto op) { oneBit(op.getPredicate()); })
      .Case<VerifAssertIntrinsicOp, VerifAssumeIntrinsicOp,
            VerifCoverIntrinsicOp, VerifRequireIntrinsicOp,
            VerifEnsureIntrinsicOp>([&](auto op) {
        oneBit(op.getProperty());
        oneBit(op.getEnable());
      })
      .Case<ClockGateIntrinsicOp>([&](auto op) {
        oneBit(op.getEnable());
        oneBit(op.getTestEnable());
      })
      .Case<DPICallIntrinsicOp>([&](auto op) { oneBit(op.getEnable()); })
      .Case<LTLAndIntrinsicOp, LTLOrIntrinsicOp, LTLIntersectIntrinsicOp,
            LTLConcatIntrinsicOp, LTLUntilIntrinsicOp,
            LTLImplicationIntrinsicOp>([&](auto op) {
        oneBit(op.getLhs());
        oneBit(op.getRhs());
      })
      .Case<LTLNotIntrinsicOp, LTLEventuallyIntrinsicOp, LTLDelayIntrinsicOp,
            LTLRepeatIntrinsicOp, LTLGoToRepeatIntrinsicOp,
            LTLNonConsecutiveRepeatIntrinsicOp, LTLPastIntrinsicOp,
            LTLClockIntrinsicOp, AsClockPrimOp, AsAsyncResetPrimOp,
            AsResetPrimOp>([&](auto op) { oneBit(op.getInput()); })
      .Case<RegResetOp>([&](auto op) { oneBit(op.getResetSignal()); })
      .Case<HasBeenResetIntrinsicOp>([&](auto op) { oneBit(op.getReset()); })
      .Case<MuxPrimOp, Mux2CellIntrinsicOp>(
          [&](auto op) { oneBit(op.getSel(), true); })
      .Case<Mux4CellIntrinsicOp>(
          [&](auto op) { limits.push_back({op.getSel(), 0, 2, true}); })
      .Case<BitsPrimOp>([&](auto op) {
        // Bit `hi` exists only if the input has at least hi + 1 bits: extracting bits 7 to 4 needs
        // 8. Unlike the 1-bit limits this one is also given to the solver as a lower bound, so an
        // otherwise narrower input grows to fit.
        limits.push_back({op.getInput(), int64_t(op.getHi()) + 1, {}, false,
                          true});
      })
      .Case<HeadPrimOp, TailPrimOp>([&](auto op) {
        limits.push_back({op.getInput(), int64_t(op.getAmount()), {}, false,
                          true});
      });
}

// Turns the limits into solver bounds where possible and records each one for the check after
// solving. Operands without an integer type or with a declared width are passed over.
void InferenceMapping::constrainOperandWidths(mlir::Operation *op) {
  llvm::SmallVector<OperandLimit, 2> limits;
  getOperandLimits(op, limits);
  for (auto &limit : limits) {
    // Known widths were checked by the verifier before the pass ran.
    auto type = getBaseType(limit.operand.getType());
    if (!type || !type_isa<IntType>(type) || type.getBitWidthOrSentinel() >= 0)
      continue;
    widthRequirements.push_back(
        {op, limit.operand, limit.atLeast, limit.atMost});
    if (limit.alreadyBounded)
      continue;
    // A bound can be put on a variable but not on a derived expression such as the sum of an
    // addition. For the latter the recorded requirement is what catches a width out of range.
    auto *var =
        llvm::dyn_cast_or_null<VarExpr>(lookupExpr(FieldRef(limit.operand, 0)));
    if (!var)
      continue;
    solver.setContext(op->getNumResults() ? FieldRef(op->getResult(0), 0)
                                          : FieldRef());
    solver.setContextLocation(op->getLoc());
    if (limit.boundBelow && limit.atLeast > 0)
      solver.requireAtLeast(var, solver.known(limit.atLeast));
    if (limit.atMost)
      solver.requireAtMost(var, solver.known(*limit.atMost));
  }
}

LogicalResult InferenceMapping::mapInstance(InstanceOp op) {
  auto *referenced = symbolTable.lookup(op.getModuleNameAttr().getAttr());
  if (!referenced) {
    op.emitOpError("instantiates module `")
        << op.getModuleName()
        << "`, which does not exist, with ports of uninferred width";
    return failure();
  }
  // Instance results share the expressions of the module's own ports instead of getting copies.
  // All instances of a module therefore push their bounds onto the same variables, and the module
  // ends up with one width that fits every use. This relies on `map` having declared the ports of
  // all modules first.
  if (auto module = llvm::dyn_cast<FModuleOp>(referenced)) {
    for (size_t i = 0, e = std::min<size_t>(op->getNumResults(),
                                            module.getNumPorts());
         i < e; ++i)
      unifyTypes(FieldRef(op->getResult(i), 0),
                 FieldRef(module.getArgument(i), 0),
                 op->getResult(i).getType());
    return success();
  }

  // A module without a body gives nothing to infer its port widths from. The diagnostic lists each
  // port with an unknown width, names the leaves inside aggregate ports, and finally points at the
  // module's definition.
  auto diag = mlir::emitError(op.getLoc(), "extern module `")
              << op.getModuleName() << "` has ports of uninferred width";
  if (auto moduleLike = llvm::dyn_cast<FModuleLike>(referenced)) {
    for (auto &port : moduleLike.getPorts()) {
      auto base = getBaseType(port.type);
      if (!base || !base.getRecursiveTypeProperties().hasUninferredWidth)
        continue;
      diag.attachNote(op.getLoc()) << "Port: " << port.getName();
      if (!base.isGround())
        diagnoseUninferredType(diag, base, port.getName());
    }
  }
  diag.attachNote(op.getLoc())
      << "Only non-extern FIRRTL modules may contain unspecified widths to be "
         "inferred automatically.";
  diag.attachNote(referenced->getLoc())
      << "Module `" << op.getModuleName() << "` defined here:";
  return failure();
}

// Every port first gets its own variables, which also covers addresses and masks. The data fields
// of all ports are then redirected to one shared set of expressions, because they access the same
// storage and must agree on its width.
LogicalResult InferenceMapping::mapMemory(MemOp op) {
  for (auto result : op->getResults())
    declareVars(result, false);

  // Ends up as the last port that is not a debug port. Its data field becomes the one the others
  // are unified with.
  std::optional<size_t> sharedPort;
  for (size_t i = 0, e = op->getNumResults(); i < e; ++i)
    if (!llvm::isa<RefType>(op->getResult(i).getType()))
      sharedPort = i;
  if (!sharedPort) {
    op.emitOpError("has only debug ports, so width inference has no port "
                   "to take the data width from");
    return failure();
  }

  // Positions of the data fields inside a port's bundle. A read-write port has two of them, and
  // both have to share the data width.
  auto dataFields = [&](size_t i) -> llvm::SmallVector<unsigned, 2> {
    switch (op.getPortKind(i)) {
    case MemOp::PortKind::Read:
    case MemOp::PortKind::Write:
      return {3};
    case MemOp::PortKind::ReadWrite:
      return {3, 5};
    case MemOp::PortKind::Debug:
      return {0};
    }
    return {};
  };
  auto portBundle = [&](size_t i) {
    return type_cast<BundleType>(
        type_cast<FIRRTLBaseType>(op.getPortType(i)).getPassiveType());
  };

  FieldRef sharedData(op->getResult(*sharedPort),
                      portBundle(*sharedPort).getFieldID(3));
  FIRRTLBaseType dataType = op.getDataType();

  // Debug ports first: the first one lends the shared data its expressions,
  // every later one takes them, so that all ports stay unified whatever
  // order they come in.
  bool tookDebug = false;
  for (size_t i = 0, e = op->getNumResults(); i < e; ++i) {
    if (!llvm::isa<RefType>(op->getResult(i).getType()))
      continue;
    // A debug port exposes the storage as a vector behind a probe, so field 1 is the element type,
    // which is shared by every entry of the memory.
    FieldRef element(op->getResult(i), 1);
    if (!tookDebug)
      unifyTypes(sharedData, element, dataType);
    else
      unifyTypes(element, sharedData, dataType);
    tookDebug = true;
  }
  for (size_t i = 0, e = op->getNumResults(); i < e; ++i) {
    if (llvm::isa<RefType>(op->getResult(i).getType()))
      continue;
    auto bundle = portBundle(i);
    for (unsigned field : dataFields(i)) {
      FieldRef data(op->getResult(i), bundle.getFieldID(field));
      // The shared field is where the expressions come from and has nothing to take over.
      if (data == sharedData)
        continue;
      unifyTypes(data, sharedData, dataType);
    }
  }
  return success();
}

// Resolves the inner symbol to a value and a field, then lets the probe share the expressions of
// that field. The field ID has to be translated first, because the target's numbering tells vector
// elements apart while the mapping does not.
LogicalResult InferenceMapping::mapRWProbe(RWProbeOp op) {
  auto target = innerRefs.lookup(op.getTarget());
  if (!target) {
    op.emitError("target of rwprobe could not be resolved");
    return failure();
  }
  auto ref = getFieldRefForTarget(target);
  if (!ref) {
    op.emitError("target of rwprobe resolved to unsupported target");
    return failure();
  }
  // Width inference numbers every element of a vector like element 0.
  mlir::Type type = ref.getValue().getType();
  uint64_t remaining = ref.getFieldID();
  unsigned converted = 0;
  // Descends one level at a time. A bundle level adds the IDs it consumed, a vector level adds 1
  // whatever the index. Take a bundle with a ground field at 1 and a vector of three ground
  // elements at 2: its last element has ID 5. The first step consumes 2 and leaves 3, the second
  // adds 1, and the result 3 is element 0.
  while (remaining != 0) {
    auto [subType, rest] = hw::FieldIdImpl::getSubTypeByFieldID(type, remaining);
    auto base = getBaseType(type);
    converted += base && type_isa<FVectorType>(base) ? 1 : remaining - rest;
    type = subType;
    remaining = rest;
  }
  unifyTypes(FieldRef(op.getResult(), 0),
             FieldRef(ref.getValue(), converted), op.getType());
  return success();
}

//===----------------------------------------------------------------------===//
// InferenceTypeUpdate
//===----------------------------------------------------------------------===//

class InferenceTypeUpdate {
public:
  explicit InferenceTypeUpdate(InferenceMapping &mapping) : mapping(mapping) {}

  LogicalResult update(CircuitOp circuit);
  /// Rewrite the type of one value; the flag says whether it changed.
  mlir::FailureOr<bool> updateValue(mlir::Value value);

private:
  LogicalResult updateModule(FModuleOp module);
  FIRRTLBaseType rebuild(mlir::Value value, FIRRTLBaseType type,
                         uint64_t &counter);
  // Shared by all threads of the parallel rewrite, which read it without taking a lock. Anything
  // called through it during the rewrite must leave the mapping unchanged.
  InferenceMapping &mapping;
};

LogicalResult InferenceTypeUpdate::update(CircuitOp circuit) {
  llvm::SmallVector<FModuleOp> modules;
  for (auto module : circuit.getBodyBlock()->getOps<FModuleOp>())
    if (!mapping.isFullyKnown(module))
      modules.push_back(module);
  // Every module is rewritten, also after another one failed, so that the
  // errors of all failing modules are reported, ordered by module, whether
  // or not the modules are processed in parallel.
  std::vector<char> moduleFailed(modules.size(), 0);
  // Each task writes its own slot. The slots are chars because the packed elements of a
  // std::vector<bool> share storage, and setting neighbours from several threads would be a data
  // race.
  mlir::parallelFor(circuit.getContext(), 0, modules.size(), [&](size_t i) {
    moduleFailed[i] = failed(updateModule(modules[i]));
  });
  return mlir::failure(llvm::is_contained(moduleFailed, 1));
}

/// A connect whose source is wider than its destination reads the low bits.
static void truncateConnect(ConnectOp connect) {
  auto destType = llvm::dyn_cast<FIRRTLBaseType>(connect.getDest().getType());
  auto srcType = llvm::dyn_cast<FIRRTLBaseType>(connect.getSrc().getType());
  if (!destType || !srcType)
    return;
  int32_t destWidth = destType.getBitWidthOrSentinel();
  int32_t srcWidth = srcType.getBitWidthOrSentinel();
  // Aggregates have a negative sentinel and are left alone here, as is any source that already
  // fits.
  if (destWidth < 0 || srcWidth < 0 || srcWidth <= destWidth)
    return;
  mlir::OpBuilder builder(connect);
  mlir::Value src = connect.getSrc();
  // Drops the surplus from the top: a 10-bit source for an 8-bit destination loses its 2 upper
  // bits.
  mlir::Value value = builder.createOrFold<TailPrimOp>(
      connect.getLoc(), src, uint32_t(srcWidth - destWidth));
  // Taking the tail of a signed value yields an unsigned one, which could not be connected to a
  // signed destination without this cast.
  if (type_isa<SIntType>(srcType)) {
    // The cast yields the destination's signed type itself: an alias of it
    // is not a valid result type of the cast, and the connect accepts the
    // aliased type's underlying type.
    mlir::Type castType = destType;
    if (auto sint = type_dyn_cast<SIntType>(destType))
      castType = sint;
    value = builder.createOrFold<AsSIntPrimOp>(connect.getLoc(), castType,
                                               value);
  }
  // Only this connect reads the shortened value. Other users of the source keep the full width.
  connect->replaceUsesOfWith(src, value);
}

// The pre-order walk starts at the module itself, so ports are retyped before the body and each
// result before its users. That order is required: inferred result types are computed from operand
// types, and truncateConnect compares widths that must already be final. Widths come from the
// mapping and not from other modules, so modules can be processed independently.
LogicalResult InferenceTypeUpdate::updateModule(FModuleOp module) {
  auto result = module->walk<mlir::WalkOrder::PreOrder>(
      [&](mlir::Operation *op) -> mlir::WalkResult {
        for (auto value : op->getResults())
          if (failed(updateValue(value)))
            return mlir::WalkResult::interrupt();
        if (auto connect = llvm::dyn_cast<ConnectOp>(op))
          truncateConnect(connect);
        if (auto moduleOp = llvm::dyn_cast<FModuleOp>(op)) {
          bool changed = false;
          llvm::SmallVector<mlir::Attribute> portTypes;
          for (auto port : moduleOp.getArguments()) {
            auto portChanged = updateValue(port);
            if (failed(portChanged))
              return mlir::WalkResult::interrupt();
            // The port types are stored twice, on the block arguments and in an attribute of the
            // module. The loop updates the former and collects the full list, so that the
            // attribute can be brought in line when anything changed.
            changed |= *portChanged;
            portTypes.push_back(mlir::TypeAttr::get(port.getType()));
          }
          if (changed)
            moduleOp.setPortTypesAttr(
                mlir::ArrayAttr::get(op->getContext(), portTypes));
        }
        return mlir::WalkResult::advance();
      });
  return mlir::failure(result.wasInterrupted());
}

// Replaces the unknown widths in `root` by the solved ones. `counter` must advance exactly as in
// walkInferenceLeaves, because the mapping filed its expressions under those field IDs; a change
// to one numbering has to be made in both.
FIRRTLBaseType InferenceTypeUpdate::rebuild(mlir::Value value,
                                            FIRRTLBaseType root,
                                            uint64_t &counter) {
  auto *context = root.getContext();
  // The rebuilt leaf type, or null after reporting a leaf without a width.
  auto rebuildLeaf = [&](FIRRTLBaseType type) -> FIRRTLBaseType {
    int32_t sentinel = type.getBitWidthOrSentinel();
    // A known leaf stays as it is but still uses up a field ID.
    if (sentinel >= 0) {
      ++counter;
      return type;
    }
    if (sentinel < -1)
      return {};
    auto *expr = mapping.lookupExpr(FieldRef(value, counter));
    ++counter;
    if (!expr || !expr->solved) {
      mlir::emitError(value.getLoc(), "width should have been inferred");
      return {};
    }
    // Widths beyond a type's range were rejected before the rewrite; a
    // negative one only stands for an operation whose own type is invalid.
    int32_t width = int32_t(std::max<int64_t>(0, expr->width));
    if (auto uint = type_dyn_cast<UIntType>(type))
      return UIntType::get(context, width, uint.isConst());
    if (auto sint = type_dyn_cast<SIntType>(type))
      return SIntType::get(context, width, sint.isConst());
    if (auto analog = type_dyn_cast<AnalogType>(type))
      return AnalogType::get(context, width, analog.isConst());
    return type;
  };

  // Aggregates are rebuilt on an explicit stack, one level per frame; the
  // rebuilt children of the open levels are collected on `done`.
  struct Level {
    FIRRTLBaseType type;
    size_t next;
    uint64_t start;
  };
  llvm::SmallVector<Level, 4> stack;
  llvm::SmallVector<FIRRTLBaseType, 8> done;
  // Returns false when the walk must stop with a null result.
  auto enter = [&](FIRRTLBaseType type) -> bool {
    if (type_isa<BundleType>(type)) {
      stack.push_back({type, 0, counter});
      ++counter;
      return true;
    }
    if (auto vector = type_dyn_cast<FVectorType>(type)) {
      uint64_t start = counter;
      ++counter;
      // An empty vector has no leaf that was mapped, so there is no width to look up. It is kept
      // unchanged, even when its element type has an unknown width.
      if (vector.getNumElements() == 0) {
        done.push_back(type);
        return true;
      }
      stack.push_back({type, 0, start});
      return true;
    }
    auto leaf = rebuildLeaf(type);
    if (!leaf)
      return false;
    done.push_back(leaf);
    return true;
  };
  if (!enter(root))
    return {};
  while (!stack.empty()) {
    Level &top = stack.back();
    if (auto bundle = type_dyn_cast<BundleType>(top.type)) {
      if (top.next < bundle.getNumElements()) {
        auto type = bundle.getElementType(top.next++);
        if (!enter(type))
          return {};
        continue;
      }
      size_t count = bundle.getNumElements();
      llvm::SmallVector<BundleElement> elements;
      // The last `count` entries of `done` are this bundle's children in element order, since each
      // nested aggregate has already collapsed into one entry. `children` is a view into `done`,
      // so it has to be consumed before the resize below.
      auto children = llvm::ArrayRef(done).take_back(count);
      for (auto [element, type] : llvm::zip(bundle.getElements(), children))
        elements.emplace_back(element.name, element.isFlip, type);
      done.resize(done.size() - count);
      done.push_back(BundleType::get(context, elements, bundle.isConst()));
      stack.pop_back();
      continue;
    }
    auto vector = type_cast<FVectorType>(top.type);
    if (top.next == 0) {
      top.next = 1;
      if (!enter(vector.getElementType()))
        return {};
      continue;
    }
    // Skips the IDs of the elements that were not walked, as the mapping did. The one rebuilt
    // element type then serves for the whole vector.
    counter = top.start + vector.getMaxFieldID() + 1;
    auto element = done.pop_back_val();
    done.push_back(FVectorType::get(element, vector.getNumElements(),
                                    vector.isConst()));
    stack.pop_back();
  }
  return done.back();
}

/// The declared type `declared` with the widths of `inferred`, a type of the
/// same shape: names, flips, const flags, probe kinds and layers stay as
/// declared. Falls back to `inferred` where the shapes differ.
static mlir::Type withInferredWidths(mlir::Type declared, mlir::Type inferred) {
  // Needed because types recomputed from operands can differ from the declared ones in more than
  // width, for example in constness. Equal types, and declared types without an unknown width, are
  // returned as they are.
  if (declared == inferred)
    return declared;
  if (auto ref = llvm::dyn_cast<RefType>(declared)) {
    auto inferredRef = llvm::dyn_cast<RefType>(inferred);
    if (!inferredRef)
      return inferred;
    auto inner = llvm::dyn_cast<FIRRTLBaseType>(
        withInferredWidths(ref.getType(), inferredRef.getType()));
    if (!inner)
      return inferred;
    return RefType::get(inner, ref.getForceable(), ref.getLayer());
  }
  auto base = llvm::dyn_cast<FIRRTLBaseType>(declared);
  auto inferredBase = llvm::dyn_cast<FIRRTLBaseType>(inferred);
  if (!base || !inferredBase)
    return inferred;
  if (!base.getRecursiveTypeProperties().hasUninferredWidth)
    return declared;
  auto *context = declared.getContext();

  // Aggregates are rebuilt iteratively, so that a deeply nested type cannot
  // exhaust the stack. Each frame rebuilds one level; finished children are
  // collected on `done`.
  struct Level {
    FIRRTLBaseType declared, inferred;
    size_t next = 0;
  };
  llvm::SmallVector<Level> levels;
  llvm::SmallVector<FIRRTLBaseType> done;
  bool mismatch = false;
  // Combines one pair of leaves. A declared width wins over the inferred one; an unknown one is
  // filled in only when both leaves are of the same kind. Anything else marks a mismatch, which
  // makes the function return the inferred type as a whole.
  auto leaf = [&](FIRRTLBaseType d, FIRRTLBaseType i) -> FIRRTLBaseType {
    int32_t width = i.getBitWidthOrSentinel();
    if (d.getBitWidthOrSentinel() >= 0)
      return d;
    if (auto uint = type_dyn_cast<UIntType>(d))
      if (type_isa<UIntType>(i))
        return UIntType::get(context, width, uint.isConst());
    if (auto sint = type_dyn_cast<SIntType>(d))
      if (type_isa<SIntType>(i))
        return SIntType::get(context, width, sint.isConst());
    if (auto analog = type_dyn_cast<AnalogType>(d))
      if (type_isa<AnalogType>(i))
        return AnalogType::get(context, width, analog.isConst());
    mismatch = true;
    return i;
  };
  // A vector counts as one child, its element type. The shape test below therefore does not
  // compare vector lengths, and the rebuilt type keeps the declared length.
  auto numChildren = [](FIRRTLBaseType t) -> size_t {
    if (auto bundle = type_dyn_cast<BundleType>(t))
      return bundle.getNumElements();
    if (type_isa<FVectorType>(t))
      return 1;
    return 0;
  };
  auto child = [](FIRRTLBaseType t, size_t i) -> FIRRTLBaseType {
    if (auto bundle = type_dyn_cast<BundleType>(t))
      return bundle.getElementType(i);
    return type_cast<FVectorType>(t).getElementType();
  };
  auto enter = [&](FIRRTLBaseType d, FIRRTLBaseType i) {
    bool isBundle = type_isa<BundleType>(d);
    bool isVector = type_isa<FVectorType>(d);
    if (!isBundle && !isVector) {
      done.push_back(leaf(d, i));
      return;
    }
    if (isBundle != type_isa<BundleType>(i) ||
        isVector != type_isa<FVectorType>(i) ||
        numChildren(d) != numChildren(i)) {
      mismatch = true;
      done.push_back(i);
      return;
    }
    levels.push_back({d, i, 0});
  };
  enter(base, inferredBase);
  while (!levels.empty() && !mismatch) {
    auto &top = levels.back();
    if (top.next < numChildren(top.declared)) {
      size_t i = top.next++;
      // Both children are fetched before `enter`, which may grow `levels` and invalidate `top`.
      FIRRTLBaseType d = child(top.declared, i), n = child(top.inferred, i);
      enter(d, n);
      continue;
    }
    size_t count = numChildren(top.declared);
    auto children = llvm::ArrayRef(done).take_back(count);
    FIRRTLBaseType rebuilt;
    if (auto bundle = type_dyn_cast<BundleType>(top.declared)) {
      llvm::SmallVector<BundleElement> elements;
      for (auto [element, type] : llvm::zip(bundle.getElements(), children))
        elements.emplace_back(element.name, element.isFlip, type);
      rebuilt = BundleType::get(context, elements, bundle.isConst());
    } else {
      auto vector = type_cast<FVectorType>(top.declared);
      rebuilt = FVectorType::get(children.front(), vector.getNumElements(),
                                 vector.isConst());
    }
    done.resize(done.size() - count);
    done.push_back(rebuilt);
    levels.pop_back();
  }
  if (mismatch)
    return inferred;
  return done.back();
}

// Two routes lead to the new type. An operation that can infer its result types computes them from
// its operands, which must have been updated already; every other value is rebuilt from the solved
// expressions. Values without an unknown width return false untouched.
mlir::FailureOr<bool> InferenceTypeUpdate::updateValue(mlir::Value value) {
  auto type = llvm::dyn_cast<FIRRTLType>(value.getType());
  if (!type || !hasUninferredWidth(type))
    return false;

  auto *op = value.getDefiningOp();
  if (auto infer = llvm::dyn_cast_or_null<mlir::InferTypeOpInterface>(op)) {
    llvm::SmallVector<mlir::Type, 2> types;
    if (failed(infer.inferReturnTypes(
            op->getContext(), op->getLoc(), op->getOperands(),
            op->getRawDictionaryAttrs(), op->getPropertiesStorage(),
            op->getRegions(), types)))
      return failure();
    // Only the widths come from the inferred types: a result declared
    // non-const stays non-const even when its operands are const.
    for (auto [result, newType] : llvm::zip(op->getResults(), types))
      result.setType(withInferredWidths(result.getType(), newType));
    return true;
  }

  uint64_t counter = 0;
  // The callback gets the hardware type inside a probe or the type itself, so the same rebuild
  // covers both. A null result means that a leaf could not be given a width.
  auto newType = mapBaseTypeNullable(type, [&](FIRRTLBaseType base) {
    return rebuild(value, base, counter);
  });
  if (!newType)
    return failure();
  value.setType(newType);

  // The constant's value carries a bit width of its own, which has to match the new type. An
  // unsigned 5 stored in 32 bits gets a 3-bit type and is cut to 3 bits; widening extends by the
  // value's signedness, so negative numbers keep their value.
  if (auto constant = llvm::dyn_cast_or_null<ConstantOp>(op)) {
    llvm::APSInt v = constant.getValue();
    int32_t width = type_cast<FIRRTLBaseType>(newType).getBitWidthOrSentinel();
    if (width >= 0 && v.getBitWidth() != unsigned(width))
      v = v.extOrTrunc(width);
    constant->setAttr("value", mlir::IntegerAttr::get(op->getContext(), v));
  }
  return newType != type;
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

struct InferWidthsPass : impl::InferWidthsBase<InferWidthsPass> {
  void runOnOperation() override;
};


// Runs the phases in a fixed order: map, solve, check that widths fit a type, check operand
// limits, rewrite. Each phase reads results of the ones before it, and a failure in any of them
// ends the pass.
void InferWidthsPass::runOnOperation() {
  auto circuit = getOperation();
  ConstraintSolver solver;
  auto &symbolTable = getAnalysis<mlir::SymbolTable>();
  auto &innerSymbols = getAnalysis<hw::InnerSymbolTableCollection>();
  InferenceMapping mapping(solver, symbolTable, innerSymbols);

  if (failed(mapping.map(circuit)))
    return signalPassFailure();
  // No type had an unknown width, so nothing was changed and cached analyses stay valid.
  if (mapping.areAllModulesKnown())
    return markAllAnalysesPreserved();
  if (failed(solver.solveAll()))
    return signalPassFailure();

  // Widths that no variable needed are evaluated now, on this thread, so the
  // parallel rewrite only reads; every width must fit a type.
  bool tooWide = false;
  // Many leaves can share one expression, for instance a port and the matching result of each
  // instance. Remembering the expression gives one error for it, at the first leaf in mapping
  // order.
  llvm::DenseSet<Expr *> reported;
  bool anyTooWide = solver.solveAllRemaining() > kMaxWidth;
  // The leaves are scanned just when some width exceeds the limit; otherwise the loop runs over an
  // empty list. The scan then finds which leaves are affected.
  for (auto ref : anyTooWide ? mapping.getLeafOrder()
                             : llvm::ArrayRef<FieldRef>()) {
    auto *expr = mapping.lookupExpr(ref);
    if (!solver.solveRemaining(expr) || expr->width <= kMaxWidth)
      continue;
    if (reported.insert(expr).second)
      solver.reportTooWide(ref, expr);
    tooWide = true;
  }
  if (tooWide)
    return signalPassFailure();

  // Operands whose solved width their operation does not accept (widths
  // that no bound of a variable could keep in range).
  bool outOfRange = false;
  for (auto &req : mapping.getWidthRequirements()) {
    auto *expr = mapping.lookupExpr(FieldRef(req.operand, 0));
    if (!expr || !expr->solved)
      continue;
    // Clamped to 0 just as the rewrite does, so the check sees the width the operand's type would
    // get.
    int64_t width = std::max<int64_t>(0, expr->width);
    if (width >= req.atLeast && (!req.atMost || width <= *req.atMost))
      continue;
    outOfRange = true;
    unsigned index = 0;
    for (auto &operand : req.op->getOpOperands())
      if (operand.get() == req.operand) {
        index = operand.getOperandNumber();
        break;
      }
    auto diag = req.op->emitOpError("uninferred width: operand #")
                << index << " is inferred to be " << width << " bits wide, but ";
    // The wording follows the kind of limit. A 3-bit `when` condition "must be exactly 1 bit
    // wide", while a 3-bit selector of a four-way mux, whose range is 0 to 2, "must be at most 2
    // bits wide".
    if (req.atMost && req.atLeast == *req.atMost)
      diag << "must be exactly " << req.atLeast;
    else if (width < req.atLeast)
      diag << "must be at least " << req.atLeast;
    else
      diag << "must be at most " << *req.atMost;
    diag << (req.atLeast == 1 && req.atMost == 1 ? " bit wide" : " bits wide");
  }
  if (outOfRange)
    return signalPassFailure();

  // The rewrite starts only after every check has passed, because from here on the types in the
  // circuit change.
  InferenceTypeUpdate typeUpdate(mapping);
  if (failed(typeUpdate.update(circuit)))
    return signalPassFailure();
}

} // namespace
