//===- FIRRTLOpInterfaces.cpp - module-like and instance-like ports -------===//
//
// Module-likes keep their ports in parallel inherent attributes. This file
// implements reading and editing them generically, including the domain
// information, whose entries are indices into the port list and therefore
// must be renumbered whenever ports are inserted or erased.
//
//===----------------------------------------------------------------------===//

#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Support/Assert.h"
#include "llvm/ADT/STLExtras.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

// Returns null both when the attribute is missing and when it is not an array, so callers handle
// the two cases alike.
static ArrayAttr getArrayAttr(Operation *op, StringRef name) {
  return llvm::dyn_cast_or_null<ArrayAttr>(op->getAttr(name));
}

// Stands for "no port has any" in the optional arrays. It is stored instead of dropping the
// attribute because verifyModuleLikeOp requires all of them to be present.
static ArrayAttr emptyArray(MLIRContext *context) {
  return ArrayAttr::get(context, {});
}

// An op that is not module-like is treated as instance-like, where each result is one port.
size_t firrtl::getNumPorts(Operation *op) {
  if (auto module = dyn_cast<FModuleLike>(op))
    return module.getNumPorts();
  return op->getNumResults();
}

//===----------------------------------------------------------------------===//
// Reading ports
//===----------------------------------------------------------------------===//

ArrayAttr firrtl::detail::getAnnotationsAttrForPort(Operation *op, size_t index) {
  // An empty array is the compact form for "no port has annotations", so it must be caught before
  // indexing. Otherwise there is one entry per port and index has to be in range. Looking the
  // attribute up by name lets this work on any op that uses the same layout.
  auto annos = getArrayAttr(op, "portAnnotations");
  if (!annos || annos.empty())
    return emptyArray(op->getContext());
  return cast<ArrayAttr>(annos[index]);
}

ArrayAttr firrtl::detail::getDomainInfoAttrForPort(Operation *op, size_t index) {
  // Same compact form as the annotations. The returned entries are indices into the port list of
  // this very op, so they lose their meaning once ports are inserted or erased.
  auto info = getArrayAttr(op, "domainInfo");
  if (!info || info.empty())
    return emptyArray(op->getContext());
  return cast<ArrayAttr>(info[index]);
}

hw::InnerSymAttr firrtl::detail::getPortSymbolAttr(Operation *op, size_t index) {
  auto syms = getArrayAttr(op, "portSymbols");
  if (!syms || syms.empty())
    return {};
  auto sym = dyn_cast<hw::InnerSymAttr>(syms[index]);
  // A port without a symbol is stored as an empty symbol when some other port has one. It is
  // reported as null here, so callers have one case to test.
  if (!sym || sym.empty())
    return {};
  return sym;
}

// Stores symbols in one of two forms: an empty array if no port has one, or a full array with an
// empty symbol in each gap. For example, null, a, null becomes empty, a, empty, while null, null
// becomes an array of length zero.
void firrtl::detail::setPortSymbols(Operation *op, ArrayRef<Attribute> syms) {
  auto *context = op->getContext();
  // Entries may be null, since setPortSymbolAttr and insertPorts pad with null attributes, hence
  // the null-tolerant cast.
  bool any = llvm::any_of(syms, [](Attribute attr) {
    auto sym = dyn_cast_or_null<hw::InnerSymAttr>(attr);
    return sym && !sym.empty();
  });
  if (!any) {
    op->setAttr("portSymbols", emptyArray(context));
    return;
  }
  // Gaps are filled with real empty symbols because readers and the verifier apply isa and
  // dyn_cast to the entries, which do not accept null.
  auto empty = hw::InnerSymAttr::get(context);
  SmallVector<Attribute> full;
  full.reserve(syms.size());
  for (auto attr : syms)
    full.push_back(attr ? attr : empty);
  op->setAttr("portSymbols", ArrayAttr::get(context, full));
}

void firrtl::detail::setPortSymbolAttr(Operation *op, size_t index,
                               hw::InnerSymAttr sym) {
  size_t numPorts = getNumPorts(op);
  NORVEX_ASSERT(index < numPorts, "port index out of range");
  SmallVector<Attribute> syms;
  auto old = getArrayAttr(op, "portSymbols");
  // Expand the compact form to one slot per port before writing; resize leaves the new slots null.
  if (old && !old.empty())
    syms.append(old.begin(), old.end());
  else
    syms.resize(numPorts);
  // A null symbol clears the port. If it was the last one, setPortSymbols goes back to the empty
  // array.
  syms[index] = sym;
  setPortSymbols(op, syms);
}

