//===- WidthSolver.cpp - width expressions and their constraint solver ----===//
//
// Nodes are interned where that is safe (everything except variables and
// inherited widths), bounds only ever grow, and a stored solution is never
// retracted. Every node records the context (field reference and location)
// in which it was requested, so diagnostics can point at the operations that
// imposed a bound.
//
// The cycle check follows the definition of `checkCycles` literally, but the
// bound of a node only depends on the variable being checked and on the
// variables on the current path when the node lies on a cycle of the
// lower-bound graph. The bounds of all other nodes, and of cyclic nodes
// entered from outside their cycle, are computed once, so that shared
// sub-expressions (a module instantiated many times, long chains of ports)
// are not walked again for every variable.
//
//===----------------------------------------------------------------------===//

#include "WidthSolver.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Support/Assert.h"

using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::widths;

namespace {
/// Bounds are kept far inside the 64-bit range so that sums never overflow;
/// anything this large is far beyond any width a type can carry.
constexpr int64_t kSaturation = int64_t(1) << 61;

int64_t clampWidth(int64_t value) {
  return std::max(-kSaturation, std::min(kSaturation, value));
}
int64_t addWidths(int64_t a, int64_t b) { return clampWidth(a + b); }
int64_t powerOfTwoWidth(int64_t exponent) {
  if (exponent <= 0)
    return 1;
  if (exponent >= 61)
    return kSaturation;
  return int64_t(1) << exponent;
}

void getChildren(Expr *e, llvm::SmallVectorImpl<Expr *> &children) {
  switch (e->kind) {
  case Expr::Kind::Var:
    if (auto *bound = llvm::cast<VarExpr>(e)->atLeast)
      children.push_back(bound);
    break;
  case Expr::Kind::Id:
    children.push_back(llvm::cast<IdExpr>(e)->operand);
    break;
  case Expr::Kind::PowerOfTwo:
    children.push_back(llvm::cast<UnaryExpr>(e)->operand);
    break;
  case Expr::Kind::Add:
  case Expr::Kind::Max:
  case Expr::Kind::Min: {
    auto *binary = llvm::cast<BinaryExpr>(e);
    children.push_back(binary->left);
    children.push_back(binary->right);
    break;
  }
  case Expr::Kind::Known:
  case Expr::Kind::Inherited:
    break;
  }
}
} // namespace

//===----------------------------------------------------------------------===//
// Node construction
//===----------------------------------------------------------------------===//

void ConstraintSolver::recordOrigin(Expr *e) {
  if (contextRef)
    originRefs[e].insert(contextRef);
  if (contextLoc)
    originLocs[e].insert(*contextLoc);
}

Expr *ConstraintSolver::known(int64_t value) {
  auto &slot = knownNodes[value];
  if (!slot)
    slot = alloc<KnownExpr>(value);
  recordOrigin(slot);
  return slot;
}

Expr *ConstraintSolver::id(Expr *operand) {
  NORVEX_ASSERT(operand, "id of a null expression");
  auto &slot = idNodes[operand];
  if (!slot)
    slot = alloc<IdExpr>(operand);
  recordOrigin(slot);
  return slot;
}

Expr *ConstraintSolver::powerOfTwo(Expr *operand) {
  NORVEX_ASSERT(operand, "power of two of a null expression");
  auto &slot = powerNodes[operand];
  if (!slot)
    slot = alloc<UnaryExpr>(Expr::Kind::PowerOfTwo, operand);
  recordOrigin(slot);
  return slot;
}

Expr *ConstraintSolver::binary(Expr::Kind kind, Expr *left, Expr *right) {
  NORVEX_ASSERT(left && right, "binary expression of a null expression");
  auto &slot = binaryNodes[std::make_tuple(unsigned(kind), left, right)];
  if (!slot)
    slot = alloc<BinaryExpr>(kind, left, right);
  recordOrigin(slot);
  return slot;
}

