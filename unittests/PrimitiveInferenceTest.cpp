// Result type inference of every primitive op, over known, unknown and zero
// widths, both signednesses, const and non-const operands, and the operand
// errors inference reports.

#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/Verifier.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "gtest/gtest.h"
#include <functional>
#include <map>
#include <set>

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

using InferFn = std::function<FIRRTLType(MLIRContext *, ArrayRef<Type>,
                                         ArrayRef<uint32_t>, Location)>;

// Adapts a two-operand op's static inference to the common InferFn signature, so the dispatch
// table can hold it next to ops of another arity. It reads t[0] and t[1] without checking the
// length, so a row for such an op must list at least two operand types; attributes are ignored.
template <typename Op> InferFn binary() {
  return [](MLIRContext *, ArrayRef<Type> t, ArrayRef<uint32_t>, Location l) {
    return Op::inferReturnType(t[0], t[1], l);
  };
}
// Same adapter for one operand. Only t[0] is read, so extra operands or attributes in a row would
// go unnoticed rather than fail.
template <typename Op> InferFn unary() {
  return [](MLIRContext *, ArrayRef<Type> t, ArrayRef<uint32_t>, Location l) {
    return Op::inferReturnType(t[0], l);
  };
}
// Adapter for one operand plus one integer. The row {"head", {"UInt<8>"}, {3}} becomes
// inferReturnType(UInt<8>, 3, loc). Both t[0] and a[0] must exist, so a row that leaves the
// attribute list empty would read past its end.
template <typename Op> InferFn amount() {
  return [](MLIRContext *, ArrayRef<Type> t, ArrayRef<uint32_t> a,
            Location l) { return Op::inferReturnType(t[0], a[0], l); };
}

// Turns a type into the text that the tables compare against, including the `!firrtl.` prefix that
// the rows leave out. A null type gets a marker of its own.
std::string str(Type type) {
  std::string text;
  llvm::raw_string_ostream os(text);
  if (type)
    os << type;
  else
    os << "<null>";
  // Returning text without a flush relies on raw_string_ostream writing straight through to its
  // string.
  return text;
}

// Maps the op name used in the rows to its inference. The key has a second job: ResultTypes builds
// "'firrtl.<key>' op" from it to check error messages, so it must match the op's real name after
// the dialect prefix.
const std::map<std::string, InferFn> &inferenceFunctions() {
  // Built on the first call and shared by the tests afterwards. A name entered twice would still
  // compile, but the map would keep only one of the two entries.
  static const std::map<std::string, InferFn> fns = {
      {"add", binary<AddPrimOp>()},
      {"sub", binary<SubPrimOp>()},
      {"mul", binary<MulPrimOp>()},
      {"div", binary<DivPrimOp>()},
      {"rem", binary<RemPrimOp>()},
      {"and", binary<AndPrimOp>()},
      {"or", binary<OrPrimOp>()},
      {"xor", binary<XorPrimOp>()},
      {"lt", binary<LTPrimOp>()},
      {"leq", binary<LEQPrimOp>()},
      {"gt", binary<GTPrimOp>()},
      {"geq", binary<GEQPrimOp>()},
      {"eq", binary<EQPrimOp>()},
      {"neq", binary<NEQPrimOp>()},
      {"dshl", binary<DShlPrimOp>()},
      {"dshlw", binary<DShlwPrimOp>()},
      {"dshr", binary<DShrPrimOp>()},
      {"elementwise.or", binary<ElementwiseOrPrimOp>()},
      {"elementwise.and", binary<ElementwiseAndPrimOp>()},
      {"elementwise.xor", binary<ElementwiseXorPrimOp>()},
      {"cat",
       [](MLIRContext *ctx, ArrayRef<Type> t, ArrayRef<uint32_t>, Location l) {
         // Takes the whole operand list, since cat accepts any number of operands. The context is
         // passed because an empty list has no type to get one from, yet must still give UInt<0>.
         return CatPrimOp::inferReturnType(ctx, t, l);
       }},
      {"neg", unary<NegPrimOp>()},
      {"cvt", unary<CvtPrimOp>()},
      {"not", unary<NotPrimOp>()},
      {"andr", unary<AndRPrimOp>()},
      {"orr", unary<OrRPrimOp>()},
      {"xorr", unary<XorRPrimOp>()},
      {"asUInt", unary<AsUIntPrimOp>()},
      {"asSInt", unary<AsSIntPrimOp>()},
      {"asClock", unary<AsClockPrimOp>()},
      {"asAsyncReset", unary<AsAsyncResetPrimOp>()},
      {"asReset", unary<AsResetPrimOp>()},
      {"bits",
       [](MLIRContext *, ArrayRef<Type> t, ArrayRef<uint32_t> a, Location l) {
         // The high bit comes first, then the low bit: {7, 4} on UInt<8> gives 7 - 4 + 1 = 4 bits.
         // A row needs both numbers.
         return BitsPrimOp::inferReturnType(t[0], a[0], a[1], l);
       }},
      {"head", amount<HeadPrimOp>()},
      {"tail", amount<TailPrimOp>()},
      {"pad", amount<PadPrimOp>()},
      {"shl", amount<ShlPrimOp>()},
      {"shr", amount<ShrPrimOp>()},
      {"mux",
       [](MLIRContext *, ArrayRef<Type> t, ArrayRef<uint32_t>, Location l) {
         // The selector comes first, then the two inputs whose common type is the result.
         return MuxPrimOp::inferReturnType(t[0], t[1], t[2], l);
       }},
      {"multibitmux",
       [](MLIRContext *, ArrayRef<Type> t, ArrayRef<uint32_t>, Location l) {
         // The index is t[0] and the remaining types are the inputs. A row with only the index
         // passes an empty input list, which is how the "at least one input" error is reached; a
         // row with no operands at all would break drop_front.
         return MultibitMuxOp::inferReturnType(t[0], t.drop_front(), l);
       }},
  };
  // Callers get the same map object each time, so an iterator from one call may be compared with
  // end() from another, as ResultTypes does.
  return fns;
}

