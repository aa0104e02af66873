#ifndef NORVEX_FIRRTL_FIRRTLOPINTERFACES_TD
#define NORVEX_FIRRTL_FIRRTLOPINTERFACES_TD

// FModuleLike, FInstanceLike, FConnectLike, Forceable, FNamableOp, ClassLike.

include "mlir/IR/OpBase.td"
include "mlir/IR/SymbolInterfaces.td"
include "norvex/Support/InstanceGraphInterface.td"

//===----------------------------------------------------------------------===//
// Attribute constraints shared by the FIRRTL operation definitions
//===----------------------------------------------------------------------===//

// An "annotations" attribute: an array of dictionaries.
def AnnotationArrayAttr
    : TypedArrayAttrBase<DictionaryAttr, "array of annotations">;
// A "portAnnotations" attribute: empty, or one annotation array per port.
// An array of layer references (SymbolRefAttr), defaulting to empty.
def LayerArrayAttr : TypedArrayAttrBase<SymbolRefAttr, "array of layers"> {
  let constBuilderCall = "$_builder.getArrayAttr($0)";
}
def PortAnnotationsAttr
    : TypedArrayAttrBase<AnnotationArrayAttr, "per-port annotation arrays">;

//===----------------------------------------------------------------------===//
// FModuleLike
//===----------------------------------------------------------------------===//

