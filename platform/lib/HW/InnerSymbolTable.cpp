/*
 * Finds what an inner symbol name stands for: an operation, a port, or a field of either.
 * walkSymbols is the shared traversal that feeds names and targets to a callback; the constructor
 * uses it to keep the first of equal names, and get uses it to fail on a repeat.
 * InnerSymbolTableCollection holds a table for each direct child with the table trait, and
 * InnerRefNamespace combines it with the ordinary symbol table to resolve `@Module::@sym`.
 */
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Support/Assert.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::hw;

//===----------------------------------------------------------------------===//
// InnerSymTarget
//===----------------------------------------------------------------------===//

raw_ostream &hw::operator<<(raw_ostream &os, const InnerSymTarget &target) {
  if (!target)
    return os << "<invalid target>";
  // The parts are printed from the inside out, as in `field 2 of port 0 on @Foo`.
  if (target.isField())
    os << "field " << target.getField() << " of ";
  if (target.isPort()) {
    os << "port " << target.getPort() << " on @";
    if (auto name =
            target.getOp()->getAttrOfType<StringAttr>(
                SymbolTable::getSymbolAttrName()))
      os << name.getValue();
    return os;
  }
  os << "op ";
  target.getOp()->print(os);
  return os;
}

Diagnostic &hw::operator<<(Diagnostic &diag, const InnerSymTarget &target) {
  // The target prints to a stream, so it is rendered into a string before being added to the
  // diagnostic.
  std::string text;
  llvm::raw_string_ostream os(text);
  os << target;
  return diag << os.str();
}

//===----------------------------------------------------------------------===//
// InnerSymbolTable
//===----------------------------------------------------------------------===//

ArrayAttr InnerSymbolTable::getPortSymbols(Operation *op) {
  // getAttr reads the inherent attribute when the op stores one, else the
  // discardable attribute of that name.
  return op->getAttrOfType<ArrayAttr>(getPortSymbolsAttrName());
}

LogicalResult InnerSymbolTable::walkSymbols(Operation *op,
                                            SymbolCallback callback) {
  // Ports come before the regions, so when a port and a nested operation share a name, the port
  // counts as the earlier definition.
  if (ArrayAttr portSyms = getPortSymbols(op)) {
    for (auto [index, attr] : llvm::enumerate(portSyms)) {
      auto sym = dyn_cast_or_null<InnerSymAttr>(attr);
      // A port without symbols is skipped but still advances the index, which has to stay equal to
      // the port number.
      if (!sym)
        continue;
      for (auto prop : sym)
        if (failed(callback(prop.getName(),
                            InnerSymTarget(op, size_t(index),
                                           prop.getFieldID()))))
          return failure();
    }
  }

  // The walk reaches nested operations at any depth but does not visit op itself. An interrupt
  // stops it at the first failed callback, and the return below keeps later regions from being
  // visited.
  for (Region &region : op->getRegions()) {
    WalkResult result = region.walk([&](Operation *nested) {
      auto symOp = dyn_cast<InnerSymbolOpInterface>(nested);
      if (!symOp)
        return WalkResult::advance();
      InnerSymAttr sym = symOp.getInnerSymAttr();
      if (!sym)
        return WalkResult::advance();
      for (auto prop : sym)
        if (failed(callback(prop.getName(),
                            InnerSymTarget(nested, prop.getFieldID()))))
          return WalkResult::interrupt();
      return WalkResult::advance();
    });
    if (result.wasInterrupted())
      return failure();
  }
  return success();
}

InnerSymbolTable::InnerSymbolTable(Operation *op) : innerSymTblOp(op) {
  (void)walkSymbols(op, [&](StringAttr name, const InnerSymTarget &target) {
    // A repeated name is dropped without an error; get is the way to have duplicates reported.
    symbols.try_emplace(name, target);
    return success();
  });
}

FailureOr<InnerSymbolTable> InnerSymbolTable::get(Operation *op) {
  InnerSymbolTable table;
  table.innerSymTblOp = op;
  LogicalResult result =
      walkSymbols(op, [&](StringAttr name, const InnerSymTarget &target) {
        // On a repeat, `it` points to the earlier target, which supplies the location for the
        // note.
        auto [it, inserted] = table.symbols.try_emplace(name, target);
        if (inserted)
          return success();
        auto diag = target.getOp()->emitError()
                    << "redefinition of inner symbol named '"
                    << name.getValue() << "'";
        diag.attachNote(it->second.getOp()->getLoc())
            << "see existing inner symbol definition here";
        return failure();
      });
  if (failed(result))
    return failure();
  return std::move(table);
}