/// One inference: operand types (without the `!firrtl.` prefix), integer
/// attributes, and the expected result type, or "error: <part of message>".
struct Case {
  // Key into inferenceFunctions(); a name missing there aborts ResultTypes.
  const char *op;
  std::vector<const char *> operands;
  // Handed on in the order the op's adapter reads them, so for bits the high bit precedes the low
  // bit.
  std::vector<uint32_t> attrs;
  // A type must match the printed result character for character, spacing included, while an error
  // needs only a fragment of the message.
  const char *expected;
};

// Some expected widths need a derivation. Signed div grows by one bit because -128 / -1 = 128 does
// not fit SInt<8>. dshl gives w + 2^n - 1, so 8 bits shifted by UInt<3> make 8 + 7 = 15. The
// largest width accepted here is 2147483647: UInt<0> shifted by UInt<31> just reaches it, and
// UInt<1> goes one over and fails. shr bottoms out at 0 bits for UInt but at 1 for SInt, which
// keeps its sign bit. A mux of const inputs loses const when the selector is not const.
const Case cases[] = {
    // Arithmetic.
    {"add", {"UInt<8>", "UInt<4>"}, {}, "UInt<9>"},
    {"add", {"SInt<3>", "SInt<5>"}, {}, "SInt<6>"},
    {"add", {"UInt<0>", "UInt<0>"}, {}, "UInt<1>"},
    {"add", {"UInt", "UInt<4>"}, {}, "UInt"},
    {"add", {"const.UInt<2>", "const.UInt<2>"}, {}, "const.UInt<3>"},
    {"add", {"const.UInt<2>", "UInt<2>"}, {}, "UInt<3>"},
    {"add", {"Alias<W = UInt<4>>", "UInt<4>"}, {}, "UInt<5>"},
    {"add", {"UInt<2>", "SInt<2>"}, {}, "error: same signedness"},
    {"add", {"Clock", "UInt<2>"}, {}, "error: must be uint or sint"},
    {"add", {"UInt<2147483647>", "UInt<1>"}, {}, "error: too large"},
    {"sub", {"SInt<8>", "SInt<8>"}, {}, "SInt<9>"},
    {"sub", {"SInt", "SInt<1>"}, {}, "SInt"},
    {"mul", {"UInt<8>", "UInt<4>"}, {}, "UInt<12>"},
    {"mul", {"SInt<0>", "SInt<3>"}, {}, "SInt<3>"},
    {"mul", {"SInt<4>", "SInt"}, {}, "SInt"},
    {"mul", {"const.SInt<2>", "const.SInt<2>"}, {}, "const.SInt<4>"},
    {"div", {"UInt<8>", "UInt<4>"}, {}, "UInt<8>"},
    {"div", {"SInt<8>", "SInt<4>"}, {}, "SInt<9>"},
    {"div", {"UInt<8>", "UInt"}, {}, "UInt<8>"},
    {"div", {"UInt", "UInt<8>"}, {}, "UInt"},
    {"div", {"SInt<0>", "SInt<2>"}, {}, "SInt<1>"},
    {"div", {"SInt<2>", "UInt<2>"}, {}, "error: same signedness"},
    {"rem", {"UInt<8>", "UInt<4>"}, {}, "UInt<4>"},
    {"rem", {"SInt<3>", "SInt<8>"}, {}, "SInt<3>"},
    {"rem", {"UInt<8>", "UInt"}, {}, "UInt"},
    {"rem", {"UInt<0>", "UInt<4>"}, {}, "UInt<0>"},
    // Bitwise ops take either signedness and give UInt.
    {"and", {"UInt<8>", "UInt<4>"}, {}, "UInt<8>"},
    {"and", {"SInt<3>", "SInt<5>"}, {}, "UInt<5>"},
    {"and", {"SInt<3>", "UInt<5>"}, {}, "UInt<5>"},
    {"and", {"UInt", "UInt<1>"}, {}, "UInt"},
    {"or", {"const.UInt<2>", "const.SInt<3>"}, {}, "const.UInt<3>"},
    {"or", {"UInt<0>", "UInt<0>"}, {}, "UInt<0>"},
    {"xor", {"SInt<4>", "SInt"}, {}, "UInt"},
    {"xor", {"UInt<1>", "Reset"}, {}, "error: must be uint or sint"},
    // Comparisons.
    {"lt", {"UInt<8>", "UInt<4>"}, {}, "UInt<1>"},
    {"leq", {"SInt<2>", "SInt<9>"}, {}, "UInt<1>"},
    {"gt", {"UInt", "UInt"}, {}, "UInt<1>"},
    {"geq", {"UInt<0>", "UInt<0>"}, {}, "UInt<1>"},
    {"eq", {"const.SInt<2>", "const.SInt<2>"}, {}, "const.UInt<1>"},
    {"eq", {"const.SInt<2>", "SInt<2>"}, {}, "UInt<1>"},
    {"neq", {"UInt<2>", "SInt<2>"}, {}, "error: same signedness"},
    {"lt", {"SInt<2>", "UInt<2>"}, {}, "error: same signedness"},
    // Concatenation.
    {"cat", {}, {}, "UInt<0>"},
    {"cat", {"UInt<3>", "SInt<4>"}, {}, "UInt<7>"},
    {"cat", {"UInt<3>", "UInt"}, {}, "UInt"},
    {"cat", {"UInt<0>", "UInt<0>"}, {}, "UInt<0>"},
    {"cat", {"const.UInt<1>", "const.SInt<2>"}, {}, "const.UInt<3>"},
    {"cat", {"const.UInt<1>", "SInt<2>"}, {}, "UInt<3>"},
    {"cat", {"Clock"}, {}, "error: must be uint or sint"},
    // Dynamic shifts.
    {"dshl", {"UInt<8>", "UInt<3>"}, {}, "UInt<15>"},
    {"dshl", {"SInt<4>", "UInt<2>"}, {}, "SInt<7>"},
    {"dshl", {"UInt<0>", "UInt<0>"}, {}, "UInt<0>"},
    {"dshl", {"UInt<8>", "UInt"}, {}, "UInt"},
    {"dshl", {"UInt", "UInt<3>"}, {}, "UInt"},
    {"dshl", {"const.UInt<1>", "const.UInt<1>"}, {}, "const.UInt<2>"},
    {"dshl", {"UInt<0>", "UInt<31>"}, {}, "UInt<2147483647>"},
    {"dshl", {"UInt<1>", "UInt<31>"}, {}, "error: shift amount too large"},
    {"dshl", {"UInt<1>", "UInt<64>"}, {}, "error: shift amount too large"},
    {"dshl", {"UInt<8>", "SInt<3>"}, {}, "error: shift amount must be uint"},
    {"dshlw", {"SInt<8>", "UInt<3>"}, {}, "SInt<8>"},
    {"dshlw", {"UInt", "UInt<3>"}, {}, "UInt"},
    {"dshr", {"UInt<8>", "UInt"}, {}, "UInt<8>"},
    {"dshr", {"const.SInt<0>", "const.UInt<2>"}, {}, "const.SInt<0>"},
    {"dshr", {"Clock", "UInt<2>"}, {}, "error: must be uint or sint"},
    // Unary arithmetic and reductions.
    {"neg", {"UInt<4>"}, {}, "SInt<5>"},
    {"neg", {"SInt<4>"}, {}, "SInt<5>"},
    {"neg", {"UInt<0>"}, {}, "SInt<1>"},
    {"neg", {"const.SInt"}, {}, "const.SInt"},
    {"cvt", {"UInt<4>"}, {}, "SInt<5>"},
    {"cvt", {"SInt<4>"}, {}, "SInt<4>"},
    {"cvt", {"UInt"}, {}, "SInt"},
    {"cvt", {"UInt<0>"}, {}, "SInt<1>"},
    {"not", {"SInt<4>"}, {}, "UInt<4>"},
    {"not", {"UInt"}, {}, "UInt"},
    {"not", {"const.UInt<0>"}, {}, "const.UInt<0>"},
    {"andr", {"SInt<4>"}, {}, "UInt<1>"},
    {"orr", {"UInt"}, {}, "UInt<1>"},
    {"xorr", {"UInt<0>"}, {}, "UInt<1>"},
    {"xorr", {"const.SInt<3>"}, {}, "const.UInt<1>"},
    {"andr", {"AsyncReset"}, {}, "error: must be uint or sint"},
    // Casts.
    {"asUInt", {"SInt<4>"}, {}, "UInt<4>"},
    {"asUInt", {"SInt"}, {}, "UInt"},
    {"asUInt", {"Clock"}, {}, "UInt<1>"},
    {"asUInt", {"AsyncReset"}, {}, "UInt<1>"},
    {"asUInt", {"Reset"}, {}, "UInt<1>"},
    {"asUInt", {"const.Clock"}, {}, "const.UInt<1>"},
    {"asUInt", {"Analog<1>"}, {}, "error: must be uint, sint, clock"},
    {"asSInt", {"UInt<0>"}, {}, "SInt<0>"},
    {"asSInt", {"Reset"}, {}, "SInt<1>"},
    {"asSInt", {"const.UInt<3>"}, {}, "const.SInt<3>"},
    {"asClock", {"UInt<1>"}, {}, "Clock"},
    {"asClock", {"SInt<1>"}, {}, "Clock"},
    {"asClock", {"UInt"}, {}, "Clock"},
    {"asClock", {"AsyncReset"}, {}, "Clock"},
    {"asClock", {"const.UInt<1>"}, {}, "const.Clock"},
    {"asClock", {"UInt<2>"}, {}, "error: must be a 1-bit"},
    {"asClock", {"UInt<0>"}, {}, "error: must be a 1-bit"},
    {"asAsyncReset", {"Reset"}, {}, "AsyncReset"},
    {"asAsyncReset", {"const.SInt<1>"}, {}, "const.AsyncReset"},
    {"asReset", {"UInt<1>"}, {}, "Reset"},
    {"asReset", {"Analog<1>"}, {}, "error: must be a 1-bit"},
    // Bit extraction and static shifts.
    {"bits", {"UInt<8>"}, {7, 4}, "UInt<4>"},
    {"bits", {"SInt<8>"}, {0, 0}, "UInt<1>"},
    {"bits", {"UInt"}, {9, 3}, "UInt<7>"},
    {"bits", {"const.UInt<8>"}, {7, 0}, "const.UInt<8>"},
    {"bits", {"UInt<8>"}, {3, 4}, "error: must not be below low bit"},
    {"bits", {"UInt<8>"}, {8, 0}, "error: high bit 8 out of range"},
    {"head", {"UInt<8>"}, {3}, "UInt<3>"},
    {"head", {"UInt"}, {3}, "UInt<3>"},
    {"head", {"SInt<4>"}, {4}, "UInt<4>"},
    {"head", {"UInt<8>"}, {0}, "UInt<0>"},
    {"head", {"const.SInt<4>"}, {1}, "const.UInt<1>"},
    {"head", {"UInt<8>"}, {9}, "error: amount 9 larger than the width"},
    {"tail", {"UInt<8>"}, {3}, "UInt<5>"},
    {"tail", {"SInt<8>"}, {8}, "UInt<0>"},
    {"tail", {"UInt"}, {3}, "UInt"},
    {"tail", {"const.UInt<2>"}, {0}, "const.UInt<2>"},
    {"tail", {"UInt<2>"}, {3}, "error: amount 3 larger than the width"},
    {"pad", {"UInt<4>"}, {8}, "UInt<8>"},
    {"pad", {"SInt<8>"}, {4}, "SInt<8>"},
    {"pad", {"UInt"}, {8}, "UInt"},
    {"pad", {"UInt<0>"}, {0}, "UInt<0>"},
    {"pad", {"const.SInt<1>"}, {2}, "const.SInt<2>"},
    {"shl", {"UInt<4>"}, {3}, "UInt<7>"},
    {"shl", {"SInt<0>"}, {2}, "SInt<2>"},
    {"shl", {"SInt"}, {1}, "SInt"},
    {"shl", {"const.UInt<1>"}, {0}, "const.UInt<1>"},
    {"shr", {"UInt<4>"}, {3}, "UInt<1>"},
    {"shr", {"UInt<4>"}, {5}, "UInt<0>"},
    {"shr", {"SInt<4>"}, {2}, "SInt<2>"},
    {"shr", {"SInt<4>"}, {5}, "SInt<1>"},
    {"shr", {"SInt<0>"}, {0}, "SInt<1>"},
    {"shr", {"UInt"}, {2}, "UInt"},
    {"shr", {"const.UInt<4>"}, {1}, "const.UInt<3>"},
    {"shr", {"Clock"}, {1}, "error: must be uint or sint"},
    // Muxes: the common type of both inputs.
    {"mux", {"UInt<1>", "UInt<8>", "UInt<4>"}, {}, "UInt<8>"},
    {"mux", {"UInt", "SInt<2>", "SInt<3>"}, {}, "SInt<3>"},
    {"mux", {"UInt<1>", "UInt", "UInt<4>"}, {}, "UInt"},
    {"mux", {"UInt<1>", "UInt<0>", "UInt<0>"}, {}, "UInt<0>"},
    {"mux",
     {"UInt<1>", "Bundle<a: UInt<1>, b: Vec<2, SInt<3>>>",
      "Bundle<a: UInt<4>, b: Vec<2, SInt>>"},
     {},
     "Bundle<a: UInt<4>, b: Vec<2, SInt>>"},
    {"mux", {"UInt<1>", "Clock", "Clock"}, {}, "Clock"},
    {"mux", {"UInt<1>", "Enum<A, B>", "Enum<A, B>"}, {}, "Enum<A, B>"},
    {"mux", {"const.UInt<1>", "const.UInt<2>", "const.UInt<3>"}, {},
     "const.UInt<3>"},
    {"mux", {"UInt<1>", "const.UInt<2>", "const.UInt<3>"}, {}, "UInt<3>"},
    {"mux", {"UInt<1>", "const.Vec<2, UInt<1>>", "const.Vec<2, UInt<1>>"}, {},
     "Vec<2, UInt<1>>"},
    {"mux", {"const.UInt<1>", "const.Bundle<a: UInt<1>>",
             "Bundle<a: const.UInt<2>>"},
     {},
     "Bundle<a: const.UInt<2>>"},
    {"mux", {"UInt<2>", "UInt<1>", "UInt<1>"}, {}, "error: selector must be"},
    {"mux", {"UInt<0>", "UInt<1>", "UInt<1>"}, {}, "error: selector must be"},
    {"mux", {"UInt<1>", "UInt<1>", "SInt<1>"}, {}, "error: same shape"},
    {"mux", {"UInt<1>", "Clock", "AsyncReset"}, {}, "error: same shape"},
    {"mux", {"UInt<1>", "Bundle<a: UInt<1>>", "Bundle<b: UInt<1>>"}, {},
     "error: same shape"},
    {"mux", {"UInt<1>", "Vec<2, UInt<1>>", "Vec<3, UInt<1>>"}, {},
     "error: same shape"},
    {"mux", {"UInt<1>", "Analog<1>", "Analog<1>"}, {}, "error: non-analog"},
    {"mux", {"UInt<1>", "Bundle<flip a: UInt<1>>", "Bundle<flip a: UInt<1>>"},
     {},
     "error: passive"},
    {"multibitmux", {"UInt<1>", "UInt<8>", "UInt<8>"}, {}, "UInt<8>"},
    {"multibitmux", {"UInt", "SInt<4>"}, {}, "SInt<4>"},
    {"multibitmux", {"const.UInt<2>", "const.UInt<8>", "const.UInt<8>"}, {},
     "const.UInt<8>"},
    {"multibitmux", {"UInt<2>", "const.UInt<8>", "const.UInt<8>"}, {},
     "UInt<8>"},
    {"multibitmux", {"UInt<1>", "UInt<8>", "UInt<4>"}, {},
     "error: same type"},
    {"multibitmux", {"SInt<1>", "UInt<8>"}, {}, "error: index must be uint"},
    {"multibitmux", {"UInt<1>"}, {}, "error: at least one input"},
    // Element-wise bitwise ops.
    {"elementwise.or", {"Vec<2, UInt<3>>", "Vec<2, SInt<5>>"}, {},
     "Vec<2, UInt<5>>"},
    {"elementwise.and", {"Vec<2, UInt>", "Vec<2, UInt<1>>"}, {},
     "Vec<2, UInt>"},
    {"elementwise.xor", {"const.Vec<2, UInt<1>>", "const.Vec<2, UInt<2>>"},
     {},
     "const.Vec<2, UInt<2>>"},
    {"elementwise.xor", {"Vec<1, const.UInt<1>>", "Vec<1, const.UInt<1>>"},
     {},
     "Vec<1, const.UInt<1>>"},
    {"elementwise.or", {"Vec<2, UInt<1>>", "Vec<3, UInt<1>>"}, {},
     "error: same length"},
    {"elementwise.and", {"Vec<2, UInt<1>>", "UInt<1>"}, {},
     "error: vectors of uint or sint"},
};

