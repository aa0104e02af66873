//===- LowerTypes.cpp - replace aggregates by their fields -----------------===//
//
// Splits the bundles and vectors of a circuit into their fields, one level at
// a time, until every piece is a ground value or an aggregate the
// preservation mode keeps whole. Each module is lowered on its own (in
// parallel): the body first, walking every block backwards so that users are
// handled before their producers, then the ports. Instances are split exactly
// as the ports of the module they instantiate, memories into one memory per
// data field, connections field by field, and writes through a dynamic index
// into one conditional write per element.
//
//===----------------------------------------------------------------------===//

#include "../ModuleDiagnostics.h"
#include "Conventions.h"
#include "FieldLowering.h"
#include "mlir/IR/Threading.h"
#include "norvex/Dialect/FIRRTL/FIRRTLInstanceGraph.h"
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/FIRRTL/FIRRTLUtils.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Transforms/Passes.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/ADT/TypeSwitch.h"
#include "llvm/Support/MathExtras.h"
#include "llvm/Support/ThreadPool.h"
#include <atomic>
#include <optional>
#include <vector>

namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_LOWERFIRRTLTYPES
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;
using PreserveMode = PreserveAggregate::PreserveMode;

namespace {

using ConventionTable = llvm::DenseMap<Operation *, Convention>;

/// Records every operation a builder inserts, so that lowerProducer can tell
/// a piece it created from a value it merely reused.
struct CreatedOpsListener : public OpBuilder::Listener {
  // The builder calls this for each operation it inserts. Operations made through another builder,
  // such as the local one in processUsers, are not recorded.
  void notifyOperationInserted(Operation *op,
                               OpBuilder::InsertPoint) override {
    created.insert(op);
  }
  // The caller clears this before each piece it builds, so membership means "inserted while
  // building this piece" and not "inserted at some point during the walk".
  llvm::SmallPtrSet<Operation *, 8> created;
};

/// The attribute `name` of `op`, looked up among the inherent attributes
/// first, then among the discardable ones.
Attribute getInherentOrDiscardable(Operation *op, StringAttr name) {
  // getInherentAttr returns an empty optional when the name is not an inherent attribute of the
  // operation, and a null attribute when it is one but is unset. Both cases have to fall through
  // to the discardable attributes.
  if (auto attr = op->getInherentAttr(name.getValue()); attr && *attr)
    return *attr;
  return op->getDiscardableAttr(name);
}

/// The number of bits needed for the values 0 .. n - 1.
unsigned getIndexWidth(uint64_t n) {
  // A vector of zero or one element needs no index bits, so its index constant is zero bits wide.
  // Beyond that the logarithm is rounded up: 4 elements give 2 bits and 5 elements give 3.
  if (n <= 1)
    return 0;
  return llvm::Log2_64_Ceil(n);
}

/// The value of a constant index that addresses no element of a vector of
/// `length` elements. Compares the whole constant, however wide.
bool isOutOfRange(const APInt &value, uint64_t length) {
  // getZExtValue may only be called on a value that fits in 64 bits, so the active bits must be
  // tested first. For a vector of 4 elements, constant 3 is in range and 4 is not; a constant of
  // 2^65 has 66 active bits and is rejected without being converted.
  return value.getActiveBits() > 64 || value.getZExtValue() >= length;
}

//===----------------------------------------------------------------------===//
// TypeLoweringVisitor
//===----------------------------------------------------------------------===//

class TypeLoweringVisitor {
public:
  TypeLoweringVisitor(MLIRContext *context, PreserveMode aggregateMode,
                      PreserveMode bodyMode, PreserveMode memoryMode,
                      SymbolTable &symTable, const AttrCache &cache,
                      const ConventionTable &conventions)
      : context(context), aggregateMode(aggregateMode), bodyMode(bodyMode),
        memoryMode(memoryMode), builder(UnknownLoc::get(context), context),
        symTable(symTable), cache(cache), conventions(conventions) {
    // The builder keeps a pointer to this member, so a visitor must stay where it was constructed;
    // a copied or moved visitor would leave its builder pointing at the old listener.
    builder.setListener(&listener);
  }

  /// Lower one module; fails when an error was reported.
  LogicalResult lowerModule(FModuleLike module);

private:
  // Walk and generic steps.
  void lowerBlock(Block *block);
  // Returns true when the operation has been replaced and lowerBlock may erase it, and false when
  // it has to stay. Handlers do not erase the operation they are given, because lowerBlock still
  // reads its predecessor afterwards.
  bool dispatch(Operation *op);
  // Splits a single-result operation by one level. The type is peeled under the body mode, `clone`
  // is called once per field in field order, and the users of result 0 are then rewired to the
  // returned values. `clone` may build an operation or hand back an existing value. `srcType`
  // replaces the result type in deciding how to split. False means that no piece was made and the
  // operation stays as it was.
  bool lowerProducer(
      Operation *op,
      llvm::function_ref<Value(const FlatBundleFieldEntry &, ArrayAttr)> clone,
      Type srcType = {});
  // `mapping` holds one value per field of `value`, in field order. On return `value` has no users
  // left, unless an error was reported for a user that could not be rewired.
  void processUsers(Value value, ArrayRef<Value> mapping);
  // Builds the access at the builder's insertion point. A value that is neither a bundle nor a
  // vector is taken to be a reference to one, so callers must not pass a ground value.
  Value getSubWhatever(Value value, size_t index);

  // Ports.
  bool lowerArg(FModuleLike module, size_t index,
                SmallVectorImpl<PortInfo> &newPorts,
                SmallVectorImpl<Value> &lowered);
  PreserveMode getModuleMode(Operation *module) const;
  std::optional<PreserveMode> getInstanceMode(Operation *module) const;

  // Expressions and declarations.
  bool visitSubaccess(SubaccessOp op);
  // Handles a cast in two halves: the input's bits are gathered into one unsigned integer, which
  // is then either sliced into the result's fields or converted to the ground result type.
  bool visitBitCast(BitCastOp op);
  bool visitDecl(WireOp op);
  bool visitDecl(NodeOp op);
  bool visitDecl(RegOp op);
  bool visitDecl(RegResetOp op);
  bool visitDecl(MemOp op);
  bool visitDecl(InstanceOp op);
  bool visitDecl(InstanceChoiceOp op);
  bool visitUnrealizedConversionCast(UnrealizedConversionCastOp op);

  // Instances.
  using InstanceBuilder = llvm::function_ref<Operation *(
      ArrayRef<Type>, ArrayRef<Direction>, ArrayRef<Attribute>,
      ArrayRef<Attribute>, ArrayRef<Attribute>, hw::InnerSymAttr)>;
  // Shared by both kinds of instance. It works out the split port lists, lets `build` create the
  // matching operation with them, and connects the old results to the new ones. It returns false
  // before calling `build` when no port needs splitting.
  bool lowerInstanceLike(FInstanceLike instance, PreserveMode mode,
                         ArrayAttr portAnnotations, InstanceBuilder build);
  // Selects the annotations of memory port `port` that concern the memory made for `field`, with
  // their field IDs renumbered for `newPortType`. An annotation on the port as a whole, or on one
  // whole element of it, is repeated on the memory of each field.
  ArrayAttr remapMemPortAnnotations(MemOp op, size_t port,
                                    const FlatBundleFieldEntry &field,
                                    BundleType newPortType);

