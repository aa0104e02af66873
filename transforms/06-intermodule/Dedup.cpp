//===- Dedup.cpp - merge structurally equal modules -----------------------===//
//
// Modules (and classes) whose bodies are equal up to names are merged into
// one survivor per group, bottom-up, so that parents of merged children can
// merge in the same run. Every instance of a removed module instantiates the
// survivor; annotations of both modules stay on the survivor but become
// non-local, so that each still applies to the instances it came from. A
// failed must-deduplicate request is explained by a lock-step comparison of
// the two modules.
//
//===----------------------------------------------------------------------===//

#include "Dedup.h"

#include "norvex/Dialect/FIRRTL/AnnoTarget.h"
#include "norvex/Dialect/FIRRTL/AnnotationSet.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/FIRRTL/NLATable.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Dialect/HW/InnerSymbolNamespace.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"

#include "mlir/IR/AttrTypeSubElements.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Threading.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/Support/Endian.h"
#include <cstring>
#include <optional>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_DEDUP
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using namespace norvex::firrtl::dedup;

// Annotations of this class are exempt from the non-local rewriting: copyAnnotations strips their
// path and keeps one copy per target, and needsInstanceContext ignores them.
static constexpr llvm::StringLiteral dontTouchClass =
    "firrtl.transforms.DontTouchAnnotation";
// A module carrying this is not hashed, so nothing merges into it and it merges into nothing. It
// still enters the survivor map under its own name, which lets a must-deduplicate request on it be
// explained.
static constexpr llvm::StringLiteral noDedupClass =
    "firrtl.transforms.NoDedupAnnotation";
// This annotation is consumed before hashing and turned into the attribute named by
// dedupGroupAttrName, since annotations do not count in the digest while that attribute does.
static constexpr llvm::StringLiteral dedupGroupClass =
    "firrtl.transforms.DedupGroupAnnotation";
static constexpr llvm::StringLiteral mustDedupClass =
    "firrtl.transforms.MustDeduplicateAnnotation";
// Present only while the pass works: it is set before hashing, read again when a failed request is
// explained, and removed from the modules once the requests have passed.
static constexpr llvm::StringLiteral dedupGroupAttrName = "firrtl.dedup_group";
// The annotation member that holds a flat symbol reference to a hierarchical path. An annotation
// without it applies to every instance of its module.
static constexpr llvm::StringLiteral nonLocalName = "norvex.nonlocal";

/// Private and either a class or discardable when unused: a module the pass
/// may erase.
static bool isRemovable(Operation *module) {
  // The cast requires an op with the symbol interface. A private class counts as removable without
  // asking whether it may be discarded when unused; other modules must satisfy both conditions.
  auto symbol = cast<SymbolOpInterface>(module);
  return symbol.isPrivate() &&
         (isa<ClassLike>(module) || symbol.canDiscardOnUseEmpty());
}

//===----------------------------------------------------------------------===//
// Structural hasher
//===----------------------------------------------------------------------===//

StructuralHasherSharedConstants::StructuralHasherSharedConstants(
    MLIRContext *context) {
  // The names are interned once, before the parallel hashing starts, so that the hashers compare
  // attribute names by pointer and share this object without writing to it.
  portTypesAttr = StringAttr::get(context, "portTypes");
  moduleNameAttr = StringAttr::get(context, "moduleName");
  moduleNamesAttr = StringAttr::get(context, "moduleNames");
  portNamesAttr = StringAttr::get(context, "portNames");
  // These attributes may differ between modules that still merge: names, symbols, locations and
  // annotations are reconciled by the merge itself. Port types are absent from the list because
  // they must match, and update() puts port names back in for classes.
  for (StringRef name :
       {"annotations", "convention", "inner_sym", "name", "portAnnotations",
        "portLocations", "portNames", "portSymbols", "sym_name",
        "sym_visibility"})
    nonessentialAttributes.insert(StringAttr::get(context, name));
}

// Each value takes exactly eight bytes in little-endian order, whatever the host, so neighbouring
// small numbers cannot run together. The value 258 is fed as the bytes 2, 1 and six zeros.
void StructuralHasher::feed(uint64_t value) {
  uint8_t bytes[8];
  llvm::support::endian::write64le(bytes, value);
  sha.update(llvm::ArrayRef<uint8_t>(bytes, 8));
}

// Operations and blocks are numbered in the order they are first looked up, so that their
// addresses, which differ between two equal modules, stay out of the digest.
unsigned StructuralHasher::getID(void *object) {
  auto [it, inserted] = idTable.try_emplace(object, nextID);
  if (inserted)
    ++nextID;
  return it->second;
}

unsigned StructuralHasher::finalizeID(void *object) {
  auto it = idTable.find(object);
  if (it == idTable.end())
    return nextID++;
  unsigned id = it->second;
  idTable.erase(it);
  return id;
}

// Inner symbol names differ between equal modules, so a name is mapped to a position and a field
// id. Ports take their port index; operations that can carry a symbol follow from the port count
// upwards, in post-order.
void StructuralHasher::populateInnerSymIDTable(Operation *module) {
  auto moduleLike = cast<FModuleLike>(module);
  if (ArrayAttr portSyms = moduleLike.getPortSymbolsAttr())
    for (auto [index, attr] : llvm::enumerate(portSyms))
      if (auto sym = dyn_cast_or_null<hw::InnerSymAttr>(attr))
        for (auto prop : sym)
          innerSymTable[prop.getName()] = {index, prop.getFieldID()};
  uint64_t index = moduleLike.getNumPorts();
  module->walk<WalkOrder::PostOrder>([&](Operation *op) {
    auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(op);
    if (!symOp)
      return;
    if (auto sym = symOp.getInnerSymAttr())
      for (auto prop : sym)
        innerSymTable[prop.getName()] = {index, prop.getFieldID()};
    // The position advances for an operation that could have a symbol but has none, so it depends
    // on the structure alone. With 3 ports, the second such operation gets 4 whether or not the
    // first one carries a symbol.
    ++index;
  });
}

bool StructuralHasher::hasFlatSymbolRef(Attribute attr) {
  // Attributes are uniqued, so the pointer is a sufficient key, and large attributes shared by
  // many operations are searched once per hasher. The false entered here is a placeholder until
  // the walk has an answer.
  auto [it, inserted] = symbolSearchCache.try_emplace(attr, false);
  if (!inserted)
    return it->second;
  bool found = isa<FlatSymbolRefAttr>(attr) ||
               attr.walk([](FlatSymbolRefAttr) {
                     return WalkResult::interrupt();
                   }).wasInterrupted();
  // The walk may have grown the table; look the entry up again.
  symbolSearchCache[attr] = found;
  return found;
}

void StructuralHasher::update(Type type) {
  // Bundles and classes are walked (field and class names must not count);
  // an explicit stack keeps deep nesting off the native one. A frame's step
  // counts elements (bundles) or half-elements (classes: the name and type,
  // then the direction).
  struct Frame {
    Type type;
    unsigned step;
  };
  SmallVector<Frame, 4> stack;
  auto enter = [&](Type t) {
    // The element names are left out and replaced by the flip bit and the element type. This is
    // why two merged modules can have ports whose bundles differ in field names, which the fix-up
    // at the end of the pass has to bridge with wires.
    if (type_isa<BundleType>(t)) {
      auto bundle = type_cast<BundleType>(t);
      feedIdentity(bundle.getTypeID().getAsOpaquePointer());
      stack.push_back({bundle, 0});
      return;
    }
    // The class name goes to the list of referred names instead of the digest, because its
    // survivor is known only during the sequential merge. The operation is also marked, so that
    // its type is renamed to that survivor later.
    if (auto cls = dyn_cast<ClassType>(t)) {
      feedIdentity(cls.getTypeID().getAsOpaquePointer());
      symbolSensitive = true;
      referredModuleNames.push_back(cls.getNameAttr().getAttr());
      stack.push_back({cls, 0});
      return;
    }
    // Other types are fed by identity and not looked into. A vector of bundles therefore still
    // counts the field names of its element type.
    feedIdentity(t.getAsOpaquePointer());
  };
  enter(type);
  while (!stack.empty()) {
    // This reference dies as soon as enter() pushes a frame, because the stack may then
    // reallocate. The step is therefore advanced before enter() is called, and the frame is not
    // touched afterwards.
    Frame &frame = stack.back();
    if (auto bundle = dyn_cast<BundleType>(frame.type)) {
      if (frame.step == bundle.getNumElements()) {
        stack.pop_back();
        continue;
      }
      auto element = bundle.getElement(frame.step++);
      feed(element.isFlip);
      enter(element.type);
      continue;
    }
    auto cls = cast<ClassType>(frame.type);
    // A class element takes two steps because its type is walked between its name and its
    // direction. With 2 elements, steps 0 and 2 feed name and type, steps 1 and 3 feed the
    // directions, and step 4 pops the frame.
    if (frame.step == 2 * cls.getNumElements()) {
      stack.pop_back();
      continue;
    }
    unsigned step = frame.step++;
    const ClassElement &element = cls.getElement(step / 2);
    if (step % 2 == 0) {
      feedIdentity(element.name.getAsOpaquePointer());
      enter(element.type);
    } else {
      feed(static_cast<uint64_t>(element.direction));
    }
  }
}

// Dictionary attributes are sorted by name, so equal attribute sets are fed in the same order.
// Names of referred modules are set aside in order of appearance, because modules may differ in
// them and still merge once those children have merged.
void StructuralHasher::update(Operation *op, DictionaryAttr dict) {
  bool isClass = isa<ClassLike>(op);
  for (NamedAttribute named : dict) {
    StringAttr name = named.getName();
    Attribute value = named.getValue();
    // Skipped attributes are searched too: an annotation pointing at a
    // hierarchical path makes the op need the fix-up.
    if (!symbolSensitive && hasFlatSymbolRef(value))
      symbolSensitive = true;
    // Fields of an object are part of what a class means to its users, so the port names of a
    // class count although those of a module do not.
    if (constants.nonessentialAttributes.contains(name) &&
        !(isClass && name == constants.portNamesAttr))
      continue;
    feedIdentity(name.getAsOpaquePointer());
    if (name == constants.portTypesAttr) {
      if (auto types = dyn_cast<ArrayAttr>(value)) {
        for (Attribute attr : types) {
          if (auto typeAttr = dyn_cast<TypeAttr>(attr))
            update(typeAttr.getValue());
          else
            feedIdentity(attr.getAsOpaquePointer());
        }
        continue;
      }
    }
    // The referred module is kept out of the digest and compared later as part of the group key,
    // after it has been mapped to its survivor. Hashing it here would keep the parents of two
    // merged children apart.
    if (isa<InstanceOp>(op) && name == constants.moduleNameAttr) {
      if (auto ref = dyn_cast<FlatSymbolRefAttr>(value)) {
        referredModuleNames.push_back(ref.getAttr());
        continue;
      }
    }
    if (isa<InstanceChoiceOp>(op) && name == constants.moduleNamesAttr) {
      if (auto refs = dyn_cast<ArrayAttr>(value)) {
        for (Attribute attr : refs)
          if (auto ref = dyn_cast<SymbolRefAttr>(attr))
            referredModuleNames.push_back(ref.getRootReference());
        continue;
      }
    }
    // A distinct attribute is unequal to every other by construction, so its value would make each
    // module unique. The attribute name has been fed already, so its presence still counts.
    if (isa<DistinctAttr>(value))
      continue;
    // The reference is reduced to the position and field of its target in this module, since both
    // the module name and the symbol name in it may differ between equal modules.
    if (auto ref = dyn_cast<hw::InnerRefAttr>(value)) {
      auto it = innerSymTable.find(ref.getName());
      // A reference to a symbol the module does not have is fed as a fixed
      // pair that no real symbol yields.
      if (it == innerSymTable.end()) {
        feed(~uint64_t(0));
        feed(~uint64_t(0));
      } else {
        feed(it->second.first);
        feed(it->second.second);
      }
      continue;
    }
    feedIdentity(value.getAsOpaquePointer());
  }
}

