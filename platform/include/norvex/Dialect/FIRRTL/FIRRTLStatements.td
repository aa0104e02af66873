#ifndef NORVEX_FIRRTL_FIRRTLSTATEMENTS_TD
#define NORVEX_FIRRTL_FIRRTLSTATEMENTS_TD

// Connections, control flow and statements.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
