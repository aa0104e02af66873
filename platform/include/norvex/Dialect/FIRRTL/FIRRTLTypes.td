#ifndef NORVEX_FIRRTL_FIRRTLTYPES_TD
#define NORVEX_FIRRTL_FIRRTLTYPES_TD

// All FIRRTL types. The dialect parses and prints them itself (see
// FIRRTLTypes.cpp), so no type here has a mnemonic or assembly format.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/HW/HWTypeInterfaces.td"

//===----------------------------------------------------------------------===//
// Type constraints used by operation definitions.
//===----------------------------------------------------------------------===//

def FIRRTLType : Type<CPred<"::llvm::isa<::norvex::firrtl::FIRRTLType>($_self)">,
    "FIRRTL type", "::norvex::firrtl::FIRRTLType">;
def FIRRTLBaseType : Type<
    CPred<"::llvm::isa<::norvex::firrtl::FIRRTLBaseType>($_self)">,
    "FIRRTL base type", "::norvex::firrtl::FIRRTLBaseType">;
def PropertyType : Type<
    CPred<"::llvm::isa<::norvex::firrtl::PropertyType>($_self)">,
    "property type", "::norvex::firrtl::PropertyType">;
// Accepts aliases of integers too, so values keep the base-type C++ class;
// use type_cast<IntType> to get at the integer.
def IntType : Type<
    CPred<"::norvex::firrtl::type_isa<::norvex::firrtl::IntType>($_self)">,
    "sint or uint type", "::norvex::firrtl::FIRRTLBaseType">;

// Every FIRRTL type definition; the name doubles as its unique type name.
class FIRRTLDialectType<string name, list<Trait> traits = [],
                        string base = "::norvex::firrtl::FIRRTLType">
    : FIRRTLTypeDef<name, traits, base> {
  let typeName = "firrtl." # name;
}

//===----------------------------------------------------------------------===//
// Ground types.
//===----------------------------------------------------------------------===//

class FIRRTLBaseTypeDef<string name, list<Trait> traits = [],
                        string base = "::norvex::firrtl::FIRRTLBaseType">
    : FIRRTLDialectType<name, traits, base>;

class WidthQualifiedTypeDef<string name, string base>
    : FIRRTLBaseTypeDef<name, [], base> {
  let parameters = (ins "int32_t":$widthOrSentinel, "bool":$isConst);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilder<(ins CArg<"int32_t", "-1">:$widthOrSentinel,
                     CArg<"bool", "false">:$isConst), [{
      return $_get($_ctxt, widthOrSentinel, isConst);
    }]>
  ];
  let genVerifyDecl = 1;
}

def UIntType : WidthQualifiedTypeDef<"UInt", "::norvex::firrtl::IntType"> {
  let summary = "unsigned integer of known or unknown width";
  let extraClassDeclaration = [{
    std::optional<int32_t> getWidth() const;
    bool hasWidth() const { return getWidthOrSentinel() >= 0; }
    UIntType getConstType(bool isConst) const;
  }];
}

def SIntType : WidthQualifiedTypeDef<"SInt", "::norvex::firrtl::IntType"> {
  let summary = "signed integer of known or unknown width";
  let extraClassDeclaration = [{
    std::optional<int32_t> getWidth() const;
    bool hasWidth() const { return getWidthOrSentinel() >= 0; }
    SIntType getConstType(bool isConst) const;
  }];
}

def AnalogType : WidthQualifiedTypeDef<"Analog",
                                       "::norvex::firrtl::FIRRTLBaseType"> {
  let summary = "analog wire of known or unknown width";
  let extraClassDeclaration = [{
    std::optional<int32_t> getWidth() const;
    bool hasWidth() const { return getWidthOrSentinel() >= 0; }
    AnalogType getConstType(bool isConst) const;
  }];
}

class OneBitTypeDef<string name> : FIRRTLBaseTypeDef<name> {
  let parameters = (ins "bool":$isConst);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilder<(ins CArg<"bool", "false">:$isConst), [{
      return $_get($_ctxt, isConst);
    }]>
  ];
}

