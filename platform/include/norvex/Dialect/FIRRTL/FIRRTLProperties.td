#ifndef NORVEX_FIRRTL_FIRRTLPROPERTIES_TD
#define NORVEX_FIRRTL_FIRRTLPROPERTIES_TD

// Properties, classes and domains.

include "norvex/Dialect/FIRRTL/FIRRTLDialect.td"
include "norvex/Dialect/FIRRTL/FIRRTLAttributes.td"
include "norvex/Dialect/FIRRTL/FIRRTLDeclarations.td"
include "mlir/IR/BuiltinAttributes.td"
include "mlir/Interfaces/InferTypeOpInterface.td"
include "mlir/Interfaces/SideEffectInterfaces.td"

//===----------------------------------------------------------------------===//
// Constraints of this op group.
//===----------------------------------------------------------------------===//

class PropOpsTypeOf<string cls, string desc>
    : Type<CPred<"::llvm::isa<::norvex::firrtl::" # cls # ">($_self)">, desc,
           "::norvex::firrtl::" # cls>;

def PropOpsStringType : PropOpsTypeOf<"StringType", "a string property">;
def PropOpsIntegerType : PropOpsTypeOf<"FIntegerType", "an integer property">;
def PropOpsBoolType : PropOpsTypeOf<"BoolType", "a boolean property">;
def PropOpsDoubleType : PropOpsTypeOf<"DoubleType", "a double property">;
def PropOpsPathType : PropOpsTypeOf<"PathType", "a path property">;
def PropOpsAnyRefType : PropOpsTypeOf<"AnyRefType", "an object reference">;
def PropOpsListType : PropOpsTypeOf<"ListType", "a list property">;
def PropOpsClassType : PropOpsTypeOf<"ClassType", "an object of a class">;
def PropOpsDomainType : PropOpsTypeOf<"DomainType", "a domain">;
def PropOpsFStringType : PropOpsTypeOf<"FStringType", "a format string">;
def PropOpsPropertyType : PropOpsTypeOf<"PropertyType", "a property type">;
def PropOpsPropertyOrDomainType : Type<
    CPred<"::llvm::isa<::norvex::firrtl::PropertyType, "
          "::norvex::firrtl::DomainType>($_self)">,
    "a property or domain type", "::norvex::firrtl::FIRRTLType">;

// An integer attribute of any width and signedness.
def PropOpsIntegerAttr : Attr<CPred<"::llvm::isa<::mlir::IntegerAttr>($_self)">,
                              "integer attribute"> {
  let storageType = "::mlir::IntegerAttr";
  let returnType = "::mlir::APSInt";
  let convertFromStorage = "::mlir::APSInt($_self.getValue(), false)";
}

// A distinct attribute: the identity a path is resolved by.
def PropOpsDistinctAttr
    : Attr<CPred<"::llvm::isa<::mlir::DistinctAttr>($_self)">,
           "distinct attribute"> {
  let storageType = "::mlir::DistinctAttr";
  let returnType = "::mlir::DistinctAttr";
  let convertFromStorage = "$_self";
}

// Property expressions have no side effects; results with a fixed type are
// inferred.
class PropOpsExprOp<string mnemonic, list<Trait> traits = []>
    : FIRRTLOp<mnemonic, !listconcat(traits, [Pure])>;
class PropOpsInferredOp<string mnemonic, list<Trait> traits = []>
    : PropOpsExprOp<mnemonic, !listconcat(traits, [InferTypeOpAdaptor])>;

//===----------------------------------------------------------------------===//
// Constants
//===----------------------------------------------------------------------===//

class PropOpsConstantOp<string mnemonic, Attr valueAttr, Type resultType>
    : PropOpsInferredOp<mnemonic, [ConstantLike]> {
  let arguments = (ins valueAttr:$value);
  let results = (outs resultType:$result);
  let hasFolder = 1;
}

def StringConstantOp
    : PropOpsConstantOp<"string", StrAttr, PropOpsStringType> {
  let summary = "A constant string";
  let assemblyFormat = "$value attr-dict";
}