void StructuralHasher::updateOpPost(Operation *op) {
  feedIdentity(op->getName().getAsOpaquePointer());
  for (OpOperand &operand : op->getOpOperands()) {
    Value value = operand.get();
    if (auto result = dyn_cast<OpResult>(value)) {
      feed(getID(result.getOwner()));
      feed(result.getResultNumber());
    } else {
      auto arg = cast<BlockArgument>(value);
      feed(getID(arg.getOwner()));
      feed(arg.getArgNumber());
    }
  }
  // The flag belongs to one operation: attributes and result types below may raise it, and it then
  // decides whether the operation joins the list to be fixed up. Without the reset, one sensitive
  // operation would mark those after it.
  symbolSensitive = false;
  update(op, op->getAttrDictionary());
  for (OpResult result : op->getResults()) {
    // An object's result type spells out the whole class. Only the class name is taken, as a
    // referred name, because the class has its own digest and its field types may name classes
    // that merge later.
    if (auto object = dyn_cast<ObjectOp>(op)) {
      symbolSensitive = true;
      if (auto cls = type_dyn_cast<ClassType>(result.getType()))
        referredModuleNames.push_back(cls.getNameAttr().getAttr());
      continue;
    }
    update(result.getType());
  }
  if (symbolSensitive)
    symbolSensitiveOps.push_back(op);
  feed(finalizeID(op));
  feed(counter++);
}

// Argument types are fed again here even for a module whose port types attribute was already
// hashed, because this same code serves blocks nested in other operations. Class types among them
// repeat their names in the referred list, equally for equal modules.
void StructuralHasher::updateBlockPost(Block *block) {
  for (BlockArgument arg : block->getArguments())
    update(arg.getType());
  feed(finalizeID(block));
  feed(counter++);
}

void StructuralHasher::update(Operation *root) {
  // One walk, with its own stack. An op feeds its region count, then its
  // regions last first, then itself; a region its blocks in order, then the
  // counter; a block its ops in order, then its argument types.
  enum Kind { OpEnter, OpExit, RegionEnter, RegionExit, BlockEnter, BlockExit };
  struct Item {
    Kind kind;
    void *pointer;
  };
  SmallVector<Item> stack;
  stack.push_back({OpEnter, root});
  while (!stack.empty()) {
    Item item = stack.pop_back_val();
    switch (item.kind) {
    case OpEnter: {
      auto *op = static_cast<Operation *>(item.pointer);
      feed(op->getNumRegions());
      // The exit item lies beneath the children pushed next, so it is popped after the whole body
      // has been processed. That gives post-order without recursion.
      stack.push_back({OpExit, op});
      // Pushed in order, so the last region is visited first.
      for (Region &region : op->getRegions())
        stack.push_back({RegionEnter, &region});
      break;
    }
    case OpExit:
      updateOpPost(static_cast<Operation *>(item.pointer));
      break;
    case RegionEnter: {
      auto *region = static_cast<Region *>(item.pointer);
      stack.push_back({RegionExit, region});
      // The stack hands back the last item pushed first, so pushing the blocks reversed visits
      // them in order. The operations of a block are handled likewise.
      for (Block &block : llvm::reverse(*region))
        stack.push_back({BlockEnter, &block});
      break;
    }
    case RegionExit:
      feed(counter++);
      break;
    case BlockEnter: {
      auto *block = static_cast<Block *>(item.pointer);
      stack.push_back({BlockExit, block});
      for (Operation &op : llvm::reverse(*block))
        stack.push_back({OpEnter, &op});
      break;
    }
    case BlockExit:
      updateBlockPost(static_cast<Block *>(item.pointer));
      break;
    }
  }
}

// The symbol table has to be complete before hashing, since an inner reference may point to an
// operation further down. The results are moved out and the digest is closed, so one hasher serves
// one module.
ModuleInfo StructuralHasher::getModuleInfo(Operation *module) {
  populateInnerSymIDTable(module);
  update(module);
  ModuleInfo info;
  info.structuralHash = sha.final();
  info.referredModuleNames = std::move(referredModuleNames);
  info.symbolSensitiveOps = std::move(symbolSensitiveOps);
  return info;
}

std::vector<Operation *> norvex::firrtl::dedup::collectSymbolSensitiveOps(
    Operation *module, const StructuralHasherSharedConstants &constants) {
  // The hasher's rule without the hashing: an attribute holding a flat
  // symbol reference, an object, or a class type among the port types or
  // result types.
  std::vector<Operation *> ops;
  llvm::DenseMap<Attribute, bool> cache;
  auto holdsRef = [&](Attribute attr) {
    auto it = cache.find(attr);
    if (it != cache.end())
      return it->second;
    bool found = isa<FlatSymbolRefAttr>(attr) ||
                 attr.walk([](FlatSymbolRefAttr) {
                       return WalkResult::interrupt();
                     }).wasInterrupted();
    cache[attr] = found;
    return found;
  };
  // The walk ends with the module operation itself, so a module with a port of class type, or with
  // an annotation naming a path, is listed along with its inner operations.
  module->walk<WalkOrder::PostOrder>([&](Operation *op) {
    bool sensitive = isa<ObjectOp>(op);
    for (NamedAttribute named : op->getAttrDictionary()) {
      if (sensitive)
        break;
      if (holdsRef(named.getValue()))
        sensitive = true;
      else if (named.getName() == constants.portTypesAttr)
        if (auto types = dyn_cast<ArrayAttr>(named.getValue()))
          sensitive = llvm::any_of(types, [](Attribute attr) {
            auto typeAttr = dyn_cast<TypeAttr>(attr);
            return typeAttr && isa<ClassType>(typeAttr.getValue());
          });
    }
    if (!sensitive)
      sensitive = llvm::any_of(op->getResultTypes(),
                               [](Type type) { return isa<ClassType>(type); });
    if (sensitive)
      ops.push_back(op);
  });
  return ops;
}

//===----------------------------------------------------------------------===//
// Locations, printing, survivors
//===----------------------------------------------------------------------===//

Location norvex::firrtl::dedup::mergeLoc(MLIRContext *context, Location to,
                                         Location from) {
  // The set drops repeated locations and keeps the order of arrival, survivor first. Fused
  // locations are opened one level and their metadata is not carried over.
  llvm::SetVector<Location> locs;
  unsigned firLocs = 0;
  auto add = [&](Location loc, bool insideFused) {
    if (auto fileLoc = dyn_cast<FileLineColLoc>(loc)) {
      // Source locations from .fir files are capped at eight per result, so that a survivor of
      // many merges does not collect an ever longer list. Repeats are counted too: if the survivor
      // holds eight, the ninth from the removed module is dropped.
      if (fileLoc.getFilename().getValue().ends_with(".fir") &&
          ++firLocs > 8)
        return;
    }
    // A bare unknown location says nothing and is left out, so merging an unknown location with a
    // known one gives the known one unwrapped. An unknown location inside a fused one is kept.
    if (isa<UnknownLoc>(loc) && !insideFused)
      return;
    locs.insert(loc);
  };
  for (Location loc : {to, from}) {
    if (auto fused = dyn_cast<FusedLoc>(loc)) {
      for (Location inner : fused.getLocations())
        add(inner, true);
      continue;
    }
    add(loc, false);
  }
  if (locs.empty())
    return UnknownLoc::get(context);
  if (locs.size() == 1)
    return locs.front();
  return FusedLoc::get(context, locs.getArrayRef(), Attribute());
}

std::string norvex::firrtl::dedup::prettyPrint(Attribute attr) {
  if (auto intAttr = dyn_cast_or_null<IntegerAttr>(attr)) {
    // The type decides how the bits are read, so that only a signed integer can print with a minus
    // sign. An unsigned 8-bit value of 255 prints as 0xFF.
    bool isSigned = intAttr.getType().isSignedInteger();
    SmallString<32> digits;
    intAttr.getValue().toString(digits, 16, isSigned,
                                /*formatAsCLiteral=*/false,
                                /*UpperCase=*/true);
    return ("0x" + digits).str();
  }
  std::string text;
  llvm::raw_string_ostream os(text);
  if (attr)
    attr.print(os);
  else
    os << "<<NULL ATTRIBUTE>>";
  return text;
}

// Names point to a group number and the group holds its current survivor. Changing the survivor is
// then one write, however many names have been merged into the group.
void SurvivorMap::addSurvivor(StringAttr name) {
  groupOf[name] = survivors.size();
  survivors.push_back(name);
}

void SurvivorMap::mergeInto(StringAttr name, StringAttr survivor) {
  auto it = groupOf.find(survivor);
  if (it == groupOf.end()) {
    addSurvivor(survivor);
    it = groupOf.find(survivor);
  }
  unsigned group = it->second;
  groupOf[name] = group;
}

// The old survivor keeps its group number and so leads to the new one from now on. If B was merged
// into A and A is then replaced by C, lookups of A, B and C all give C.
void SurvivorMap::replaceSurvivor(StringAttr oldSurvivor,
                                  StringAttr newSurvivor) {
  auto it = groupOf.find(oldSurvivor);
  if (it == groupOf.end()) {
    addSurvivor(oldSurvivor);
    it = groupOf.find(oldSurvivor);
  }
  unsigned group = it->second;
  survivors[group] = newSurvivor;
  groupOf[newSurvivor] = group;
}

// Null means the name was not entered. The pass relies on this in two ways: a class not yet
// visited keeps its own name in a key, and a must-deduplicate request naming an unknown module is
// reported.
StringAttr SurvivorMap::lookup(StringAttr name) const {
  auto it = groupOf.find(name);
  if (it == groupOf.end())
    return {};
  return survivors[it->second];
}

//===----------------------------------------------------------------------===//
// Module merger
//===----------------------------------------------------------------------===//

namespace {

// The two reserved keys reuse the reserved operation pointers with port 0. Those pointers stand
// for no operation, so the keys may be compared and hashed but not asked for their module or
// annotations.
struct AnnoTargetInfo {
  static AnnoTarget getEmptyKey() {
    return AnnoTarget(llvm::DenseMapInfo<Operation *>::getEmptyKey(), 0);
  }
  static AnnoTarget getTombstoneKey() {
    return AnnoTarget(llvm::DenseMapInfo<Operation *>::getTombstoneKey(), 0);
  }
  static unsigned getHashValue(const AnnoTarget &target) {
    return llvm::hash_combine(target.getOp(), target.getPortNo());
  }
  static bool isEqual(const AnnoTarget &a, const AnnoTarget &b) {
    return a == b;
  }
};

using TargetSet =
    llvm::SetVector<AnnoTarget, llvm::SmallVector<AnnoTarget, 4>,
                    llvm::SmallDenseSet<AnnoTarget, 4, AnnoTargetInfo>>;

// Merges one module into another of equal structure and keeps the instance graph, the path table
// and the symbol table in step with the IR. The first module of a group is recorded before
// anything merges into it, dedup() runs once per removed module, and flush() has to follow the
// last merge, since annotation changes are held back until then.
class Deduper {
public:
  using RenameMap = llvm::DenseMap<StringAttr, StringAttr>;

  Deduper(InstanceGraph &instanceGraph, SymbolTable &symbolTable,
          NLATable &nlaTable, CircuitOp circuit)
      : context(circuit.getContext()), instanceGraph(instanceGraph),
        symbolTable(symbolTable), nlaTable(nlaTable),
        nlaBlock(circuit.getBodyBlock()),
        nonLocalString(StringAttr::get(context, nonLocalName)),
        dontTouchString(StringAttr::get(context, dontTouchClass)) {
    // Paths already in the circuit are entered by their content, so that createNLAs can reuse one
    // with the same elements instead of adding a twin under another symbol.
    for (auto nla : circuit.getBodyBlock()->getOps<hw::HierPathOp>())
      nlaCache[nla.getNamepathAttr()] = nla.getSymNameAttr();
  }

