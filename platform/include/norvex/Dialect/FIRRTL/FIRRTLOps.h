/*
 * Brings together the declarations that the generated FIRRTL operation classes rely on, then pulls
 * in those classes. The type predicates and the parse and print hooks are free functions in the
 * dialect namespace, which the generated code calls by name. The generated header has to stay
 * last, because its classes refer to the attributes, types, interfaces and functions declared
 * before it.
 */
#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLOPS_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLOPS_H

#include "mlir/Bytecode/BytecodeOpInterface.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/BuiltinOps.h"
#include "mlir/IR/ImplicitLocOpBuilder.h"
#include "mlir/IR/OpDefinition.h"
#include "mlir/IR/OpImplementation.h"
#include "mlir/IR/RegionKindInterface.h"
#include "mlir/IR/SymbolTable.h"
#include "mlir/Interfaces/InferTypeOpInterface.h"
#include "mlir/Interfaces/SideEffectInterfaces.h"
#include "norvex/Dialect/FIRRTL/FIRRTLAttributes.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDialect.h"
#include "norvex/Dialect/FIRRTL/FIRMemory.h"
#include "norvex/Dialect/FIRRTL/FIRRTLExpressionAsm.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOpInterfaces.h"
#include "norvex/Dialect/FIRRTL/FIRRTLPrimitives.h"
#include "norvex/Dialect/FIRRTL/FIRRTLTypes.h"
#include "norvex/Dialect/HW/HWOps.h"
#include "norvex/Support/Assert.h"

namespace norvex::firrtl {
// Operand and result type constraints of the declaration, statement and
// sub-element ops (all look through type aliases).
bool isFIRRTLValueType(mlir::Type type);
// Each predicate sees a single type, so a rule relating two operands, such as a connect's
// destination and source, can't be expressed here.
bool isBaseValueType(mlir::Type type);
bool isPassiveValueType(mlir::Type type);
bool isClockValueType(mlir::Type type);
bool isUInt1ValueType(mlir::Type type);
bool isUIntValueType(mlir::Type type);
bool isAnalogValueType(mlir::Type type);
bool isRefValueType(mlir::Type type);
bool isRWProbeValueType(mlir::Type type);
bool isDomainValueType(mlir::Type type);
bool isPropertyValueType(mlir::Type type);
bool isEnumValueType(mlir::Type type);
bool isBundleValueType(mlir::Type type);
bool isVectorValueType(mlir::Type type);
bool isOpenBundleValueType(mlir::Type type);
bool isOpenVectorValueType(mlir::Type type);
bool isSubstitutionValueType(mlir::Type type);

// Custom assembly directives of the statement ops.
mlir::ParseResult parseFormatString(
    mlir::OpAsmParser &parser, mlir::StringAttr &format,
    llvm::SmallVectorImpl<mlir::OpAsmParser::UnresolvedOperand> &operands);
// MLIR derives both hook names from one custom directive: custom<FormatString> calls
// parseFormatString and printFormatString, so a pair must be renamed together. The printed text
// must parse back to the same format and operands.
void printFormatString(mlir::OpAsmPrinter &p, mlir::Operation *op,
                       mlir::StringAttr format, mlir::OperandRange operands);
// Both types are output parameters; on success they must be set, since operand resolution uses
// them.
mlir::ParseResult parseConnectTypes(mlir::OpAsmParser &parser,
                                    mlir::Type &destType, mlir::Type &srcType);
void printConnectTypes(mlir::OpAsmPrinter &p, mlir::Operation *op,
                       mlir::Type destType, mlir::Type srcType);
mlir::ParseResult parseVerifFlags(mlir::OpAsmParser &parser,
                                  mlir::BoolAttr &isConcurrent,
                                  EventControlAttr &eventControl);
// Takes the attributes in the order parseVerifFlags fills them, as one directive's argument list
// serves both.
void printVerifFlags(mlir::OpAsmPrinter &p, mlir::Operation *op,
                     mlir::BoolAttr isConcurrent,
                     EventControlAttr eventControl);
} // namespace norvex::firrtl

#define GET_OP_CLASSES
#include "norvex/Dialect/FIRRTL/FIRRTL.h.inc"

#endif