// Gathers one port from the parallel arrays through the interface, so an op's own overrides of the
// accessors are respected. The op must be module-like and index in range.
PortInfo firrtl::detail::getPort(Operation *op, size_t index) {
  auto module = cast<FModuleLike>(op);
  auto domains = module.getDomainInfoAttrForPort(index);
  // Empty domain information becomes a null attribute here. insertDomainInfo takes either form
  // when such a port is inserted again.
  return PortInfo(module.getPortNameAttr(index), module.getPortType(index),
                  module.getPortDirection(index),
                  module.getPortSymbolAttr(index),
                  module.getPortLocation(index),
                  AnnotationSet(module.getAnnotationsAttrForPort(index)),
                  domains.empty() ? Attribute() : Attribute(domains));
}

// The ports come back in port order as a separate list, which later edits to the op do not update.
SmallVector<PortInfo> firrtl::detail::getPorts(Operation *op) {
  SmallVector<PortInfo> ports;
  size_t numPorts = cast<FModuleLike>(op).getNumPorts();
  ports.reserve(numPorts);
  for (size_t i = 0; i < numPorts; ++i)
    ports.push_back(getPort(op, i));
  return ports;
}

//===----------------------------------------------------------------------===//
// Editing helpers on parallel arrays
//===----------------------------------------------------------------------===//

/// The ports to insert, ordered by (clamped) insertion index; equal indices
/// keep their list order.
static SmallVector<std::pair<unsigned, const PortInfo *>>
sortInsertions(ArrayRef<std::pair<unsigned, PortInfo>> ports,
               size_t numOldPorts) {
  // The pairs point into the caller's list, so the result must not outlive it.
  SmallVector<std::pair<unsigned, const PortInfo *>> sorted;
  sorted.reserve(ports.size());
  // Clamping comes before sorting so that out-of-range indices tie with an append. With 3 old
  // ports, indices 9 and 3 both become 3 and keep their list order, where sorting first would swap
  // them.
  for (auto &[index, port] : ports)
    sorted.push_back({std::min<unsigned>(index, numOldPorts), &port});
  // The sort must be stable. Names, types, block arguments and index maps are each ordered by a
  // separate call to this function and have to agree.
  llvm::stable_sort(sorted, [](auto &a, auto &b) { return a.first < b.first; });
  return sorted;
}

// Maps each old port index to its index after the insertion. The insertion indices must be in
// ascending order and refer to the old numbering. With 3 old ports and insertions at 0, 2 and 2,
// the map is 1, 2, 5.
SmallVector<unsigned>
firrtl::detail::getPortIndexMapAfterInsert(size_t numOldPorts,
                                   ArrayRef<unsigned> insertionIndices) {
  SmallVector<unsigned> map(numOldPorts);
  size_t inserted = 0;
  for (size_t i = 0; i < numOldPorts; ++i) {
    // The comparison includes equality because a port inserted at i goes in front of old port i.
    // The counter is never reset, which is why the indices must be sorted.
    while (inserted < insertionIndices.size() &&
           insertionIndices[inserted] <= i)
      ++inserted;
    map[i] = i + inserted;
  }
  return map;
}

// The largest unsigned value, far beyond a real port index. Maps built for an insertion do not
// contain it, so remapDomainIndices can serve both kinds of edit.
static constexpr unsigned kErased = ~0u;

/// Old index -> new index after erasure, kErased for an erased port.
static SmallVector<unsigned> getPortIndexMapAfterErase(
    size_t numOldPorts, const llvm::BitVector &erasures) {
  // With 4 ports and port 1 erased, the map is 0, kErased, 1, 2. A bit vector shorter than the
  // port list counts as not erasing the remaining ports.
  SmallVector<unsigned> map(numOldPorts);
  unsigned next = 0;
  for (size_t i = 0; i < numOldPorts; ++i)
    map[i] = (i < erasures.size() && erasures.test(i)) ? kErased : next++;
  return map;
}

