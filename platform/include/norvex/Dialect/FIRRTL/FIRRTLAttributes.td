#ifndef NORVEX_FIRRTL_FIRRTLATTRIBUTES_TD
#define NORVEX_FIRRTL_FIRRTLATTRIBUTES_TD

// Attributes and enumerations.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "mlir/IR/EnumAttr.td"

//===----------------------------------------------------------------------===//
// Enumerations. Each is a 32-bit enum with a dialect attribute wrapping it,
// printed by keyword: `#firrtl.convention<scalarized>`.
//===----------------------------------------------------------------------===//

class FIRRTLEnumAttr<EnumAttrInfo info, string mnemonicName>
    : EnumAttr<FIRRTLDialect, info, mnemonicName> {
  let assemblyFormat = "`<` $value `>`";
}

// How the ports of a module are lowered.
def Convention : I32EnumAttr<"Convention", "module port convention", [
    I32EnumAttrCase<"Internal", 0, "internal">,
    I32EnumAttrCase<"Scalarized", 1, "scalarized">]> {
  let cppNamespace = "::norvex::firrtl";
  let genSpecializedAttr = 0;
}
def ConventionAttr : FIRRTLEnumAttr<Convention, "convention">;

// Whether a declaration's name may be dropped by optimizations.
def NameKindEnum : I32EnumAttr<"NameKindEnum", "name kind", [
    I32EnumAttrCase<"DroppableName", 0, "droppable">,
    I32EnumAttrCase<"InterestingName", 1, "interesting">]> {
  let cppNamespace = "::norvex::firrtl";
  let genSpecializedAttr = 0;
}
def NameKindEnumAttr : FIRRTLEnumAttr<NameKindEnum, "name_kind">;

// What a memory read returns when the same cycle writes the address.
def RUWBehavior : I32EnumAttr<"RUWBehavior", "read-under-write behavior", [
    I32EnumAttrCase<"Undefined", 0, "undefined">,
    I32EnumAttrCase<"Old", 1, "old">,
    I32EnumAttrCase<"New", 2, "new">]> {
  let cppNamespace = "::norvex::firrtl";
  let genSpecializedAttr = 0;
}
def RUWBehaviorAttr : FIRRTLEnumAttr<RUWBehavior, "ruw">;

// What a path operation points at.
def TargetKind : I32EnumAttr<"TargetKind", "path target kind", [
    I32EnumAttrCase<"DontTouch", 0, "dont_touch">,
    I32EnumAttrCase<"Instance", 1, "instance">,
    I32EnumAttrCase<"MemberInstance", 2, "member_instance">,
    I32EnumAttrCase<"MemberReference", 3, "member_reference">,
    I32EnumAttrCase<"Reference", 4, "reference">]> {
  let cppNamespace = "::norvex::firrtl";
  let genSpecializedAttr = 0;
}
def TargetKindAttr : FIRRTLEnumAttr<TargetKind, "target_kind">;

// How a layer is realized in the output.
def LayerConvention : I32EnumAttr<"LayerConvention", "layer convention", [
    I32EnumAttrCase<"Bind", 0, "bind">,
    I32EnumAttrCase<"Inline", 1, "inline">]> {
  let cppNamespace = "::norvex::firrtl";
  let genSpecializedAttr = 0;
}
def LayerConventionAttr : FIRRTLEnumAttr<LayerConvention, "layer_convention">;

// Whether a layer is specialized away as enabled or as disabled.
def LayerSpecialization : I32EnumAttr<"LayerSpecialization",
                                      "layer specialization", [
    I32EnumAttrCase<"Enable", 0, "enable">,
    I32EnumAttrCase<"Disable", 1, "disable">]> {
  let cppNamespace = "::norvex::firrtl";
  let genSpecializedAttr = 0;
}
def LayerSpecializationAttr
    : FIRRTLEnumAttr<LayerSpecialization, "layer_specialization">;

// The clock edge a verification statement samples on.
def EventControl : I32EnumAttr<"EventControl", "edge control", [
    I32EnumAttrCase<"AtPosEdge", 0, "posedge">,
    I32EnumAttrCase<"AtNegEdge", 1, "negedge">,
    I32EnumAttrCase<"AtEdge", 2, "edge">]> {
  let cppNamespace = "::norvex::firrtl";
  let genSpecializedAttr = 0;
}
def EventControlAttr : FIRRTLEnumAttr<EventControl, "event_control">;

//===----------------------------------------------------------------------===//
// Records.
//===----------------------------------------------------------------------===//

// The contents of a memory at start-up: `#firrtl.meminit<"f.hex", binary,
// inline>`; each flag keyword is present when true.
def MemoryInitAttr : FIRRTLAttrDef<"MemoryInit", "meminit"> {
  let parameters = (ins "::mlir::StringAttr":$filename, "bool":$isBinary,
                        "bool":$isInline);
  let hasCustomAssemblyFormat = 1;
  let builders = [
    AttrBuilder<(ins "::llvm::StringRef":$filename, "bool":$isBinary,
                     "bool":$isInline), [{
      return $_get($_ctxt, ::mlir::StringAttr::get($_ctxt, filename), isBinary,
                   isInline);
    }]>,
  ];
}

// A parameter of an external module or intrinsic: `<W: i32 = 8>`; the value
// is optional.
def ParamDeclAttr : FIRRTLAttrDef<"ParamDecl", "param"> {
  let parameters = (ins "::mlir::StringAttr":$name, "::mlir::Type":$type,
                        OptionalParameter<"::mlir::Attribute">:$value);
  let hasCustomAssemblyFormat = 1;
  let builders = [
    AttrBuilderWithInferredContext<(ins "::mlir::StringAttr":$name,
                                        "::mlir::Type":$type,
                                        CArg<"::mlir::Attribute", "{}">:$value), [{
      return $_get(name.getContext(), name, type, value);
    }]>,
    // A parameter whose type is the value's own type.
    AttrBuilderWithInferredContext<(ins "::mlir::StringAttr":$name,
                                        "::mlir::TypedAttr":$value), [{
      return $_get(name.getContext(), name, value.getType(), value);
    }]>,
  ];
}

// DomainFieldAttr (a field of a domain kind) is defined with DomainType in
// FIRRTLTypes.td.

// Augmented types of views: each wraps one dictionary unchanged.
class AugmentedTypeAttr<string name, string mnemonicName>
    : FIRRTLAttrDef<name, mnemonicName> {
  let parameters = (ins "::mlir::DictionaryAttr":$underlying);
  let assemblyFormat = "`<` $underlying `>`";
}
def AugmentedBundleTypeAttr : AugmentedTypeAttr<"AugmentedBundleType", "augmented_bundle">;
def AugmentedVectorTypeAttr : AugmentedTypeAttr<"AugmentedVectorType", "augmented_vector">;
def AugmentedGroundTypeAttr : AugmentedTypeAttr<"AugmentedGroundType", "augmented_ground">;

#endif
