#ifndef NORVEX_FIRRTL_FIRRTLPROPERTIES_TD
#define NORVEX_FIRRTL_FIRRTLPROPERTIES_TD

// Properties, classes and domains.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