  // Connections.
  template <typename ConnectTy> bool visitConnect(ConnectTy op);
  bool visitRefDefine(RefDefineOp op);
  // Expands a write whose destination goes through a dynamic index. It returns true when the
  // connection has been dealt with, which includes dropping it because it addresses no element.
  // The connection is then left without operands for lowerBlock to erase.
  bool processSAPath(Operation *connect);
  // Builds the write for one value of the index: the access at `saIndex` becomes a static access
  // to `element`, and the accesses below it, path[saIndex - 1] down to path[0], are repeated on
  // top of that.
  void lowerSAWritePath(Operation *connect, ArrayRef<Operation *> path,
                        size_t saIndex, uint64_t element);

  MLIRContext *context;
  // Three separate choices of what stays whole: aggregateMode for module and instance ports,
  // bodyMode for values inside the body, and memoryMode for the data type of memories. Ports of a
  // module whose convention is Scalarized ignore aggregateMode.
  PreserveMode aggregateMode, bodyMode, memoryMode;
  ImplicitLocOpBuilder builder;
  CreatedOpsListener listener;
  SymbolTable &symTable;
  const AttrCache &cache;
  // Shared with the visitors of other modules, which may run at the same time, so it has to be
  // complete before the first visitor starts and is only read here.
  const ConventionTable &conventions;
  // Set once an error has been reported and not cleared again. Lowering carries on after that, so
  // several problems in a module can be reported in one run, and lowerModule turns the flag into a
  // failure at the end.
  bool encounteredError = false;
};

} // namespace

PreserveMode TypeLoweringVisitor::getModuleMode(Operation *module) const {
  auto it = conventions.find(module);
  // A Scalarized convention overrides the pass option. lowerArg and the instance handlers both
  // obtain their mode here, which keeps an instance's ports split the same way as those of its
  // module.
  if (it != conventions.end() && it->second == Convention::Scalarized)
    return PreserveAggregate::None;
  return aggregateMode;
}

/// The mode for the ports of an instance of `module` (null where the module
/// is not found), or none where the instance keeps its ports. Only modules
/// and external modules have their ports split; the results of an instance
/// of any other kind (an intrinsic or memory module) keep the module's port
/// types, or the instance would no longer match it.
std::optional<PreserveMode>
TypeLoweringVisitor::getInstanceMode(Operation *module) const {
  if (!module)
    return aggregateMode;
  if (!isa<FModuleOp, FExtModuleOp>(module))
    return std::nullopt;
  return getModuleMode(module);
}

Value TypeLoweringVisitor::getSubWhatever(Value value, size_t index) {
  // type_isa also sees through type aliases, so an aliased bundle or vector gets the right kind of
  // access instead of falling through to the reference case.
  if (type_isa<BundleType>(value.getType()))
    return SubfieldOp::create(builder, value, index);
  if (type_isa<FVectorType>(value.getType()))
    return SubindexOp::create(builder, value, index);
  return RefSubOp::create(builder, value, index);
}

//===----------------------------------------------------------------------===//
// Block walk
//===----------------------------------------------------------------------===//

void TypeLoweringVisitor::lowerBlock(Block *block) {
  // Backwards, so that every user is handled before its producer; the
  // operations a handler creates sit just before the handled one and are
  // visited next.
  Operation *op = block->empty() ? nullptr : &block->back();
  while (op) {
    // Both the position and the location are reset for each operation, because a handler may have
    // descended into a nested block and left the builder there.
    builder.setInsertionPoint(op);
    builder.setLoc(op->getLoc());
    bool replaced = dispatch(op);
    // The predecessor is read after dispatch, so that it is the last operation the handler
    // inserted. That is how a nested aggregate is fully split: a handler peels one level, and its
    // pieces are visited next and peeled again. Read earlier, it would skip the new operations and
    // could point at an access that processSAPath has erased.
    Operation *prev = op->getPrevNode();
    // A replaced operation normally has no users left. When rewiring a user
    // failed (an error was reported), the operation stays so that the IR
    // keeps no dangling uses.
    if (replaced && op->use_empty())
      op->erase();
    op = prev;
  }
}

bool TypeLoweringVisitor::dispatch(Operation *op) {
  return llvm::TypeSwitch<Operation *, bool>(op)
      .Case<InvalidValueOp>([&](auto op) {
        return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                     ArrayAttr) -> Value {
          return InvalidValueOp::create(builder, field.type);
        });
      })
      .Case<SubaccessOp>([&](auto op) { return visitSubaccess(op); })
      .Case<BundleCreateOp, VectorCreateOp>([&](auto op) {
        return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                     ArrayAttr) -> Value {
          // The operand is used as the piece, and nothing is created. It may be defined anywhere
          // or be a block argument, which is why lowerProducer checks its listener before it
          // renames the piece.
          return op.getOperand(field.index);
        });
      })
      .Case<MultibitMuxOp>([&](MultibitMuxOp op) {
        return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                     ArrayAttr) -> Value {
          SmallVector<Value> inputs;
          // The inputs keep their order and the index is reused as it is, so the piece selects the
          // same input as the original mux did.
          for (auto input : op.getInputs())
            inputs.push_back(getSubWhatever(input, field.index));
          return MultibitMuxOp::create(builder, field.type, op.getIndex(),
                                       inputs);
        });
      })
      .Case<ElementwiseOrPrimOp, ElementwiseAndPrimOp, ElementwiseXorPrimOp>(
          [&](auto op) {
            using ElementwiseTy = decltype(op);
            return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                         ArrayAttr) -> Value {
              Value lhs = getSubWhatever(op.getLhs(), field.index);
              Value rhs = getSubWhatever(op.getRhs(), field.index);
              // A field that is still an aggregate gets the same elementwise operation again, and
              // the walk splits that next. A ground field gets the plain bitwise operation. For a
              // vector of 3 vectors of 2 elements, this yields 3 elementwise operations first and
              // then 2 bitwise operations from each of them, if the mode splits both levels.
              if (type_isa<BundleType, FVectorType>(field.type))
                return ElementwiseTy::create(builder, lhs, rhs);
              if constexpr (std::is_same_v<ElementwiseTy, ElementwiseOrPrimOp>)
                return OrPrimOp::create(builder, lhs, rhs);
              else if constexpr (std::is_same_v<ElementwiseTy,
                                                ElementwiseAndPrimOp>)
                return AndPrimOp::create(builder, lhs, rhs);
              else
                return XorPrimOp::create(builder, lhs, rhs);
            });
          })
      .Case<MuxPrimOp, Mux2CellIntrinsicOp>([&](auto op) {
        using MuxTy = decltype(op);
        return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                     ArrayAttr) -> Value {
          Value high = getSubWhatever(op.getHigh(), field.index);
          Value low = getSubWhatever(op.getLow(), field.index);
          return MuxTy::create(builder, field.type, op.getSel(), high, low);
        });
      })
      .Case<Mux4CellIntrinsicOp>([&](Mux4CellIntrinsicOp op) {
        return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                     ArrayAttr) -> Value {
          Value v3 = getSubWhatever(op.getV3(), field.index);
          Value v2 = getSubWhatever(op.getV2(), field.index);
          Value v1 = getSubWhatever(op.getV1(), field.index);
          Value v0 = getSubWhatever(op.getV0(), field.index);
          return Mux4CellIntrinsicOp::create(builder, field.type, op.getSel(),
                                             v3, v2, v1, v0);
        });
      })
      .Case<BitCastOp>([&](auto op) { return visitBitCast(op); })
      .Case<RefSendOp>([&](RefSendOp op) {
        return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                     ArrayAttr) -> Value {
          return RefSendOp::create(builder,
                                   getSubWhatever(op.getBase(), field.index));
        });
      })
      .Case<RefResolveOp>([&](RefResolveOp op) {
        // The probe's type is passed as the source type, so the decision to split is made on the
        // reference being divided and not on the resolved value. The users rewired afterwards are
        // still those of the resolved result.
        return lowerProducer(
            op,
            [&](const FlatBundleFieldEntry &field, ArrayAttr) -> Value {
              Value ref = RefSubOp::create(builder, op.getRef(), field.index);
              return RefResolveOp::create(builder, ref);
            },
            op.getRef().getType());
      })
      .Case<RefCastOp>([&](RefCastOp op) {
        auto resultType = op.getType();
        return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                     ArrayAttr) -> Value {
          // A field's type is the plain type even when a reference was peeled, so the reference
          // has to be wrapped around it again with the same forceability and layer.
          auto type = RefType::get(field.type, resultType.getForceable(),
                                   resultType.getLayer());
          return RefCastOp::create(builder, type,
                                   getSubWhatever(op.getInput(), field.index));
        });
      })
      .Case<WireOp, NodeOp, RegOp, RegResetOp>([&](auto op) {
        // A forceable declaration is reached through its probe as a whole.
        if (op.getForceable())
          return false;
        return visitDecl(op);
      })
      .Case<MemOp, InstanceOp, InstanceChoiceOp>(
          [&](auto op) { return visitDecl(op); })
      .Case<UnrealizedConversionCastOp>(
          [&](auto op) { return visitUnrealizedConversionCast(op); })
      .Case<WhenOp>([&](WhenOp op) {
        // Nested blocks are lowered in place and the operation itself is kept. Since it comes
        // later in its block than the values it captures, the uses inside it are handled before
        // their producers, just as in a flat block.
        lowerBlock(op.getThenBlock());
        if (op.hasElseRegion())
          lowerBlock(op.getElseBlock());
        return false;
      })
      .Case<LayerBlockOp>([&](LayerBlockOp op) {
        lowerBlock(&op.getRegion().front());
        return false;
      })
      .Case<ConnectOp>([&](auto op) { return visitConnect(op); })
      .Case<MatchingConnectOp>([&](auto op) { return visitConnect(op); })
      .Case<RefDefineOp>([&](auto op) { return visitRefDefine(op); })
      // Everything else, MatchOp and ContractOp included (their regions are
      // not entered), is left alone.
      .Default([](Operation *) { return false; });
}

