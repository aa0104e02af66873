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
// are not walked again for every variable. Cycles whose outcome is the same
// for all their variables are settled once (see analyzeCyclicComponent), and
// every walk runs on an explicit stack.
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
  // A node is mostly requested again in the context it was last requested
  // in; such repeats are not logged.
  if (contextRef) {
    uint32_t &head = refHead[e->id];
    if (head == kNoEntry || refLog[head].ref != contextRef) {
      refLog.push_back({contextRef, head});
      head = uint32_t(refLog.size() - 1);
    }
  }
  if (contextLoc) {
    uint32_t &head = locHead[e->id];
    mlir::LocationAttr loc = *contextLoc;
    if (head == kNoEntry || locLog[head].loc != loc) {
      locLog.push_back({loc, head});
      head = uint32_t(locLog.size() - 1);
    }
  }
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
  if (idNodes.size() <= operand->id)
    idNodes.resize(numNodes, nullptr);
  auto *&slot = idNodes[operand->id];
  if (!slot)
    slot = alloc<IdExpr>(operand);
  IdExpr *node = slot;
  recordOrigin(node);
  return node;
}

Expr *ConstraintSolver::powerOfTwo(Expr *operand) {
  NORVEX_ASSERT(operand, "power of two of a null expression");
  if (powerNodes.size() <= operand->id)
    powerNodes.resize(numNodes, nullptr);
  auto *&slot = powerNodes[operand->id];
  if (!slot)
    slot = alloc<UnaryExpr>(Expr::Kind::PowerOfTwo, operand);
  UnaryExpr *node = slot;
  recordOrigin(node);
  return node;
}

Expr *ConstraintSolver::binary(Expr::Kind kind, Expr *left, Expr *right) {
  NORVEX_ASSERT(left && right, "binary expression of a null expression");
  auto &slot = binaryNodes[{(uint64_t(left->id) << 32) | right->id,
                            unsigned(kind)}];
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

/// The values of a node's chain in the log, oldest first, each once.
template <typename T, typename Entry, typename Get>
static llvm::SmallVector<T, 2> collectOrigins(const std::vector<Entry> &log,
                                              uint32_t head, Get get) {
  llvm::SmallVector<T, 2> all;
  for (uint32_t i = head; i != UINT32_MAX; i = log[i].prev)
    all.push_back(get(log[i]));
  std::reverse(all.begin(), all.end());
  if (all.size() < 2)
    return all;
  llvm::SmallVector<T, 2> unique;
  llvm::DenseSet<T> present;
  for (auto &value : all)
    if (present.insert(value).second)
      unique.push_back(value);
  return unique;
}

llvm::SmallVector<FieldRef, 2>
ConstraintSolver::getOriginFieldRefs(Expr *e) const {
  return collectOrigins<FieldRef>(refLog, refHead[e->id],
                                  [](const RefEntry &x) { return x.ref; });
}

llvm::SmallVector<mlir::Location, 2>
ConstraintSolver::getOriginLocations(Expr *e) const {
  return collectOrigins<mlir::Location>(
      locLog, locHead[e->id],
      [](const LocEntry &x) { return mlir::Location(x.loc); });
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
  nodeInfo.assign(numNodes, NodeInfo());
  seenPerScc.clear();
  sccPasses.clear();

  constexpr uint32_t unvisited = UINT32_MAX;
  std::vector<uint32_t> index(numNodes, unvisited), low(numNodes, 0);
  std::vector<char> onStack(numNodes, 0);
  std::vector<Expr *> sccStack;
  struct Work {
    Expr *node;
    llvm::SmallVector<Expr *, 2> children;
    unsigned next = 0;
  };
  std::vector<Work> work;
  uint32_t nextIndex = 0;
  unsigned nextScc = 0;

  auto visit = [&](Expr *e) {
    index[e->id] = low[e->id] = nextIndex++;
    sccStack.push_back(e);
    onStack[e->id] = 1;
    Work item{e, {}, 0};
    getChildren(e, item.children);
    work.push_back(std::move(item));
  };

  auto completeScc = [&](llvm::ArrayRef<Expr *> members) {
    unsigned scc = nextScc++;
    seenPerScc.push_back(0);
    sccPasses.push_back(0);
    bool cyclic = members.size() > 1;
    for (auto *m : members) {
      auto &info = nodeInfo[m->id];
      info.inGraph = true;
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
        auto &info = nodeInfo[c->id];
        if (info.scc == scc || !info.cyclic || info.hasBound)
          continue;
        scratchSeen.clear();
        checkNode(nullptr, c, scratchSeen, nullptr, 1);
      }
    }
    if (cyclic) {
      analyzeCyclicComponent(members, scc);
      return;
    }
    auto *m = members.front();
    scratchSeen.clear();
    checkNode(nullptr, m, scratchSeen, nullptr, 1);
    auto &info = nodeInfo[m->id];
    bool noteFree = info.getBound().isSatisfiable();
    children.clear();
    getChildren(m, children);
    for (auto *c : children) {
      auto &childInfo = nodeInfo[c->id];
      noteFree &= !childInfo.cyclic && childInfo.noteFree;
    }
    info.noteFree = noteFree;
  };

  for (auto *root : vars) {
    if (!root->atLeast || index[root->id] != unvisited)
      continue;
    visit(root);
    while (!work.empty()) {
      size_t top = work.size() - 1;
      if (work[top].next < work[top].children.size()) {
        Expr *child = work[top].children[work[top].next++];
        if (index[child->id] == unvisited) {
          visit(child);
        } else if (onStack[child->id]) {
          auto &parentLow = low[work[top].node->id];
          parentLow = std::min(parentLow, index[child->id]);
        }
        continue;
      }
      Expr *node = work[top].node;
      work.pop_back();
      if (!work.empty()) {
        auto &parentLow = low[work.back().node->id];
        parentLow = std::min(parentLow, low[node->id]);
      }
      if (low[node->id] != index[node->id])
        continue;
      llvm::SmallVector<Expr *, 4> members;
      Expr *member;
      do {
        member = sccStack.back();
        sccStack.pop_back();
        onStack[member->id] = 0;
        members.push_back(member);
      } while (member != node);
      completeScc(members);
    }
  }
}

