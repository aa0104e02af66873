//===- ViewAnnotations.cpp - view annotations during annotation lowering ---===//
//
// A view describes an interface that a companion module exposes: a tree of
// bundles, vectors and ground leaves, each leaf naming a signal somewhere in
// the design. Applying a view annotation queues the companion annotation,
// turns the tree into a normalised description that goes on the circuit,
// and, for every leaf, makes an undriven wire in the companion and asks the
// wiring solver to bore the leaf's signal to it.
//
//===----------------------------------------------------------------------===//

#include "norvex/Transforms/AnnotationRegistry.h"

#include "../01-annotations/WiringProblem.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/TargetPath.h"
#include "norvex/Dialect/HW/HWOpInterfaces.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "llvm/ADT/SmallString.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

static constexpr llvm::StringLiteral viewAnnoClass =
    "varnel.enterprise.velltorin.ViewAnnotation";
static constexpr llvm::StringLiteral companionAnnoClass =
    "varnel.enterprise.velltorin.ViewAnnotation.companion";
// What follows this prefix in a class name selects the kind of tree node: `BundleType`,
// `VectorType` or `GroundType`.
static constexpr llvm::StringLiteral augmentedTypePrefix =
    "varnel.enterprise.velltorin.Augmented";

namespace {

/// Parses the augmented type of one view annotation. Holds what every level
/// of the tree shares: the state, the whole annotation (reproduced in
/// diagnostics), the class named in diagnostics and the companion.
class ViewParser {
public:
  // The state is held by reference and the class name as a `StringRef`, so both must outlive the
  // parser. The location is the circuit's, so errors raised through `loc` point at the circuit and
  // rely on the path and the notes to say where in the annotation the problem lies.
  ViewParser(ApplyState &state, DictionaryAttr root, StringRef clazz,
             StringAttr companion)
      : state(state), root(root), clazz(clazz), companion(companion),
        loc(state.circuit.getLoc()), context(state.circuit.getContext()) {}

  /// The normalised dictionary of `augmentedType`, or failure after an
  /// error. `defName` is the enclosing bundle's definition name (empty for
  /// vector entries, null for the view itself).
  FailureOr<DictionaryAttr> parseAugmentedType(DictionaryAttr augmentedType,
                                               StringAttr name,
                                               StringAttr defName,
                                               IntegerAttr id,
                                               StringAttr description,
                                               const Twine &path);

private:
  FailureOr<DictionaryAttr> parseGround(DictionaryAttr augmentedType,
                                        StringAttr clazzAttr, StringAttr name,
                                        StringAttr defName,
                                        StringAttr description,
                                        StringRef path);

  /// The target text a serialised reference target stands for.
  std::optional<std::string> refToTarget(DictionaryAttr ref, StringRef path);

  /// The value of the leaf signal that `target` names; field accesses are
  /// created with `builder`, whose insertion point this moves.
  Value getLeafValue(const AnnoPathValue &target,
                     ImplicitLocOpBuilder &builder, StringRef targetText,
                     StringAttr defName);

  /// The companion module, resolved on the first leaf.
  FModuleOp getCompanionModule();

  /// An element of a bundle or vector that is not a dictionary.
  LogicalResult emitUnexpectedElement(size_t index, Attribute element) {
    auto diag = mlir::emitError(loc, "Annotation '")
                << clazz << "' with path '.elements[" << index
                << "]' contained an unexpected type (expected a "
                   "DictionaryAttr).";
    diag.attachNote() << "The received element was: " << element << "\n";
    return failure();
  }

  template <typename A>
  A getMember(DictionaryAttr dict, Attribute dictRoot, StringRef key,
              const Twine &path) {
    // Gives a null attribute after reporting an error, so callers only test the result and pass
    // the failure on. `dictRoot` is the dictionary that the error reproduces.
    return tryGetAs<A>(dict, dictRoot, key, loc, clazz, path);
  }

  ApplyState &state;
  DictionaryAttr root;
  StringRef clazz;
  StringAttr companion;
  Location loc;
  MLIRContext *context;
  /// Set once the companion has been looked up: the module, or null when it
  /// names none (reported then).
  std::optional<FModuleOp> companionModule;
};

} // namespace

