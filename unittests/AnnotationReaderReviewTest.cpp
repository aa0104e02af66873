// The member readers with a path given but empty, and with a path built from
// pieces: an empty path reads like no path at all.

#include "norvex/Transforms/AnnotationRegistry.h"
#include "mlir/IR/Builders.h"
#include "mlir/IR/Diagnostics.h"
#include "mlir/IR/MLIRContext.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::firrtl;

TEST(AnnotationReaderReview, EmptyAndComposedPaths) {
  mlir::MLIRContext context;
  std::vector<std::string> diagnostics;
  // Returning success marks a diagnostic as handled, so it is collected here and not passed on to
  // other handlers.
  mlir::ScopedDiagnosticHandler handler(&context, [&](mlir::Diagnostic &d) {
    diagnostics.push_back(d.str());
    // Notes are stored right after their diagnostic with two leading spaces, so the flat list
    // keeps the pairing.
    for (auto &note : d.getNotes())
      diagnostics.push_back("  " + note.str());
    return mlir::success();
  });
  mlir::Builder b(&context);
  auto loc = b.getUnknownLoc();
  auto anno = b.getDictionaryAttr(
      {b.getNamedAttr("class", b.getStringAttr("my.Class")),
       b.getNamedAttr("n", b.getI32IntegerAttr(1))});

  // A default StringRef has a null data pointer and length zero, so this covers a path without
  // storage as well as the empty literal below.
  llvm::StringRef empty;
  EXPECT_FALSE(tryGetAs<mlir::StringAttr>(anno, anno, "x", loc, "my.Class",
                                          llvm::Twine(empty)));
  EXPECT_FALSE(tryGetAs<mlir::StringAttr>(anno, anno, "n", loc, "my.Class",
                                          ""));
  // The pieces are joined inside the call because a Twine refers to temporaries that die at the
  // end of the full expression. They render as 'view.e[2]'.
  EXPECT_FALSE(tryGetAs<mlir::BoolAttr>(anno, anno, "n", loc, "my.Class",
                                        llvm::Twine("view") + "." + "e" +
                                            "[" + llvm::Twine(2) + "]"));

  std::string note = "  The full Annotation is reproduced here: {class = "
                     "\"my.Class\", n = 1 : i32}";
  // Three failed reads give six entries, and only the last message mentions a path.
  std::vector<std::string> expected = {
      "Annotation 'my.Class' did not contain required key 'x'.", note,
      "Annotation 'my.Class' did not contain the correct type for key 'n'.",
      note,
      "Annotation 'my.Class' with path 'view.e[2]' did not contain the "
      "correct type for key 'n'.",
      note};
  EXPECT_EQ(diagnostics, expected);
}