// A cycle made only of variables, identities, maxima and minima carries no
// offset: checking any of its variables gives W >= max(W, c) unless an
// unsatisfiable bound enters it from outside, and every member reaches every
// other one, so the outcome is the same for all of them. Entered from outside,
// every member then has the bound max(0, the floors entering the cycle). Such
// cycles (long chains of connections through an instance cycle, say) are
// settled here once, instead of being walked from each of their variables.
//
// Sums whose other operand lies outside the cycle (arithmetic on the way
// around) are settled too when no way around the cycle can gain width:
// `gain` bounds, for every member, the offset its bound can have over the
// variable being checked, with every variable of the cycle as a potential
// target (gain 0) and maxima possibly dropping a side (gain at least 0).
// When no variable's lower bound can gain, every variable passes; the bounds
// from outside are then the least fixed point of the floor rules, which a
// work list reaches from 0 (the value of a variable cut off by the walk).
// Anything else (a power of two or a sum of two members in the cycle, a
// possible gain, an unsatisfiable bound entering a cycle with sums) is left
// to the walk.
void ConstraintSolver::analyzeCyclicComponent(llvm::ArrayRef<Expr *> members,
                                              unsigned scc) {
  LinearBound entering;
  bool hasSums = false;
  llvm::SmallVector<Expr *, 2> children;
  for (auto *m : members) {
    unsigned inside = 0;
    children.clear();
    getChildren(m, children);
    for (auto *c : children) {
      auto &info = nodeInfo[c->id];
      if (info.scc == scc) {
        ++inside;
        continue;
      }
      NORVEX_ASSERT(info.hasBound, "operand outside the cycle has no bound");
      entering.floor = std::max(entering.floor, info.floor);
      entering.unsatisfiable |= info.unsatisfiable;
    }
    switch (m->kind) {
    case Expr::Kind::Var:
    case Expr::Kind::Id:
    case Expr::Kind::Max:
    case Expr::Kind::Min:
      break;
    case Expr::Kind::Add:
      if (inside != 1)
        return;
      hasSums = true;
      break;
    default:
      return;
    }
  }

  if (!hasSums) {
    sccPasses[scc] = !entering.unsatisfiable;
    for (auto *m : members) {
      auto &info = nodeInfo[m->id];
      info.setBound(entering);
    }
    return;
  }
  if (entering.unsatisfiable)
    return;

  // Members in creation order: the operands of every node that is not a
  // variable come before it.
  llvm::SmallVector<Expr *, 8> order(members.begin(), members.end());
  llvm::sort(order, [](Expr *a, Expr *b) { return a->id < b->id; });
  llvm::DenseMap<Expr *, unsigned> local;
  for (auto [i, m] : llvm::enumerate(order))
    local[m] = unsigned(i);
  auto inCycle = [&](Expr *e) { return nodeInfo[e->id].scc == scc; };
  auto outsideFloor = [&](Expr *e) { return nodeInfo[e->id].floor; };

  std::vector<int64_t> gain(order.size(), 0);
  for (auto [i, m] : llvm::enumerate(order)) {
    switch (m->kind) {
    case Expr::Kind::Id:
      gain[i] = gain[local[llvm::cast<IdExpr>(m)->operand]];
      break;
    case Expr::Kind::Max:
    case Expr::Kind::Min: {
      auto *binary = llvm::cast<BinaryExpr>(m);
      int64_t g = 0;
      for (auto *c : {binary->left, binary->right})
        if (inCycle(c))
          g = std::max(g, gain[local[c]]);
      gain[i] = g;
      break;
    }
    case Expr::Kind::Add: {
      auto *binary = llvm::cast<BinaryExpr>(m);
      Expr *in = inCycle(binary->left) ? binary->left : binary->right;
      Expr *out = in == binary->left ? binary->right : binary->left;
      gain[i] = addWidths(gain[local[in]], outsideFloor(out));
      break;
    }
    default:
      break; // a variable, as a potential target
    }
  }
  for (auto *m : order)
    if (auto *var = llvm::dyn_cast<VarExpr>(m))
      if (gain[local[var->atLeast]] > 0)
        return;
  sccPasses[scc] = true;

  // The floors from outside: every member starts at 0 and rises until no
  // rule raises it; members whose operand rose are evaluated again.
  std::vector<llvm::SmallVector<unsigned, 2>> users(order.size());
  for (auto [i, m] : llvm::enumerate(order)) {
    children.clear();
    getChildren(m, children);
    for (auto *c : children)
      if (inCycle(c))
        users[local[c]].push_back(unsigned(i));
  }
  std::vector<int64_t> floor(order.size(), 0);
  auto value = [&](Expr *e) {
    return inCycle(e) ? floor[local[e]] : outsideFloor(e);
  };
  std::vector<unsigned> queue(order.size());
  std::vector<char> queued(order.size(), 1);
  for (unsigned i = 0; i < order.size(); ++i)
    queue[i] = i;
  size_t budget = 16 * order.size() + 64;
  for (size_t head = 0; head < queue.size(); ++head) {
    if (head >= budget)
      return; // not settling quickly; the walk computes these bounds
    unsigned i = queue[head];
    queued[i] = 0;
    Expr *m = order[i];
    int64_t next = 0;
    switch (m->kind) {
    case Expr::Kind::Var:
      next = value(llvm::cast<VarExpr>(m)->atLeast);
      break;
    case Expr::Kind::Id:
      next = value(llvm::cast<IdExpr>(m)->operand);
      break;
    case Expr::Kind::Max:
    case Expr::Kind::Min: {
      auto *binary = llvm::cast<BinaryExpr>(m);
      next = std::max<int64_t>(
          {0, value(binary->left), value(binary->right)});
      break;
    }
    case Expr::Kind::Add: {
      auto *binary = llvm::cast<BinaryExpr>(m);
      next = std::max<int64_t>(
          0, addWidths(value(binary->left), value(binary->right)));
      break;
    }
    default:
      break;
    }
    if (next <= floor[i])
      continue;
    floor[i] = next;
    for (unsigned user : users[i])
      if (!queued[user]) {
        queued[user] = 1;
        queue.push_back(user);
      }
  }
  for (auto [i, m] : llvm::enumerate(order)) {
    auto &info = nodeInfo[m->id];
    LinearBound bound;
    bound.floor = floor[i];
    info.setBound(bound);
  }
}

