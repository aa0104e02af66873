#ifndef NORVEX_FIRRTL_CHIRRTLTYPES_TD
#define NORVEX_FIRRTL_CHIRRTLTYPES_TD

// CMemoryType and CMemoryPortType (included from CHIRRTL.td). The dialect
// parses and prints them itself, writing the element type in FIRRTL notation.

class CHIRRTLTypeDef<string name> : TypeDef<CHIRRTLDialect, name> {
  let typeName = "chirrtl." # name;
}

def CMemoryType : CHIRRTLTypeDef<"CMemory"> {
  let summary = "a front-end memory of `numElements` passive elements";
  let parameters = (ins "::norvex::firrtl::FIRRTLBaseType":$elementType,
                        "uint64_t":$numElements);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins
        "::norvex::firrtl::FIRRTLBaseType":$elementType,
        "uint64_t":$numElements), [{
      return $_get(elementType.getContext(), elementType, numElements);
    }]>
  ];
  let genVerifyDecl = 1;
}

def CMemoryPortType : CHIRRTLTypeDef<"CMemoryPort"> {
  let summary = "the port token of a CHIRRTL memory port";
}

#endif