//===----------------------------------------------------------------------===//
// Generic replacement and rewiring
//===----------------------------------------------------------------------===//

bool TypeLoweringVisitor::lowerProducer(
    Operation *op,
    llvm::function_ref<Value(const FlatBundleFieldEntry &, ArrayAttr)> clone,
    Type srcType) {
  if (!srcType)
    srcType = op->getResult(0).getType();
  if (!isa<FIRRTLType>(srcType))
    return false;
  SmallVector<FlatBundleFieldEntry, 8> fields;
  // With bodyMode the type may be a ground type or an aggregate that is kept whole; then there is
  // nothing to split and the operation stays.
  if (!peelType(srcType, fields, bodyMode))
    return false;

  auto baseName = dyn_cast_or_null<StringAttr>(
      getInherentOrDiscardable(op, cache.nameAttr));
  auto nameKind = dyn_cast_or_null<NameKindEnumAttr>(
      getInherentOrDiscardable(op, cache.nameKindAttr));
  auto annotations = dyn_cast_or_null<ArrayAttr>(
      getInherentOrDiscardable(op, cache.sAnnotations));

  // One entry per field, left null for a field without a symbol. The symbols are divided before
  // any piece is built, so a symbol that cannot be divided is reported while the operation is
  // still untouched.
  SmallVector<hw::InnerSymAttr> newSyms(fields.size());
  if (auto symOp = dyn_cast<hw::InnerSymbolOpInterface>(op)) {
    if (failed(partitionSymbols(symOp.getInnerSymAttr(), srcType, newSyms,
                                op->getLoc()))) {
      encounteredError = true;
      return false;
    }
  }

  SmallVector<Value> mapping;
  for (auto [k, field] : llvm::enumerate(fields)) {
    // An empty base name gives no piece name at all, so the pieces of an unnamed value are not
    // called by their bare field suffix.
    StringAttr pieceName;
    if (baseName && !baseName.getValue().empty())
      pieceName = StringAttr::get(context, baseName.getValue() + field.suffix);
    auto pieceAnnos = filterAnnotations(context, annotations, field);
    listener.created.clear();
    Value v = clone(field, pieceAnnos);
    Operation *newOp = v.getDefiningOp();
    if (k < newSyms.size() && newSyms[k])
      if (auto symOp = dyn_cast_or_null<hw::InnerSymbolOpInterface>(newOp))
        symOp.setInnerSymbolAttr(newSyms[k]);
    // Name, name kind and discardable attributes are put only on an operation built by this call
    // of `clone`. An operand passed through from a bundle or vector create belongs to other code,
    // and renaming it here would change an unrelated declaration.
    if (newOp && listener.created.contains(newOp)) {
      if (pieceName)
        newOp->setAttr(cache.nameAttr, pieceName);
      if (nameKind)
        newOp->setAttr(cache.nameKindAttr, nameKind);
      newOp->setDiscardableAttrs(op->getDiscardableAttrDictionary());
    }
    mapping.push_back(v);
  }
  processUsers(op->getResult(0), mapping);
  return true;
}

void TypeLoweringVisitor::processUsers(Value value, ArrayRef<Value> mapping) {
  // The users are copied before any rewiring, because replacing a use changes the use list being
  // walked. The set also ensures that a user taking the value in two operands is visited once,
  // since replaceUsesOfWith updates both at the same time.
  llvm::SmallSetVector<Operation *, 8> users;
  for (auto *user : value.getUsers())
    users.insert(user);
  for (auto *user : users) {
    // Static accesses into the split value are folded into the pieces.
    if (isa<SubfieldOp, SubindexOp, RefSubOp>(user) &&
        user->getOperand(0) == value) {
      uint64_t index = 0;
      if (auto sub = dyn_cast<SubfieldOp>(user))
        index = sub.getFieldIndex();
      else if (auto sub = dyn_cast<SubindexOp>(user))
        index = sub.getIndex();
      else
        index = cast<RefSubOp>(user).getIndex();
      // For a value with fields a and b, an access to b has index 1 and its users are moved to
      // mapping[1]. An index with no matching piece keeps its users, so the access then falls
      // through to the rebuild below.
      if (!user->use_empty() && index < mapping.size())
        user->getResult(0).replaceAllUsesWith(mapping[index]);
      if (user->use_empty()) {
        user->erase();
        continue;
      }
    }

    // Any other user needs the whole value back.
    OpBuilder userBuilder(user);
    // The value is put together right before its user, where the pieces are already available
    // because they stand in for an earlier definition. The body walk has passed this position by
    // then, so the create operation is not taken apart again.
    Value rebuilt;
    auto type = value.getType();
    if (type_isa<FVectorType>(type))
      rebuilt = userBuilder.createOrFold<VectorCreateOp>(user->getLoc(), type,
                                                         mapping);
    else if (type_isa<BundleType>(type))
      rebuilt = userBuilder.createOrFold<BundleCreateOp>(user->getLoc(), type,
                                                         mapping);
    // There is no way here to join pieces into a reference, so a split probe with a user other
    // than a static access into it ends in this error. The user keeps its old operand, which in
    // turn keeps the old producer alive.
    if (!rebuilt) {
      user->emitError("unable to reconstruct source of type ") << type;
      encounteredError = true;
      continue;
    }
    user->replaceUsesOfWith(value, rebuilt);
  }
}

