#ifndef NORVEX_DIALECT_SEQ_SEQDIALECT_H
#define NORVEX_DIALECT_SEQ_SEQDIALECT_H

#include "mlir/IR/Dialect.h"

#include "norvex/Dialect/Seq/SeqDialect.h.inc"

#endif
