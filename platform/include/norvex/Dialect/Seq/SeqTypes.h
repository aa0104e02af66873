#ifndef NORVEX_DIALECT_SEQ_SEQTYPES_H
#define NORVEX_DIALECT_SEQ_SEQTYPES_H

#include "mlir/IR/BuiltinTypes.h"
#include "mlir/IR/Types.h"
#include "norvex/Dialect/Seq/SeqDialect.h"
#include "norvex/Dialect/Seq/SeqEnums.h"

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/Seq/SeqTypes.h.inc"

#endif
