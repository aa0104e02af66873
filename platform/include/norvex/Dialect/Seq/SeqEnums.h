#ifndef NORVEX_DIALECT_SEQ_SEQENUMS_H
#define NORVEX_DIALECT_SEQ_SEQENUMS_H

#include "mlir/IR/BuiltinAttributes.h"
#include "llvm/ADT/StringRef.h"
#include <cstdint>
#include <optional>

#include "norvex/Dialect/Seq/SeqEnums.h.inc"

#endif
