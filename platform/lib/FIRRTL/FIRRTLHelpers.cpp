//===- FIRRTLHelpers.cpp - declaration, path and name helpers -------------===//
//
// Rebuilding a forceable declaration with or without its read-write probe,
// tracked path values, and the name and directory helpers.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "mlir/IR/OperationSupport.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Path.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Forceable declarations
//===----------------------------------------------------------------------===//

Forceable firrtl::detail::replaceWithNewForceability(Forceable decl,
                                                     bool forceable) {
  if (decl.isForceable() == forceable)
    return decl;
  Operation *op = decl.getOperation();

  // The read-write probe is the second result; dropping it while something
  // still reads it would leave those users without an operand, and erasing
  // an op whose result is live is not possible. Refuse and change nothing.
  if (!forceable && !op->getResult(1).use_empty())
    return {};

  Type dataType = op->getResult(0).getType();
  SmallVector<Type, 2> resultTypes{dataType};
  if (forceable) {
    auto baseType = dyn_cast<FIRRTLBaseType>(dataType);
    if (!baseType)
      return {};
    resultTypes.push_back(
        RefType::get(baseType.getPassiveType(), /*forceable=*/true));
  }

  // Same operands, same attributes (inherent ones included; they go back
  // into the properties on creation), with only "forceable" toggled.
  NamedAttrList attrs(op->getAttrDictionary());
  auto forceableName = StringAttr::get(op->getContext(), "forceable");
  if (forceable)
    attrs.set(forceableName, UnitAttr::get(op->getContext()));
  else
    attrs.erase(forceableName);

  OpBuilder builder(op);
  OperationState state(op->getLoc(), op->getName());
  state.addOperands(op->getOperands());
  state.addTypes(resultTypes);
  state.addAttributes(attrs);
  Operation *newOp = builder.create(state);

  op->getResult(0).replaceAllUsesWith(newOp->getResult(0));
  op->erase();
  return cast<Forceable>(newOp);
}

//===----------------------------------------------------------------------===//
// Tracked paths
//===----------------------------------------------------------------------===//

PathOp firrtl::createPathRef(Operation *op, hw::HierPathOp path,
                             ImplicitLocOpBuilder &builder) {
  PathRefBuilder paths;
  PathOp result = paths.create(op, path, builder);
  paths.flush();
  return result;
}

PathOp PathRefBuilder::create(Operation *op, hw::HierPathOp path,
                              ImplicitLocOpBuilder &builder) {
  auto *context = builder.getContext();
  auto id = DistinctAttr::create(UnitAttr::get(context));
  TargetKind kind = TargetKind::Reference;
  if (op) {
    NamedAttrList fields;
    fields.append("class", StringAttr::get(context, "norvex.tracker"));
    fields.append("id", id);
    if (path)
      fields.append("norvex.nonlocal",
                    FlatSymbolRefAttr::get(path.getSymNameAttr()));
    pending[op].push_back(fields.getDictionary(context));
    if (isa<InstanceOp, FModuleLike>(op))
      kind = TargetKind::Instance;
  }
  return PathOp::create(builder, TargetKindAttr::get(context, kind), id);
}

void PathRefBuilder::flush() {
  for (auto &[op, trackers] : pending) {
    AnnotationSet annotations(op);
    annotations.addAnnotations(ArrayRef<Attribute>(trackers));
    annotations.applyToOperation(op);
  }
  pending.clear();
}

//===----------------------------------------------------------------------===//
// Names and directories
//===----------------------------------------------------------------------===//

bool firrtl::isUselessName(StringRef name) {
  if (name.empty())
    return true;
  if (!name.consume_front("_T") && !name.consume_front("_GEN"))
    return false;
  // Zero or more "_<digits>" groups.
  while (!name.empty()) {
    if (!name.consume_front("_"))
      return false;
    size_t digits = 0;
    while (digits < name.size() && llvm::isDigit(name[digits]))
      ++digits;
    if (digits == 0)
      return false;
    name = name.drop_front(digits);
  }
  return true;
}

/// The "/"-separated components of a directory text; a trailing "/" does not
/// start an empty last component, and a leading "/" gives an empty first one
/// (the root).
static SmallVector<StringRef> directoryComponents(StringRef dir) {
  SmallVector<StringRef> components;
  if (dir.empty())
    return components;
  dir.split(components, '/');
  if (components.back().empty())
    components.pop_back();
  return components;
}

void firrtl::makeCommonPrefix(SmallVectorImpl<char> &buffer, StringRef dir) {
  std::string current(buffer.begin(), buffer.end());
  auto left = directoryComponents(current);
  auto right = directoryComponents(dir);
  std::string common;
  for (size_t i = 0, e = std::min(left.size(), right.size()); i != e; ++i) {
    if (left[i] != right[i])
      break;
    common += left[i];
    common += '/';
  }
  buffer.assign(common.begin(), common.end());
}

void firrtl::appendPossiblyAbsolutePath(SmallVectorImpl<char> &buffer,
                                        StringRef path) {
  if (llvm::sys::path::is_absolute(path)) {
    buffer.assign(path.begin(), path.end());
    return;
  }
  llvm::sys::path::append(buffer, path);
}

bool firrtl::isContainedRelativePath(StringRef path) {
  if (llvm::sys::path::is_absolute(path, llvm::sys::path::Style::posix) ||
      path.starts_with("/") || path.starts_with("\\"))
    return false;
  SmallVector<StringRef> components;
  SplitString(path, components, "/\\");
  return llvm::none_of(components,
                       [](StringRef component) { return component == ".."; });
}
