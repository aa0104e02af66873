//===- LowerAnnotations.cpp - attach the circuit's raw annotations ---------===//
//
// The front end leaves a circuit's annotations as a list of dictionaries in
// its "rawAnnotations". This pass takes the list off the circuit and handles
// each dictionary: its class is looked up in the annotation record table, its
// target is resolved to an op, a port or a field, and the class's applier
// attaches it there (with a hierarchical path for a non-local target) or turns
// it into attributes, further annotations or wiring problems. Appliers may
// queue annotations, which are handled next. After the loop the legacy wiring
// pins become wiring problems and all wiring problems are solved.
//
// The record table, the resolvers, the generic and specific appliers and the
// readers of annotation members live here too.
//
//===----------------------------------------------------------------------===//

#include "norvex/Transforms/AnnotationRegistry.h"

#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/TargetPath.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/SV/SVAttributes.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "WiringProblem.h"
#include "mlir/IR/Diagnostics.h"
#include "llvm/ADT/PostOrderIterator.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringMap.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERFIRRTLANNOTATIONS
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace norvex;
using namespace norvex::firrtl;
using mlir::ArrayAttr;
using mlir::Attribute;
using mlir::DictionaryAttr;
using mlir::failure;
using mlir::LogicalResult;
using mlir::NamedAttribute;
using mlir::Operation;
using mlir::StringAttr;
using mlir::success;

// Turns a circuit's list of annotation dictionaries into attributes, symbols, hierarchical paths
// and wiring on the IR. The pass drains a last-in-first-out worklist; for each dictionary, handle
// picks a record by class, calls its resolver to get an AnnoPathValue, then hands that to its
// applier. One ApplyState lives for the whole run and carries what appliers share: inner symbol
// namespaces, the path cache, the target cache, pending wiring and the queue callback. Resolvers
// and appliers report their own errors and return an empty value or failure, which handle follows
// with a second error and the pass counts. Wiring is solved only after the worklist has run dry,
// because a pin's source and sinks arrive in separate annotations.
static constexpr llvm::StringLiteral rawAnnotationsAttrName = "rawAnnotations";
static constexpr llvm::StringLiteral missingClass = "norvex.missing";

//===----------------------------------------------------------------------===//
// Annotation member readers
//===----------------------------------------------------------------------===//

template <typename A>
A norvex::firrtl::tryGetAsBase(DictionaryAttr dict, Attribute root,
                               llvm::StringRef key, mlir::Location loc,
                               const llvm::Twine &whatSpecific,
                               const llvm::Twine &whatFull,
                               const llvm::Twine &path) {
  // One lookup serves both failures: a null value means the key is absent, while a non-null value
  // that reaches the message code has the wrong attribute kind. The two get different wording
  // below.
  Attribute value = dict.get(key);
  if (value)
    if (auto typed = llvm::dyn_cast<A>(value))
      return typed;

  // The text is put together by hand because the path part is optional. With whatSpecific "X", an
  // empty path and an absent key "pin" it reads "X did not contain required key 'pin'."; with path
  // "a.b" the words " with path 'a.b'" come right after "X".
  llvm::SmallString<128> message;
  whatSpecific.toVector(message);
  std::string pathText = path.str();
  if (!pathText.empty()) {
    message += " with path '";
    message += pathText;
    message += "'";
  }
  if (value)
    message += " did not contain the correct type for key '";
  else
    message += " did not contain required key '";
  message += key;
  message += "'.";

  auto diag = mlir::emitError(loc, message);
  // The note prints root rather than dict, so that a caller reading a nested dictionary can still
  // show the whole annotation around it.
  diag.attachNote() << "The full " << whatFull
                    << " is reproduced here: " << root;
  // A null attribute tells the caller that the error is already out; callers test it and return
  // failure without reporting the member again.
  return A();
}

// The template body is in this source file, so other translation units can link only against the
// attribute types instantiated here. Reading a member as a further type from elsewhere needs
// another instantiation next to these four.
template mlir::StringAttr norvex::firrtl::tryGetAsBase<mlir::StringAttr>(
    DictionaryAttr, Attribute, llvm::StringRef, mlir::Location,
    const llvm::Twine &, const llvm::Twine &, const llvm::Twine &);
template mlir::ArrayAttr norvex::firrtl::tryGetAsBase<mlir::ArrayAttr>(
    DictionaryAttr, Attribute, llvm::StringRef, mlir::Location,
    const llvm::Twine &, const llvm::Twine &, const llvm::Twine &);
template mlir::DictionaryAttr
norvex::firrtl::tryGetAsBase<mlir::DictionaryAttr>(
    DictionaryAttr, Attribute, llvm::StringRef, mlir::Location,
    const llvm::Twine &, const llvm::Twine &, const llvm::Twine &);
template mlir::BoolAttr norvex::firrtl::tryGetAsBase<mlir::BoolAttr>(
    DictionaryAttr, Attribute, llvm::StringRef, mlir::Location,
    const llvm::Twine &, const llvm::Twine &, const llvm::Twine &);

//===----------------------------------------------------------------------===//
// ApplyState
//===----------------------------------------------------------------------===//

ApplyState::ApplyState(CircuitOp circuit, mlir::SymbolTable &symbolTable,
                       AddToWorklistFn queueAnnotation,
                       igraph::InstancePathCache &instancePathCache,
                       bool noRefTypePorts)
    : circuit(circuit), symbolTable(symbolTable),
      queueAnnotation(queueAnnotation), instancePathCache(instancePathCache),
      hierPathCache(circuit, symbolTable), noRefTypePorts(noRefTypePorts) {}

ApplyState::~ApplyState() = default;

// Gives a 64-bit integer attribute and then advances the counter, so two calls on the same
// ApplyState get different values. The counter belongs to the state, so numbers are distinct
// within one run of the pass, not between circuits.
mlir::IntegerAttr ApplyState::newID() {
  auto *context = circuit.getContext();
  return mlir::IntegerAttr::get(mlir::IntegerType::get(context, 64),
                                nextAnnotationID++);
}

// Builds a module's inner symbol namespace on the first request and hands the same object back
// later. Sharing it matters: a fresh namespace per annotation would have to collect the module's
// symbols again, and names given out earlier in the run must stay known to later requests.
hw::InnerSymbolNamespace &ApplyState::namespaceFor(Operation *module) {
  auto it = innerSymbolNamespaces.find(module);
  if (it != innerSymbolNamespaces.end())
    return it->second;
  return innerSymbolNamespaces.emplace(module, hw::InnerSymbolNamespace(module))
      .first->second;
}

