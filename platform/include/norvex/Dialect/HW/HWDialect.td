#ifndef NORVEX_HW_HWDIALECT_TD
#define NORVEX_HW_HWDIALECT_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"

def HWDialect : Dialect {
  let name = "hw";
  let cppNamespace = "::norvex::hw";
  let summary = "Hardware structure: hierarchical paths, inner symbols, files.";
  let useDefaultAttributePrinterParser = 1;
  let useDefaultTypePrinterParser = 1;
  let hasConstantMaterializer = 1;
  let extraClassDeclaration = [{
    void registerAttributes();
    void registerTypes();
  }];
}

class HWOp<string mnemonic, list<Trait> traits = []>
    : Op<HWDialect, mnemonic, traits>;
class HWAttrDef<string name, string mnemonicName, list<Trait> traits = []>
    : AttrDef<HWDialect, name, traits> { let mnemonic = mnemonicName; }
class HWTypeDef<string name, string mnemonicName, list<Trait> traits = []>
    : TypeDef<HWDialect, name, traits> { let mnemonic = mnemonicName; }

#endif
