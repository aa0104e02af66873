#ifndef NORVEX_FIRRTL_FIRRTLINSTANCES_TD
#define NORVEX_FIRRTL_FIRRTLINSTANCES_TD

// InstanceOp, InstanceChoiceOp and ObjectOp.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
