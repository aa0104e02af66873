#ifndef NORVEX_FIRRTL_FIRRTLOPINTERFACES_TD
#define NORVEX_FIRRTL_FIRRTLOPINTERFACES_TD

// FModuleLike, FInstanceLike, FConnectLike, Forceable, FNamableOp, ClassLike.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