// Translates a list of old port indices through a map from one of the two functions above. With
// the map 0, kErased, 1, the list 0, 1, 2 becomes 0, 1: a reference to an erased port vanishes and
// the others keep their order. Null and empty input give an empty array.
ArrayAttr firrtl::detail::remapDomainIndices(MLIRContext *context, Attribute domains,
                                     ArrayRef<unsigned> map) {
  auto array = dyn_cast_or_null<ArrayAttr>(domains);
  if (!array || array.empty())
    return emptyArray(context);
  // The output entries are unsigned 32-bit integers, whatever integer type the input used.
  auto ui32 = IntegerType::get(context, 32, IntegerType::Unsigned);
  SmallVector<Attribute> result;
  for (auto attr : array) {
    auto index = cast<IntegerAttr>(attr).getValue().getZExtValue();
    // The incoming indices must be in the old numbering, which is also what the map is indexed by.
    NORVEX_ASSERT(index < map.size(), "domain index out of range");
    if (map[index] == kErased)
      continue;
    result.push_back(IntegerAttr::get(ui32, map[index]));
  }
  return ArrayAttr::get(context, result);
}

// Merges the inserted ports into one of the parallel arrays, using get to pull the matching piece
// out of each port. With old a, b and insertions x at 1 and y at 5, the result is a, x, b, y. The
// old array must have one entry per port, since its size is the clamping limit; callers expand the
// compact empty form first.
SmallVector<Attribute>
firrtl::detail::insertElements(ArrayRef<Attribute> old,
                       ArrayRef<std::pair<unsigned, PortInfo>> ports,
                       function_ref<Attribute(const PortInfo &)> get) {
  auto sorted = sortInsertions(ports, old.size());
  SmallVector<Attribute> result;
  result.reserve(old.size() + ports.size());
  size_t next = 0;
  // The loop takes one step past the last old element so that ports clamped to the end are
  // appended.
  for (size_t i = 0; i <= old.size(); ++i) {
    while (next < sorted.size() && sorted[next].first == i)
      result.push_back(get(*sorted[next++].second));
    if (i < old.size())
      result.push_back(old[i]);
  }
  return result;
}

/// Whether an inserted port carries domain information.
static bool hasDomains(const PortInfo &port) {
  auto domains = port.getDomains();
  return domains && !domains.empty();
}

// Domain indices change for the old ports and the new ones alike. The indices on an inserted port
// count the ports as they were before the insertion and go through the same map: with one port
// inserted at 0 that names port 1, its entry is stored as 2.
ArrayAttr firrtl::detail::insertDomainInfo(
    MLIRContext *context, ArrayAttr oldInfo, size_t numOldPorts,
    ArrayRef<std::pair<unsigned, PortInfo>> ports) {
  bool oldEmpty = !oldInfo || oldInfo.empty();
  // Keep the compact form when neither side has anything to record.
  if (oldEmpty && llvm::none_of(ports, [](auto &entry) {
        return hasDomains(entry.second);
      }))
    return emptyArray(context);

  // The map needs the insertion indices sorted and clamped, in the same order insertElements will
  // use.
  auto sorted = sortInsertions(ports, numOldPorts);
  SmallVector<unsigned> indices;
  for (auto &entry : sorted)
    indices.push_back(entry.first);
  auto map = getPortIndexMapAfterInsert(numOldPorts, indices);

  SmallVector<Attribute> old;
  // Once a full array is needed, each old port without information gets its own empty entry.
  for (size_t i = 0; i < numOldPorts; ++i)
    old.push_back(remapDomainIndices(
        context, oldEmpty ? Attribute() : oldInfo[i], map));
  auto result = insertElements(old, ports, [&](const PortInfo &port) {
    // The port's own indices are translated here because insertElements just places entries and
    // does not look inside them.
    return Attribute(remapDomainIndices(context, port.domains, map));
  });
  return ArrayAttr::get(context, result);
}

ArrayAttr firrtl::detail::eraseDomainInfo(MLIRContext *context, ArrayAttr oldInfo,
                                  size_t numOldPorts,
                                  const llvm::BitVector &erasures) {
  // With nothing recorded there are no references to renumber.
  if (!oldInfo || oldInfo.empty())
    return emptyArray(context);
  auto map = getPortIndexMapAfterErase(numOldPorts, erasures);
  SmallVector<Attribute> result;
  // An erased port loses its own entry, and the entries of the ports that stay are translated so
  // they no longer mention it. Erasing port 0 turns a reference to port 2 into 1.
  for (size_t i = 0; i < numOldPorts; ++i)
    if (map[i] != kErased)
      result.push_back(remapDomainIndices(context, oldInfo[i], map));
  return ArrayAttr::get(context, result);
}