//===----------------------------------------------------------------------===//
// Module driver
//===----------------------------------------------------------------------===//

bool TypeLoweringVisitor::lowerArg(FModuleLike module, size_t index,
                                   SmallVectorImpl<PortInfo> &newPorts,
                                   SmallVectorImpl<Value> &lowered) {
  auto mode = getModuleMode(module);
  SmallVector<FlatBundleFieldEntry, 8> fields;
  // Copied, not referenced: the insertions into newPorts below may reallocate the vector while the
  // port's fields are still being read.
  auto port = newPorts[index];
  if (!peelType(port.type, fields, mode))
    return false;

  SmallVector<hw::InnerSymAttr> newSyms(fields.size());
  if (failed(partitionSymbols(port.sym, port.type, newSyms, port.loc))) {
    encounteredError = true;
    return false;
  }

  auto fmodule = dyn_cast<FModuleOp>(module.getOperation());
  auto refType = dyn_cast<RefType>(port.type);
  // Pieces go directly after the port they come from, at index + 1 + k in both the port list and
  // the block arguments. The old port stays at `index` for now, so the two lists keep the same
  // numbering until lowerModule removes the split entries together.
  for (auto [k, field] : llvm::enumerate(fields)) {
    Type type = field.type;
    if (refType)
      type = RefType::get(field.type, refType.getForceable(),
                          refType.getLayer());
    if (fmodule)
      lowered.push_back(
          fmodule.getBodyBlock()->insertArgument(index + 1 + k, type,
                                                 port.loc));
    else
      lowered.push_back(Value());

    auto direction = port.direction;
    // A flipped field runs against its port, so an input bundle with a flipped `ready` field gives
    // an output port for `ready`. The pieces carry their own direction, and a further split flips
    // relative to that one.
    if (field.isOutput)
      direction = direction == Direction::In ? Direction::Out : Direction::In;
    auto annos = filterAnnotations(context,
                                   port.annotations.getArrayAttr(), field);
    PortInfo piece(StringAttr::get(context, port.getName() + field.suffix),
                   type, direction, k < newSyms.size() ? newSyms[k] : nullptr,
                   port.loc, AnnotationSet(annos), port.domains);
    newPorts.insert(newPorts.begin() + index + 1 + k, piece);
  }
  return true;
}

// The body is lowered before the ports because the handlers leave static accesses into the port
// arguments, which processUsers then folds into the new arguments. Even after an error the port
// lists are written back, so they still agree with the arguments of the block.
LogicalResult TypeLoweringVisitor::lowerModule(FModuleLike module) {
  auto *op = module.getOperation();
  if (!isa<FModuleOp, FExtModuleOp>(op))
    return success();
  builder.setLoc(op->getLoc());

  auto fmodule = dyn_cast<FModuleOp>(op);
  if (fmodule)
    lowerBlock(fmodule.getBodyBlock());

  SmallVector<PortInfo> newPorts = module.getPorts();
  SmallVector<Type> oldTypes;
  for (auto &port : newPorts)
    oldTypes.push_back(port.type);
  // The helper is given the port types before any split and, once the final list is known, the
  // types after it. rewriteDomain may be called only after computeDomainMap, as it depends on the
  // relation between these two lists.
  DomainLoweringHelper domains(context, oldTypes);

  llvm::BitVector erase;
  size_t numErased = 0;
  // The size is read on each round because lowerArg makes the list grow, and the pieces are
  // visited in turn. For one port {a: {x, y}, b}, round 0 inserts a and b, round 1 splits a into x
  // and y ahead of b, and the remaining rounds split nothing. The erase bits end as 1, 1, 0, 0, 0,
  // leaving x, y and b.
  for (size_t i = 0; i < newPorts.size(); ++i) {
    SmallVector<Value> lowered;
    if (lowerArg(module, i, newPorts, lowered)) {
      if (fmodule)
        processUsers(fmodule.getArgument(i), lowered);
      erase.push_back(true);
      ++numErased;
    } else {
      erase.push_back(false);
    }
  }

  if (numErased) {
    if (fmodule) {
      // A port whose users could not all be rewired (an error was reported)
      // keeps its argument and its entry, so that no use is left dangling.
      for (size_t i = 0, e = erase.size(); i != e; ++i)
        if (erase.test(i) && !fmodule.getArgument(i).use_empty())
          erase.reset(i);
      // The same bits remove arguments here and port entries below. Any change to `erase` has to
      // come before both, or the block and the port attributes would disagree on the number of
      // ports.
      fmodule.getBodyBlock()->eraseArguments(erase);
    }
    eraseElementsAtIndices(newPorts, erase);
  }

  SmallVector<Type> newTypes;
  for (auto &port : newPorts)
    newTypes.push_back(port.type);
  domains.computeDomainMap(newTypes);

  SmallVector<Direction> directions;
  SmallVector<Attribute> names, types, locations, annotations, domainInfo,
      symbols;
  bool anySymbol = false;
  for (auto &port : newPorts) {
    directions.push_back(port.direction);
    names.push_back(port.name);
    types.push_back(TypeAttr::get(port.type));
    locations.push_back(LocationAttr(port.loc));
    annotations.push_back(port.annotations.getArrayAttr());
    // A split port hands its domain information unchanged to its pieces, so it still refers to the
    // numbering before the split until it is rewritten here. A port without any gets an empty
    // array, which keeps one entry per port.
    Attribute info = port.domains;
    if (!info)
      info = cache.aEmpty;
    else
      domains.rewriteDomain(info);
    domainInfo.push_back(info);
    symbols.push_back(port.sym);
    anySymbol |= port.sym && !port.sym.empty();
  }
  op->setAttr(cache.sPortDirections,
              direction::packAttribute(context, directions));
  op->setAttr(cache.sPortNames, ArrayAttr::get(context, names));
  op->setAttr(cache.sPortTypes, ArrayAttr::get(context, types));
  op->setAttr(cache.sPortLocations, ArrayAttr::get(context, locations));
  op->setAttr(cache.sPortAnnotations, ArrayAttr::get(context, annotations));
  op->setAttr(cache.sDomainInfo, ArrayAttr::get(context, domainInfo));

  if (!anySymbol) {
    // With no symbol on any port the whole list is cleared instead of being stored as a row of
    // empty symbols. When at least one port has a symbol, the others get an empty attribute, so
    // that the list has an entry for each port and none of them is null.
    module.setPortSymbols({});
  } else {
    auto empty = hw::InnerSymAttr::get(context);
    for (auto &sym : symbols)
      if (!sym)
        sym = empty;
    module.setPortSymbols(symbols);
  }
  return failure(encounteredError);
}

//===----------------------------------------------------------------------===//
// Expressions
//===----------------------------------------------------------------------===//

