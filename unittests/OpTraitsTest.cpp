//===- OpTraitsTest.cpp - effect, constant, interface and region sets -----===//
//
// Passes rely on which FIRRTL and CHIRRTL ops are pure, constant-like,
// connect-like, forceable, namable, instance-like or module-like, and on the
// kind of their regions: they dispatch on these (generic connect handling,
// forcing, naming, inner symbols, the instance graph, per-module anchoring),
// so an op that is missing is silently skipped and an op that is extra is
// mishandled. These tests compare, for every registered op of the two
// dialects, the membership in each of those sets with the list it must have,
// so that an op gaining or losing a trait by accident shows up as a named
// difference.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Transforms/Passes.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/RegionKindInterface.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "gtest/gtest.h"
#include <functional>
#include <set>
#include <string>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

using NameSet = std::set<std::string>;
using OpPredicate = std::function<bool(RegisteredOperationName)>;

class OpTraitsTest : public ::testing::Test {
protected:
  OpTraitsTest() {
    registerAllDialects(registry);
    ctx = std::make_unique<MLIRContext>(registry);
    ctx->loadAllAvailableDialects();
    for (auto name : ctx->getRegisteredOperations()) {
      StringRef ns = name.getDialectNamespace();
      if (ns == "firrtl" || ns == "chirrtl")
        ops.push_back(name);
    }
  }

  /// The names of all FIRRTL and CHIRRTL ops for which `pred` holds.
  NameSet select(const OpPredicate &pred) {
    NameSet result;
    for (auto name : ops)
      if (pred(name))
        result.insert(name.getStringRef().str());
    return result;
  }

  bool isRegistered(StringRef name) {
    return RegisteredOperationName::lookup(name, ctx.get()).has_value();
  }

  DialectRegistry registry;
  std::unique_ptr<MLIRContext> ctx;
  std::vector<RegisteredOperationName> ops;
};

/// Lists the names in `a` missing from `b`, for a readable failure.
std::string missing(const NameSet &a, const NameSet &b) {
  std::string text;
  for (auto &name : a)
    if (!b.count(name))
      text += " " + name;
  return text;
}

void expectSameSet(const NameSet &expected, const NameSet &actual,
                   StringRef what) {
  EXPECT_EQ(expected, actual)
      << what.str() << ": expected but missing:" << missing(expected, actual)
      << "; present but not expected:" << missing(actual, expected);
}

template <typename Interface> OpPredicate hasInterface() {
  return [](RegisteredOperationName n) { return n.hasInterface<Interface>(); };
}

