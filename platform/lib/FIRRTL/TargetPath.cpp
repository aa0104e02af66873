//===- TargetPath.cpp - annotation target paths ---------------------------===//

#include "norvex/Dialect/FIRRTL/TargetPath.h"
#include "norvex/Dialect/HW/HWTypeInterfaces.h"
#include "llvm/ADT/StringExtras.h"

using namespace mlir;
using namespace norvex;
using namespace norvex::firrtl;

//===----------------------------------------------------------------------===//
// Text
//===----------------------------------------------------------------------===//

void TokenAnnoTarget::toVector(SmallVectorImpl<char> &out) const {
  // Prints the form tokenizePath reads back. Circuit C, module M, instance i of N, name r and
  // components a and 2 (an index) give "~C|M/i:N>r.a[2]". Output stops at the first missing level:
  // without a module nothing after the circuit is written, and without a name the components are
  // dropped.
  out.push_back('~');
  out.append(circuit.begin(), circuit.end());
  if (module.empty())
    return;
  out.push_back('|');
  out.append(module.begin(), module.end());
  for (auto &[inst, mod] : instances) {
    out.push_back('/');
    out.append(inst.begin(), inst.end());
    out.push_back(':');
    out.append(mod.begin(), mod.end());
  }
  if (name.empty())
    return;
  out.push_back('>');
  out.append(name.begin(), name.end());
  for (auto &token : components) {
    if (token.isIndex) {
      out.push_back('[');
      out.append(token.name.begin(), token.name.end());
      out.push_back(']');
    } else {
      out.push_back('.');
      out.append(token.name.begin(), token.name.end());
    }
  }
}

std::string TokenAnnoTarget::str() const {
  SmallString<32> text;
  toVector(text);
  return std::string(text);
}

std::string norvex::firrtl::canonicalizeTarget(StringRef target) {
  // Text that already starts with '~' is returned as it is, so applying this twice changes
  // nothing. No form is validated here; malformed text is left for tokenizePath to reject.
  if (target.starts_with("~"))
    return target.str();
  if (target.contains('|'))
    return "~" + target.str();
  // Dotted form: circuit, module, then the name with its components.
  auto [circuit, rest] = target.split('.');
  std::string result = "~" + circuit.str();
  // split() leaves `rest` empty both for "C" and for "C.", so the dot itself has to be looked for.
  // "C" becomes "~C", while "C." becomes "~C|", which tokenizePath rejects for its empty module
  // name.
  if (rest.empty() && !target.contains('.'))
    return result;
  auto [module, reference] = rest.split('.');
  result += "|" + module.str();
  // "C.M.r.a[1]" becomes "~C|M>r.a[1]": only the first two dots are replaced, the later ones
  // already separate components. As above, a trailing dot ("C.M.") keeps its '>' so that the empty
  // name fails to parse instead of silently naming the module.
  if (!reference.empty() || rest.contains('.'))
    result += ">" + reference.str();
  return result;
}

/// Characters that separate the parts of a target; no name may hold one.
static constexpr StringLiteral separators = "~|/:>.[]";

/// Take the longest prefix of `text` without any of `stops` as a name; fail
/// when it is empty or holds another separator.
static bool takeName(StringRef &text, StringRef stops, StringRef &name) {
  // Without a stop character `end` is npos and the whole text is taken. The stop itself stays at
  // the front of `text` for the caller to consume. `text` advances even on failure, so a caller
  // must give up the parse then.
  size_t end = text.find_first_of(stops);
  name = text.take_front(end);
  text = text.drop_front(name.size());
  return !name.empty() && name.find_first_of(separators) == StringRef::npos;
}

