#ifndef NORVEX_OM_OM_TD
#define NORVEX_OM_OM_TD

include "mlir/IR/OpBase.td"
include "mlir/IR/AttrTypeBase.td"
include "mlir/IR/EnumAttr.td"
include "mlir/IR/BuiltinAttributeInterfaces.td"
include "mlir/IR/RegionKindInterface.td"
include "mlir/IR/SymbolInterfaces.td"
include "mlir/IR/OpAsmInterface.td"
include "mlir/Interfaces/SideEffectInterfaces.td"
include "norvex/Dialect/OM/OMOpInterfaces.td"

def OMDialect : Dialect {
  let name = "om";
  let cppNamespace = "::norvex::om";
  let summary = "The object model: classes and objects describing a design.";
  let useDefaultTypePrinterParser = 1;
  let useDefaultAttributePrinterParser = 1;
  let hasConstantMaterializer = 1;
  let extraClassDeclaration = [{
    void registerTypes();
    void registerAttributes();
  }];
}

//===----------------------------------------------------------------------===//
// Types
//===----------------------------------------------------------------------===//

class OMType<string name, string typeMnemonic, list<Trait> traits = []>
    : TypeDef<OMDialect, name, traits> {
  let mnemonic = typeMnemonic;
}

def OM_ClassType : OMType<"Class", "Class"> {
  let summary = "an object of a class";
  let parameters = (ins "::mlir::FlatSymbolRefAttr":$className);
  let assemblyFormat = "`<` $className `>`";
}

def OM_ListType : OMType<"List", "List"> {
  let summary = "a list of values of one type";
  let parameters = (ins "::mlir::Type":$elementType);
  let assemblyFormat = "`<` $elementType `>`";
  let builders = [
    TypeBuilderWithInferredContext<(ins "::mlir::Type":$elementType), [{
      return $_get(elementType.getContext(), elementType);
    }]>
  ];
}

def OM_StringType : OMType<"String", "String"> { let summary = "a string"; }
def OM_OMIntegerType : OMType<"OMInteger", "Integer"> {
  let summary = "an integer of any size";
}
def OM_PathType : OMType<"Path", "Path"> { let summary = "a path to a target"; }
def OM_BasePathType : OMType<"BasePath", "BasePath"> {
  let summary = "a path to the instance a class is built for";
}
def OM_FrozenPathType : OMType<"FrozenPath", "FrozenPath"> {
  let summary = "a path fixed for output";
}
def OM_FrozenBasePathType : OMType<"FrozenBasePath", "FrozenBasePath"> {
  let summary = "a base path fixed for output";
}
def OM_AnyType : OMType<"Any", "Any"> { let summary = "a value of any type"; }

def OMClassType : Type<CPred<"::llvm::isa<::norvex::om::ClassType>($_self)">,
                       "an object type", "::norvex::om::ClassType">;
def OMListType : Type<CPred<"::llvm::isa<::norvex::om::ListType>($_self)">,
                      "a list type", "::norvex::om::ListType">;
def OMStringType : Type<CPred<"::llvm::isa<::norvex::om::StringType>($_self)">,
                        "a string type", "::norvex::om::StringType">,
                   BuildableType<"::norvex::om::StringType::get($_builder.getContext())">;
def OMPathType : Type<CPred<"::llvm::isa<::norvex::om::PathType>($_self)">,
                      "a path type", "::norvex::om::PathType">,
                 BuildableType<"::norvex::om::PathType::get($_builder.getContext())">;
def OMBasePathType : Type<CPred<"::llvm::isa<::norvex::om::BasePathType>($_self)">,
                          "a base path type", "::norvex::om::BasePathType">,
                     BuildableType<"::norvex::om::BasePathType::get($_builder.getContext())">;
def OMAnyType : Type<CPred<"::llvm::isa<::norvex::om::AnyType>($_self)">,
                     "the any type", "::norvex::om::AnyType">,
                BuildableType<"::norvex::om::AnyType::get($_builder.getContext())">;

//===----------------------------------------------------------------------===//
// Attributes
//===----------------------------------------------------------------------===//

// An integer of the object model, `#om.integer<5 : si64>`, typed !om.Integer.
def OM_IntegerAttr : AttrDef<OMDialect, "Integer",
                          [DeclareAttrInterfaceMethods<TypedAttrInterface>]> {
  let mnemonic = "integer";
  let summary = "an object-model integer";
  let parameters = (ins "::mlir::IntegerAttr":$value);
  let assemblyFormat = "`<` $value `>`";
}

