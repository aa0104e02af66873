#ifndef NORVEX_DIALECT_SIM_SIMDIALECT_H
#define NORVEX_DIALECT_SIM_SIMDIALECT_H

#include "mlir/IR/Dialect.h"
#include "norvex/Dialect/Seq/SeqDialect.h"

#include "norvex/Dialect/Sim/SimDialect.h.inc"

#endif