def ClockType : OneBitTypeDef<"Clock"> {
  let summary = "clock signal";
  let extraClassDeclaration = [{ ClockType getConstType(bool isConst) const; }];
}
def ResetType : OneBitTypeDef<"Reset"> {
  let summary = "reset of not yet inferred kind";
  let extraClassDeclaration = [{ ResetType getConstType(bool isConst) const; }];
}
def AsyncResetType : OneBitTypeDef<"AsyncReset"> {
  let summary = "asynchronous reset";
  let extraClassDeclaration = [{
    AsyncResetType getConstType(bool isConst) const;
  }];
}

//===----------------------------------------------------------------------===//
// Hardware aggregates.
//===----------------------------------------------------------------------===//

def BundleType : FIRRTLBaseTypeDef<"Bundle", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>]> {
  let summary = "bundle of named, possibly flipped, fields";
  let parameters = (ins ArrayRefParameter<"BundleElement">:$elements,
                        "bool":$isConst);
  // Field IDs and recursive properties are computed once, on creation.
  let genStorageClass = 0;
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilder<(ins "::llvm::ArrayRef<BundleElement>":$elements,
                     CArg<"bool", "false">:$isConst), [{
      return $_get($_ctxt, elements, isConst);
    }]>
  ];
  let genVerifyDecl = 1;
  let extraClassDeclaration = [{
    size_t getNumElements() const { return getElements().size(); }
    BundleElement getElement(size_t index) const {
      return getElements()[index];
    }
    std::optional<BundleElement> getElement(::llvm::StringRef name) const;
    std::optional<BundleElement> getElement(::mlir::StringAttr name) const;
    ::llvm::StringRef getElementName(size_t index) const;
    ::mlir::StringAttr getElementNameAttr(size_t index) const;
    FIRRTLBaseType getElementType(size_t index) const;
    FIRRTLBaseType getElementType(::llvm::StringRef name) const;
    FIRRTLBaseType getElementTypePreservingConst(size_t index) const;
    std::optional<unsigned> getElementIndex(::llvm::StringRef name) const;
    std::optional<unsigned> getElementIndex(::mlir::StringAttr name) const;
    BundleType getConstType(bool isConst) const;
  }];
}

def FVectorType : FIRRTLBaseTypeDef<"FVector", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>]> {
  let summary = "fixed-length vector of one element type";
  let parameters = (ins "FIRRTLBaseType":$elementType, "size_t":$numElements,
                        "bool":$isConst);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "FIRRTLBaseType":$elementType,
        "size_t":$numElements, CArg<"bool", "false">:$isConst), [{
      return $_get(elementType.getContext(), elementType, numElements,
                   isConst);
    }]>
  ];
  let genVerifyDecl = 1;
  let extraClassDeclaration = [{
    FIRRTLBaseType getElementTypePreservingConst() const;
    FVectorType getConstType(bool isConst) const;
  }];
}

def FEnumType : FIRRTLBaseTypeDef<"FEnum"> {
  let summary = "tagged union of named variants";
  let parameters = (ins ArrayRefParameter<"FEnumElement">:$elements,
                        "bool":$isConst);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilder<(ins "::llvm::ArrayRef<FEnumElement>":$elements,
                     CArg<"bool", "false">:$isConst), [{
      return $_get($_ctxt, elements, isConst);
    }]>
  ];
  let genVerifyDecl = 1;
  let extraClassDeclaration = [{
    size_t getNumElements() const { return getElements().size(); }
    FEnumElement getElement(size_t index) const {
      return getElements()[index];
    }
    std::optional<FEnumElement> getElement(::llvm::StringRef name) const;
    ::llvm::StringRef getElementName(size_t index) const;
    ::mlir::StringAttr getElementNameAttr(size_t index) const;
    ::mlir::IntegerAttr getElementValueAttr(size_t index) const;
    uint32_t getElementValue(size_t index) const;
    FIRRTLBaseType getElementType(size_t index) const;
    FIRRTLBaseType getElementTypePreservingConst(size_t index) const;
    std::optional<unsigned> getElementIndex(::llvm::StringRef name) const;
    std::optional<unsigned> getElementIndex(::mlir::StringAttr name) const;
    /// The index of the variant carrying the given tag value.
    std::optional<unsigned> getIndexForValue(uint32_t value) const;
    /// Bits needed to encode the largest variant value.
    uint32_t getTagWidth() const;
    /// Width of the whole enum (tag plus largest payload), -1 if unknown.
    int32_t getBitWidthOrSentinel() const;
    FEnumType getConstType(bool isConst) const;
  }];
}