// What a path points at; numbered like the FIRRTL target kinds.
def OM_TargetKind : I32EnumAttr<"TargetKind", "path target kind", [
    I32EnumAttrCase<"DontTouch", 0, "dont_touch">,
    I32EnumAttrCase<"Instance", 1, "instance">,
    I32EnumAttrCase<"MemberInstance", 2, "member_instance">,
    I32EnumAttrCase<"MemberReference", 3, "member_reference">,
    I32EnumAttrCase<"Reference", 4, "reference">]> {
  let cppNamespace = "::norvex::om";
  let genSpecializedAttr = 0;
}
def OM_TargetKindAttr : EnumAttr<OMDialect, OM_TargetKind, "target_kind"> {
  let assemblyFormat = "`<` $value `>`";
  let builders = [
    AttrBuilder<(ins "unsigned":$number), [{
      return $_get($_ctxt, static_cast<::norvex::om::TargetKind>(number));
    }]>
  ];
}

//===----------------------------------------------------------------------===//
// Classes
//===----------------------------------------------------------------------===//

class OMOp<string mnemonic, list<Trait> traits = []>
    : Op<OMDialect, mnemonic, traits>;

class OMClassLikeOp<string mnemonic, list<Trait> traits = []>
    : OMOp<mnemonic, !listconcat(traits, [
        Symbol, IsolatedFromAbove, Pure,
        DeclareOpInterfaceMethods<RegionKindInterface>,
        ClassLike,
        DeclareOpInterfaceMethods<OpAsmOpInterface,
                                  ["getAsmBlockArgumentNames"]>])> {
  let arguments = (ins SymbolNameAttr:$sym_name,
                       StrArrayAttr:$formalParamNames,
                       StrArrayAttr:$fieldNames,
                       DictionaryAttr:$fieldTypes,
                       OptionalAttr<StrAttr>:$sym_visibility);
  let regions = (region AnyRegion:$body);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::mlir::ArrayAttr":$formalParamNames,
                   "::mlir::ArrayAttr":$fieldNames,
                   "::mlir::DictionaryAttr":$fieldTypes)>,
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::llvm::ArrayRef<::llvm::StringRef>":$formalParamNames,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$fieldNames,
                   CArg<"::llvm::ArrayRef<::mlir::NamedAttribute>", "{}">:$fieldTypes), [{
      build($_builder, $_state, name,
            $_builder.getStrArrayAttr(formalParamNames),
            $_builder.getArrayAttr(fieldNames),
            $_builder.getDictionaryAttr(fieldTypes));
    }]>,
    OpBuilder<(ins "::llvm::StringRef":$name,
                   "::llvm::ArrayRef<::llvm::StringRef>":$formalParamNames,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$fieldNames,
                   CArg<"::llvm::ArrayRef<::mlir::NamedAttribute>", "{}">:$fieldTypes), [{
      build($_builder, $_state, $_builder.getStringAttr(name),
            formalParamNames, fieldNames, fieldTypes);
    }]>,
    OpBuilder<(ins "::mlir::StringAttr":$name,
                   "::llvm::ArrayRef<::mlir::Attribute>":$formalParamNames,
                   CArg<"::llvm::ArrayRef<::mlir::Attribute>", "{}">:$fieldNames,
                   CArg<"::llvm::ArrayRef<::mlir::NamedAttribute>", "{}">:$fieldTypes), [{
      build($_builder, $_state, name,
            $_builder.getArrayAttr(formalParamNames),
            $_builder.getArrayAttr(fieldNames),
            $_builder.getDictionaryAttr(fieldTypes));
    }]>,
  ];
}

// A class: a body of object-model operations over its formal parameters,
// ending in the values of its fields. The body is a graph region.
def ClassOp : OMClassLikeOp<"class"> {
  let summary = "An object-model class.";
  let extraClassDeclaration = [{
    /// A class whose field k passes its parameter k through.
    static ClassOp buildSimpleClassOp(
        ::mlir::OpBuilder &builder, ::mlir::Location loc, ::llvm::Twine name,
        ::llvm::ArrayRef<::llvm::StringRef> formalParamNames,
        ::llvm::ArrayRef<::llvm::StringRef> fieldNames,
        ::llvm::ArrayRef<::mlir::Type> fieldTypes);
    /// Ends the body with the fields operation over `values`.
    ClassFieldsOp addNewFieldsOp(::mlir::OpBuilder &builder,
                                 ::llvm::ArrayRef<::mlir::Location> locs,
                                 ::mlir::ValueRange values);
    /// The fields operation ending the body, or null.
    ClassFieldsOp getFieldsOp();
    ::mlir::Block *getBodyBlock() {
      return getBody().empty() ? nullptr : &getBody().front();
    }
  }];
}

