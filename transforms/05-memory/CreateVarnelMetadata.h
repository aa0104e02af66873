//===- CreateVarnelMetadata.h - helpers of the metadata pass ----*- C++ -*-===//

#ifndef NORVEX_TRANSFORMS_MEMORY_CREATEVARNELMETADATA_H
#define NORVEX_TRANSFORMS_MEMORY_CREATEVARNELMETADATA_H

#include "mlir/IR/Operation.h"
#include "mlir/Support/LogicalResult.h"
#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include <string>

namespace norvex {
namespace firrtl {

/// Take the one annotation of class `annoClass` off `op` and give its
/// "filename" in `filename` (left empty without such an annotation). A
/// second annotation, a missing, empty or escaping file name is an error at
/// `op`; the annotation in question and every later one are kept.
mlir::LogicalResult removeAnnotationWithFilename(mlir::Operation *op,
                                                 llvm::StringRef annoClass,
                                                 llvm::StringRef &filename);

/// `names` sorted by bytes, without duplicates, as a JSON array of strings
/// indented by 2.
std::string formatNameList(llvm::ArrayRef<llvm::StringRef> names);

} // namespace firrtl
} // namespace norvex

#endif
