/*
 * Checks that the inner symbols on an operation name fields that exist. An operation without a
 * target result has field 0 alone; otherwise the result type sets the upper limit, provided it
 * numbers its fields.
 */
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWOpInterfaces.cpp.inc"

LogicalResult hw::detail::verifyInnerSymAttr(InnerSymbolOpInterface op) {
  InnerSymAttr sym = op.getInnerSymAttr();
  if (!sym || sym.empty())
    return success();

  // Without a target result the symbols name the operation as a whole.
  OpResult target = op.getTargetResult();
  if (!target) {
    for (auto prop : sym)
      if (prop.getFieldID() != 0)
        return op->emitOpError("inner symbol '")
               << prop.getName().getValue()
               << "' names field " << prop.getFieldID()
               << ", but this operation only has field 0";
    return success();
  }

  // Types that do not number their fields are not checked here.
  auto fieldIDType = dyn_cast<FieldIDTypeInterface>(target.getType());
  if (!fieldIDType)
    return success();
  // The limit is inclusive, because field ID 0 is the value itself: with a maximum of 3, IDs 0 to
  // 3 pass and 4 is an error.
  uint64_t maxID = fieldIDType.getMaxFieldID();
  for (auto prop : sym)
    if (prop.getFieldID() > maxID)
      return op->emitOpError("inner symbol '")
             << prop.getName().getValue() << "' names field "
             << prop.getFieldID() << ", but the largest field ID of "
             << target.getType() << " is " << maxID;
  return success();
}
