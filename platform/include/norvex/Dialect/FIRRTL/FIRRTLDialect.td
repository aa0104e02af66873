#ifndef NORVEX_FIRRTL_FIRRTLDIALECT_TD
#define NORVEX_FIRRTL_FIRRTLDIALECT_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"

def FIRRTLDialect : Dialect {
  let name = "firrtl";
  let cppNamespace = "::norvex::firrtl";
  let summary = "The FIRRTL circuit IR.";
  // Types use a FIRRTL-source-like notation in which nested FIRRTL types drop
  // the dialect prefix, so the dialect parses and prints them itself.
  let useDefaultTypePrinterParser = 0;
  let useDefaultAttributePrinterParser = 1;
  let hasConstantMaterializer = 1;
  // Inner symbols and output files of FIRRTL ops are HW attributes.
  let dependentDialects = ["::norvex::hw::HWDialect"];
  let extraClassDeclaration = [{
    ::mlir::Type parseType(::mlir::DialectAsmParser &parser) const override;
    void printType(::mlir::Type, ::mlir::DialectAsmPrinter &) const override;
    void registerTypes();
    void registerAttributes();
  }];
}

class FIRRTLOp<string mnemonic, list<Trait> traits = []>
    : Op<FIRRTLDialect, mnemonic, traits>;
class FIRRTLAttrDef<string name, string mnemonicName, list<Trait> traits = []>
    : AttrDef<FIRRTLDialect, name, traits> { let mnemonic = mnemonicName; }
class FIRRTLTypeDef<string name, list<Trait> traits = [],
                    string baseCppClass = "::mlir::Type">
    : TypeDef<FIRRTLDialect, name, traits, baseCppClass>;

#endif