//===----------------------------------------------------------------------===//
// Resolvers
//===----------------------------------------------------------------------===//

/// The circuit as a target: no instances, the op itself, field 0.
static AnnoPathValue circuitTarget(ApplyState &state) {
  return AnnoPathValue(state.circuit.getOperation());
}

// Goes from text to target in three steps: bring the text into canonical form, split it into
// tokens, then look the tokens up in the circuit. An empty result comes back to handle, which adds
// the error that quotes the whole annotation.
static std::optional<AnnoPathValue> stdResolveImpl(llvm::StringRef text,
                                                   ApplyState &state) {
  // Kept in a named local so that the canonical text lives until the tokens made from it have been
  // resolved.
  std::string canonical = canonicalizeTarget(text);
  auto tokens = tokenizePath(canonical);
  // The message quotes the text as the annotation wrote it, not the canonical form, so that a user
  // can find it in the input.
  if (!tokens) {
    mlir::emitError(state.circuit.getLoc())
        << "Cannot tokenize annotation path " << text;
    return std::nullopt;
  }
  return resolveEntities(*tokens, state.circuit, state.symbolTable,
                         state.targetCache);
}

/// Resolves an annotation's "target" member, which must be a string.
static std::optional<AnnoPathValue>
resolveTargetMember(Attribute target, DictionaryAttr anno, ApplyState &state) {
  // Plain dyn_cast needs a non-null attribute; both callers deal with an absent target before they
  // come here. A target of another kind, such as a dictionary or an array, is an error and does
  // not fall back to the circuit.
  auto text = llvm::dyn_cast<StringAttr>(target);
  if (!text) {
    mlir::emitError(state.circuit.getLoc())
        << "Target field in annotation doesn't contain string " << anno;
    return std::nullopt;
  }
  return stdResolveImpl(text.getValue(), state);
}

// The resolver for classes that make no sense without a target: an absent "target" is an error
// here, where tryResolve would settle for the circuit.
std::optional<AnnoPathValue> norvex::firrtl::stdResolve(DictionaryAttr anno,
                                                        ApplyState &state) {
  Attribute target = anno.get("target");
  if (!target) {
    mlir::emitError(state.circuit.getLoc())
        << "No target field in annotation " << anno;
    return std::nullopt;
  }
  return resolveTargetMember(target, anno, state);
}

// Differs from stdResolve only when "target" is absent. The record for classless and unknown
// annotations uses it, so such a dictionary ends up on the circuit op if it names no place.
std::optional<AnnoPathValue> norvex::firrtl::tryResolve(DictionaryAttr anno,
                                                        ApplyState &state) {
  Attribute target = anno.get("target");
  if (!target)
    return circuitTarget(state);
  // A target that is present must be usable, as for the standard resolver.
  return resolveTargetMember(target, anno, state);
}

// Does not look at the annotation at all. If a class with this resolver carries a "target", the
// text is neither parsed nor checked, and the applier still receives the circuit.
std::optional<AnnoPathValue> norvex::firrtl::noResolve(DictionaryAttr anno,
                                                       ApplyState &state) {
  return circuitTarget(state);
}

//===----------------------------------------------------------------------===//
// Generic appliers
//===----------------------------------------------------------------------===//

ArrayAttr norvex::firrtl::appendArrayAttr(ArrayAttr array, Attribute element) {
  // Attributes are immutable and uniqued in the context, so appending means copying the elements
  // into a new array. A null array counts as empty, but the element must not be null, since the
  // context is taken from it.
  llvm::SmallVector<Attribute> elements;
  if (array)
    elements.append(array.begin(), array.end());
  elements.push_back(element);
  return ArrayAttr::get(element.getContext(), elements);
}

/// The number of ports of an op that port targets can name: a module-like's
/// ports, or the results of an instance or memory.
static size_t getNumPortsOf(Operation *op) {
  if (auto module = llvm::dyn_cast<FModuleLike>(op))
    return module.getNumPorts();
  return op->getNumResults();
}

// Adds one dictionary to what the target already has, without looking for duplicates. An op's own
// annotations sit in one flat array; port annotations sit in an array of arrays with one inner
// array per port, or per result for an instance or memory.
void norvex::firrtl::addAnnotation(AnnoTarget target, unsigned fieldIndex,
                                   llvm::ArrayRef<NamedAttribute> members) {
  Operation *op = target.getOp();
  auto *context = op->getContext();
  mlir::NamedAttrList list(members);
  // Field 0 is the whole value and is expressed by leaving the member out. For a subfield, set
  // replaces a fieldID the members may already hold, so the dictionary never gets the key twice.
  if (fieldIndex != 0)
    list.set("norvex.fieldID",
             mlir::IntegerAttr::get(mlir::IntegerType::get(context, 32),
                                    fieldIndex));
  DictionaryAttr anno = list.getDictionary(context);

  if (!target.isPort()) {
    auto existing = llvm::dyn_cast_or_null<ArrayAttr>(op->getAttr("annotations"));
    op->setAttr("annotations", appendArrayAttr(existing, anno));
    return;
  }

  size_t numPorts = getNumPortsOf(op);
  llvm::SmallVector<Attribute> perPort;
  auto existing =
      llvm::dyn_cast_or_null<ArrayAttr>(op->getAttr("portAnnotations"));
  // The outer array is kept only if it has one entry per port, as the index below relies on that.
  // Otherwise it starts again with empty lists: annotating port 1 of a three-port module without
  // annotations goes from [[], [], []] to [[], [anno], []].
  if (existing && existing.size() == numPorts)
    perPort.append(existing.begin(), existing.end());
  else
    perPort.assign(numPorts, ArrayAttr::get(context, {}));
  unsigned portNo = target.getPortNo();
  // portNo must be below numPorts, which holds when the resolver took it from the same op. An
  // entry that is not an array gives null here, and appendArrayAttr then starts a new list.
  perPort[portNo] =
      appendArrayAttr(llvm::dyn_cast<ArrayAttr>(perPort[portNo]), anno);
  op->setAttr("portAnnotations", ArrayAttr::get(context, perPort));
}

