//===- ObjectModelIR.cpp - metadata as FIRRTL classes and objects ---------===//

#include "ObjectModelIR.h"
#include "norvex/Dialect/FIRRTL/FIRRTLDrivers.h"
#include "mlir/IR/SymbolTable.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

// A signless attribute takes the unsigned path, since only an explicitly signed type returns
// early. An si8 attribute with all bits set gives -1, while the same bits as ui8 or i8 are widened
// to nine bits and give 255. A ui8 value of 127 keeps its eight bits.
llvm::APSInt firrtl::toPropertyInteger(IntegerAttr attr) {
  APInt value = attr.getValue();
  auto intType = llvm::dyn_cast<IntegerType>(attr.getType());
  if (intType && intType.isSigned())
    return llvm::APSInt(value, /*isUnsigned=*/false);
  // An unsigned value with its top bit set needs one more bit to stay
  // non-negative as a signed integer.
  if (value.getBitWidth() > 0 && value.isNegative())
    value = value.zext(value.getBitWidth() + 1);
  return llvm::APSInt(value, /*isUnsigned=*/false);
}

// Tests the shape that addMemory relies on: it casts each extra-port entry to a dictionary and
// hands the converted values straight to assignField, with no check of its own. The entry must not
// be null, because dyn_cast does not accept a null attribute.
bool firrtl::isWellFormedExtraPort(Attribute entry) {
  auto dict = llvm::dyn_cast<DictionaryAttr>(entry);
  if (!dict)
    return false;
  // A bool is an integer attribute of one bit, but it would become a bool
  // property, which the integer "width" field cannot take.
  auto width = dict.get("width");
  // The null-tolerant integer test on the width has to come before the bool test, because a plain
  // isa must not be given a null attribute.
  return llvm::isa_and_nonnull<StringAttr>(dict.get("name")) &&
         llvm::isa_and_nonnull<StringAttr>(dict.get("direction")) &&
         llvm::isa_and_nonnull<IntegerAttr>(width) && !llvm::isa<BoolAttr>(width);
}

// pathCache receives a pointer to the same circuitNamespace in which createClass records its class
// names, so both draw on one set of circuit-level names. Its insertion point is the start of the
// circuit body, whereas the classes are appended at the end.
ObjectModelIR::ObjectModelIR(
    CircuitOp circuit, InstanceGraph &instanceGraph, InstanceInfo &instanceInfo,
    hw::InnerSymbolNamespaceCollection &moduleNamespaces)
    : context(circuit->getContext()), circuit(circuit),
      circuitNamespace(circuit), instanceGraph(instanceGraph),
      instanceInfo(instanceInfo), pathsCache(instanceGraph),
      pathCache(&circuitNamespace,
                OpBuilder::InsertPoint(circuit.getBodyBlock(),
                                       circuit.getBodyBlock()->begin())),
      moduleNamespaces(moduleNamespaces) {}

// The callback supplies the namespace of the module that holds the operation, so a symbol that has
// to be added is chosen against the names already recorded for that module.
hw::InnerRefAttr ObjectModelIR::getInnerRefTo(Operation *op) {
  return firrtl::getInnerRefTo(op, [&](FModuleLike mod) -> hw::InnerSymbolNamespace & {
    return moduleNamespaces.get(mod);
  });
}

// The operation and the path may both be null: addMemory passes them that way for a memory
// instance that has no usable path, which keeps its place in the hierarchy list.
Value ObjectModelIR::createPathRef(Operation *op, hw::HierPathOp path,
                                   ImplicitLocOpBuilder &builder) {
  return pathRefs.create(op, path, builder);
}

// Appends a class to the end of the circuit body. The two arrays run in parallel, one type per
// field name. On a name clash the error is reported at the circuit, nothing is created, and
// callers must pass the failure on.
FailureOr<ClassOp>
ObjectModelIR::createClass(StringRef name, ArrayRef<StringRef> fields,
                           ArrayRef<Type> types) {
  // The class names are fixed; a circuit that already holds one of them (a
  // module of that name, or the classes of an earlier run) would end with
  // two symbols of one name, so that is refused instead.
  if (SymbolTable::lookupSymbolIn(circuit, name)) {
    emitError(circuit.getLoc())
        << "cannot create metadata class '" << name
        << "': the circuit already has a symbol of that name";
    return failure();
  }
  auto b = ImplicitLocOpBuilder::atBlockEnd(UnknownLoc::get(context),
                                            circuit.getBodyBlock());
  auto nameAttr = StringAttr::get(context, name);
  ClassOp cls;
  // A class without fields starts with no ports. The metadata classes are made this way and then
  // grow by one output port with each addEntry call.
  if (fields.empty() && types.empty()) {
    cls = ClassOp::create(b, b.getLoc(), nameAttr, ArrayRef<PortInfo>{});
  } else {
    SmallVector<StringAttr> fieldNames;
    for (auto f : fields)
      fieldNames.push_back(StringAttr::get(context, f));
    cls = ClassOp::create(b, nameAttr, fieldNames, types);
  }
  circuitNamespace.add(name);
  return cls;
}

