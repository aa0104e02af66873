/*
 * Parses, prints and checks the HW dialect's custom attributes: references to a symbol inside a
 * module, lists of inner symbols keyed by field ID, and output file names with flags. The parse
 * methods return a null attribute after an error, and the print methods write the same syntax back
 * so that it can be read again. The list syntax lives in parseInnerSym and printInnerSym, which
 * InnerSymAttr wraps in angle brackets. The string-with-flags pair serves OutputFileAttr, whose
 * factory methods end in getFromFilename. Attributes are immutable, so erasing a symbol builds a
 * new one.
 */
#include "norvex/Dialect/HW/HWAttributes.h"
#include "mlir/IR/DialectImplementation.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Support/Assert.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/TypeSwitch.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#include "norvex/Dialect/HW/HWEnums.cpp.inc"
#define GET_ATTRDEF_CLASSES
#include "norvex/Dialect/HW/HWAttributes.cpp.inc"

// The generated file is included here for its list of attribute classes, which becomes the
// template argument list, so a newly defined attribute is registered without touching this method.
void HWDialect::registerAttributes() {
  addAttributes<
#define GET_ATTRDEF_LIST
#include "norvex/Dialect/HW/HWAttributes.cpp.inc"
      >();
}

Attribute InnerRefAttr::parse(AsmParser &p, Type) {
  SymbolRefAttr ref;
  if (p.parseLess() || p.parseAttribute(ref) || p.parseGreater())
    return {};
  // `@M::@x` is read as one symbol reference and then split into the root `@M` and one nested part
  // `@x`. `@M` alone has no nested part and `@M::@x::@y` has two, so both are rejected.
  if (ref.getNestedReferences().size() != 1) {
    p.emitError(p.getNameLoc(), "inner reference must be @module::@name");
    return {};
  }
  return InnerRefAttr::get(ref.getRootReference(), ref.getLeafReference());
}

void InnerRefAttr::print(AsmPrinter &p) const {
  p << "<";
  // printSymbolName writes the `@` and quotes a name that is not a bare identifier, which keeps
  // unusual names readable by parse.
  p.printSymbolName(getModuleRef().getValue());
  p << "::";
  p.printSymbolName(getName().getValue());
  p << ">";
}

//===----------------------------------------------------------------------===//
// InnerSymPropertiesAttr: `<@s, 2, private>`
//===----------------------------------------------------------------------===//

static bool isSymVisibility(StringRef vis) {
  return vis == "public" || vis == "private" || vis == "nested";
}

// All three parts are required. The keyword parser takes any word as the visibility; verify, run
// through getChecked, turns down unknown ones with an error at loc and a null result.
Attribute InnerSymPropertiesAttr::parse(AsmParser &p, Type) {
  StringAttr name;
  uint64_t fieldID = 0;
  StringRef vis;
  auto loc = p.getCurrentLocation();
  if (p.parseLess() || p.parseSymbolName(name) || p.parseComma() ||
      p.parseInteger(fieldID) || p.parseComma() || p.parseKeyword(&vis) ||
      p.parseGreater())
    return {};
  return getChecked([&] { return p.emitError(loc); }, p.getContext(), name,
                    fieldID, StringAttr::get(p.getContext(), vis));
}

void InnerSymPropertiesAttr::print(AsmPrinter &p) const {
  p << "<";
  p.printSymbolName(getName().getValue());
  p << ", " << getFieldID() << ", " << getSymVisibility().getValue() << ">";
}

LogicalResult
InnerSymPropertiesAttr::verify(function_ref<InFlightDiagnostic()> emitError,
                               StringAttr name, uint64_t fieldID,
                               StringAttr visibility) {
  // An empty StringAttr is not a null one, so both cases are tested.
  if (!name || name.getValue().empty())
    return emitError() << "inner symbol name must not be empty";
  if (!visibility || !isSymVisibility(visibility.getValue()))
    return emitError() << "inner symbol visibility must be 'public', "
                          "'private' or 'nested'";
  return success();
}

//===----------------------------------------------------------------------===//
// InnerSymAttr
//===----------------------------------------------------------------------===//

LogicalResult
InnerSymAttr::verify(function_ref<InFlightDiagnostic()> emitError,
                     ArrayRef<InnerSymPropertiesAttr> props) {
  // Comparing neighbours is enough, because in a strictly rising list equal IDs cannot stand
  // apart. IDs 0, 2, 2 fail as a duplicate, 0, 3, 1 fail as unsorted, and a list of none or one
  // skips the loop.
  for (size_t i = 1, e = props.size(); i < e; ++i) {
    if (props[i - 1].getFieldID() == props[i].getFieldID())
      return emitError() << "field " << props[i].getFieldID()
                         << " has more than one inner symbol";
    if (props[i - 1].getFieldID() > props[i].getFieldID())
      return emitError() << "inner symbols must be sorted by field ID";
  }
  return success();
}

