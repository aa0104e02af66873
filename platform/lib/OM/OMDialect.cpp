#include "norvex/Dialect/OM/OMDialect.h"
#include "norvex/Dialect/OM/OMOps.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::om;

#include "norvex/Dialect/OM/OMDialect.cpp.inc"

void OMDialect::initialize() {
  addOperations<
#define GET_OP_LIST
#include "norvex/Dialect/OM/OM.cpp.inc"
      >();
}

#define GET_OP_CLASSES
#include "norvex/Dialect/OM/OM.cpp.inc"
