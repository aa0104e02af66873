//===- HWArraysTest.cpp - arrays, structures, constants, open arrays ------===//

#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/Verifier.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/SV/SVOps.h"
#include "llvm/Support/MathExtras.h"
#include "llvm/Support/raw_ostream.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;

namespace {

class HWArraysTest : public ::testing::Test {
protected:
  HWArraysTest() : b(&ctx) {
    ctx.loadDialect<hw::HWDialect, sv::SVDialect>();
    module = ModuleOp::create(b.getUnknownLoc());
    b.setInsertionPointToEnd(module->getBody());
  }

  static std::string str(Type type) {
    std::string text;
    llvm::raw_string_ostream os(text);
    type.print(os);
    return text;
  }

  // A value of the given type with no defining computation.
  Value opaque(Type type) {
    return UnrealizedConversionCastOp::create(b, b.getUnknownLoc(),
                                              TypeRange{type}, ValueRange{})
        .getResult(0);
  }

  // Turns a packed array (of arrays) of integers into unpacked arrays built
  // element by element, highest index first, as a caller handing arrays to
  // foreign functions does.
  Value unpack(Value value) {
    auto array = llvm::dyn_cast<hw::ArrayType>(value.getType());
    if (!array)
      return value;
    uint64_t n = array.getNumElements();
    SmallVector<Value> elements;
    Type elementType;
    for (uint64_t i = n; i-- > 0;) {
      auto index = hw::ConstantOp::create(
          b, b.getUnknownLoc(), APInt(llvm::Log2_64_Ceil(n), i));
      auto get = hw::ArrayGetOp::create(b, b.getUnknownLoc(), value, index);
      elements.push_back(unpack(get));
      elementType = elements.back().getType();
    }
    if (!elementType)
      elementType = array.getElementType();
    return sv::UnpackedArrayCreateOp::create(
        b, b.getUnknownLoc(), hw::UnpackedArrayType::get(elementType, n),
        elements);
  }

  MLIRContext ctx;
  OpBuilder b;
  OwningOpRef<ModuleOp> module;
};

TEST_F(HWArraysTest, CreateFormsBuildVerifyingIR) {
  // A zero-bit constant reads the only element of a one-element array.
  auto zero = hw::ConstantOp::create(b, b.getUnknownLoc(), APInt::getZero(0));
  EXPECT_EQ(str(zero.getType()), "i0");
  Type i8 = b.getIntegerType(8);
  auto get = hw::ArrayGetOp::create(b, b.getUnknownLoc(),
                                    opaque(hw::ArrayType::get(i8, 1)), zero);
  EXPECT_EQ(get.getType(), i8);

  // Nested arrays unpack level by level and open in one cast.
  Value nested = opaque(hw::ArrayType::get(hw::ArrayType::get(i8, 1), 3));
  auto unpacked = unpack(nested);
  EXPECT_EQ(str(unpacked.getType()), "!hw.UArray<3 x !hw.UArray<1 x i8>>");
  auto open = sv::UnpackedOpenArrayCastOp::create(
      b, b.getUnknownLoc(),
      sv::UnpackedOpenArrayType::get(sv::UnpackedOpenArrayType::get(i8)),
      unpacked);
  // Elements are listed from the highest index down: the first operand of
  // the outer create is element 2, read with a two-bit index.
  auto outer = unpacked.getDefiningOp<sv::UnpackedArrayCreateOp>();
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer.getInputs().size(), 3u);
  auto firstGet = outer.getInputs()[0]
                      .getDefiningOp<sv::UnpackedArrayCreateOp>()
                      .getInputs()[0]
                      .getDefiningOp<hw::ArrayGetOp>()
                      .getInput()
                      .getDefiningOp<hw::ArrayGetOp>();
  ASSERT_TRUE(firstGet);
  auto firstIndex = firstGet.getIndex().getDefiningOp<hw::ConstantOp>();
  EXPECT_EQ(firstIndex.getValue().getBitWidth(), 2u);
  EXPECT_EQ(firstIndex.getValue().getZExtValue(), 2u);

  // A zero-length array is created from no operand.
  auto empty = unpack(opaque(hw::ArrayType::get(i8, 0)));
  EXPECT_EQ(str(empty.getType()), "!hw.UArray<0 x i8>");
  sv::UnpackedOpenArrayCastOp::create(
      b, b.getUnknownLoc(), sv::UnpackedOpenArrayType::get(i8), empty);

  // Wide constants keep every bit.
  auto wide = hw::ConstantOp::create(b, b.getUnknownLoc(),
                                     APInt::getOneBitSet(70, 69));
  EXPECT_EQ(wide.getValue().countr_zero(), 69u);

  EXPECT_TRUE(succeeded(verify(*module)));
  EXPECT_TRUE(open);
}

TEST_F(HWArraysTest, ConstantsFoldAndMaterialize) {
  auto c = hw::ConstantOp::create(b, b.getUnknownLoc(), APInt(4, 5));
  SmallVector<OpFoldResult> folded;
  ASSERT_TRUE(succeeded(c->fold(folded)));
  ASSERT_EQ(folded.size(), 1u);
  auto attr = llvm::dyn_cast<IntegerAttr>(llvm::cast<Attribute>(folded[0]));
  ASSERT_TRUE(attr);
  EXPECT_EQ(attr.getValue(), APInt(4, 5));

  Dialect *hw = ctx.getLoadedDialect<hw::HWDialect>();
  Operation *made =
      hw->materializeConstant(b, attr, attr.getType(), b.getUnknownLoc());
  ASSERT_TRUE(made && llvm::isa<hw::ConstantOp>(made));
  EXPECT_EQ(llvm::cast<hw::ConstantOp>(made).getValue(), APInt(4, 5));
  // Only an integer of the attribute's own type is materialized.
  EXPECT_FALSE(hw->materializeConstant(b, attr, b.getIntegerType(8),
                                       b.getUnknownLoc()));
  EXPECT_FALSE(hw->materializeConstant(b, b.getStringAttr("x"),
                                       b.getIntegerType(8), b.getUnknownLoc()));
}

TEST_F(HWArraysTest, ReplacerReachesFieldsAndElements) {
  Type i8 = b.getIntegerType(8), i16 = b.getIntegerType(16);
  auto name = [&](StringRef s) { return b.getStringAttr(s); };
  Type type = hw::StructType::get(
      &ctx, {{name("a"), i8},
             {name("b"), hw::ArrayType::get(hw::UnpackedArrayType::get(
                                                 sv::UnpackedOpenArrayType::get(i8), 2),
                                             3)}});
  AttrTypeReplacer replacer;
  replacer.addReplacement([&](IntegerType t) -> std::optional<Type> {
    if (t == i8)
      return i16;
    return std::nullopt;
  });
  replacer.addReplacement([&](StringAttr s) -> std::optional<Attribute> {
    if (s.getValue() == "b")
      return name("renamed");
    return std::nullopt;
  });
  EXPECT_EQ(str(replacer.replace(type)),
            "!hw.Struct<a: i16, renamed: "
            "!hw.Array<3 x !hw.UArray<2 x !sv.OpenArray<i16>>>>");

  unsigned ints = 0;
  type.walk([&](IntegerType) { ++ints; });
  EXPECT_EQ(ints, 1u); // both fields hold the one uniqued i8
  auto st = llvm::cast<hw::StructType>(type);
  EXPECT_EQ(st.getFieldType("a"), i8);
  EXPECT_EQ(st.getFieldIndex("b"), 1u);
  EXPECT_FALSE(st.getFieldType("c"));
}

} // namespace