const NameSet pureOps = {
    // constants and invalid
    "firrtl.constant", "firrtl.specialconstant", "firrtl.aggregateconstant",
    "firrtl.invalidvalue", "firrtl.string", "firrtl.integer", "firrtl.bool",
    "firrtl.double",
    // primitive ops
    "firrtl.add", "firrtl.sub", "firrtl.mul", "firrtl.div", "firrtl.rem",
    "firrtl.and", "firrtl.or", "firrtl.xor", "firrtl.leq", "firrtl.lt",
    "firrtl.geq", "firrtl.gt", "firrtl.eq", "firrtl.neq", "firrtl.cat",
    "firrtl.dshl", "firrtl.dshlw", "firrtl.dshr", "firrtl.neg", "firrtl.cvt",
    "firrtl.not", "firrtl.andr", "firrtl.orr", "firrtl.xorr", "firrtl.bits",
    "firrtl.head", "firrtl.tail", "firrtl.pad", "firrtl.shl", "firrtl.shr",
    "firrtl.asUInt", "firrtl.asSInt", "firrtl.asClock", "firrtl.asAsyncReset",
    "firrtl.asReset", "firrtl.mux", "firrtl.elementwise.or",
    "firrtl.elementwise.and", "firrtl.elementwise.xor", "firrtl.multibitmux",
    // sub-elements, aggregates, enums
    "firrtl.subfield", "firrtl.subindex", "firrtl.subaccess",
    "firrtl.open.subfield", "firrtl.open.subindex", "firrtl.object.subfield",
    "firrtl.domain.subfield", "firrtl.ref.sub", "firrtl.bundlecreate",
    "firrtl.vectorcreate", "firrtl.enumcreate", "firrtl.istag",
    "firrtl.subtag", "firrtl.tagextract",
    // casts and references
    "firrtl.bitcast", "firrtl.constcast", "firrtl.uninferredresetcast",
    "firrtl.unsafedomaincast", "firrtl.hwstructcast", "firrtl.ref.send",
    "firrtl.ref.resolve", "firrtl.ref.cast", "firrtl.rwprobe",
    "firrtl.xmr.ref", "firrtl.xmr.deref", "firrtl.verbatim.expr",
    // expression intrinsics
    "firrtl.int.ltl.and", "firrtl.int.ltl.or", "firrtl.int.ltl.intersect",
    "firrtl.int.ltl.concat", "firrtl.int.ltl.until",
    "firrtl.int.ltl.implication", "firrtl.int.ltl.not",
    "firrtl.int.ltl.eventually", "firrtl.int.ltl.delay",
    "firrtl.int.ltl.repeat", "firrtl.int.ltl.gotorepeat",
    "firrtl.int.ltl.nonconsecutiverepeat", "firrtl.int.ltl.past",
    "firrtl.int.ltl.clock", "firrtl.int.clockgate",
    "firrtl.int.clockinverter", "firrtl.int.clockdivider", "firrtl.int.isx",
    "firrtl.int.sizeof", "firrtl.int.mux2cell", "firrtl.int.mux4cell",
    "firrtl.int.hasbeenreset", "firrtl.int.plusargs.test",
    "firrtl.int.plusargs.value",
    // properties, format strings, domains
    "firrtl.list.create", "firrtl.list.concat", "firrtl.unresolvedpath",
    "firrtl.path", "firrtl.object.anyref_cast", "firrtl.integer.add",
    "firrtl.integer.mul", "firrtl.integer.shr", "firrtl.integer.shl",
    "firrtl.string.concat", "firrtl.prop.eq", "firrtl.bool.and",
    "firrtl.bool.or", "firrtl.bool.xor", "firrtl.unknown", "firrtl.time",
    "firrtl.hierarchicalmodulename", "firrtl.domain.createanon",
    "firrtl.domain.create"};

const NameSet unknownEffectOps = {
    // declarations
    "firrtl.wire", "firrtl.node", "firrtl.reg", "firrtl.regreset",
    "firrtl.mem", "firrtl.instance", "firrtl.instancechoice", "firrtl.object",
    "firrtl.verbatim.wire", "firrtl.contract", "chirrtl.combmem",
    "chirrtl.seqmem", "chirrtl.memoryport", "chirrtl.memoryportaccess",
    "chirrtl.memorydebugport",
    // statements
    "firrtl.connect", "firrtl.matchingconnect", "firrtl.ref.define",
    "firrtl.domain.define", "firrtl.prop.assign", "firrtl.attach",
    "firrtl.force", "firrtl.ref.force", "firrtl.ref.forceinitial",
    "firrtl.ref.release", "firrtl.ref.releaseinitial", "firrtl.printf",
    "firrtl.fprintf", "firrtl.fflush", "firrtl.stop", "firrtl.assert",
    "firrtl.assume", "firrtl.cover", "firrtl.int.verif.assert",
    "firrtl.int.verif.assume", "firrtl.int.verif.cover",
    "firrtl.int.verif.require", "firrtl.int.verif.ensure",
    "firrtl.int.unclockedassume", "firrtl.int.fpgaprobe", "firrtl.skip",
    "firrtl.bind", "firrtl.int.view", "firrtl.int.generic",
    "firrtl.int.dpi.call", "firrtl.property_assert",
    // region ops
    "firrtl.when", "firrtl.match", "firrtl.layerblock"};

/// Structural ops: no effect rule applies to them.
const NameSet structuralOps = {
    "firrtl.circuit",  "firrtl.module", "firrtl.extmodule",
    "firrtl.intmodule", "firrtl.memmodule", "firrtl.class",
    "firrtl.extclass", "firrtl.layer", "firrtl.option",
    "firrtl.option.case", "firrtl.domain"};

