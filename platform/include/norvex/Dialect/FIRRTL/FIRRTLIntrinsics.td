#ifndef NORVEX_FIRRTL_FIRRTLINTRINSICS_TD
#define NORVEX_FIRRTL_FIRRTLINTRINSICS_TD

// Intrinsic operations.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
