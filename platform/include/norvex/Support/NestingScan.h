//===- NestingScan.h - bracket depth of textual IR ----------------*- C++ -*-===//
//
// A lexical look at textual IR before it is parsed: the parser recurses once
// per nested region, operand list, attribute array or dictionary, in the
// generic form as much as in any custom one, so an input nested deep enough
// overflows the stack before any verifier runs. The driver refuses such input
// with a diagnostic instead.
//
//===----------------------------------------------------------------------===//

#ifndef NORVEX_SUPPORT_NESTINGSCAN_H
#define NORVEX_SUPPORT_NESTINGSCAN_H

#include "llvm/ADT/StringRef.h"
#include <optional>

namespace norvex {

/// The deepest bracket nesting the driver accepts. The custom parsers bound
/// region nesting at 2048 levels, one brace each; the generic form of such
/// IR spends two brackets per region, so its printed form stays far below
/// this. The driver parses on a thread with a large stack (see
/// kDriverStackSize), where the parser handles this depth with room to
/// spare.
inline constexpr unsigned kMaxBracketNesting = 16384;

/// The stack size of the driver's working thread: the parser, the printer and
/// every pass that runs on the calling thread use it.
inline constexpr unsigned kDriverStackSize = 256u << 20;

/// The offset of the first `{`, `(` or `[` that opens more than `limit`
/// brackets inside each other in `text`, or none. Brackets inside string
/// literals (with backslash escapes) and `//` comments do not count; closing
/// brackets are not matched against their kind (the parser reports that).
std::optional<size_t> findExcessiveNesting(llvm::StringRef text,
                                           unsigned limit = kMaxBracketNesting);

} // namespace norvex

#endif // NORVEX_SUPPORT_NESTINGSCAN_H