Expr *ConstraintSolver::add(Expr *left, Expr *right) {
  return binary(Expr::Kind::Add, left, right);
}
Expr *ConstraintSolver::max(Expr *left, Expr *right) {
  return binary(Expr::Kind::Max, left, right);
}
Expr *ConstraintSolver::min(Expr *left, Expr *right) {
  return binary(Expr::Kind::Min, left, right);
}

VarExpr *ConstraintSolver::newVar() {
  auto *var = alloc<VarExpr>();
  vars.push_back(var);
  recordOrigin(var);
  return var;
}

InheritedExpr *ConstraintSolver::newInherited() {
  auto *node = alloc<InheritedExpr>();
  inheriteds.push_back(node);
  return node;
}

void ConstraintSolver::requireAtLeast(VarExpr *var, Expr *e) {
  var->atLeast = var->atLeast ? max(var->atLeast, e) : id(e);
}

void ConstraintSolver::requireAtMost(VarExpr *var, Expr *e) {
  var->atMost = var->atMost ? min(var->atMost, e) : id(e);
}

llvm::ArrayRef<FieldRef> ConstraintSolver::getOriginFieldRefs(Expr *e) const {
  auto it = originRefs.find(e);
  if (it == originRefs.end())
    return {};
  return it->second.getArrayRef();
}

llvm::ArrayRef<mlir::Location>
ConstraintSolver::getOriginLocations(Expr *e) const {
  auto it = originLocs.find(e);
  if (it == originLocs.end())
    return {};
  return it->second.getArrayRef();
}

//===----------------------------------------------------------------------===//
// Cycle check
//===----------------------------------------------------------------------===//

// Strongly connected components of the graph of lower bounds (a variable
// points at its lower bound, every other node at its operands), found with
// an iterative Tarjan walk from every bounded variable. Components complete
// in reverse topological order, so when one completes every node it points
// at outside of it already has its context-free bound.
void ConstraintSolver::analyzeBoundGraph() {
  nodeInfo.clear();
  seenPerScc.clear();

  llvm::DenseMap<Expr *, std::pair<unsigned, unsigned>> indexLow;
  llvm::DenseSet<Expr *> onStack;
  std::vector<Expr *> sccStack;
  struct Work {
    Expr *node;
    llvm::SmallVector<Expr *, 2> children;
    unsigned next = 0;
  };
  std::vector<Work> work;
  unsigned nextIndex = 0, nextScc = 0;

  auto visit = [&](Expr *e) {
    indexLow[e] = {nextIndex, nextIndex};
    ++nextIndex;
    sccStack.push_back(e);
    onStack.insert(e);
    Work item{e, {}, 0};
    getChildren(e, item.children);
    work.push_back(std::move(item));
  };

  auto completeScc = [&](llvm::ArrayRef<Expr *> members) {
    unsigned scc = nextScc++;
    bool cyclic = members.size() > 1;
    for (auto *m : members) {
      auto &info = nodeInfo[m];
      info.scc = scc;
      info.cyclic = cyclic;
    }
    // Give every cyclic node this component points at (outside of it) its
    // bound as entered from outside.
    llvm::SmallVector<Expr *, 2> children;
    for (auto *m : members) {
      children.clear();
      getChildren(m, children);
      for (auto *c : children) {
        auto &info = nodeInfo[c];
        if (info.scc == scc || !info.cyclic || info.hasBound)
          continue;
        scratchSeen.clear();
        checkNode(nullptr, c, scratchSeen, nullptr, 1);
      }
    }
    if (cyclic)
      return;
    auto *m = members.front();
    scratchSeen.clear();
    checkNode(nullptr, m, scratchSeen, nullptr, 1);
    auto &info = nodeInfo[m];
    bool noteFree = info.bound.isSatisfiable();
    children.clear();
    getChildren(m, children);
    for (auto *c : children) {
      auto &childInfo = nodeInfo[c];
      noteFree &= !childInfo.cyclic && childInfo.noteFree;
    }
    info.noteFree = noteFree;
  };

  for (auto *root : vars) {
    if (!root->atLeast || indexLow.count(root))
      continue;
    visit(root);
    while (!work.empty()) {
      size_t top = work.size() - 1;
      if (work[top].next < work[top].children.size()) {
        Expr *child = work[top].children[work[top].next++];
        auto it = indexLow.find(child);
        if (it == indexLow.end()) {
          visit(child);
        } else if (onStack.count(child)) {
          auto &low = indexLow[work[top].node].second;
          low = std::min(low, it->second.first);
        }
        continue;
      }
      Expr *node = work[top].node;
      work.pop_back();
      auto [index, low] = indexLow[node];
      if (!work.empty()) {
        auto &parentLow = indexLow[work.back().node].second;
        parentLow = std::min(parentLow, low);
      }
      if (low != index)
        continue;
      llvm::SmallVector<Expr *, 4> members;
      Expr *member;
      do {
        member = sccStack.back();
        sccStack.pop_back();
        onStack.erase(member);
        members.push_back(member);
      } while (member != node);
      completeScc(members);
    }
  }
}

