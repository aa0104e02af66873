// The frame of inter-module dead code elimination: identity, option and
// statistics.

#include "TestSupport.h"
#include <optional>

using namespace norvex;
using namespace norvex::firrtl;

namespace {

TEST(IMDeadCodeElimFrame, Identity) {
  auto plain = createIMDeadCodeElim();
  auto defaulted = createIMDeadCodeElim(IMDeadCodeElimOptions{});
  for (auto *pass : {plain.get(), defaulted.get()}) {
    EXPECT_EQ(pass->getArgument(), "firrtl-imdeadcodeelim");
    EXPECT_EQ(pass->getName(), "IMDeadCodeElim");
    EXPECT_EQ(pass->getDescription(), "Intermodule dead code elimination");
    EXPECT_EQ(pass->getOpName(), std::optional<llvm::StringRef>("builtin.module"));
    EXPECT_TRUE(test::dependentDialectNames(*pass).empty());
  }
  EXPECT_EQ(test::pipelineText(*plain),
            "firrtl-imdeadcodeelim{remove-ports-only=false}");

  IMDeadCodeElimOptions options;
  options.removePortsOnly = true;
  auto portsOnly = createIMDeadCodeElim(options);
  EXPECT_EQ(test::pipelineText(*portsOnly),
            "firrtl-imdeadcodeelim{remove-ports-only=true}");
  // The three statistics (their names and values are observed through the
  // pass counters in the lit tests).
  EXPECT_EQ(plain->getStatistics().size(), 3u);
}

} // namespace