// Returns the full annotation array after the insertion, or the empty one if no old or new port
// has annotations. An old array that is already full stays full even when the new ports add
// nothing.
ArrayAttr firrtl::detail::insertPortAnnotations(
    MLIRContext *context, ArrayAttr oldAnnos, size_t numOldPorts,
    ArrayRef<std::pair<unsigned, PortInfo>> ports) {
  bool oldEmpty = !oldAnnos || oldAnnos.empty();
  if (oldEmpty && llvm::all_of(ports, [](auto &entry) {
        return entry.second.annotations.empty();
      }))
    return emptyArray(context);
  SmallVector<Attribute> old;
  // insertElements counts positions by the size of the old array, so the compact form has to be
  // widened to one entry per port first.
  if (oldEmpty)
    old.assign(numOldPorts, emptyArray(context));
  else
    old.append(oldAnnos.begin(), oldAnnos.end());
  return ArrayAttr::get(context,
                        insertElements(old, ports, [](const PortInfo &port) {
                          return Attribute(port.annotations.getArrayAttr());
                        }));
}

// Filters one parallel array by position without looking at the entries. That suits names, types,
// locations and annotations; domain information refers to other ports and needs eraseDomainInfo.
ArrayAttr firrtl::detail::eraseElements(MLIRContext *context, ArrayAttr array,
                                const llvm::BitVector &erasures) {
  // A compact empty array stays empty, and null becomes empty so the attribute can be stored.
  if (!array || array.empty())
    return array ? array : emptyArray(context);
  SmallVector<Attribute> result;
  for (auto [i, attr] : llvm::enumerate(array))
    if (i >= erasures.size() || !erasures.test(i))
      result.push_back(attr);
  return ArrayAttr::get(context, result);
}

//===----------------------------------------------------------------------===//
// Module-like port editing
//===----------------------------------------------------------------------===//

/// The body block of a module-like with a body, or null.
static Block *getBodyBlock(Operation *op) {
  // Module-likes without a region, or with an empty one, have no block arguments to keep in step.
  // Otherwise the entry block has one argument per port.
  if (op->getNumRegions() == 0 || op->getRegion(0).empty())
    return nullptr;
  return &op->getRegion(0).front();
}

