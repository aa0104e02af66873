//===- FIRRTLVisitors.h - dispatch over FIRRTL operation kinds ------------===//
//
// CRTP visitors that dispatch an operation to a `visitExpr`, `visitStmt` or
// `visitDecl` overload of the concrete visitor. Every kind the visitor knows
// has an overload that forwards to the group's unhandled hook by default;
// operations outside the known kinds reach the invalid hook. FIRRTLVisitor
// chains the three groups and funnels both hooks into `visitUnhandledOp` and
// `visitInvalidOp`.
//
// The kind lists are X-macros so that other code (and the tests) can iterate
// over exactly the kinds the visitor dispatches.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLVISITORS_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLVISITORS_H

#include "norvex/Dialect/FIRRTL/CHIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "llvm/ADT/TypeSwitch.h"

// clang-format off
#define NORVEX_FIRRTL_EXPR_KINDS(X, L)                                            \
  X(ConstantOp) X(SpecialConstantOp) X(AggregateConstantOp) X(InvalidValueOp) \
  X(SubfieldOp) X(SubindexOp) X(SubaccessOp) X(IsTagOp) X(SubtagOp)           \
  X(BundleCreateOp) X(VectorCreateOp) X(FEnumCreateOp) X(MultibitMuxOp)       \
  X(TagExtractOp) X(OpenSubfieldOp) X(OpenSubindexOp) X(ObjectSubfieldOp)     \
  X(DomainSubfieldOp) X(ObjectAnyRefCastOp)                                    \
  X(AddPrimOp) X(SubPrimOp) X(MulPrimOp) X(DivPrimOp) X(RemPrimOp)            \
  X(AndPrimOp) X(OrPrimOp) X(XorPrimOp) X(ElementwiseOrPrimOp)                \
  X(ElementwiseAndPrimOp) X(ElementwiseXorPrimOp) X(LEQPrimOp) X(LTPrimOp)    \
  X(GEQPrimOp) X(GTPrimOp) X(EQPrimOp) X(NEQPrimOp) X(CatPrimOp)              \
  X(DShlPrimOp) X(DShlwPrimOp) X(DShrPrimOp) X(AsSIntPrimOp) X(AsUIntPrimOp)  \
  X(AsAsyncResetPrimOp) X(AsResetPrimOp) X(AsClockPrimOp) X(CvtPrimOp)        \
  X(NegPrimOp) X(NotPrimOp) X(AndRPrimOp) X(OrRPrimOp) X(XorRPrimOp)          \
  X(IsXIntrinsicOp) X(PlusArgsValueIntrinsicOp) X(PlusArgsTestIntrinsicOp)    \
  X(SizeOfIntrinsicOp) X(ClockGateIntrinsicOp) X(ClockInverterIntrinsicOp)    \
  X(ClockDividerIntrinsicOp) X(LTLAndIntrinsicOp) X(LTLOrIntrinsicOp)         \
  X(LTLIntersectIntrinsicOp) X(LTLDelayIntrinsicOp) X(LTLConcatIntrinsicOp)   \
  X(LTLRepeatIntrinsicOp) X(LTLGoToRepeatIntrinsicOp)                          \
  X(LTLNonConsecutiveRepeatIntrinsicOp) X(LTLNotIntrinsicOp)                   \
  X(LTLImplicationIntrinsicOp) X(LTLUntilIntrinsicOp)                          \
  X(LTLEventuallyIntrinsicOp) X(LTLPastIntrinsicOp) X(LTLClockIntrinsicOp)    \
  X(Mux2CellIntrinsicOp) X(Mux4CellIntrinsicOp) X(HasBeenResetIntrinsicOp)    \
  X(BitsPrimOp) X(HeadPrimOp) X(MuxPrimOp) X(PadPrimOp) X(ShlPrimOp)          \
  X(ShrPrimOp) X(TailPrimOp) X(VerbatimExprOp) X(HWStructCastOp)              \
  X(BitCastOp) X(RefSendOp) X(RefResolveOp) X(RefSubOp) X(RWProbeOp)          \
  X(XMRRefOp) X(XMRDerefOp) X(UnsafeDomainCastOp) X(UninferredResetCastOp)    \
  X(ConstCastOp) X(RefCastOp)                                                  \
  X(StringConstantOp) X(FIntegerConstantOp) X(BoolConstantOp)                 \
  X(DoubleConstantOp) X(ListCreateOp) X(ListConcatOp) X(UnresolvedPathOp)     \
  X(PathOp) X(IntegerAddOp) X(IntegerMulOp) X(IntegerShrOp)                   \
  X(StringConcatOp) X(PropEqOp) X(BoolAndOp) X(BoolOrOp) X(BoolXorOp)         \
  X(UnknownValueOp) X(TimeOp) L(HierarchicalModuleNameOp)