def FIntegerConstantOp
    : PropOpsConstantOp<"integer", PropOpsIntegerAttr, PropOpsIntegerType> {
  let summary = "A constant integer of arbitrary precision";
  let description = [{
    The value is always stored as a signed integer attribute, so equal
    values from different sources compare equal.
  }];
  let hasCustomAssemblyFormat = 1;
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "const ::llvm::APSInt &":$value)>,
    OpBuilder<(ins "::mlir::IntegerAttr":$value)>
  ];
}

def BoolConstantOp : PropOpsConstantOp<"bool", BoolAttr, PropOpsBoolType> {
  let summary = "A constant boolean";
  let assemblyFormat = "$value attr-dict";
}

def DoubleConstantOp
    : PropOpsConstantOp<"double", F64Attr, PropOpsDoubleType> {
  let summary = "A constant double";
  // Printed in the shortest form that reads back to the same value: `1.5`.
  let hasCustomAssemblyFormat = 1;
}

//===----------------------------------------------------------------------===//
// Lists
//===----------------------------------------------------------------------===//

def ListCreateOp : PropOpsExprOp<"list.create"> {
  let summary = "A list of the given elements";
  let arguments = (ins Variadic<PropOpsPropertyType>:$elements);
  let results = (outs PropOpsListType:$result);
  let assemblyFormat = [{
    $elements attr-dict `:` functional-type($elements, $result)
  }];
  let hasVerifier = 1;
}

def ListConcatOp : PropOpsInferredOp<"list.concat"> {
  let summary = "The concatenation of lists of one element type";
  let arguments = (ins Variadic<PropOpsListType>:$subLists);
  let results = (outs PropOpsListType:$result);
  let assemblyFormat = [{
    $subLists attr-dict `:` functional-type($subLists, $result)
  }];
}

//===----------------------------------------------------------------------===//
// Paths and objects
//===----------------------------------------------------------------------===//

def UnresolvedPathOp : PropOpsInferredOp<"unresolvedpath"> {
  let summary = "A path given by a target string not yet resolved";
  let arguments = (ins StrAttr:$target);
  let results = (outs PropOpsPathType:$result);
  let assemblyFormat = "$target attr-dict `:` type($result)";
}

def PathOp : PropOpsInferredOp<"path"> {
  let summary = "A path to the entity carrying the given tracker";
  let arguments = (ins TargetKindAttr:$targetKind,
                   PropOpsDistinctAttr:$target);
  let results = (outs PropOpsPathType:$result);
  let assemblyFormat = [{
    custom<PropOpsTargetKind>($targetKind) $target attr-dict `:` type($result)
  }];
}

def ObjectSubfieldOp : PropOpsInferredOp<"object.subfield"> {
  let summary = "An element of an object: one port of its class";
  let arguments = (ins PropOpsClassType:$input, UI32Attr:$index);
  let results = (outs FIRRTLAnyValue:$result);
  let assemblyFormat = [{
    $input `[` $index `]` attr-dict `:` functional-type($input, $result)
  }];
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$index)>
  ];
  let extraClassDeclaration = [{
    /// The name of the accessed element.
    ::llvm::StringRef getFieldName();
  }];
}

def ObjectAnyRefCastOp : PropOpsInferredOp<"object.anyref_cast"> {
  let summary = "An object as a reference to an object of any class";
  let arguments = (ins PropOpsClassType:$input);
  let results = (outs PropOpsAnyRefType:$result);
  let assemblyFormat = "$input attr-dict `:` functional-type($input, $result)";
}

//===----------------------------------------------------------------------===//
// Arithmetic and logic on properties
//===----------------------------------------------------------------------===//

class PropOpsBinaryOp<string mnemonic, Type operandType, Type resultType>
    : PropOpsInferredOp<mnemonic> {
  let arguments = (ins operandType:$lhs, operandType:$rhs);
  let results = (outs resultType:$result);
  let assemblyFormat = [{
    $lhs `,` $rhs attr-dict `:` functional-type(operands, $result)
  }];
}

def IntegerAddOp
    : PropOpsBinaryOp<"integer.add", PropOpsIntegerType, PropOpsIntegerType> {
  let summary = "Sum of two integers";
}
def IntegerMulOp
    : PropOpsBinaryOp<"integer.mul", PropOpsIntegerType, PropOpsIntegerType> {
  let summary = "Product of two integers";
}
def IntegerShrOp
    : PropOpsBinaryOp<"integer.shr", PropOpsIntegerType, PropOpsIntegerType> {
  let summary = "Integer shifted right by an integer amount";
}
def IntegerShlOp
    : PropOpsBinaryOp<"integer.shl", PropOpsIntegerType, PropOpsIntegerType> {
  let summary = "Integer shifted left by an integer amount";
}