bool TypeLoweringVisitor::visitSubaccess(SubaccessOp op) {
  auto input = op.getInput();
  auto vectorType = type_cast<FVectorType>(input.getType());
  uint64_t length = vectorType.getNumElements();
  auto resultType = op.getType();

  // This handles reads. A connection that writes through a dynamic index comes later in the walk
  // order of the program and has already been expanded by processSAPath, so the value built here
  // need not be something that can be connected to.
  Value replacement;
  if (length == 0) {
    replacement = InvalidValueOp::create(builder, resultType);
  } else if (auto constant = op.getIndex().getDefiningOp<ConstantOp>()) {
    // The whole constant is compared with the length: an index past the end
    // (however wide the constant) addresses no element and reads as an
    // invalid value, like an index into an empty vector, instead of
    // becoming a sub-index out of range.
    const APInt &value = constant.getValue();
    if (isOutOfRange(value, length))
      replacement = InvalidValueOp::create(builder, resultType);
    else
      replacement = SubindexOp::create(builder, input, value.getZExtValue());
  } else {
    SmallVector<Value> elements;
    // The elements are listed from the highest index down to 0, so a vector of 3 gives the
    // operands v[2], v[1], v[0]. The multiplexer counts its inputs from the last operand, which
    // makes index 0 select v[0]; listing them upwards would reverse the selection.
    for (uint64_t i = length; i-- > 0;)
      elements.push_back(SubindexOp::create(builder, input, i));
    replacement = MultibitMuxOp::create(builder, op.getIndex(), elements);
  }
  op.getResult().replaceAllUsesWith(replacement);
  return true;
}

bool TypeLoweringVisitor::visitBitCast(BitCastOp op) {
  auto resultType = op.getType();
  bool aggregateResult = type_isa<BundleType, FVectorType>(resultType);
  // An aggregate result the body mode keeps whole leaves the cast as it is;
  // nothing is built for it.
  if (aggregateResult) {
    SmallVector<FlatBundleFieldEntry> resultFields;
    if (!peelType(resultType, resultFields, bodyMode))
      return false;
  }

  auto input = op.getInput();
  SmallVector<FlatBundleFieldEntry> fields;
  // The input is split here whatever the body mode, since its bits can only be gathered field by
  // field. A field that is itself an aggregate gets its own cast to an unsigned integer, which the
  // walk visits next and breaks down in the same way.
  bool splitInput = peelType(input.getType(), fields, PreserveAggregate::None);
  // A cast between ground types that ends in a type other than an integer is
  // already what the lowering would build; it stays.
  if (!splitInput && !aggregateResult &&
      !type_isa<UIntType, SIntType>(resultType))
    return false;

  Value acc;
  if (splitInput) {
    bool isBundle = type_isa<BundleType>(input.getType());
    for (auto &field : fields) {
      auto width = getBitWidth(field.type);
      // Fields of zero or unknown width contribute no bits and are left out of the concatenation.
      if (!width || *width == 0)
        continue;
      Value piece = getSubWhatever(input, field.index);
      piece = builder.createOrFold<BitCastOp>(
          UIntType::get(context, static_cast<int32_t>(*width)), piece);
      // The first field of a bundle ends up in the highest bits, while element 0 of a vector ends
      // up in the lowest. A bundle {a, b} is gathered as cat(a, b), and a vector of two elements
      // as cat(v[1], v[0]). The slicing further down uses the same layout in the other direction.
      if (!acc)
        acc = piece;
      else if (isBundle)
        acc = CatPrimOp::create(builder, ValueRange{acc, piece});
      else
        acc = CatPrimOp::create(builder, ValueRange{piece, acc});
    }
    // With no field of non-zero width there are no bits to gather; the
    // gathered value is a zero-width zero instead of nothing.
    if (!acc)
      acc = ConstantOp::create(builder, UIntType::get(context, 0),
                               APInt(0u, uint64_t(0)));
  } else {
    acc = builder.createOrFold<AsUIntPrimOp>(input);
  }

  if (aggregateResult) {
    int64_t total = getBitWidth(resultType).value_or(0);
    bool isBundle = type_isa<BundleType>(resultType);
    // This position is carried from one call of the lambda to the next, so the slices are right
    // only because lowerProducer asks for the fields in order and exactly once each.
    int64_t offset = 0;
    return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                                 ArrayAttr) -> Value {
      int64_t width = getBitWidth(field.type).value_or(0);
      if (width == 0)
        return InvalidValueOp::create(builder, field.type);
      int64_t hi, lo;
      // For a bundle {a: 3 bits, b: 5 bits} the total is 8: a has offset 0 and takes bits 7 to 5,
      // b has offset 3 and takes bits 4 to 0. In a vector of 4-bit elements, element 1 has offset
      // 4 and takes bits 7 to 4.
      if (isBundle) {
        hi = total - offset - 1;
        lo = total - offset - width;
      } else {
        hi = offset + width - 1;
        lo = offset;
      }
      offset += width;
      Value bits = BitsPrimOp::create(builder, acc, static_cast<uint32_t>(hi),
                                      static_cast<uint32_t>(lo));
      // The slice is an unsigned integer and still needs the type of its field. When that type is
      // an aggregate, the new cast is visited next and sliced further.
      return BitCastOp::create(builder, field.type, bits);
    });
  }

  if (type_isa<SIntType>(resultType))
    acc = AsSIntPrimOp::create(builder, acc);
  else if (!type_isa<UIntType>(resultType))
    // A clock, reset, analog or enumeration result gets its own type back:
    // the gathered bits are an unsigned integer, which its users cannot
    // take in its place.
    acc = builder.createOrFold<BitCastOp>(resultType, acc);
  op.getResult().replaceAllUsesWith(acc);
  return true;
}

bool TypeLoweringVisitor::visitUnrealizedConversionCast(
    UnrealizedConversionCastOp op) {
  if (op->getNumOperands() == 0 || op->getNumResults() == 0 ||
      !isa<FIRRTLType>(op->getOperand(0).getType()))
    return false;
  // The pieces are casts of the operand's pieces, so the operand must split
  // into as many fields as the result; a cast of any other shape stays.
  SmallVector<FlatBundleFieldEntry> inputFields, resultFields;
  if (!peelType(op->getOperand(0).getType(), inputFields,
                PreserveAggregate::None) ||
      !peelType(op->getResult(0).getType(), resultFields,
                PreserveAggregate::None) ||
      inputFields.size() != resultFields.size())
    return false;
  // The two shape checks above ignore the body mode, so lowerProducer can still decline when that
  // mode keeps the result whole. The cast then stays.
  return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                               ArrayAttr) -> Value {
    Value input = getSubWhatever(op->getOperand(0), field.index);
    return UnrealizedConversionCastOp::create(builder, TypeRange{field.type},
                                              ValueRange{input})
        .getResult(0);
  });
}

//===----------------------------------------------------------------------===//
// Declarations
//===----------------------------------------------------------------------===//

bool TypeLoweringVisitor::visitDecl(WireOp op) {
  auto refType = dyn_cast<RefType>(op.getResult().getType());
  SmallVector<Value> domains(op.getDomains());
  return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                               ArrayAttr annos) -> Value {
    Type type = field.type;
    if (refType)
      type = RefType::get(field.type, refType.getForceable(),
                          refType.getLayer());
    // The empty name, the droppable name kind and the empty symbol are placeholders here and in
    // the other declaration handlers. lowerProducer fills in the real ones after the piece is
    // built, where the original has them.
    return WireOp::create(builder, type, "", NameKindEnum::DroppableName,
                          annos, hw::InnerSymAttr(), false, domains)
        .getResult();
  });
}