// googletest builds a new fixture for each test, so types and diagnostic handlers of one test do
// not reach the next.
class PrimitiveInference : public ::testing::Test {
protected:
  // The dialect must be loaded before a `!firrtl.` type is parsed or built, or an op of it is
  // created.
  PrimitiveInference() { ctx.loadDialect<FIRRTLDialect>(); }
  // Owns the storage of the types and must outlive the handlers and operations the test bodies
  // make; as a fixture member it is destroyed after the body returns.
  MLIRContext ctx;
};

TEST_F(PrimitiveInference, ResultTypes) {
  // Declared before the handler, which captures it by reference, so it is still alive when the
  // handler unregisters.
  std::string messages;
  ScopedDiagnosticHandler handler(&ctx, [&](Diagnostic &diag) {
    messages += diag.str();
    messages += '\n';
    // Success marks the diagnostic as handled, which keeps expected errors from reaching other
    // handlers or stderr.
    return success();
  });
  for (const auto &c : cases) {
    SmallVector<Type> operands;
    // Identifies the row in failure output, for example "bits(UInt<8>, 7, 4, )", because the loop
    // gives no other hint of which case failed.
    std::string label = std::string(c.op) + "(";
    for (const char *text : c.operands) {
      std::string full = std::string("!firrtl.") + text;
      Type type = parseType(full, &ctx);
      // Fatal, so a mistyped row never passes a null type to inference. It also ends the test,
      // leaving later rows unchecked.
      ASSERT_TRUE(type) << "cannot parse " << full;
      operands.push_back(type);
      label += std::string(text) + ", ";
    }
    for (auto attr : c.attrs)
      label += std::to_string(attr) + ", ";
    label += ")";

    auto fn = inferenceFunctions().find(c.op);
    // Must stop here, since fn is dereferenced below.
    ASSERT_NE(fn, inferenceFunctions().end()) << c.op;
    // Cleared right before inference so that messages holds only what this row reports. Otherwise
    // the text of an earlier error row would fail the emptiness check of the next good one.
    messages.clear();
    FIRRTLType result =
        fn->second(&ctx, operands, c.attrs, UnknownLoc::get(&ctx));

    StringRef expected = c.expected;
    // Strips the marker from the local StringRef only, leaving "too large" from "error: too large"
    // as the fragment to find. c.expected itself is unchanged.
    if (expected.consume_front("error: ")) {
      // Inference signals failure with a null type, and the row must also produce the message;
      // either one alone is not enough.
      EXPECT_FALSE(result) << label << " gave " << str(result);
      EXPECT_NE(messages.find(expected.str()), std::string::npos)
          << label << " reported: " << messages;
      // The message must also name the op, in the form MLIR's emitOpError uses, such as
      // "'firrtl.add' op".
      EXPECT_NE(messages.find(std::string("'firrtl.") + c.op + "' op"),
                std::string::npos)
          << label << " reported: " << messages;
      continue;
    }
    // A successful inference has to be silent: a right type with a stray diagnostic still fails.
    EXPECT_TRUE(messages.empty()) << label << " reported: " << messages;
    ASSERT_TRUE(result) << label;
    EXPECT_EQ(str(result), std::string("!firrtl.") + c.expected)
        << label;
  }
}