std::optional<TokenAnnoTarget>
norvex::firrtl::tokenizePath(StringRef origTarget) {
  StringRef text = origTarget;
  if (!text.consume_front("~"))
    return std::nullopt;
  // The names stored here are views into `origTarget`, not copies, so the caller's text has to
  // outlive the result.
  TokenAnnoTarget result;

  // The circuit, possibly empty.
  size_t end = text.find('|');
  result.circuit = text.take_front(end);
  text = text.drop_front(result.circuit.size());
  if (result.circuit.find_first_of(separators) != StringRef::npos)
    return std::nullopt;
  // The circuit ran up to '|' or the end, so a missing '|' means the text is used up. "~C" is a
  // circuit target and "~" is rejected, but "~|M" goes on with an empty circuit, which
  // resolveEntities accepts for any circuit.
  if (!text.consume_front("|"))
    return result.circuit.empty() ? std::nullopt
                                  : std::optional<TokenAnnoTarget>(result);

  if (!takeName(text, "/>", result.module))
    return std::nullopt;
  // Each round takes one "/inst:module" step, outermost first. Both halves are required: "/i"
  // without ":N" fails.
  while (text.consume_front("/")) {
    StringRef inst, mod;
    if (!takeName(text, ":", inst) || !text.consume_front(":") ||
        !takeName(text, "/>", mod))
      return std::nullopt;
    result.instances.push_back({inst, mod});
  }
  if (text.empty())
    return result;
  if (!text.consume_front(">") || !takeName(text, ".[", result.name))
    return std::nullopt;

  // Every round must begin with '.' or '['. After a closing bracket anything else ends in the last
  // branch, so "r[0]x" is rejected.
  while (!text.empty()) {
    TokenAnnoTarget::TargetToken token;
    if (text.consume_front(".")) {
      if (!takeName(text, ".[", token.name))
        return std::nullopt;
    } else if (text.consume_front("[")) {
      size_t close = text.find(']');
      if (close == StringRef::npos)
        return std::nullopt;
      token.name = text.take_front(close);
      token.isIndex = true;
      // Only the digits are checked here, which rules out "[]" and "[-1]". Size is left to
      // resolveComponents, since the vector's length is not known yet.
      if (token.name.empty() || !llvm::all_of(token.name, llvm::isDigit))
        return std::nullopt;
      text = text.drop_front(close + 1);
    } else {
      return std::nullopt;
    }
    result.components.push_back(token);
  }
  return result;
}

//===----------------------------------------------------------------------===//
// Resolution
//===----------------------------------------------------------------------===//

/// The printed type ("" for none).
static std::string typeText(Type type) {
  std::string text;
  if (type) {
    llvm::raw_string_ostream os(text);
    type.print(os);
  }
  return text;
}

/// Add the components to `fieldIndex`, starting at `type`; report and fail on
/// a component the type does not have.
static LogicalResult resolveComponents(ArrayRef<TokenAnnoTarget::TargetToken>
                                           components,
                                       Type type, CircuitOp circuit,
                                       unsigned &fieldIndex) {
  // Each step yields a field ID relative to the type reached so far, and the sum is the ID
  // relative to the starting type: steps of 2 and then 2 leave `fieldIndex` 4 higher. The caller
  // has to initialize `fieldIndex`, as this only adds to it.
  for (auto &token : components) {
    // A probe is numbered like the type it refers to. A target without a
    // FIRRTL type (an instance or a printf, say) has no fields: `type` is
    // null then, and every component is reported below.
    Type base = type;
    if (auto ref = llvm::dyn_cast_or_null<RefType>(base))
      base = ref.getType();

    std::optional<uint64_t> index;
    if (token.isIndex) {
      uint64_t numElements;
      if (auto vector = type_dyn_cast_or_null<FVectorType>(base))
        numElements = vector.getNumElements();
      else if (auto vector = llvm::dyn_cast_or_null<OpenVectorType>(base))
        numElements = vector.getNumElements();
      else {
        circuit.emitError("index access '")
            << token.name << "' into non-vector type '" << typeText(type)
            << "'";
        return failure();
      }
      uint64_t value;
      // getAsInteger returns true on failure, including a number too large for 64 bits. Such a
      // number, or index 4 into a vector of 4, leaves `index` unset and is reported below like an
      // unknown field.
      if (!token.name.getAsInteger(10, value) && value < numElements)
        index = value;
    } else {
      if (auto bundle = type_dyn_cast_or_null<BundleType>(base))
        index = bundle.getElementIndex(token.name);
      else if (auto bundle = llvm::dyn_cast_or_null<OpenBundleType>(base))
        index = bundle.getElementIndex(token.name);
    }
    if (!index) {
      circuit.emitError("cannot resolve field '")
          << token.name << "' in subtype '" << typeText(type) << "'";
      return failure();
    }
    uint64_t fieldID = hw::FieldIdImpl::getFieldID(base, *index);
    fieldIndex += fieldID;
    // The next component is looked up in this subtype, so the order of the components matters and
    // errors print the type at the point of failure.
    type = hw::FieldIdImpl::getSubTypeByFieldID(base, fieldID).first;
  }
  return success();
}