// Every module-like operation keeps its ports in seven parallel inherent
// attributes: "portDirections" (DenseBoolArrayAttr, true = output),
// "portNames", "portTypes", "portAnnotations" (empty or one array per port),
// "portSymbols" (empty or one InnerSymAttr per port), "portLocations" and
// "domainInfo" (empty or one array of domain port indices per port). The
// default implementations below read and write those attributes generically,
// so every module-like shares one implementation of port editing.
def FModuleLike : OpInterface<"FModuleLike", [Symbol, ModuleOpInterface]> {
  let cppNamespace = "::norvex::firrtl";
  let description = "A FIRRTL module-like operation with a list of ports.";

  let methods = [
    //===------------------------------------------------------------------===//
    // Port directions
    //===------------------------------------------------------------------===//
    InterfaceMethod<"Port directions, packed; true means output.",
      "::mlir::DenseBoolArrayAttr", "getPortDirectionsAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::DenseBoolArrayAttr>(
            "portDirections");
      }]>,
    InterfaceMethod<"Port directions, one bit per port (true = output).",
      "::llvm::ArrayRef<bool>", "getPortDirections", (ins), [{}], [{
        return $_op.getPortDirectionsAttr().asArrayRef();
      }]>,
    InterfaceMethod<"The direction of port `portIndex`.",
      "::norvex::firrtl::Direction", "getPortDirection",
      (ins "size_t":$portIndex), [{}], [{
        return $_op.getPortDirections()[portIndex]
                   ? ::norvex::firrtl::Direction::Out
                   : ::norvex::firrtl::Direction::In;
      }]>,

    //===------------------------------------------------------------------===//
    // Port names
    //===------------------------------------------------------------------===//
    InterfaceMethod<"Port names (StringAttrs).",
      "::mlir::ArrayAttr", "getPortNamesAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("portNames");
      }]>,
    InterfaceMethod<"Port names (StringAttrs).",
      "::mlir::ArrayAttr", "getPortNames", (ins), [{}], [{
        return $_op.getPortNamesAttr();
      }]>,
    InterfaceMethod<"The name of port `portIndex`.",
      "::mlir::StringAttr", "getPortNameAttr", (ins "size_t":$portIndex),
      [{}], [{
        return ::llvm::cast<::mlir::StringAttr>(
            $_op.getPortNamesAttr()[portIndex]);
      }]>,
    InterfaceMethod<"The name of port `portIndex`.",
      "::llvm::StringRef", "getPortName", (ins "size_t":$portIndex), [{}], [{
        return $_op.getPortNameAttr(portIndex).getValue();
      }]>,

    //===------------------------------------------------------------------===//
    // Port types
    //===------------------------------------------------------------------===//
    InterfaceMethod<"Port types (TypeAttrs).",
      "::mlir::ArrayAttr", "getPortTypesAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("portTypes");
      }]>,
    InterfaceMethod<"Port types (TypeAttrs).",
      "::mlir::ArrayAttr", "getPortTypes", (ins), [{}], [{
        return $_op.getPortTypesAttr();
      }]>,
    InterfaceMethod<"The type of port `portIndex`.",
      "::mlir::Type", "getPortType", (ins "size_t":$portIndex), [{}], [{
        return ::llvm::cast<::mlir::TypeAttr>(
            $_op.getPortTypesAttr()[portIndex]).getValue();
      }]>,
    InterfaceMethod<[{Replace the port types. Block arguments of a body are
        not changed; the caller keeps them consistent.}],
      "void", "setPortTypesAttr", (ins "::mlir::ArrayAttr":$types), [{}], [{
        $_op->setAttr("portTypes", types);
      }]>,

    //===------------------------------------------------------------------===//
    // Port locations
    //===------------------------------------------------------------------===//
    InterfaceMethod<"Port locations (LocationAttrs).",
      "::mlir::ArrayAttr", "getPortLocationsAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>(
            "portLocations");
      }]>,
    InterfaceMethod<"Port locations (LocationAttrs).",
      "::mlir::ArrayAttr", "getPortLocations", (ins), [{}], [{
        return $_op.getPortLocationsAttr();
      }]>,
    InterfaceMethod<"The location of port `portIndex`.",
      "::mlir::Location", "getPortLocation", (ins "size_t":$portIndex),
      [{}], [{
        return ::mlir::Location(::llvm::cast<::mlir::LocationAttr>(
            $_op.getPortLocationsAttr()[portIndex]));
      }]>,
    InterfaceMethod<"Replace the port locations.",
      "void", "setPortLocationsAttr", (ins "::mlir::ArrayAttr":$locs), [{}],
      [{ $_op->setAttr("portLocations", locs); }]>,

    //===------------------------------------------------------------------===//
    // Port annotations
    //===------------------------------------------------------------------===//
    InterfaceMethod<"Port annotations: empty, or one ArrayAttr per port.",
      "::mlir::ArrayAttr", "getPortAnnotationsAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>(
            "portAnnotations");
      }]>,
    InterfaceMethod<"Port annotations: empty, or one ArrayAttr per port.",
      "::mlir::ArrayAttr", "getPortAnnotations", (ins), [{}], [{
        return $_op.getPortAnnotationsAttr();
      }]>,
    InterfaceMethod<"The annotations of port `portIndex` (never null).",
      "::mlir::ArrayAttr", "getAnnotationsAttrForPort",
      (ins "size_t":$portIndex), [{}], [{
        return ::norvex::firrtl::detail::getAnnotationsAttrForPort(
            $_op, portIndex);
      }]>,
    InterfaceMethod<"Replace the port annotations.",
      "void", "setPortAnnotationsAttr", (ins "::mlir::ArrayAttr":$annos),
      [{}], [{ $_op->setAttr("portAnnotations", annos); }]>,

    //===------------------------------------------------------------------===//
    // Port symbols
    //===------------------------------------------------------------------===//
    InterfaceMethod<"Port symbols: empty, or one InnerSymAttr per port.",
      "::mlir::ArrayAttr", "getPortSymbolsAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("portSymbols");
      }]>,
    InterfaceMethod<"Port symbols: empty, or one InnerSymAttr per port.",
      "::mlir::ArrayAttr", "getPortSymbols", (ins), [{}], [{
        return $_op.getPortSymbolsAttr();
      }]>,
    InterfaceMethod<"The symbol of port `portIndex`, null when it has none.",
      "::norvex::hw::InnerSymAttr", "getPortSymbolAttr",
      (ins "size_t":$portIndex), [{}], [{
        return ::norvex::firrtl::detail::getPortSymbolAttr($_op, portIndex);
      }]>,
    InterfaceMethod<"Set (or, with null or an empty symbol, clear) the symbol "
      "of port `portIndex`.",
      "void", "setPortSymbolAttr",
      (ins "size_t":$portIndex, "::norvex::hw::InnerSymAttr":$sym), [{}], [{
        ::norvex::firrtl::detail::setPortSymbolAttr($_op, portIndex, sym);
      }]>,
    InterfaceMethod<[{Replace all port symbols: `syms` is empty or has one
        InnerSymAttr (possibly empty) per port; stored as the empty array when
        no port has a symbol.}],
      "void", "setPortSymbols", (ins "::llvm::ArrayRef<::mlir::Attribute>":$syms),
      [{}], [{ ::norvex::firrtl::detail::setPortSymbols($_op, syms); }]>,
    InterfaceMethod<"Replace the raw port symbol array.",
      "void", "setPortSymbolsAttr", (ins "::mlir::ArrayAttr":$syms), [{}],
      [{ $_op->setAttr("portSymbols", syms); }]>,

    //===------------------------------------------------------------------===//
    // Domain information
    //===------------------------------------------------------------------===//
    InterfaceMethod<[{Domain information: empty, or per port an ArrayAttr of
        the indices of the domain ports it is associated with.}],
      "::mlir::ArrayAttr", "getDomainInfoAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("domainInfo");
      }]>,
    InterfaceMethod<"Domain information (see getDomainInfoAttr).",
      "::mlir::ArrayAttr", "getDomainInfo", (ins), [{}], [{
        return $_op.getDomainInfoAttr();
      }]>,
    InterfaceMethod<"The domain indices of port `portIndex` (never null).",
      "::mlir::ArrayAttr", "getDomainInfoAttrForPort",
      (ins "size_t":$portIndex), [{}], [{
        return ::norvex::firrtl::detail::getDomainInfoAttrForPort(
            $_op, portIndex);
      }]>,
    InterfaceMethod<"Replace the domain information.",
      "void", "setDomainInfoAttr", (ins "::mlir::ArrayAttr":$info), [{}],
      [{ $_op->setAttr("domainInfo", info); }]>,

    //===------------------------------------------------------------------===//
    // Whole ports
    //===------------------------------------------------------------------===//
    InterfaceMethod<"The number of ports.", "size_t", "getNumPorts", (ins),
      [{}], [{ return $_op.getPortTypesAttr().size(); }]>,
    InterfaceMethod<"Port `portIndex` as a record.",
      "::norvex::firrtl::PortInfo", "getPort", (ins "size_t":$portIndex),
      [{}], [{ return ::norvex::firrtl::detail::getPort($_op, portIndex); }]>,
    InterfaceMethod<"All ports as records.",
      "::llvm::SmallVector<::norvex::firrtl::PortInfo>", "getPorts", (ins),
      [{}], [{ return ::norvex::firrtl::detail::getPorts($_op); }]>,
    InterfaceMethod<[{Insert ports. Each index is a position in the port list
        before insertion (an index at or past the end appends); entries with
        equal index keep their order. Domain indices of existing and inserted
        ports are given in the old numbering and renumbered. A body gets the
        matching block arguments.}],
      "void", "insertPorts",
      (ins "::llvm::ArrayRef<std::pair<unsigned, ::norvex::firrtl::PortInfo>>":$ports),
      [{}], [{ ::norvex::firrtl::detail::insertPorts($_op, ports); }]>,
    InterfaceMethod<[{Erase the ports whose bits are set (current numbering),
        with their block arguments, which must be unused. Domain indices
        naming erased ports are dropped, the rest renumbered.}],
      "void", "erasePorts", (ins "const ::llvm::BitVector &":$portIndices),
      [{}], [{ ::norvex::firrtl::detail::erasePorts($_op, portIndices); }]>,

    //===------------------------------------------------------------------===//
    // Module attributes
    //===------------------------------------------------------------------===//
    InterfaceMethod<"The lowering convention (internal for kinds without one).",
      "::norvex::firrtl::Convention", "getConvention", (ins), [{}], [{
        if (auto attr = $_op->template getAttrOfType<
                ::norvex::firrtl::ConventionAttr>("convention"))
          return attr.getValue();
        return ::norvex::firrtl::Convention::Internal;
      }]>,
    InterfaceMethod<"Set the lowering convention where the kind has one.",
      "void", "setConvention", (ins "::norvex::firrtl::Convention":$value),
      [{}], [{
        if ($_op->template getAttrOfType<::norvex::firrtl::ConventionAttr>(
                "convention"))
          $_op->setAttr("convention", ::norvex::firrtl::ConventionAttr::get(
                                          $_op->getContext(), value));
      }]>,
    InterfaceMethod<"The enabled layers (ArrayAttr of SymbolRefAttr).",
      "::mlir::ArrayAttr", "getLayersAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("layers");
      }]>,
    InterfaceMethod<"The enabled layers (ArrayAttr of SymbolRefAttr).",
      "::mlir::ArrayAttr", "getLayers", (ins), [{}],
      [{ return $_op.getLayersAttr(); }]>,
    InterfaceMethod<"Replace the enabled layers.",
      "void", "setLayersAttr", (ins "::mlir::ArrayAttr":$layers), [{}],
      [{ $_op->setAttr("layers", layers); }]>,
    InterfaceMethod<"The module's annotations.",
      "::mlir::ArrayAttr", "getAnnotationsAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("annotations");
      }]>,
    InterfaceMethod<"The module's annotations.",
      "::mlir::ArrayAttr", "getAnnotations", (ins), [{}],
      [{ return $_op.getAnnotationsAttr(); }]>,
    InterfaceMethod<"Replace the module's annotations.",
      "void", "setAnnotationsAttr", (ins "::mlir::ArrayAttr":$annos), [{}],
      [{ $_op->setAttr("annotations", annos); }]>,
  ];

  let verify = [{ return ::norvex::firrtl::detail::verifyModuleLikeOp($_op); }];
}

