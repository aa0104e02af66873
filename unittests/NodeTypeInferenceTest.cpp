// The node's result types follow from its input through the type-inference
// interface: the data result has the input's type, and a forceable node adds
// a forceable probe of the input's passive type.

#include "TestSupport.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

class NodeTypeInference : public test::CircuitTest {
protected:
  /// The types inferred for every node of the parsed circuit, in walk order.
  std::vector<std::string> inferAll() {
    std::vector<std::string> result;
    circuit().walk([&](NodeOp node) {
      auto infer = cast<InferTypeOpInterface>(node.getOperation());
      SmallVector<Type> types;
      std::string text;
      llvm::raw_string_ostream os(text);
      if (failed(infer.inferReturnTypes(
              &context, node.getLoc(), node->getOperands(),
              node->getRawDictionaryAttrs(), node->getPropertiesStorage(),
              node->getRegions(), types)))
        os << "<failed>";
      llvm::interleaveComma(types, os);
      result.push_back(text);
    });
    return result;
  }
};

TEST_F(NodeTypeInference, ResultsFollowTheInput) {
  parse(R"(
firrtl.circuit "T" {
  firrtl.module @T(input %r: !firrtl.AsyncReset,
                   input %b: !firrtl.Bundle<a: Reset, flip b: UInt<2>>,
                   input %c: !firrtl.const.UInt<3>) {
    %n0 = firrtl.node "n0" %r : !firrtl.AsyncReset
    %n1, %n1_ref = firrtl.node "n1" %r forceable : !firrtl.AsyncReset
    %n2, %n2_ref = firrtl.node "n2" %b forceable : !firrtl.Bundle<a: Reset, flip b: UInt<2>>
    %n3 = firrtl.node "n3" %c : !firrtl.const.UInt<3>
  }
}
)");
  EXPECT_EQ(inferAll(),
            (std::vector<std::string>{
                "!firrtl.AsyncReset",
                "!firrtl.AsyncReset, !firrtl.RWProbe<AsyncReset>",
                "!firrtl.Bundle<a: Reset, flip b: UInt<2>>, "
                "!firrtl.RWProbe<Bundle<a: Reset, b: UInt<2>>>",
                "!firrtl.const.UInt<3>"}));
}

/// Retyping the input and re-inferring gives the node the new type, which
/// then verifies.
TEST_F(NodeTypeInference, RetypedInputRetypesTheNode) {
  parse(R"(
firrtl.circuit "T" {
  firrtl.module @T() {
    %w = firrtl.wire "w" : !firrtl.Reset
    %n, %n_ref = firrtl.node "n" %w forceable : !firrtl.Reset
  }
}
)");
  NodeOp node;
  circuit().walk([&](NodeOp op) { node = op; });
  node.getInput().setType(AsyncResetType::get(&context));
  auto infer = cast<InferTypeOpInterface>(node.getOperation());
  SmallVector<Type> types;
  ASSERT_TRUE(succeeded(infer.inferReturnTypes(
      &context, node.getLoc(), node->getOperands(),
      node->getRawDictionaryAttrs(), node->getPropertiesStorage(),
      node->getRegions(), types)));
  for (auto [result, type] : llvm::zip(node->getResults(), types))
    result.setType(type);
  EXPECT_TRUE(succeeded(verify(*module)));
}

} // namespace
