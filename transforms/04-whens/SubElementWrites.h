//===- SubElementWrites.h - writes through sub-element accesses -*- C++ -*-===//
//
// Shared by the clean-up passes that replace a declaration written by one
// whole-value connect: a connect into one of its fields is a second write.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_TRANSFORMS_WHENS_SUBELEMENTWRITES_H
#define NORVEX_TRANSFORMS_WHENS_SUBELEMENTWRITES_H

#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/SmallVector.h"

namespace norvex {
namespace firrtl {

/// Whether some connect writes a sub-field, sub-index or sub-access of
/// `value`, at any depth. The accesses are followed with a worklist, so a
/// deep chain of them does not deepen the stack.
inline bool hasSubElementWrite(mlir::Value value) {
  llvm::SmallVector<mlir::Value> worklist{value};
  while (!worklist.empty()) {
    mlir::Value current = worklist.pop_back_val();
    for (mlir::Operation *user : current.getUsers()) {
      if (!mlir::isa<SubfieldOp, SubindexOp, SubaccessOp>(user))
        continue;
      mlir::Value element = user->getResult(0);
      for (mlir::Operation *elementUser : element.getUsers())
        if (auto connect = mlir::dyn_cast<FConnectLike>(elementUser))
          if (connect.getDest() == element)
            return true;
      worklist.push_back(element);
    }
  }
  return false;
}

} // namespace firrtl
} // namespace norvex

#endif