void ConstraintSolver::insertSeen(Expr *e) {
  auto it = nodeInfo.find(e);
  if (it != nodeInfo.end() && it->second.cyclic)
    ++seenPerScc[it->second.scc];
}

void ConstraintSolver::eraseSeen(Expr *e) {
  auto it = nodeInfo.find(e);
  if (it != nodeInfo.end() && it->second.cyclic)
    --seenPerScc[it->second.scc];
}

LinearBound ConstraintSolver::checkCycles(VarExpr *target, Expr *e,
                                          llvm::DenseSet<Expr *> &seen,
                                          mlir::InFlightDiagnostic *report,
                                          unsigned depth) {
  seenPerScc.clear();
  for (auto *s : seen)
    insertSeen(s);
  auto result = checkNode(target, e, seen, report, depth);
  seenPerScc.clear();
  return result;
}

LinearBound ConstraintSolver::checkNode(VarExpr *target, Expr *e,
                                        llvm::DenseSet<Expr *> &seen,
                                        mlir::InFlightDiagnostic *report,
                                        unsigned depth) {
  // A node off every cycle has the same bound in every context; a cyclic
  // node has it when no member of its cycle is on the current path.
  auto infoIt = nodeInfo.find(e);
  bool clean = false;
  if (infoIt != nodeInfo.end()) {
    auto &info = infoIt->second;
    clean = !info.cyclic || seenPerScc.lookup(info.scc) == 0;
    if (info.hasBound && clean && (!report || (!info.cyclic && info.noteFree)))
      return info.bound;
  }

  LinearBound result;
  switch (e->kind) {
  case Expr::Kind::Known:
    result.floor = llvm::cast<KnownExpr>(e)->getValue();
    break;
  case Expr::Kind::Var: {
    auto *var = llvm::cast<VarExpr>(e);
    if (var == target) {
      result.selfFactor = 1;
      break;
    }
    if (!seen.insert(var).second)
      break;
    // A variable without lower bound stays in the set.
    if (!var->atLeast)
      break;
    insertSeen(var);
    result = checkNode(target, var->atLeast, seen, report, depth + 1);
    seen.erase(var);
    eraseSeen(var);
    break;
  }
  case Expr::Kind::Id:
    result =
        checkNode(target, llvm::cast<IdExpr>(e)->operand, seen, report,
                  depth + 1);
    break;
  case Expr::Kind::PowerOfTwo: {
    auto operand = checkNode(target, llvm::cast<UnaryExpr>(e)->operand, seen,
                             report, depth + 1);
    if (operand.selfFactor != 0 || operand.floor < 0 || operand.floor > 30)
      result.unsatisfiable = true;
    else
      result.floor = int64_t(1) << operand.floor;
    break;
  }
  case Expr::Kind::Add: {
    auto *binary = llvm::cast<BinaryExpr>(e);
    auto l = checkNode(target, binary->left, seen, report, depth + 1);
    auto r = checkNode(target, binary->right, seen, report, depth + 1);
    result.unsatisfiable = l.unsatisfiable || r.unsatisfiable;
    result.floor = addWidths(l.floor, r.floor);
    if (l.selfFactor > 0 && r.selfFactor > 0) {
      result.selfFactor = addWidths(l.selfFactor, r.selfFactor);
      result.selfOffset = addWidths(l.selfOffset, r.selfOffset);
    } else if (l.selfFactor > 0) {
      result.selfFactor = l.selfFactor;
      result.selfOffset = addWidths(l.selfOffset, r.floor);
    } else if (r.selfFactor > 0) {
      result.selfFactor = r.selfFactor;
      result.selfOffset = addWidths(r.selfOffset, l.floor);
    } else {
      result.floor = std::max<int64_t>(0, result.floor);
    }
    break;
  }
  case Expr::Kind::Max:
  case Expr::Kind::Min: {
    // The maximum is a safe over-estimate of the minimum.
    auto *binary = llvm::cast<BinaryExpr>(e);
    auto l = checkNode(target, binary->left, seen, report, depth + 1);
    auto r = checkNode(target, binary->right, seen, report, depth + 1);
    result.unsatisfiable = l.unsatisfiable || r.unsatisfiable;
    if (std::max(l.selfFactor, r.selfFactor) > 0) {
      result.selfFactor = std::max(l.selfFactor, r.selfFactor);
      result.selfOffset = std::max(l.selfOffset, r.selfOffset);
      result.floor = std::max(l.floor, r.floor);
    } else {
      result.floor = std::max({l.selfOffset, r.selfOffset, l.floor, r.floor});
    }
    break;
  }
  case Expr::Kind::Inherited:
    result.unsatisfiable = true;
    break;
  }

  if (clean && infoIt != nodeInfo.end() && !infoIt->second.hasBound) {
    // Recursion inserts no nodes into the map, so the iterator is valid.
    infoIt->second.bound = result;
    infoIt->second.hasBound = true;
  }

  if (report && !result.isSatisfiable()) {
    for (auto loc : getOriginLocations(e)) {
      auto &note = report->attachNote(loc);
      note << "constrained width W >= ";
      if (result.selfFactor != 1)
        note << result.selfFactor;
      note << "W";
      if (result.selfOffset < 0)
        note << "-" << -result.selfOffset;
      else if (result.selfOffset > 0)
        note << "+" << result.selfOffset;
      note << " here:";
    }
  }
  return result;
}