#define NORVEX_FIRRTL_STMT_KINDS(X, L)                                            \
  X(AttachOp) X(ConnectOp) X(MatchingConnectOp) X(RefDefineOp)                \
  X(DomainDefineOp) X(ForceOp) X(PrintFOp) X(FPrintFOp) X(FFlushOp)           \
  X(SkipOp) X(StopOp) X(WhenOp) X(AssertOp) X(AssumeOp) X(CoverOp)            \
  X(PropAssignOp) X(RefForceOp) X(RefForceInitialOp) X(RefReleaseOp)          \
  X(RefReleaseInitialOp) X(FPGAProbeIntrinsicOp) X(VerifAssertIntrinsicOp)    \
  X(VerifAssumeIntrinsicOp) X(UnclockedAssumeIntrinsicOp)                      \
  X(VerifCoverIntrinsicOp) X(VerifRequireIntrinsicOp)                          \
  X(VerifEnsureIntrinsicOp) X(LayerBlockOp) X(MatchOp) X(ViewIntrinsicOp)     \
  L(BindOp)

#define NORVEX_FIRRTL_DECL_KINDS(X, L)                                            \
  X(InstanceOp) X(InstanceChoiceOp) X(ObjectOp) X(MemOp) X(NodeOp) X(RegOp)   \
  X(RegResetOp) X(WireOp) X(VerbatimWireOp) X(ContractOp) X(DomainCreateOp)   \
  X(GenericIntrinsicOp) L(DPICallIntrinsicOp)

#define NORVEX_CHIRRTL_KINDS(X, L)                                                \
  X(CombMemOp) X(SeqMemOp) X(MemoryPortOp) X(MemoryPortAccessOp)              \
  L(MemoryDebugPortOp)
// clang-format on

#define NORVEX_VISITOR_TYPE(OP) OP,
#define NORVEX_VISITOR_LAST_TYPE(OP) OP

namespace norvex {
namespace firrtl {

/// Expressions: ops that compute values and have no effect of their own.
template <typename ConcreteType, typename ResultType = void,
          typename... ExtraArgs>
class ExprVisitor {
public:
  ResultType dispatchExprVisitor(mlir::Operation *op, ExtraArgs... args) {
    auto *self = static_cast<ConcreteType *>(this);
    return llvm::TypeSwitch<mlir::Operation *, ResultType>(op)
        .template Case<NORVEX_FIRRTL_EXPR_KINDS(NORVEX_VISITOR_TYPE, NORVEX_VISITOR_LAST_TYPE)>(
            [&](auto expr) -> ResultType {
              return self->visitExpr(expr, args...);
            })
        .Default([&](mlir::Operation *) -> ResultType {
          return self->visitInvalidExpr(op, args...);
        });
  }

  /// An op that is not an expression of this visitor.
  ResultType visitInvalidExpr(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitInvalidOp(op, args...);
  }
  /// A known expression whose overload the concrete visitor did not provide.
  ResultType visitUnhandledExpr(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitUnhandledOp(op, args...);
  }

#define NORVEX_VISITOR_HANDLE(OP)                                              \
  ResultType visitExpr(OP op, ExtraArgs... args) {                             \
    return static_cast<ConcreteType *>(this)->visitUnhandledExpr(op, args...); \
  }
  NORVEX_FIRRTL_EXPR_KINDS(NORVEX_VISITOR_HANDLE, NORVEX_VISITOR_HANDLE)
#undef NORVEX_VISITOR_HANDLE
};

/// Statements: connections, control flow and side effects.
template <typename ConcreteType, typename ResultType = void,
          typename... ExtraArgs>
class StmtVisitor {
public:
  ResultType dispatchStmtVisitor(mlir::Operation *op, ExtraArgs... args) {
    auto *self = static_cast<ConcreteType *>(this);
    return llvm::TypeSwitch<mlir::Operation *, ResultType>(op)
        .template Case<NORVEX_FIRRTL_STMT_KINDS(NORVEX_VISITOR_TYPE, NORVEX_VISITOR_LAST_TYPE)>(
            [&](auto stmt) -> ResultType {
              return self->visitStmt(stmt, args...);
            })
        .Default([&](mlir::Operation *) -> ResultType {
          return self->visitInvalidStmt(op, args...);
        });
  }

  ResultType visitInvalidStmt(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitInvalidOp(op, args...);
  }
  ResultType visitUnhandledStmt(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitUnhandledOp(op, args...);
  }

#define NORVEX_VISITOR_HANDLE(OP)                                              \
  ResultType visitStmt(OP op, ExtraArgs... args) {                             \
    return static_cast<ConcreteType *>(this)->visitUnhandledStmt(op, args...); \
  }
  NORVEX_FIRRTL_STMT_KINDS(NORVEX_VISITOR_HANDLE, NORVEX_VISITOR_HANDLE)
#undef NORVEX_VISITOR_HANDLE
};

/// Declarations: named hardware, instances and objects.
template <typename ConcreteType, typename ResultType = void,
          typename... ExtraArgs>
class DeclVisitor {
public:
  ResultType dispatchDeclVisitor(mlir::Operation *op, ExtraArgs... args) {
    auto *self = static_cast<ConcreteType *>(this);
    return llvm::TypeSwitch<mlir::Operation *, ResultType>(op)
        .template Case<NORVEX_FIRRTL_DECL_KINDS(NORVEX_VISITOR_TYPE, NORVEX_VISITOR_LAST_TYPE)>(
            [&](auto decl) -> ResultType {
              return self->visitDecl(decl, args...);
            })
        .Default([&](mlir::Operation *) -> ResultType {
          return self->visitInvalidDecl(op, args...);
        });
  }