  void record(FModuleLike module);
  void dedup(FModuleLike toModule, FModuleLike fromModule);
  /// Write the annotations changed by the merges back to their targets.
  void flush();

  /// Whether merging into `module` needs instances of it: it has
  /// annotations that the merge would make non-local, or (a module with a
  /// body) hierarchical paths starting at it, which the merge extends
  /// upwards through its instances.
  bool needsInstanceContext(FModuleLike module);

private:
  hw::InnerSymbolNamespace &getNamespace(Operation *module) {
    return moduleNamespaces.get(module);
  }

  /// The annotations of one target while merges change them. The array
  /// attribute of a target is written once, at the end: rebuilding it at
  /// every merge into the same survivor would cost the length of the list
  /// each time. `byPath` gives the positions of the annotations naming each
  /// path; once `normalized` (every entry a dont-touch, once, or through a
  /// path), a later merge only appends.
  struct TargetAnnos {
    // The positions in byPath are indices into this list. Whoever inserts or removes an entry in
    // the middle has to rebuild byPath; replacing an entry in place does not shift the others.
    SmallVector<Attribute> list;
    llvm::DenseMap<StringAttr, SmallVector<unsigned, 1>> byPath;
    llvm::SmallDenseSet<Attribute, 2> dontTouch;
    bool normalized = false;
  };

  void append(TargetAnnos &annos, Attribute anno);
  /// The annotations of `target` as merging sees them.
  SmallVector<Attribute> annotationsOf(AnnoTarget target);
  TargetAnnos &load(AnnoTarget target, Operation *module);
  void addTarget(StringAttr path, AnnoTarget target, Operation *module);
  /// Forget the targets of a module that is about to be erased.
  void forgetModule(Operation *module);

  void recordAnnotations(AnnoTarget target, Operation *module);
  void mergeOps(RenameMap &renameMap, FModuleLike toModule, Operation *toOp,
                FModuleLike fromModule, Operation *fromOp);
  void mergeBlocks(RenameMap &renameMap, FModuleLike toModule, Block &toBlock,
                   FModuleLike fromModule, Block &fromBlock);
  void recordSymRenames(RenameMap &renameMap, FModuleLike toModule,
                        Operation *toOp, FModuleLike fromModule,
                        Operation *fromOp);
  hw::InnerSymAttr mergeInnerSymbols(RenameMap &renameMap,
                                     FModuleLike toModule,
                                     hw::InnerSymAttr toSym,
                                     hw::InnerSymAttr fromSym);
  void mergeAnnotations(FModuleLike toModule, Operation *toOp,
                        FModuleLike fromModule, Operation *fromOp);
  void mergeAnnotations(FModuleLike toModule, AnnoTarget toTarget,
                        FModuleLike fromModule, AnnoTarget fromTarget);
  void copyAnnotations(FModuleLike toModule, AnnoTarget toTarget,
                       FModuleLike sourceModule, ArrayRef<Attribute> annos,
                       TargetAnnos &result);
  void makeAnnotationNonLocal(StringAttr toModuleName, AnnoTarget toTarget,
                              FModuleLike sourceModule, Annotation anno,
                              TargetAnnos &result);
  void cloneAnnotation(ArrayRef<FlatSymbolRefAttr> paths,
                       SmallVectorImpl<NamedAttribute> &members,
                       unsigned index, SmallVectorImpl<Attribute> &list);
  SmallVector<FlatSymbolRefAttr> createNLAs(Operation *module,
                                            ArrayRef<Attribute> tail,
                                            SymbolTable::Visibility vis);
  void addAnnotationContext(RenameMap &renameMap, FModuleOp toModule,
                            FModuleLike sourceModule);
  void eraseNLA(hw::HierPathOp nla);
  void replaceInstances(FModuleLike toModule, Operation *fromModule);

  MLIRContext *context;
  InstanceGraph &instanceGraph;
  SymbolTable &symbolTable;
  NLATable &nlaTable;
  // The circuit body, at whose start new hierarchical paths are inserted.
  Block *nlaBlock;
  StringAttr nonLocalString;
  StringAttr dontTouchString;
  // From a path name to the targets whose annotations may use it. An entry can outlive the
  // annotation that caused it, so users check the annotations of the target again before changing
  // anything.
  llvm::DenseMap<StringAttr, TargetSet> targetMap;
  /// Per module, the path names under which targets of it were entered in
  /// `targetMap`, so that they can be taken out when the module is erased.
  llvm::DenseMap<Operation *, SmallVector<StringAttr>> targetPathsOfModule;
  // Pending annotation lists. While a target has an entry here, the attribute on its operation is
  // out of date, so reads inside this class go through annotationsOf().
  llvm::DenseMap<AnnoTarget, TargetAnnos, AnnoTargetInfo> targetAnnos;
  llvm::DenseMap<Operation *, SmallVector<AnnoTarget>> targetAnnosOfModule;
  llvm::DenseMap<Attribute, StringAttr> nlaCache;
  hw::InnerSymbolNamespaceCollection moduleNamespaces;
  /// Survivors whose own paths have been given instance context. No path
  /// starts at a module after that (new paths start at its parents), so a
  /// later merge into the same survivor need not look at its paths again.
  llvm::DenseSet<Operation *> contextAdded;
  llvm::DenseMap<Operation *, bool> needsContextCache;
};

} // namespace

void Deduper::append(TargetAnnos &annos, Attribute anno) {
  unsigned index = annos.list.size();
  annos.list.push_back(anno);
  if (auto sym = Annotation(anno).getMember<FlatSymbolRefAttr>(nonLocalString))
    annos.byPath[sym.getAttr()].push_back(index);
}

// The pending list takes precedence over the attribute on the operation. The result is a copy, so
// a caller can go on iterating over it while a merge appends to the list it came from.
SmallVector<Attribute> Deduper::annotationsOf(AnnoTarget target) {
  auto it = targetAnnos.find(target);
  if (it != targetAnnos.end())
    return it->second.list;
  ArrayAttr array = target.getAnnotations().getArrayAttr();
  return SmallVector<Attribute>(array.begin(), array.end());
}

// The first call takes over the target's current annotations, but leaves the list unnormalized:
// local annotations may still be in it, and the next merge into this target converts them. The
// reference holds until another target is added to the table.
Deduper::TargetAnnos &Deduper::load(AnnoTarget target, Operation *module) {
  auto [it, inserted] = targetAnnos.try_emplace(target);
  if (inserted) {
    for (Annotation anno : target.getAnnotations())
      append(it->second, anno.getAttr());
    targetAnnosOfModule[module].push_back(target);
  }
  return it->second;
}

void Deduper::addTarget(StringAttr path, AnnoTarget target, Operation *module) {
  // The path is noted for the module just when the target is new to the set, so repeated calls for
  // the same pair do not lengthen the list that forgetModule works through.
  if (targetMap[path].insert(target))
    targetPathsOfModule[module].push_back(path);
}

void Deduper::forgetModule(Operation *module) {
  // Targets of the erased module must not be visited again: a path that
  // still names one of them would otherwise lead to a freed op.
  auto paths = targetPathsOfModule.find(module);
  if (paths != targetPathsOfModule.end()) {
    for (StringAttr path : paths->second) {
      auto it = targetMap.find(path);
      if (it == targetMap.end())
        continue;
      // Asking a target for its module reads the operation, so this has to run while the module
      // still exists. replaceInstances therefore calls it just before the erase.
      it->second.remove_if([&](AnnoTarget target) {
        return target.getModule().getOperation() == module;
      });
    }
    targetPathsOfModule.erase(paths);
  }
  auto annos = targetAnnosOfModule.find(module);
  if (annos != targetAnnosOfModule.end()) {
    for (AnnoTarget target : annos->second)
      targetAnnos.erase(target);
    targetAnnosOfModule.erase(annos);
  }
}

// Only targets touched by a merge are written. Those in erased modules were taken out by
// forgetModule, so no entry leads to a freed operation.
void Deduper::flush() {
  for (auto &[target, annos] : targetAnnos)
    target.setAnnotations(AnnotationSet(ArrayAttr::get(context, annos.list)));
  targetAnnos.clear();
  targetAnnosOfModule.clear();
}

void Deduper::recordAnnotations(AnnoTarget target, Operation *module) {
  for (Attribute attr : annotationsOf(target))
    if (auto sym =
            Annotation(attr).getMember<FlatSymbolRefAttr>(nonLocalString))
      addTarget(sym.getAttr(), target, module);
}

// The walk reaches the module operation a second time, which is harmless because a target is kept
// once per path. Ports of memories have annotations of their own, indexed by result number.
void Deduper::record(FModuleLike module) {
  recordAnnotations(OpAnnoTarget(module), module);
  for (unsigned i = 0, e = module.getNumPorts(); i < e; ++i)
    recordAnnotations(PortAnnoTarget(module, i), module);
  module->walk<WalkOrder::PostOrder>([&](Operation *op) {
    recordAnnotations(OpAnnoTarget(op), module);
    if (auto mem = dyn_cast<MemOp>(op))
      for (unsigned i = 0, e = mem->getNumResults(); i < e; ++i)
        recordAnnotations(PortAnnoTarget(mem, i), module);
  });
}

bool Deduper::needsInstanceContext(FModuleLike module) {
  auto [it, inserted] = needsContextCache.try_emplace(module, false);
  if (!inserted)
    return it->second;
  // An annotation that is neither a dont-touch nor tied to a path is one that a merge would turn
  // into one copy per instance. With no instances that means no copy at all.
  auto localizable = [&](AnnoTarget target) {
    for (Attribute attr : annotationsOf(target)) {
      Annotation anno(attr);
      if (anno.getClassAttr() == dontTouchString)
        continue;
      if (!anno.getMember<FlatSymbolRefAttr>(nonLocalString))
        return true;
    }
    return false;
  };
  bool needs = false;
  // Only a module with a body has its paths extended by dedup(); for other kinds the paths are
  // merely renamed, so a path starting there needs no instance.
  if (isa<FModuleOp>(module)) {
    StringAttr name = module.getModuleNameAttr();
    needs = llvm::any_of(nlaTable.lookup(name), [&](hw::HierPathOp nla) {
      return nla.root() == name;
    });
  }
  for (unsigned i = 0, e = module.getNumPorts(); !needs && i < e; ++i)
    needs = localizable(PortAnnoTarget(module, i));
  if (!needs)
    needs = module
                ->walk([&](Operation *op) {
                  if (localizable(OpAnnoTarget(op)))
                    return WalkResult::interrupt();
                  if (auto mem = dyn_cast<MemOp>(op))
                    for (unsigned i = 0, e = mem->getNumResults(); i < e; ++i)
                      if (localizable(PortAnnoTarget(mem, i)))
                        return WalkResult::interrupt();
                  return WalkResult::advance();
                })
                .wasInterrupted();
  needsContextCache[module] = needs;
  return needs;
}

