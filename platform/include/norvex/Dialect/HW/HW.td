#ifndef NORVEX_HW_HW_TD
#define NORVEX_HW_HW_TD

include "norvex/Dialect/HW/HWDialect.td"
include "norvex/Dialect/HW/HWAttributes.td"
include "norvex/Dialect/HW/HWStructure.td"
include "norvex/Dialect/HW/HWTypes.td"
include "norvex/Dialect/HW/HWValues.td"

#endif