// verify allows one symbol per field, so the first match is the answer. A field without a symbol
// gives a null attribute.
StringAttr InnerSymAttr::getSymIfExists(uint64_t fieldID) const {
  for (auto prop : getProps())
    if (prop.getFieldID() == fieldID)
      return prop.getName();
  return {};
}

// Dropping entries keeps the rest in order, so the result still meets verify. An ID without a
// symbol gives back an equal attribute, and erasing the last symbol leaves an empty list, not a
// null attribute.
InnerSymAttr InnerSymAttr::erase(uint64_t fieldID) const {
  SmallVector<InnerSymPropertiesAttr> kept;
  for (auto prop : getProps())
    if (prop.getFieldID() != fieldID)
      kept.push_back(prop);
  return InnerSymAttr::get(getContext(), kept);
}

// Accepts a bare `@s` or a bracketed list such as `[<@s, 2, private>, <@t, 3, public>]`. sym is
// assigned on success only.
ParseResult hw::parseInnerSym(AsmParser &p, InnerSymAttr &sym) {
  MLIRContext *ctx = p.getContext();
  if (succeeded(p.parseOptionalLSquare())) {
    SmallVector<InnerSymPropertiesAttr> props;
    // Looking for `]` first lets the loop require an entry on each pass, so `[]` is accepted but a
    // trailing comma is not.
    if (failed(p.parseOptionalRSquare())) {
      do {
        auto prop = dyn_cast_or_null<InnerSymPropertiesAttr>(
            InnerSymPropertiesAttr::parse(p, Type()));
        // A null result means the nested parser has already reported the error, so the failure is
        // passed on without a second message.
        if (!prop)
          return failure();
        props.push_back(prop);
      } while (succeeded(p.parseOptionalComma()));
      if (p.parseRSquare())
        return failure();
    }
    // A set also finds repeats that do not stand side by side, such as IDs 2, 5, 2.
    llvm::SmallDenseSet<uint64_t> seen;
    for (auto prop : props)
      if (!seen.insert(prop.getFieldID()).second)
        return p.emitError(p.getCurrentLocation())
               << "field " << prop.getFieldID()
               << " has more than one inner symbol";
    sym = InnerSymAttr::get(ctx, props);
    return success();
  }
  StringAttr name;
  if (p.parseSymbolName(name))
    return failure();
  sym = InnerSymAttr::get(name);
  return success();
}

void hw::printInnerSym(AsmPrinter &p, InnerSymAttr sym) {
  // A null attribute is treated like an empty one and prints as `[]`.
  auto props = sym ? sym.getProps() : ArrayRef<InnerSymPropertiesAttr>();
  // The bare `@s` shows neither field ID nor visibility, so it is used just for a single public
  // symbol on field 0. A private symbol on field 0 keeps the brackets: `[<@s, 0, private>]`.
  if (props.size() == 1 && props[0].getFieldID() == 0 &&
      props[0].getSymVisibility().getValue() == "public") {
    p.printSymbolName(props[0].getName().getValue());
    return;
  }
  p << "[";
  llvm::interleaveComma(props, p, [&](InnerSymPropertiesAttr prop) {
    prop.print(p);
  });
  p << "]";
}

// Has the signature that a custom directive in an operation's assembly format calls; the operation
// itself has no effect on the text.
void hw::printInnerSym(OpAsmPrinter &p, Operation *, InnerSymAttr sym) {
  printInnerSym(static_cast<AsmPrinter &>(p), sym);
}

Attribute InnerSymAttr::parse(AsmParser &p, Type) {
  InnerSymAttr sym;
  if (p.parseLess() || parseInnerSym(p, sym) || p.parseGreater())
    return {};
  return sym;
}

void InnerSymAttr::print(AsmPrinter &p) const {
  p << "<";
  printInnerSym(p, *this);
  p << ">";
}

//===----------------------------------------------------------------------===//
// `<"text", flag, ...>`
//===----------------------------------------------------------------------===//