// Exposes an object as a new last output port of the class. The object must already be defined in
// this class's body, since the assignment that drives the port is appended to that same body.
void ObjectModelIR::addEntry(ClassOp cls, StringRef portName, Value object,
                             Location argLoc) {
  // The count is taken before the insertion, so it is the index of the new port and also of its
  // body argument. With three ports present the entry becomes port 3.
  unsigned index = cls.getNumPorts();
  PortInfo port(StringAttr::get(context, portName), object.getType(),
                Direction::Out);
  cls.insertPorts({{index, port}});
  // insertPorts adds the body argument; it takes the entry's location.
  BlockArgument arg = cls.getArgument(index);
  arg.setLoc(argLoc);
  auto b = ImplicitLocOpBuilder::atBlockEnd(argLoc, cls.getBodyBlock());
  PropAssignOp::create(b, arg, object);
}

// A schema class has two ports per field, and the one to assign comes first, so field k is set
// through port 2k. The "width" of an extra port, field 2, is therefore assigned through port 4.
void ObjectModelIR::assignField(ImplicitLocOpBuilder &b, Value object,
                                unsigned field, Value value) {
  auto sub = ObjectSubfieldOp::create(b, object, 2 * field);
  PropAssignOp::create(b, sub, value);
}

// Bool has to be tested before integer, because a BoolAttr is also an IntegerAttr and would
// otherwise become an integer constant. A null attribute or one of another kind yields a null
// value, which the caller must not assign to a field.
Value ObjectModelIR::toProperty(ImplicitLocOpBuilder &b, Attribute attr) {
  if (auto boolAttr = llvm::dyn_cast_or_null<BoolAttr>(attr))
    return BoolConstantOp::create(b, boolAttr);
  if (auto str = llvm::dyn_cast_or_null<StringAttr>(attr))
    return StringConstantOp::create(b, str);
  if (auto intAttr = llvm::dyn_cast_or_null<IntegerAttr>(attr))
    return FIntegerConstantOp::create(b, toPropertyInteger(intAttr));
  return {};
}

// Creates the three memory classes on first use, so a circuit with no recorded memory gets none of
// them. memoryMetadata doubles as the "done" mark and is set last, so once it is set both schemas
// exist too.
LogicalResult ObjectModelIR::ensureMemoryClasses() {
  if (memoryMetadata)
    return success();
  auto str = StringType::get(context);
  auto integer = FIntegerType::get(context);
  auto boolean = BoolType::get(context);
  auto path = PathType::get(context);
  auto extra = createClass("ExtraPortsMemorySchema",
                           {"name", "direction", "width"}, {str, str, integer});
  if (failed(extra))
    return failure();
  extraPortsSchema = *extra;
  // The extra-port schema has to exist before MemorySchema is described, because its instance type
  // is the element type of the "extraPorts" list.
  auto extraType = getInstanceTypeForClassLike(extraPortsSchema);
  // The order here is a contract with addMemory, which fills the fields by position: "hierarchy"
  // is field 10, "extraPorts" 12 and "preExtInstName" 13. Adding or moving a field means changing
  // the types below and the arrays and indices there as well.
  StringRef fields[] = {"name",          "depth",          "width",
                        "maskBits",      "readPorts",      "writePorts",
                        "readwritePorts", "writeLatency",  "readLatency",
                        "ruwBehavior",   "hierarchy",      "inDut",
                        "extraPorts",    "preExtInstName"};
  Type types[] = {str,
                  integer,
                  integer,
                  integer,
                  integer,
                  integer,
                  integer,
                  integer,
                  integer,
                  str,
                  ListType::get(llvm::cast<PropertyType>(path)),
                  boolean,
                  ListType::get(llvm::cast<PropertyType>(extraType)),
                  ListType::get(llvm::cast<PropertyType>(str))};
  auto schema = createClass("MemorySchema", fields, types);
  if (failed(schema))
    return failure();
  memorySchema = *schema;
  auto metadata = createClass("MemoryMetadata", {}, {});
  if (failed(metadata))
    return failure();
  memoryMetadata = *metadata;
  return success();
}

