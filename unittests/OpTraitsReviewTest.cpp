// Which operations carry which interface and region trait. Passes dispatch on
// these (generic connect handling, forcing, naming, inner symbols, the
// instance graph, per-module anchoring), so the exact sets matter: an op that
// is missing is silently skipped, an op that is extra is mishandled.

#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/RegionKindInterface.h"
#include "gtest/gtest.h"
#include <set>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

using NameSet = std::set<std::string>;

struct OpTraits : ::testing::Test {
  OpTraits() {
    context.loadDialect<FIRRTLDialect, chirrtl::CHIRRTLDialect,
                        hw::HWDialect>();
  }

  /// The FIRRTL and CHIRRTL ops for which `has` holds.
  template <typename Fn> NameSet opsWith(Fn has) {
    NameSet names;
    for (auto name : context.getRegisteredOperations()) {
      StringRef dialect = name.getDialectNamespace();
      if (dialect != "firrtl" && dialect != "chirrtl")
        continue;
      if (has(name))
        names.insert(name.getStringRef().str());
    }
    return names;
  }
  template <typename Interface> NameSet opsWithInterface() {
    return opsWith([](RegisteredOperationName name) {
      return name.hasInterface<Interface>();
    });
  }
  template <template <typename> class Trait> NameSet opsWithTrait() {
    return opsWith(
        [](RegisteredOperationName name) { return name.hasTrait<Trait>(); });
  }

  MLIRContext context;
};

const NameSet moduleLikes = {"firrtl.module",    "firrtl.extmodule",
                             "firrtl.intmodule", "firrtl.memmodule",
                             "firrtl.class",     "firrtl.extclass"};
const NameSet namables = {"firrtl.wire",     "firrtl.node",
                          "firrtl.reg",      "firrtl.regreset",
                          "firrtl.mem",      "firrtl.instance",
                          "firrtl.instancechoice", "chirrtl.combmem",
                          "chirrtl.seqmem"};

TEST_F(OpTraits, InterfaceMembership) {
  EXPECT_EQ(opsWithInterface<FConnectLike>(),
            (NameSet{"firrtl.connect", "firrtl.matchingconnect",
                     "firrtl.ref.define", "firrtl.domain.define",
                     "firrtl.prop.assign"}));
  EXPECT_EQ(opsWithInterface<Forceable>(),
            (NameSet{"firrtl.wire", "firrtl.node", "firrtl.reg",
                     "firrtl.regreset"}));
  EXPECT_EQ(opsWithInterface<FNamableOp>(), namables);

  NameSet innerSymbols = namables;
  innerSymbols.insert("firrtl.verbatim.wire");
  EXPECT_EQ(opsWithInterface<hw::InnerSymbolOpInterface>(), innerSymbols);

  EXPECT_EQ(opsWithInterface<FInstanceLike>(),
            (NameSet{"firrtl.instance", "firrtl.instancechoice"}));
  EXPECT_EQ(opsWithInterface<igraph::InstanceOpInterface>(),
            (NameSet{"firrtl.instance", "firrtl.instancechoice",
                     "firrtl.object"}));
  EXPECT_EQ(opsWithInterface<FModuleLike>(), moduleLikes);
  EXPECT_EQ(opsWithInterface<igraph::ModuleOpInterface>(), moduleLikes);
  EXPECT_EQ(opsWithInterface<ClassLike>(),
            (NameSet{"firrtl.class", "firrtl.extclass"}));
}

TEST_F(OpTraits, RegionKindsAndIsolation) {
  // Graph regions; every other region is an SSA-dominance region.
  EXPECT_EQ(opsWith([](RegisteredOperationName name) {
              return name.hasInterface<RegionKindInterface>();
            }),
            (NameSet{"firrtl.circuit", "firrtl.layer", "firrtl.option",
                     "firrtl.class"}));

  // Among the ops with a body, the circuit, modules and classes are isolated
  // (so that passes may run on modules in parallel); the bodiless
  // module-likes may carry the trait or not.
  EXPECT_EQ(opsWith([](RegisteredOperationName name) {
              return name.hasTrait<OpTrait::IsIsolatedFromAbove>() &&
                     !name.hasTrait<OpTrait::ZeroRegions>();
            }),
            (NameSet{"firrtl.circuit", "firrtl.module", "firrtl.class"}));

  // Every op with a region is single-block and needs no terminator.
  NameSet withRegions = opsWith([](RegisteredOperationName name) {
    return !name.hasTrait<OpTrait::ZeroRegions>();
  });
  EXPECT_FALSE(withRegions.empty());
  EXPECT_EQ(opsWithTrait<OpTrait::NoTerminator>(), withRegions);
  // A match has one region per case, each limited to one block by its region
  // constraint rather than by the trait.
  NameSet singleBlock = withRegions;
  singleBlock.erase("firrtl.match");
  EXPECT_EQ(opsWithTrait<OpTrait::SingleBlock>(), singleBlock);
}

} // namespace