// Expects two modules that matched by digest and referred names, so both are walked in lock-step.
// The order matters: mergeOps fills the symbol renames that the path updates use, and instances
// move last, because new paths are built from the instances still attached to the removed module.
void Deduper::dedup(FModuleLike toModule, FModuleLike fromModule) {
  // Port locations.
  ArrayAttr toLocs = toModule.getPortLocationsAttr();
  ArrayAttr fromLocs = fromModule.getPortLocationsAttr();
  SmallVector<Attribute> locs;
  if (toLocs && fromLocs && !toLocs.empty() && !fromLocs.empty()) {
    for (size_t i = 0, e = std::min(toLocs.size(), fromLocs.size()); i < e;
         ++i) {
      auto toLoc = cast<LocationAttr>(toLocs[i]);
      auto fromLoc = cast<LocationAttr>(fromLocs[i]);
      if (toLoc == fromLoc)
        locs.push_back(toLoc);
      else
        locs.push_back(mergeLoc(context, Location(toLoc), Location(fromLoc)));
    }
  }
  toModule.setPortLocationsAttr(ArrayAttr::get(context, locs));

  RenameMap renameMap;
  mergeOps(renameMap, toModule, toModule, fromModule, fromModule);

  StringAttr toName = toModule.getModuleNameAttr();
  StringAttr fromName = fromModule.getModuleNameAttr();
  if (auto toFModule = dyn_cast<FModuleOp>(toModule.getOperation())) {
    // A path starting at the survivor meant all of its instances. After the merge that would take
    // in the instances of the removed module too, so it is first narrowed to the survivor's own
    // instances.
    if (contextAdded.insert(toModule).second)
      addAnnotationContext(renameMap, toFModule, toModule);
    addAnnotationContext(renameMap, toFModule, fromModule);
  } else {
    nlaTable.renameModuleAndInnerRef(toName, fromName, renameMap);
  }
  replaceInstances(toModule, fromModule);
}

void Deduper::mergeOps(RenameMap &renameMap, FModuleLike toModule,
                       Operation *toOp, FModuleLike fromModule,
                       Operation *fromOp) {
  // Locations are uniqued, so the comparison is cheap and avoids building a fused location where
  // both sides agree. Nested blocks are merged before the operation's own symbols and annotations.
  if (toOp->getLoc() != fromOp->getLoc())
    toOp->setLoc(mergeLoc(context, toOp->getLoc(), fromOp->getLoc()));
  for (auto [toRegion, fromRegion] :
       llvm::zip(toOp->getRegions(), fromOp->getRegions()))
    for (auto [toBlock, fromBlock] : llvm::zip(toRegion, fromRegion))
      mergeBlocks(renameMap, toModule, toBlock, fromModule, fromBlock);
  recordSymRenames(renameMap, toModule, toOp, fromModule, fromOp);
  mergeAnnotations(toModule, toOp, fromModule, fromOp);
}

void Deduper::mergeBlocks(RenameMap &renameMap, FModuleLike toModule,
                          Block &toBlock, FModuleLike fromModule,
                          Block &fromBlock) {
  for (auto [toArg, fromArg] :
       llvm::zip(toBlock.getArguments(), fromBlock.getArguments()))
    if (toArg.getLoc() != fromArg.getLoc())
      toArg.setLoc(mergeLoc(context, toArg.getLoc(), fromArg.getLoc()));
  for (auto [toOp, fromOp] : llvm::zip(toBlock, fromBlock))
    mergeOps(renameMap, toModule, &toOp, fromModule, &fromOp);
}

void Deduper::recordSymRenames(RenameMap &renameMap, FModuleLike toModule,
                               Operation *toOp, FModuleLike fromModule,
                               Operation *fromOp) {
  if (auto fromSymOp = dyn_cast<hw::InnerSymbolOpInterface>(fromOp)) {
    auto toSymOp = cast<hw::InnerSymbolOpInterface>(toOp);
    // Null means the removed side had no symbol, so nothing refers to it and the survivor's symbol
    // is left as it is.
    if (auto merged =
            mergeInnerSymbols(renameMap, toModule, toSymOp.getInnerSymAttr(),
                              fromSymOp.getInnerSymAttr()))
      toSymOp.setInnerSymbolAttr(merged);
  }
  ArrayAttr fromSyms = hw::InnerSymbolTable::getPortSymbols(fromOp);
  if (!fromSyms || fromSyms.empty())
    return;
  ArrayAttr toSyms = hw::InnerSymbolTable::getPortSymbols(toOp);
  SmallVector<Attribute> list;
  if (toSyms && !toSyms.empty())
    list.append(toSyms.begin(), toSyms.end());
  else
    list.resize(fromSyms.size());
  for (auto [i, fromAttr] : llvm::enumerate(fromSyms)) {
    if (i >= list.size())
      break;
    if (auto merged = mergeInnerSymbols(
            renameMap, toModule, dyn_cast_or_null<hw::InnerSymAttr>(list[i]),
            dyn_cast_or_null<hw::InnerSymAttr>(fromAttr)))
      list[i] = merged;
  }
  // Null entries serve as "no symbol" during the merge, but an array attribute should not hold
  // them. They become empty symbols, and a list without a single symbol becomes an empty array.
  if (llvm::all_of(list, [](Attribute attr) { return !attr; }))
    list.clear();
  else
    for (Attribute &attr : list)
      if (!attr)
        attr = hw::InnerSymAttr::get(context);
  cast<FModuleLike>(toOp).setPortSymbolsAttr(ArrayAttr::get(context, list));
}

// Symbols are matched by field id. Where the survivor already names the field, its name wins;
// otherwise the removed module's symbol is added under a name unused in the survivor. Either way
// the old name is entered in the rename map, by which paths into the removed module are rewritten.
hw::InnerSymAttr Deduper::mergeInnerSymbols(RenameMap &renameMap,
                                            FModuleLike toModule,
                                            hw::InnerSymAttr toSym,
                                            hw::InnerSymAttr fromSym) {
  if (!fromSym || fromSym.empty())
    return {};
  auto &ns = getNamespace(toModule);
  auto publicVis = StringAttr::get(context, "public");
  SmallVector<hw::InnerSymPropertiesAttr> props;
  if (toSym)
    props.append(toSym.begin(), toSym.end());
  for (auto prop : fromSym) {
    auto *existing = llvm::find_if(props, [&](hw::InnerSymPropertiesAttr p) {
      return p.getFieldID() == prop.getFieldID();
    });
    StringAttr name;
    if (existing == props.end()) {
      // The old name may already belong to something else in the survivor. If the survivor has @a
      // on field 0 and the removed side has @x on field 0 and @a on field 2, @x maps to @a, and
      // the second @a gets a new name.
      name = StringAttr::get(context, ns.newName(prop.getName().getValue()));
      props.push_back(hw::InnerSymPropertiesAttr::get(
          context, name, prop.getFieldID(), prop.getSymVisibility()));
    } else {
      name = existing->getName();
      // Public visibility wins, since someone outside may rely on the removed module's symbol. The
      // name and field stay those of the survivor.
      if (prop.getSymVisibility() == publicVis &&
          existing->getSymVisibility() != publicVis)
        *existing = hw::InnerSymPropertiesAttr::get(
            context, name, existing->getFieldID(), publicVis);
    }
    renameMap[prop.getName()] = name;
  }
  return hw::InnerSymAttr::get(context, props);
}

void Deduper::mergeAnnotations(FModuleLike toModule, Operation *toOp,
                               FModuleLike fromModule, Operation *fromOp) {
  mergeAnnotations(toModule, OpAnnoTarget(toOp), fromModule,
                   OpAnnoTarget(fromOp));
  // Port annotations exist on the module itself and on memories, whose results act as ports. For
  // other operations the annotations of the operation are the whole story.
  if (toOp == toModule.getOperation()) {
    for (unsigned i = 0, e = toModule.getNumPorts(); i < e; ++i)
      mergeAnnotations(toModule, PortAnnoTarget(toModule, i), fromModule,
                       PortAnnoTarget(fromModule, i));
  } else if (auto toMem = dyn_cast<MemOp>(toOp)) {
    for (unsigned i = 0, e = toMem->getNumResults(); i < e; ++i)
      mergeAnnotations(toModule, PortAnnoTarget(toMem, i), fromModule,
                       PortAnnoTarget(fromOp, i));
  }
}

// The first merge into a target normalizes the survivor's annotations together with the new ones;
// later merges only append. This keeps the survivor's early annotations from being extended to
// instances that joined it afterwards.
void Deduper::mergeAnnotations(FModuleLike toModule, AnnoTarget toTarget,
                               FModuleLike fromModule, AnnoTarget fromTarget) {
  SmallVector<Attribute> fromAnnos = annotationsOf(fromTarget);
  auto it = targetAnnos.find(toTarget);
  if (it != targetAnnos.end() && it->second.normalized) {
    // The survivor's own annotations came through this before and are kept
    // as they are; the new ones follow them.
    copyAnnotations(toModule, toTarget, fromModule, fromAnnos, it->second);
    return;
  }
  SmallVector<Attribute> toAnnos = annotationsOf(toTarget);
  if (toAnnos.empty() && fromAnnos.empty())
    return;
  TargetAnnos merged;
  merged.normalized = true;
  // The survivor's annotations take their instances from the survivor, those of the removed module
  // from the removed module. This works because the instances have not been moved yet.
  copyAnnotations(toModule, toTarget, toModule, toAnnos, merged);
  copyAnnotations(toModule, toTarget, fromModule, fromAnnos, merged);
  if (merged.list.empty())
    return;
  auto [slot, inserted] = targetAnnos.try_emplace(toTarget);
  if (inserted)
    targetAnnosOfModule[toModule].push_back(toTarget);
  slot->second = std::move(merged);
}

void Deduper::copyAnnotations(FModuleLike toModule, AnnoTarget toTarget,
                              FModuleLike sourceModule,
                              ArrayRef<Attribute> annos, TargetAnnos &result) {
  for (Attribute attr : annos) {
    Annotation anno(attr);
    if (anno.getClassAttr() == dontTouchString) {
      // A dont-touch is made local even if it came through a path, so it then holds for every
      // instance of the survivor. The set drops a second one that is identical once the path is
      // gone.
      anno.removeMember(nonLocalString);
      if (result.dontTouch.insert(anno.getAttr()).second)
        append(result, anno.getAttr());
      continue;
    }
    // The annotation is already limited to certain instances, so it is kept as it is. Its target
    // is now in the survivor, and that is entered so a later extension of the path finds it.
    if (auto sym = anno.getMember<FlatSymbolRefAttr>(nonLocalString)) {
      append(result, anno.getAttr());
      addTarget(sym.getAttr(), toTarget, toModule);
      continue;
    }
    makeAnnotationNonLocal(toModule.getModuleNameAttr(), toTarget,
                           sourceModule, anno, result);
  }
}

// Replaces a local annotation by one copy per instance of the module it came from. Two instances
// give two copies, each with its own path; without instances nothing is appended, which is the
// loss needsInstanceContext() guards a survivor against.
void Deduper::makeAnnotationNonLocal(StringAttr toModuleName,
                                     AnnoTarget toTarget,
                                     FModuleLike sourceModule, Annotation anno,
                                     TargetAnnos &result) {
  SmallVector<NamedAttribute> members(anno.getDict().begin(),
                                      anno.getDict().end());
  // The dictionary is later built with getWithSorted, which requires sorted members, so the path
  // member goes to its place by name. Between "class" and "target" that is index 1.
  auto *pos = llvm::find_if(members, [&](NamedAttribute member) {
    return member.getName().getValue() >= nonLocalString.getValue();
  });
  unsigned index = pos - members.begin();
  auto placeholder = NamedAttribute(nonLocalString, UnitAttr::get(context));
  if (pos != members.end() && pos->getName() == nonLocalString)
    *pos = placeholder;
  else
    members.insert(pos, placeholder);

  // The path ends in the survivor even when the instances come from the removed module, because
  // the target lives in the survivor and the removed module's name is about to disappear.
  auto paths = createNLAs(sourceModule, {FlatSymbolRefAttr::get(toModuleName)},
                          SymbolTable::Visibility::Private);
  Operation *toModule = toTarget.getModule().getOperation();
  for (auto path : paths)
    addTarget(path.getAttr(), toTarget, toModule);
  SmallVector<Attribute> copies;
  cloneAnnotation(paths, members, index, copies);
  for (Attribute copy : copies)
    append(result, copy);
}