// Recurses over the tree and rebuilds each node with only the keys kept in the description. Leaves
// also act on the circuit while they are parsed, adding a wire and a wiring problem, and nothing
// is undone when a later node fails. An error therefore has to end the whole lowering.
FailureOr<DictionaryAttr>
ViewParser::parseAugmentedType(DictionaryAttr augmentedType, StringAttr name,
                               StringAttr defName, IntegerAttr id,
                               StringAttr description, const Twine &pathTwine) {
  SmallString<64> path;
  // A `Twine` only refers to its pieces, so the path is copied into a buffer before it is used
  // repeatedly and extended for the children.
  pathTwine.toVector(path);

  auto clazzAttr = getMember<StringAttr>(augmentedType, root, "class", path);
  if (!clazzAttr)
    return failure();
  StringRef typeClass = clazzAttr.getValue();
  if (!typeClass.starts_with(augmentedTypePrefix)) {
    auto diag = mlir::emitError(loc, "the 'class' was expected to start with "
                                     "'varnel.enterprise.vellTorin.Augmented*'"
                                     ", but was '")
                << typeClass << "' (Did you misspell it?)";
    diag.attachNote() << "see annotation: " << augmentedType;
    return failure();
  }
  // With the prefix removed, `varnel.enterprise.velltorin.AugmentedBundleType` leaves
  // `BundleType`.
  StringRef kind = typeClass.drop_front(augmentedTypePrefix.size());

  if (kind == "BundleType") {
    auto bundleDefName =
        getMember<StringAttr>(augmentedType, root, "defName", path);
    if (!bundleDefName)
      return failure();
    auto elements = getMember<ArrayAttr>(augmentedType, root, "elements", path);
    if (!elements)
      return failure();
    SmallVector<Attribute> fields;
    for (auto [i, element] : llvm::enumerate(elements)) {
      auto field = dyn_cast<DictionaryAttr>(element);
      if (!field)
        return emitUnexpectedElement(i, element);
      // Two paths are built for each field. This one, such as `View.elements[0]`, is used only in
      // diagnostics. The one passed to the recursive call, such as `View_a`, grows into the port
      // name hint of the leaves below.
      SmallString<64> elementPath(path);
      elementPath += ".elements[";
      elementPath += std::to_string(i);
      elementPath += "]";
      // Both keys are fetched before either is tested, so a field that lacks both gets two errors
      // in one run.
      auto fieldName = getMember<StringAttr>(field, root, "name", elementPath);
      auto fieldType = getMember<DictionaryAttr>(field, root, "tpe", elementPath);
      if (!fieldName || !fieldType)
        return failure();
      StringAttr fieldDescription;
      // The description is optional, but one that is present must be a string. Testing for the key
      // first keeps its absence from being reported as an error.
      if (field.get("description")) {
        fieldDescription =
            getMember<StringAttr>(field, root, "description", elementPath);
        if (!fieldDescription)
          return failure();
      }
      auto parsed =
          parseAugmentedType(fieldType, fieldName, bundleDefName, IntegerAttr(),
                             fieldDescription, path + "_" + fieldName.getValue());
      if (failed(parsed))
        return failure();
      fields.push_back(*parsed);
    }
    NamedAttrList attrs;
    attrs.append("class", clazzAttr);
    attrs.append("defName", bundleDefName);
    if (description)
      attrs.append("description", description);
    attrs.append("elements", ArrayAttr::get(context, fields));
    // The ID is set for the view's own bundle, or for bundle entries when the view itself is a
    // vector.
    if (id)
      attrs.append("id", id);
    attrs.append("name", name);
    return DictionaryAttr::get(context, attrs);
  }

  if (kind == "VectorType") {
    auto elements = getMember<ArrayAttr>(augmentedType, root, "elements", path);
    if (!elements)
      return failure();
    SmallVector<Attribute> entries;
    auto emptyDefName = StringAttr::get(context, "");
    // Vector entries are types themselves, without the `name` and `tpe` wrapper that bundle fields
    // have. They take the vector's name, and the index goes into the path: entry 2 of field `a` in
    // view `View` has the path `View_a_2`.
    for (auto [i, element] : llvm::enumerate(elements)) {
      auto entry = dyn_cast<DictionaryAttr>(element);
      if (!entry)
        return emitUnexpectedElement(i, element);
      auto parsed =
          parseAugmentedType(entry, name, emptyDefName, id, StringAttr(),
                             path + "_" + Twine(i));
      if (failed(parsed))
        return failure();
      entries.push_back(*parsed);
    }
    NamedAttrList attrs;
    attrs.append("class", clazzAttr);
    if (description)
      attrs.append("description", description);
    attrs.append("elements", ArrayAttr::get(context, entries));
    attrs.append("name", name);
    return DictionaryAttr::get(context, attrs);
  }

  // The ID is not passed on, since a leaf draws its own.
  if (kind == "GroundType")
    return parseGround(augmentedType, clazzAttr, name, defName, description,
                       path);

  auto diag = mlir::emitError(loc, "found unknown AugmentedType '")
              << typeClass << "' (Did you misspell it?)";
  diag.attachNote() << "see annotation: " << augmentedType;
  return failure();
}

