// The root, flow and field path the field-source analysis gives to the values
// of a module.

#include "norvex/Dialect/FIRRTL/FieldSource.h"
#include "TestSupport.h"
#include <vector>

using namespace norvex;
using namespace norvex::firrtl;

namespace {

class FieldSourceTest : public test::CircuitTest {
protected:
  FModuleOp moduleNamed(llvm::StringRef name) {
    for (auto m : circuit().getBodyBlock()->getOps<FModuleOp>())
      if (m.getModuleName() == name)
        return m;
    // No match gives a null op, which the caller can test like a boolean.
    return {};
  }
  // The value named `name` through its "name" attribute.
  mlir::Value named(FModuleOp m, llvm::StringRef name) {
    mlir::Value found;
    // The walk runs to the end, so if several ops share the name the last one visited wins. Ops
    // without results are passed over, and with several results the first is returned.
    m.walk([&](mlir::Operation *op) {
      if (auto attr = op->getAttrOfType<mlir::StringAttr>("name"))
        if (attr.getValue() == name && op->getNumResults())
          found = op->getResult(0);
    });
    return found;
  }
};

TEST_F(FieldSourceTest, RootsPathsAndFlows) {
  parse(R"mlir(
firrtl.circuit "Top" {
  firrtl.module private @Child(input %i: !firrtl.UInt<1>, output %o: !firrtl.UInt<1>) {}
  firrtl.module @Top(input %in: !firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>,
                     output %out: !firrtl.Vec<4, UInt<1>>,
                     input %sel: !firrtl.UInt<2>) {
    %w = firrtl.wire "w" : !firrtl.Bundle<x: UInt<1>, flip y: Vec<2, UInt<1>>>
    %y = firrtl.subfield %w[y] : (!firrtl.Bundle<x: UInt<1>, flip y: Vec<2, UInt<1>>>) -> !firrtl.Vec<2, UInt<1>>
    %y1 = firrtl.subindex %y[1] : (!firrtl.Vec<2, UInt<1>>) -> !firrtl.UInt<1>
    %b = firrtl.subfield %in[b] : (!firrtl.Bundle<a: UInt<1>, flip b: UInt<1>>) -> !firrtl.UInt<1>
    %dyn = firrtl.subaccess %out[%sel] : (!firrtl.Vec<4, UInt<1>>, !firrtl.UInt<2>) -> !firrtl.UInt<1>
    %c.i, %c.o = firrtl.instance "c" @Child(input i: !firrtl.UInt<1>, output o: !firrtl.UInt<1>)
    %m_r = firrtl.mem "m" depth 4 latency 0, 1 ruw undefined (r: !firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<1>>)
    %data = firrtl.subfield %m_r[data] : (!firrtl.Bundle<addr: UInt<2>, en: UInt<1>, clk: Clock, flip data: UInt<1>>) -> !firrtl.UInt<1>
    %n = firrtl.node "n" %c.o : !firrtl.UInt<1>
    %not = firrtl.not %n : (!firrtl.UInt<1>) -> !firrtl.UInt<1>
  }
}
)mlir");
  FModuleOp top = moduleNamed("Top");
  ASSERT_TRUE(top);
  FieldSource fs(top);
  auto args = top.getBodyBlock()->getArguments();

  // A row gives a value, the declaration or port it is part of, the flow seen at the value, and
  // the indices that lead from the root to it.
  struct Row {
    const char *what;
    mlir::Value value;
    mlir::Value root;
    Flow flow;
    std::vector<int64_t> path;
  };
  mlir::Value w = named(top, "w"), m;
  MemOp mem;
  InstanceOp inst;
  SubfieldOp ySub, bSub, dataSub;
  SubindexOp y1Sub;
  SubaccessOp dynSub;
  NodeOp node;
  // The module holds one op of each wanted kind apart from the three subfields. Those are told
  // apart by their input: the wire, the first port, or else the memory port.
  top.walk([&](mlir::Operation *op) {
    if (auto o = llvm::dyn_cast<MemOp>(op))
      mem = o;
    if (auto o = llvm::dyn_cast<InstanceOp>(op))
      inst = o;
    if (auto o = llvm::dyn_cast<SubindexOp>(op))
      y1Sub = o;
    if (auto o = llvm::dyn_cast<SubaccessOp>(op))
      dynSub = o;
    if (auto o = llvm::dyn_cast<NodeOp>(op))
      node = o;
    if (auto o = llvm::dyn_cast<SubfieldOp>(op)) {
      if (o.getInput() == w)
        ySub = o;
      else if (o.getInput() == args[0])
        bSub = o;
      else
        dataSub = o;
    }
  });
  // The rows below take results from these ops, so a missing one has to end the test here.
  ASSERT_TRUE(mem && inst && ySub && bSub && dataSub && y1Sub && dynSub && node);
  // A path lists field or element positions and not field IDs: y is field 1 and its element 1
  // gives {1, 1}, and data is the fourth memory field, hence 3. A dynamic index is recorded as -1.
  // A flip turns Source into Sink and back, while a Duplex value stays Duplex. The input of an
  // instance is a Sink because the parent module drives it.
  std::vector<Row> rows = {
      {"input port", args[0], args[0], Flow::Source, {}},
      {"output port", args[1], args[1], Flow::Sink, {}},
      {"wire", w, w, Flow::Duplex, {}},
      {"flipped wire field", ySub.getResult(), w, Flow::Duplex, {1}},
      {"element of wire field", y1Sub.getResult(), w, Flow::Duplex, {1, 1}},
      {"flipped port field", bSub.getResult(), args[0], Flow::Sink, {1}},
      {"dynamic access", dynSub.getResult(), args[1], Flow::Sink, {-1}},
      {"instance input", inst.getResult(0), inst.getResult(0), Flow::Sink, {}},
      {"instance output", inst.getResult(1), inst.getResult(1), Flow::Source,
       {}},
      {"mem port", mem.getResult(0), mem.getResult(0), Flow::Sink, {}},
      {"flipped mem field", dataSub.getResult(), mem.getResult(0),
       Flow::Source, {3}},
      {"node", node.getResult(), node.getResult(), Flow::Source, {}},
  };
  for (const Row &row : rows) {
    // The result is optional, so it is tested before its members are read.
    auto found = fs.nodeForValue(row.value);
    ASSERT_TRUE(found.has_value()) << row.what;
    EXPECT_EQ(found->src, row.root) << row.what;
    EXPECT_EQ(found->flow, row.flow) << row.what;
    EXPECT_EQ(std::vector<int64_t>(found->path.begin(), found->path.end()),
              row.path)
        << row.what;
  }

  // Expression results are not tracked, nor is anything of another module.
  mlir::Value notResult;
  top.walk([&](NotPrimOp op) { notResult = op.getResult(); });
  ASSERT_TRUE(notResult);
  // The operand of this op is a node and is tracked, but computing a new value from it starts no
  // entry.
  EXPECT_FALSE(fs.nodeForValue(notResult).has_value());
  FModuleOp child = moduleNamed("Child");
  EXPECT_FALSE(fs.nodeForValue(child.getBodyBlock()->getArgument(0)));
  // An analysis built on the circuit does not descend into its modules, so even a port of Top is
  // unknown to it.
  EXPECT_FALSE(FieldSource(circuit()).nodeForValue(args[0]));
}

} // namespace