bool TypeLoweringVisitor::visitDecl(NodeOp op) {
  return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                               ArrayAttr annos) -> Value {
    Value input = getSubWhatever(op.getInput(), field.index);
    return NodeOp::create(builder, input, "", NameKindEnum::DroppableName,
                          annos, hw::InnerSymAttr(), false)
        .getResult();
  });
}

bool TypeLoweringVisitor::visitDecl(RegOp op) {
  return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                               ArrayAttr annos) -> Value {
    return RegOp::create(builder, field.type, op.getClockVal(), "",
                         NameKindEnum::DroppableName, annos,
                         hw::InnerSymAttr(), false)
        .getResult();
  });
}

bool TypeLoweringVisitor::visitDecl(RegResetOp op) {
  return lowerProducer(op, [&](const FlatBundleFieldEntry &field,
                               ArrayAttr annos) -> Value {
    // The reset value has the shape of the register, so it is split by the same field index. The
    // clock and the reset signal are single values shared by the pieces.
    Value resetValue = getSubWhatever(op.getResetValue(), field.index);
    return RegResetOp::create(builder, field.type, op.getClockVal(),
                              op.getResetSignal(), resetValue, "",
                              NameKindEnum::DroppableName, annos,
                              hw::InnerSymAttr(), false)
        .getResult();
  });
}

//===----------------------------------------------------------------------===//
// Instances
//===----------------------------------------------------------------------===//

bool TypeLoweringVisitor::lowerInstanceLike(FInstanceLike instance,
                                            PreserveMode mode,
                                            ArrayAttr portAnnotations,
                                            InstanceBuilder build) {
  auto *op = instance.getOperation();
  SmallVector<Type> oldTypes(op->getResultTypes());
  DomainLoweringHelper domains(context, oldTypes);

  bool hasPortAnnotations = portAnnotations && !portAnnotations.empty();
  auto getPortAnnos = [&](size_t i) -> ArrayAttr {
    if (!hasPortAnnotations || i >= portAnnotations.size())
      return ArrayAttr();
    return dyn_cast<ArrayAttr>(portAnnotations[i]);
  };

  SmallVector<Type> types;
  SmallVector<Direction> directions;
  SmallVector<Attribute> names, domainInfo, newPortAnnos;
  // ends[i] is the number of new results once old result i has been handled, so old result i
  // covers the new results from ends[i - 1] up to ends[i]. A first port split in two followed by
  // one that is kept gives the ends 2 and 3.
  SmallVector<size_t> ends;
  bool anySplit = false;
  for (size_t i = 0, e = op->getNumResults(); i != e; ++i) {
    Type srcType = op->getResult(i).getType();
    auto direction = instance.getPortDirection(i);
    Attribute portDomain = instance.getPortDomain(i);
    SmallVector<FlatBundleFieldEntry, 8> fields;
    // The fields, names and directions must come out exactly as lowerArg makes them for the
    // module, as the instance would otherwise not match it. Both peel one level at a time: the new
    // instance sits before the old one and is visited next, so nested ports are split on later
    // visits.
    if (peelType(srcType, fields, mode)) {
      anySplit = true;
      auto refType = dyn_cast<RefType>(srcType);
      for (auto &field : fields) {
        auto fieldDirection = direction;
        if (field.isOutput)
          fieldDirection =
              direction == Direction::In ? Direction::Out : Direction::In;
        directions.push_back(fieldDirection);
        names.push_back(StringAttr::get(
            context, instance.getPortName(i) + field.suffix));
        domainInfo.push_back(portDomain);
        Type type = field.type;
        if (refType)
          type = RefType::get(field.type, refType.getForceable(),
                              refType.getLayer());
        types.push_back(type);
        if (hasPortAnnotations)
          newPortAnnos.push_back(
              filterAnnotations(context, getPortAnnos(i), field));
        else
          newPortAnnos.push_back(cache.aEmpty);
      }
    } else {
      directions.push_back(direction);
      names.push_back(instance.getPortNameAttr(i));
      domainInfo.push_back(portDomain);
      types.push_back(srcType);
      ArrayAttr annos = getPortAnnos(i);
      newPortAnnos.push_back(annos ? annos : cache.aEmpty);
    }
    ends.push_back(types.size());
  }
  if (!anySplit)
    return false;

  hw::InnerSymAttr newSym;
  // Only the symbol on field ID 0, the instance as a whole, is carried over to the new instance.
  if (auto sym = op->getAttrOfType<hw::InnerSymAttr>("inner_sym"))
    if (auto name = sym.getSymIfExists(0))
      newSym = hw::InnerSymAttr::get(name);

  domains.computeDomainMap(types);
  for (auto &info : domainInfo)
    domains.rewriteDomain(info);

  Operation *newOp =
      build(types, directions, names, domainInfo, newPortAnnos, newSym);
  newOp->setDiscardableAttrs(op->getDiscardableAttrDictionary());

  size_t begin = 0;
  for (size_t i = 0, e = op->getNumResults(); i != e; ++i) {
    size_t end = ends[i];
    Value oldResult = op->getResult(i);
    // A port that was not split has exactly one new result of the same type and can be replaced
    // directly. The type has to be compared too: a bundle with a single field also has one new
    // result, but its users expect the bundle and must go through processUsers.
    if (end - begin == 1 &&
        newOp->getResult(begin).getType() == oldResult.getType()) {
      oldResult.replaceAllUsesWith(newOp->getResult(begin));
    } else {
      SmallVector<Value> pieces;
      for (size_t k = begin; k != end; ++k)
        pieces.push_back(newOp->getResult(k));
      processUsers(oldResult, pieces);
    }
    begin = end;
  }
  return true;
}

bool TypeLoweringVisitor::visitDecl(InstanceOp op) {
  auto mode =
      getInstanceMode(symTable.lookup(op.getModuleNameAttr().getAttr()));
  if (!mode)
    return false;
  return lowerInstanceLike(
      op, *mode, op.getPortAnnotations(),
      [&](ArrayRef<Type> types, ArrayRef<Direction> directions,
          ArrayRef<Attribute> names, ArrayRef<Attribute> domainInfo,
          ArrayRef<Attribute> portAnnos, hw::InnerSymAttr sym) -> Operation * {
        return InstanceOp::create(
            builder, types, op.getModuleName(), op.getName(),
            op.getNameKind(), directions, names, domainInfo,
            op.getAnnotations().getValue(), portAnnos,
            op.getLayers().getValue(), op.getLowerToBind(), op.getDoNotPrint(),
            sym);
      });
}

bool TypeLoweringVisitor::visitDecl(InstanceChoiceOp op) {
  // The operation has one port list for its cases, and the mode is taken from the default target
  // alone. This is right only while the modules of the other cases have their ports split in the
  // same way, which the convention table has to ensure.
  auto mode = getInstanceMode(
      SymbolTable::lookupNearestSymbolFrom(op, op.getDefaultTargetAttr()));
  if (!mode)
    return false;
  return lowerInstanceLike(
      op, *mode, op.getPortAnnotations(),
      [&](ArrayRef<Type> types, ArrayRef<Direction> directions,
          ArrayRef<Attribute> names, ArrayRef<Attribute> domainInfo,
          ArrayRef<Attribute> portAnnos, hw::InnerSymAttr sym) -> Operation * {
        return InstanceChoiceOp::create(
            builder, types, op.getModuleNames(), op.getCaseNames(),
            op.getName(), op.getNameKind(), directions, names, domainInfo,
            op.getAnnotations().getValue(), portAnnos,
            op.getLayers().getValue(), op.getInstanceMacroAttr(), sym);
      });
}

