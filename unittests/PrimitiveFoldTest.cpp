// Folding of the primitive ops and constants, and the materialization of
// folded attributes as constant ops.

#include "mlir/AsmParser/AsmParser.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/Matchers.h"
#include "mlir/IR/MLIRContext.h"
#include "mlir/IR/Verifier.h"
#include "mlir/Parser/Parser.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "TestSupport.h"
#include "gtest/gtest.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

// Prints the attribute through a string stream, so a test compares value, width and signedness in
// one text: 30 : ui5 and 30 : ui8 are different strings. A boolean attribute prints as a bare true
// or false with no type, which tells a clock or reset fold apart from the integer 1 : ui1.
std::string str(Attribute attr) {
  std::string text;
  // The stream holds a reference to text and writes straight into it, so text is complete at the
  // return without a flush. Keep text declared before the stream, as the stream must not outlive
  // it.
  llvm::raw_string_ostream os(text);
  os << attr;
  return text;
}

// Prints the whole operation, result name included where it has results. MaterializeConstant
// therefore searches this text for the part it expects instead of comparing whole strings.
std::string str(Operation *op) {
  std::string text;
  llvm::raw_string_ostream os(text);
  op->print(os);
  return text;
}

/// The ports every case can use.
constexpr const char *ports =
    "input %u8: !firrtl.UInt<8>, input %u4: !firrtl.UInt<4>, "
    "input %s4: !firrtl.SInt<4>, input %u: !firrtl.UInt, "
    "input %sel: !firrtl.UInt<1>, input %c8: !firrtl.const.UInt<8>, "
    "input %k8: !firrtl.Bundle<a: SInt<8>, c: Clock>";

/// A module body whose last op is folded, and the expected fold: an
/// attribute as printed, "operand N" for that operand of the op, or "" for
/// no fold.
struct FoldCase {
  // Text that parseBody places between the braces of the module. It may use the names declared in
  // ports. The operation under test must come last, because FoldTable takes the last operation of
  // the block; the ones before it only supply operands.
  const char *body;
  // A further form is a percent sign and a port name, such as %u8, for a fold to a module port. It
  // is needed when the result is not an operand of the folded op: in not(not(%u8)) the outer op
  // has the operand %n, yet the fold gives %u8. In "operand N" the count starts at 0 and includes
  // selectors, so the first data input of a mux is operand 1.
  const char *expected;
};