const NameSet moduleLikeOps = {"firrtl.module",    "firrtl.extmodule",
                               "firrtl.intmodule", "firrtl.memmodule",
                               "firrtl.class",     "firrtl.extclass"};

bool isPure(RegisteredOperationName name, MLIRContext *ctx) {
  if (!name.hasTrait<OpTrait::AlwaysSpeculatableImplTrait>() ||
      !name.hasInterface<MemoryEffectOpInterface>())
    return false;
  // The effect list of a bare op of this kind must be empty.
  OperationState state(UnknownLoc::get(ctx), name);
  Operation *op = Operation::create(state);
  bool free = isMemoryEffectFree(op);
  op->destroy();
  return free;
}

} // namespace

TEST_F(OpTraitsTest, EveryOpIsClassified) {
  NameSet all = select([](RegisteredOperationName) { return true; });
  NameSet classified;
  for (auto *set : {&pureOps, &unknownEffectOps, &structuralOps})
    for (auto &name : *set) {
      EXPECT_TRUE(classified.insert(name).second) << name << " listed twice";
      EXPECT_TRUE(isRegistered(name)) << name << " is not registered";
    }
  EXPECT_EQ(missing(all, classified), "") << "ops in no list";
}

TEST_F(OpTraitsTest, PureAndUnknownEffects) {
  MLIRContext *context = ctx.get();
  expectSameSet(pureOps,
                select([&](RegisteredOperationName n) {
                  return isPure(n, context);
                }),
                "Pure");
  // Unknown effects: no effect interface at all, and no recursive effects
  // (a when or layer block must never look erasable).
  NameSet withoutEffects = select([](RegisteredOperationName n) {
    return !n.hasInterface<MemoryEffectOpInterface>() &&
           !n.hasTrait<OpTrait::HasRecursiveMemoryEffects>() &&
           !n.hasTrait<OpTrait::AlwaysSpeculatableImplTrait>();
  });
  NameSet expected = unknownEffectOps;
  expected.insert(structuralOps.begin(), structuralOps.end());
  expectSameSet(expected, withoutEffects, "unknown effects");
}

TEST_F(OpTraitsTest, ConstantLike) {
  expectSameSet({"firrtl.constant", "firrtl.specialconstant",
                 "firrtl.aggregateconstant", "firrtl.string",
                 "firrtl.integer", "firrtl.bool", "firrtl.double"},
                select([](RegisteredOperationName n) {
                  return n.hasTrait<OpTrait::ConstantLike>();
                }),
                "ConstantLike");
}

TEST_F(OpTraitsTest, InterfaceMembership) {
  const NameSet namable = {"firrtl.wire",          "firrtl.node",
                           "firrtl.reg",           "firrtl.regreset",
                           "firrtl.mem",           "firrtl.instance",
                           "firrtl.instancechoice", "chirrtl.combmem",
                           "chirrtl.seqmem"};
  NameSet innerSym = namable;
  innerSym.insert("firrtl.verbatim.wire");
  struct MembershipCase {
    const char *what;
    OpPredicate has;
    NameSet expected;
  };
  const MembershipCase cases[] = {
      {"FConnectLike", hasInterface<FConnectLike>(),
       {"firrtl.connect", "firrtl.matchingconnect", "firrtl.ref.define",
        "firrtl.domain.define", "firrtl.prop.assign"}},
      {"Forceable", hasInterface<Forceable>(),
       {"firrtl.wire", "firrtl.node", "firrtl.reg", "firrtl.regreset"}},
      {"FNamableOp", hasInterface<FNamableOp>(), namable},
      {"InnerSymbolOpInterface", hasInterface<hw::InnerSymbolOpInterface>(),
       innerSym},
      {"FInstanceLike", hasInterface<FInstanceLike>(),
       {"firrtl.instance", "firrtl.instancechoice"}},
      {"igraph::InstanceOpInterface",
       hasInterface<igraph::InstanceOpInterface>(),
       {"firrtl.instance", "firrtl.instancechoice", "firrtl.object"}},
      {"FModuleLike", hasInterface<FModuleLike>(), moduleLikeOps},
      {"igraph::ModuleOpInterface", hasInterface<igraph::ModuleOpInterface>(),
       moduleLikeOps},
      {"ClassLike", hasInterface<ClassLike>(),
       {"firrtl.class", "firrtl.extclass"}},
      {"CombDataFlow", hasInterface<hw::CombDataFlow>(), {"firrtl.mem"}},
  };
  for (auto &c : cases)
    expectSameSet(c.expected, select(c.has), c.what);

  // Plain connects are overridden by later ones; the reference, domain and
  // property connects must be the only driver of their destination.
  EXPECT_TRUE(ConnectOp::hasLastConnectBehavior());
  EXPECT_FALSE(ConnectOp::hasStaticSingleConnectBehavior());
  EXPECT_TRUE(MatchingConnectOp::hasLastConnectBehavior());
  EXPECT_FALSE(MatchingConnectOp::hasStaticSingleConnectBehavior());
  EXPECT_FALSE(RefDefineOp::hasLastConnectBehavior());
  EXPECT_TRUE(RefDefineOp::hasStaticSingleConnectBehavior());
  EXPECT_FALSE(DomainDefineOp::hasLastConnectBehavior());
  EXPECT_TRUE(DomainDefineOp::hasStaticSingleConnectBehavior());
  EXPECT_FALSE(PropAssignOp::hasLastConnectBehavior());
  EXPECT_TRUE(PropAssignOp::hasStaticSingleConnectBehavior());

  // The SV interface instance carries an inner symbol too, once it exists.
  if (auto svInst = RegisteredOperationName::lookup("sv.interface.instance",
                                                    ctx.get())) {
    EXPECT_TRUE(svInst->hasInterface<hw::InnerSymbolOpInterface>());
  }
}

