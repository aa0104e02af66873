/*
 * Defines the text form and the checks of the HW array and structure types. Packed and unpacked
 * arrays share one body parser, one printer and one element check, and differ in the class that is
 * built. Element and field types go through parseNestedElementType, which bounds how deep types
 * may nest. Parsing ends in getChecked, so parsed types pass the same verify methods as built
 * ones, and errors come back as a null type.
 */
#include "norvex/Dialect/HW/HWTypes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "llvm/ADT/ScopeExit.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#define GET_TYPEDEF_CLASSES
#include "norvex/Dialect/HW/HWTypes.cpp.inc"

void HWDialect::registerTypes() {
  addTypes<
#define GET_TYPEDEF_LIST
#include "norvex/Dialect/HW/HWTypes.cpp.inc"
      >();
}

ParseResult norvex::hw::parseNestedElementType(AsmParser &parser,
                                               Type &type) {
  // Nested types are parsed by nested calls into the dialect parsers, so the
  // depth is counted per thread across them.
  static thread_local unsigned depth = 0;
  // Unbounded nesting in the text would mean unbounded recursion and could exhaust the stack. The
  // test comes before the increment, so at most kMaxHWTypeNestingDepth calls are open at once on a
  // thread.
  if (depth >= kMaxHWTypeNestingDepth)
    return parser.emitError(parser.getCurrentLocation(),
                            "type nesting exceeds the limit of ")
           << kMaxHWTypeNestingDepth << " levels";
  ++depth;
  // Undoes the increment on failure as well as on success; otherwise a failed parse would leave
  // less depth for later ones on this thread.
  auto leave = llvm::make_scope_exit([] { --depth; });
  return parser.parseType(type);
}

//===----------------------------------------------------------------------===//
// Arrays
//===----------------------------------------------------------------------===//

// `<n x T>`, shared by packed and unpacked arrays.
static ParseResult parseArrayBody(AsmParser &parser, uint64_t &numElements,
                                  Type &elementType) {
  if (parser.parseLess())
    return failure();
  SMLoc countLoc = parser.getCurrentLocation();
  // An APInt holds a literal of any size, so an oversized count reaches the range check below
  // instead of being cut off.
  APInt count;
  auto parsed = parser.parseOptionalInteger(count);
  if (!parsed.has_value() || failed(*parsed))
    return parser.emitError(countLoc, "expected the number of elements");
  // getZExtValue needs a value that fits 64 bits, so the range is checked first:
  // 18446744073709551615 is accepted and the next higher number is not. Zero is allowed.
  if (count.isNegative() || count.getActiveBits() > 64)
    return parser.emitError(countLoc,
                            "the number of elements must be a non-negative "
                            "64-bit integer");
  numElements = count.getZExtValue();
  // The `x` must stand alone: in `4 x i8` it is a keyword, while `xi8` would be read as one word.
  // This is why printArrayBody puts spaces around it.
  if (parser.parseKeyword("x") || parseNestedElementType(parser, elementType) ||
      parser.parseGreater())
    return failure();
  return success();
}

static void printArrayBody(AsmPrinter &printer, uint64_t numElements,
                           Type elementType) {
  printer << '<' << numElements << " x ";
  printer.printType(elementType);
  printer << '>';
}

static LogicalResult verifyElementType(function_ref<InFlightDiagnostic()> emitError,
                                       Type elementType) {
  if (!elementType)
    return emitError() << "array element type must not be null";
  return success();
}

/// `<n x T>` of either array type, checked like a built one.
template <typename ArrayLike>
static Type parseArrayLike(AsmParser &parser) {
  uint64_t n;
  Type element;
  if (parseArrayBody(parser, n, element))
    return {};
  // getChecked reports a failed verify through the parser and returns null, where a plain get
  // would assert.
  return ArrayLike::getChecked(
      [&] { return parser.emitError(parser.getNameLoc()); },
      parser.getContext(), element, n);
}

Type ArrayType::parse(AsmParser &parser) {
  return parseArrayLike<ArrayType>(parser);
}

void ArrayType::print(AsmPrinter &printer) const {
  printArrayBody(printer, getNumElements(), getElementType());
}

// The count stays unnamed because any value is allowed. A zero-length array is a valid type;
// ArrayGetOp is what refuses to read from it.
LogicalResult ArrayType::verify(function_ref<InFlightDiagnostic()> emitError,
                                Type elementType, uint64_t) {
  return verifyElementType(emitError, elementType);
}

Type UnpackedArrayType::parse(AsmParser &parser) {
  return parseArrayLike<UnpackedArrayType>(parser);
}

void UnpackedArrayType::print(AsmPrinter &printer) const {
  printArrayBody(printer, getNumElements(), getElementType());
}

LogicalResult
UnpackedArrayType::verify(function_ref<InFlightDiagnostic()> emitError,
                          Type elementType, uint64_t) {
  return verifyElementType(emitError, elementType);
}

//===----------------------------------------------------------------------===//
// Structures
//===----------------------------------------------------------------------===//

Type StructType::parse(AsmParser &parser) {
  SmallVector<FieldInfo> fields;
  if (parser.parseLess())
    return {};
  // `<>` is a structure without fields. Otherwise a field must follow each comma, so a trailing
  // comma is an error.
  if (failed(parser.parseOptionalGreater())) {
    do {
      std::string name;
      Type type;
      // A name may be quoted, so it need not be a valid keyword; print adds the quotes again where
      // they are needed.
      if (parser.parseKeywordOrString(&name) || parser.parseColon() ||
          parseNestedElementType(parser, type))
        return {};
      fields.push_back({StringAttr::get(parser.getContext(), name), type});
    } while (succeeded(parser.parseOptionalComma()));
    if (parser.parseGreater())
      return {};
  }
  return getChecked([&] { return parser.emitError(parser.getNameLoc()); },
                    parser.getContext(), fields);
}

void StructType::print(AsmPrinter &printer) const {
  printer << '<';
  llvm::interleaveComma(getElements(), printer, [&](const FieldInfo &field) {
    printer.printKeywordOrString(field.name.getValue());
    printer << ": ";
    printer.printType(field.type);
  });
  printer << '>';
}

LogicalResult StructType::verify(function_ref<InFlightDiagnostic()> emitError,
                                 ArrayRef<FieldInfo> elements) {
  // Attributes are uniqued in their context, so equal names share one pointer and a pointer set is
  // enough to find duplicates.
  llvm::SmallPtrSet<Attribute, 8> seen;
  for (const FieldInfo &field : elements) {
    if (!field.name || !field.type)
      return emitError() << "structure fields need a name and a type";
    if (!seen.insert(field.name).second)
      return emitError() << "duplicate field name \"" << field.name.getValue()
                         << "\" in structure";
  }
  return success();
}

// Searches in declaration order. verify rules out duplicate names, so at most one field can match.
std::optional<unsigned> StructType::getFieldIndex(StringRef name) const {
  for (auto [i, field] : llvm::enumerate(getElements()))
    if (field.name.getValue() == name)
      return i;
  return std::nullopt;
}

// Returns a null type when no field has that name, so callers must test the result before using
// it.
Type StructType::getFieldType(StringRef name) const {
  if (auto index = getFieldIndex(name))
    return getElements()[*index].type;
  return {};
}