// Inserts ports at indices given in the numbering before the edit; equal indices keep their list
// order, and an index past the end appends. Users of the module, such as instances, are not
// touched here and have to be updated separately.
void firrtl::detail::insertPorts(Operation *op,
                         ArrayRef<std::pair<unsigned, PortInfo>> ports) {
  if (ports.empty())
    return;
  auto module = cast<FModuleLike>(op);
  auto *context = op->getContext();
  size_t numOld = module.getNumPorts();

  // Directions.
  SmallVector<Attribute> oldDirs;
  // Directions are stored as a dense bool array. They are wrapped as attributes and unwrapped
  // again so that the same insertElements orders them like the other arrays.
  for (bool isOut : module.getPortDirections())
    oldDirs.push_back(BoolAttr::get(context, isOut));
  SmallVector<bool> dirs;
  for (auto attr : insertElements(oldDirs, ports, [&](const PortInfo &port) {
         return Attribute(BoolAttr::get(context, port.isOutput()));
       }))
    dirs.push_back(cast<BoolAttr>(attr).getValue());

  auto names = insertElements(
      module.getPortNamesAttr().getValue(), ports,
      [](const PortInfo &port) { return Attribute(port.name); });
  auto types = insertElements(
      module.getPortTypesAttr().getValue(), ports,
      [](const PortInfo &port) { return Attribute(TypeAttr::get(port.type)); });
  auto locs = insertElements(
      module.getPortLocationsAttr().getValue(), ports,
      [](const PortInfo &port) { return Attribute(LocationAttr(port.loc)); });

  // Symbols: stored empty when no port has one.
  SmallVector<Attribute> oldSyms;
  // The compact form becomes one null per old port, which keeps the positions right.
  // setPortSymbols later replaces nulls with empty symbols or collapses the array.
  if (auto syms = module.getPortSymbolsAttr(); syms && !syms.empty())
    oldSyms.append(syms.begin(), syms.end());
  else
    oldSyms.resize(numOld);
  auto syms = insertElements(oldSyms, ports, [](const PortInfo &port) {
    return Attribute(port.sym);
  });

  auto annos = insertPortAnnotations(context, module.getPortAnnotationsAttr(),
                                     numOld, ports);
  auto domains =
      insertDomainInfo(context, module.getDomainInfoAttr(), numOld, ports);

  // All new arrays were computed above, before the first write. The helpers read the old port
  // count and the old arrays, so mixing reads and writes would combine two numberings.
  op->setAttr("portDirections", DenseBoolArrayAttr::get(context, dirs));
  op->setAttr("portNames", ArrayAttr::get(context, names));
  op->setAttr("portTypes", ArrayAttr::get(context, types));
  op->setAttr("portLocations", ArrayAttr::get(context, locs));
  setPortSymbols(op, syms);
  op->setAttr("portAnnotations", annos);
  op->setAttr("domainInfo", domains);

  // Keep the block arguments of a body aligned with the ports. The k-th port
  // inserted (in sorted order) lands at its index plus k.
  if (Block *body = getBodyBlock(op)) {
    // With insertions at 0 and 2 the arguments go in at 0 and then 3, since the first one has
    // already moved old argument 2 up by one. This depends on the ascending order of the list.
    auto sorted = sortInsertions(ports, numOld);
    for (auto [k, entry] : llvm::enumerate(sorted))
      body->insertArgument(entry.first + k, entry.second->type,
                           entry.second->loc);
  }
}

// Erases the ports whose bits are set, in the numbering before the edit. Uses of their block
// arguments must be gone beforehand.
void firrtl::detail::erasePorts(Operation *op, const llvm::BitVector &portIndices) {
  if (portIndices.none())
    return;
  auto module = cast<FModuleLike>(op);
  auto *context = op->getContext();
  size_t numOld = module.getNumPorts();
  llvm::BitVector erasures(portIndices);
  // Pads a shorter vector with zeros, so that testing any port index below is in range.
  erasures.resize(numOld);

  SmallVector<bool> dirs;
  for (auto [i, isOut] : llvm::enumerate(module.getPortDirections()))
    if (!erasures.test(i))
      dirs.push_back(isOut);

  // Computed before the attributes are rewritten, since it needs the old port count and the old
  // indices.
  auto domains =
      eraseDomainInfo(context, module.getDomainInfoAttr(), numOld, erasures);

  // Stays empty when no symbols were stored. If the erased ports held the last ones,
  // setPortSymbols collapses the rest to the empty array.
  SmallVector<Attribute> syms;
  if (auto old = module.getPortSymbolsAttr(); old && !old.empty())
    for (auto [i, sym] : llvm::enumerate(old))
      if (!erasures.test(i))
        syms.push_back(sym);

  op->setAttr("portDirections", DenseBoolArrayAttr::get(context, dirs));
  op->setAttr("portNames",
              eraseElements(context, module.getPortNamesAttr(), erasures));
  op->setAttr("portTypes",
              eraseElements(context, module.getPortTypesAttr(), erasures));
  op->setAttr("portLocations",
              eraseElements(context, module.getPortLocationsAttr(), erasures));
  op->setAttr("portAnnotations",
              eraseElements(context, module.getPortAnnotationsAttr(),
                            erasures));
  setPortSymbols(op, syms);
  op->setAttr("domainInfo", domains);

  if (Block *body = getBodyBlock(op)) {
    // Erasing an argument that still has uses would leave operands pointing at a destroyed value,
    // so callers replace or remove those uses first.
    for (unsigned i : erasures.set_bits())
      NORVEX_ASSERT(body->getArgument(i).use_empty(),
                    "erasing a port whose block argument is still used");
    body->eraseArguments(erasures);
  }
}

//===----------------------------------------------------------------------===//
// Instance-like use replacement
//===----------------------------------------------------------------------===//

