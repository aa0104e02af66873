#ifndef NORVEX_OM_OM_TD
#define NORVEX_OM_OM_TD

include "mlir/IR/OpBase.td"

def OMDialect : Dialect {
  let name = "om";
  let cppNamespace = "::norvex::om";
  let summary = "The object model: classes and objects describing a design.";
}

class OMOp<string mnemonic, list<Trait> traits = []>
    : Op<OMDialect, mnemonic, traits>;

#endif
