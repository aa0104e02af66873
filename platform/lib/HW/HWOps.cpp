/*
 * Implements the hierarchical path operation, a list of `@Module::@sym` steps that may end in a
 * plain `@Module`. parse turns the text into the namepath array, verify checks the kind of each
 * element, and verifySymbolUses looks the module names up in the enclosing symbol table. Several
 * accessors index the array without a check, so they rely on a path that verify accepts.
 */
#include "norvex/Dialect/HW/HWOps.h"
#include "mlir/IR/OpImplementation.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

#define GET_OP_CLASSES
#include "norvex/Dialect/HW/HW.cpp.inc"

//===----------------------------------------------------------------------===//
// HierPathOp
//===----------------------------------------------------------------------===//

// The module named by a namepath element, or null for an ill-formed one.
static StringAttr getElementModule(Attribute elt) {
  if (auto ref = dyn_cast<InnerRefAttr>(elt))
    return ref.getModule();
  if (auto flat = dyn_cast<FlatSymbolRefAttr>(elt))
    return flat.getAttr();
  return {};
}

StringAttr HierPathOp::modPart(unsigned i) {
  return getElementModule(getNamepath()[i]);
}

// Null for an element that names a whole module, which verify allows in the last place alone. i
// must be below the path length.
StringAttr HierPathOp::refPart(unsigned i) {
  if (auto ref = dyn_cast<InnerRefAttr>(getNamepath()[i]))
    return ref.getName();
  return {};
}

StringAttr HierPathOp::root() { return modPart(0); }

// On an empty path size() - 1 would wrap around, so the path must have at least one element.
StringAttr HierPathOp::leafMod() { return modPart(getNamepath().size() - 1); }

// A path ending in `@B::@y` gives `y`; one ending in `@B` gives the module name `B` itself.
StringAttr HierPathOp::ref() {
  Attribute last = getNamepath()[getNamepath().size() - 1];
  if (auto innerRef = dyn_cast<InnerRefAttr>(last))
    return innerRef.getName();
  return getElementModule(last);
}

// Tolerates an empty path, unlike ref. On a verified path exactly one of isComponent and isModule
// is true.
bool HierPathOp::isComponent() {
  auto path = getNamepath();
  return !path.empty() && isa<InnerRefAttr>(path[path.size() - 1]);
}

bool HierPathOp::isModule() {
  auto path = getNamepath();
  return !path.empty() && isa<FlatSymbolRefAttr>(path[path.size() - 1]);
}

// Both parts must match, since different modules may use the same inner symbol name. A final plain
// module never matches.
bool HierPathOp::hasInnerSym(StringAttr module, StringAttr sym) {
  for (Attribute elt : getNamepath())
    if (auto ref = dyn_cast<InnerRefAttr>(elt))
      if (ref.getModule() == module && ref.getName() == sym)
        return true;
  return false;
}

LogicalResult HierPathOp::verify() {
  ArrayAttr path = getNamepath();
  if (path.empty())
    return emitOpError("namepath must not be empty");
  // The bound i + 1 < e leaves out the last element, which has a looser rule below. `[@A::@x, @B]`
  // is accepted, while `[@A, @B::@y]` fails at element 0.
  for (size_t i = 0, e = path.size(); i + 1 < e; ++i)
    if (!isa<InnerRefAttr>(path[i]))
      return emitOpError("namepath element ")
             << i << " must be an inner reference @Module::@sym, got "
             << path[i];
  Attribute last = path[path.size() - 1];
  if (!isa<InnerRefAttr, FlatSymbolRefAttr>(last))
    return emitOpError("the last namepath element must be an inner reference "
                       "@Module::@sym or a module @Module, got ")
           << last;
  return success();
}

LogicalResult HierPathOp::verifySymbolUses(SymbolTableCollection &symbolTable) {
  Operation *tableOp = SymbolTable::getNearestSymbolTable((*this)->getParentOp());
  if (!tableOp)
    return success();
  // Module names are looked up here, but inner symbols are not resolved. A null module comes from
  // an ill-formed element, which verify reports.
  for (Attribute elt : getNamepath()) {
    StringAttr module = getElementModule(elt);
    if (module && !symbolTable.lookupSymbolIn(tableOp, module))
      return emitOpError("namepath names module @")
             << module.getValue() << ", which does not exist";
  }
  return success();
}

ParseResult HierPathOp::parse(OpAsmParser &parser, OperationState &result) {
  MLIRContext *ctx = parser.getContext();
  StringRef visibility;
  if (succeeded(parser.parseOptionalKeyword(&visibility,
                                            {"public", "private", "nested"})))
    result.addAttribute(getSymVisibilityAttrName(result.name),
                        StringAttr::get(ctx, visibility));

  StringAttr symName;
  if (parser.parseSymbolName(symName))
    return failure();
  result.addAttribute(getSymNameAttrName(result.name), symName);

  SmallVector<Attribute> path;
  if (parser.parseCommaSeparatedList(
          OpAsmParser::Delimiter::Square, [&]() -> ParseResult {
            SymbolRefAttr ref;
            auto loc = parser.getCurrentLocation();
            if (parser.parseAttribute(ref))
              return failure();
            // The depth of the reference decides the element kind: `@A` becomes a module, `@A::@x`
            // an inner reference, and `@A::@x::@y` is an error.
            auto nested = ref.getNestedReferences();
            if (nested.empty()) {
              path.push_back(FlatSymbolRefAttr::get(ref.getRootReference()));
              return success();
            }
            if (nested.size() != 1)
              return parser.emitError(loc, "expected @Module or "
                                           "@Module::@sym");
            path.push_back(InnerRefAttr::get(ref.getRootReference(),
                                             ref.getLeafReference()));
            return success();
          }))
    return failure();
  result.addAttribute(getNamepathAttrName(result.name),
                      ArrayAttr::get(ctx, path));

  if (parser.parseOptionalAttrDict(result.attributes))
    return failure();
  return success();
}

void HierPathOp::print(OpAsmPrinter &p) {
  // A visibility that is set prints even when it is "public", so that the
  // attribute survives the custom form.
  if (auto vis = getSymVisibilityAttr())
    p << " " << vis.getValue();
  p << " ";
  p.printSymbolName(getSymName());
  p << " [";
  llvm::interleaveComma(getNamepath(), p, [&](Attribute elt) {
    if (auto ref = dyn_cast<InnerRefAttr>(elt)) {
      p.printSymbolName(ref.getModule().getValue());
      p << "::";
      p.printSymbolName(ref.getName().getValue());
    } else {
      p.printAttribute(elt);
    }
  });
  p << "]";
  // These three are already part of the custom form; printing them again would hand parse each one
  // twice.
  p.printOptionalAttrDict(
      (*this)->getAttrs(),
      {getSymNameAttrName(), getNamepathAttrName(), getSymVisibilityAttrName()});
}
