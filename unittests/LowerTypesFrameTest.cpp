// The frame of type lowering: its identity, the HW dialect it loads, and the
// two preservation options with their values, set from the options record
// or from a textual pipeline.

#include "TestSupport.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using test::pipelineText;

namespace {

// Checks what a pipeline sees of the type-lowering pass without running it on a circuit. Passes
// are built by the factory or configured from option text, then printed back through
// `pipelineText`, so the option names, their order and the spelling of their values are all
// compared as one string.
TEST(LowerTypesFrame, Identity) {
  auto pass = createLowerFIRRTLTypes();
  EXPECT_EQ(pass->getArgument(), "firrtl-lower-types");
  EXPECT_EQ(pass->getName(), "LowerFIRRTLTypes");
  EXPECT_EQ(pass->getDescription(), "Lower FIRRTL types to ground types");
  EXPECT_EQ(pass->getOpName(), std::optional<StringRef>("firrtl.circuit"));
  EXPECT_TRUE(pass->getStatistics().empty());

  // Only membership is checked, so further dependent dialects would not break this.
  EXPECT_TRUE(llvm::is_contained(test::dependentDialectNames(*pass), "hw"));
}

TEST(LowerTypesFrame, OptionsRecordAndTextualValues) {
  EXPECT_EQ(PreserveAggregate::None, 0);
  EXPECT_EQ(PreserveAggregate::OneDimVec, 1);
  EXPECT_EQ(PreserveAggregate::Vec, 2);
  EXPECT_EQ(PreserveAggregate::All, 3);

  auto plain = createLowerFIRRTLTypes();
  auto defaults = createLowerFIRRTLTypes(LowerFIRRTLTypesOptions{});
  EXPECT_EQ(pipelineText(*plain), pipelineText(*defaults));
  EXPECT_EQ(pipelineText(*plain),
            "firrtl-lower-types{preserve-aggregate=none "
            "preserve-memories=none}");

  // The two values differ, so swapping the record's fields or the options would change the printed
  // text.
  auto set = createLowerFIRRTLTypes(
      LowerFIRRTLTypesOptions{PreserveAggregate::OneDimVec,
                              PreserveAggregate::All});
  EXPECT_EQ(pipelineText(*set), "firrtl-lower-types{preserve-aggregate=1d-vec "
                                "preserve-memories=all}");

  auto parsed = createLowerFIRRTLTypes();
  ASSERT_TRUE(succeeded(parsed->initializeOptions(
      "preserve-aggregate=vec preserve-memories=1d-vec",
      [](const llvm::Twine &) { return failure(); })));
  EXPECT_EQ(pipelineText(*parsed), "firrtl-lower-types{preserve-aggregate=vec "
                                   "preserve-memories=1d-vec}");
  // "bundles" names no preservation mode. The handler drops the message and returns failure, which
  // `initializeOptions` passes on.
  EXPECT_TRUE(failed(parsed->initializeOptions(
      "preserve-aggregate=bundles",
      [](const llvm::Twine &) { return failure(); })));
}

} // namespace
