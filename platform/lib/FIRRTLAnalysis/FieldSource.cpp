//===- FieldSource.cpp - the root and field path of module values ---------===//

#include "norvex/Dialect/FIRRTL/FieldSource.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

// Records for each tracked value its root, the index path leading to it and its flow, in a single
// pass over the module. `index` maps a value to its position in `nodes`. For an op that is not an
// FModuleOp both stay empty and every lookup finds nothing.
FieldSource::FieldSource(Operation *op) {
  auto module = dyn_cast_or_null<FModuleOp>(op);
  if (!module)
    return;
  Block *body = module.getBodyBlock();
  if (!body)
    return;
  // Ports: an input is read inside the module, an output written.
  for (auto [i, arg] : llvm::enumerate(body->getArguments()))
    makeNode(arg, module.getPortDirection(i) == Direction::In ? Flow::Source
                                                               : Flow::Sink);

  // Operands are defined before their users in a pre-order walk, so the
  // input of a sub-element is always visited before the sub-element.
  module.walk<WalkOrder::PreOrder>([&](Operation *op) {
    if (auto wire = dyn_cast<WireOp>(op))
      makeNode(wire.getResult(), Flow::Duplex);
    else if (auto reg = dyn_cast<RegOp>(op))
      makeNode(reg.getResult(), Flow::Duplex);
    else if (auto reg = dyn_cast<RegResetOp>(op))
      makeNode(reg.getResult(), Flow::Duplex);
    else if (auto node = dyn_cast<NodeOp>(op))
      makeNode(node.getResult(), Flow::Source);
    else if (auto inst = dyn_cast<InstanceOp>(op)) {
      // The instance's inputs are written by this module, its outputs read.
      for (auto [i, result] : llvm::enumerate(inst->getResults()))
        makeNode(result, inst.getPortDirection(i) == Direction::In
                             ? Flow::Sink
                             : Flow::Source);
    } else if (auto mem = dyn_cast<MemOp>(op)) {
      // All memory ports start as sinks; fields this module reads, such as read data, are flipped
      // in the port's bundle and become sources in visitSubElement.
      for (Value result : mem->getResults())
        makeNode(result, Flow::Sink);
    } else if (auto sub = dyn_cast<SubfieldOp>(op)) {
      auto bundle = type_dyn_cast<BundleType>(sub.getInput().getType());
      bool flip = bundle && sub.getFieldIndex() < bundle.getNumElements() &&
                  bundle.getElement(sub.getFieldIndex()).isFlip;
      visitSubElement(sub.getInput(), sub.getResult(), sub.getFieldIndex(),
                      flip);
    } else if (auto sub = dyn_cast<SubindexOp>(op)) {
      visitSubElement(sub.getInput(), sub.getResult(), sub.getIndex(), false);
    } else if (auto sub = dyn_cast<SubaccessOp>(op)) {
      // The index of a subaccess is a run-time value, so -1 stands in for it. Equal paths
      // containing -1 may therefore mean different elements.
      visitSubElement(sub.getInput(), sub.getResult(), -1, false);
    }
  });
}

void FieldSource::makeNode(Value root, Flow flow) {
  // The size is taken before the append, which makes it the position of the new node. Swapping the
  // two lines would point one past it.
  index.try_emplace(root, nodes.size());
  nodes.emplace_back(root, flow, ArrayRef<int64_t>());
}

void FieldSource::visitSubElement(Value input, Value result, int64_t idx,
                                  bool flip) {
  auto it = index.find(input);
  // A value derived from an untracked one is skipped, and so is everything derived from that in
  // turn.
  if (it == index.end())
    return;
  // This is a copy because the push_back below may reallocate `nodes`. It inherits the root and
  // the path: index 2 of field 1 ends up with path [1, 2].
  PathNode node = nodes[it->second];
  node.path.push_back(idx);
  if (flip)
    node.flow = swapFlow(node.flow);
  index.try_emplace(result, nodes.size());
  nodes.push_back(std::move(node));
}

std::optional<FieldSource::PathNode>
FieldSource::nodeForValue(Value v) const {
  auto it = index.find(v);
  if (it == index.end())
    return std::nullopt;
  return nodes[it->second];
}
