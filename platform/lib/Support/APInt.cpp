//===- APInt.cpp - arbitrary-precision integer helpers ---------------------===//

#include "norvex/Support/APInt.h"

llvm::APSInt norvex::extOrTruncZeroWidth(llvm::APSInt value, unsigned width) {
  bool isUnsigned = value.isUnsigned();
  if (width == 0)
    return llvm::APSInt(llvm::APInt(0u, uint64_t(0)), isUnsigned);
  // A 0-bit value has no sign bit to extend: it reads as zero at any width.
  if (value.getBitWidth() == 0)
    return llvm::APSInt(llvm::APInt(width, uint64_t(0)), isUnsigned);
  return value.extOrTrunc(width);
}