def BaseTypeAliasType : FIRRTLBaseTypeDef<"BaseTypeAlias", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>]> {
  let summary = "named alias of a hardware type";
  let parameters = (ins "::mlir::StringAttr":$name,
                        "FIRRTLBaseType":$innerType);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "::mlir::StringAttr":$name,
                                        "FIRRTLBaseType":$innerType), [{
      return $_get(name.getContext(), name, innerType);
    }]>
  ];
  let extraClassDeclaration = [{
    /// The aliased type with every alias (at any depth) removed.
    FIRRTLBaseType getAnonymousType() const;
    /// Rebuild the alias around a modified inner type.
    FIRRTLBaseType getModifiedType(FIRRTLBaseType newInner) const;
  }];
}

//===----------------------------------------------------------------------===//
// References, connect destinations and open aggregates.
//===----------------------------------------------------------------------===//

def RefType : FIRRTLDialectType<"Ref", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>],
    "::norvex::firrtl::FIRRTLType"> {
  let summary = "probe (or forceable rwprobe) of a passive hardware type";
  let parameters = (ins "FIRRTLBaseType":$type, "bool":$forceable,
                        "::mlir::SymbolRefAttr":$layer);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "FIRRTLBaseType":$type,
        CArg<"bool", "false">:$forceable,
        CArg<"::mlir::SymbolRefAttr", "{}">:$layer), [{
      return $_get(type.getContext(), type, forceable, layer);
    }]>
  ];
  let genVerifyDecl = 1;
}

def LHSType : FIRRTLDialectType<"LHS", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>],
    "::norvex::firrtl::FIRRTLType"> {
  let summary = "a hardware value usable only as connect destination";
  let parameters = (ins "FIRRTLBaseType":$type);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "FIRRTLBaseType":$type), [{
      return $_get(type.getContext(), type);
    }]>
  ];
}

def OpenBundleType : FIRRTLDialectType<"OpenBundle", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>],
    "::norvex::firrtl::FIRRTLType"> {
  let summary = "bundle whose fields may be non-hardware types";
  let parameters = (ins ArrayRefParameter<"OpenBundleElement">:$elements,
                        "bool":$isConst);
  // Field IDs and recursive properties are computed once, on creation.
  let genStorageClass = 0;
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilder<(ins "::llvm::ArrayRef<OpenBundleElement>":$elements,
                     CArg<"bool", "false">:$isConst), [{
      return $_get($_ctxt, elements, isConst);
    }]>
  ];
  let genVerifyDecl = 1;
  let extraClassDeclaration = [{
    size_t getNumElements() const { return getElements().size(); }
    OpenBundleElement getElement(size_t index) const {
      return getElements()[index];
    }
    std::optional<OpenBundleElement> getElement(::llvm::StringRef name) const;
    std::optional<OpenBundleElement> getElement(::mlir::StringAttr name) const;
    ::llvm::StringRef getElementName(size_t index) const;
    ::mlir::StringAttr getElementNameAttr(size_t index) const;
    FIRRTLType getElementType(size_t index) const;
    FIRRTLType getElementType(::llvm::StringRef name) const;
    FIRRTLType getElementTypePreservingConst(size_t index) const;
    std::optional<unsigned> getElementIndex(::llvm::StringRef name) const;
    std::optional<unsigned> getElementIndex(::mlir::StringAttr name) const;
    OpenBundleType getConstType(bool isConst) const;
    OpenBundleType getAllConstDroppedType() const;
  }];
}

