#ifndef NORVEX_DIALECT_FIRRTL_CHIRRTLOPS_H
#define NORVEX_DIALECT_FIRRTL_CHIRRTLOPS_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"

#include "norvex/Dialect/FIRRTL/CHIRRTLDialect.h.inc"
#include "norvex/Dialect/FIRRTL/CHIRRTLEnums.h.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/FIRRTL/CHIRRTLAttributes.h.inc"
#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/FIRRTL/CHIRRTLTypes.h.inc"
#define GET_OP_CLASSES
#include "norvex/Dialect/FIRRTL/CHIRRTL.h.inc"

#endif
