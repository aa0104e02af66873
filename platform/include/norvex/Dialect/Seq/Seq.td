#ifndef NORVEX_SEQ_SEQ_TD
#define NORVEX_SEQ_SEQ_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"
include "mlir/IR/EnumAttr.td"

def SeqDialect : Dialect {
  let name = "seq";
  let cppNamespace = "::norvex::seq";
  let summary = "Sequential hardware: clocks and memory behaviour.";
  let useDefaultTypePrinterParser = 0;
  let extraClassDeclaration = [{
    void registerTypes();
    ::mlir::Type parseType(::mlir::DialectAsmParser &parser) const override;
    void printType(::mlir::Type type,
                   ::mlir::DialectAsmPrinter &printer) const override;
  }];
}

// What a read returns when the same address is written in the same cycle.
def RUW : I32EnumAttr<"RUW", "read-under-write behaviour", [
    I32EnumAttrCase<"Undefined", 0, "undefined">,
    I32EnumAttrCase<"Old", 1, "old">,
    I32EnumAttrCase<"New", 2, "new">]> {
  let cppNamespace = "::norvex::seq";
  let genSpecializedAttr = 0;
}

// Which write wins when two ports write the same address in the same cycle.
def WUW : I32EnumAttr<"WUW", "write-under-write behaviour", [
    I32EnumAttrCase<"Undefined", 0, "undefined">,
    I32EnumAttrCase<"PortOrder", 1, "port_order">]> {
  let cppNamespace = "::norvex::seq";
  let genSpecializedAttr = 0;
}

// A clock signal, distinct from a one-bit integer.
def ClockType : TypeDef<SeqDialect, "Clock"> {
  let mnemonic = "Clock";
  let summary = "a clock signal";
}

#endif
