//===- APInt.h - arbitrary-precision integer helpers -----------*- C++ -*-===//
//
// Width changes of integer values that also admit a width of zero, which the
// plain APInt width changes do not.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_SUPPORT_APINT_H
#define NORVEX_SUPPORT_APINT_H

#include "llvm/ADT/APSInt.h"

namespace norvex {

/// `value` brought to `width` bits, keeping its signedness: a width of 0
/// gives a 0-bit value; a wider width sign-extends a signed value and
/// zero-extends an unsigned one; a narrower width truncates.
llvm::APSInt extOrTruncZeroWidth(llvm::APSInt value, unsigned width);

} // namespace norvex

#endif
