#include "06-intermodule/IMConstPropLattice.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/MLIRContext.h"
#include "gtest/gtest.h"

using norvex::firrtl::LatticeValue;

namespace {

// The merge rule over every pair of unknown, two constants and overdefined:
// the merged value, and whether the destination reports a change.
TEST(IMConstPropLatticeTest, MergeRule) {
  mlir::MLIRContext context;
  mlir::Builder builder(&context);
  LatticeValue unknown;
  LatticeValue one(builder.getI32IntegerAttr(1));
  LatticeValue oneAgain(builder.getI32IntegerAttr(1));
  LatticeValue two(builder.getI32IntegerAttr(2));
  LatticeValue otherType(builder.getI64IntegerAttr(1));
  LatticeValue over = LatticeValue::getOverdefined();

  struct Case {
    const char *name;
    LatticeValue dest, src, expected;
    bool changed;
  };
  const Case cases[] = {
      {"unknown <- unknown", unknown, unknown, unknown, false},
      {"unknown <- constant", unknown, one, one, true},
      {"unknown <- overdefined", unknown, over, over, true},
      {"constant <- unknown", one, unknown, one, false},
      {"constant <- same constant", one, oneAgain, one, false},
      {"constant <- other constant", one, two, over, true},
      // Attributes are compared by identity: the same number of another
      // type is another constant.
      {"constant <- other type", one, otherType, over, true},
      {"constant <- overdefined", one, over, over, true},
      {"overdefined <- unknown", over, unknown, over, false},
      {"overdefined <- constant", over, one, over, false},
      {"overdefined <- overdefined", over, over, over, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LatticeValue dest = c.dest;
    EXPECT_EQ(dest.mergeIn(c.src), c.changed);
    EXPECT_TRUE(dest == c.expected);
  }

  EXPECT_TRUE(unknown.isUnknown() && !unknown.getValue());
  EXPECT_TRUE(one.isConstant() && one.getValue() == oneAgain.getValue());
  EXPECT_TRUE(over.isOverdefined() && !over.getValue());
  // A null attribute is no constant.
  EXPECT_TRUE(LatticeValue(mlir::Attribute()).isUnknown());
}

} // namespace
