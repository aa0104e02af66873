/*
 * Maps a FIRRTL type to the builtin, seq or hw type that holds its values, recursing through
 * aliases, vectors and bundles. A null result means the type has no lowering here, and one null
 * element makes the whole aggregate null. Field flips are dropped, so the result carries no
 * direction.
 */
#include "norvex/Dialect/FIRRTL/FIRRTLToHWTypes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWTypes.h"
#include "norvex/Dialect/Seq/SeqTypes.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

Type firrtl::lowerType(Type type) {
  MLIRContext *ctx = type.getContext();
  return llvm::TypeSwitch<Type, Type>(type)
      .Case<BaseTypeAliasType>(
          [](BaseTypeAliasType alias) { return lowerType(alias.getInnerType()); })
      .Case<IntType>([&](IntType intType) -> Type {
        // An uninferred width has no builtin integer form, so widths must be known before
        // lowering.
        if (!intType.hasWidth())
          return {};
        // Signedness is dropped: UInt<8> and SInt<8> both become i8.
        return IntegerType::get(ctx, intType.getWidthOrSentinel());
      })
      .Case<ResetType, AsyncResetType>(
          [&](Type) { return IntegerType::get(ctx, 1); })
      .Case<ClockType>(
          [&](ClockType) -> Type { return seq::ClockType::get(ctx); })
      .Case<FVectorType>([](FVectorType vector) -> Type {
        Type element = lowerType(vector.getElementType());
        if (!element)
          return {};
        return hw::ArrayType::get(element, vector.getNumElements());
      })
      .Case<BundleType>([&](BundleType bundle) -> Type {
        SmallVector<hw::FieldInfo> fields;
        fields.reserve(bundle.getElements().size());
        for (const BundleElement &element : bundle.getElements()) {
          Type field = lowerType(element.type);
          if (!field)
            return {};
          fields.push_back({element.name, field});
        }
        return hw::StructType::get(ctx, fields);
      })
      .Default([](Type) { return Type(); });
}
