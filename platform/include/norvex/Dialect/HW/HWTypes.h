#ifndef NORVEX_DIALECT_HW_HWTYPES_H
#define NORVEX_DIALECT_HW_HWTYPES_H

#include "mlir/IR/BuiltinTypes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"
#include "llvm/ADT/Hashing.h"
#include <optional>

namespace norvex {
namespace hw {

/// One named field of an `hw::StructType`.
struct FieldInfo {
  mlir::StringAttr name;
  mlir::Type type;
  bool operator==(const FieldInfo &other) const {
    return name == other.name && type == other.type;
  }
  bool operator!=(const FieldInfo &other) const { return !(*this == other); }
};

inline llvm::hash_code hash_value(const FieldInfo &field) {
  return llvm::hash_combine(field.name, field.type);
}

/// The deepest nesting of aggregate types the HW and SV type parsers accept.
/// Deeper input is a parse error rather than a stack overflow.
constexpr unsigned kMaxHWTypeNestingDepth = 256;

/// Parses one element type nested in an aggregate type, counting the
/// nesting depth per thread across the HW and SV type parsers. Fails with a
/// diagnostic once the depth exceeds kMaxHWTypeNestingDepth.
mlir::ParseResult parseNestedElementType(mlir::AsmParser &parser,
                                         mlir::Type &type);

} // namespace hw
} // namespace norvex

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/HW/HWTypes.h.inc"

namespace mlir {
// Lets attribute and type walks and replacements (AttrTypeReplacer) reach the
// field names and field types of structures.
template <>
struct AttrTypeSubElementHandler<norvex::hw::FieldInfo> {
  static void walk(const norvex::hw::FieldInfo &param,
                   AttrTypeImmediateSubElementWalker &walker) {
    walker.walk(param.name);
    walker.walk(param.type);
  }
  static norvex::hw::FieldInfo
  replace(const norvex::hw::FieldInfo &param,
          AttrSubElementReplacements &attrRepls,
          TypeSubElementReplacements &typeRepls) {
    return {llvm::cast<StringAttr>(attrRepls.take_front(1)[0]),
            typeRepls.take_front(1)[0]};
  }
};
} // namespace mlir

#endif