  ResultType visitInvalidDecl(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitInvalidOp(op, args...);
  }
  ResultType visitUnhandledDecl(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitUnhandledOp(op, args...);
  }

#define NORVEX_VISITOR_HANDLE(OP)                                              \
  ResultType visitDecl(OP op, ExtraArgs... args) {                             \
    return static_cast<ConcreteType *>(this)->visitUnhandledDecl(op, args...); \
  }
  NORVEX_FIRRTL_DECL_KINDS(NORVEX_VISITOR_HANDLE, NORVEX_VISITOR_HANDLE)
#undef NORVEX_VISITOR_HANDLE
};

/// The full FIRRTL visitor: expressions, then statements, then declarations.
/// An op of none of the three groups reaches `visitInvalidOp`; a known op
/// without an overload in the concrete visitor reaches `visitUnhandledOp`.
template <typename ConcreteType, typename ResultType = void,
          typename... ExtraArgs>
class FIRRTLVisitor
    : public ExprVisitor<ConcreteType, ResultType, ExtraArgs...>,
      public StmtVisitor<ConcreteType, ResultType, ExtraArgs...>,
      public DeclVisitor<ConcreteType, ResultType, ExtraArgs...> {
public:
  ResultType dispatchVisitor(mlir::Operation *op, ExtraArgs... args) {
    auto *self = static_cast<ConcreteType *>(this);
    return self->dispatchExprVisitor(op, args...);
  }

  // Chain the groups: an op that is not an expression is tried as a
  // statement, then as a declaration.
  ResultType visitInvalidExpr(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->dispatchStmtVisitor(op, args...);
  }
  ResultType visitInvalidStmt(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->dispatchDeclVisitor(op, args...);
  }
  ResultType visitInvalidDecl(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitInvalidOp(op, args...);
  }

  /// An op the visitor does not know. By default nothing happens.
  ResultType visitInvalidOp(mlir::Operation *op, ExtraArgs... args) {
    return ResultType();
  }
  /// A known op the concrete visitor has no overload for.
  ResultType visitUnhandledOp(mlir::Operation *op, ExtraArgs... args) {
    return ResultType();
  }

  using ExprVisitor<ConcreteType, ResultType, ExtraArgs...>::visitExpr;
  using StmtVisitor<ConcreteType, ResultType, ExtraArgs...>::visitStmt;
  using DeclVisitor<ConcreteType, ResultType, ExtraArgs...>::visitDecl;
};

} // namespace firrtl

namespace chirrtl {

/// The CHIRRTL memories and ports, for visitors that also meet front-end
/// memories. Other ops reach `visitInvalidCHIRRTL`, which by default hands
/// them to the concrete visitor's FIRRTL dispatch.
template <typename ConcreteType, typename ResultType = void,
          typename... ExtraArgs>
class CHIRRTLVisitor {
public:
  ResultType dispatchCHIRRTLVisitor(mlir::Operation *op, ExtraArgs... args) {
    auto *self = static_cast<ConcreteType *>(this);
    return llvm::TypeSwitch<mlir::Operation *, ResultType>(op)
        .template Case<NORVEX_CHIRRTL_KINDS(NORVEX_VISITOR_TYPE, NORVEX_VISITOR_LAST_TYPE)>(
            [&](auto chirrtlOp) -> ResultType {
              return self->visitCHIRRTL(chirrtlOp, args...);
            })
        .Default([&](mlir::Operation *) -> ResultType {
          return self->visitInvalidCHIRRTL(op, args...);
        });
  }

  ResultType visitInvalidCHIRRTL(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->dispatchVisitor(op, args...);
  }
  ResultType visitUnhandledCHIRRTL(mlir::Operation *op, ExtraArgs... args) {
    return static_cast<ConcreteType *>(this)->visitUnhandledOp(op, args...);
  }

#define NORVEX_VISITOR_HANDLE(OP)                                              \
  ResultType visitCHIRRTL(OP op, ExtraArgs... args) {                          \
    return static_cast<ConcreteType *>(this)->visitUnhandledCHIRRTL(op,        \
                                                                    args...);  \
  }
  NORVEX_CHIRRTL_KINDS(NORVEX_VISITOR_HANDLE, NORVEX_VISITOR_HANDLE)
#undef NORVEX_VISITOR_HANDLE
};

} // namespace chirrtl
} // namespace norvex

#endif
