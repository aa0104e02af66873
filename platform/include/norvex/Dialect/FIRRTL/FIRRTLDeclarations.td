#ifndef NORVEX_FIRRTL_FIRRTLDECLARATIONS_TD
#define NORVEX_FIRRTL_FIRRTLDECLARATIONS_TD

// Wires, nodes, registers, memories, instances, objects.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

#endif