/// The index of the port of an instance or memory named `name`.
static std::optional<unsigned> getOpPortIndex(Operation *op, StringRef name) {
  // Result numbers double as port numbers for both kinds of op, so the index found can go straight
  // into a PortAnnoTarget. Other ops give nothing, and the component is then treated as a field.
  if (auto inst = llvm::dyn_cast<InstanceOp>(op)) {
    for (unsigned i = 0, e = inst.getNumResults(); i != e; ++i)
      if (inst.getPortName(i) == name)
        return i;
  } else if (auto mem = llvm::dyn_cast<MemOp>(op)) {
    for (unsigned i = 0, e = mem.getNumResults(); i != e; ++i)
      if (mem.getPortName(i) == name)
        return i;
  }
  return std::nullopt;
}

std::optional<AnnoPathValue>
norvex::firrtl::resolveEntities(const TokenAnnoTarget &path, CircuitOp circuit,
                                SymbolTable &symTbl,
                                CircuitTargetCache &cache) {
  if (!path.circuit.empty() && path.circuit != circuit.getName()) {
    circuit.emitError("circuit name doesn't match annotation '")
        << path.circuit << "'";
    return std::nullopt;
  }
  if (path.module.empty())
    return AnnoPathValue(circuit);

  auto lookupModule = [&](StringRef name) -> FModuleLike {
    // A symbol that exists but is not a module gives null as well and gets the same error.
    auto module = symTbl.lookup<FModuleLike>(name);
    if (!module)
      circuit.emitError("module doesn't exist '") << name << "'";
    return module;
  };

  FModuleLike module = lookupModule(path.module);
  if (!module)
    return std::nullopt;

  // Step through the instances.
  SmallVector<InstanceOp> instances;
  // `module` is the one in which the next instance name is looked up. For "~C|A/b:B/c:D>r", b is
  // sought in A, c in B, and finally r in D.
  for (auto &[instName, modName] : path.instances) {
    auto target = cache.lookup(module, instName);
    // The name may belong to a port or to an op that is not an instance; `inst` is then null and
    // the path is rejected.
    auto inst = target.isa<OpAnnoTarget>()
                    ? llvm::dyn_cast<InstanceOp>(target.getOp())
                    : InstanceOp();
    if (!inst) {
      circuit.emitError("cannot find instance '")
          << instName << "' in '" << module.getModuleName() << "'";
      return std::nullopt;
    }
    if (inst.getModuleName() != modName) {
      circuit.emitError("instance '")
          << instName << "' does not instantiate '" << modName << "'";
      return std::nullopt;
    }
    instances.push_back(inst);
    module = lookupModule(modName);
    if (!module)
      return std::nullopt;
  }

  // A path without a name targets the last module reached, as a whole, hence field 0.
  if (path.name.empty())
    return AnnoPathValue(instances, OpAnnoTarget(module), 0);

  AnnoTarget target = cache.lookup(module, path.name);
  if (!target) {
    circuit.emitError("cannot find name '")
        << path.name << "' in " << module.getModuleName();
    return std::nullopt;
  }

  // A first component naming a port of an instance or memory selects it.
  ArrayRef<TokenAnnoTarget::TargetToken> components = path.components;
  if (!components.empty() && !components.front().isIndex &&
      target.isa<OpAnnoTarget>()) {
    // In "~C|M>i.in.a" the component "in" selects the port and is dropped, leaving "a" to be
    // resolved in the port's type. This has to precede resolveComponents, which knows fields but
    // no ports.
    if (auto port = getOpPortIndex(target.getOp(), components.front().name)) {
      target = PortAnnoTarget(target.getOp(), *port);
      components = components.drop_front();
    }
  }

  unsigned fieldIndex = 0;
  if (!components.empty() &&
      failed(resolveComponents(components, target.getType(), circuit,
                               fieldIndex)))
    return std::nullopt;
  return AnnoPathValue(instances, target, fieldIndex);
}

std::optional<AnnoPathValue>
norvex::firrtl::resolvePath(StringRef rawPath, CircuitOp circuit,
                            SymbolTable &symTbl, CircuitTargetCache &cache) {
  // The tokens point into this string, so it must stay a named local until resolveEntities has
  // returned.
  auto canonical = canonicalizeTarget(rawPath);
  auto tokens = tokenizePath(canonical);
  // Malformed text returns without emitting an error here, whereas resolveEntities reports its
  // failures on the circuit.
  if (!tokens)
    return std::nullopt;
  return resolveEntities(*tokens, circuit, symTbl, cache);
}