/// The location that diagnostics about a target are reported at: its op (for
/// a module port the module; for a port of an instance or memory that op, not
/// the module around it).
static mlir::Location targetLoc(const AnnoTarget &target) {
  return target.getOp()->getLoc();
}

/// The annotation's members other than "target".
static llvm::SmallVector<NamedAttribute>
membersWithoutTarget(DictionaryAttr anno) {
  // Once attached, an annotation says where it applies by its position, together with fieldID and
  // the nonlocal path if it has them, so the textual target is left out. The rest keep their
  // order.
  llvm::SmallVector<NamedAttribute> members;
  for (auto member : anno)
    if (member.getName() != "target")
      members.push_back(member);
  return members;
}

// The common end of the generic appliers: strips "target", records the instance path if there is
// one, and attaches the result. Converting appliers call it directly with a rewritten dictionary,
// so the result is attached at once and does not pass through the worklist.
LogicalResult norvex::firrtl::applyWithoutTargetImpl(
    const AnnoPathValue &target, DictionaryAttr anno, ApplyState &state,
    bool allowNonLocal) {
  // Tested before anything is changed, so a rejected annotation leaves no inner symbols or path op
  // behind.
  if (!allowNonLocal && target.isNonLocal()) {
    auto diag = mlir::emitError(targetLoc(target.annoTarget));
    auto annoClass = anno.getAs<StringAttr>("class");
    diag << "is targeted by a non-local annotation \""
         << (annoClass ? annoClass.getValue() : llvm::StringRef())
         << "\" with target "
         << anno.get("target") << ", but this annotation cannot be non-local";
    diag.attachNote() << "see current annotation: " << anno << "\n";
    return failure();
  }

  auto *context = state.circuit.getContext();
  auto members = membersWithoutTarget(anno);

  // Builds the path from the outermost instance down and ends it with the target's module. For a
  // target in Leaf, reached through instance a in Top and instance b in Mid, the entries are Top's
  // a, Mid's b and then @Leaf.
  if (target.isNonLocal()) {
    llvm::SmallVector<Attribute> namepath;
    for (InstanceOp instance : target.instancePath) {
      auto parent = instance->getParentOfType<FModuleLike>();
      // The namespace is that of the module containing the instance, since an inner symbol has to
      // be unique within its own module. Each step of the path therefore may use a different one.
      auto &ns = state.namespaceFor(parent);
      namepath.push_back(OpAnnoTarget(instance).getNLAReference(ns));
    }
    // The last entry names the module even if the target is an op or a port inside it. Which op,
    // port or field is meant follows from where addAnnotation puts the dictionary.
    namepath.push_back(mlir::FlatSymbolRefAttr::get(
        target.annoTarget.getModule().getModuleNameAttr()));
    // The cache is keyed by the complete list of references, so the entries must all be in place,
    // and in order, before it is asked for the path op.
    auto path = state.hierPathCache.getOpFor(ArrayAttr::get(context, namepath));
    // A stale reference copied from the raw annotation would give the
    // dictionary the key twice; the path just built is the one that holds.
    llvm::erase_if(members, [](NamedAttribute member) {
      return member.getName() == "norvex.nonlocal";
    });
    // The annotation refers to the path op by symbol. Later readers have to follow that symbol to
    // learn for which instances of the module the annotation holds.
    members.push_back(NamedAttribute(
        StringAttr::get(context, "norvex.nonlocal"),
        mlir::FlatSymbolRefAttr::get(path.getSymNameAttr())));
  }

  addAnnotation(target.annoTarget, target.fieldIndex, members);
  return success();
}

// Accepts the annotation and does nothing with it. As the pass has already taken the raw list off
// the circuit, the annotation is gone after this, and no warning tells the user so.
LogicalResult norvex::firrtl::drop(const AnnoPathValue &, DictionaryAttr,
                                   ApplyState &) {
  return success();
}

//===----------------------------------------------------------------------===//
// Specific appliers
//===----------------------------------------------------------------------===//

namespace {

/// What a class-specific applier works with: the target op, errors at the
/// target that start with a class prefix, and readers of the annotation's
/// required members (reported under `className`).
struct ClassApplier {
  // Held by reference, so an applier object must not outlive the AnnoPathValue it was made from;
  // the users here keep it on the stack for one call.
  const AnnoPathValue &target;
  DictionaryAttr anno;
  // Does not own its text: it has to point at something that outlasts the applier, such as a
  // static literal or the string of an attribute.
  llvm::StringRef className;
  // Owns its characters, because it is joined at run time from the class name and a space.
  std::string prefix;
  // Initialised from target, which is declared above it and so is already bound; moving this
  // member above target would read an unbound reference.
  Operation *op = target.annoTarget.getOp();

  // Takes two names because a few classes are reported under one name in general errors and under
  // another when a member is missing. The shorter constructor uses the same name for both.
  ClassApplier(const AnnoPathValue &target, DictionaryAttr anno,
               llvm::StringRef className, llvm::StringRef prefixClass)
      : target(target), anno(anno), className(className),
        prefix((prefixClass + " ").str()) {}
  ClassApplier(const AnnoPathValue &target, DictionaryAttr anno,
               llvm::StringRef className)
      : ClassApplier(target, anno, className, className) {}

  // Returns the diagnostic still open, so callers can stream the rest of the sentence into it.
  // Returned from a function with a LogicalResult, it turns into failure, which is why the
  // appliers can write the report and the return as one statement.
  mlir::InFlightDiagnostic error() const {
    auto diag = mlir::emitError(targetLoc(target.annoTarget));
    diag << prefix;
    return diag;
  }

  /// Rejects a port target (with `portMessage`), then a non-local one.
  LogicalResult requireLocalOp(llvm::StringRef portMessage) const {
    // The order decides which message a user sees: a port target that is also non-local gets the
    // port message.
    if (target.annoTarget.isPort())
      return error() << portMessage;
    if (target.isNonLocal())
      return error() << "must be local";
    return success();
  }

  /// The member `key` as an `A`; null (reported) when missing or mistyped.
  template <typename A> A member(llvm::StringRef key) const {
    // The annotation is passed twice: once as the dictionary to search and once as the one to
    // reproduce in the note, since these members sit at its top level.
    return tryGetAs<A>(anno, anno, key, op->getLoc(), className);
  }
};

/// `anno` with "class" replaced by `newClass`.
mlir::NamedAttrList withClass(DictionaryAttr anno, llvm::StringRef newClass) {
  // Works on a copy, so the original annotation can still be quoted in errors. The list is
  // returned unsealed to let the caller set further members before making the dictionary.
  mlir::NamedAttrList list(anno);
  list.set("class", StringAttr::get(anno.getContext(), newClass));
  return list;
}

} // namespace