// Results wrap or extend to the declared result type. 3 - 5 is -2, which in five unsigned bits is
// 32 - 2 = 30. For the mixed and, -1 in SInt<4> sign-extends to 255 and 255 & 240 is 240; zero
// extension would give 15 & 240 = 0. For cat, the bits 01 and 11 join to 0111, which is 7. Rows of
// this kind come first, then identities that need a value or type match, then rows that must stay
// unfolded.
const FoldCase cases[] = {
    // All operands constant.
    {"%a = firrtl.constant 200 : !firrtl.UInt<8>\n"
     "%b = firrtl.constant 100 : !firrtl.UInt<8>\n"
     "%r = firrtl.add %a, %b : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<9>",
     "300 : ui9"},
    {"%a = firrtl.constant -8 : !firrtl.SInt<4>\n"
     "%r = firrtl.add %a, %a : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<5>",
     "-16 : si5"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<4>\n"
     "%b = firrtl.constant 5 : !firrtl.UInt<4>\n"
     "%r = firrtl.sub %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<5>",
     "30 : ui5"},
    {"%a = firrtl.constant 15 : !firrtl.UInt<4>\n"
     "%r = firrtl.mul %a, %a : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<8>",
     "225 : ui8"},
    {"%a = firrtl.constant -8 : !firrtl.SInt<4>\n"
     "%r = firrtl.mul %a, %a : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<8>",
     "64 : si8"},
    {"%a = firrtl.constant 7 : !firrtl.UInt<3>\n"
     "%b = firrtl.constant 2 : !firrtl.UInt<2>\n"
     "%r = firrtl.div %a, %b : (!firrtl.UInt<3>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<3>",
     "3 : ui3"},
    {"%a = firrtl.constant -8 : !firrtl.SInt<4>\n"
     "%b = firrtl.constant -1 : !firrtl.SInt<4>\n"
     "%r = firrtl.div %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.SInt<5>",
     "8 : si5"},
    {"%a = firrtl.constant 7 : !firrtl.UInt<3>\n"
     "%b = firrtl.constant 0 : !firrtl.UInt<2>\n"
     "%r = firrtl.div %a, %b : (!firrtl.UInt<3>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<3>",
     ""},
    {"%a = firrtl.constant -7 : !firrtl.SInt<4>\n"
     "%b = firrtl.constant 2 : !firrtl.SInt<3>\n"
     "%r = firrtl.rem %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<3>) -> "
     "!firrtl.SInt<3>",
     "-1 : si3"},
    {"%a = firrtl.constant 7 : !firrtl.UInt<3>\n"
     "%b = firrtl.constant 0 : !firrtl.UInt<2>\n"
     "%r = firrtl.rem %a, %b : (!firrtl.UInt<3>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<2>",
     ""},
    // Bitwise operands extend by their own signedness.
    {"%a = firrtl.constant -1 : !firrtl.SInt<4>\n"
     "%b = firrtl.constant 240 : !firrtl.UInt<8>\n"
     "%r = firrtl.and %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "240 : ui8"},
    {"%a = firrtl.constant 12 : !firrtl.UInt<4>\n"
     "%b = firrtl.constant 10 : !firrtl.UInt<4>\n"
     "%r = firrtl.xor %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<4>",
     "6 : ui4"},
    {"%a = firrtl.constant -1 : !firrtl.SInt<4>\n"
     "%b = firrtl.constant 1 : !firrtl.SInt<4>\n"
     "%r = firrtl.lt %a, %b : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant 15 : !firrtl.UInt<4>\n"
     "%b = firrtl.constant 1 : !firrtl.UInt<4>\n"
     "%r = firrtl.leq %a, %b : (!firrtl.UInt<4>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<1>",
     "0 : ui1"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%b = firrtl.constant 2 : !firrtl.UInt<2>\n"
     "%r = firrtl.gt %a, %b : (!firrtl.UInt<2>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant -2 : !firrtl.SInt<2>\n"
     "%b = firrtl.constant 1 : !firrtl.SInt<2>\n"
     "%r = firrtl.geq %a, %b : (!firrtl.SInt<2>, !firrtl.SInt<2>) -> "
     "!firrtl.UInt<1>",
     "0 : ui1"},
    // Comparisons are decided even for constants of unknown width.
    {"%a = firrtl.constant 5 : !firrtl.UInt\n"
     "%b = firrtl.constant 5 : !firrtl.UInt\n"
     "%r = firrtl.eq %a, %b : (!firrtl.UInt, !firrtl.UInt) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant 5 : !firrtl.UInt\n"
     "%b = firrtl.constant 4 : !firrtl.UInt\n"
     "%r = firrtl.neq %a, %b : (!firrtl.UInt, !firrtl.UInt) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant 1 : !firrtl.UInt<2>\n"
     "%b = firrtl.constant -1 : !firrtl.SInt<2>\n"
     "%r = firrtl.cat %a, %b : (!firrtl.UInt<2>, !firrtl.SInt<2>) -> "
     "!firrtl.UInt<4>",
     "7 : ui4"},
    {"%r = firrtl.cat : () -> !firrtl.UInt<0>", "0 : ui0"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%b = firrtl.constant 2 : !firrtl.UInt<2>\n"
     "%r = firrtl.dshl %a, %b : (!firrtl.UInt<2>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<5>",
     "12 : ui5"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%b = firrtl.constant 1 : !firrtl.UInt<2>\n"
     "%r = firrtl.dshlw %a, %b : (!firrtl.UInt<2>, !firrtl.UInt<2>) -> "
     "!firrtl.UInt<2>",
     "2 : ui2"},
    {"%a = firrtl.constant -8 : !firrtl.SInt<4>\n"
     "%b = firrtl.constant 2 : !firrtl.UInt<2>\n"
     "%r = firrtl.dshr %a, %b : (!firrtl.SInt<4>, !firrtl.UInt<2>) -> "
     "!firrtl.SInt<4>",
     "-2 : si4"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%r = firrtl.neg %a : (!firrtl.UInt<2>) -> !firrtl.SInt<3>",
     "-3 : si3"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%r = firrtl.cvt %a : (!firrtl.UInt<2>) -> !firrtl.SInt<3>",
     "3 : si3"},
    {"%a = firrtl.constant 5 : !firrtl.UInt<4>\n"
     "%r = firrtl.not %a : (!firrtl.UInt<4>) -> !firrtl.UInt<4>",
     "10 : ui4"},
    {"%a = firrtl.constant 15 : !firrtl.UInt<4>\n"
     "%r = firrtl.andr %a : (!firrtl.UInt<4>) -> !firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant 0 : !firrtl.UInt<0>\n"
     "%r = firrtl.andr %a : (!firrtl.UInt<0>) -> !firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant 0 : !firrtl.UInt<0>\n"
     "%r = firrtl.orr %a : (!firrtl.UInt<0>) -> !firrtl.UInt<1>",
     "0 : ui1"},
    {"%a = firrtl.constant -2 : !firrtl.SInt<3>\n"
     "%r = firrtl.xorr %a : (!firrtl.SInt<3>) -> !firrtl.UInt<1>",
     "0 : ui1"},
    {"%a = firrtl.constant 165 : !firrtl.UInt<8>\n"
     "%r = firrtl.bits %a, 7, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>",
     "10 : ui4"},
    {"%a = firrtl.constant -1 : !firrtl.SInt\n"
     "%r = firrtl.bits %a, 5, 3 : (!firrtl.SInt) -> !firrtl.UInt<3>",
     "7 : ui3"},
    {"%a = firrtl.constant 165 : !firrtl.UInt<8>\n"
     "%r = firrtl.head %a, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>",
     "10 : ui4"},
    {"%a = firrtl.constant 165 : !firrtl.UInt<8>\n"
     "%r = firrtl.tail %a, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<4>",
     "5 : ui4"},
    {"%a = firrtl.constant 165 : !firrtl.UInt<8>\n"
     "%r = firrtl.tail %a, 8 : (!firrtl.UInt<8>) -> !firrtl.UInt<0>",
     "0 : ui0"},
    {"%a = firrtl.constant -2 : !firrtl.SInt<2>\n"
     "%r = firrtl.pad %a, 4 : (!firrtl.SInt<2>) -> !firrtl.SInt<4>",
     "-2 : si4"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%r = firrtl.pad %a, 4 : (!firrtl.UInt<2>) -> !firrtl.UInt<4>",
     "3 : ui4"},
    {"%a = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%r = firrtl.shl %a, 2 : (!firrtl.UInt<2>) -> !firrtl.UInt<4>",
     "12 : ui4"},
    {"%a = firrtl.constant -8 : !firrtl.SInt<4>\n"
     "%r = firrtl.shr %a, 2 : (!firrtl.SInt<4>) -> !firrtl.SInt<2>",
     "-2 : si2"},
    {"%a = firrtl.constant -8 : !firrtl.SInt<4>\n"
     "%r = firrtl.shr %a, 10 : (!firrtl.SInt<4>) -> !firrtl.SInt<1>",
     "-1 : si1"},
    {"%a = firrtl.constant 12 : !firrtl.UInt<4>\n"
     "%r = firrtl.shr %a, 5 : (!firrtl.UInt<4>) -> !firrtl.UInt<0>",
     "0 : ui0"},
    {"%a = firrtl.constant -1 : !firrtl.SInt<4>\n"
     "%r = firrtl.asUInt %a : (!firrtl.SInt<4>) -> !firrtl.UInt<4>",
     "15 : ui4"},
    {"%a = firrtl.constant 15 : !firrtl.UInt<4>\n"
     "%r = firrtl.asSInt %a : (!firrtl.UInt<4>) -> !firrtl.SInt<4>",
     "-1 : si4"},
    {"%a = firrtl.specialconstant true : !firrtl.Clock\n"
     "%r = firrtl.asUInt %a : (!firrtl.Clock) -> !firrtl.UInt<1>",
     "1 : ui1"},
    {"%a = firrtl.constant 1 : !firrtl.UInt<1>\n"
     "%r = firrtl.asClock %a : (!firrtl.UInt<1>) -> !firrtl.Clock",
     "true"},
    {"%a = firrtl.constant -1 : !firrtl.SInt<1>\n"
     "%r = firrtl.asReset %a : (!firrtl.SInt<1>) -> !firrtl.Reset",
     "true"},
    {"%a = firrtl.specialconstant false : !firrtl.Reset\n"
     "%r = firrtl.asAsyncReset %a : (!firrtl.Reset) -> !firrtl.AsyncReset",
     "false"},
    {"%a = firrtl.aggregateconstant [1, 2] : !firrtl.Vec<2, UInt<2>>\n"
     "%b = firrtl.aggregateconstant [2, -4] : !firrtl.Vec<2, SInt<3>>\n"
     "%r = firrtl.elementwise.or %a, %b : (!firrtl.Vec<2, UInt<2>>, "
     "!firrtl.Vec<2, SInt<3>>) -> !firrtl.Vec<2, UInt<3>>",
     "[3 : ui3, 6 : ui3]"},
    {"%a = firrtl.aggregateconstant [3, 2] : !firrtl.Vec<2, UInt<2>>\n"
     "%r = firrtl.elementwise.xor %a, %a : (!firrtl.Vec<2, UInt<2>>, "
     "!firrtl.Vec<2, UInt<2>>) -> !firrtl.Vec<2, UInt<2>>",
     "[0 : ui2, 0 : ui2]"},
    // A const operand type with a declared non-const result: the value
    // identity does not apply, the constant fold does.
    {"%a = firrtl.constant 1 : !firrtl.const.UInt<4>\n"
     "%r = firrtl.pad %a, 4 : (!firrtl.const.UInt<4>) -> !firrtl.UInt<4>",
     "1 : ui4"},

    // Identities with one constant or equal operands.
    {"%z = firrtl.constant 0 : !firrtl.UInt<8>\n"
     "%r = firrtl.and %u8, %z : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "0 : ui8"},
    {"%o = firrtl.constant 255 : !firrtl.UInt<8>\n"
     "%r = firrtl.and %o, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "operand 1"},
    {"%o = firrtl.constant -1 : !firrtl.SInt<1>\n"
     "%r = firrtl.and %u8, %o : (!firrtl.UInt<8>, !firrtl.SInt<1>) -> "
     "!firrtl.UInt<8>",
     "operand 0"},
    {"%o = firrtl.constant 15 : !firrtl.UInt<4>\n"
     "%r = firrtl.and %u8, %o : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<8>",
     ""},
    {"%r = firrtl.and %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "operand 0"},
    {"%r = firrtl.and %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.UInt<4>",
     ""},
    {"%r = firrtl.and %u, %u : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt",
     "operand 0"},
    {"%z = firrtl.constant 0 : !firrtl.UInt<4>\n"
     "%r = firrtl.or %u8, %z : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<8>",
     "operand 0"},
    {"%o = firrtl.constant -1 : !firrtl.SInt<2>\n"
     "%r = firrtl.or %o, %u8 : (!firrtl.SInt<2>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "255 : ui8"},
    {"%r = firrtl.or %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "operand 0"},
    // A zero operand returns the other one even while widths are unknown.
    {"%z = firrtl.constant 0 : !firrtl.UInt<1>\n"
     "%r = firrtl.or %u, %z : (!firrtl.UInt, !firrtl.UInt<1>) -> "
     "!firrtl.UInt",
     "operand 0"},
    {"%z = firrtl.constant 0 : !firrtl.UInt\n"
     "%r = firrtl.xor %z, %u : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt",
     "operand 1"},
    {"%o = firrtl.constant 1 : !firrtl.UInt\n"
     "%r = firrtl.and %u, %o : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt",
     ""},
    {"%z = firrtl.constant 0 : !firrtl.UInt<8>\n"
     "%r = firrtl.xor %z, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "operand 1"},
    {"%r = firrtl.xor %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<8>",
     "0 : ui8"},
    {"%r = firrtl.xor %u, %u : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt",
     ""},
    {"%n = firrtl.not %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>\n"
     "%r = firrtl.not %n : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "%u8"},
    {"%n = firrtl.not %s4 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>\n"
     "%r = firrtl.not %n : (!firrtl.UInt<4>) -> !firrtl.UInt<4>",
     ""},
    {"%r = firrtl.eq %s4, %s4 : (!firrtl.SInt<4>, !firrtl.SInt<4>) -> "
     "!firrtl.UInt<1>",
     "1 : ui1"},
    {"%r = firrtl.neq %u, %u : (!firrtl.UInt, !firrtl.UInt) -> "
     "!firrtl.UInt<1>",
     "0 : ui1"},
    {"%r = firrtl.mux %sel, %u8, %u8 : (!firrtl.UInt<1>, !firrtl.UInt<8>, "
     "!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 1"},
    {"%one = firrtl.constant 1 : !firrtl.UInt<1>\n"
     "%r = firrtl.mux %one, %u8, %c8 : (!firrtl.UInt<1>, !firrtl.UInt<8>, "
     "!firrtl.const.UInt<8>) -> !firrtl.UInt<8>",
     "operand 1"},
    {"%zero = firrtl.constant 0 : !firrtl.UInt\n"
     "%r = firrtl.mux %zero, %u4, %u8 : (!firrtl.UInt, !firrtl.UInt<4>, "
     "!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 2"},
    // The selected input is a narrower constant: it is extended.
    {"%one = firrtl.constant 1 : !firrtl.UInt<1>\n"
     "%k = firrtl.constant -3 : !firrtl.SInt<3>\n"
     "%r = firrtl.mux %one, %k, %s4 : (!firrtl.UInt<1>, !firrtl.SInt<3>, "
     "!firrtl.SInt<4>) -> !firrtl.SInt<4>",
     "-3 : si4"},
    {"%one = firrtl.constant 1 : !firrtl.UInt<1>\n"
     "%k = firrtl.aggregateconstant [-1, true] : !firrtl.Bundle<a: SInt<2>, "
     "c: Clock>\n"
     "%r = firrtl.mux %one, %k, %k8 : (!firrtl.UInt<1>, !firrtl.Bundle<a: "
     "SInt<2>, c: Clock>, !firrtl.Bundle<a: SInt<8>, c: Clock>) -> "
     "!firrtl.Bundle<a: SInt<8>, c: Clock>",
     "[-1 : si8, true]"},
    {"%one = firrtl.constant 1 : !firrtl.UInt<1>\n"
     "%r = firrtl.mux %one, %u4, %u8 : (!firrtl.UInt<1>, !firrtl.UInt<4>, "
     "!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     ""},
    {"%r = firrtl.mux %sel, %u4, %u8 : (!firrtl.UInt<1>, !firrtl.UInt<4>, "
     "!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     ""},
    {"%r = firrtl.bits %u8, 7, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 0"},
    {"%r = firrtl.bits %s4, 3, 0 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>", ""},
    {"%r = firrtl.bits %u8, 6, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<7>", ""},
    {"%r = firrtl.pad %u8, 4 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 0"},
    {"%r = firrtl.pad %u8, 9 : (!firrtl.UInt<8>) -> !firrtl.UInt<9>", ""},
    // With an unknown input width the pad may still widen: no fold.
    {"%r = firrtl.pad %u, 9 : (!firrtl.UInt) -> !firrtl.UInt", ""},
    // Static accesses of create ops and constant aggregates.
    {"%b = firrtl.bundlecreate %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) "
     "-> !firrtl.Bundle<a: UInt<8>, b: UInt<4>>\n"
     "%r = firrtl.subfield %b[b] : (!firrtl.Bundle<a: UInt<8>, b: UInt<4>>) "
     "-> !firrtl.UInt<4>",
     "%u4"},
    {"%v = firrtl.vectorcreate %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) "
     "-> !firrtl.Vec<2, UInt<8>>\n"
     "%r = firrtl.subindex %v[1] : (!firrtl.Vec<2, UInt<8>>) -> "
     "!firrtl.UInt<8>",
     "%u8"},
    {"%k = firrtl.aggregateconstant [1, [0, -2]] : !firrtl.Bundle<a: "
     "UInt<1>, b: Vec<2, SInt<3>>>\n"
     "%r = firrtl.subfield %k[b] : (!firrtl.Bundle<a: UInt<1>, b: Vec<2, "
     "SInt<3>>>) -> !firrtl.Vec<2, SInt<3>>",
     "[0 : si3, -2 : si3]"},
    {"%k = firrtl.aggregateconstant [3, 5] : !firrtl.Vec<2, UInt<4>>\n"
     "%r = firrtl.subindex %k[1] : (!firrtl.Vec<2, UInt<4>>) -> "
     "!firrtl.UInt<4>",
     "5 : ui4"},
    {"%k = firrtl.aggregateconstant [3, 5] : !firrtl.Vec<2, UInt<4>>\n"
     "%i = firrtl.constant 0 : !firrtl.UInt<1>\n"
     "%r = firrtl.subaccess %k[%i] : (!firrtl.Vec<2, UInt<4>>, !firrtl.UInt<1>) -> !firrtl.UInt<4>",
     "3 : ui4"},
    // A vectorcreate read through a subaccess does not fold, even with a
    // constant index.
    {"%v = firrtl.vectorcreate %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) "
     "-> !firrtl.Vec<2, UInt<8>>\n"
     "%i = firrtl.constant 1 : !firrtl.UInt<1>\n"
     "%r = firrtl.subaccess %v[%i] : (!firrtl.Vec<2, UInt<8>>, "
     "!firrtl.UInt<1>) -> !firrtl.UInt<8>",
     ""},
    // A dynamic index, or a constant index past the end, does not fold.
    {"%v = firrtl.vectorcreate %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) "
     "-> !firrtl.Vec<2, UInt<8>>\n"
     "%r = firrtl.subaccess %v[%sel] : (!firrtl.Vec<2, UInt<8>>, "
     "!firrtl.UInt<1>) -> !firrtl.UInt<8>",
     ""},
    {"%k = firrtl.aggregateconstant [3, 5] : !firrtl.Vec<2, UInt<4>>\n"
     "%i = firrtl.constant 2 : !firrtl.UInt<2>\n"
     "%r = firrtl.subaccess %k[%i] : (!firrtl.Vec<2, UInt<4>>, !firrtl.UInt<2>) -> !firrtl.UInt<4>",
     ""},
    {"%r = firrtl.shl %s4, 0 : (!firrtl.SInt<4>) -> !firrtl.SInt<4>",
     "operand 0"},
    {"%r = firrtl.shr %u8, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 0"},
    {"%r = firrtl.tail %u8, 0 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 0"},
    {"%r = firrtl.tail %s4, 0 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>", ""},
    {"%r = firrtl.asUInt %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 0"},
    {"%r = firrtl.asSInt %s4 : (!firrtl.SInt<4>) -> !firrtl.SInt<4>",
     "operand 0"},
    {"%r = firrtl.asUInt %s4 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>", ""},
    {"%r = firrtl.cat %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 0"},
    {"%r = firrtl.cat %s4 : (!firrtl.SInt<4>) -> !firrtl.UInt<4>", ""},
    {"%r = firrtl.multibitmux %u4, %u8, %u8 : (!firrtl.UInt<4>, "
     "!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 1"},
    // Index i selects input n - 1 - i.
    {"%i = firrtl.constant 2 : !firrtl.UInt<2>\n"
     "%n = firrtl.not %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>\n"
     "%r = firrtl.multibitmux %i, %u8, %n, %n : (!firrtl.UInt<2>, "
     "!firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 1"},
    {"%i = firrtl.constant 0 : !firrtl.UInt<2>\n"
     "%n = firrtl.not %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>\n"
     "%r = firrtl.multibitmux %i, %u8, %n, %n : (!firrtl.UInt<2>, "
     "!firrtl.UInt<8>, !firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>",
     "operand 3"},
    {"%i = firrtl.constant 3 : !firrtl.UInt<2>\n"
     "%n = firrtl.not %u8 : (!firrtl.UInt<8>) -> !firrtl.UInt<8>\n"
     "%r = firrtl.multibitmux %i, %u8, %n : (!firrtl.UInt<2>, "
     "!firrtl.UInt<8>, !firrtl.UInt<8>) -> !firrtl.UInt<8>",
     ""},

    // Not folded: identities outside the fold set, unknown result widths,
    // values that depend on a width still to be inferred.
    {"%z = firrtl.constant 0 : !firrtl.UInt<8>\n"
     "%r = firrtl.add %u8, %z : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<9>",
     ""},
    {"%z = firrtl.constant 0 : !firrtl.UInt<8>\n"
     "%r = firrtl.mul %u8, %z : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<16>",
     ""},
    {"%r = firrtl.sub %u8, %u8 : (!firrtl.UInt<8>, !firrtl.UInt<8>) -> "
     "!firrtl.UInt<9>",
     ""},
    {"%a = firrtl.constant 5 : !firrtl.UInt\n"
     "%r = firrtl.add %a, %a : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt",
     ""},
    {"%z = firrtl.constant 0 : !firrtl.UInt\n"
     "%r = firrtl.and %u, %z : (!firrtl.UInt, !firrtl.UInt) -> !firrtl.UInt",
     ""},
    {"%a = firrtl.constant 1 : !firrtl.UInt\n"
     "%r = firrtl.andr %a : (!firrtl.UInt) -> !firrtl.UInt<1>",
     ""},
    {"%a = firrtl.constant 1 : !firrtl.UInt\n"
     "%r = firrtl.head %a, 1 : (!firrtl.UInt) -> !firrtl.UInt<1>",
     ""},
    {"%a = firrtl.constant 1 : !firrtl.UInt\n"
     "%r = firrtl.asClock %a : (!firrtl.UInt) -> !firrtl.Clock",
     ""},
    {"%r = firrtl.shr %u8, 1 : (!firrtl.UInt<8>) -> !firrtl.UInt<7>", ""},
    {"%r = firrtl.eq %u8, %u4 : (!firrtl.UInt<8>, !firrtl.UInt<4>) -> "
     "!firrtl.UInt<1>",
     ""},

    // Constants fold to their value.
    {"%r = firrtl.constant 5 : !firrtl.UInt", "5 : ui3"},
    {"%r = firrtl.constant -1 : !firrtl.SInt<4>", "-1 : si4"},
    {"%r = firrtl.specialconstant true : !firrtl.AsyncReset", "true"},
    {"%r = firrtl.aggregateconstant [1, [0, -2]] : !firrtl.Bundle<a: "
     "UInt<1>, b: Vec<2, SInt<3>>>",
     "[1 : ui1, [0 : si3, -2 : si3]]"},
    {"%r = firrtl.invalidvalue : !firrtl.UInt<8>", ""},
};

/// A module body whose last op is folded with the constants of its operands,
/// and the expected result as printed ("" for no fold).
struct ValueCase {
  // Laid out like the body of a FoldCase, but the last operation may only use constants as
  // operands. ConstantOperandValues reports an operand without a constant, so the ports are of no
  // use as operands of that op.
  const char *body;
  // Only a printed attribute or an empty string is understood here. Where the fold returns one of
  // the operands, write that operand's constant, such as -1 : si4, and not "operand 1".
  const char *expected;
};

#define U(NAME, V, W)                                                          \
  "%" NAME " = firrtl.constant " V " : !firrtl.UInt<" W ">\n"
// Signed counterpart of U. The minus sign is part of the value string, so it can also be glued on,
// as in "-" P70. The value has to fit the signed width: four bits hold -8 to 7, and a width of 0
// holds only 0.
#define S(NAME, V, W)                                                          \
  "%" NAME " = firrtl.constant " V " : !firrtl.SInt<" W ">\n"

// 2^64 - 1, 2^69, -2^69, 2^70.
#define MAX64 "18446744073709551615"
// In UInt<70> this is the top bit alone. That is why bits 69 to 68 read as binary 10, which is 2,
// and why the value cannot pass through a 64-bit integer unharmed.
#define P69 "590295810358705651712"
// The least value of SInt<70>: the sign bit alone. Shifted right by 69 it leaves -1, since the
// sign is copied in, and shifted left by 2 it becomes -2^71, the least value of SInt<72>.
#define N69 "-590295810358705651712"
// Takes 71 bits as an unsigned value. Shifted right by 3 it is 2^67, still above 64 bits, so both
// the input and the result of that row test wide arithmetic.
#define P70 "1180591620717411303424"

// The numbers are picked so that a wrong extension or width changes the text. -8 in SInt<4> plus
// 100 is 92, but zero-extending the -8 would read it as 8 and give 108. 3 - 5 in nine unsigned
// bits is 512 - 2 = 510. -8 or 1 in eight bits is 248 + 1 = 249. Joining the bits 10 and 111 gives
// 10111, which is 23.
const ValueCase valueCases[] = {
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

// GoogleTest builds a new fixture for each test, so no test sees types or operations made by
// another. Inside one test the rows of a table share the context, while the module parsed for a
// row lives for just that row.
class PrimitiveFold : public ::testing::Test {
protected:
  // The dialect has to be loaded before any text is parsed, as the parser must know its operations
  // and types. MaterializeConstant also depends on it: getLoadedDialect returns null for a dialect
  // that is not loaded.
  PrimitiveFold() { ctx.loadDialect<FIRRTLDialect>(); }

  // Wraps the given operations in a circuit with a single module that has the shared ports, then
  // parses the result. The caller owns the returned module. On a parse error the reference is
  // null, so callers must test it before use.
  OwningOpRef<ModuleOp> parseBody(StringRef body) {
    // The ports become the block arguments of the module in the order in which they are declared:
    // u8 is argument 0, u4 is 1, s4 is 2. CreateOrFold fetches the first two by number, so a new
    // port belongs at the end of the list. Starting from a std::string makes each plus join text,
    // where two plain literals could not be added.
    std::string text = std::string("firrtl.circuit \"T\" {\n"
                                   "firrtl.module @T(") +
                       ports + ") {\n" + body.str() + "\n}\n}\n";
    // The text has a circuit at its top level, and the parser puts it in an implicit builtin
    // module to return the requested type. Parsing also runs the verifier, so a row whose declared
    // result type is not legal for its op gives null here and never reaches the fold.
    return parseSourceString<ModuleOp>(text, ParserConfig(&ctx));
  }

  // Owns the storage behind every type and attribute used in a test and must outlive the modules
  // that refer to it. This holds because the modules are locals of the test bodies and are
  // destroyed before the fixture.
  MLIRContext ctx;
};

// Calls fold directly on the last op of each row and inspects what comes back; the op stays in its
// block and nothing is replaced. The expected text is matched in a fixed order: no fold, operand,
// port, attribute. Each of the first three branches ends its row with continue, so the text left
// at the bottom is an attribute.
TEST_F(PrimitiveFold, FoldTable) {
  for (const auto &c : cases) {
    // The module is freed at the end of the iteration. Operations, values and block arguments
    // taken from it must not be kept for the next row.
    auto module = parseBody(c.body);
    // A fatal check, as the walk below would dereference a null module. It ends the whole test at
    // the first row that does not parse, while the EXPECT checks let later rows run. The body is
    // added to the message because nothing else tells which row failed.
    ASSERT_TRUE(module) << c.body;
    FModuleOp fmodule;
    // Leaves the last matching module in fmodule. parseBody writes exactly one, so there is no
    // choice to make here.
    module->walk([&](FModuleOp m) { fmodule = m; });
    // The module body has no terminator, so the last operation in the block is the last one
    // written in the row and not a closing op.
    Operation *op = &fmodule.getBodyBlock()->back();

    // The fold hook expects one entry for each operand, in operand order, with null for an operand
    // that is not constant. For and %u8, %z that is null followed by 0 : ui8, which is how an
    // identity can see the zero while the other side is unknown.
    SmallVector<Attribute> constants = norvex::test::constantOperands(op);
    SmallVector<OpFoldResult> results;
    // Failure means that no fold applies, which is a normal outcome for many rows. On success
    // results holds, for each result, either an attribute or an existing value; the branches below
    // tell the two apart.
    bool folded = succeeded(op->fold(constants, results));
    StringRef expected = c.expected;
    // These rows guard against folds that would change a type or guess a width. Bits 3 to 0 of %s4
    // cover the whole input, yet the input is SInt<4> and the result UInt<4>, so the operand
    // cannot stand in for it. An and-reduction of the constant 1 with unknown width has no answer
    // yet: it is 1 in one bit but 0 in two.
    if (expected.empty()) {
      EXPECT_FALSE(folded) << c.body;
      continue;
    }
    ASSERT_TRUE(folded) << c.body;
    // An op that is updated in place also reports success, but with an empty list. The size check
    // rejects that case and protects the accesses to results[0] below.
    ASSERT_EQ(results.size(), 1u);

    // consume_front removes the prefix only if it is there. "operand 1" leaves "1" for the number
    // conversion, and other text goes on unchanged to the next branch. What follows the prefix
    // must be a decimal number below the operand count.
    if (expected.consume_front("operand ")) {
      unsigned index = std::stoi(expected.str());
      // Compares the identity of values, not their contents. If the fold gave an attribute, the
      // cast yields a null value and the check fails without a crash. Example: -1 in SInt<1>
      // extends to eight ones, so and with %u8 must return operand 0 itself, while 15 in UInt<4>
      // extends to 00001111 and must not fold.
      EXPECT_EQ(dyn_cast<Value>(results[0]), op->getOperand(index)) << c.body;
      continue;
    }
    // This form names the value by its port, since it lies behind another operation. Reading field
    // b of a bundle made from %u8 and %u4 has the bundle as its operand, but has to give %u4.
    if (expected.consume_front("%")) {
      // The inner cast is null when the fold gave an attribute, and a plain dyn_cast does not
      // accept null, hence the _or_null form. A value defined by an operation is not a block
      // argument and also ends up null, which the next check reports.
      auto arg = dyn_cast_or_null<BlockArgument>(dyn_cast<Value>(results[0]));
      ASSERT_TRUE(arg) << c.body;
      // Ports and block arguments share their numbering, so the argument number finds the port
      // name. By now expected has lost its percent sign and is just the name.
      EXPECT_EQ(fmodule.getPortName(arg.getArgNumber()), expected) << c.body;
      continue;
    }
    // The remaining rows expect an attribute. A fold that returned an existing value gives null
    // here and stops the test, so a constant result cannot be mistaken for a forwarded operand.
    auto attr = dyn_cast<Attribute>(results[0]);
    ASSERT_TRUE(attr) << c.body;
    // Neither prefix matched, so the full expected text is compared, type included. The row for
    // constant 5 of type UInt expects 5 : ui3: the result type has no width, so the attribute
    // brings its own, and three bits are enough for 5.
    EXPECT_EQ(str(attr), c.expected) << c.body;

    // Every folded attribute materializes into a valid constant of the
    // result type that folds back to the same attribute.
    norvex::test::expectMaterializesBack(op, attr, c.body);
  }
}

// Values produced by folding primitive ops whose operands are all constant:
// sign extension of narrower signed operands, zero-width operands, values
// wider than 64 bits, and the ui<w>/si<w> typing of the result attribute.
TEST_F(PrimitiveFold, ConstantOperandValues) {
  // Follows the same steps as FoldTable, but asks only for the resulting value. A fold to an
  // attribute and a fold to a constant operand both count, provided that the value and its printed
  // type match.
  for (const auto &c : valueCases) {
    auto module = parseBody(c.body);
    ASSERT_TRUE(module) << c.body;
    FModuleOp fmodule;
    module->walk([&](FModuleOp m) { fmodule = m; });
    Operation *op = &fmodule.getBodyBlock()->back();

    SmallVector<Attribute> constants = norvex::test::constantOperands(op);
    // Checks the table rather than the fold. A null entry means that an operand is not constant,
    // and the row could then pass through an identity without computing anything. The check is not
    // fatal, so the fold below still runs and reports its own outcome.
    for (Attribute attr : constants)
      EXPECT_TRUE(attr) << "operand not constant in: " << c.body;
    SmallVector<OpFoldResult> results;
    bool folded = succeeded(op->fold(constants, results));
    // Looks at the first character, so an empty string means no fold. In this table these are the
    // divisions and remainders by zero, one of them with a zero-width divisor: all operands are
    // known, but there is no value to give.
    if (!*c.expected) {
      EXPECT_FALSE(folded) << c.body;
      continue;
    }
    ASSERT_TRUE(folded) << c.body;
    ASSERT_EQ(results.size(), 1u) << c.body;
    // A fold to an existing value stands for that value's constant.
    Attribute attr = dyn_cast<Attribute>(results[0]);
    // A mux may return the chosen operand instead of an attribute. The matcher then reads the
    // constant from the op that defines the value and stores it in attr. Index 2 of three inputs
    // picks input 3 - 1 - 2 = 0, so that row ends with -1 : si4 by either route. If the value is
    // not a constant, attr stays null.
    if (auto value = dyn_cast<Value>(results[0]))
      matchPattern(value, m_Constant(&attr));
    // Catches a fold to a value that no constant op defines. The printing and the materialization
    // below both need a real attribute.
    ASSERT_TRUE(attr) << c.body;
    // The type in the text matters as much as the number. The bits 1111 print as 15 : ui4 after
    // asUInt and as -1 : si4 after asSInt, so a result with the wrong signedness fails even if its
    // bits are right.
    EXPECT_EQ(str(attr), c.expected) << c.body;

    // The value survives materialization as a constant of the result type.
    norvex::test::expectMaterializesBack(op, attr, c.body);
  }
}

/// Materialization of each attribute kind for each type kind.
TEST_F(PrimitiveFold, MaterializeConstant) {
  // Attribute and type are given as text and parsed separately, so a row can pair an attribute
  // with a type that no fold would combine. This reaches the mismatches that must be refused.
  struct Case {
    // The width and signedness written here need not agree with the target type; several rows
    // differ on purpose to pin down the conversion.
    const char *attr;
    const char *type;
    const char *expected; // printed op, or "" for none
  };
  // Integers are fitted to the width of the target. 300 in UInt<8> keeps its low eight bits, 300 -
  // 256 = 44. Extension follows the signedness of the type, not of the attribute: 2 : ui2 has the
  // bits 10, which for SInt<4> extend to 1110, hence -2. Arrays need one entry for each element,
  // and a scalar is not accepted for a vector, not even one of length 1. Inside this test the name
  // hides the file-level cases table.
  const Case cases[] = {
      {"5 : ui8", "!firrtl.UInt<8>", "firrtl.constant 5 : !firrtl.UInt<8>"},
      {"300 : ui9", "!firrtl.UInt<8>",
       "firrtl.constant 44 : !firrtl.UInt<8>"},
      {"-1 : si4", "!firrtl.SInt<8>", "firrtl.constant -1 : !firrtl.SInt<8>"},
      {"2 : ui2", "!firrtl.SInt<4>", "firrtl.constant -2 : !firrtl.SInt<4>"},
      {"5 : ui3", "!firrtl.UInt", "firrtl.constant 5 : !firrtl.UInt"},
      {"7 : i64", "!firrtl.const.UInt<3>",
       "firrtl.constant 7 : !firrtl.const.UInt<3>"},
      {"true", "!firrtl.UInt<1>", "firrtl.constant 1 : !firrtl.UInt<1>"},
      {"true", "!firrtl.Clock", "firrtl.specialconstant true : !firrtl.Clock"},
      {"0 : ui1", "!firrtl.AsyncReset",
       "firrtl.specialconstant false : !firrtl.AsyncReset"},
      {"1 : ui1", "!firrtl.Reset",
       "firrtl.specialconstant true : !firrtl.Reset"},
      {"[1 : ui1, [2 : ui2, true]]",
       "!firrtl.Bundle<a: UInt<1>, b: Bundle<c: UInt<2>, d: Clock>>",
       "firrtl.aggregateconstant [1, [2, true]] : !firrtl.Bundle<a: UInt<1>, "
       "b: Bundle<c: UInt<2>, d: Clock>>"},
      {"[1 : ui1]", "!firrtl.Vec<2, UInt<1>>", ""},
      {"[1 : ui1]", "!firrtl.UInt<1>", ""},
      {"5 : ui8", "!firrtl.Vec<1, UInt<8>>", ""},
      {"\"x\"", "!firrtl.UInt<8>", ""},
      {"5 : ui8", "!firrtl.Analog<8>", ""},
      {"5 : ui8", "!firrtl.Alias<W = UInt<8>>", ""},
      // Property constants.
      {"\"x\"", "!firrtl.String", "firrtl.string \"x\""},
      {"\"x\"", "!firrtl.Bool", ""},
      {"5 : ui8", "!firrtl.Integer", "firrtl.integer 5"},
      {"-3 : si64", "!firrtl.Integer", "firrtl.integer -3"},
      {"true", "!firrtl.Bool", "firrtl.bool true"},
      {"1.5 : f64", "!firrtl.Double", "firrtl.double 1.5"},
      {"1.5 : f32", "!firrtl.Double", "firrtl.double 1.5"},
      {"1.5 : f64", "!firrtl.Integer", ""},
  };
  // Made from a context alone, the builder has no insertion point. The operations it creates sit
  // in no block, so nothing frees them and the loop has to destroy each one.
  OpBuilder builder(&ctx);
  // The hook is called on the dialect itself, without a fold before it, so a failing row points at
  // materialization alone.
  auto *dialect = ctx.getLoadedDialect<FIRRTLDialect>();
  for (const auto &c : cases) {
    Attribute attr = parseAttribute(c.attr, &ctx);
    Type type = parseType(c.type, &ctx);
    // Both parsers return null on bad text. Stopping here keeps a typing error in the table from
    // passing as a pair that was rightly refused.
    ASSERT_TRUE(attr && type) << c.attr << " " << c.type;
    // Returns the new constant op, or null when the pair has no constant form. A null is the
    // expected outcome for the rows with an empty third column.
    Operation *op =
        dialect->materializeConstant(builder, attr, type, UnknownLoc::get(&ctx));
    if (!*c.expected) {
      EXPECT_FALSE(op) << c.attr << " " << c.type;
      // The check above does not end the row, so an op that should not exist must still be
      // destroyed before moving on.
      if (op)
        op->destroy();
      continue;
    }
    ASSERT_TRUE(op) << c.attr << " " << c.type;
    // Text alone could match an op whose attribute and type disagree, so the op is also put
    // through its own verifier. This works on an op outside any block.
    EXPECT_TRUE(succeeded(verify(op)));
    // The printed line starts with the name of the result, such as %0 =, so the expected text is
    // looked for inside it.
    EXPECT_NE(str(op).find(c.expected), std::string::npos) << str(op);
    // Destroys the detached op directly. It has no users and no parent block to be removed from.
    op->destroy();
  }
}

/// createOrFold replaces a folded op with an existing value or a new
/// constant, for every kind of folded result.
TEST_F(PrimitiveFold, CreateOrFold) {
  // The three constants must keep this order, since they are picked up by position below: k, then
  // b, then v. The tail, the clock cast and the element-wise and each use one of them.
  auto module = parseBody("%k = firrtl.constant 165 : !firrtl.UInt<8>\n"
                          "%b = firrtl.constant 1 : !firrtl.UInt<1>\n"
                          "%v = firrtl.aggregateconstant [1, 2] : "
                          "!firrtl.Vec<2, UInt<2>>");
  ASSERT_TRUE(module);
  FModuleOp fmodule;
  module->walk([&](FModuleOp m) { fmodule = m; });
  auto *body = fmodule.getBodyBlock();
  // Confirms that the block holds just the three constants and no terminator. The iterator steps
  // below and the insertion at the end of the block both rely on it.
  ASSERT_EQ(body->getOperations().size(), 3u);
  auto it = body->begin();
  Value k = (it++)->getResult(0);
  Value b = (it++)->getResult(0);
  Value v = it->getResult(0);
  // Arguments 0 and 1 are u8 and u4, by their position in ports. They stand for values that are
  // not known, in contrast to the three constants.
  Value u8 = fmodule.getArgument(0), u4 = fmodule.getArgument(1);
  // New operations are appended after the constants they use. This keeps definitions ahead of
  // uses, which the verifier checks at the end of the test.
  auto builder = OpBuilder::atBlockEnd(body);
  auto loc = builder.getUnknownLoc();

  // The tail of a constant is a new constant.
  Value tail = builder.createOrFold<TailPrimOp>(loc, k, 4u);
  // Null unless a constant op defines the value. Had the fold not happened, the value would come
  // from the tail op itself and the next check would fail.
  auto tailConst = tail.getDefiningOp<ConstantOp>();
  ASSERT_TRUE(tailConst);
  // 165 is 10100101 in binary. Dropping the four high bits leaves 0101, which is 5 in four bits.
  // The true argument marks the number as unsigned; comparing two APSInt values requires the same
  // width and the same signedness on both sides.
  EXPECT_EQ(tailConst.getValue(), APSInt(APInt(4, 5), true));
  // The constant must have the type the tail op would have had, here 8 - 4 = 4 bits, or it could
  // not take that op's place.
  EXPECT_EQ(tail.getType(), UIntType::get(&ctx, 4));

  // An identity returns the existing value and creates nothing.
  size_t before = body->getOperations().size();
  // Padding an eight-bit value to eight bits changes nothing, so the port itself comes back.
  EXPECT_EQ(builder.createOrFold<PadPrimOp>(loc, u8, 8u), u8);
  // The equal result above would not reveal a pad op left unused in the block; the count does.
  EXPECT_EQ(body->getOperations().size(), before);

  // Clock results become special constants, vectors aggregate constants.
  Value clock = builder.createOrFold<AsClockPrimOp>(loc, b);
  // A clock has no integer constant, so the boolean from the fold has to end up in the special
  // constant op. b is 1, hence the value true.
  auto special = clock.getDefiningOp<SpecialConstantOp>();
  ASSERT_TRUE(special);
  EXPECT_TRUE(special.getValue());
  Value vector = builder.createOrFold<ElementwiseAndPrimOp>(loc, v, v);
  // The and of v with itself keeps its elements, 1 & 1 = 1 and 2 & 2 = 2. The check holds whether
  // the fold hands back v or makes a new aggregate constant, since both are defined by the same
  // kind of op.
  auto aggregate = vector.getDefiningOp<AggregateConstantOp>();
  ASSERT_TRUE(aggregate);
  EXPECT_EQ(str(aggregate.getFields()), "[1 : ui2, 2 : ui2]");

  // Without constants the op itself is created.
  Value add = builder.createOrFold<AddPrimOp>(loc, u8, u4);
  // Neither port is constant and no identity applies, so an add must exist. A port has no defining
  // op, so a mistaken fold to u8 or u4 would give null here.
  EXPECT_TRUE(add.getDefiningOp<AddPrimOp>());
  // Checks the whole module after all insertions: the types of the new operations and the order of
  // definitions and uses.
  EXPECT_TRUE(succeeded(verify(*module)));
}

// Looks up parts of a nested constant by field ID. IDs are handed out depth first: an aggregate
// gets its own ID, then each of its elements with everything inside it, before the next sibling.
// ID 0 is the whole constant. An ID can therefore name a leaf or an entire sub-aggregate.
TEST_F(PrimitiveFold, AggregateConstantFieldIDs) {
  auto module = parseBody(
      "%r = firrtl.aggregateconstant [1, [[0, 2], [3, 1]], true] : "
      "!firrtl.Bundle<a: UInt<1>, b: Vec<2, Bundle<c: UInt<2>, d: UInt<2>>>, "
      "e: Clock>");
  ASSERT_TRUE(module);
  AggregateConstantOp op;
  // The body holds a single aggregate constant, so the walk sets op exactly once.
  module->walk([&](AggregateConstantOp o) { op = o; });
  // Field IDs: a 1, b 2, b[0] 3, b[0].c 4, b[0].d 5, b[1] 6, b[1].c 7,
  // b[1].d 8, e 9.
  EXPECT_EQ(op.getAttributeFromFieldID(0), op.getFields());
  // The first field directly follows the root, and as a leaf it takes up one ID.
  EXPECT_EQ(str(op.getAttributeFromFieldID(1)), "1 : ui1");
  // An ID that names an aggregate returns its nested array, not its first leaf. b spans 1 + 2 * 3
  // = 7 IDs, from 2 to 8: one for itself and three for each of its two elements.
  EXPECT_EQ(str(op.getAttributeFromFieldID(2)),
            "[[0 : ui2, 2 : ui2], [3 : ui2, 1 : ui2]]");
  // One step further in than ID 2, and already a different array: the first element of b alone.
  EXPECT_EQ(str(op.getAttributeFromFieldID(3)), "[0 : ui2, 2 : ui2]");
  // b[0] has ID 3, so c is 4 and d is 5, and the second entry of [0, 2] is 2.
  EXPECT_EQ(str(op.getAttributeFromFieldID(5)), "2 : ui2");
  // Needs the span of a whole element to be skipped. Past b's own ID there are four more positions
  // to go; b[0] uses three of them, which leaves one, the ID of b[1] plus its first field. That is
  // c of [3, 1], which is 3.
  EXPECT_EQ(str(op.getAttributeFromFieldID(7)), "3 : ui2");
  // Shows that the lookup gets past all seven IDs of b to the next field. The clock leaf is stored
  // as a boolean, so it prints without a type.
  EXPECT_EQ(str(op.getAttributeFromFieldID(9)), "true");
}

} // namespace
