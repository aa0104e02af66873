#ifndef NORVEX_FIRRTL_FIRRTL_TD
#define NORVEX_FIRRTL_FIRRTL_TD

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLTypes.td"
include "norvex/Dialect/FIRRTL/FIRRTLAttributes.td"
include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.td"
include "norvex/Dialect/FIRRTL/FIRRTLStructure.td"
include "norvex/Dialect/FIRRTL/FIRRTLInstances.td"
include "norvex/Dialect/FIRRTL/FIRRTLDeclarations.td"
include "norvex/Dialect/FIRRTL/FIRRTLStatements.td"
include "norvex/Dialect/FIRRTL/FIRRTLExpressions.td"
include "norvex/Dialect/FIRRTL/FIRRTLPrimitives.td"
include "norvex/Dialect/FIRRTL/FIRRTLConstants.td"
include "norvex/Dialect/FIRRTL/FIRRTLReferences.td"
include "norvex/Dialect/FIRRTL/FIRRTLProperties.td"
include "norvex/Dialect/FIRRTL/FIRRTLIntrinsics.td"

#endif
