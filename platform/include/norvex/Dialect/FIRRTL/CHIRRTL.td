#ifndef NORVEX_FIRRTL_CHIRRTL_TD
#define NORVEX_FIRRTL_CHIRRTL_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"

def CHIRRTLDialect : Dialect {
  let name = "chirrtl";
  let cppNamespace = "::norvex::chirrtl";
  let summary = "Front-end memories with inferred ports.";
  let useDefaultTypePrinterParser = 0;
  let useDefaultAttributePrinterParser = 0;
  let dependentDialects = ["::norvex::firrtl::FIRRTLDialect"];
  let extraClassDeclaration = [{
    ::mlir::Type parseType(::mlir::DialectAsmParser &parser) const override;
    void printType(::mlir::Type, ::mlir::DialectAsmPrinter &) const override;
    void registerTypes();
    void registerAttributes();
  }];
}

class CHIRRTLOp<string mnemonic, list<Trait> traits = []>
    : Op<CHIRRTLDialect, mnemonic, traits>;

include "mlir/IR/EnumAttr.td"

// Direction of a CHIRRTL memory port; inference ors directions together.
def MemDir_Infer : I32EnumAttrCase<"Infer", 0, "infer">;
def MemDir_Read : I32EnumAttrCase<"Read", 1, "read">;
def MemDir_Write : I32EnumAttrCase<"Write", 2, "write">;
def MemDir_ReadWrite : I32EnumAttrCase<"ReadWrite", 3, "rdwr">;
def MemDirAttr : I32EnumAttr<"MemDirAttr", "memory port direction",
    [MemDir_Infer, MemDir_Read, MemDir_Write, MemDir_ReadWrite]> {
  let cppNamespace = "::norvex::chirrtl";
}

include "norvex/Dialect/FIRRTL/CHIRRTLTypes.td"
include "norvex/Dialect/FIRRTL/CHIRRTLOps.td"

#endif
