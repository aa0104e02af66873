#ifndef NORVEX_FIRRTL_FIRRTLEXPRESSIONS_TD
#define NORVEX_FIRRTL_FIRRTLEXPRESSIONS_TD

// Primitive and aggregate expressions, constants, references, casts.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