void firrtl::detail::replaceUsesAfterInsert(
    Operation *oldOp, Operation *newOp,
    ArrayRef<std::pair<unsigned, PortInfo>> ports) {
  // Here the ports are op results. The new op must have been built from the same insertion list,
  // because the map is computed again from it. Inserting one port at 0 sends old result 0 to new
  // result 1. The old op is left in place for the caller to erase.
  size_t numOld = oldOp->getNumResults();
  auto sorted = sortInsertions(ports, numOld);
  SmallVector<unsigned> indices;
  for (auto &entry : sorted)
    indices.push_back(entry.first);
  // The indices were sorted and clamped just above, as the map function requires.
  auto map = getPortIndexMapAfterInsert(numOld, indices);
  for (size_t i = 0; i < numOld; ++i)
    oldOp->getResult(i).replaceAllUsesWith(newOp->getResult(map[i]));
}

void firrtl::detail::replaceUsesAfterErase(Operation *oldOp, Operation *newOp,
                                   const llvm::BitVector &erasures) {
  // Uses of an erased result are not moved. They stay on the old op, and the caller has to deal
  // with them before erasing it.
  auto map = getPortIndexMapAfterErase(oldOp->getNumResults(), erasures);
  for (size_t i = 0, e = oldOp->getNumResults(); i < e; ++i)
    if (map[i] != kErased)
      oldOp->getResult(i).replaceAllUsesWith(newOp->getResult(map[i]));
}

//===----------------------------------------------------------------------===//
// Verification
//===----------------------------------------------------------------------===//

/// Check the domain information of `numPorts` ports: empty or one array per
/// port, each entry an integer naming a port of domain type.
static LogicalResult verifyDomainInfo(Operation *op, ArrayAttr info,
                                      ArrayRef<Attribute> portNames,
                                      function_ref<Type(size_t)> getType) {
  // The name list supplies both the port count and the text for the messages, so its length must
  // have been checked beforehand.
  size_t numPorts = portNames.size();
  if (!info || info.empty())
    return success();
  if (info.size() != numPorts)
    return op->emitOpError("'domainInfo' must be empty or have one entry per "
                           "port (has ")
           << info.size() << " entries for " << numPorts << " ports)";
  for (auto [i, entry] : llvm::enumerate(info)) {
    auto indices = dyn_cast<ArrayAttr>(entry);
    if (!indices)
      return op->emitOpError("domain information of port ")
             << portNames[i] << " must be an array of port indices";
    for (auto attr : indices) {
      auto index = dyn_cast<IntegerAttr>(attr);
      if (!index)
        return op->emitOpError("domain information of port ")
               << portNames[i] << " must be an array of port indices";
      // The value is read as unsigned, so a 32-bit -1 becomes 4294967295 and is caught by the
      // range check.
      uint64_t value = index.getValue().getZExtValue();
      if (value >= numPorts)
        return op->emitOpError("domain index ")
               << value << " of port " << portNames[i] << " is out of range";
      // This has to follow the range check, because getType looks the port up by index.
      if (!isa<DomainType>(getType(value)))
        return op->emitOpError("domain index ")
               << value << " of port " << portNames[i]
               << " does not name a domain port";
    }
  }
  return success();
}

static LogicalResult verifyPortAnnotations(Operation *op, ArrayAttr annos,
                                           size_t numPorts) {
  // Empty is the compact form. Any other length must match exactly, since
  // getAnnotationsAttrForPort indexes the array by port.
  if (!annos || annos.empty())
    return success();
  if (annos.size() != numPorts)
    return op->emitOpError("'portAnnotations' must be empty or have one entry "
                           "per port (has ")
           << annos.size() << " entries for " << numPorts << " ports)";
  return success();
}

