#ifndef NORVEX_FIRRTL_FIRRTLTYPES_TD
#define NORVEX_FIRRTL_FIRRTLTYPES_TD

// All FIRRTL types.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
