//===- InnerSymbolDCE.cpp - remove inner symbols nothing refers to
//---------===//
//
// Every inner reference under the top-level module is collected first (in
// any attribute of any operation, nested arrays and dictionaries included,
// inside the circuit or beside it). Then each module-like drops, field by
// field, every inner symbol on its ports and operations that no collected
// reference names. The modules are visited in parallel; each task only reads
// the collected set and changes its own module.
//
//===----------------------------------------------------------------------===//

#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/Threading.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/HW/HWAttributes.h"
#include "norvex/Dialect/HW/InnerSymbolTable.h"
#include "norvex/Transforms/PassCounters.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/DenseSet.h"

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_INNERSYMBOLDCE
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

namespace {

struct InnerSymbolDCEPass
    : norvex::firrtl::impl::InnerSymbolDCEBase<InnerSymbolDCEPass> {
  void runOnOperation() override;

  /// Record every inner reference in `attr` and everything nested in it.
  void findInnerRefs(Attribute attr);
  void insertInnerRef(hw::InnerRefAttr innerRef);
  /// Drop the inner symbols of `module` that no reference names.
  void removeInnerSyms(FModuleLike module);

  /// (module name, inner symbol name) of every reference met. The clone
  /// made by the pass manager copies it together with the pass.
  DenseSet<std::pair<StringAttr, StringAttr>> innerRefs;

  norvex::PassCounter numInnerRefsFoundCounter{
      numInnerRefsFound, getArgumentName(), "num-inner-refs-found"};
  norvex::PassCounter numInnerSymFoundCounter{
      numInnerSymFound, getArgumentName(), "num-inner-sym-found"};
  norvex::PassCounter numInnerSymRemovedCounter{
      numInnerSymRemoved, getArgumentName(), "num-inner-sym-removed"};
};

} // namespace

void InnerSymbolDCEPass::insertInnerRef(hw::InnerRefAttr innerRef) {
  ++numInnerRefsFoundCounter;
  innerRefs.insert({innerRef.getModule(), innerRef.getName()});
}

void InnerSymbolDCEPass::findInnerRefs(Attribute attr) {
  attr.walk([&](Attribute sub) {
    if (auto innerRef = dyn_cast<hw::InnerRefAttr>(sub))
      insertInnerRef(innerRef);
  });
}

void InnerSymbolDCEPass::removeInnerSyms(FModuleLike module) {
  StringAttr moduleName = module.getModuleNameAttr();
  // Removal edits the symbols of an op or port after the walk has visited
  // them; the walk reads each op's attribute before calling back, so the
  // edits are collected first and applied once per target afterwards.
  struct Removal {
    hw::InnerSymTarget target;
  };
  SmallVector<Removal> removals;
  (void)hw::InnerSymbolTable::walkSymbols(
      module, [&](StringAttr name, const hw::InnerSymTarget &target) {
        ++numInnerSymFoundCounter;
        if (!innerRefs.contains({moduleName, name}))
          removals.push_back({target});
        return success();
      });

  for (auto &removal : removals) {
    auto &target = removal.target;
    if (target.isPort()) {
      auto sym = module.getPortSymbolAttr(target.getPort());
      module.setPortSymbolAttr(target.getPort(), sym.erase(target.getField()));
    } else {
      auto symOp = cast<hw::InnerSymbolOpInterface>(target.getOp());
      symOp.setInnerSymbolAttr(
          symOp.getInnerSymAttr().erase(target.getField()));
    }
    ++numInnerSymRemovedCounter;
  }
}

void InnerSymbolDCEPass::runOnOperation() {
  // Only the references of this run count: a symbol referenced in an earlier
  // run of the same pass object but no longer is removed.
  innerRefs.clear();

  SmallVector<FModuleLike, 3> modules;
  getOperation()->walk([&](Operation *op) {
    for (NamedAttribute attr : op->getAttrDictionary())
      findInnerRefs(attr.getValue());
    if (auto module = dyn_cast<FModuleLike>(op))
      modules.push_back(module);
  });

  mlir::parallelForEach(&getContext(), modules,
                        [&](FModuleLike module) { removeInnerSyms(module); });
}
