#include "norvex/Support/Namespace.h"
#include "gtest/gtest.h"

using namespace norvex;

TEST(Namespace, SuffixesCountPerBaseName) {
  Namespace ns;
  EXPECT_EQ(ns.newName("a"), "a");
  EXPECT_EQ(ns.newName("a"), "a_0");
  EXPECT_EQ(ns.newName("a"), "a_1");
  // A handed-out suffixed name collides like any other, with its own counter.
  EXPECT_EQ(ns.newName("a_0"), "a_0_0");
  // The empty name is an ordinary name in an unseeded namespace.
  EXPECT_EQ(ns.newName(""), "");
  EXPECT_EQ(ns.newName(""), "_0");
}

TEST(Namespace, SeededNamesAreSkippedAndCountersKept) {
  Namespace ns;
  ns.add("a");
  ns.add("a_0");
  EXPECT_EQ(ns.newName("a"), "a_1");
  // Seeding again never resets a counter: the next try resumes at 2.
  ns.add("a");
  EXPECT_EQ(ns.newName("a"), "a_2");
}

TEST(Namespace, PairFormAndItsKey) {
  Namespace ns;
  EXPECT_EQ(ns.newName("mem", "ext"), "mem_ext");
  EXPECT_EQ(ns.newName("mem", "ext"), "mem_0_ext");
  EXPECT_EQ(ns.newName("mem", "ext"), "mem_1_ext");
  // The pair counter lives under the ordinary key "mem_:ext" (counter 2).
  EXPECT_TRUE(ns.contains("mem_:ext"));
  EXPECT_EQ(ns.newName("mem_:ext"), "mem_:ext_2");
}
