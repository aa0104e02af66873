//===- OMTest.cpp - the object-model dialect as a dependent dialect -------===//

#include "TestSupport.h"
#include "mlir/Pass/PassManager.h"
#include "norvex/Dialect/OM/OMDialect.h"

using namespace mlir;
using namespace norvex;

namespace {

/// A pass that only declares the object-model dialect as a dependency.
struct NeedsOMPass : PassWrapper<NeedsOMPass, OperationPass<ModuleOp>> {
  // Gives the pass an explicit TypeID. A type in an anonymous namespace needs one, since MLIR's
  // fallback derives the ID from a type name that must be unique across the program.
  MLIR_DEFINE_EXPLICIT_INTERNAL_INLINE_TYPE_ID(NeedsOMPass)
  void getDependentDialects(DialectRegistry &registry) const override {
    // The pass manager loads the registered dialects into the context before it starts the passes,
    // because a dialect must not be loaded while a multithreaded pipeline runs.
    registry.insert<om::OMDialect>();
  }
  // Empty on purpose: loading happens ahead of this call, so the pass needs no work of its own for
  // the test to observe it.
  void runOnOperation() override {}
};

TEST(OMTest, LoadsAsDependentDialect) {
  // A context of its own, not one from a fixture, so that nothing has loaded the dialect
  // beforehand.
  MLIRContext context;
  OwningOpRef<ModuleOp> module = ModuleOp::create(UnknownLoc::get(&context));
  // The lookup by name returns null for a dialect that is not loaded and does not load it. Without
  // this check the lookup after the run would not prove that the pass caused the loading.
  EXPECT_EQ(context.getLoadedDialect("om"), nullptr);
  PassManager pm(&context);
  pm.addPass(std::make_unique<NeedsOMPass>());
  ASSERT_TRUE(succeeded(pm.run(*module)));
  auto *dialect = context.getLoadedDialect<om::OMDialect>();
  ASSERT_NE(dialect, nullptr);
  EXPECT_EQ(dialect->getNamespace(), "om");
}

} // namespace

//===----------------------------------------------------------------------===//
// The dialect's builders, interfaces and types
//===----------------------------------------------------------------------===//

#include "mlir/IR/AttrTypeSubElements.h"
#include "norvex/Dialect/OM/OMOps.h"
#include "norvex/Support/ConversionPatternSet.h"

namespace {

// Builds object-model IR by hand next to the parsed module of the base fixture. What `builder`
// creates lands at the end of `top`, which owns it, so verifying `top` covers all of it. `loc` is
// declared before `top` because members are initialized in declaration order and `top` is created
// from it.
class OMBuildTest : public test::CircuitTest {
protected:
  OMBuildTest()
      : builder(&context), loc(UnknownLoc::get(&context)),
        top(ModuleOp::create(loc)) {
    builder.setInsertionPointToEnd(top->getBody());
  }

  Type basePath() { return om::BasePathType::get(&context); }
  Type string() { return om::StringType::get(&context); }