// Follows the scheme of ensureMemoryClasses: the schema comes first, and retimeMetadata is set
// last as the mark that both classes exist.
LogicalResult ObjectModelIR::ensureRetimeClasses() {
  if (retimeMetadata)
    return success();
  auto schema =
      createClass("RetimeModulesSchema", {"moduleName"}, {StringType::get(context)});
  if (failed(schema))
    return failure();
  retimeSchema = *schema;
  auto metadata = createClass("RetimeModulesMetadata", {}, {});
  if (failed(metadata))
    return failure();
  retimeMetadata = *metadata;
  return success();
}

// The field order is matched by the indices in addBlackBoxModule: 0 for the name, 1 for the design
// flag and 2 for the libraries.
LogicalResult ObjectModelIR::ensureBlackBoxClasses() {
  if (blackBoxMetadata)
    return success();
  auto str = StringType::get(context);
  Type types[] = {str, BoolType::get(context),
                  ListType::get(llvm::cast<PropertyType>(str))};
  auto schema = createClass("MorvaneBlackBoxModulesSchema",
                            {"moduleName", "inDut", "libraries"}, types);
  if (failed(schema))
    return failure();
  blackBoxSchema = *schema;
  auto metadata = createClass("MorvaneBlackBoxMetadata", {}, {});
  if (failed(metadata))
    return failure();
  blackBoxMetadata = *metadata;
  return success();
}

// Looks through all enclosing operations, not just the direct parent, so an instance nested in a
// when inside a layer block is found too.
static bool hasLayerBlockAncestor(Operation *op) {
  return op->getParentOfType<LayerBlockOp>() != nullptr;
}