//===----------------------------------------------------------------------===//
// Memories
//===----------------------------------------------------------------------===//

ArrayAttr TypeLoweringVisitor::remapMemPortAnnotations(
    MemOp op, size_t port, const FlatBundleFieldEntry &field,
    BundleType newPortType) {
  auto oldPortType = type_dyn_cast<BundleType>(op.getResult(port).getType());
  SmallVector<Attribute> result;
  auto annos = op.getPortAnnotation(port);
  if (!annos || !oldPortType)
    return ArrayAttr::get(context, result);
  // The highest field ID inside this field, counted from the field itself. It is 0 for a ground
  // field, so the range test below then accepts a single ID.
  uint64_t maxID = hw::FieldIdImpl::getMaxFieldID(field.type);
  auto i32 = IntegerType::get(context, 32);
  for (auto attr : annos) {
    auto dict = dyn_cast<DictionaryAttr>(attr);
    if (!dict) {
      result.push_back(attr);
      continue;
    }
    Annotation anno(dict);
    uint64_t id = anno.getFieldID();
    if (id == 0) {
      result.push_back(dict);
      continue;
    }
    // An ID beyond the port type points at no part of it, and the index look-up below needs an ID
    // within the type, so such an annotation is left out.
    if (id > oldPortType.getMaxFieldID())
      continue;
    uint64_t element = oldPortType.getIndexForFieldID(id);
    uint64_t elementID = oldPortType.getFieldID(element);
    // Elements keep their order in the new port but not their field IDs, because the data gets
    // smaller. If rdata holds {a, b} and has ID 4, then wmode is 7 and wdata is 8; in the memory
    // for a ground field a they are 4, 5 and 6.
    uint64_t newElementID = newPortType.getFieldID(element);
    if (id == elementID) {
      anno.setMember("norvex.fieldID", IntegerAttr::get(i32, newElementID));
      result.push_back(anno.getDict());
      continue;
    }
    // The data and mask elements are re-based onto the piece they hold for
    // this field, whether the data is a bundle or a vector; annotations
    // aimed at other fields of the data belong to the other memories.
    auto elementType = oldPortType.getElementType(element);
    if (!type_isa<BundleType, FVectorType>(elementType))
      continue;
    // The first ID that belongs to this field within the data or mask element. With data at ID 4
    // and fields a and b at IDs 1 and 2 inside it, b starts at 6. An annotation on ID 6 therefore
    // moves to ID 4 in the memory for b, and is dropped in the one for a.
    uint64_t lo = elementID + field.fieldID;
    if (id < lo || id > lo + maxID)
      continue;
    anno.setMember("norvex.fieldID",
                   IntegerAttr::get(i32, newElementID + (id - lo)));
    result.push_back(anno.getDict());
  }
  return ArrayAttr::get(context, result);
}

bool TypeLoweringVisitor::visitDecl(MemOp op) {
  auto dataType = op.getDataType();
  if (!dataType)
    return false;
  SmallVector<FlatBundleFieldEntry, 8> fields;
  if (!peelType(dataType, fields, memoryMode))
    return false;

  // A symbol names one memory, but the split makes one memory per field, so there is no single
  // piece that could carry it.
  if (auto sym = op.getInnerSymAttr(); sym && !sym.empty()) {
    op.emitError("has a symbol, but no symbols may exist on aggregates "
                 "passed through LowerTypes");
    encounteredError = true;
    return false;
  }

  SmallVector<Value> wires;
  for (size_t k = 0, e = op.getNumResults(); k != e; ++k) {
    if (op.getPortKind(k) == MemOp::PortKind::Debug) {
      op.emitOpError("cannot lower memory with debug port");
      encounteredError = true;
      return false;
    }
    auto result = op.getResult(k);
    // Each port is replaced by a wire of its old, unsplit type, so the existing users need not
    // know about the new memories. The wire is inserted before the memory and is therefore visited
    // later in the backward walk, where it is split like any other wire.
    auto wire = WireOp::create(
        builder, result.getType(),
        (op.getName() + "_" + op.getPortName(k)).str(),
        NameKindEnum::DroppableName, cache.aEmpty, hw::InnerSymAttr(), false);
    result.replaceAllUsesWith(wire.getResult());
    wires.push_back(wire.getResult());
  }

  SmallVector<MemOp> newMems;
  for (auto &field : fields) {
    SmallVector<Type> types;
    for (size_t k = 0, e = op.getNumResults(); k != e; ++k)
      types.push_back(MemOp::getTypeForPort(op.getDepth(), field.type,
                                            op.getPortKind(k), 0));
    SmallVector<Attribute> portAnnos;
    for (size_t k = 0, e = op.getNumResults(); k != e; ++k)
      portAnnos.push_back(remapMemPortAnnotations(
          op, k, field, type_cast<BundleType>(types[k])));
    auto newMem = MemOp::create(
        builder, types, op.getReadLatency(), op.getWriteLatency(),
        op.getDepth(), op.getRuw(), op.getPortNames().getValue(),
        (op.getName() + field.suffix).str(), op.getNameKind(),
        op.getAnnotations(), cache.aEmpty, op.getInnerSymAttr(),
        op.getInitAttr(), op.getPrefixAttr());
    newMem.setAllPortAnnotations(portAnnos);
    newMems.push_back(newMem);
  }

  for (size_t k = 0, e = op.getNumResults(); k != e; ++k) {
    auto portType = type_cast<BundleType>(op.getResult(k).getType());
    for (size_t x = 0, ex = portType.getNumElements(); x != ex; ++x) {
      auto element = portType.getElement(x);
      Value s = SubfieldOp::create(builder, wires[k], x);
      auto name = element.name.getValue();
      if (name == "data" || name == "mask" || name == "wdata" ||
          name == "wmask" || name == "rdata") {
        // Only these elements have the shape of the data, the mask included, so the field index is
        // valid in them and each new memory gets its own part.
        for (auto [f, field] : llvm::enumerate(fields)) {
          Value v = getSubWhatever(s, field.index);
          Value m = SubfieldOp::create(builder, newMems[f].getResult(k), x);
          // A flipped element, such as the data of a read port, is driven by the memory, so the
          // wire is the destination. The others are driven by the users, so there the memory is
          // the destination.
          if (element.isFlip)
            emitConnect(builder, v, m);
          else
            emitConnect(builder, m, v);
        }
      } else {
        // Address, enable, clock and similar elements are the same for all the pieces, so the wire
        // drives them in each new memory. The memories thus act in step as the single one did.
        for (auto newMem : newMems) {
          Value m = SubfieldOp::create(builder, newMem.getResult(k), x);
          emitConnect(builder, m, s);
        }
      }
    }
  }
  return true;
}

//===----------------------------------------------------------------------===//
// Connections
//===----------------------------------------------------------------------===//