  OpBuilder builder;
  Location loc;
  OwningOpRef<ModuleOp> top;
};

// Each create form gives IR that verifies once the class bodies are filled
// in, and the builders without a result type infer it.
TEST_F(OMBuildTest, CreateFormsVerify) {
  // The simple form makes the body and its fields operation too: field i returns parameter i, so
  // field 1, "direction", is block argument 1.
  auto rtlPort = om::ClassOp::buildSimpleClassOp(
      builder, loc, "RtlPort", {"ref", "direction", "width"},
      {"ref", "direction", "width"},
      {om::PathType::get(&context), string(), om::OMIntegerType::get(&context)});
  ASSERT_TRUE(rtlPort.getBodyBlock());
  EXPECT_EQ(rtlPort.getFieldsOp().getFields().size(), 3u);
  EXPECT_EQ(rtlPort.getFieldsOp().getFields()[1],
            rtlPort.getBodyBlock()->getArgument(1));

  auto ext = om::ClassExternOp::create(
      builder, loc, str("Ext_Class"), ArrayRef<StringRef>{"basepath"},
      {str("f")}, {NamedAttribute(str("f"), TypeAttr::get(string()))});
  EXPECT_EQ(ext.getBodyBlock(), nullptr);
  // The external class starts with an empty region, hence the null body block above. The block and
  // its one argument, matching the single parameter name "basepath", are supplied by hand.
  ext.getBody().push_back(new Block());
  ext.getBodyBlock()->addArgument(basePath(), loc);

  // This order is binding: the values given to the fields operation at the end of the test follow
  // it, first the list for "ports", then the string for "s".
  SmallVector<Attribute> fieldNames{str("ports"), str("s")};
  auto listType = om::ListType::get(om::ClassType::get(
      &context, FlatSymbolRefAttr::get(&context, "RtlPort")));
  SmallVector<NamedAttribute> fieldTypes{
      {str("ports"), TypeAttr::get(listType)},
      {str("s"), TypeAttr::get(string())}};
  auto cls = om::ClassOp::create(builder, loc, str("Top_Class"),
                                 ArrayRef<StringRef>{"basepath"}, fieldNames,
                                 fieldTypes);
  EXPECT_TRUE(cls.getBody().empty());
  Block *body = new Block();
  cls.getBody().push_back(body);
  Value bp = body->addArgument(basePath(), loc);
  // A second builder fills the body, while `builder` keeps its insertion point at module level.
  OpBuilder b = OpBuilder::atBlockEnd(body);

  // No operation in `top` defines the symbol "nla", yet the final verification is expected to
  // pass, so that verification does not depend on resolving it.
  auto base = om::BasePathCreateOp::create(
      b, loc, bp, FlatSymbolRefAttr::get(&context, "nla"));
  // The target kind is passed as the raw value 3, which the check below reads back as
  // MemberReference.
  auto path = om::PathCreateOp::create(
      b, loc, om::PathType::get(&context), om::TargetKindAttr::get(&context, 3),
      base, FlatSymbolRefAttr::get(&context, "nla"));
  EXPECT_EQ(path.getTargetKind(), om::TargetKind::MemberReference);
  auto empty = om::EmptyPathOp::create(b, loc);
  EXPECT_EQ(empty.getType(), om::PathType::get(&context));
  auto dir = om::ConstantOp::create(b, loc, string(),
                                    StringAttr::get(&context, "Input"));
  EXPECT_EQ(dir.getType(), string());
  auto width = om::ConstantOp::create(
      b, loc, om::OMIntegerType::get(&context),
      om::IntegerAttr::get(&context, b.getI64IntegerAttr(8)));
  auto flag = om::ConstantOp::create(b, loc, b.getBoolAttr(true));
  EXPECT_EQ(flag.getType(), b.getI1Type());
  auto port = om::ObjectOp::create(
      b, loc, om::ClassType::get(&context, FlatSymbolRefAttr::get(&context, "RtlPort")),
      "RtlPort", ValueRange{path, dir});
  // The object was created with two of its three actual parameters. Appending `width` completes
  // them in the order RtlPort declares: ref, direction, width.
  port.getActualParamsMutable().append(ValueRange{width});
  EXPECT_EQ(port.getClassName(), "RtlPort");
  auto list = om::ListCreateOp::create(b, loc, listType, ValueRange{port});
  auto concat =
      om::ListConcatOp::create(b, loc, listType, ValueRange{list, list});
  auto obj = om::ObjectOp::create(
      b, loc, om::ClassType::get(&context, FlatSymbolRefAttr::get(&context, "Ext_Class")),
      str("Ext_Class"), ValueRange{bp});
  auto field = om::ObjectFieldOp::create(b, loc, string(), obj, str("f"));

  // Inferred result types.
  auto andOp = om::IntegerAndOp::create(b, loc, flag, flag);
  EXPECT_EQ(andOp.getType(), b.getI1Type());
  auto add = om::IntegerAddOp::create(b, loc, width, width);
  EXPECT_EQ(add.getType(), om::OMIntegerType::get(&context));
  auto eq = om::PropEqOp::create(b, loc, field, dir);
  EXPECT_EQ(eq.getType(), b.getI1Type());
  auto any = om::AnyCastOp::create(b, loc, obj);
  EXPECT_EQ(any.getType(), om::AnyType::get(&context));
  auto cat = om::StringConcatOp::create(b, loc, ValueRange{dir, field}, {});
  EXPECT_EQ(cat.getType(), string());
  auto assertOp = om::PropertyAssertOp::create(b, loc, eq, "equal");
  auto unknown = om::UnknownValueOp::create(b, loc, string());
  // Every operation but the assertion is free of effects.
  EXPECT_FALSE(isPure(assertOp));
  for (Operation *op : {cls.getOperation(), ext.getOperation(),
                        unknown.getOperation(), port.getOperation()})
    EXPECT_TRUE(isPure(op)) << op->getName().getStringRef().str();

  {
    // Without its fields operation the class does not verify.
    ScopedDiagnosticHandler silence(&context,
                                    [](Diagnostic &) { return success(); });
    // The handler returns success, which marks the expected error as handled and keeps it out of
    // the test output. It is removed at the end of the scope, so an unexpected error from the
    // later verification is still reported.
    EXPECT_TRUE(failed(verify(*top)));
  }
  // One location per field, two here, and the values in the order of `fieldNames`: `concat` has
  // the list type of "ports", `cat` the string type of "s".
  cls.addNewFieldsOp(b, {loc, loc}, ValueRange{concat, cat});
  EXPECT_TRUE(succeeded(verify(*top)));
  EXPECT_EQ(cls.getFieldsOp().getFieldLocsAttr().size(), 2u);
}

TEST_F(OMBuildTest, ClassLikeFieldsAndTypeWalks) {
  auto fstring = firrtl::StringType::get(&context);
  // Field "b" gets a name but no type entry, which is why its type lookup gives nullopt. The class
  // has no body block either; it is queried but never verified.
  auto cls = om::ClassOp::create(
      builder, loc, str("C"), ArrayRef<StringRef>{}, {str("a"), str("b")},
      {NamedAttribute(str("a"), TypeAttr::get(om::ListType::get(fstring)))});
  auto classLike = cast<om::ClassLike>(cls.getOperation());
  EXPECT_EQ(classLike.getFieldNames().size(), 2u);
  EXPECT_EQ(classLike.getFieldType(str("a")), om::ListType::get(fstring));
  EXPECT_EQ(classLike.getFieldType(str("b")), std::nullopt);
  EXPECT_EQ(classLike.getBodyBlock(), nullptr);

  // The walker reaches the FIRRTL string inside the list.
  bool sawFIRRTL = false;
  AttrTypeWalker walker;
  walker.addWalk([&](Type type) {
    if (isa<firrtl::StringType>(type))
      sawFIRRTL = true;
  });
  // The walk starts at the attribute holding the field types and descends through the type
  // attribute of "a" and the list type to its element.
  walker.walk(cls.getFieldTypesAttr());
  EXPECT_TRUE(sawFIRRTL);

  // Field types are replaced in place.
  AttrTypeReplacer replacer;
  replacer.addReplacement([&](Type type) -> std::optional<Type> {
    if (isa<firrtl::StringType>(type))
      return om::StringType::get(&context);
    // Returning nullopt declines this type but lets the replacer descend into it, so the list is
    // rebuilt around its new element type.
    return std::nullopt;
  });
  classLike.replaceFieldTypes(replacer);
  EXPECT_EQ(classLike.getFieldType(str("a")),
            om::ListType::get(om::StringType::get(&context)));
  cls.erase();
}

/// Retypes the arguments of a class with the converter; counts its calls in
/// the extra argument it is built with.
struct ClassSignaturePattern : OpConversionPattern<om::ClassOp> {
  // `calls` is kept by reference, so the counter must outlive the pattern set. The reference also
  // lets the const rewrite method increment it.
  ClassSignaturePattern(const TypeConverter &converter, MLIRContext *context,
                        unsigned &calls)
      : OpConversionPattern(converter, context), calls(calls) {}
  LogicalResult
  matchAndRewrite(om::ClassOp op, OpAdaptor,
                  ConversionPatternRewriter &rewriter) const override {
    ++calls;
    // Converts the block argument types of the body; it fails if the converter has no result for
    // one of them.
    if (failed(rewriter.convertRegionTypes(&op.getBody(), *typeConverter)))
      return failure();
    // The class operation itself stays, so the empty in-place update tells the driver that the
    // root was handled. The conversion driver expects a successful pattern to replace its root or
    // modify it in place.
    rewriter.modifyOpInPlace(op, [] {});
    return success();
  }
  unsigned &calls;
};

TEST_F(OMBuildTest, ConversionPatternSetAddsClassAndFunctionPatterns) {
  parse(R"mlir(
    om.class @C(%a: !firrtl.Bool, %b: !firrtl.Bool) -> (r: !firrtl.Bool) {
      %0 = firrtl.bool.and %a, %b : (!firrtl.Bool, !firrtl.Bool) -> !firrtl.Bool
      om.class.fields %0 : !firrtl.Bool
    }
  )mlir");
  TypeConverter converter;
  converter.addConversion([](Type type) -> std::optional<Type> {
    if (isa<firrtl::BoolType>(type))
      return IntegerType::get(type.getContext(), 1);
    // Types other than the FIRRTL boolean map to themselves and so count as legal.
    return type;
  });
  auto cast = [](OpBuilder &b, Type type, ValueRange inputs,
                 Location loc) -> Value {
    return UnrealizedConversionCastOp::create(b, loc, type, inputs)
        .getResult(0);
  };
  // The same cast bridges both directions: back to the old type for users not yet converted, and
  // to the new type for patterns that need converted operands.
  converter.addSourceMaterialization(cast);
  converter.addTargetMaterialization(cast);
  ConversionTarget target(context);
  target.addIllegalDialect<firrtl::FIRRTLDialect>();
  target.addLegalDialect<om::OMDialect>();
  // This rule for one operation takes precedence over the dialect-wide one above. The class is
  // illegal while an argument has a FIRRTL type, which makes its pattern run, and legal once both
  // are i1.
  target.addDynamicallyLegalOp<om::ClassOp>([](om::ClassOp op) {
    return llvm::none_of(op.getBodyBlock()->getArgumentTypes(), [](Type t) {
      return isa<firrtl::FIRRTLDialect>(t.getDialect());
    });
  });
  target.addLegalOp<UnrealizedConversionCastOp>();

  unsigned calls = 0;
  ConversionPatternSet patterns(&context, converter);
  // Just the extra constructor argument is passed; the set supplies the converter and context it
  // was built with.
  patterns.add<ClassSignaturePattern>(calls);
  // The function form needs no pattern class. Its adaptor carries the converted operands, so the
  // new operation is built on i1 values and infers an i1 result.
  patterns.add<firrtl::BoolAndOp>(
      [](firrtl::BoolAndOp op, firrtl::BoolAndOp::Adaptor adaptor,
         ConversionPatternRewriter &rewriter) -> LogicalResult {
        rewriter.replaceOpWithNewOp<om::IntegerAndOp>(op, adaptor.getLhs(),
                                                      adaptor.getRhs());
        return success();
      });
  EXPECT_EQ(patterns.getNativePatterns().size(), 2u);
  EXPECT_EQ(patterns.getNativePatterns()[1]->getBenefit(), PatternBenefit(1));
  ASSERT_TRUE(succeeded(
      applyPartialConversion(*module, target, std::move(patterns))));
  // One rewrite makes the class legal, so the driver has no reason to apply the pattern to it
  // again.
  EXPECT_EQ(calls, 1u);
  auto cls = *module->getBody()->getOps<om::ClassOp>().begin();
  auto andOps = llvm::to_vector(cls.getBodyBlock()->getOps<om::IntegerAndOp>());
  ASSERT_EQ(andOps.size(), 1u);
  auto i1 = IntegerType::get(&context, 1);
  EXPECT_EQ(andOps[0].getType(), i1);
  // The operands are the converted block arguments themselves, with no cast left in between.
  EXPECT_EQ(andOps[0].getLhs(), cls.getBodyBlock()->getArgument(0));
  EXPECT_EQ(andOps[0].getLhs().getType(), i1);
  EXPECT_EQ(andOps[0].getRhs(), cls.getBodyBlock()->getArgument(1));
  EXPECT_TRUE(cls.getBodyBlock()->getOps<firrtl::BoolAndOp>().empty());
}

} // namespace