// Records one generated memory as a MemorySchema object in the MemoryMetadata class. Constants,
// lists and the object are all built at the end of that class's body, where addEntry then exposes
// the object.
LogicalResult ObjectModelIR::addMemory(FMemModuleOp mem) {
  if (failed(ensureMemoryClasses()))
    return failure();
  Location loc = mem.getLoc();
  auto b = ImplicitLocOpBuilder::atBlockEnd(loc, memoryMetadata.getBodyBlock());
  auto module = llvm::cast<igraph::ModuleOpInterface>(mem.getOperation());

  SmallVector<Value> hierarchy, instNames;
  bool inDut = instanceInfo.anyInstanceInEffectiveDesign(module);
  // For a memory outside the design both lists stay empty. Otherwise each non-empty instance path
  // adds one instance name and one path reference, so the two lists stay the same length and in
  // step.
  if (inDut) {
    for (auto path : pathsCache.getAbsolutePaths(module)) {
      if (path.empty())
        continue;
      instNames.push_back(StringConstantOp::create(
          b, igraph::InstanceOpInterface(path.back()).getInstanceNameAttr()));
      // The memory is instantiated directly in the root module, so no enclosing instance is left
      // to refer to.
      if (path.size() == 1) {
        hierarchy.push_back(createPathRef(nullptr, {}, b));
        continue;
      }
      SmallVector<Attribute> refs;
      Operation *lastTaken = nullptr;
      bool underLayer = false, inside = false;
      // The memory's own instance is dropped, and references start with the first instance whose
      // parent module is the effective design. For instances dut in Top, a in Dut, b in A and mem
      // in B, the references are Dut::a and A::b, and the path targets b.
      for (auto inst : path.drop_back()) {
        if (!inside) {
          auto parent = inst->getParentOfType<FModuleLike>();
          if (parent && instanceInfo.isEffectiveDut(
                            llvm::cast<igraph::ModuleOpInterface>(
                                parent.getOperation())))
            inside = true;
        }
        if (!inside)
          continue;
        // A path that crosses a layer block inside the design is given up whole: the references
        // gathered so far are discarded and an empty path reference is recorded below.
        if (hasLayerBlockAncestor(inst)) {
          underLayer = true;
          break;
        }
        refs.push_back(getInnerRefTo(inst));
        lastTaken = inst;
      }
      // The references are also empty when the memory sits directly in the design module, as only
      // the instance of the design itself precedes it and that one is skipped.
      if (underLayer || refs.empty()) {
        hierarchy.push_back(createPathRef(nullptr, {}, b));
        continue;
      }
      auto hierPath = pathCache.getOrCreatePath(ArrayAttr::get(context, refs),
                                                loc, "memHier");
      hierarchy.push_back(createPathRef(lastTaken, hierPath, b));
    }
  }

  auto str = StringType::get(context);
  auto instNameList = ListCreateOp::create(
      b, ListType::get(llvm::cast<PropertyType>(str)), instNames);
  auto pathList = ListCreateOp::create(
      b,
      ListType::get(llvm::cast<PropertyType>(PathType::get(context))),
      hierarchy);

  auto object = ObjectOp::create(b, memorySchema, mem.getModuleName());

  SmallVector<Value> extraObjects;
  if (auto extra = mem.getExtraPortsAttr()) {
    for (auto entry : extra) {
      auto dict = llvm::cast<DictionaryAttr>(entry);
      auto extraObj = ObjectOp::create(b, extraPortsSchema, "extraPorts");
      assignField(b, extraObj, 0, toProperty(b, dict.get("name")));
      assignField(b, extraObj, 1, toProperty(b, dict.get("direction")));
      assignField(b, extraObj, 2, toProperty(b, dict.get("width")));
      extraObjects.push_back(extraObj);
    }
  }
  // The list type is read back from port 24 of the schema, the assignable port of field 12, so it
  // matches the declared type of "extraPorts".
  auto extraList = ListCreateOp::create(
      b, llvm::cast<TypeAttr>(memorySchema.getPortTypes()[2 * 12]).getValue(), extraObjects);

  // Each field is converted from its attribute right before it is assigned,
  // as the extra-port fields above are; the hierarchy, extra-port and
  // instance-name lists were built before the object.
  auto u32 = [&](uint32_t v) -> Attribute {
    // The explicit unsigned type makes toPropertyInteger keep large values positive: a 32-bit
    // value with its top bit set becomes a 33-bit one.
    return IntegerAttr::get(IntegerType::get(context, 32, IntegerType::Unsigned),
                            v);
  };
  Attribute fields[] = {
      mem.getModuleNameAttr(),
      IntegerAttr::get(IntegerType::get(context, 64, IntegerType::Unsigned),
                       APInt(64, mem.getDepth())),
      u32(mem.getDataWidth()),
      u32(mem.getMaskBits()),
      u32(mem.getNumReadPorts()),
      u32(mem.getNumWritePorts()),
      u32(mem.getNumReadWritePorts()),
      u32(mem.getWriteLatency()),
      u32(mem.getReadLatency()),
      StringAttr::get(context, stringifyRUWBehavior(mem.getRuw())),
      {},
      BoolAttr::get(context, inDut),
      {},
      {}};
  // Fields 10, 12 and 13 have a null attribute above, which is the signal to take the ready-made
  // list at the same index here instead of calling toProperty.
  Value lists[std::size(fields)] = {};
  lists[10] = pathList;
  lists[12] = extraList;
  lists[13] = instNameList;
  for (auto [k, attr] : llvm::enumerate(fields))
    assignField(b, object, k, attr ? toProperty(b, attr) : lists[k]);

  // Module names are unique within a circuit, so the port names differ as long as a memory is
  // added once.
  addEntry(memoryMetadata, (mem.getModuleName() + "_field").str(), object,
           loc);
  return success();
}

LogicalResult ObjectModelIR::addRetimeModule(FModuleLike module) {
  if (failed(ensureRetimeClasses()))
    return failure();
  Location loc = module.getLoc();
  auto b = ImplicitLocOpBuilder::atBlockEnd(loc, retimeMetadata.getBodyBlock());
  auto object = ObjectOp::create(b, retimeSchema, module.getModuleName());
  assignField(b, object, 0,
              StringConstantOp::create(b, module.getModuleNameAttr()));
  addEntry(retimeMetadata, (module.getModuleName() + "_field").str(), object,
           loc);
  return success();
}

