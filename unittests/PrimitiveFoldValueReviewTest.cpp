// Values produced by folding primitive ops whose operands are all constant:
// sign extension of narrower signed operands, zero-width operands, values
// wider than 64 bits, and the ui<w>/si<w> typing of the result attribute.

#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/Matchers.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/Parser/Parser.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "TestSupport.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex::firrtl;

namespace {

/// A module body whose last op is folded with the constants of its operands,
/// and the expected result as printed ("" for no fold).
struct ValueCase {
  // Firrtl ops as text, one per line, pasted into the module's braces before parsing. The op under
  // test has to be the last line, because the test takes the final op of the module's block. The
  // lines before it define its operands and must all be constants, or the operand check fails.
  const char *body;
  // Compared character for character with the printed attribute, so both value and type count: "92
  // : si9" for an integer, a bare "true" or "false" for casts to clock and reset types, and "[12 :
  // ui4, 1 : ui4]" for a vector. An empty string is a real expectation: the case fails if the fold
  // succeeds.
  const char *expected;
};

// Builds one unsigned constant line by joining adjacent string literals, so every argument must be
// a literal or a macro that expands to one. U("a", "3", "4") becomes "%a = firrtl.constant 3 :
// !firrtl.UInt<4>" plus a newline, and that newline keeps it apart from the op that follows.
// Because the value stays text, operands wider than 64 bits need no C++ integer type. V has to be
// below 2^W.
#define U(NAME, V, W)                                                          \
  "%" NAME " = firrtl.constant " V " : !firrtl.UInt<" W ">\n"
// The signed counterpart of U. The minus sign is part of V, and V must lie within -2^(W-1) to
// 2^(W-1)-1, so -8 to 7 for four bits. Both macros always write a width, which is why the cases
// with operands of unknown width or of const type spell out their constant lines by hand.
#define S(NAME, V, W)                                                          \
  "%" NAME " = firrtl.constant " V " : !firrtl.SInt<" W ">\n"

// 2^64 - 1, 2^69, -2^69, 2^70.
#define MAX64 "18446744073709551615"
// Has only bit 69 set, so it needs 70 bits as a UInt and would be lost if anything were cut to 64
// bits. Extracting bits 69 to 68 gives binary 10, hence 2, and multiplying by 3 gives
// 1770887431076116955136 in 72 bits. It also serves as a shift amount that does not fit in 64
// bits.
#define P69 "590295810358705651712"
// The smallest value a 70-bit signed integer can hold, with just the sign bit set. Shifting it
// right by 69 copies the sign into every bit and gives -1, while shifting it left by 2 gives
// -2^71, the smallest value of 72 bits.
#define N69 "-590295810358705651712"
// Needs 71 bits unsigned; shifted right by 3 it becomes 2^67, printed as 147573952589676412928.
// The neg case writes "-" in front of it to form the operand and uses it again, followed by the
// type, as the expected text.
#define P70 "1180591620717411303424"

// Each entry is a body and its expected text. Many operands are chosen so that a wrong extension
// changes the answer: -8 in 4 bits plus 100 is 92, but zero-extending 1000 would give 108.
// Unsigned results wrap to their width, so 3 - 5 in 9 bits is 512 - 2 = 510. Signed results can
// need an extra bit: -8 / -1 is 8, which fits si5 but not si4. In multibitmux the index counts
// from the last listed input, so index 0 of (-1, 2, 3) picks 3 and index 2 picks -1.
const ValueCase cases[] = {
    // add/sub: the narrower signed operand is sign-extended.
    {S("a", "-8", "4") S("b", "100", "8")
     "%r = firrtl.add %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<8>) -> "
     "!firrtl.SInt<9>",
     "92 : si9"},
    {S("a", "-1", "2") S("b", "-128", "8")
     "%r = firrtl.add %a, %b : (!firrtl.SInt<2>, !firrtl.SInt<8>) -> "
     "!firrtl.SInt<9>",
     "-129 : si9"},
    {U("a", "0", "0")
     "%r = firrtl.add %a, %a : (!firrtl.UInt<0>, !firrtl.UInt<0>) -> "
     "!firrtl.UInt<1>",
     "0 : ui1"},
    {S("a", "0", "0") S("b", "-4", "3")
     "%r = firrtl.add %a, %b : (!firrtl.SInt<0>, !firrtl.SInt<3>) -> "
     "!firrtl.SInt<4>",
     "-4 : si4"},
    {U("a", MAX64, "64")
     "%r = firrtl.add %a, %a : (!firrtl.UInt<64>, !firrtl.UInt<64>) -> "
     "!firrtl.UInt<65>",
     "36893488147419103230 : ui65"},
    {U("a", "3", "4") U("b", "5", "8")
     "%r = firrtl.sub %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<9>",
     "510 : ui9"},
    {S("a", "-8", "4") S("b", "7", "4")
     "%r = firrtl.sub %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<5>",
     "-15 : si5"},
    {S("a", "-1", "70") S("b", "7", "4")
     "%r = firrtl.sub %a, %b : (!firrtl.SInt<70>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<71>",
     "-8 : si71"},

    // mul.
    {S("a", "-3", "4") S("b", "100", "8")
     "%r = firrtl.mul %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<8>) -> "
     "!firrtl.SInt<12>",
     "-300 : si12"},
    {U("a", P69, "70") U("b", "3", "2")
     "%r = firrtl.mul %a, %b : (!firrtl.UInt<70>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<72>",
     "1770887431076116955136 : ui72"},
    {S("a", "0", "0") S("b", "-5", "4")
     "%r = firrtl.mul %a, %b : (!firrtl.SInt<0>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<4>",
     "0 : si4"},

    // div truncates toward zero; rem takes the dividend's sign; a zero
    // divisor does not fold.
    {S("a", "-7", "4") S("b", "2", "4")
     "%r = firrtl.div %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<5>",
     "-3 : si5"},
    {S("a", "7", "4") S("b", "-2", "4")
     "%r = firrtl.div %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<5>",
     "-3 : si5"},
    {S("a", "-8", "4") S("b", "-1", "2")
     "%r = firrtl.div %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<2>) -> "
     "!firrtl.SInt<5>",
     "8 : si5"},
    {U("a", "200", "8") U("b", "7", "3")
     "%r = firrtl.div %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<3>) -> "
     "!firrtl.UInt<8>",
     "28 : ui8"},
    {U("a", "7", "3") U("b", "0", "2")
     "%r = firrtl.div %a, %b : (!firrtl.UInt<3>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<3>",
     ""},
    {S("a", "-1", "4") S("b", "0", "0")
     "%r = firrtl.div %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<0>) -> "
     "!firrtl.SInt<5>",
     ""},
    {S("a", "-7", "4") S("b", "2", "4")
     "%r = firrtl.rem %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<4>",
     "-1 : si4"},
    {S("a", "7", "4") S("b", "-2", "4")
     "%r = firrtl.rem %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<4>",
     "1 : si4"},
    {S("a", "-100", "8") S("b", "7", "4")
     "%r = firrtl.rem %a, %b : (!firrtl.SInt<8>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<4>",
     "-2 : si4"},
    {U("a", "200", "8") U("b", "7", "3")
     "%r = firrtl.rem %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<3>) -> "
     "!firrtl.UInt<3>",
     "4 : ui3"},
    {U("a", "5", "3") U("b", "200", "8")
     "%r = firrtl.rem %a, %b : (!firrtl.UInt<3>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<3>",
     "5 : ui3"},
    {U("a", "5", "3") U("b", "0", "8")
     "%r = firrtl.rem %a, %b : (!firrtl.UInt<3>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<3>",
     ""},

    // Bitwise ops: each operand extends by its own kind, the result is UInt.
    {S("a", "-2", "2") U("b", "7", "4")
     "%r = firrtl.and %a, %b : (!firrtl.SInt<2>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<4>",
     "6 : ui4"},
    {S("a", "-8", "4") S("b", "1", "8")
     "%r = firrtl.or %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<8>) -> "
     "!firrtl.UInt<8>",
     "249 : ui8"},
    {U("a", "0", "0") S("b", "-1", "3")
     "%r = firrtl.xor %a, %b : (!firrtl.UInt<0>, !firrtl.SInt<3>) -> "
     "!firrtl.UInt<3>",
     "7 : ui3"},
    {S("a", "-1", "70") U("b", "1", "2")
     "%r = firrtl.xor %a, %b : (!firrtl.SInt<70>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<70>",
     "1180591620717411303422 : ui70"},

    // Comparisons extend the narrower operand by its kind.
    {S("a", "-1", "4") S("b", "1", "8")
     "%r = firrtl.lt %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<8>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {U("a", "15", "4") U("b", "16", "8")
     "%r = firrtl.lt %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {S("a", "-2", "2") S("b", "-3", "8")
     "%r = firrtl.gt %a, %b : (!firrtl.SInt<2>, !firrtl.SInt<8>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {S("a", "-8", "4") S("b", "-8", "8")
     "%r = firrtl.leq %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<8>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {S("a", "-128", "8") S("b", "-1", "1")
     "%r = firrtl.geq %a, %b : (!firrtl.SInt<8>, !firrtl.SInt<1>) -> "
     "!firrtl.UInt<1>",
     "0 : ui1"},
    {S("a", "-1", "2") S("b", "-1", "8")
     "%r = firrtl.eq %a, %b : (!firrtl.SInt<2>, !firrtl.SInt<8>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {U("a", "3", "2") U("b", "3", "8")
     "%r = firrtl.neq %a, %b : (!firrtl.UInt<2>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<1>",
     "0 : ui1"},
    {U("a", "0", "0") U("b", "0", "4")
     "%r = firrtl.eq %a, %b : (!firrtl.UInt<0>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {S("a", "0", "0") S("b", "-1", "2")
     "%r = firrtl.eq %a, %b : (!firrtl.SInt<0>, !firrtl.SInt<2>) -> "
     "!firrtl.UInt<1>",
     "0 : ui1"},
    {S("a", N69, "70") S("b", "1", "4")
     "%r = firrtl.lt %a, %b : (!firrtl.SInt<70>, !firrtl.SInt<4>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},

    // cat: the first operand in the most significant bits, signed operands
    // as their raw bits.
    {U("a", "2", "2") S("b", "-1", "3")
     "%r = firrtl.cat %a, %b : (!firrtl.UInt<2>, !firrtl.SInt<3>) -> "
     "!firrtl.UInt<5>",
     "23 : ui5"},
    {S("a", "-8", "4") U("z", "0", "0") U("b", "1", "4")
     "%r = firrtl.cat %a, %z, %b : (!firrtl.SInt<4>, !firrtl.UInt<0>, "
     "!firrtl.UInt<4>) -> !firrtl.UInt<8>",
     "129 : ui8"},
    {U("a", MAX64, "64") U("b", "1", "1")
     "%r = firrtl.cat %a, %b : (!firrtl.UInt<64>, !firrtl.UInt<1>) -> "
     "!firrtl.UInt<65>",
     "36893488147419103231 : ui65"},

    // Dynamic shifts.
    {S("a", "-3", "4") U("b", "3", "2")
     "%r = firrtl.dshl %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<2>) -> "
     "!firrtl.SInt<7>",
     "-24 : si7"},
    {U("a", "0", "0") U("b", "3", "2")
     "%r = firrtl.dshl %a, %b : (!firrtl.UInt<0>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<3>",
     "0 : ui3"},
    {U("a", "11", "4") U("b", "2", "2")
     "%r = firrtl.dshlw %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<4>",
     "12 : ui4"},
    {S("a", "-3", "4") U("b", "1", "2")
     "%r = firrtl.dshlw %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<2>) -> "
     "!firrtl.SInt<4>",
     "-6 : si4"},
    {S("a", "-8", "4") U("b", "2", "3")
     "%r = firrtl.dshr %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<3>) -> "
     "!firrtl.SInt<4>",
     "-2 : si4"},
    {S("a", "-8", "4") U("b", "7", "3")
     "%r = firrtl.dshr %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<3>) -> "
     "!firrtl.SInt<4>",
     "-1 : si4"},
    {U("a", "8", "4") U("b", "7", "3")
     "%r = firrtl.dshr %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<3>) -> "
     "!firrtl.UInt<4>",
     "0 : ui4"},
    {S("a", N69, "70") U("b", "69", "7")
     "%r = firrtl.dshr %a, %b : (!firrtl.SInt<70>, !firrtl.UInt<7>) -> "
     "!firrtl.SInt<70>",
     "-1 : si70"},

    // Unary arithmetic.
    {U("a", "15", "4")
     "%r = firrtl.neg %a : (!firrtl.UInt<4>) -> !firrtl.SInt<5>",
     "-15 : si5"},
    {S("a", "-8", "4")
     "%r = firrtl.neg %a : (!firrtl.SInt<4>) -> !firrtl.SInt<5>",
     "8 : si5"},
    {U("a", "0", "0")
     "%r = firrtl.neg %a : (!firrtl.UInt<0>) -> !firrtl.SInt<1>",
     "0 : si1"},
    {S("a", "-" P70, "80")
     "%r = firrtl.neg %a : (!firrtl.SInt<80>) -> !firrtl.SInt<81>",
     P70 " : si81"},
    {U("a", "15", "4")
     "%r = firrtl.cvt %a : (!firrtl.UInt<4>) -> !firrtl.SInt<5>",
     "15 : si5"},
    {S("a", "-8", "4")
     "%r = firrtl.cvt %a : (!firrtl.SInt<4>) -> !firrtl.SInt<4>",
     "-8 : si4"},
    {S("a", "-8", "4")
     "%r = firrtl.not %a : (!firrtl.SInt<4>) -> !firrtl.UInt<4>",
     "7 : ui4"},
    {U("a", "0", "0")
     "%r = firrtl.not %a : (!firrtl.UInt<0>) -> !firrtl.UInt<0>",
     "0 : ui0"},

    // Reductions; the empty and-reduction is 1.
    {S("a", "-1", "4")
     "%r = firrtl.andr %a : (!firrtl.SInt<4>) -> !firrtl.UInt<1>",
     "1 : ui1"},
    {U("a", "0", "0")
     "%r = firrtl.andr %a : (!firrtl.UInt<0>) -> !firrtl.UInt<1>",
     "1 : ui1"},
    {S("a", "0", "0")
     "%r = firrtl.orr %a : (!firrtl.SInt<0>) -> !firrtl.UInt<1>",
     "0 : ui1"},
    {S("a", "-1", "3")
     "%r = firrtl.xorr %a : (!firrtl.SInt<3>) -> !firrtl.UInt<1>",
     "1 : ui1"},
    {U("a", "590295810358705651713", "70")
     "%r = firrtl.xorr %a : (!firrtl.UInt<70>) -> !firrtl.UInt<1>",
     "0 : ui1"},

    // Bit extraction of signed values gives UInt.
    {S("a", "-6", "4")
     "%r = firrtl.bits %a, 3, 1 : (!firrtl.SInt<4>) -> !firrtl.UInt<3>",
     "5 : ui3"},
    {U("a", P69, "70")
     "%r = firrtl.bits %a, 69, 68 : (!firrtl.UInt<70>) -> !firrtl.UInt<2>",
     "2 : ui2"},
    {S("a", "-6", "4")
     "%r = firrtl.head %a, 2 : (!firrtl.SInt<4>) -> !firrtl.UInt<2>",
     "2 : ui2"},
    {S("a", "-6", "4")
     "%r = firrtl.tail %a, 1 : (!firrtl.SInt<4>) -> !firrtl.UInt<3>",
     "2 : ui3"},
    {U("a", "15", "4")
     "%r = firrtl.tail %a, 4 : (!firrtl.UInt<4>) -> !firrtl.UInt<0>",
     "0 : ui0"},

    // pad sign-extends SInt.
    {S("a", "-3", "4")
     "%r = firrtl.pad %a, 8 : (!firrtl.SInt<4>) -> !firrtl.SInt<8>",
     "-3 : si8"},
    {U("a", "15", "4")
     "%r = firrtl.pad %a, 8 : (!firrtl.UInt<4>) -> !firrtl.UInt<8>",
     "15 : ui8"},
    {S("a", "0", "0")
     "%r = firrtl.pad %a, 4 : (!firrtl.SInt<0>) -> !firrtl.SInt<4>",
     "0 : si4"},
    {S("a", "-1", "64")
     "%r = firrtl.pad %a, 70 : (!firrtl.SInt<64>) -> !firrtl.SInt<70>",
     "-1 : si70"},

    // Static shifts; shr of SInt keeps the sign bit.
    {S("a", "-3", "4")
     "%r = firrtl.shl %a, 2 : (!firrtl.SInt<4>) -> !firrtl.SInt<6>",
     "-12 : si6"},
    {U("a", "0", "0")
     "%r = firrtl.shl %a, 3 : (!firrtl.UInt<0>) -> !firrtl.UInt<3>",
     "0 : ui3"},
    {S("a", "-8", "4")
     "%r = firrtl.shr %a, 2 : (!firrtl.SInt<4>) -> !firrtl.SInt<2>",
     "-2 : si2"},
    {S("a", "-8", "4")
     "%r = firrtl.shr %a, 10 : (!firrtl.SInt<4>) -> !firrtl.SInt<1>",
     "-1 : si1"},
    {S("a", "7", "4")
     "%r = firrtl.shr %a, 10 : (!firrtl.SInt<4>) -> !firrtl.SInt<1>",
     "0 : si1"},
    {U("a", "15", "4")
     "%r = firrtl.shr %a, 2 : (!firrtl.UInt<4>) -> !firrtl.UInt<2>",
     "3 : ui2"},
    {U("a", "15", "4")
     "%r = firrtl.shr %a, 4 : (!firrtl.UInt<4>) -> !firrtl.UInt<0>",
     "0 : ui0"},
    {S("a", "0", "0")
     "%r = firrtl.shr %a, 2 : (!firrtl.SInt<0>) -> !firrtl.SInt<1>",
     "0 : si1"},

    // Casts.
    {S("a", "-1", "4")
     "%r = firrtl.asUInt %a : (!firrtl.SInt<4>) -> !firrtl.UInt<4>",
     "15 : ui4"},
    {U("a", "15", "4")
     "%r = firrtl.asSInt %a : (!firrtl.UInt<4>) -> !firrtl.SInt<4>",
     "-1 : si4"},
    {"%a = firrtl.specialconstant true : !firrtl.Clock\n"
     "%r = firrtl.asUInt %a : (!firrtl.Clock) -> !firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.specialconstant true : !firrtl.AsyncReset\n"
     "%r = firrtl.asSInt %a : (!firrtl.AsyncReset) -> !firrtl.SInt<1>",
     "-1 : si1"},
    {U("a", "1", "1")
     "%r = firrtl.asClock %a : (!firrtl.UInt<1>) -> !firrtl.Clock",
     "true"},
    {S("a", "-1", "1")
     "%r = firrtl.asAsyncReset %a : (!firrtl.SInt<1>) -> !firrtl.AsyncReset",
     "true"},
    {U("a", "0", "1")
     "%r = firrtl.asReset %a : (!firrtl.UInt<1>) -> !firrtl.Reset",
     "false"},

    // Muxes: the selected constant is extended by its kind to the result.
    {U("c", "1", "1") S("a", "-1", "2") S("b", "5", "8")
     "%r = firrtl.mux %c, %a, %b : (!firrtl.UInt<1>, !firrtl.SInt<2>, "
     "!firrtl.SInt<8>) -> !firrtl.SInt<8>",
     "-1 : si8"},
    {U("c", "0", "1") U("a", "200", "8") U("b", "3", "2")
     "%r = firrtl.mux %c, %a, %b : (!firrtl.UInt<1>, !firrtl.UInt<8>, "
     "!firrtl.UInt<2>) -> !firrtl.UInt<8>",
     "3 : ui8"},
    {U("i", "0", "2") S("a", "-1", "4") S("b", "2", "4") S("c", "3", "4")
     "%r = firrtl.multibitmux %i, %a, %b, %c : (!firrtl.UInt<2>, "
     "!firrtl.SInt<4>, !firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.SInt<4>",
     "3 : si4"},
    {U("i", "2", "2") S("a", "-1", "4") S("b", "2", "4") S("c", "3", "4")
     "%r = firrtl.multibitmux %i, %a, %b, %c : (!firrtl.UInt<2>, "
     "!firrtl.SInt<4>, !firrtl.SInt<4>, !firrtl.SInt<4>) -> !firrtl.SInt<4>",
     "-1 : si4"},

    // Element-wise ops extend each element by its kind.
    {"%a = firrtl.aggregateconstant [-1, 1] : !firrtl.Vec<2, SInt<2>>\n"
     "%b = firrtl.aggregateconstant [12, 15] : !firrtl.Vec<2, UInt<4>>\n"
     "%r = firrtl.elementwise.and %a, %b : (!firrtl.Vec<2, SInt<2>>, "
     "!firrtl.Vec<2, UInt<4>>) -> !firrtl.Vec<2, UInt<4>>",
     "[12 : ui4, 1 : ui4]"},
    {"%a = firrtl.aggregateconstant [-2, 0] : !firrtl.Vec<2, SInt<2>>\n"
     "%b = firrtl.aggregateconstant [1, 3] : !firrtl.Vec<2, SInt<3>>\n"
     "%r = firrtl.elementwise.xor %a, %b : (!firrtl.Vec<2, SInt<2>>, "
     "!firrtl.Vec<2, SInt<3>>) -> !firrtl.Vec<2, UInt<3>>",
     "[7 : ui3, 3 : ui3]"},

    // Zero-width operands and results elsewhere.
    {U("a", "0", "0") U("b", "1", "2")
     "%r = firrtl.div %a, %b : (!firrtl.UInt<0>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<0>",
     "0 : ui0"},
    {S("a", "0", "0") S("b", "-1", "2")
     "%r = firrtl.div %a, %b : (!firrtl.SInt<0>, !firrtl.SInt<2>) -> "
     "!firrtl.SInt<1>",
     "0 : si1"},
    {S("a", "0", "0")
     "%r = firrtl.cvt %a : (!firrtl.SInt<0>) -> !firrtl.SInt<0>",
     "0 : si0"},
    {S("a", "0", "0")
     "%r = firrtl.neg %a : (!firrtl.SInt<0>) -> !firrtl.SInt<1>",
     "0 : si1"},
    {U("a", "0", "0") U("b", "0", "0")
     "%r = firrtl.cat %a, %b : (!firrtl.UInt<0>, !firrtl.UInt<0>) -> "
     "!firrtl.UInt<0>",
     "0 : ui0"},
    {U("a", "0", "0") U("b", "3", "2")
     "%r = firrtl.dshr %a, %b : (!firrtl.UInt<0>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<0>",
     "0 : ui0"},
    {S("a", "0", "0")
     "%r = firrtl.tail %a, 0 : (!firrtl.SInt<0>) -> !firrtl.UInt<0>",
     "0 : ui0"},
    // A shift amount wider than 64 bits.
    {S("a", "-8", "4") U("b", P69, "70")
     "%r = firrtl.dshr %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<70>) -> "
     "!firrtl.SInt<4>",
     "-1 : si4"},
    {S("a", "-8", "4") U("b", P69, "70")
     "%r = firrtl.dshlw %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<70>) -> "
     "!firrtl.SInt<4>",
     "0 : si4"},
    {U("a", P70, "71")
     "%r = firrtl.shr %a, 3 : (!firrtl.UInt<71>) -> !firrtl.UInt<68>",
     "147573952589676412928 : ui68"},
    {S("a", N69, "70")
     "%r = firrtl.shl %a, 2 : (!firrtl.SInt<70>) -> !firrtl.SInt<72>",
     "-2361183241434822606848 : si72"},
    // Constants of unknown width compared by value.
    {"%a = firrtl.constant -1 : !firrtl.SInt\n"
     "%b = firrtl.constant 1 : !firrtl.SInt\n"
     "%r = firrtl.lt %a, %b : (!firrtl.SInt, !firrtl.SInt) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant -4 : !firrtl.SInt\n"
     "%b = firrtl.constant -4 : !firrtl.SInt<8>\n"
     "%r = firrtl.eq %a, %b : (!firrtl.SInt, !firrtl.SInt<8>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.specialconstant false : !firrtl.Reset\n"
     "%r = firrtl.asSInt %a : (!firrtl.Reset) -> !firrtl.SInt<1>",
     "0 : si1"},
    // Aggregate mux inputs extend leaf by leaf.
    {U("c", "1", "1")
     "%a = firrtl.aggregateconstant [-1, 1] : !firrtl.Vec<2, SInt<2>>\n"
     "%b = firrtl.aggregateconstant [0, 0] : !firrtl.Vec<2, SInt<4>>\n"
     "%r = firrtl.mux %c, %a, %b : (!firrtl.UInt<1>, !firrtl.Vec<2, "
     "SInt<2>>, !firrtl.Vec<2, SInt<4>>) -> !firrtl.Vec<2, SInt<4>>",
     "[-1 : si4, 1 : si4]"},
    {"%c = firrtl.constant 0 : !firrtl.UInt\n"
     S("a", "-1", "2") S("b", "-2", "2")
     "%r = firrtl.mux %c, %a, %b : (!firrtl.UInt, !firrtl.SInt<2>, "
     "!firrtl.SInt<2>) -> !firrtl.SInt<2>",
     "-2 : si2"},
    // Const operands and results are typed like their plain kinds.
    {"%a = firrtl.constant -8 : !firrtl.const.SInt<4>\n"
     "%b = firrtl.constant 1 : !firrtl.const.SInt<2>\n"
     "%r = firrtl.add %a, %b : (!firrtl.const.SInt<4>, "
     "!firrtl.const.SInt<2>) -> !firrtl.const.SInt<5>",
     "-7 : si5"},
    {"%a = firrtl.constant -2 : !firrtl.const.SInt<3>\n"
     "%r = firrtl.bits %a, 2, 1 : (!firrtl.const.SInt<3>) -> "
     "!firrtl.const.UInt<2>",
     "3 : ui2"},
    {U("a", "15", "4") U("b", "0", "0")
     "%r = firrtl.mul %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<0>) -> "
     "!firrtl.UInt<4>",
     "0 : ui4"},
    {S("a", "0", "0") U("b", "3", "2")
     "%r = firrtl.dshl %a, %b : (!firrtl.SInt<0>, !firrtl.UInt<2>) -> "
     "!firrtl.SInt<3>",
     "0 : si3"},
};

#undef U
#undef S

// Renders an attribute the way MLIR prints it. Integer attributes follow the signedness of their
// type, so the bits 1111 come out as "15 : ui4" or "-1 : si4". That makes a text comparison cover
// value, width and sign together, at any width.
std::string str(Attribute attr) {
  std::string text;
  llvm::raw_string_ostream os(text);
  os << attr;
  // Nothing flushes the stream first, so this relies on raw_string_ostream writing straight
  // through to the string.
  return text;
}

// Takes every table entry through the same path: text, parsed module, last op, operand constants,
// fold, printed result. EXPECT failures let the loop go on to the next entry, while a failed
// ASSERT returns from the test and leaves the remaining entries unchecked. The messages carry the
// body text because all entries share this one test.
TEST(PrimitiveFoldValue, ConstantOperands) {
  // Shared by all entries. It owns the types and attributes that the parsed modules use, so it has
  // to outlive each of them, which declaring it outside the loop ensures.
  MLIRContext ctx;
  // Must come before the first parse, since the parser can only build firrtl ops and types from a
  // dialect the context knows.
  ctx.loadDialect<FIRRTLDialect>();
  for (const auto &c : cases) {
    // Wraps the body in a circuit holding a single module. The first piece is made a std::string
    // so that + concatenates; two plain literals could not be added. The closing text starts with
    // a newline because the bodies do not end with one.
    std::string text =
        std::string("firrtl.circuit \"T\" {\nfirrtl.module @T() {\n") +
        c.body + "\n}\n}\n";
    // The source has no builtin module at top level, so the parser supplies one around the
    // circuit. Parsing also runs the verifier, so an entry whose result type breaks an op's rules
    // fails here and not at the fold. The returned handle owns the IR: fmodule and op below are
    // valid only until the end of this iteration.
    auto module = parseSourceString<ModuleOp>(text, ParserConfig(&ctx));
    // The handle is null after a syntax or verifier error, and the walk below dereferences it.
    ASSERT_TRUE(module) << c.body;
    FModuleOp fmodule;
    // The walk visits nested ops, so it finds the module inside the circuit. With one such module
    // in the text, the handle is assigned exactly once.
    module->walk([&](FModuleOp m) { fmodule = m; });
    // Works because the module's block ends with the last line of the body and not with a
    // terminator op.
    Operation *op = &fmodule.getBodyBlock()->back();

    // fold reads this list by position, one entry per operand in operand order, with a null entry
    // standing for an operand whose value is unknown.
    SmallVector<Attribute> constants = norvex::test::constantOperands(op);
    // A null entry could make the fold give up for lack of a constant. Without this check, an
    // entry that expects no fold, such as 7 / 0, could then pass for the wrong reason.
    for (Attribute attr : constants)
      EXPECT_TRUE(attr) << "operand not constant in: " << c.body;
    // Created anew for each entry because fold appends to it; a leftover result would upset the
    // size check.
    SmallVector<OpFoldResult> results;
    // Calls the op's folder directly, with no rewrite pass or pattern in between, so the outcome
    // depends on the fold hooks alone.
    bool folded = succeeded(op->fold(constants, results));
    // Tests the first character, so this is true only for the empty string. These entries are
    // divisions and remainders by zero, including a signed divisor of width zero, whose value
    // counts as 0.
    if (!*c.expected) {
      EXPECT_FALSE(folded) << c.body;
      // With no fold expected there is no result to inspect, so the checks below would not apply.
      continue;
    }
    // Stops here on a failed fold, because results[0] is read below and would not exist.
    ASSERT_TRUE(folded) << c.body;
    // In MLIR a fold may also succeed by changing the op in place, which leaves the list empty.
    // That is not accepted here: each of these ops has one result and must yield one constant for
    // it.
    ASSERT_EQ(results.size(), 1u) << c.body;
    // A fold to an existing value stands for that value's constant.
    Attribute attr = dyn_cast<Attribute>(results[0]);
    // A fold result holds either an attribute or a value, and the cast above gives null for a
    // value. A mux, for example, may return its selected operand rather than a new attribute.
    // Matching then reads the attribute from the constant op that defines the value; if it does
    // not match, attr stays null.
    if (auto value = dyn_cast<Value>(results[0]))
      matchPattern(value, m_Constant(&attr));
    // Catches a fold to a value that is not a constant, before the null attribute is printed or
    // passed on.
    ASSERT_TRUE(attr) << c.body;
    // The right number with the wrong type still fails: asUInt of -1 in four bits has to print "15
    // : ui4", so neither "-1 : si4" nor "15 : ui5" would do.
    EXPECT_EQ(str(attr), c.expected) << c.body;

    // The value survives materialization as a constant of the result type.
    norvex::test::expectMaterializesBack(op, attr, c.body);
  }
}

} // namespace