TEST_F(OpTraitsTest, InferredResultTypes) {
  NameSet inferred = {
      // primitive ops
      "firrtl.add", "firrtl.sub", "firrtl.mul", "firrtl.div", "firrtl.rem",
      "firrtl.and", "firrtl.or", "firrtl.xor", "firrtl.leq", "firrtl.lt",
      "firrtl.geq", "firrtl.gt", "firrtl.eq", "firrtl.neq", "firrtl.cat",
      "firrtl.dshl", "firrtl.dshlw", "firrtl.dshr", "firrtl.neg",
      "firrtl.cvt", "firrtl.not", "firrtl.andr", "firrtl.orr", "firrtl.xorr",
      "firrtl.bits", "firrtl.head", "firrtl.tail", "firrtl.pad", "firrtl.shl",
      "firrtl.shr", "firrtl.asUInt", "firrtl.asSInt", "firrtl.asClock",
      "firrtl.asAsyncReset", "firrtl.asReset", "firrtl.mux",
      "firrtl.elementwise.or", "firrtl.elementwise.and",
      "firrtl.elementwise.xor", "firrtl.multibitmux",
      // sub-elements, enums, references
      "firrtl.subfield", "firrtl.subindex", "firrtl.subaccess",
      "firrtl.open.subfield", "firrtl.open.subindex", "firrtl.istag",
      "firrtl.subtag", "firrtl.tagextract", "firrtl.unsafedomaincast",
      "firrtl.ref.send", "firrtl.ref.resolve", "firrtl.ref.sub",
      // declarations whose results follow from their operands
      "firrtl.node",
      // properties
      "firrtl.string", "firrtl.integer", "firrtl.bool", "firrtl.double",
      "firrtl.list.concat", "firrtl.unresolvedpath", "firrtl.path",
      "firrtl.object.subfield", "firrtl.object.anyref_cast",
      "firrtl.integer.add", "firrtl.integer.mul", "firrtl.integer.shr",
      "firrtl.integer.shl", "firrtl.string.concat", "firrtl.prop.eq",
      "firrtl.bool.and", "firrtl.bool.or", "firrtl.bool.xor", "firrtl.time",
      "firrtl.hierarchicalmodulename", "firrtl.domain.subfield",
      // expression intrinsics with fixed result rules
      "firrtl.int.clockgate", "firrtl.int.clockinverter",
      "firrtl.int.clockdivider", "firrtl.int.hasbeenreset", "firrtl.int.isx",
      "firrtl.int.sizeof", "firrtl.int.plusargs.test", "firrtl.int.mux2cell",
      "firrtl.int.mux4cell", "firrtl.int.ltl.and", "firrtl.int.ltl.or",
      "firrtl.int.ltl.intersect", "firrtl.int.ltl.concat",
      "firrtl.int.ltl.until", "firrtl.int.ltl.implication",
      "firrtl.int.ltl.not", "firrtl.int.ltl.eventually",
      "firrtl.int.ltl.delay", "firrtl.int.ltl.repeat",
      "firrtl.int.ltl.gotorepeat", "firrtl.int.ltl.nonconsecutiverepeat",
      "firrtl.int.ltl.past", "firrtl.int.ltl.clock"};
  expectSameSet(inferred, select([](RegisteredOperationName n) {
                  return n.hasInterface<InferTypeOpInterface>();
                }),
                "InferTypeOpInterface");
}