// Checks that the parallel arrays agree with each other and with the body. Presence comes first,
// then lengths, then contents, so that each later check can index the arrays freely.
LogicalResult firrtl::detail::verifyModuleLikeOp(Operation *op) {
  auto module = cast<FModuleLike>(op);
  auto types = module.getPortTypesAttr();
  auto names = module.getPortNamesAttr();
  auto dirs = module.getPortDirectionsAttr();
  auto locs = module.getPortLocationsAttr();
  auto syms = module.getPortSymbolsAttr();
  // The steps below use these attributes without null checks. An absent list must be stored as an
  // empty array and not left out.
  if (!types || !names || !dirs || !locs || !syms ||
      !module.getPortAnnotationsAttr() || !module.getDomainInfoAttr())
    return op->emitOpError("requires all port attributes");
  // The type array defines the number of ports, and the other arrays are measured against it.
  size_t numPorts = types.size();

  auto checkLength = [&](StringRef name, size_t size) -> LogicalResult {
    if (size == numPorts)
      return success();
    return op->emitOpError("'")
           << name << "' must have one entry per port (has " << size
           << " entries for " << numPorts << " ports)";
  };
  if (failed(checkLength("portNames", names.size())) ||
      failed(checkLength("portDirections", dirs.size())) ||
      failed(checkLength("portLocations", locs.size())))
    return failure();
  // Symbols may be empty as a whole, unlike names, directions and locations, which need one entry
  // per port.
  if (!syms.empty()) {
    if (failed(checkLength("portSymbols", syms.size())))
      return failure();
    for (auto sym : syms)
      if (!isa<hw::InnerSymAttr>(sym))
        return op->emitOpError("'portSymbols' entries must be inner symbols");
  }
  if (failed(verifyPortAnnotations(op, module.getPortAnnotationsAttr(),
                                   numPorts)))
    return failure();

  // The names can be indexed in the message because their length was checked above.
  for (auto [i, attr] : llvm::enumerate(types)) {
    auto type = cast<TypeAttr>(attr).getValue();
    if (!isa<FIRRTLType>(type))
      return op->emitOpError("type of port ")
             << names[i] << " must be a FIRRTL type, got " << type;
  }

  if (failed(verifyDomainInfo(op, module.getDomainInfoAttr(), names.getValue(),
                              [&](size_t i) { return module.getPortType(i); })))
    return failure();

  // The body sees its ports as block arguments, so count and types must match one for one.
  // insertPorts and erasePorts keep this true; a module-like without a body skips the check.
  if (Block *body = getBodyBlock(op)) {
    if (body->getNumArguments() != numPorts)
      return op->emitOpError("body has ")
             << body->getNumArguments() << " arguments for " << numPorts
             << " ports";
    for (auto [i, arg] : llvm::enumerate(body->getArguments()))
      if (arg.getType() != module.getPortType(i))
        return op->emitOpError("type of block argument ")
               << i << " (" << arg.getType()
               << ") does not match the type of port " << names[i] << " ("
               << module.getPortType(i) << ")";
  }
  return success();
}

// Without forcing, the op has just its data result. With forcing, result 0 is the data and result
// 1 a forceable reference to it.
LogicalResult firrtl::detail::verifyForceableOp(Operation *op) {
  auto forceable = cast<Forceable>(op);
  if (!forceable.isForceable()) {
    if (op->getNumResults() != 1)
      return op->emitOpError("must have exactly one result unless forceable");
    return success();
  }
  if (op->getNumResults() != 2)
    return op->emitOpError("forceable declarations must have two results");
  auto dataType = dyn_cast<FIRRTLBaseType>(op->getResult(0).getType());
  if (!dataType)
    return op->emitOpError("data result must be a hardware type");
  auto refType = dyn_cast<RefType>(op->getResult(1).getType());
  // The reference is to the passive form of the data type, meaning without flips. For 8-bit UInt
  // data that is a forceable reference to an 8-bit UInt.
  auto expected = RefType::get(dataType.getPassiveType(), /*forceable=*/true);
  // The two properties are compared one by one and not as whole reference types, so anything else
  // the type carries does not take part.
  if (!refType || !refType.getForceable() ||
      refType.getType() != expected.getType())
    return op->emitOpError("reference result must be ")
           << expected << ", got " << op->getResult(1).getType();
  return success();
}

// Builds the class type from the op's own name and its ports, taken in port order as name, type
// and direction. Reordering or editing the ports therefore gives a different type.
ClassType firrtl::detail::getInstanceTypeForClassLike(Operation *op) {
  auto module = cast<FModuleLike>(op);
  SmallVector<ClassElement> elements;
  for (size_t i = 0, e = module.getNumPorts(); i < e; ++i)
    elements.emplace_back(module.getPortNameAttr(i), module.getPortType(i),
                          module.getPortDirection(i));
  return ClassType::get(FlatSymbolRefAttr::get(module.getModuleNameAttr()),
                        elements);
}

#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.cpp.inc"