// Attaches the annotation's description to the op as an SV attribute. The annotation itself is not
// kept; addSVAttributes adds to the op's list, so several descriptions can meet on one op.
static LogicalResult applyAttributeAnnotation(const AnnoPathValue &target,
                                              DictionaryAttr anno,
                                              ApplyState &state) {
  static constexpr llvm::StringLiteral className = "firrtl.AttributeAnnotation";
  auto classAttr = anno.getAs<StringAttr>("class");
  // The prefix takes the class written in the annotation, while missing members are reported under
  // the fixed name. The two differ if this applier is reached under another class.
  ClassApplier applier(
      target, anno, className,
      classAttr ? classAttr.getValue() : llvm::StringRef(className));
  Operation *op = applier.op;

  if (failed(applier.requireLocalOp(
          "must target an operation. Currently ports are not supported")))
    return failure();
  if (!llvm::isa<FModuleOp, WireOp, NodeOp, RegOp, RegResetOp>(op))
    return applier.error()
           << "unhandled operation. The target must be a module, wire, node or "
              "register";

  auto description = applier.member<StringAttr>("description");
  if (!description)
    return failure();
  sv::addSVAttributes(
      op, {sv::SVAttributeAttr::get(op->getContext(), description, false)});
  return success();
}

// Records on module ops that their bodies are to be scalarized; the lowering itself is not done
// here. All members are checked before the first attribute is set, so a malformed annotation
// changes nothing.
static LogicalResult applyBodyTypeLoweringAnno(const AnnoPathValue &target,
                                               DictionaryAttr anno,
                                               ApplyState &state) {
  static constexpr llvm::StringLiteral className =
      "norvex.BodyTypeLoweringAnnotation";
  ClassApplier applier(target, anno, className);
  Operation *op = applier.op;

  if (failed(applier.requireLocalOp("must target a module object")))
    return failure();
  auto module = llvm::dyn_cast<FModuleOp>(op);
  if (!module)
    return applier.error() << "can only target to a module";

  auto convention = applier.member<StringAttr>("convention");
  if (!convention)
    return failure();
  // "scalarized" is the one spelling accepted, and case counts: "Scalarized" is an error.
  if (convention.getValue() != "scalarized")
    return applier.error() << "unknown convention " << convention.getValue();
  auto includeHierarchy = applier.member<mlir::BoolAttr>("includeHierarchy");
  if (!includeHierarchy)
    return failure();

  auto value = ConventionAttr::get(op->getContext(), Convention::Scalarized);
  // Without the hierarchy flag only the named module is marked, and modules it instantiates keep
  // whatever they had.
  if (!includeHierarchy.getValue()) {
    module->setAttr("body_type_lowering", value);
    return success();
  }

  // Children before parents, each module once, the target module last.
  auto *node = state.instancePathCache.instanceGraph.lookup(
      llvm::cast<igraph::ModuleOpInterface>(op));
  // The walk ends at the target itself, so the target needs no separate step. If Top instantiates
  // A and B, and both instantiate C, one valid order is C, A, B, Top, with C visited once. Nodes
  // that are not an FModuleOp, such as external modules, give null and are passed over.
  for (auto *reached : llvm::post_order(node))
    if (auto child = reached->getModule<FModuleOp>())
      child->setAttr("body_type_lowering", value);
  return success();
}

static LogicalResult applyConventionAnno(const AnnoPathValue &target,
                                         DictionaryAttr anno,
                                         ApplyState &state) {
  static constexpr llvm::StringLiteral className = "norvex.ConventionAnnotation";
  // General errors start with "circuit.ConventionAnnotation", whereas a missing member is reported
  // under "norvex.ConventionAnnotation". Tests that match the messages depend on both spellings.
  ClassApplier applier(target, anno, className, "circuit.ConventionAnnotation");
  Operation *op = applier.op;

  if (failed(applier.requireLocalOp("must target a module object")))
    return failure();

  auto convention = applier.member<StringAttr>("convention");
  if (!convention)
    return failure();
  // The value is checked before the kind of op, so a wrong convention on an unsupported op is
  // reported as a wrong convention.
  if (convention.getValue() != "scalarized")
    return applier.error() << "unknown convention " << convention.getValue();

  if (!llvm::isa<FModuleOp, FExtModuleOp>(op))
    return applier.error() << "can only target to a module or extmodule";
  // The cast cannot fail after the test above, and going through the interface lets one call serve
  // both modules and external modules.
  llvm::cast<FModuleLike>(op).setConvention(Convention::Scalarized);
  return success();
}

// Only a warning: the annotation is still converted and applied, and the pass does not count it as
// a failure.
static void warnDeprecated(const AnnoPathValue &target, llvm::StringRef oldClass,
                           llvm::StringRef newClass) {
  mlir::emitWarning(targetLoc(target.annoTarget))
      << "'" << oldClass << "' is deprecated, use '" << newClass
      << "' instead";
}

// Rewrites the old class into the new one with an explicit reset type. {class: old, target: t}
// ends up on t as {class: "norvex.FullResetAnnotation", resetType: "async"}; other members are
// carried over, and a resetType already present is overwritten.
static LogicalResult convertToFullResetAnnotation(const AnnoPathValue &target,
                                                  DictionaryAttr anno,
                                                  ApplyState &state) {
  static constexpr llvm::StringLiteral newClass = "norvex.FullResetAnnotation";
  warnDeprecated(target, "varnel.enterprise.firrtl.FullAsyncResetAnnotation",
                 newClass);
  auto list = withClass(anno, newClass);
  list.set("resetType", StringAttr::get(anno.getContext(), "async"));
  return applyWithoutTargetImpl(target, list.getDictionary(anno.getContext()),
                                state, /*allowNonLocal=*/false);
}

