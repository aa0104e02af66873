/*
 * Answers field ID questions for any type by passing them on to FieldIDTypeInterface when the type
 * implements it. A type that does not is a leaf: its one field is ID 0, the value itself, so its
 * largest ID is 0, and asking it for an element or a non-zero ID breaks an asserted precondition.
 */
#include "norvex/Dialect/HW/HWTypeInterfaces.h"
#include "norvex/Support/Assert.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWTypeInterfaces.cpp.inc"

uint64_t FieldIdImpl::getMaxFieldID(Type type) {
  if (auto t = llvm::dyn_cast<FieldIDTypeInterface>(type))
    return t.getMaxFieldID();
  return 0;
}

std::pair<Type, uint64_t> FieldIdImpl::getSubTypeByFieldID(Type type,
                                                           uint64_t fieldID) {
  // Handled before the cast so that ID 0 works on leaf types too.
  if (fieldID == 0)
    return {type, 0};
  auto t = llvm::dyn_cast<FieldIDTypeInterface>(type);
  NORVEX_ASSERT(t, "non-zero field ID into a leaf type");
  return t.getSubTypeByFieldID(fieldID);
}

Type FieldIdImpl::getFinalTypeByFieldID(Type type, uint64_t fieldID) {
  // Each step goes down into a subtype and takes over the ID that remains relative to it, until 0
  // says that this type is the one meant.
  while (fieldID != 0)
    std::tie(type, fieldID) = getSubTypeByFieldID(type, fieldID);
  return type;
}

std::pair<uint64_t, bool>
FieldIdImpl::projectToChildFieldID(Type type, uint64_t fieldID,
                                   uint64_t index) {
  auto t = llvm::dyn_cast<FieldIDTypeInterface>(type);
  NORVEX_ASSERT(t, "element index into a leaf type");
  return t.projectToChildFieldID(fieldID, index);
}

uint64_t FieldIdImpl::getIndexForFieldID(Type type, uint64_t fieldID) {
  auto t = llvm::dyn_cast<FieldIDTypeInterface>(type);
  NORVEX_ASSERT(t, "non-zero field ID into a leaf type");
  return t.getIndexForFieldID(fieldID);
}

uint64_t FieldIdImpl::getFieldID(Type type, uint64_t index) {
  auto t = llvm::dyn_cast<FieldIDTypeInterface>(type);
  NORVEX_ASSERT(t, "element index into a leaf type");
  return t.getFieldID(index);
}

std::pair<uint64_t, uint64_t>
FieldIdImpl::getIndexAndSubfieldID(Type type, uint64_t fieldID) {
  auto t = llvm::dyn_cast<FieldIDTypeInterface>(type);
  NORVEX_ASSERT(t, "non-zero field ID into a leaf type");
  return t.getIndexAndSubfieldID(fieldID);
}