def StringConcatOp : PropOpsInferredOp<"string.concat"> {
  let summary = "Concatenation of strings";
  let arguments = (ins Variadic<PropOpsStringType>:$inputs);
  let results = (outs PropOpsStringType:$result);
  let assemblyFormat = [{
    $inputs attr-dict `:` functional-type($inputs, $result)
  }];
}

def PropEqOp
    : PropOpsBinaryOp<"prop.eq", PropOpsPropertyType, PropOpsBoolType> {
  let summary = "Whether two properties of one type are equal";
  let hasVerifier = 1;
}

def BoolAndOp : PropOpsBinaryOp<"bool.and", PropOpsBoolType, PropOpsBoolType> {
  let summary = "Conjunction of booleans";
}
def BoolOrOp : PropOpsBinaryOp<"bool.or", PropOpsBoolType, PropOpsBoolType> {
  let summary = "Disjunction of booleans";
}
def BoolXorOp : PropOpsBinaryOp<"bool.xor", PropOpsBoolType, PropOpsBoolType> {
  let summary = "Exclusive or of booleans";
}

//===----------------------------------------------------------------------===//
// Unknown values and assertions
//===----------------------------------------------------------------------===//

def UnknownValueOp : PropOpsExprOp<"unknown"> {
  let summary = "A property (or domain-class object) whose value is unknown";
  let results = (outs PropOpsPropertyOrDomainType:$result);
  let assemblyFormat = "attr-dict `:` type($result)";
}

// A statement: it has unknown effects so that it is never removed.
def PropertyAssertOp : FIRRTLOp<"property_assert"> {
  let summary = "Assert that a boolean property holds";
  let arguments = (ins PropOpsBoolType:$condition, StrAttr:$message);
  let assemblyFormat = [{
    $condition `,` $message attr-dict `:` type($condition)
  }];
}

//===----------------------------------------------------------------------===//
// Format strings
//===----------------------------------------------------------------------===//

def TimeOp : PropOpsInferredOp<"time"> {
  let summary = "The current simulation time, for format strings";
  let results = (outs PropOpsFStringType:$result);
  let assemblyFormat = "attr-dict `:` type($result)";
}

def HierarchicalModuleNameOp : PropOpsInferredOp<"hierarchicalmodulename"> {
  let summary = "The hierarchical name of the module, for format strings";
  let results = (outs PropOpsFStringType:$result);
  let assemblyFormat = "attr-dict `:` type($result)";
}

//===----------------------------------------------------------------------===//
// Domains
//===----------------------------------------------------------------------===//

def DomainCreateOp : PropOpsExprOp<"domain.create"> {
  let summary = "A domain built from one value per field";
  let arguments = (ins Variadic<PropOpsPropertyType>:$fields,
                   DefaultValuedStrAttr<StrAttr, "">:$name);
  let results = (outs PropOpsDomainType:$result);
  let assemblyFormat = [{
    $fields (`name` $name^)? attr-dict `:` functional-type($fields, $result)
  }];
  let hasVerifier = 1;
}

def DomainCreateAnonOp : PropOpsExprOp<"domain.createanon"> {
  let summary = "A domain of the given kind without field values";
  let arguments = (ins FlatSymbolRefAttr:$domain);
  let results = (outs PropOpsDomainType:$result);
  let assemblyFormat = "$domain attr-dict `:` type($result)";
  let hasVerifier = 1;
}

def DomainSubfieldOp : PropOpsInferredOp<"domain.subfield"> {
  let summary = "A field of a domain";
  let arguments = (ins PropOpsDomainType:$input, UI32Attr:$fieldIndex);
  let results = (outs PropOpsPropertyType:$result);
  let assemblyFormat = [{
    $input `[` $fieldIndex `]` attr-dict `:` functional-type($input, $result)
  }];
  let skipDefaultBuilders = 1;
  let builders = [
    OpBuilder<(ins "::mlir::Value":$input, "unsigned":$fieldIndex)>
  ];
}

#endif