// A class defined outside: its parameters and typed fields, no body
// operations.
def ClassExternOp : OMClassLikeOp<"class.extern", [NoTerminator]> {
  let summary = "An object-model class defined elsewhere.";
  let extraClassDeclaration = [{
    ::mlir::Block *getBodyBlock() {
      return getBody().empty() ? nullptr : &getBody().front();
    }
  }];
}

def ClassFieldsOp : OMOp<"class.fields", [Terminator, Pure,
                                          HasParent<"ClassOp">]> {
  let summary = "The values of the fields of a class.";
  let arguments = (ins Variadic<AnyType>:$fields,
                       OptionalAttr<LocationArrayAttr>:$fieldLocs);
  let assemblyFormat = [{
    attr-dict ($fields^ `:` type($fields))? (`fieldLocs` $fieldLocs^)?
  }];
  let builders = [
    OpBuilder<(ins "::mlir::ValueRange":$fields), [{
      build($_builder, $_state, fields, ::mlir::ArrayAttr());
    }]>
  ];
}

//===----------------------------------------------------------------------===//
// Objects
//===----------------------------------------------------------------------===//

def ObjectOp : OMOp<"object", [Pure,
    DeclareOpInterfaceMethods<SymbolUserOpInterface>]> {
  let summary = "An object of a class, built on its actual parameters.";
  let arguments = (ins FlatSymbolRefAttr:$className,
                       Variadic<AnyType>:$actualParams);
  let results = (outs OMClassType:$result);
  let assemblyFormat = [{
    $className `(` $actualParams `)` attr-dict `:`
    functional-type($actualParams, $result)
  }];
  let hasVerifier = 1;
  let builders = [
    OpBuilder<(ins "::norvex::om::ClassType":$type,
                   "::mlir::StringAttr":$className,
                   "::mlir::ValueRange":$actualParams), [{
      build($_builder, $_state, type,
            ::mlir::FlatSymbolRefAttr::get(className), actualParams);
    }]>,
    OpBuilder<(ins "::norvex::om::ClassType":$type,
                   "::llvm::StringRef":$className,
                   "::mlir::ValueRange":$actualParams), [{
      build($_builder, $_state, type,
            $_builder.getStringAttr(className), actualParams);
    }]>,
  ];
}

def ObjectFieldOp : OMOp<"object.field", [Pure]> {
  let summary = "A field of an object.";
  let arguments = (ins AnyType:$object, FlatSymbolRefAttr:$field);
  let results = (outs AnyType:$result);
  let assemblyFormat = [{
    $object `[` $field `]` attr-dict `:` functional-type($object, $result)
  }];
  let builders = [
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::Value":$object,
                   "::mlir::StringAttr":$field), [{
      build($_builder, $_state, type, object,
            ::mlir::FlatSymbolRefAttr::get(field));
    }]>,
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::Value":$object,
                   "::llvm::StringRef":$field), [{
      build($_builder, $_state, type, object,
            $_builder.getStringAttr(field));
    }]>,
  ];
}

//===----------------------------------------------------------------------===//
// Constants and paths
//===----------------------------------------------------------------------===//

def ConstantOp : OMOp<"constant", [Pure, ConstantLike]> {
  let summary = "A constant value.";
  let arguments = (ins TypedAttrInterface:$value);
  let results = (outs AnyType:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let hasFolder = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::TypedAttr":$value)>,
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::TypedAttr":$value)>,
  ];
}

def BasePathCreateOp : OMOp<"basepathcreate", [Pure]> {
  let summary = "A base path: a base path extended by a hierarchical path.";
  let arguments = (ins OMBasePathType:$basePath, FlatSymbolRefAttr:$target);
  let results = (outs OMBasePathType:$result);
  let assemblyFormat = "$basePath $target attr-dict";
  let builders = [
    OpBuilder<(ins "::mlir::Value":$basePath,
                   "::mlir::FlatSymbolRefAttr":$target), [{
      build($_builder, $_state,
            ::norvex::om::BasePathType::get($_builder.getContext()), basePath,
            target);
    }]>,
    OpBuilder<(ins "::mlir::Value":$basePath, "::mlir::StringAttr":$target), [{
      build($_builder, $_state, basePath,
            ::mlir::FlatSymbolRefAttr::get(target));
    }]>
  ];
}

def PathCreateOp : OMOp<"path.create", [Pure]> {
  let summary = "A path of a kind: a base path extended by a hierarchical path.";
  let arguments = (ins OM_TargetKindAttr:$targetKind, OMBasePathType:$basePath,
                       FlatSymbolRefAttr:$target);
  let results = (outs OMPathType:$result);
  let assemblyFormat = [{
    custom<TargetKind>($targetKind) $basePath $target attr-dict
  }];
}