// The order matters: the signal is resolved and its value obtained before the companion is looked
// up, so an error in the target is reported ahead of one in the companion. The wire is created
// only when both are known.
FailureOr<DictionaryAttr>
ViewParser::parseGround(DictionaryAttr augmentedType, StringAttr clazzAttr,
                        StringAttr name, StringAttr defName,
                        StringAttr description, StringRef path) {
  // `getAs` gives null both when the key is absent and when its value is not a dictionary, so both
  // cases end in this error.
  auto ref = augmentedType.getAs<DictionaryAttr>("ref");
  if (!ref)
    return mlir::emitError(loc, "missing 'ref' key in ") << augmentedType,
           failure();

  auto targetText = refToTarget(ref, path);
  if (!targetText) {
    auto diag = mlir::emitError(loc, "Failed to parse ReferenceTarget");
    diag.attachNote() << "See the full Annotation here: " << root;
    return failure();
  }

  // This ID goes on the wire's annotation and into the leaf's entry in the description. It is the
  // link by which the two can be matched later.
  auto leafId = state.newID();

  auto target = resolvePath(*targetText, state.circuit, state.symbolTable,
                            state.targetCache);
  if (!target)
    return mlir::emitError(loc, "Failed to resolve target ") << *targetText,
           failure();

  // The builder keeps the location of the target's operation throughout, so the field accesses and
  // the companion's wire both point back at the probed signal.
  ImplicitLocOpBuilder builder(target->annoTarget.getOp()->getLoc(), context);
  Value leafValue = getLeafValue(*target, builder, *targetText, defName);
  if (!leafValue)
    return failure();

  auto companionOp = getCompanionModule();
  if (!companionOp)
    return failure();
  // `getLeafValue` left the builder in the module that holds the signal. Without this move the
  // wire would be created there and not in the companion.
  builder.setInsertionPointToEnd(companionOp.getBodyBlock());

  // The wire the signal is bored to; the solver later turns it into a node
  // of the signal.
  Type wireType = leafValue.getType();
  // A wire that only receives a value cannot have flipped fields, so a base type is made passive:
  // a bundle of `a` and flipped `b` becomes a bundle of `a` and `b`. A type that is not a base
  // type, such as a reference, is kept as it is.
  if (auto baseType = type_dyn_cast<FIRRTLBaseType>(wireType))
    wireType = baseType.getPassiveType();
  NamedAttrList leafAnno;
  leafAnno.append("class", clazzAttr);
  leafAnno.append("id", leafId);
  auto wire = WireOp::create(
      builder, wireType, name.getValue(), NameKindEnum::DroppableName,
      ArrayAttr::get(context, {DictionaryAttr::get(context, leafAnno)}),
      hw::InnerSymAttr(), /*forceable=*/false);
  // The shared cache may already have been consulted for the companion, so it is told about the
  // wire added since.
  state.targetCache.insertOp(wire);

  // The value and the wire usually lie in different modules, so they are not connected here. The
  // problem is queued on the state, and the solver makes the connection and any ports it needs.
  WiringProblem problem;
  problem.source = leafValue;
  problem.sink = wire.getResult();
  // For field `a` of view `View` the hint is `View_a__bore`.
  problem.portNameHint = (path + "__bore").str();
  problem.portStyle = WiringProblem::PortStyle::ReferencePreferred;
  state.wiringProblems.push_back(std::move(problem));

  NamedAttrList attrs;
  attrs.append("class", clazzAttr);
  if (description)
    attrs.append("description", description);
  attrs.append("id", leafId);
  attrs.append("name", name);
  return DictionaryAttr::get(context, attrs);
}