//===----------------------------------------------------------------------===//
// Evaluation
//===----------------------------------------------------------------------===//

std::optional<int64_t> widths::solveExpr(Expr *e, llvm::DenseSet<Expr *> &seen,
                                         std::vector<Frame> &stack) {
  stack.clear();
  stack.push_back({e, 1});
  llvm::DenseMap<Expr *, WidthSolution> memo;

  auto store = [&](Expr *node, WidthSolution solution) {
    if (solution.width && !solution.fromCycle) {
      node->width = *solution.width;
      node->solved = true;
    }
    memo[node] = solution;
  };

  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    if (node->solved) {
      memo[node] = {node->width, false};
      stack.pop_back();
      continue;
    }
    switch (node->kind) {
    case Expr::Kind::Known:
      memo[node] = {llvm::cast<KnownExpr>(node)->getValue(), false};
      stack.pop_back();
      break;
    case Expr::Kind::Inherited:
      memo[node] = {std::nullopt, false};
      stack.pop_back();
      break;
    case Expr::Kind::Var: {
      auto *var = llvm::cast<VarExpr>(node);
      auto lower = var->atLeast ? memo.find(var->atLeast) : memo.end();
      if (lower != memo.end()) {
        WidthSolution solution = lower->second;
        if (var->atMost) {
          auto upper = memo.find(var->atMost);
          if (upper != memo.end())
            var->atMostValue = upper->second.width;
        }
        seen.erase(var);
        if (solution.width && *solution.width < 0)
          solution.width = 0;
        store(var, solution);
        stack.pop_back();
        break;
      }
      if (!var->atLeast) {
        memo[var] = {std::nullopt, false};
        stack.pop_back();
        break;
      }
      if (!seen.insert(var).second) {
        memo[var] = {std::nullopt, true};
        stack.pop_back();
        break;
      }
      // The upper bound is pushed last, so it is evaluated first.
      stack.push_back({var->atLeast, depth + 1});
      if (var->atMost)
        stack.push_back({var->atMost, depth + 1});
      break;
    }
    case Expr::Kind::Id:
    case Expr::Kind::PowerOfTwo: {
      Expr *operand = node->kind == Expr::Kind::Id
                          ? llvm::cast<IdExpr>(node)->operand
                          : llvm::cast<UnaryExpr>(node)->operand;
      auto it = memo.find(operand);
      if (it == memo.end()) {
        stack.push_back({operand, depth + 1});
        break;
      }
      WidthSolution solution = it->second;
      if (node->kind == Expr::Kind::PowerOfTwo && solution.width)
        solution.width = powerOfTwoWidth(*solution.width);
      store(node, solution);
      stack.pop_back();
      break;
    }
    case Expr::Kind::Add:
    case Expr::Kind::Max:
    case Expr::Kind::Min: {
      auto *binary = llvm::cast<BinaryExpr>(node);
      auto l = memo.find(binary->left), r = memo.find(binary->right);
      if (l == memo.end() || r == memo.end()) {
        stack.push_back({binary->left, depth + 1});
        stack.push_back({binary->right, depth + 1});
        break;
      }
      WidthSolution a = l->second, b = r->second, solution;
      solution.fromCycle = a.fromCycle || b.fromCycle;
      if (a.width && b.width) {
        if (node->kind == Expr::Kind::Add)
          solution.width = addWidths(*a.width, *b.width);
        else if (node->kind == Expr::Kind::Max)
          solution.width = std::max(*a.width, *b.width);
        else
          solution.width = std::min(*a.width, *b.width);
      } else {
        // An operand without a width drops out, also of a sum.
        solution.width = a.width ? a.width : b.width;
      }
      store(node, solution);
      stack.pop_back();
      break;
    }
    }
  }
  return memo[e].width;
}

