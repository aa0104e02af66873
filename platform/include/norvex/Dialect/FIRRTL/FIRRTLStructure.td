#ifndef NORVEX_FIRRTL_FIRRTLSTRUCTURE_TD
#define NORVEX_FIRRTL_FIRRTLSTRUCTURE_TD

// Circuit, module-likes, layers, options, domains.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