TEST_F(OpTraitsTest, Regions) {
  // Every op with a region: how many, whether the first is a graph region,
  // and whether the op is isolated from above (the circuit, modules and
  // classes, so that passes may run on modules in parallel).
  struct RegionCase {
    const char *name;
    unsigned numRegions;
    bool graph;
    bool isolated;
  };
  const RegionCase cases[] = {
      {"firrtl.circuit", 1, true, true},
      {"firrtl.module", 1, false, true},
      {"firrtl.class", 1, true, true},
      {"firrtl.layer", 1, true, false},
      {"firrtl.option", 1, true, false},
      {"firrtl.when", 2, false, false},
      {"firrtl.match", 2, false, false},
      {"firrtl.layerblock", 1, false, false},
      {"firrtl.contract", 1, false, false},
  };
  NameSet listed, graphs, isolated;
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    listed.insert(c.name);
    if (c.graph)
      graphs.insert(c.name);
    if (c.isolated)
      isolated.insert(c.name);
    auto name = RegisteredOperationName::lookup(c.name, ctx.get());
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->hasTrait<OpTrait::HasRecursiveMemoryEffects>());
    OperationState state(UnknownLoc::get(ctx.get()), *name);
    for (unsigned i = 0; i < c.numRegions; ++i)
      state.addRegion();
    Operation *op = Operation::create(state);
    auto kindOp = dyn_cast<RegionKindInterface>(op);
    bool graph =
        kindOp && kindOp.getRegionKind(0) == RegionKind::Graph;
    EXPECT_EQ(graph, c.graph);
    op->destroy();
  }

  NameSet withRegions = select([](RegisteredOperationName n) {
    return !n.hasTrait<OpTrait::ZeroRegions>();
  });
  expectSameSet(listed, withRegions, "ops with regions");
  // Graph regions come only from these ops; every other region is an
  // SSA-dominance region.
  expectSameSet(graphs, select(hasInterface<RegionKindInterface>()),
                "RegionKindInterface");
  // Among the ops with a body, only these are isolated; the bodiless
  // module-likes are checked below.
  expectSameSet(isolated, select([](RegisteredOperationName n) {
                  return n.hasTrait<OpTrait::IsIsolatedFromAbove>() &&
                         !n.hasTrait<OpTrait::ZeroRegions>();
                }),
                "isolated ops with regions");
  // Every op with a region is single-block and needs no terminator; a match
  // has one region per case, each limited to one block by its region
  // constraint rather than by the trait.
  expectSameSet(withRegions,
                select([](RegisteredOperationName n) {
                  return n.hasTrait<OpTrait::NoTerminator>();
                }),
                "NoTerminator");
  NameSet singleBlock = withRegions;
  singleBlock.erase("firrtl.match");
  expectSameSet(singleBlock,
                select([](RegisteredOperationName n) {
                  return n.hasTrait<OpTrait::SingleBlock>();
                }),
                "SingleBlock");

  // Every module-like is isolated, also those without a body, so passes can
  // be anchored on any of them.
  for (auto &n : moduleLikeOps) {
    auto name = RegisteredOperationName::lookup(n, ctx.get());
    ASSERT_TRUE(name.has_value()) << n;
    EXPECT_TRUE(name->hasTrait<OpTrait::IsIsolatedFromAbove>()) << n;
  }
}