//===----------------------------------------------------------------------===//
// Solve procedure and its reports
//===----------------------------------------------------------------------===//

mlir::InFlightDiagnostic ConstraintSolver::startReport(FieldRef ref) {
  mlir::Value value = ref.getValue();
  auto diag = mlir::emitError(value.getLoc(), "uninferred width:");
  if (llvm::isa<mlir::BlockArgument>(value)) {
    diag << " port";
  } else {
    auto *op = value.getDefiningOp();
    if (llvm::isa<WireOp>(op))
      diag << " wire";
    else if (llvm::isa<RegOp, RegResetOp>(op))
      diag << " reg";
    else if (llvm::isa<NodeOp>(op))
      diag << " node";
    else
      diag << " value";
  }
  auto [name, rootKnown] = getFieldName(ref, false);
  if (!name.empty()) {
    if (!rootKnown)
      diag << " field";
    diag << " \"" << name << "\"";
  }
  return diag;
}

void ConstraintSolver::report(VarExpr *var, Reason reason) {
  auto refs = getOriginFieldRefs(var);
  if (refs.empty())
    return;
  FieldRef ref = refs.back();
  auto diag = startReport(ref);
  auto lastLoc = [&](Expr *e) -> mlir::Location {
    auto locs = getOriginLocations(e);
    return locs.empty() ? ref.getLoc() : locs.back();
  };
  switch (reason) {
  case Reason::Unconstrained:
    diag << " is unconstrained";
    break;
  case Reason::Unsatisfiable:
    diag << " cannot satisfy all width requirements";
    diag.attachNote(lastLoc(var->atLeast))
        << "width is constrained to be at least " << var->width << " here:";
    diag.attachNote(lastLoc(var->atMost))
        << "width is constrained to be at most " << *var->atMostValue
        << " here:";
    break;
  case Reason::Undetermined:
    diag << " width cannot be determined";
    diag.attachNote(lastLoc(var->atLeast))
        << "width is constrained by an uninferred width here:";
    break;
  case Reason::TooWide:
    diag << " cannot be wider than " << kMaxWidth << " bits";
    diag.attachNote(lastLoc(var->atLeast))
        << "width is constrained to be at least " << var->width << " here:";
    break;
  }
}