void Deduper::cloneAnnotation(ArrayRef<FlatSymbolRefAttr> paths,
                              SmallVectorImpl<NamedAttribute> &members,
                              unsigned index,
                              SmallVectorImpl<Attribute> &list) {
  for (auto path : paths) {
    // One member is overwritten per round while the rest is shared. This is fine because the
    // attribute built from the members takes their values at that moment.
    members[index].setValue(path);
    list.push_back(DictionaryAttr::getWithSorted(context, members));
  }
}

// Builds one path per instance of the module by putting the instance in front of the given tail.
// With instances a and b in parent P and the tail [M], the result is [P::a, M] and [P::b, M]. No
// instances give an empty result.
SmallVector<FlatSymbolRefAttr>
Deduper::createNLAs(Operation *module, ArrayRef<Attribute> tail,
                    SymbolTable::Visibility vis) {
  SmallVector<FlatSymbolRefAttr> result;
  auto *node = instanceGraph.lookup(cast<igraph::ModuleOpInterface>(module));
  if (!node)
    return result;
  for (auto *record : node->uses()) {
    Operation *inst = record->getInstance().getOperation();
    Operation *parent = record->getParent()->getModule().getOperation();
    // The reference is an inner symbol of the instance within its parent, so the parent's
    // namespace is passed and not that of the instantiated module. An instance that yields no
    // reference is passed over.
    Attribute ref = OpAnnoTarget(inst).getNLAReference(getNamespace(parent));
    if (!ref)
      continue;
    SmallVector<Attribute> namepath;
    namepath.push_back(ref);
    namepath.append(tail.begin(), tail.end());
    auto namepathAttr = ArrayAttr::get(context, namepath);
    // A path with the same elements is reused, so annotations on different targets of one module
    // share their paths. An existing path keeps the visibility it has.
    auto it = nlaCache.find(namepathAttr);
    if (it == nlaCache.end()) {
      OpBuilder builder(context);
      builder.setInsertionPointToStart(nlaBlock);
      auto nla = hw::HierPathOp::create(builder, module->getLoc(),
                                        StringAttr::get(context, "nla"),
                                        namepathAttr);
      // The symbol table renames the path if "nla" is taken, so the name is read from its result.
      // The path table has to learn of the path as well, because later merges look up the paths
      // through a module there.
      StringAttr name = symbolTable.insert(nla);
      SymbolTable::setSymbolVisibility(nla, vis);
      nlaTable.addNLA(nla);
      it = nlaCache.try_emplace(namepathAttr, name).first;
    }
    result.push_back(FlatSymbolRefAttr::get(it->second));
  }
  return result;
}

// Moves every path that touches the source module over to the survivor, then extends those that
// start there by one level upwards. Annotations naming an extended path are rewritten to the new
// paths, and the old path is erased.
void Deduper::addAnnotationContext(RenameMap &renameMap, FModuleOp toModule,
                                   FModuleLike sourceModule) {
  StringAttr toName = toModule.getModuleNameAttr();
  // A copy is needed because renaming changes which module the table files these paths under, and
  // the loop below erases and adds paths.
  SmallVector<hw::HierPathOp> pathsBefore(nlaTable.lookup(sourceModule));
  nlaTable.renameModuleAndInnerRef(toName, sourceModule.getModuleNameAttr(),
                                   renameMap);
  for (auto nla : pathsBefore) {
    // The rename has already happened, so the root is compared with the survivor's name. A path
    // that starts further up already says which instances it means and stays as it is.
    if (nla.root() != toName)
      continue;
    SmallVector<Attribute> tail(nla.getNamepath().begin(),
                                nla.getNamepath().end());
    // The tail was read after the rename and names the survivor's symbols. The new paths inherit
    // the visibility of the one they replace, so a path visible from outside stays visible.
    auto newPaths =
        createNLAs(sourceModule, tail, SymbolTable::getSymbolVisibility(nla));
    StringAttr nlaName = nla.getSymNameAttr();
    auto it = targetMap.find(nlaName);
    if (it != targetMap.end()) {
      // The set is copied because addTarget below inserts into the same map and may move its
      // contents.
      TargetSet targets = it->second;
      for (AnnoTarget target : targets) {
        Operation *module = target.getModule().getOperation();
        TargetAnnos &annos = load(target, module);
        auto found = annos.byPath.find(nlaName);
        if (found != annos.byPath.end()) {
          // The positions are moved out and the old entry erased before the new path is entered,
          // because inserting into the map could invalidate the iterator.
          SmallVector<unsigned, 1> positions = std::move(found->second);
          annos.byPath.erase(found);
          auto withPath = [&](Attribute attr, FlatSymbolRefAttr path) {
            SmallVector<NamedAttribute> members(
                cast<DictionaryAttr>(attr).begin(),
                cast<DictionaryAttr>(attr).end());
            for (auto &member : members)
              if (member.getName() == nonLocalString)
                member.setValue(path);
            return DictionaryAttr::getWithSorted(context, members);
          };
          if (newPaths.size() == 1) {
            // One copy per annotation: each stays in its place.
            auto &slots = annos.byPath[newPaths[0].getAttr()];
            for (unsigned position : positions) {
              annos.list[position] = withPath(annos.list[position], newPaths[0]);
              slots.push_back(position);
            }
          } else {
            // Each annotation naming the path becomes its copies, in place.
            SmallVector<Attribute> old = std::move(annos.list);
            annos.list.clear();
            annos.byPath.clear();
            for (Attribute attr : old) {
              auto sym =
                  Annotation(attr).getMember<FlatSymbolRefAttr>(nonLocalString);
              if (!sym || sym.getAttr() != nlaName) {
                append(annos, attr);
                continue;
              }
              for (auto path : newPaths)
                append(annos, withPath(attr, path));
            }
          }
        }
        for (auto path : newPaths)
          addTarget(path.getAttr(), target, module);
      }
    }
    eraseNLA(nla);
  }
}

// The tables are cleaned before the symbol table erases the operation, since its name and elements
// are read from it. The cache entry goes only if it names this very path: another path with the
// same elements may own it.
void Deduper::eraseNLA(hw::HierPathOp nla) {
  StringAttr name = nla.getSymNameAttr();
  targetMap.erase(name);
  nlaTable.erase(nla);
  auto it = nlaCache.find(nla.getNamepathAttr());
  if (it != nlaCache.end() && it->second == name)
    nlaCache.erase(it);
  symbolTable.erase(nla);
}

// Runs last in a merge. It repoints the instances of the removed module to the survivor, in the IR
// and in the graph, and then erases the module.
void Deduper::replaceInstances(FModuleLike toModule, Operation *fromModule) {
  auto *fromNode =
      instanceGraph.lookup(cast<igraph::ModuleOpInterface>(fromModule));
  auto *toNode = instanceGraph.lookup(
      cast<igraph::ModuleOpInterface>(toModule.getOperation()));
  StringAttr toName = toModule.getModuleNameAttr();
  auto fromName = cast<FModuleLike>(fromModule).getModuleNameAttr();
  // The use list shrinks as records are erased in the loop, so it is copied first.
  SmallVector<igraph::InstanceRecord *> uses(fromNode->uses());
  for (auto *record : uses) {
    Operation *inst = record->getInstance().getOperation();
    if (auto instance = dyn_cast<InstanceOp>(inst)) {
      instance.setModuleNameAttr(FlatSymbolRefAttr::get(toName));
      instance.setPortNamesAttr(toModule.getPortNamesAttr());
    } else if (auto object = dyn_cast<ObjectOp>(inst)) {
      // An object names its class through its result type, so the whole type is exchanged for that
      // of the survivor.
      object.getResult().setType(
          firrtl::detail::getInstanceTypeForClassLike(toModule.getOperation()));
    } else if (auto choice = dyn_cast<InstanceChoiceOp>(inst)) {
      SmallVector<Attribute> names;
      // Only the alternatives naming the removed module change. The port names are taken from the
      // survivor, which is why the pass demands equal port names before it merges a module named
      // by a choice.
      for (Attribute attr : choice.getModuleNames()) {
        auto ref = cast<FlatSymbolRefAttr>(attr);
        names.push_back(ref.getAttr() == fromName
                            ? FlatSymbolRefAttr::get(toName)
                            : ref);
      }
      choice.setModuleNamesAttr(ArrayAttr::get(context, names));
      choice.setPortNamesAttr(toModule.getPortNamesAttr());
    }
    // The new edge is added before the old record is erased because the instance and the parent
    // are read from that record. The node of the removed module must have lost its uses before it
    // is erased below.
    record->getParent()->addInstance(record->getInstance(), toNode);
    record->erase();
  }
  instanceGraph.erase(fromNode);
  forgetModule(fromModule);
  symbolTable.erase(fromModule);
}

//===----------------------------------------------------------------------===//
// Equivalence explainer
//===----------------------------------------------------------------------===//

namespace {

// Explains why two modules were not merged by comparing them in step and attaching notes at the
// first difference. It ignores what the hasher ignores, such as names and locations, and follows
// differing instances into the modules they instantiate.
class Equivalence {
public:
  Equivalence(MLIRContext *context, InstanceGraph &instanceGraph)
      : instanceGraph(instanceGraph) {
    portDirectionsAttr = StringAttr::get(context, "portDirections");
    portNamesAttr = StringAttr::get(context, "portNames");
    noDedupClassAttr = StringAttr::get(context, noDedupClass);
    dedupGroupAttr = StringAttr::get(context, dedupGroupAttrName);
    // Port types are in this list, unlike in the hasher's, because they are compared through block
    // arguments and instance results. That way a mismatch can be reported for a single port, and
    // field names do not count.
    for (StringRef name :
         {"annotations", "name", "portAnnotations", "portNames", "portTypes",
          "portSymbols", "portLocations", "sym_name", "inner_sym"})
      nonessentialAttributes.insert(StringAttr::get(context, name));
  }

  /// Attach to `diag` the notes explaining why `a` and `b` were not merged.
  void check(InFlightDiagnostic &diag, Operation *a, Operation *b);

private:
  // State of one module comparison. The maps lead from values and operations of the first module
  // to their counterparts in the second; the inner symbol tables resolve references within each
  // module.
  struct ModuleData {
    ModuleData(Operation *a, Operation *b) : a(a), b(b) {}
    hw::InnerSymbolTable a;
    hw::InnerSymbolTable b;
    DenseMap<Value, Value> valueMap;
    DenseMap<Operation *, Operation *> opMap;
  };
  /// Two instance targets whose explanation follows an "in instance" note.
  struct Pending {
    std::string note;
    Operation *a;
    Operation *b;
  };

  void explainModules(InFlightDiagnostic &diag, Operation *a, Operation *b);
  LogicalResult check(InFlightDiagnostic &diag, ModuleData &data,
                      Operation *a, Operation *b);
  LogicalResult checkInstances(InFlightDiagnostic &diag, Operation *a,
                               Operation *b);
  LogicalResult check(InFlightDiagnostic &diag, const Twine &message,
                      Operation *a, Type aType, Operation *b, Type bType);
  LogicalResult check(InFlightDiagnostic &diag, const Twine &message,
                      Operation *a, BundleType aType, Operation *b,
                      BundleType bType);
  LogicalResult check(InFlightDiagnostic &diag, ModuleData &data,
                      Operation *a, Region &aRegion, Operation *b,
                      Region &bRegion);
  LogicalResult check(InFlightDiagnostic &diag, ModuleData &data,
                      Operation *a, Block &aBlock, Operation *b,
                      Block &bBlock);
  LogicalResult check(InFlightDiagnostic &diag, ModuleData &data,
                      Operation *a, DictionaryAttr aDict, Operation *b,
                      DictionaryAttr bDict);
  LogicalResult check(InFlightDiagnostic &diag, Operation *a,
                      DenseBoolArrayAttr aDirs, Operation *b,
                      DenseBoolArrayAttr bDirs);

