#ifndef NORVEX_DIALECT_SEQ_SEQOPS_H
#define NORVEX_DIALECT_SEQ_SEQOPS_H

#include "norvex/Dialect/Seq/SeqDialect.h"
#include "norvex/Dialect/Seq/SeqEnums.h"
#include "norvex/Dialect/Seq/SeqTypes.h"

#endif