ParseResult hw::parseStringWithFlags(AsmParser &p, std::string &text,
                                     ArrayRef<StringRef> flagNames,
                                     MutableArrayRef<bool> flags) {
  NORVEX_ASSERT(flagNames.size() == flags.size(), "one slot per flag");
  // Cleared before parsing starts, so callers may pass uninitialised slots, and a flag absent from
  // the text reads as false.
  llvm::fill(flags, false);
  if (p.parseLess() || p.parseString(&text))
    return failure();
  while (succeeded(p.parseOptionalComma())) {
    StringRef flag;
    auto loc = p.getCurrentLocation();
    if (p.parseKeyword(&flag))
      return failure();
    auto *it = llvm::find(flagNames, flag);
    // The end test must come first, since an unknown word has no slot to index. A slot that is
    // already true means the flag was repeated, which gets the same error.
    if (it == flagNames.end() || flags[it - flagNames.begin()]) {
      std::string expected;
      // Two names give `'a' or 'b'`, three give `'a', 'b' or 'c'`.
      for (auto [i, name] : llvm::enumerate(flagNames)) {
        if (i != 0)
          expected += i + 1 == flagNames.size() ? " or " : ", ";
        expected += ("'" + name + "'").str();
      }
      return p.emitError(loc, "expected ") << expected << " once each";
    }
    flags[it - flagNames.begin()] = true;
  }
  return p.parseGreater();
}

void hw::printStringWithFlags(AsmPrinter &p, StringRef text,
                              ArrayRef<std::pair<StringRef, bool>> flags) {
  p << "<";
  p.printString(text);
  // False flags leave no trace, and set ones come out in the order of this list, whatever order
  // they were parsed in.
  for (auto [name, set] : flags)
    if (set)
      p << ", " << name;
  p << ">";
}

//===----------------------------------------------------------------------===//
// OutputFileAttr
//===----------------------------------------------------------------------===//

OutputFileAttr OutputFileAttr::getFromFilename(MLIRContext *ctx,
                                               const Twine &filename,
                                               bool excludeFromFilelist,
                                               bool includeReplicatedOps) {
  return get(ctx, StringAttr::get(ctx, filename), excludeFromFilelist,
             includeReplicatedOps);
}

OutputFileAttr OutputFileAttr::getAsDirectory(MLIRContext *ctx,
                                              const Twine &directory,
                                              bool excludeFromFilelist,
                                              bool includeReplicatedOps) {
  // The Twine is rendered into a buffer so that its end can be examined. The trailing slash is
  // what isDirectory looks for: `out` and `out/` both give `out/`.
  SmallString<64> text;
  directory.toVector(text);
  if (!StringRef(text).ends_with("/"))
    text.push_back('/');
  return getFromFilename(ctx, text, excludeFromFilelist, includeReplicatedOps);
}

OutputFileAttr OutputFileAttr::getFromDirectoryAndFilename(
    MLIRContext *ctx, const Twine &directory, const Twine &filename,
    bool excludeFromFilelist, bool includeReplicatedOps) {
  SmallString<64> dir, file;
  directory.toVector(dir);
  filename.toVector(file);
  SmallString<128> text;
  // An absolute file name wins over the directory. Otherwise a slash is added if the directory
  // lacks one: `out` or `out/` with `a.sv` gives `out/a.sv`, while `/tmp/a.sv` stays as it is. An
  // empty file name with `out` gives `out/`, which counts as a directory.
  if (StringRef(file).starts_with("/") || dir.empty()) {
    text = file;
  } else {
    text = dir;
    if (!StringRef(dir).ends_with("/"))
      text.push_back('/');
    text.append(file);
  }
  return getFromFilename(ctx, text, excludeFromFilelist, includeReplicatedOps);
}

bool OutputFileAttr::isDirectory() const {
  return getFilename().getValue().ends_with("/");
}

// Keeps the trailing slash: `out/rtl/a.sv` gives `out/rtl/`, `a.sv` gives an empty string, and a
// directory gives its whole text. The result points into the attribute's storage.
StringRef OutputFileAttr::getDirectory() const {
  StringRef text = getFilename().getValue();
  size_t slash = text.rfind('/');
  if (slash == StringRef::npos)
    return "";
  return text.take_front(slash + 1);
}

Attribute OutputFileAttr::parse(AsmParser &p, Type) {
  std::string filename;
  bool flags[2];
  // The slot order links the names to the arguments below: flags[0] is excludeFromFileList and
  // flags[1] is includeReplicatedOps. print has to use the same spellings.
  if (parseStringWithFlags(
          p, filename, {"excludeFromFileList", "includeReplicatedOps"}, flags))
    return {};
  return getFromFilename(p.getContext(), filename, flags[0], flags[1]);
}

void OutputFileAttr::print(AsmPrinter &p) const {
  printStringWithFlags(p, getFilename().getValue(),
                       {{"excludeFromFileList", getExcludeFromFilelist()},
                        {"includeReplicatedOps", getIncludeReplicatedOps()}});
}
