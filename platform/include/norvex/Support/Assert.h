#ifndef NORVEX_SUPPORT_ASSERT_H
#define NORVEX_SUPPORT_ASSERT_H

#include "llvm/Support/ErrorHandling.h"

// The project is always compiled with NDEBUG (the installed MLIR is a Release
// build), so plain assert() never fires. Internal invariants that must hold
// even in release builds use this macro.
#define NORVEX_ASSERT(cond, msg)                                               \
  do {                                                                         \
    if (!(cond))                                                               \
      ::llvm::report_fatal_error(::llvm::Twine("norvex: ") + (msg));           \
  } while (false)

#endif