static LogicalResult
convertToExcludeFromFullResetAnnotation(const AnnoPathValue &target,
                                        DictionaryAttr anno,
                                        ApplyState &state) {
  static constexpr llvm::StringLiteral newClass =
      "norvex.ExcludeFromFullResetAnnotation";
  warnDeprecated(target,
                 "varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation",
                 newClass);
  auto list = withClass(anno, newClass);
  // Only an FModuleOp is accepted. The failure carries no message of its own here; handle supplies
  // the one that quotes the annotation. A non-local module target is fine, unlike for the reset
  // annotation above.
  if (target.annoTarget.isPort() ||
      !llvm::isa<FModuleOp>(target.annoTarget.getOp()))
    return failure();
  return applyWithoutTargetImpl(target, list.getDictionary(anno.getContext()),
                                state, /*allowNonLocal=*/true);
}

/// Sets a memory's initial contents from a file; `isInline` selects the
/// inline form (key "filename") over the file form (key "fileName").
template <bool isInline>
static LogicalResult applyLoadMemoryAnno(const AnnoPathValue &target,
                                         DictionaryAttr anno,
                                         ApplyState &state) {
  Operation *op = target.annoTarget.getOp();
  Attribute classAttr = anno.get("class");
  // Locality is checked first and reported at the circuit, since the initial contents become one
  // attribute on the memory op and so hold for all instances of its module.
  if (target.isNonLocal())
    return mlir::emitError(state.circuit.getLoc())
           << "has a " << classAttr
           << " annotation which is non-local, but this annotation is not "
              "allowed to be non-local";

  if (target.annoTarget.isPort() ||
      !llvm::isa<MemOp, chirrtl::CombMemOp, chirrtl::SeqMemOp>(op))
    return mlir::emitError(op->getLoc())
           << "can only apply a load memory annotation to a memory";

  auto classString = llvm::dyn_cast_or_null<StringAttr>(classAttr);
  llvm::StringRef className = classString ? classString.getValue() : "";
  ClassApplier applier(target, anno, className);
  // The two forms spell the key differently in one letter's case, and dictionary lookup is exact,
  // so the wrong spelling is reported as a missing key.
  auto fileName =
      applier.member<StringAttr>(isInline ? "filename" : "fileName");
  if (!fileName)
    return failure();
  auto hexOrBinary = applier.member<StringAttr>("hexOrBinary");
  if (!hexOrBinary)
    return failure();

  llvm::StringRef format = hexOrBinary.getValue();
  // The whole string must match, so "hex" or "B" is rejected.
  if (format != "h" && format != "b") {
    auto diag = mlir::emitError(op->getLoc())
                << "has memory initialization annotation with invalid format, "
                   "'hexOrBinary' field must be either 'h' or 'b'";
    diag.attachNote() << "the full annotation is: " << anno;
    return failure();
  }

  // The format becomes a flag: "b" gives true and "h" gives false. Setting the attribute replaces
  // an earlier one, so if two annotations name the same memory, the one handled last holds.
  op->setAttr("init", MemoryInitAttr::get(op->getContext(), fileName,
                                          format == "b", isInline));
  return success();
}

static LogicalResult applyDUTAnno(const AnnoPathValue &target,
                                  DictionaryAttr anno, ApplyState &state) {
  Operation *op = target.annoTarget.getOp();
  if (target.isNonLocal())
    return mlir::emitError(targetLoc(target.annoTarget)) << "must be local";
  if (target.annoTarget.isPort() || !llvm::isa<FModuleLike>(op))
    return mlir::emitError(targetLoc(target.annoTarget))
           << "can only target to a module";

  // A private symbol without uses may be deleted by symbol cleanup, and other passes may change
  // its interface. Public visibility keeps the module as one that is visible from outside the
  // circuit.
  mlir::SymbolTable::setSymbolVisibility(
      op, mlir::SymbolTable::Visibility::Public);
  // Unlike the appliers that turn an annotation into an attribute, this one also keeps it on the
  // module, so later passes can find the module by its class.
  addAnnotation(target.annoTarget, target.fieldIndex,
                membersWithoutTarget(anno));
  return success();
}

static LogicalResult applyModulePrefixAnno(const AnnoPathValue &target,
                                           DictionaryAttr anno,
                                           ApplyState &state) {
  static constexpr llvm::StringLiteral className =
      "chisel3.ModulePrefixAnnotation";
  ClassApplier applier(target, anno, className);
  Operation *op = applier.op;

  // The kind of op is checked before locality, so not requireLocalOp.
  if (target.annoTarget.isPort())
    return applier.error() << "must target an operation";
  if (!llvm::isa<MemOp, chirrtl::SeqMemOp, chirrtl::CombMemOp>(op))
    return applier.error() << "must target a memory operation";
  if (target.isNonLocal())
    return applier.error() << "must be local";

  auto prefix = applier.member<StringAttr>("prefix");
  if (!prefix)
    return failure();
  // The annotation is used up here: only the attribute stays on the memory, and a second
  // annotation for the same memory replaces its value.
  op->setAttr("prefix", prefix);
  return success();
}

static LogicalResult applyOutputDirAnno(const AnnoPathValue &target,
                                        DictionaryAttr anno,
                                        ApplyState &state) {
  static constexpr llvm::StringLiteral className = "norvex.OutputDirAnnotation";
  ClassApplier applier(target, anno, className);
  Operation *op = applier.op;

  if (failed(applier.requireLocalOp("must target a module")))
    return failure();
  auto module = llvm::dyn_cast<FModuleOp>(op);
  if (!module)
    return applier.error() << "must target a module";
  // isPublic is read as it stands at this moment, so the outcome can depend on an earlier
  // annotation in the list, as applyDUTAnno makes its module public.
  if (!module.isPublic())
    return applier.error() << "must target a public module";
  // Refuses to overwrite. As the attribute is set at the end of this applier, a second output
  // directory annotation for the same module also stops here.
  if (module->getAttr("output_file"))
    return applier.error() << "target already has an output file";

  auto dirname = applier.member<StringAttr>("dirname");
  if (!dirname)
    return failure();
  // The directory has to be named explicitly; an empty string is not taken to mean the default
  // place.
  if (dirname.getValue().empty())
    return applier.error() << "dirname must not be empty";

  module->setAttr("output_file",
                  hw::OutputFileAttr::getAsDirectory(
                      op->getContext(), dirname.getValue(), false, false));
  return success();
}