InnerSymTarget InnerSymbolTable::lookup(StringAttr name) const {
  auto it = symbols.find(name);
  if (it == symbols.end())
    return {};
  return it->second;
}

InnerSymTarget InnerSymbolTable::lookup(StringRef name) const {
  // A table without an operation has no context in which to build the StringAttr.
  if (!innerSymTblOp)
    return {};
  return lookup(StringAttr::get(innerSymTblOp->getContext(), name));
}

Operation *InnerSymbolTable::lookupOp(StringAttr name) const {
  InnerSymTarget target = lookup(name);
  // A symbol on a port or a field gives null here even though lookup finds it, so a caller cannot
  // mistake it for a symbol on the operation as a whole.
  return target.isOpOnly() ? target.getOp() : nullptr;
}

Operation *InnerSymbolTable::lookupOp(StringRef name) const {
  InnerSymTarget target = lookup(name);
  return target.isOpOnly() ? target.getOp() : nullptr;
}

StringAttr InnerSymbolTable::getInnerSymbol(Operation *op) {
  if (auto symOp = dyn_cast_or_null<InnerSymbolOpInterface>(op))
    return symOp.getInnerNameAttr();
  return {};
}

StringAttr InnerSymbolTable::getInnerSymbol(const InnerSymTarget &target) {
  if (!target)
    return {};
  if (target.isPort()) {
    ArrayAttr portSyms = getPortSymbols(target.getOp());
    // The port array may be absent or shorter than the port number; either way the port has no
    // symbol.
    if (!portSyms || target.getPort() >= portSyms.size())
      return {};
    if (auto sym = dyn_cast_or_null<InnerSymAttr>(portSyms[target.getPort()]))
      return sym.getSymIfExists(target.getField());
    return {};
  }
  if (auto symOp = dyn_cast<InnerSymbolOpInterface>(target.getOp()))
    if (InnerSymAttr sym = symOp.getInnerSymAttr())
      return sym.getSymIfExists(target.getField());
  return {};
}

LogicalResult hw::detail::verifyInnerSymbolTable(Operation *op) {
  // The table is built for its duplicate check and then discarded; the result converts to plain
  // success or failure.
  return InnerSymbolTable::get(op);
}

//===----------------------------------------------------------------------===//
// InnerSymbolTableCollection
//===----------------------------------------------------------------------===//

InnerSymbolTableCollection::InnerSymbolTableCollection(Operation *op) {
  // Direct children are examined, not operations nested deeper. Each table is allocated
  // separately, so a pointer from lookupInnerSymbolTable does not move when the map grows.
  for (Region &region : op->getRegions())
    for (Block &block : region)
      for (Operation &child : block)
        if (child.hasTrait<InnerSymbolTableTrait>())
          tables.try_emplace(&child,
                             std::make_unique<InnerSymbolTable>(&child));
}

InnerSymbolTable *
InnerSymbolTableCollection::lookupInnerSymbolTable(Operation *op) {
  auto it = tables.find(op);
  return it == tables.end() ? nullptr : it->second.get();
}

InnerSymbolTable &
InnerSymbolTableCollection::getInnerSymbolTable(Operation *op) {
  InnerSymbolTable *table = lookupInnerSymbolTable(op);
  // For callers that know the table exists; lookupInnerSymbolTable returns null instead when it
  // may not.
  NORVEX_ASSERT(table, "no inner symbol table for this operation");
  return *table;
}

//===----------------------------------------------------------------------===//
// InnerRefNamespace
//===----------------------------------------------------------------------===//

InnerSymTarget InnerRefNamespace::lookup(InnerRefAttr ref) const {
  // A null reference, an unknown module, a module without a table and an unknown name all give the
  // same invalid target, so the caller cannot tell which step missed.
  if (!ref)
    return {};
  Operation *module = symTable.lookup(ref.getModule());
  if (!module)
    return {};
  InnerSymbolTable *table = innerSymTables.lookupInnerSymbolTable(module);
  if (!table)
    return {};
  return table->lookup(ref.getName());
}

Operation *InnerRefNamespace::lookupOp(InnerRefAttr ref) const {
  InnerSymTarget target = lookup(ref);
  // As in InnerSymbolTable::lookupOp, a reference to a port or a field gives null.
  return target.isOpOnly() ? target.getOp() : nullptr;
}