//===----------------------------------------------------------------------===//
// FInstanceLike
//===----------------------------------------------------------------------===//

// Instance-like operations have one result per port of the instantiated
// module and keep "portDirections", "portNames", "portAnnotations" and
// "domainInfo" like module-likes do.
def FInstanceLike : OpInterface<"FInstanceLike", [InstanceOpInterface]> {
  let cppNamespace = "::norvex::firrtl";
  let description = "An instantiation of a FIRRTL module-like, port-wise.";

  let methods = [
    InterfaceMethod<"Port directions, packed; true means output.",
      "::mlir::DenseBoolArrayAttr", "getPortDirectionsAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::DenseBoolArrayAttr>(
            "portDirections");
      }]>,
    InterfaceMethod<"Port directions, one bit per port (true = output).",
      "::llvm::ArrayRef<bool>", "getPortDirections", (ins), [{}], [{
        return $_op.getPortDirectionsAttr().asArrayRef();
      }]>,
    InterfaceMethod<"The direction of port `portIndex`.",
      "::norvex::firrtl::Direction", "getPortDirection",
      (ins "size_t":$portIndex), [{}], [{
        return $_op.getPortDirections()[portIndex]
                   ? ::norvex::firrtl::Direction::Out
                   : ::norvex::firrtl::Direction::In;
      }]>,
    InterfaceMethod<"Port names (StringAttrs).",
      "::mlir::ArrayAttr", "getPortNamesAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("portNames");
      }]>,
    InterfaceMethod<"Port names (StringAttrs).",
      "::mlir::ArrayAttr", "getPortNames", (ins), [{}],
      [{ return $_op.getPortNamesAttr(); }]>,
    InterfaceMethod<"The name of port `portIndex`.",
      "::mlir::StringAttr", "getPortNameAttr", (ins "size_t":$portIndex),
      [{}], [{
        return ::llvm::cast<::mlir::StringAttr>(
            $_op.getPortNamesAttr()[portIndex]);
      }]>,
    InterfaceMethod<"The name of port `portIndex`.",
      "::llvm::StringRef", "getPortName", (ins "size_t":$portIndex), [{}],
      [{ return $_op.getPortNameAttr(portIndex).getValue(); }]>,
    InterfaceMethod<"Domain information: empty, or one index array per port.",
      "::mlir::ArrayAttr", "getDomainInfoAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>("domainInfo");
      }]>,
    InterfaceMethod<"Domain information: empty, or one index array per port.",
      "::mlir::ArrayAttr", "getDomainInfo", (ins), [{}],
      [{ return $_op.getDomainInfoAttr(); }]>,
    InterfaceMethod<"The domain indices of port `portIndex` (never null).",
      "::mlir::ArrayAttr", "getPortDomain", (ins "size_t":$portIndex), [{}],
      [{
        return ::norvex::firrtl::detail::getDomainInfoAttrForPort(
            $_op, portIndex);
      }]>,
    InterfaceMethod<"Replace the domain information.",
      "void", "setDomainInfoAttr", (ins "::mlir::ArrayAttr":$info), [{}],
      [{ $_op->setAttr("domainInfo", info); }]>,
    InterfaceMethod<"Port annotations: empty, or one ArrayAttr per port.",
      "::mlir::ArrayAttr", "getPortAnnotationsAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<::mlir::ArrayAttr>(
            "portAnnotations");
      }]>,
    InterfaceMethod<"Port annotations: empty, or one ArrayAttr per port.",
      "::mlir::ArrayAttr", "getPortAnnotations", (ins), [{}],
      [{ return $_op.getPortAnnotationsAttr(); }]>,
    InterfaceMethod<"The annotations of port `portIndex` (never null).",
      "::mlir::ArrayAttr", "getAnnotationsAttrForPort",
      (ins "size_t":$portIndex), [{}], [{
        return ::norvex::firrtl::detail::getAnnotationsAttrForPort(
            $_op, portIndex);
      }]>,
    InterfaceMethod<"Replace the port annotations.",
      "void", "setPortAnnotationsAttr", (ins "::mlir::ArrayAttr":$annos),
      [{}], [{ $_op->setAttr("portAnnotations", annos); }]>,

    InterfaceMethod<[{Create, next to this op, a copy whose ports are the old
        ones with `ports` inserted (indices and domain indices in the old
        numbering, as FModuleLike::insertPorts). This op and its uses are not
        changed.}],
      "::norvex::firrtl::FInstanceLike", "cloneWithInsertedPorts",
      (ins "::llvm::ArrayRef<std::pair<unsigned, ::norvex::firrtl::PortInfo>>":$ports)>,
    InterfaceMethod<[{Create a copy with inserted ports, then move every use
        of an old result to the matching new one. This op is not erased.}],
      "::norvex::firrtl::FInstanceLike",
      "cloneWithInsertedPortsAndReplaceUses",
      (ins "::llvm::ArrayRef<std::pair<unsigned, ::norvex::firrtl::PortInfo>>":$ports),
      [{}], [{
        auto clone = $_op.cloneWithInsertedPorts(ports);
        ::norvex::firrtl::detail::replaceUsesAfterInsert(
            $_op.getOperation(), clone.getOperation(), ports);
        return clone;
      }]>,
    InterfaceMethod<[{Create, next to this op, a copy without the ports whose
        bits are set. This op and its uses are not changed.}],
      "::norvex::firrtl::FInstanceLike", "cloneWithErasedPorts",
      (ins "const ::llvm::BitVector &":$erasures)>,
    InterfaceMethod<[{Create a copy without the erased ports, then move the
        uses of every kept result to the matching new one. This op is not
        erased.}],
      "::norvex::firrtl::FInstanceLike", "cloneWithErasedPortsAndReplaceUses",
      (ins "const ::llvm::BitVector &":$erasures), [{}], [{
        auto clone = $_op.cloneWithErasedPorts(erasures);
        ::norvex::firrtl::detail::replaceUsesAfterErase(
            $_op.getOperation(), clone.getOperation(), erasures);
        return clone;
      }]>,
  ];
}