// Splits one request into two annotations of other classes and queues them; nothing is attached
// here. Each goes through handle again with its own record, so its target text is resolved anew.
LogicalResult norvex::firrtl::applyTraceName(const AnnoPathValue &target,
                                             DictionaryAttr anno,
                                             ApplyState &state) {
  auto *context = anno.getContext();
  mlir::NamedAttrList trace;
  mlir::NamedAttrList dontTouch;
  Attribute targetText;
  // Members are sorted into two lists in one pass. The trace list receives all of them, with the
  // class exchanged; the don't-touch list receives only its own class here, and its target further
  // down.
  for (auto member : anno) {
    if (member.getName() == "class") {
      trace.append(member.getName(),
                   StringAttr::get(context,
                                   "chisel3.experimental.Trace$TraceAnnotation"));
      dontTouch.append(member.getName(),
                       StringAttr::get(context,
                                       "firrtl.transforms.DontTouchAnnotation"));
      continue;
    }
    trace.append(member);
    if (member.getName() == "target")
      targetText = member.getValue();
  }

  // Modules and instances keep their names anyway; everything else must not
  // be optimised away or renamed for the trace to stay meaningful.
  bool needsDontTouch =
      target.annoTarget.isPort() ||
      !llvm::isa<InstanceOp, FModuleOp, FExtModuleOp>(target.annoTarget.getOp());
  // The target text is needed because the queued annotation is resolved from text again. With the
  // standard resolver it is present by now.
  if (needsDontTouch && targetText) {
    dontTouch.append("target", targetText);
    state.queueAnnotation(dontTouch.getDictionary(context));
  }
  // Queued last, so handled first: the worklist takes the newest entry. For a wire the trace
  // annotation is attached first and the don't-touch annotation after it.
  state.queueAnnotation(trace.getDictionary(context));
  return success();
}

// Always fails, so one memory tap annotation in the input is enough to make the pass fail, after
// the remaining annotations have been handled too.
LogicalResult norvex::firrtl::applyVTTMemTaps(const AnnoPathValue &target,
                                              DictionaryAttr anno,
                                              ApplyState &state) {
  return mlir::emitError(state.circuit.getLoc())
         << "memory tap annotations are not supported";
}

//===----------------------------------------------------------------------===//
// Record table
//===----------------------------------------------------------------------===//

