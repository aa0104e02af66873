#ifndef NORVEX_FIRRTL_FIRRTLATTRIBUTES_TD
#define NORVEX_FIRRTL_FIRRTLATTRIBUTES_TD

// Attributes and enumerations.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"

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