//===----------------------------------------------------------------------===//
// FConnectLike
//===----------------------------------------------------------------------===//

def FConnectLike : OpInterface<"FConnectLike"> {
  let cppNamespace = "::norvex::firrtl";
  let description = [{
    A connection from a source (operand 1) to a destination (operand 0).
    Connects with last-connect behaviour may be overridden by later connects;
    static single connects are the only driver of their destination.
  }];

  let methods = [
    InterfaceMethod<"The destination.", "::mlir::Value", "getDest", (ins),
      [{}], [{ return $_op->getOperand(0); }]>,
    InterfaceMethod<"The source.", "::mlir::Value", "getSrc", (ins),
      [{}], [{ return $_op->getOperand(1); }]>,
    StaticInterfaceMethod<"Whether a later connect overrides this one.",
      "bool", "hasLastConnectBehavior", (ins), [{}], [{ return false; }]>,
    StaticInterfaceMethod<"Whether this connect must be the only driver.",
      "bool", "hasStaticSingleConnectBehavior", (ins), [{}],
      [{ return false; }]>,
  ];

  let verify = [{
    if ($_op->getNumOperands() < 2)
      return $_op->emitOpError("must have a destination and a source");
    return ::mlir::success();
  }];
}

//===----------------------------------------------------------------------===//
// Forceable
//===----------------------------------------------------------------------===//