// The "moduleName" field holds the defname, while the object and its port are named after the
// module symbol. Several external modules may share a defname, but not a symbol.
LogicalResult ObjectModelIR::addBlackBoxModule(FExtModuleOp ext, bool inDut,
                                               ArrayRef<StringRef> libs) {
  if (failed(ensureBlackBoxClasses()))
    return failure();
  Location loc = ext.getLoc();
  auto b =
      ImplicitLocOpBuilder::atBlockEnd(loc, blackBoxMetadata.getBodyBlock());
  StringRef defname = ext.getDefname().value_or("");
  Value moduleName = StringConstantOp::create(b, b.getStringAttr(defname));
  Value inDutValue = BoolConstantOp::create(b, inDut);
  SmallVector<Value> libValues;
  // A library named like the defname reuses the constant made above instead of creating a second
  // one with the same text.
  for (auto lib : libs)
    libValues.push_back(lib == defname ? moduleName
                                       : StringConstantOp::create(
                                             b, b.getStringAttr(lib)));
  auto libList = ListCreateOp::create(
      b,
      ListType::get(llvm::cast<PropertyType>(StringType::get(context))),
      libValues);
  auto object = ObjectOp::create(b, blackBoxSchema, ext.getModuleName());
  assignField(b, object, 0, moduleName);
  assignField(b, object, 1, inDutValue);
  assignField(b, object, 2, libList);
  addEntry(blackBoxMetadata, (ext.getModuleName() + "_field").str(), object,
           loc);
  return success();
}

// Call this after the last add call, because an object's type lists the ports its class has when
// the object is created. A null value means success with nothing to record; failure means the
// class name is already taken.
FailureOr<Value> ObjectModelIR::instantiateVarnelMetadata(FModuleOp top) {
  if (!blackBoxMetadata && !memoryMetadata && !retimeMetadata &&
      !instanceInfo.hasDut())
    return Value();
  auto cls = createClass("Varnel_Metadata", {}, {});
  if (failed(cls))
    return failure();
  ClassOp metadata = *cls;
  Location topLoc = top.getLoc();
  auto b = ImplicitLocOpBuilder::atBlockEnd(topLoc, metadata.getBodyBlock());
  // The suffix is the number of ports present before the entry is added. With all three kinds the
  // names are blackbox_field_0, memory_field_1 and retime_field_2; with memories alone it is
  // memory_field_0.
  auto portName = [&](StringRef kind) {
    return (kind + "_field_" + Twine(metadata.getNumPorts())).str();
  };
  std::pair<ClassOp, StringRef> kinds[] = {
      {blackBoxMetadata, "blackbox"},
      {memoryMetadata, "memory"},
      {retimeMetadata, "retime"}};
  StringRef objectNames[] = {"blackbox_metadata", "memory_metadata",
                             "retime_modules_metadata"};
  for (auto [i, kind] : llvm::enumerate(kinds)) {
    if (!kind.first)
      continue;
    b.setInsertionPointToEnd(metadata.getBodyBlock());
    auto object = ObjectOp::create(b, kind.first, objectNames[i]);
    addEntry(metadata, portName(kind.second), object, topLoc);
  }
  if (instanceInfo.hasDut()) {
    auto dut = instanceInfo.getDut();
    b.setInsertionPointToEnd(metadata.getBodyBlock());
    SmallVector<Value> paths;
    // Unlike the memory paths, these run from the root module down to the instance of the design,
    // which is also the target. If the design is the root module itself, its path is empty and
    // skipped, and the port carries an empty list.
    for (auto path : pathsCache.getAbsolutePaths(dut)) {
      if (path.empty())
        continue;
      SmallVector<Attribute> refs;
      for (auto inst : path)
        refs.push_back(getInnerRefTo(inst));
      auto hierPath = pathCache.getOrCreatePath(ArrayAttr::get(context, refs),
                                                dut.getLoc(), "dutNLA");
      paths.push_back(createPathRef(path.back(), hierPath, b));
    }
    auto list = ListCreateOp::create(
        b,
        ListType::get(llvm::cast<PropertyType>(PathType::get(context))),
        paths);
    addEntry(metadata, portName("dutModulePath"), list, topLoc);
  }
  // Only this outermost object is placed in the top module; the per-kind objects are reached
  // through its ports. It is created last so that its type includes the entries added above.
  auto tb = ImplicitLocOpBuilder::atBlockEnd(UnknownLoc::get(context),
                                             top.getBodyBlock());
  return Value(ObjectOp::create(tb, metadata, "varnel_metadata"));
}