def OpenVectorType : FIRRTLDialectType<"OpenVector", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>],
    "::norvex::firrtl::FIRRTLType"> {
  let summary = "vector whose element may be a non-hardware type";
  let parameters = (ins "FIRRTLType":$elementType, "size_t":$numElements,
                        "bool":$isConst);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "FIRRTLType":$elementType,
        "size_t":$numElements, CArg<"bool", "false">:$isConst), [{
      return $_get(elementType.getContext(), elementType, numElements,
                   isConst);
    }]>
  ];
  let genVerifyDecl = 1;
  let extraClassDeclaration = [{
    FIRRTLType getElementTypePreservingConst() const;
    OpenVectorType getConstType(bool isConst) const;
    OpenVectorType getAllConstDroppedType() const;
  }];
}

//===----------------------------------------------------------------------===//
// Format strings and domains.
//===----------------------------------------------------------------------===//

def FStringType : FIRRTLDialectType<"FString", [], "::norvex::firrtl::FIRRTLType"> {
  let summary = "format string (time, hierarchical module name)";
}

// One field of a domain kind.
def DomainFieldAttr : FIRRTLAttrDef<"DomainField", "domain_field"> {
  let summary = "a named, property-typed field of a domain";
  let parameters = (ins "::mlir::StringAttr":$name, "::mlir::Type":$type);
  let assemblyFormat = "`<` $name `,` $type `>`";
}

def DomainType : FIRRTLDialectType<"Domain", [], "::norvex::firrtl::FIRRTLType"> {
  let summary = "a value of a domain kind declared by a domain op";
  let parameters = (ins "::mlir::FlatSymbolRefAttr":$name,
                        "::mlir::ArrayAttr":$fields);
  let genVerifyDecl = 1;
  let extraClassDeclaration = [{
    size_t getNumFields() const { return getFields().size(); }
    /// The type of a domain op: its symbol and its field list.
    static DomainType getFromDomainOp(::mlir::Operation *op);
  }];
}

//===----------------------------------------------------------------------===//
// Property types.
//===----------------------------------------------------------------------===//

class PropertyTypeDef<string name, list<Trait> traits = []>
    : FIRRTLDialectType<name, traits, "::norvex::firrtl::PropertyType">;

def AnyRefType : PropertyTypeDef<"AnyRef"> {
  let summary = "reference to an object of any class";
}
def FIntegerType : PropertyTypeDef<"FInteger"> {
  let summary = "arbitrary-precision integer property";
}
def StringType : PropertyTypeDef<"String"> { let summary = "string property"; }
def BoolType : PropertyTypeDef<"Bool"> { let summary = "boolean property"; }
def DoubleType : PropertyTypeDef<"Double"> { let summary = "double property"; }
def PathType : PropertyTypeDef<"Path"> {
  let summary = "path to a hardware entity";
}

def ListType : PropertyTypeDef<"List"> {
  let summary = "list of property values";
  let parameters = (ins "PropertyType":$elementType);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "PropertyType":$elementType), [{
      return $_get(elementType.getContext(), elementType);
    }]>
  ];
}

def ClassType : PropertyTypeDef<"Class", [
    DeclareTypeInterfaceMethods<FieldIDTypeInterface>]> {
  let summary = "object of a class, with its port list as elements";
  let parameters = (ins "::mlir::FlatSymbolRefAttr":$nameAttr,
                        ArrayRefParameter<"ClassElement">:$elements);
  let skipDefaultBuilders = 1;
  let builders = [
    TypeBuilderWithInferredContext<(ins "::mlir::FlatSymbolRefAttr":$name,
        "::llvm::ArrayRef<ClassElement>":$elements), [{
      return $_get(name.getContext(), name, elements);
    }]>
  ];
  let extraClassDeclaration = [{
    ::llvm::StringRef getName() const { return getNameAttr().getValue(); }
    size_t getNumElements() const { return getElements().size(); }
    const ClassElement &getElement(size_t index) const {
      return getElements()[index];
    }
    std::optional<ClassElement> getElement(::llvm::StringRef name) const;
    std::optional<unsigned> getElementIndex(::llvm::StringRef name) const;
  }];
}

#endif