// A forceable declaration carries the unit attribute "forceable" and then has
// a second result, a forceable probe of its data type.
def Forceable : OpInterface<"Forceable"> {
  let cppNamespace = "::norvex::firrtl";
  let description = "A declaration that can be forced through a rwprobe.";

  let methods = [
    InterfaceMethod<"Whether the op has the forceable reference result.",
      "bool", "isForceable", (ins), [{}], [{
        return $_op->hasAttr("forceable");
      }]>,
    InterfaceMethod<"The data result (result 0).",
      "::mlir::Value", "getDataRaw", (ins), [{}],
      [{ return $_op->getResult(0); }]>,
    InterfaceMethod<"The data result (result 0).",
      "::mlir::TypedValue<::norvex::firrtl::FIRRTLBaseType>", "getData",
      (ins), [{}], [{
        return ::llvm::cast<::mlir::TypedValue<
            ::norvex::firrtl::FIRRTLBaseType>>($_op->getResult(0));
      }]>,
    InterfaceMethod<"The reference result (result 1), or null.",
      "::mlir::TypedValue<::norvex::firrtl::RefType>", "getDataRef", (ins),
      [{}], [{
        if (!$_op.isForceable())
          return {};
        return ::llvm::cast<::mlir::TypedValue<::norvex::firrtl::RefType>>(
            $_op->getResult(1));
      }]>,
    InterfaceMethod<"The type of the data result.",
      "::norvex::firrtl::FIRRTLBaseType", "getDataType", (ins), [{}], [{
        return ::llvm::cast<::norvex::firrtl::FIRRTLBaseType>(
            $_op->getResult(0).getType());
      }]>,
  ];

  let verify = [{ return ::norvex::firrtl::detail::verifyForceableOp($_op); }];
}