  static std::string valueName(Value value) {
    if (!value)
      return "";
    return getFieldName(getFieldRefFromValue(value, true)).first;
  }

  StringAttr portDirectionsAttr;
  StringAttr portNamesAttr;
  StringAttr noDedupClassAttr;
  StringAttr dedupGroupAttr;
  llvm::DenseSet<StringAttr> nonessentialAttributes;
  InstanceGraph &instanceGraph;
  /// Instance targets still to explain, the next one last.
  SmallVector<Pending> pending;
};

} // namespace

void Equivalence::check(InFlightDiagnostic &diag, Operation *a, Operation *b) {
  // Instances with differing targets explain those targets in full, which
  // may reach other instances: a stack instead of recursion keeps a deep
  // hierarchy off the native stack, in the same order.
  pending.clear();
  explainModules(diag, a, b);
  while (!pending.empty()) {
    Pending next = pending.pop_back_val();
    diag.attachNote() << next.note;
    explainModules(diag, next.a, next.b);
  }
}

// Reasons that concern the module as a whole come first, as they make the bodies irrelevant: a
// NoDedup mark, neither module being removable, or different groups. A null module, for a name the
// graph does not know, adds nothing.
void Equivalence::explainModules(InFlightDiagnostic &diag, Operation *a,
                                 Operation *b) {
  if (!a || !b)
    return;
  if (AnnotationSet(a).hasAnnotation(noDedupClassAttr)) {
    diag.attachNote(a->getLoc()) << "module marked NoDedup";
    return;
  }
  if (AnnotationSet(b).hasAnnotation(noDedupClassAttr)) {
    diag.attachNote(b->getLoc()) << "module marked NoDedup";
    return;
  }
  // One removable module would be enough, since the merge can keep the other. The note therefore
  // appears only when both have to stay.
  if (!isRemovable(a) && !isRemovable(b)) {
    auto explain = [&](Operation *op) {
      diag.attachNote(op->getLoc())
          << "module is "
          << (cast<SymbolOpInterface>(op).isPrivate()
                  ? "private but not discardable"
                  : "public");
    };
    explain(a);
    explain(b);
    return;
  }
  // The group attribute is hashed, so modules of different groups cannot fall together. It is
  // still on the modules at this point, because the pass removes it after the requests have been
  // checked.
  auto aGroup = a->getAttrOfType<StringAttr>(dedupGroupAttr);
  auto bGroup = b->getAttrOfType<StringAttr>(dedupGroupAttr);
  if (aGroup != bGroup) {
    auto explain = [&](Operation *op, StringAttr group) {
      if (group)
        diag.attachNote(op->getLoc())
            << "module is in dedup group '" << group.getValue() << "'";
      else
        diag.attachNote(op->getLoc()) << "module is not part of a dedup group";
    };
    explain(b, bGroup);
    explain(a, aGroup);
    return;
  }
  // No difference found leaves two neutral notes that show where the modules are. A failed
  // comparison has attached its own notes or queued instance targets.
  ModuleData data(a, b);
  if (failed(check(diag, data, a, b)))
    return;
  diag.attachNote(a->getLoc()) << "first module here";
  diag.attachNote(b->getLoc()) << "second module here";
}

// Compares two operations in a fixed order: kind, instances, results, operands, regions,
// attributes. Results are entered in the value map as they match, so that operations further on
// can check their operands against it.
LogicalResult Equivalence::check(InFlightDiagnostic &diag, ModuleData &data,
                                 Operation *a, Operation *b) {
  if (a->getName() != b->getName()) {
    diag.attachNote(a->getLoc())
        << "first operation is a " << a->getName().getStringRef();
    diag.attachNote(b->getLoc())
        << "second operation is a " << b->getName().getStringRef();
    return failure();
  }
  if (isa<igraph::InstanceOpInterface>(a) &&
      isa<igraph::InstanceOpInterface>(b) &&
      a->getDialect() == b->getDialect() &&
      a->getDialect()->getNamespace() == "firrtl")
    if (failed(checkInstances(diag, a, b)))
      return failure();

  if (a->getNumResults() != b->getNumResults()) {
    diag.attachNote(a->getLoc())
        << "operations have different number of results";
    diag.attachNote(b->getLoc()) << "second operation here";
    return failure();
  }
  for (auto [aResult, bResult] : llvm::zip(a->getResults(), b->getResults())) {
    if (failed(check(diag, "operation result", a, aResult.getType(), b,
                     bResult.getType())))
      return failure();
    data.valueMap[aResult] = bResult;
  }

  if (a->getNumOperands() != b->getNumOperands()) {
    diag.attachNote(a->getLoc())
        << "operations have different number of operands";
    diag.attachNote(b->getLoc()) << "second operation here";
    return failure();
  }
  for (auto [aOperand, bOperand] :
       llvm::zip(a->getOperands(), b->getOperands())) {
    // An operand defined later in the block has no counterpart yet; the
    // expected name is then empty.
    Value expected = data.valueMap.lookup(aOperand);
    if (bOperand != expected) {
      diag.attachNote(a->getLoc())
          << "operations use different operands, first operand is '"
          << valueName(aOperand) << "'";
      diag.attachNote(b->getLoc())
          << "second operand is '" << valueName(bOperand)
          << "', but should have been '" << valueName(expected) << "'";
      return failure();
    }
  }
  // Entered before the regions and attributes are compared, because an inner reference is judged
  // by whether its two targets are counterparts in this map.
  data.opMap[a] = b;

  if (a->getNumRegions() != b->getNumRegions()) {
    diag.attachNote(a->getLoc())
        << "operations have different number of regions";
    diag.attachNote(b->getLoc()) << "second operation here";
    return failure();
  }
  for (auto [aRegion, bRegion] : llvm::zip(a->getRegions(), b->getRegions()))
    if (failed(check(diag, data, a, aRegion, b, bRegion)))
      return failure();

  return check(diag, data, a, a->getAttrDictionary(), b,
               b->getAttrDictionary());
}

LogicalResult Equivalence::checkInstances(InFlightDiagnostic &diag,
                                          Operation *a, Operation *b) {
  auto aInst = cast<igraph::InstanceOpInterface>(a);
  auto bInst = cast<igraph::InstanceOpInterface>(b);
  ArrayAttr aNames = aInst.getReferencedModuleNamesAttr();
  ArrayAttr bNames = bInst.getReferencedModuleNamesAttr();
  // Instances were already repointed to the survivors during the merges, so equal names mean that
  // the children merged. A different name means they did not, and the cause lies in those
  // children.
  if (aNames == bNames)
    return success();
  if (aNames.size() != bNames.size()) {
    diag.attachNote(a->getLoc())
        << "an instance has a different number of referenced modules: first "
           "instance has "
        << aNames.size() << " modules";
    diag.attachNote(b->getLoc())
        << "second instance has " << bNames.size() << " modules";
    return failure();
  }
  auto nameOf = [](Attribute attr) -> StringAttr {
    if (auto ref = dyn_cast<FlatSymbolRefAttr>(attr))
      return ref.getAttr();
    return dyn_cast<StringAttr>(attr);
  };
  auto moduleOf = [&](StringAttr name) -> Operation * {
    auto *node = name ? instanceGraph.lookupOrNull(name) : nullptr;
    return node ? node->getModule().getOperation() : nullptr;
  };
  // Collected in order, pushed last first, so they are explained in order
  // after this comparison has unwound.
  SmallVector<Pending> found;
  for (auto [aAttr, bAttr] : llvm::zip(aNames, bNames)) {
    if (aAttr == bAttr)
      continue;
    StringAttr aTarget = nameOf(aAttr), bTarget = nameOf(bAttr);
    std::string note = ("in instance " + aInst.getInstanceName() + " of " +
                        (aTarget ? aTarget.getValue() : StringRef()) +
                        ", and instance " + bInst.getInstanceName() + " of " +
                        (bTarget ? bTarget.getValue() : StringRef()))
                           .str();
    found.push_back({std::move(note), moduleOf(aTarget), moduleOf(bTarget)});
  }
  // The stack is emptied from the back, so the reversed push explains the targets in the order of
  // the names. Failure is returned to stop this comparison; the notes follow from the stack.
  for (auto &item : llvm::reverse(found))
    pending.push_back(std::move(item));
  return failure();
}

LogicalResult Equivalence::check(InFlightDiagnostic &diag,
                                 const Twine &message, Operation *a,
                                 Type aType, Operation *b, Type bType) {
  if (aType == bType)
    return success();
  // Unequal bundles are compared element by element, because they may differ only in field names,
  // which is no obstacle to merging.
  if (type_isa<BundleType>(aType) && type_isa<BundleType>(bType))
    return check(diag, message, a, type_cast<BundleType>(aType), b,
                 type_cast<BundleType>(bType));
  if (auto aRef = dyn_cast<RefType>(aType)) {
    if (auto bRef = dyn_cast<RefType>(bType)) {
      diag.attachNote(a->getLoc())
          << message << ", has a RefType with a different base type "
          << aRef.getType()
          << " in the same position of the two modules marked as 'must "
             "dedup'. (This may be due to Vell Torin Taps or Views being "
             "different between the two modules.)";
      diag.attachNote(b->getLoc())
          << "the second module has a different base type "
          << bRef.getType();
      return failure();
    }
  }
  diag.attachNote(a->getLoc())
      << message << " types don't match, first type is " << aType;
  diag.attachNote(b->getLoc()) << "second type is " << bType;
  return failure();
}

LogicalResult Equivalence::check(InFlightDiagnostic &diag,
                                 const Twine &message, Operation *a,
                                 BundleType aType, Operation *b,
                                 BundleType bType) {
  // Field names are not compared but used to build up the message, so that a nested mismatch reads
  // like "operation result -> bundle element 'a'" followed by the reason. Bundles with equal flips
  // and element types pass.
  if (aType.getNumElements() != bType.getNumElements()) {
    diag.attachNote(a->getLoc())
        << message << " bundle type has different number of elements";
    diag.attachNote(b->getLoc()) << "second operation here";
    return failure();
  }
  for (auto [aElement, bElement] :
       llvm::zip(aType.getElements(), bType.getElements())) {
    if (aElement.isFlip != bElement.isFlip) {
      diag.attachNote(a->getLoc())
          << message << " bundle element " << aElement.name.getValue()
          << " flip does not match";
      diag.attachNote(b->getLoc()) << "second operation here";
      return failure();
    }
    if (failed(check(diag,
                     message + " -> bundle element '" +
                         aElement.name.getValue() + "'",
                     a, aElement.type, b, bElement.type)))
      return failure();
  }
  return success();
}

LogicalResult Equivalence::check(InFlightDiagnostic &diag, ModuleData &data,
                                 Operation *a, Region &aRegion, Operation *b,
                                 Region &bRegion) {
  auto aIt = aRegion.begin(), aEnd = aRegion.end();
  auto bIt = bRegion.begin(), bEnd = bRegion.end();
  // The blocks present on both sides are compared before the counts, so a difference inside a
  // block is reported rather than the surplus block that may result from it.
  for (; aIt != aEnd && bIt != bEnd; ++aIt, ++bIt)
    if (failed(check(diag, data, a, *aIt, b, *bIt)))
      return failure();
  if (aIt != aEnd || bIt != bEnd) {
    diag.attachNote(a->getLoc())
        << "operation regions have different number of blocks";
    diag.attachNote(b->getLoc()) << "second operation here";
    return failure();
  }
  return success();
}