// Builds the text that `resolvePath` parses. Module `Top`, one path step through instance `u` of
// `Mid`, reference `sig` and the components field `a` and index 2 give `~|Top/u:Mid>sig.a[2]`.
// Null means that an error has already been reported.
std::optional<std::string> ViewParser::refToTarget(DictionaryAttr ref,
                                                   StringRef path) {
  auto module = getMember<StringAttr>(ref, ref, "module", path);
  auto instancePath = getMember<ArrayAttr>(ref, ref, "path", path);
  auto components = getMember<ArrayAttr>(ref, ref, "component", path);
  // Tested together after all three lookups, so each missing key is reported and not just the
  // first. An empty path or component list is valid and adds nothing to the text.
  if (!module || !instancePath || !components)
    return std::nullopt;

  SmallString<64> pathPart;
  for (auto element : instancePath) {
    auto emitPathElementError = [&]() {
      mlir::emitError(loc, "annotation '")
          << clazz << " has invalid type (expected DictionaryAttr)";
      return std::nullopt;
    };
    auto dict = dyn_cast<DictionaryAttr>(element);
    if (!dict)
      return emitPathElementError();
    // Each step pairs an instance in `_1` with the module it instantiates in `_2`, and the names
    // sit one level deeper under `value`. The step is written as `/instance:module`, in the order
    // given.
    auto instance = getMember<DictionaryAttr>(dict, dict, "_1", path);
    auto instModule = getMember<DictionaryAttr>(dict, dict, "_2", path);
    if (!instance || !instModule)
      return emitPathElementError();
    auto instanceName = getMember<StringAttr>(instance, instance, "value", path);
    auto moduleName = getMember<StringAttr>(instModule, instModule, "value", path);
    if (!instanceName || !moduleName)
      return emitPathElementError();
    pathPart += "/";
    pathPart += instanceName.getValue();
    pathPart += ":";
    pathPart += moduleName.getValue();
  }

  SmallString<32> componentPart;
  for (auto [i, element] : llvm::enumerate(components)) {
    SmallString<64> componentPath(path);
    componentPath += ".component[";
    componentPath += std::to_string(i);
    componentPath += "]";
    auto component = dyn_cast<DictionaryAttr>(element);
    if (!component) {
      mlir::emitError(loc, "annotation '")
          << clazz << "' with path '" << componentPath
          << " has invalid type (expected DictionaryAttr)";
      return std::nullopt;
    }
    // The class only has to be present. Whether the component is a field or an index is decided
    // below by the type of its value.
    if (!getMember<StringAttr>(component, ref, "class", componentPath))
      return std::nullopt;
    // Fetched without a type, because a string and an integer are both accepted.
    Attribute value = component.get("value");
    if (!value) {
      // Reported as the missing key it is.
      (void)getMember<StringAttr>(component, ref, "value", componentPath);
      return std::nullopt;
    }
    if (auto field = dyn_cast<StringAttr>(value)) {
      componentPart += ".";
      componentPart += field.getValue();
    } else if (auto index = dyn_cast<IntegerAttr>(value)) {
      componentPart += "[";
      // The index is read as unsigned and brought to 64 bits, so integer attributes of different
      // widths print as plain decimal numbers.
      componentPart +=
          std::to_string(index.getValue().zextOrTrunc(64).getZExtValue());
      componentPart += "]";
    } else {
      auto diag = mlir::emitError(loc, "Annotation '")
                  << clazz << "' with path '" << componentPath
                  << ".value has unexpected type (should be StringAttr for "
                     "subfield  or IntegerAttr for subindex).";
      diag.attachNote() << "The value received was: " << value << "\n";
      return std::nullopt;
    }
  }

  auto refName = getMember<StringAttr>(ref, ref, "ref", path);
  if (!refName)
    return std::nullopt;

  return ("~|" + module.getValue() + pathPart + ">" + refName.getValue() +
          componentPart)
      .str();
}