void ConstraintSolver::insertSeen(Expr *e) {
  if (auto *info = getInfo(e); info && info->cyclic)
    ++seenPerScc[info->scc];
}

void ConstraintSolver::eraseSeen(Expr *e) {
  if (auto *info = getInfo(e); info && info->cyclic)
    --seenPerScc[info->scc];
}

LinearBound ConstraintSolver::checkCycles(VarExpr *target, Expr *e,
                                          llvm::DenseSet<Expr *> &seen,
                                          mlir::InFlightDiagnostic *report,
                                          unsigned depth) {
  // Variables the walk leaves in the set (those without a lower bound) were
  // never counted, so undoing the initial members restores the counts.
  llvm::SmallVector<Expr *, 2> initial(seen.begin(), seen.end());
  for (auto *s : initial)
    insertSeen(s);
  auto result = checkNode(target, e, seen, report, depth);
  for (auto *s : initial)
    eraseSeen(s);
  return result;
}

// The recursion of the definition, run on an explicit stack so that bounds of
// any depth (a cycle through tens of thousands of modules) can be checked.
// Each frame is a node being checked; `stage` counts the operands whose
// bounds have been received (in `result`, when a frame finishes).
LinearBound ConstraintSolver::checkNode(VarExpr *target, Expr *root,
                                        llvm::DenseSet<Expr *> &seen,
                                        mlir::InFlightDiagnostic *report,
                                        unsigned depth) {
  size_t base = checkStack.size();
  LinearBound result;
  checkStack.push_back({root, depth, 0, false, {}});

  // Completes the top frame with bound `bound`: caches it when it holds in
  // every context, attaches the notes of an unsatisfiable bound, and pops.
  auto finish = [&](LinearBound bound) {
    auto &frame = checkStack.back();
    Expr *e = frame.node;
    auto *info = getInfo(e);
    if (frame.clean && info && !info->hasBound && bound.selfFactor == 0) {
      info->setBound(bound);
    }
    if (report && !bound.isSatisfiable()) {
      for (auto loc : getOriginLocations(e)) {
        auto &note = report->attachNote(loc);
        note << "constrained width W >= ";
        if (bound.selfFactor != 1)
          note << bound.selfFactor;
        note << "W";
        if (bound.selfOffset < 0)
          note << "-" << -bound.selfOffset;
        else if (bound.selfOffset > 0)
          note << "+" << bound.selfOffset;
        note << " here:";
      }
    }
    checkStack.pop_back();
    result = bound;
  };
  auto descend = [&](Expr *child) {
    auto &frame = checkStack.back();
    ++frame.stage;
    checkStack.push_back({child, frame.depth + 1, 0, false, {}});
  };

  while (checkStack.size() > base) {
    auto &frame = checkStack.back();
    Expr *e = frame.node;
    if (frame.stage == 0) {
      // A node off every cycle has the same bound in every context; a cyclic
      // node has it when no member of its cycle is on the current path.
      if (auto *info = getInfo(e)) {
        frame.clean = !info->cyclic || seenPerScc[info->scc] == 0;
        if (info->hasBound && frame.clean &&
            (!report || (!info->cyclic && info->noteFree))) {
          checkStack.pop_back();
          result = info->getBound();
          continue;
        }
      }
      LinearBound bound;
      switch (e->kind) {
      case Expr::Kind::Known:
        bound.floor = llvm::cast<KnownExpr>(e)->getValue();
        finish(bound);
        continue;
      case Expr::Kind::Inherited:
        bound.unsatisfiable = true;
        finish(bound);
        continue;
      case Expr::Kind::Var: {
        auto *var = llvm::cast<VarExpr>(e);
        if (var == target) {
          bound.selfFactor = 1;
          finish(bound);
          continue;
        }
        // A variable already on the path, or one without lower bound (which
        // stays in the set), contributes nothing.
        if (!seen.insert(var).second || !var->atLeast) {
          finish(bound);
          continue;
        }
        insertSeen(var);
        descend(var->atLeast);
        continue;
      }
      case Expr::Kind::Id:
        descend(llvm::cast<IdExpr>(e)->operand);
        continue;
      case Expr::Kind::PowerOfTwo:
        descend(llvm::cast<UnaryExpr>(e)->operand);
        continue;
      case Expr::Kind::Add:
      case Expr::Kind::Max:
      case Expr::Kind::Min:
        descend(llvm::cast<BinaryExpr>(e)->left);
        continue;
      }
    }

    // An operand's bound has arrived in `result`.
    LinearBound bound;
    switch (e->kind) {
    case Expr::Kind::Var:
      seen.erase(e);
      eraseSeen(e);
      finish(result);
      continue;
    case Expr::Kind::Id:
      finish(result);
      continue;
    case Expr::Kind::PowerOfTwo:
      if (result.selfFactor != 0 || result.floor < 0 || result.floor > 30)
        bound.unsatisfiable = true;
      else
        bound.floor = int64_t(1) << result.floor;
      finish(bound);
      continue;
    case Expr::Kind::Add:
    case Expr::Kind::Max:
    case Expr::Kind::Min:
      if (frame.stage == 1) {
        frame.left = result;
        descend(llvm::cast<BinaryExpr>(e)->right);
        continue;
      }
      break;
    case Expr::Kind::Known:
    case Expr::Kind::Inherited:
      NORVEX_ASSERT(false, "leaf node without operands received a bound");
    }

    LinearBound l = frame.left, r = result;
    bound.unsatisfiable = l.unsatisfiable || r.unsatisfiable;
    if (e->kind == Expr::Kind::Add) {
      bound.floor = addWidths(l.floor, r.floor);
      if (l.selfFactor > 0 && r.selfFactor > 0) {
        bound.selfFactor = addWidths(l.selfFactor, r.selfFactor);
        bound.selfOffset = addWidths(l.selfOffset, r.selfOffset);
      } else if (l.selfFactor > 0) {
        bound.selfFactor = l.selfFactor;
        bound.selfOffset = addWidths(l.selfOffset, r.floor);
      } else if (r.selfFactor > 0) {
        bound.selfFactor = r.selfFactor;
        bound.selfOffset = addWidths(r.selfOffset, l.floor);
      } else {
        bound.floor = std::max<int64_t>(0, bound.floor);
      }
    } else if (std::max(l.selfFactor, r.selfFactor) > 0) {
      // The maximum is a safe over-estimate of the minimum.
      bound.selfFactor = std::max(l.selfFactor, r.selfFactor);
      bound.selfOffset = std::max(l.selfOffset, r.selfOffset);
      bound.floor = std::max(l.floor, r.floor);
    } else {
      bound.floor = std::max({l.selfOffset, r.selfOffset, l.floor, r.floor});
    }
    finish(bound);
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
    if (auto *info = getInfo(var); info && info->cyclic && sccPasses[info->scc])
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

int64_t ConstraintSolver::solveAllRemaining() {
  // The operands of an interned node are created before it, so in creation
  // order they are solved first and each node is one step; anything else
  // (never the case after a successful solve) is evaluated in full.
  int64_t widest = 0;
  for (auto *e : nodes) {
    if (!e->solved) {
      auto known = [](Expr *x) { return x->solved; };
      switch (e->kind) {
      case Expr::Kind::Id: {
        auto *operand = llvm::cast<IdExpr>(e)->operand;
        if (known(operand)) {
          e->width = operand->width;
          e->solved = true;
        }
        break;
      }
      case Expr::Kind::PowerOfTwo: {
        auto *operand = llvm::cast<UnaryExpr>(e)->operand;
        if (known(operand)) {
          e->width = powerOfTwoWidth(operand->width);
          e->solved = true;
        }
        break;
      }
      case Expr::Kind::Add:
      case Expr::Kind::Max:
      case Expr::Kind::Min: {
        auto *binary = llvm::cast<BinaryExpr>(e);
        if (known(binary->left) && known(binary->right)) {
          int64_t a = binary->left->width, b = binary->right->width;
          e->width = e->kind == Expr::Kind::Add   ? addWidths(a, b)
                     : e->kind == Expr::Kind::Max ? std::max(a, b)
                                                  : std::min(a, b);
          e->solved = true;
        }
        break;
      }
      default:
        break;
      }
      if (!e->solved)
        solveRemaining(e);
    }
    if (e->solved)
      widest = std::max(widest, e->width);
  }
  return widest;
}