template <typename ConnectTy>
bool TypeLoweringVisitor::visitConnect(ConnectTy op) {
  // Dynamic indices are dealt with before the type is looked at, since even a connection of ground
  // type can write through one. The writes this creates are connections too, and the walk reaches
  // them inside their conditional blocks.
  if (processSAPath(op))
    return true;
  SmallVector<FlatBundleFieldEntry, 8> fields;
  // Connections are split under the None mode, whatever mode the declarations use. An aggregate
  // that is kept whole is then still connected field by field, through static accesses.
  if (!peelType(op.getDest().getType(), fields, PreserveAggregate::None))
    return false;
  for (auto &field : fields) {
    Value src = getSubWhatever(op.getSrc(), field.index);
    Value dst = getSubWhatever(op.getDest(), field.index);
    // A flipped field flows from the destination to the source. Connecting d to s of type {a, flip
    // b} gives d.a driven by s.a, and s.b driven by d.b.
    if (field.isOutput)
      std::swap(src, dst);
    if constexpr (std::is_same_v<ConnectTy, ConnectOp>)
      emitConnect(builder, dst, src);
    else
      MatchingConnectOp::create(builder, dst, src);
  }
  return true;
}

bool TypeLoweringVisitor::visitRefDefine(RefDefineOp op) {
  SmallVector<FlatBundleFieldEntry, 8> fields;
  // Uses the body mode, unlike the data connections, so a probe that stays whole is also defined
  // as a whole.
  if (!peelType(op.getDest().getType(), fields, bodyMode))
    return false;
  for (auto &field : fields) {
    Value dst = RefSubOp::create(builder, op.getDest(), field.index);
    Value src = RefSubOp::create(builder, op.getSrc(), field.index);
    RefDefineOp::create(builder, dst, src);
  }
  return true;
}

void TypeLoweringVisitor::lowerSAWritePath(Operation *connect,
                                           ArrayRef<Operation *> path,
                                           size_t saIndex, uint64_t element) {
  auto sa = cast<SubaccessOp>(path[saIndex]);
  Value v = SubindexOp::create(builder, sa.getInput(), element);
  // For a destination v[i].a[2] the path is [2], .a, [i] with saIndex 2, and element 1 gives
  // v[1].a[2]. A second dynamic index further down is copied as a dynamic access and expanded when
  // the walk enters the conditional block.
  for (size_t i = saIndex; i-- > 0;) {
    Operation *access = path[i];
    if (auto sub = dyn_cast<SubfieldOp>(access))
      v = SubfieldOp::create(builder, v, sub.getFieldIndex());
    else if (auto sub = dyn_cast<SubindexOp>(access))
      v = SubindexOp::create(builder, v, sub.getIndex());
    else
      v = SubaccessOp::create(builder, v, cast<SubaccessOp>(access).getIndex());
  }
  emitConnect(builder, v, connect->getOperand(1));
}

bool TypeLoweringVisitor::processSAPath(Operation *connect) {
  SmallVector<Operation *> path;
  Value dest = connect->getOperand(0);
  // The path is collected from the written value towards the root: path[0] is the access nearest
  // the connection and the last entry is the one on the declaration.
  while (auto *def = dest.getDefiningOp()) {
    if (!isa<SubaccessOp, SubfieldOp, SubindexOp>(def))
      break;
    path.push_back(def);
    dest = def->getOperand(0);
  }

  // Search from the root end for the first access the walk cannot resolve
  // statically.
  std::optional<size_t> found;
  bool noElement = false;
  for (size_t i = path.size(); i-- > 0;) {
    auto sa = dyn_cast<SubaccessOp>(path[i]);
    if (!sa)
      continue;
    uint64_t length = type_cast<FVectorType>(sa.getInput().getType())
                          .getNumElements();
    if (length == 0) {
      found = i;
      noElement = true;
      break;
    }
    if (auto constant = sa.getIndex().getDefiningOp<ConstantOp>()) {
      // A constant index past the end writes no element: the connection is
      // removed, as for an empty vector, instead of becoming a write through
      // a sub-index out of range.
      if (isOutOfRange(constant.getValue(), length)) {
        found = i;
        noElement = true;
        break;
      }
      // A constant index within range is left in the path. It does not call for a conditional
      // write, and visitSubaccess later turns the access into a static one.
      continue;
    }
    found = i;
    break;
  }
  if (!found)
    return false;

  auto sa = cast<SubaccessOp>(path[*found]);
  if (!noElement) {
    uint64_t length =
        type_cast<FVectorType>(sa.getInput().getType()).getNumElements();
    unsigned width = getIndexWidth(length);
    auto indexType = UIntType::get(context, width);
    // A vector of 3 elements gives 2-bit constants 0, 1 and 2 and three conditional writes, of
    // which at most one takes effect. If the index is 3 at run time, no condition holds and
    // nothing is written.
    for (uint64_t j = 0; j != length; ++j) {
      Value constant = ConstantOp::create(builder, indexType, APInt(width, j));
      Value cond =
          builder.createOrFold<EQPrimOp>(sa.getIndex(), constant);
      WhenOp::create(builder, cond, false, [&] {
        lowerSAWritePath(connect, path, *found, j);
      });
    }
  }

  // Dropping the operands releases the destination, so that the accesses leading to it can become
  // unused. The connection itself is erased by lowerBlock.
  connect->eraseOperands(0, connect->getNumOperands());
  for (auto *access : path) {
    // The accesses are erased from the connection towards the root, each one releasing the next.
    // The first one with another user ends the loop, since that access still needs the ones above
    // it.
    if (!access->use_empty())
      break;
    access->erase();
  }
  return true;
}

//===----------------------------------------------------------------------===//
// Pass
//===----------------------------------------------------------------------===//

namespace {


struct LowerTypesPass
    : public firrtl::impl::LowerFIRRTLTypesBase<LowerTypesPass> {
  using LowerFIRRTLTypesBase::LowerFIRRTLTypesBase;
  void runOnOperation() override;
};

} // namespace

void LowerTypesPass::runOnOperation() {
  auto circuit = getOperation();
  auto *context = &getContext();
  auto &instanceGraph = getAnalysis<InstanceGraph>();
  auto &symTable = getAnalysis<SymbolTable>();
  AttrCache cache(context);

  // The port convention of every module; a module that an instance choice
  // instantiates is scalarized, whatever its own convention.
  ConventionTable conventions;
  SmallVector<FModuleLike> modules;
  for (auto &op : *circuit.getBodyBlock()) {
    auto module = dyn_cast<FModuleLike>(&op);
    if (!module)
      continue;
    // The table has to cover all the modules before any of them is lowered, because lowering an
    // instance looks up the convention of a different module from the one being worked on.
    conventions[module] = getLoweringConvention(module, instanceGraph);
    modules.push_back(module);
  }

  PreserveMode aggregateMode = preserveAggregate;
  PreserveMode memoryMode = preserveMemories;
  size_t firstFailure =
      forEachModuleUntilFailure(context, modules.size(), [&](size_t i) {
        auto module = modules[i];
        // The attribute affects only values inside the body. The ports still follow the module's
        // convention, so the instances of this module are not affected by it.
        PreserveMode bodyMode = aggregateMode;
        if (auto attr = module->getAttrOfType<ConventionAttr>(
                "body_type_lowering");
            attr && attr.getValue() == Convention::Scalarized)
          bodyMode = PreserveAggregate::None;
        // Each module gets its own visitor, so the builder, the listener and the error flag are
        // not shared between threads. The symbol table, the attribute cache and the convention
        // table are shared, and the visitor only looks things up in them.
        TypeLoweringVisitor visitor(context, aggregateMode, bodyMode,
                                    memoryMode, symTable, cache, conventions);
        return visitor.lowerModule(module);
      });
  // The result is an index into `modules`; a value equal to the number of modules means that no
  // module failed.
  if (firstFailure != modules.size())
    signalPassFailure();
}
