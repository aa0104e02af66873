//===- NestingScan.cpp - bracket depth of textual IR ----------------------===//

#include "norvex/Support/NestingScan.h"

using namespace norvex;

// Returns the offset of the first opening bracket deeper than `limit`: with limit 2, "{[(" gives
// 2. The three bracket kinds share one counter and are not matched against each other; brackets in
// strings and `//` comments do not count.
std::optional<size_t> norvex::findExcessiveNesting(llvm::StringRef text,
                                                   unsigned limit) {
  unsigned depth = 0;
  for (size_t i = 0, e = text.size(); i < e; ++i) {
    switch (text[i]) {
    case '"':
      // Skip the literal; an unterminated one runs to the end.
      for (++i; i < e && text[i] != '"'; ++i)
        if (text[i] == '\\')
          ++i;
      break;
    case '/':
      if (i + 1 < e && text[i + 1] == '/')
        while (i < e && text[i] != '\n')
          ++i;
      break;
    case '{':
    case '(':
    case '[':
      if (++depth > limit)
        return i;
      break;
    case '}':
    case ')':
    case ']':
      // A stray closing bracket at depth zero is ignored, which keeps the unsigned counter from
      // wrapping.
      if (depth)
        --depth;
      break;
    default:
      break;
    }
  }
  return std::nullopt;
}