LogicalResult Equivalence::check(InFlightDiagnostic &diag, ModuleData &data,
                                 Operation *a, Block &aBlock, Operation *b,
                                 Block &bBlock) {
  auto portName = [&](Operation *op, unsigned index) -> StringRef {
    auto names = op->getAttrOfType<ArrayAttr>(portNamesAttr);
    if (!names || index >= names.size())
      return "";
    if (auto name = dyn_cast<StringAttr>(names[index]))
      return name.getValue();
    return "";
  };
  // The index keeps its value after the loop and points at the first argument without a partner.
  // With 2 ports against 3, it stops at 2, and that third port is the one reported.
  unsigned index = 0;
  auto aArgs = aBlock.getArguments(), bArgs = bBlock.getArguments();
  for (; index < aArgs.size() && index < bArgs.size(); ++index) {
    if (failed(check(diag, "module port '" + portName(a, index) + "'", a,
                     aArgs[index].getType(), b, bArgs[index].getType())))
      return failure();
    // Arguments are entered as counterparts before the operations are compared, since these use
    // them as operands.
    data.valueMap[aArgs[index]] = bArgs[index];
  }
  if (index < aArgs.size() || index < bArgs.size()) {
    bool aHasExtra = index < aArgs.size();
    Operation *owner = aHasExtra ? a : b;
    Operation *other = aHasExtra ? b : a;
    Value extra = aHasExtra ? Value(aArgs[index]) : Value(bArgs[index]);
    StringRef name = portName(owner, index);
    if (isa<RefType>(extra.getType())) {
      diag.attachNote(owner->getLoc())
          << " contains a RefType port named '" << name
          << "' that only exists in one of the modules (can be due to "
             "difference in Vell Torin Tap or View of two modules marked "
             "with must dedup)";
      diag.attachNote(other->getLoc())
          << "second module to be deduped that does not have the RefType "
             "port";
    } else {
      diag.attachNote(owner->getLoc())
          << "port '" << name << "' only exists in one of the modules";
      diag.attachNote(other->getLoc())
          << "second module to be deduped that does not have the port";
    }
    return failure();
  }

  auto aIt = aBlock.begin(), aEnd = aBlock.end();
  auto bIt = bBlock.begin(), bEnd = bBlock.end();
  // Operations are compared before the lengths, so that the first differing operation is named.
  // The surplus is reported at the first operation without a partner.
  for (; aIt != aEnd && bIt != bEnd; ++aIt, ++bIt)
    if (failed(check(diag, data, &*aIt, &*bIt)))
      return failure();
  if (bIt != bEnd) {
    diag.attachNote(bIt->getLoc()) << "second block has more operations";
    diag.attachNote(a->getLoc()) << "first block here";
    return failure();
  }
  if (aIt != aEnd) {
    diag.attachNote(aIt->getLoc()) << "first block has more operations";
    diag.attachNote(b->getLoc()) << "second block here";
    return failure();
  }
  return success();
}

LogicalResult Equivalence::check(InFlightDiagnostic &diag, ModuleData &data,
                                 Operation *a, DictionaryAttr aDict,
                                 Operation *b, DictionaryAttr bDict) {
  if (aDict == bDict)
    return success();
  llvm::DenseSet<StringAttr> seen;
  // This loop finds attributes that differ or are missing in the second operation. It collects the
  // names it has handled, so the search for attributes missing in the first can skip them.
  for (NamedAttribute named : aDict) {
    StringAttr name = named.getName();
    if (nonessentialAttributes.contains(name))
      continue;
    Attribute aValue = named.getValue();
    Attribute bValue = bDict.get(name);
    if (!bValue) {
      diag.attachNote(a->getLoc())
          << "second operation is missing attribute " << name.getValue();
      diag.attachNote(b->getLoc()) << "second operation here";
      return failure();
    }
    auto aRef = dyn_cast<hw::InnerRefAttr>(aValue);
    auto bRef = dyn_cast<hw::InnerRefAttr>(bValue);
    if (aRef && bRef) {
      auto aTarget = data.a.lookup(aRef.getName());
      auto bTarget = data.b.lookup(bRef.getName());
      if (!aTarget || !bTarget) {
        diag.attachNote(a->getLoc())
            << "malformed ir, possibly violating use-before-def";
      } else {
        bool same = false;
        // Symbol names do not matter, only what they point to: the same port and field on both
        // sides, or operations matched to each other earlier in the comparison.
        if (aTarget.isPort())
          same = bTarget.isPort() && aTarget.getPort() == bTarget.getPort() &&
                 aTarget.getField() == bTarget.getField();
        else
          same = !bTarget.isPort() && aTarget.getField() == 0 &&
                 bTarget.getField() == 0 &&
                 data.opMap.lookup(aTarget.getOp()) == bTarget.getOp();
        if (!same) {
          diag.attachNote(a->getLoc())
              << "operations have different targets, first operation has "
              << aTarget;
          diag.attachNote(b->getLoc())
              << "second operation has " << bTarget;
          return failure();
        }
      }
    } else if (name == portDirectionsAttr) {
      // Directions are compared one by one, so that the note can name the port instead of printing
      // the whole array.
      if (failed(check(diag, a, dyn_cast<DenseBoolArrayAttr>(aValue), b,
                       dyn_cast<DenseBoolArrayAttr>(bValue))))
        return failure();
    } else if (!(isa<DistinctAttr>(aValue) && isa<DistinctAttr>(bValue)) &&
               aValue != bValue) {
      diag.attachNote(a->getLoc())
          << "first operation has attribute '" << name.getValue()
          << "' with value " << prettyPrint(aValue);
      diag.attachNote(b->getLoc())
          << "second operation has value " << prettyPrint(bValue);
      return failure();
    }
    seen.insert(name);
  }
  if (aDict.size() != bDict.size()) {
    for (NamedAttribute named : bDict) {
      StringAttr name = named.getName();
      if (nonessentialAttributes.contains(name) || seen.contains(name))
        continue;
      diag.attachNote(a->getLoc())
          << "first operation is missing attribute " << name.getValue();
      diag.attachNote(b->getLoc()) << "second operation here";
      return failure();
    }
  }
  return success();
}

// Reports the first port whose direction differs; true stands for out. For [false, true] against
// [false, false] the note concerns port 1, out in the first module and in in the second.
LogicalResult Equivalence::check(InFlightDiagnostic &diag, Operation *a,
                                 DenseBoolArrayAttr aDirs, Operation *b,
                                 DenseBoolArrayAttr bDirs) {
  if (aDirs == bDirs)
    return success();
  if (!aDirs || !bDirs)
    return success();
  auto names = a->getAttrOfType<ArrayAttr>(portNamesAttr);
  ArrayRef<bool> aList = aDirs.asArrayRef(), bList = bDirs.asArrayRef();
  for (size_t i = 0; i < aList.size(); ++i) {
    if (i < bList.size() && aList[i] == bList[i])
      continue;
    if (i >= bList.size())
      break;
    auto &note = diag.attachNote(a->getLoc());
    note << "module port ";
    if (names && i < names.size())
      note << "'" << cast<StringAttr>(names[i]).getValue() << "'";
    else
      note << i;
    note << " directions don't match, first direction is '"
         << (aList[i] ? "out" : "in") << "'";
    diag.attachNote(b->getLoc())
        << "second direction is '" << (bList[i] ? "out" : "in") << "'";
    return failure();
  }
  return success();
}

//===----------------------------------------------------------------------===//
// The pass
//===----------------------------------------------------------------------===//

namespace {

/// The key of a group of equal modules: the digest and the names of the
/// referred modules (already mapped to their survivors).
struct ModuleInfoRefInfo {
  static ModuleInfo *getEmptyKey() {
    return llvm::DenseMapInfo<ModuleInfo *>::getEmptyKey();
  }
  static ModuleInfo *getTombstoneKey() {
    return llvm::DenseMapInfo<ModuleInfo *>::getTombstoneKey();
  }
  // The empty and tombstone keys are not real infos, so they must not be dereferenced. They are
  // told apart by address alone.
  static bool isSpecial(const ModuleInfo *info) {
    return !info || info == getEmptyKey() || info == getTombstoneKey();
  }
  static unsigned getHashValue(const ModuleInfo *info) {
    if (isSpecial(info))
      return llvm::DenseMapInfo<const ModuleInfo *>::getHashValue(info);
    // Four bytes of the digest suffice for the table's hash, since isEqual compares the whole
    // digest. The copy avoids reading the byte array through a misaligned integer pointer.
    uint32_t head;
    std::memcpy(&head, info->structuralHash.data(), sizeof(head));
    return llvm::hash_combine(
        head, llvm::hash_combine_range(info->referredModuleNames.begin(),
                                       info->referredModuleNames.end()));
  }
  static bool isEqual(const ModuleInfo *a, const ModuleInfo *b) {
    if (isSpecial(a) || isSpecial(b))
      return a == b;
    return a->structuralHash == b->structuralHash &&
           a->referredModuleNames == b->referredModuleNames;
  }
};

struct DedupPass : public firrtl::impl::DedupBase<DedupPass> {
  using Base::Base;
  void runOnOperation() override;

  norvex::PassCounter numErasedModulesCounter{
      numErasedModules, getArgumentName(), "num-erased-modules"};
};

} // namespace

/// Connect `src` to `dst`, whose types are equal or bundles that differ only
/// in field names: field i goes to field i, a flipped field the other way.
static void fixupConnect(OpBuilder &builder, Location loc, Value dst,
                         Value src) {
  // Equal types end the recursion with one connect. Unequal ones must be bundles with the same
  // number of elements, as the digest has established for merged modules.
  if (dst.getType() == src.getType()) {
    emitConnect(builder, loc, dst, src);
    return;
  }
  auto dstType = type_cast<BundleType>(dst.getType());
  for (unsigned i = 0, e = dstType.getNumElements(); i < e; ++i) {
    Value dstField = SubfieldOp::create(builder, loc, dst, i);
    Value srcField = SubfieldOp::create(builder, loc, src, i);
    // Data in a flipped field flows the other way. For dst {a, flip b} and src {x, flip y}, dst.a
    // is driven by src.x and src.y by dst.b.
    if (dstType.getElement(i).isFlip)
      std::swap(dstField, srcField);
    fixupConnect(builder, loc, dstField, srcField);
  }
}