def EmptyPathOp : OMOp<"emptypath", [Pure]> {
  let summary = "A path to nothing: its target has been deleted.";
  let results = (outs OMPathType:$result);
  let assemblyFormat = "attr-dict";
  let builders = [
    OpBuilder<(ins), [{
      build($_builder, $_state,
            ::norvex::om::PathType::get($_builder.getContext()));
    }]>
  ];
}

//===----------------------------------------------------------------------===//
// Lists
//===----------------------------------------------------------------------===//

def ListCreateOp : OMOp<"list.create", [Pure]> {
  let summary = "A list of the given elements.";
  let arguments = (ins Variadic<AnyType>:$inputs);
  let results = (outs OMListType:$result);
  let assemblyFormat = [{
    ($inputs^)? attr-dict `:` functional-type($inputs, $result)
  }];
  let hasVerifier = 1;
}

def ListConcatOp : OMOp<"list.concat", [Pure]> {
  let summary = "The concatenation of lists of one type.";
  let arguments = (ins Variadic<AnyType>:$subLists);
  let results = (outs OMListType:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
}

//===----------------------------------------------------------------------===//
// Casts, unknown values and assertions
//===----------------------------------------------------------------------===//

def AnyCastOp : OMOp<"anycast", [Pure]> {
  let summary = "A value seen as of the any type.";
  let arguments = (ins AnyType:$input);
  let results = (outs OMAnyType:$result);
  let assemblyFormat = "$input attr-dict `:` type($input)";
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input), [{
      build($_builder, $_state,
            ::norvex::om::AnyType::get($_builder.getContext()), input);
    }]>
  ];
}

def UnknownValueOp : OMOp<"unknownvalue", [Pure]> {
  let summary = "A value of the given type that is not known.";
  let results = (outs AnyType:$result);
  let assemblyFormat = "attr-dict `:` type($result)";
}

def PropertyAssertOp : OMOp<"propertyassert"> {
  let summary = "An assertion on property values, with its message.";
  let arguments = (ins AnyType:$condition, StrAttr:$message);
  let assemblyFormat = "$condition `,` $message attr-dict `:` type($condition)";
}

//===----------------------------------------------------------------------===//
// Integer, string and equality operations
//===----------------------------------------------------------------------===//

// A binary operation whose result has the type of its operands.
class OMBinaryOp<string mnemonic> : OMOp<mnemonic, [Pure]> {
  let arguments = (ins AnyType:$lhs, AnyType:$rhs);
  let results = (outs AnyType:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$lhs, "::mlir::Value":$rhs), [{
      $_state.addOperands({lhs, rhs});
      $_state.addTypes(lhs.getType());
    }]>,
    OpBuilder<(ins "::mlir::Type":$type, "::mlir::Value":$lhs,
                   "::mlir::Value":$rhs), [{
      $_state.addOperands({lhs, rhs});
      $_state.addTypes(type);
    }]>,
  ];
}

def IntegerAddOp : OMBinaryOp<"integer.add"> { let summary = "Integer sum."; }
def IntegerMulOp : OMBinaryOp<"integer.mul"> { let summary = "Integer product."; }
def IntegerShrOp : OMBinaryOp<"integer.shr"> { let summary = "Shift right."; }
def IntegerShlOp : OMBinaryOp<"integer.shl"> { let summary = "Shift left."; }
def IntegerAndOp : OMBinaryOp<"integer.and"> { let summary = "Bitwise and."; }
def IntegerOrOp : OMBinaryOp<"integer.or"> { let summary = "Bitwise or."; }
def IntegerXorOp : OMBinaryOp<"integer.xor"> { let summary = "Bitwise xor."; }

def StringConcatOp : OMOp<"string.concat", [Pure]> {
  let summary = "The concatenation of strings.";
  let arguments = (ins Variadic<AnyType>:$strings);
  let results = (outs OMStringType:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::ValueRange":$strings,
                   CArg<"::llvm::ArrayRef<::mlir::NamedAttribute>", "{}">:$attributes), [{
      $_state.addOperands(strings);
      $_state.addAttributes(attributes);
      $_state.addTypes(::norvex::om::StringType::get($_builder.getContext()));
    }]>
  ];
}

def PropEqOp : OMOp<"prop.eq", [Pure]> {
  let summary = "Whether two property values are equal.";
  let arguments = (ins AnyType:$lhs, AnyType:$rhs);
  let results = (outs I1:$result);
  let hasCustomAssemblyFormat = 1;
  let hasVerifier = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$lhs, "::mlir::Value":$rhs), [{
      $_state.addOperands({lhs, rhs});
      $_state.addTypes($_builder.getI1Type());
    }]>
  ];
}

#endif