// Finds the value in one of three ways, for a port of an external module, a port of a module with
// a body, or a declaration, and then descends to the field that the target names. A null value
// means that an error has been reported.
Value ViewParser::getLeafValue(const AnnoPathValue &target,
                               ImplicitLocOpBuilder &builder,
                               StringRef targetText, StringAttr defName) {
  Operation *op = target.annoTarget.getOp();
  bool isPort = target.annoTarget.isPort();

  if (auto extModule = dyn_cast<FExtModuleOp>(op); extModule && isPort) {
    // The port is read through the external module's instance: the one the
    // target names, or else the only one there is.
    InstanceOp instance;
    // The last instance on the target's path is the one that instantiates the external module.
    if (!target.instancePath.empty()) {
      instance = target.instancePath.back();
    } else {
      auto paths = state.instancePathCache.getAbsolutePaths(
          cast<igraph::ModuleOpInterface>(op));
      // Absolute paths are counted, not instances. An external module with one instance inside a
      // parent that is itself instantiated twice has two paths and is rejected. The check for an
      // empty path guards the call to `back()`.
      if (paths.size() == 1 && !paths[0].empty())
        instance = dyn_cast<InstanceOp>(
            igraph::InstanceOpInterface(paths[0].back()).getOperation());
      if (!instance) {
        extModule.emitError("cannot resolve a unique instance path from the "
                            "external module '")
            << targetText << "'";
        return {};
      }
    }
    // The value is an instance result in the parent module, so the field accesses go there,
    // directly behind the instance.
    builder.setInsertionPointAfter(instance);
    return getValueByFieldID(builder,
                             instance->getResult(target.annoTarget.getPortNo()),
                             target.fieldIndex);
  }

  if (auto module = dyn_cast<FModuleOp>(op); module && isPort) {
    builder.setInsertionPointToEnd(module.getBodyBlock());
    return getValueByFieldID(
        builder, module.getArgument(target.annoTarget.getPortNo()),
        target.fieldIndex);
  }

  // A declaration inside a module.
  Value value;
  auto holder = dyn_cast_or_null<FModuleOp>(
      target.annoTarget.getModule().getOperation());
  // A target that names the module itself has no value to read. It skips this block and ends in
  // the error below.
  if (holder && holder != op) {
    // Field accesses go at the end of the block that holds the declaration:
    // the module's body, or the nested block of a declaration inside a
    // `when`, where the value is visible.
    builder.setInsertionPointToEnd(op->getBlock());
    // An operation with several results can still be a target if it names one of them as the
    // result its inner symbol stands for. Otherwise only a single result is unambiguous.
    if (auto symbolOp = dyn_cast<hw::InnerSymbolOpInterface>(op))
      value = symbolOp.getTargetResult();
    if (!value && op->getNumResults() == 1)
      value = op->getResult(0);
  }
  if (!value) {
    op->emitOpError("cannot be used as a target of the Vell Torin View \"")
        << (defName ? defName.getValue() : StringRef())
        << "\" because it does not have exactly one result";
    return {};
  }
  return getValueByFieldID(builder, value, target.fieldIndex);
}

// The optional being empty means "not looked up yet", while a null module inside it means "looked
// up and not found". The test below therefore concerns the optional and not the module, and the
// error is reported at most once. A view without leaves never gets here.
FModuleOp ViewParser::getCompanionModule() {
  if (!companionModule) {
    FModuleOp module;
    if (auto resolved = resolvePath(companion.getValue(), state.circuit,
                                    state.symbolTable, state.targetCache);
        resolved && !resolved->annoTarget.isPort())
      module = dyn_cast_or_null<FModuleOp>(resolved->annoTarget.getOp());
    if (!module)
      mlir::emitError(loc, "Failed to resolve target ") << companion.getValue();
    companionModule = module;
  }
  return *companionModule;
}

// Checks the required keys, queues the companion annotation, parses the tree and puts the result
// on the circuit. The keys are checked one after another, so only the first missing one is
// reported.
LogicalResult firrtl::applyVTTView(const AnnoPathValue &target,
                                   DictionaryAttr anno, ApplyState &state) {
  auto *context = state.circuit.getContext();
  auto loc = state.circuit.getLoc();
  // The companion annotation and the top of the description share this ID, which ties the module
  // to the view it exposes.
  auto id = state.newID();

  NamedAttrList companionAttrs;
  companionAttrs.append("class", StringAttr::get(context, companionAnnoClass));
  companionAttrs.append("id", id);

  auto view = tryGetAs<DictionaryAttr>(anno, anno, "view", loc, viewAnnoClass);
  if (!view)
    return failure();
  auto name = tryGetAs<StringAttr>(anno, anno, "name", loc, viewAnnoClass);
  if (!name)
    return failure();
  auto companion =
      tryGetAs<StringAttr>(anno, anno, "companion", loc, viewAnnoClass);
  if (!companion)
    return failure();

  companionAttrs.append("name", name);
  companionAttrs.append("target", companion);
  // Queued for later handling and not applied here. This happens before the tree is parsed, so the
  // annotation is in the queue even when parsing fails.
  state.queueAnnotation(DictionaryAttr::get(context, companionAttrs));

  ViewParser parser(state, anno, viewAnnoClass, companion);
  // The view has no enclosing bundle and no field description, so both are null. Its name starts
  // the path from which the port name hints are built.
  auto description = parser.parseAugmentedType(view, name, StringAttr(), id,
                                                StringAttr(), name.getValue());
  if (failed(description))
    return failure();

  // The set is a working copy of the circuit's annotations. The new entry reaches the circuit only
  // through `applyToOperation`, and starting from the existing set keeps the annotations already
  // there.
  AnnotationSet annotations(state.circuit);
  annotations.addAnnotations({*description});
  annotations.applyToOperation(state.circuit);
  return success();
}