// Hashes the modules in parallel, merges them one after another in post-order, checks the
// must-deduplicate requests, and finally rewrites symbol references and class types to the
// survivors. The merges have to be sequential because the key of a parent depends on how its
// children were merged.
void DedupPass::runOnOperation() {
  auto circuit = getOperation();
  MLIRContext *context = &getContext();
  auto &instanceGraph = getAnalysis<InstanceGraph>();
  auto &nlaTable = getAnalysis<NLATable>();
  auto &symbolTable = getAnalysis<SymbolTable>();
  Deduper deduper(instanceGraph, symbolTable, nlaTable, circuit);
  Equivalence equivalence(context, instanceGraph);
  auto noDedupAttr = StringAttr::get(context, noDedupClass);
  auto dedupGroupClassAttr = StringAttr::get(context, dedupGroupClass);
  auto groupAttrName = StringAttr::get(context, dedupGroupAttrName);

  // Children before parents.
  SmallVector<FModuleLike> modules;
  instanceGraph.walkPostOrder([&](igraph::InstanceGraphNode &node) {
    if (auto module = dyn_cast_or_null<FModuleLike>(
            node.getModule().getOperation()))
      modules.push_back(module);
  });

  // Sized in advance, so each task writes its own slot without locking. The addresses also stay
  // fixed, which matters because the tables below hold pointers to the infos.
  std::vector<std::optional<ModuleInfo>> moduleInfos(modules.size());
  StructuralHasherSharedConstants constants(context);

  // Dedup groups become an attribute that the hasher sees.
  for (auto module : modules) {
    // A set, so a module that names the same group twice is accepted. Two different groups are an
    // error, as the attribute can hold only one name.
    llvm::SmallSetVector<StringAttr, 2> groups;
    AnnotationSet::removeAnnotations(module, [&](Annotation anno) {
      if (anno.getClassAttr() != dedupGroupClassAttr)
        return false;
      // The annotation is removed even if it has no "group" string, in which case the module
      // belongs to no group.
      if (auto group = anno.getMember<StringAttr>("group"))
        groups.insert(group);
      return true;
    });
    if (groups.size() > 1) {
      auto diag = module.emitError("module belongs to multiple dedup groups: ");
      llvm::interleave(
          groups, [&](StringAttr group) { diag << group.getValue(); },
          [&] { diag << ", "; });
      return signalPassFailure();
    }
    if (groups.size() == 1)
      module->setAttr(groupAttrName, groups.front());
  }

  // Modules that are never merged still need their instances and class
  // types to follow the merges; their symbol-sensitive ops are collected by
  // the hasher's rule, without hashing, and fixed up with the others.
  std::vector<std::vector<Operation *>> unhashedOps(modules.size());
  mlir::parallelForEach(context, llvm::seq<size_t>(0, modules.size()),
                        [&](size_t i) {
                          auto module = modules[i];
                          bool skip =
                              AnnotationSet(module).hasAnnotation(noDedupAttr);
                          if (auto ext = dyn_cast<FExtModuleOp>(*module))
                            skip |= !ext.getDefnameAttr();
                          if (isa<ClassOp>(*module) && !dedupClasses)
                            skip = true;
                          if (skip) {
                            unhashedOps[i] =
                                collectSymbolSensitiveOps(module, constants);
                            return;
                          }
                          // Every module gets its own hasher, so its tables, counters and digest
                          // are not shared between threads.
                          StructuralHasher hasher(constants);
                          moduleInfos[i] = hasher.getModuleInfo(module);
                        });

  SurvivorMap dedupMap;
  llvm::DenseMap<ModuleInfo *, Operation *, ModuleInfoRefInfo>
      moduleInfoToModule;
  llvm::DenseMap<Operation *, ModuleInfo *> moduleToModuleInfo;
  llvm::DenseMap<Operation *, std::vector<Operation *> *> moduleToUnhashedOps;
  bool anythingChanged = false;

  auto isNamedByChoice = [&](Operation *module) {
    auto *node =
        instanceGraph.lookup(cast<igraph::ModuleOpInterface>(module));
    return llvm::any_of(node->uses(), [](igraph::InstanceRecord *record) {
      return isa<InstanceChoiceOp>(record->getInstance().getOperation());
    });
  };

  // In post-order the children of a module have been settled before the module itself is reached,
  // so its referred names can be replaced by their survivors and compared.
  for (auto [i, module] : llvm::enumerate(modules)) {
    StringAttr name = module.getModuleNameAttr();
    if (!moduleInfos[i]) {
      // The module stands for itself. The entry is needed so that a request naming it finds it and
      // explains the failure, instead of reporting that it does not exist.
      dedupMap.addSurvivor(name);
      moduleToUnhashedOps[module] = &unhashedOps[i];
      continue;
    }
    ModuleInfo *info = &*moduleInfos[i];
    moduleToModuleInfo[module] = info;
    // A name without an entry (a class named only in a type, not yet
    // visited) keeps its own name: mapping it to nothing would let modules
    // naming different classes share a key.
    for (StringAttr &referred : info->referredModuleNames)
      if (StringAttr survivor = dedupMap.lookup(referred))
        referred = survivor;

    auto it = moduleInfoToModule.find(info);
    if (it == moduleInfoToModule.end()) {
      // The first module of a group has its non-local annotations recorded now. When a module
      // above it merges later and its paths are extended, the targets down here can be found and
      // rewritten.
      deduper.record(module);
      dedupMap.addSurvivor(name);
      moduleInfoToModule[info] = module;
      continue;
    }
    auto original = cast<FModuleLike>(it->second);
    FModuleLike survivor = original, removed = module;
    bool swap = false;
    // The earlier module normally survives. If the later one has to stay and the earlier one may
    // go, the roles are exchanged; if both have to stay, the later one remains apart while the
    // group keeps its first module.
    if (!isRemovable(module)) {
      if (!isRemovable(original)) {
        dedupMap.addSurvivor(name);
        continue;
      }
      survivor = module;
      removed = original;
      swap = true;
    }

    // A survivor without instances cannot give annotations or paths the
    // instance context a merge adds to them: they would be lost. Such a
    // pair stays apart, the later module standing for itself.
    auto *survivorNode = instanceGraph.lookup(
        cast<igraph::ModuleOpInterface>(survivor.getOperation()));
    bool blocked = survivorNode->noUses() &&
                   deduper.needsInstanceContext(survivor);
    // An instance choice takes the survivor's port names, while its other
    // alternatives keep theirs: a module named by a choice merges only into
    // a survivor with the same port names and types.
    if (!blocked && isNamedByChoice(removed))
      blocked = survivor.getPortNamesAttr() != removed.getPortNamesAttr() ||
                survivor.getPortTypesAttr() != removed.getPortTypesAttr();
    if (blocked) {
      dedupMap.addSurvivor(name);
      continue;
    }

    if (swap) {
      // The names are read here because the following merge erases the original. If private A came
      // first and public B matches it, everything merged into A now leads to B, and later matches
      // merge into B.
      dedupMap.replaceSurvivor(original.getModuleNameAttr(), name);
      it->second = module;
    } else {
      dedupMap.mergeInto(name, original.getModuleNameAttr());
    }
    deduper.dedup(survivor, removed);
    ++numErasedModulesCounter;
    anythingChanged = true;
  }

  // Done after the last merge and before the requests are checked, because the explanation of a
  // failed request reads annotations straight from the operations.
  deduper.flush();

  // Must-deduplicate requests.
  bool failedCheck = false;
  // Returning true removes the annotation: a request is dropped once it is met, or if it lists no
  // modules. Returning false keeps it, which also covers annotations of other classes.
  AnnotationSet::removeAnnotations(circuit, [&](Annotation anno) {
    if (!anno.isClass(mustDedupClass))
      return false;
    auto targets = anno.getMember<ArrayAttr>("modules");
    if (!targets) {
      circuit.emitError(
          "MustDeduplicateAnnotation missing \"modules\" member");
      failedCheck = true;
      return false;
    }
    if (targets.empty())
      return true;
    // The module name is the text after the first bar, so "~Top|Foo" gives "Foo". A target that is
    // not a string or has no bar gives an empty name.
    auto moduleName = [](Attribute target) -> StringRef {
      auto text = dyn_cast<StringAttr>(target);
      if (!text)
        return "";
      auto pos = text.getValue().find('|');
      if (pos == StringRef::npos)
        return "";
      return text.getValue().substr(pos + 1);
    };
    auto leadOf = [&](StringRef name) -> StringAttr {
      auto lead = dedupMap.lookup(StringAttr::get(context, name));
      if (!lead) {
        circuit.emitError("MustDeduplicateAnnotation references module ")
            << name << " which does not exist";
        failedCheck = true;
      }
      return lead;
    };
    StringRef firstName = moduleName(targets[0]);
    StringAttr firstLead = leadOf(firstName);
    if (!firstLead)
      return false;
    for (Attribute target : targets.getValue().drop_front()) {
      StringRef name = moduleName(target);
      StringAttr lead = leadOf(name);
      if (!lead)
        return false;
      // Two modules count as merged when they lead to the same survivor. Comparing each target
      // with the first is enough, and the loop stops at the first one that differs, so one request
      // gives one explanation.
      if (lead == firstLead)
        continue;
      auto diag = circuit.emitError("module ")
                  << name << " not deduplicated with " << firstName;
      auto moduleOf = [&](StringAttr leadName) -> Operation * {
        auto *node = instanceGraph.lookupOrNull(leadName);
        return node ? node->getModule().getOperation() : nullptr;
      };
      equivalence.check(diag, moduleOf(firstLead), moduleOf(lead));
      failedCheck = true;
      return false;
    }
    return true;
  });
  // Leaves before the references are fixed up, since a failed pass discards the result anyway.
  if (failedCheck)
    return signalPassFailure();

  for (auto &op : *circuit.getBodyBlock())
    if (isa<FModuleLike>(op))
      op.removeAttr(groupAttrName);

  // Instances, objects and class types follow the merges.
  AttrTypeReplacer replacer;
  // Redirects plain references to merged modules. The survivor map already gives the final
  // survivor, so the new reference is not visited again; references with nested parts are not
  // redirected. Class types follow as well, because they contain such a reference.
  replacer.addReplacement(
      [&](SymbolRefAttr ref) -> std::optional<std::pair<Attribute, WalkResult>> {
        if (!ref.getNestedReferences().empty())
          return std::nullopt;
        StringAttr survivor = dedupMap.lookup(ref.getRootReference());
        if (survivor && survivor != ref.getRootReference())
          return {{FlatSymbolRefAttr::get(survivor), WalkResult::skip()}};
        return std::nullopt;
      });
  // Result types are compared with the survivor's ports before the operation's own attributes and
  // types are rewritten. The instance already names the survivor, since the merge repointed it.
  auto fixup = [&](Operation *op) {
    if (auto inst = dyn_cast<InstanceOp>(op)) {
      auto *node = instanceGraph.lookupOrNull(inst.getModuleNameAttr().getAttr());
      auto target =
          node ? dyn_cast_or_null<FModuleLike>(node->getModule().getOperation())
               : FModuleLike();
      if (target && target.getNumPorts() == inst->getNumResults()) {
        OpBuilder builder(context);
        builder.setInsertionPointAfter(inst);
        for (unsigned j = 0, e = inst->getNumResults(); j < e; ++j) {
          Value result = inst->getResult(j);
          // Compared once both sides name the survivor classes: a module
          // fixed earlier names them already while its instances do not, and
          // only bundles differing in field names need the wire (class types
          // are renamed in place below).
          Type portType = replacer.replace(target.getPortType(j));
          Type resultType = replacer.replace(result.getType());
          if (portType == resultType || !type_isa<BundleType>(portType) ||
              !type_isa<BundleType>(resultType))
            continue;
          // The wire keeps the field names that the surrounding code uses, while the result takes
          // those of the survivor. With result type {a} and port type {x}, users go on reading
          // wire.a, and a connect drives it from result.x.
          auto wire = WireOp::create(
              builder, inst.getLoc(), resultType, inst.getPortName(j),
              NameKindEnum::DroppableName, builder.getArrayAttr({}),
              hw::InnerSymAttr(), /*forceable=*/false);
          // The uses are redirected before the connects are built. In the other order the new
          // connects would be redirected too, and the wire would be connected to itself.
          result.replaceAllUsesWith(wire.getResult());
          result.setType(portType);
          if (inst.getPortDirection(j) == Direction::Out)
            fixupConnect(builder, inst.getLoc(), wire.getResult(), result);
          else
            fixupConnect(builder, inst.getLoc(), result, wire.getResult());
        }
      }
    }
    replacer.replaceElementsIn(op, /*replaceAttrs=*/true, /*replaceLocs=*/false,
                               /*replaceTypes=*/true);
  };
  // Only modules still in the graph are visited, so the operations listed for erased modules are
  // not touched after they have been freed.
  for (auto *node : instanceGraph) {
    Operation *module = node->getModule().getOperation();
    if (auto *info = moduleToModuleInfo.lookup(module)) {
      for (Operation *op : info->symbolSensitiveOps)
        fixup(op);
    } else if (auto *ops = moduleToUnhashedOps.lookup(module)) {
      for (Operation *op : *ops)
        fixup(op);
    }
  }

  // The path table was updated with every rename, insertion and erasure of a path. If nothing
  // merged, the other analyses still hold as well.
  markAnalysesPreserved<NLATable>();
  if (!anythingChanged)
    markAllAnalysesPreserved();
}