// Every op of the dispatch table has cases.
TEST_F(PrimitiveInference, EveryOpCovered) {
  std::set<std::string> covered;
  // Any row counts, even one that expects an error. The opposite direction, a row whose op is not
  // in the table, is caught by ResultTypes.
  for (const auto &c : cases)
    covered.insert(c.op);
  for (const auto &[name, fn] : inferenceFunctions())
    EXPECT_TRUE(covered.count(name)) << "no inference case for " << name;
}

// The generated builders infer through the same rules.
TEST_F(PrimitiveInference, BuildersInferResultTypes) {
  // The builder has no insertion point, so the ops created below belong to no block and the test
  // has to free them itself.
  OpBuilder builder(&ctx);
  auto loc = UnknownLoc::get(&ctx);
  auto u8 = UIntType::get(&ctx, 8);
  // The third argument makes the type const, which the asUInt check below depends on.
  auto s4 = SIntType::get(&ctx, 4, true);
  // A stand-alone op whose only purpose is to supply operand values. The order of its result types
  // fixes the indices read below: UInt<8>, const SInt<4>, then the 1-bit selector.
  OperationState state(loc, "test.source");
  state.addTypes({u8, s4, UIntType::get(&ctx, 1)});
  Operation *source = Operation::create(state);
  Value a = source->getResult(0), s = source->getResult(1),
        sel = source->getResult(2);

  auto add = AddPrimOp::create(builder, loc, a, a);
  // max(8, 8) + 1 = 9. Types are uniqued in the context, so == compares identity and needs no
  // printing.
  EXPECT_EQ(add.getType(), UIntType::get(&ctx, 9));
  auto bits = BitsPrimOp::create(builder, loc, a, 5u, 2u);
  // Bits 5 down to 2 make 5 - 2 + 1 = 4.
  EXPECT_EQ(bits.getType(), UIntType::get(&ctx, 4));
  auto cat = CatPrimOp::create(builder, loc, ValueRange{a, s});
  // 8 + 4 = 12, and not const because only one of the two operands is.
  EXPECT_EQ(cat.getType(), UIntType::get(&ctx, 12));
  auto mux = MuxPrimOp::create(builder, loc, sel, a, a);
  EXPECT_EQ(mux.getType(), u8);
  auto asUInt = AsUIntPrimOp::create(builder, loc, s);
  // Const carries over from s to the inferred type.
  EXPECT_EQ(asUInt.getType(), UIntType::get(&ctx, 4, true));
  // An explicit result type is kept (and checked by the verifier).
  auto explicitType =
      AsUIntPrimOp::create(builder, loc, UIntType::get(&ctx, 4), s);
  // Inference would give the const type here, so the non-const one shows that the requested type
  // was not replaced.
  EXPECT_EQ(explicitType.getType(), UIntType::get(&ctx, 4));
  EXPECT_TRUE(succeeded(verify(explicitType)));

  // These ops use the results of source, so they must go first; MLIR does not allow an operation
  // to be destroyed while its results have uses. None uses another's result, so their own order is
  // free.
  for (Operation *op : {add.getOperation(), bits.getOperation(),
                        cat.getOperation(), mux.getOperation(),
                        asUInt.getOperation(), explicitType.getOperation()})
    op->erase();
  source->destroy();
}

} // namespace