static llvm::StringMap<AnnoRecord> buildAnnotationRecords() {
  // Short names for the template instances, so that rows sharing the same target rules share one
  // function. Choosing a different name in a row changes which targets its class accepts.
  auto &anyNonLocal = applyWithoutTarget<true, true>;
  auto &anyLocal = applyWithoutTarget<false, true>;
  auto &circuitOnly = applyWithoutTarget<false, false, CircuitOp>;
  auto &extModule = applyWithoutTarget<false, false, FExtModuleOp>;
  auto &moduleOnly = applyWithoutTarget<false, false, FModuleOp>;
  auto &moduleOrExt = applyWithoutTarget<false, false, FModuleOp, FExtModuleOp>;
  auto &moduleNonLocal = applyWithoutTarget<true, false, FModuleOp>;
  auto &moduleOrExtNonLocal =
      applyWithoutTarget<true, false, FModuleOp, FExtModuleOp>;
  auto &loadMemoryFile = applyLoadMemoryAnno<false>;
  auto &loadMemoryInline = applyLoadMemoryAnno<true>;
  auto &dontTouch =
      applyWithoutTarget<true, true, WireOp, NodeOp, RegOp, RegResetOp,
                         InstanceOp, MemOp, chirrtl::CombMemOp,
                         chirrtl::MemoryPortOp, chirrtl::SeqMemOp>;

  // Each row gives a class its resolver and its applier, and the two have to fit: noResolve hands
  // over the circuit op, so it goes with circuitOnly, drop or an applier that does not depend on
  // the target. The order of rows has no meaning. Names must match the input exactly, including a
  // trailing "$".
  std::pair<llvm::StringLiteral, AnnoRecord> rows[] = {
      {"norvex.test", {stdResolve, anyNonLocal}},
      {"norvex.testLocalOnly", {stdResolve, anyLocal}},
      {"norvex.testNT", {noResolve, anyLocal}},
      {missingClass, {tryResolve, anyNonLocal}},
      {"varnel.enterprise.firrtl.AddSeqMemPortAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.AddSeqMemPortsFileAnnotation",
       {noResolve, circuitOnly}},
      {"firrtl.AttributeAnnotation", {stdResolve, applyAttributeAnnotation}},
      {"varnel.enterprise.velltorin.AugmentedBundleType",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.velltorin.AugmentedGroundType",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.velltorin.AugmentedVectorType",
       {noResolve, circuitOnly}},
      {"firrtl.transforms.BlackBox", {stdResolve, extModule}},
      {"firrtl.transforms.BlackBoxInlineAnno", {stdResolve, extModule}},
      {"firrtl.transforms.BlackBoxPathAnno", {stdResolve, extModule}},
      {"firrtl.transforms.BlackBoxTargetDirAnno", {noResolve, circuitOnly}},
      {"norvex.BodyTypeLoweringAnnotation",
       {stdResolve, applyBodyTypeLoweringAnno}},
      {"varnel.enterprise.velltorin.ViewAnnotation.companion",
       {stdResolve, anyLocal}},
      {"norvex.ConventionAnnotation", {stdResolve, applyConventionAnno}},
      {"varnel.enterprise.firrtl.ConvertMemToRegOfVecAnnotation$",
       {noResolve, circuitOnly}},
      {"chisel3.util.experimental.decode.DecodeTableAnnotation",
       {noResolve, drop}},
      {"firrtl.transforms.DedupGroupAnnotation", {stdResolve, moduleOrExt}},
      {"firrtl.DocStringAnnotation", {stdResolve, anyLocal}},
      {"firrtl.transforms.DontTouchAnnotation", {stdResolve, dontTouch}},
      {"norvex.ExcludeFromFullResetAnnotation",
       {stdResolve, moduleNonLocal}},
      {"varnel.enterprise.firrtl.ExtractAssertionsAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.ExtractAssumptionsAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.ExtractBlackBoxAnnotation",
       {stdResolve, anyLocal}},
      {"varnel.enterprise.firrtl.ExtractClockGatesFileAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.ExtractCoverageAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.velltorin.ExtractVellTorinAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.ExtractSeqMemsFileAnnotation",
       {noResolve, circuitOnly}},
      {"firrtl.transforms.FlattenAnnotation", {stdResolve, moduleOnly}},
      {"chisel3.util.experimental.ForceNameAnnotation",
       {stdResolve, moduleOrExtNonLocal}},
      {"varnel.enterprise.firrtl.FullAsyncResetAnnotation",
       {stdResolve, convertToFullResetAnnotation}},
      {"norvex.FullResetAnnotation", {stdResolve, anyLocal}},
      {"varnel.enterprise.velltorin.VellTorinHierarchyFileAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.IgnoreFullAsyncResetAnnotation",
       {stdResolve, convertToExcludeFromFullResetAnnotation}},
      {"varnel.enterprise.firrtl.InjectDUTHierarchyAnnotation",
       {noResolve, circuitOnly}},
      {"firrtl.passes.InlineAnnotation", {stdResolve, moduleOnly}},
      {"freechips.rocketchip.annotations.InternalVerifBlackBoxAnnotation",
       {stdResolve, extModule}},
      {"firrtl.annotations.LoadMemoryAnnotation",
       {stdResolve, loadMemoryFile}},
      {"varnel.enterprise.firrtl.MarkDUTAnnotation", {stdResolve, applyDUTAnno}},
      {"varnel.enterprise.velltorin.MemTapAnnotation",
       {noResolve, applyVTTMemTaps}},
      {"firrtl.annotations.MemoryFileInlineAnnotation",
       {stdResolve, loadMemoryInline}},
      {"varnel.enterprise.firrtl.MetadataDirAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.ModuleHierarchyAnnotation",
       {noResolve, circuitOnly}},
      {"chisel3.ModulePrefixAnnotation", {stdResolve, applyModulePrefixAnno}},
      {"firrtl.transforms.MustDeduplicateAnnotation", {noResolve, circuitOnly}},
      {"firrtl.transforms.NoDedupAnnotation", {stdResolve, moduleOrExt}},
      {"norvex.OutputDirAnnotation", {stdResolve, applyOutputDirAnno}},
      {"freechips.rocketchip.util.RetimeModuleAnnotation",
       {stdResolve, moduleOrExt}},
      {"varnel.enterprise.firrtl.RetimeModulesAnnotation",
       {noResolve, circuitOnly}},
      {"firrtl.stage.RunFirrtlTransformAnnotation", {noResolve, drop}},
      {"varnel.enterprise.velltorin.VellTorinView$SerializedViewAnnotation",
       {noResolve, applyVTTView}},
      {"varnel.enterprise.firrtl.MorvaneBlackBoxAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.MorvaneBlackBoxLibrariesAnnotation",
       {stdResolve, extModule}},
      {"varnel.enterprise.firrtl.MorvaneTestHarnessBlackBoxAnnotation",
       {noResolve, circuitOnly}},
      {"firrtl.annotations.TargetToken$Field", {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.TestBenchDirAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.TestHarnessHierarchyAnnotation",
       {noResolve, circuitOnly}},
      {"varnel.enterprise.firrtl.TestHarnessPathAnnotation",
       {noResolve, circuitOnly}},
      {"chisel3.experimental.Trace$TraceAnnotation",
       {stdResolve, anyNonLocal}},
      {"chisel3.experimental.Trace$TraceNameAnnotation",
       {stdResolve, applyTraceName}},
      {"norvex.VerbatimBlackBoxAnno", {stdResolve, extModule}},
      {"varnel.enterprise.velltorin.ViewAnnotation",
       {noResolve, applyVTTView}},
      {"firrtl.passes.wiring.SinkAnnotation", {stdResolve, applyWiring}},
      {"firrtl.passes.wiring.SourceAnnotation", {stdResolve, applyWiring}},
  };
  // Has to be changed together with the table, so that a row lost or added by accident stops the
  // build.
  static_assert(sizeof(rows) / sizeof(rows[0]) == 66,
                "the built-in record table has 66 rows");

  llvm::StringMap<AnnoRecord> records;
  // insert leaves an existing key alone, so if a class stood in two rows the first would win
  // without notice. The map copies its keys.
  for (auto &row : rows)
    records.insert({row.first, row.second});
  return records;
}

/// The table, built on first use (so that clients registering classes from
/// their own static initialisers find it filled).
static llvm::StringMap<AnnoRecord> &getAnnotationRecords() {
  // A function-local static is initialised once, even if several threads arrive together. Later
  // changes to the map are not synchronised, so registration belongs before passes start looking
  // classes up.
  static llvm::StringMap<AnnoRecord> records = buildAnnotationRecords();
  return records;
}

// Build the table when the library is loaded.
static const bool annotationRecordsBuilt = (getAnnotationRecords(), true);

LogicalResult norvex::firrtl::registerAnnotationRecord(
    llvm::StringRef annoClass, AnnoRecord record,
    const std::function<void(llvm::Twine)> &errorHandler) {
  auto &records = getAnnotationRecords();
  // Built-in classes are in the map already, so they cannot be replaced this way either; the
  // record that was there first stays in force.
  if (records.count(annoClass)) {
    // The handler may be empty, in which case only the result tells of the clash. The Twine refers
    // to temporaries of this call, so a handler that wants the text later must copy it.
    if (errorHandler)
      errorHandler("annotation record '" + annoClass +
                   "' is registered twice\n");
    return failure();
  }
  records.insert({annoClass, record});
  return success();
}

// Null means the class is unknown; handle decides whether that is an error. A StringMap allocates
// its entries separately, so the pointer stays good when further classes are registered.
const AnnoRecord *norvex::firrtl::getAnnotationRecord(llvm::StringRef annoClass) {
  auto &records = getAnnotationRecords();
  auto it = records.find(annoClass);
  return it == records.end() ? nullptr : &it->second;
}

//===----------------------------------------------------------------------===//
// The pass
//===----------------------------------------------------------------------===//

namespace {

struct LowerAnnotationsPass
    : impl::LowerFIRRTLAnnotationsBase<LowerAnnotationsPass> {
  using Base::Base;

  void runOnOperation() override;

  /// Annotations still to handle; the top (back) is handled next.
  llvm::SmallVector<DictionaryAttr, 6> worklist;

  // The initialisers call getArgumentName and bind to the base's statistics, which works because
  // the base class is constructed before these members.
  norvex::PassCounter numRawAnnosCounter{numRawAnnos, getArgumentName(),
                                         "num-raw-annos"};
  norvex::PassCounter numAddedAnnosCounter{numAddedAnnos, getArgumentName(),
                                           "num-added-annos"};
  norvex::PassCounter numAnnosCounter{numAnnos, getArgumentName(),
                                      "num-annos"};
  norvex::PassCounter numUnhandledAnnosCounter{
      numUnhandledAnnos, getArgumentName(), "num-unhandled-annos"};
  norvex::PassCounter numReusedHierPathOpsCounter{
      numReusedHierPathOps, getArgumentName(), "num-reused-hierpath"};

private:
  /// Resolve and apply one annotation; failure once it has been reported.
  LogicalResult handle(DictionaryAttr anno, ApplyState &state);
};

} // namespace

LogicalResult LowerAnnotationsPass::handle(DictionaryAttr anno,
                                           ApplyState &state) {
  auto loc = state.circuit.getLoc();

  llvm::StringRef annoClass;
  // Three cases: a string class is used as it is, another kind of attribute is an error whatever
  // the options say, and an absent class depends on disableAnnotationClassless. That option
  // switches the check off, so classless input is accepted when it is true.
  if (Attribute classAttr = anno.get("class")) {
    auto classString = llvm::dyn_cast<StringAttr>(classAttr);
    if (!classString)
      return mlir::emitError(loc)
             << "Annotation class is not a string: " << anno;
    annoClass = classString.getValue();
  } else if (!disableAnnotationClassless) {
    return mlir::emitError(loc) << "Annotation without a class: " << anno;
  } else {
    annoClass = missingClass;
  }

  // Cannot be null for missingClass, because the built-in table has a row for it. The same holds
  // for the second lookup below.
  const AnnoRecord *record = getAnnotationRecord(annoClass);
  if (!record) {
    // Counted before the option is looked at, so the number includes unknown annotations that are
    // let through.
    ++numUnhandledAnnosCounter;
    if (!disableAnnotationUnknown)
      return mlir::emitError(loc) << "Unhandled annotation: " << anno;
    // Only the record is exchanged. The dictionary still has its own class, so the annotation is
    // attached under its original name for a later pass to find.
    record = getAnnotationRecord(missingClass);
  }

  auto target = record->resolver(anno, state);
  // The resolver has usually said what is wrong with the text; this second error adds which
  // annotation it came from.
  if (!target)
    return mlir::emitError(loc)
           << "Unable to resolve target of annotation: " << anno;
  if (mlir::failed(record->applier(*target, anno, state)))
    return mlir::emitError(loc) << "Unable to apply annotation: " << anno;
  return success();
}

void LowerAnnotationsPass::runOnOperation() {
  CircuitOp circuit = getOperation();
  auto loc = circuit.getLoc();
  mlir::SymbolTable symbolTable(circuit);

  auto rawAnnotations =
      llvm::dyn_cast_or_null<ArrayAttr>(circuit->getAttr(rawAnnotationsAttrName));
  // Leaves before the symbol caches and wiring are set up, so a circuit without a raw list is not
  // changed and its counters stay at zero.
  if (!rawAnnotations)
    return;
  // The local handle stays usable after this, since attributes are owned by the context and not by
  // the op. Without the removal, a second run of the pass would attach everything again.
  circuit->removeAttr(rawAnnotationsAttrName);

  size_t failureCount = 0;
  size_t queuedCount = 0;

  auto &instanceGraph = getAnalysis<InstanceGraph>();
  igraph::InstancePathCache instancePathCache(instanceGraph);
  // A named local declared before state, so the callback outlives the state that keeps it. It
  // captures by reference, which lets appliers reach both the counter and the worklist.
  auto queue = [&](DictionaryAttr anno) {
    ++queuedCount;
    worklist.push_back(anno);
  };
  ApplyState state(circuit, symbolTable, queue, instancePathCache,
                   noRefTypePorts);

  // Raw annotations are handled in their order, each one followed by
  // everything it queued (most recently queued first). An element that is not
  // a dictionary cannot be handled at all: it is reported in its place.
  for (Attribute element : rawAnnotations) {
    auto dict = llvm::dyn_cast<DictionaryAttr>(element);
    if (!dict) {
      mlir::emitError(loc) << "Annotation is not a dictionary: " << element;
      ++failureCount;
      continue;
    }
    worklist.push_back(dict);
    // Draining after each raw element keeps queued annotations next to their origin. For [T, B]
    // with T a trace name on a wire, the order is T, its trace annotation, its don't-touch
    // annotation, then B. A failure is counted and the loop goes on, so one run reports problems
    // in several annotations.
    while (!worklist.empty()) {
      DictionaryAttr anno = worklist.pop_back_val();
      if (mlir::failed(handle(anno, state)))
        ++failureCount;
    }
  }

  // Every complete pin becomes one wiring problem per sink; the first
  // incomplete pin ends the conversion.
  for (auto &[pin, problem] : state.legacyWiringProblems) {
    // Checked only now because sinks may come before their source in the list, so a missing source
    // is not an error while annotations are still being applied.
    if (!problem.source) {
      mlir::emitError(loc) << "Unable to resolve source for pin: " << pin;
      ++failureCount;
      // Pins converted earlier in this loop keep their problems, and the solver below still
      // receives them; the count already ensures that the pass fails.
      break;
    }
    if (problem.sinks.empty()) {
      mlir::emitError(loc) << "Unable to resolve sink(s) for pin: " << pin;
      ++failureCount;
      break;
    }
    // A pin with one source and three sinks gives three problems that share the same source value.
    for (mlir::Value sink : problem.sinks)
      state.wiringProblems.push_back(
          {problem.source, sink, "", WiringProblem::PortStyle::PlainPorts});
  }

  // Runs even if something failed before, so wiring errors appear in the same run. However many
  // problems it reports, the call adds one to the count.
  if (mlir::failed(solveWiringProblems(state)))
    ++failureCount;

  // Updated on failing runs as well. The raw number is the list's length and so includes elements
  // that were not dictionaries. With two raw annotations, one of them a trace name on a wire, the
  // counters grow by 2 raw, 2 added and 4 in total.
  numRawAnnosCounter += rawAnnotations.size();
  numAddedAnnosCounter += queuedCount;
  numAnnosCounter += rawAnnotations.size() + queuedCount;
  numReusedHierPathOpsCounter += state.reusedHierPathCount;

  // Failure is signalled once, at the very end. What the other annotations changed is not rolled
  // back, so after a failure the IR may be partly annotated and should not be processed further.
  if (failureCount)
    signalPassFailure();
}