//===----------------------------------------------------------------------===//
// FNamableOp
//===----------------------------------------------------------------------===//

// Named declarations keep "name" (StringAttr) and "nameKind"
// (NameKindEnumAttr) as inherent attributes.
def FNamableOp : OpInterface<"FNamableOp"> {
  let cppNamespace = "::norvex::firrtl";
  let description = "A declaration with a name and a name kind.";

  let methods = [
    InterfaceMethod<"The name.", "::mlir::StringAttr", "getNameAttr", (ins),
      [{}], [{
        return $_op->template getAttrOfType<::mlir::StringAttr>("name");
      }]>,
    InterfaceMethod<"The name.", "::llvm::StringRef", "getName", (ins),
      [{}], [{ return $_op.getNameAttr().getValue(); }]>,
    InterfaceMethod<"Set the name.", "void", "setNameAttr",
      (ins "::mlir::StringAttr":$name), [{}],
      [{ $_op->setAttr("name", name); }]>,
    InterfaceMethod<"The name kind.", "::norvex::firrtl::NameKindEnumAttr",
      "getNameKindAttr", (ins), [{}], [{
        return $_op->template getAttrOfType<
            ::norvex::firrtl::NameKindEnumAttr>("nameKind");
      }]>,
    InterfaceMethod<"The name kind.", "::norvex::firrtl::NameKindEnum",
      "getNameKind", (ins), [{}],
      [{ return $_op.getNameKindAttr().getValue(); }]>,
    InterfaceMethod<"Set the name kind.", "void", "setNameKindAttr",
      (ins "::norvex::firrtl::NameKindEnumAttr":$kind), [{}],
      [{ $_op->setAttr("nameKind", kind); }]>,
    InterfaceMethod<"Whether the name may be dropped.", "bool",
      "hasDroppableName", (ins), [{}], [{
        return $_op.getNameKind() == ::norvex::firrtl::NameKindEnum::DroppableName;
      }]>,
  ];
}

//===----------------------------------------------------------------------===//
// ClassLike
//===----------------------------------------------------------------------===//

def ClassLike : OpInterface<"ClassLike", [Symbol]> {
  let cppNamespace = "::norvex::firrtl";
  let description = "A class or external class: its ports form an object type.";

  let methods = [
    InterfaceMethod<"The type of an object of this class.",
      "::norvex::firrtl::ClassType", "getInstanceType", (ins), [{}], [{
        return ::norvex::firrtl::detail::getInstanceTypeForClassLike($_op);
      }]>,
  ];
}

#endif