void ConstraintSolver::reportTooWide(FieldRef ref, Expr *e) {
  auto diag = startReport(ref);
  diag << " cannot be wider than " << kMaxWidth << " bits";
  auto locs = getOriginLocations(e);
  diag.attachNote(locs.empty() ? ref.getLoc() : locs.back())
      << "width is constrained to be at least " << e->width << " here:";
}

mlir::LogicalResult ConstraintSolver::solveAll() {
  analyzeBoundGraph();

  // 1. Reject variables that must be wider than themselves.
  bool failed = false;
  llvm::DenseSet<Expr *> seen;
  for (auto *var : vars) {
    if (!var->atLeast)
      continue;
    seen.clear();
    seen.insert(var);
    auto bound = checkCycles(var, var->atLeast, seen, nullptr, 1);
    seen.clear();
    if (bound.isSatisfiable())
      continue;
    failed = true;
    for (auto ref : getOriginFieldRefs(var)) {
      mlir::Value value = ref.getValue();
      std::optional<mlir::InFlightDiagnostic> diag;
      if (auto *op = value.getDefiningOp())
        diag.emplace(op->emitOpError("is constrained to be wider than itself"));
      else
        diag.emplace(mlir::emitError(value.getLoc(), "value ")
                     << "is constrained to be wider than itself");
      seen.insert(var);
      checkCycles(var, var->atLeast, seen, &*diag, 1);
      seen.clear();
      diag->report();
    }
  }
  if (failed)
    return mlir::failure();

  // 2. Solve every variable in creation order.
  for (auto *var : vars) {
    if (!var->atLeast) {
      report(var, Reason::Unconstrained);
      failed = true;
      continue;
    }
    seen.clear();
    seen.insert(var);
    auto solution = solveExpr(var->atLeast, seen, stack);
    if (var->atMost && !var->atMostValue)
      var->atMostValue = solveExpr(var->atMost, seen, stack);
    seen.clear();
    if (!solution) {
      report(var, Reason::Undetermined);
      failed = true;
      continue;
    }
    // Stored even when computed through a cycle.
    var->width = std::max<int64_t>(0, *solution);
    var->solved = true;
    if (var->width > kMaxWidth) {
      report(var, Reason::TooWide);
      failed = true;
    } else if (var->atMostValue && *var->atMostValue < var->width) {
      report(var, Reason::Unsatisfiable);
      failed = true;
    }
  }

  // 3. Inherited widths copy their source, or are 0.
  for (auto *node : inheriteds) {
    node->width =
        node->source && node->source->solved ? node->source->width : 0;
    node->solved = true;
  }

  return mlir::failure(failed);
}

bool ConstraintSolver::solveRemaining(Expr *e) {
  if (!e->solved) {
    llvm::DenseSet<Expr *> seen;
    solveExpr(e, seen, stack);
  }
  return e->solved;
}
