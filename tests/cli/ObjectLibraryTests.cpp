/*
 * Checks that the object library depends on a property folder under the asset root. Without one,
 * LoadObjectLibrary returns false and leaves the catalogue unloaded, and RequireObjectLibrary
 * fails with exit code 2, naming the folder it looked for. Once any file exists there, both calls
 * succeed and the catalogue root becomes the asset root.
 */
#include <gtest/gtest.h>

#include "cli/CliText.h"
#include "cli/ObjectLibrary.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::ErrorOf;
using qor::test::TempFolder;

TEST(ObjectLibrary, NeedsThePropertyFolder) {
    TempFolder temp;
    CliContext context;
    context.assetRoot = temp / L"vira work";
    context.editorFolder = temp / L"editor";
    AssetCatalogue catalogue;
    EXPECT_FALSE(LoadObjectLibrary(context, catalogue, false));
    EXPECT_FALSE(catalogue.loaded);
    const Error error = ErrorOf([&] { RequireObjectLibrary(context, catalogue, false); });
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_EQ(error.message, "object library not found: " + Utf8FromWide(temp / L"vira work\\property") +
                                 " (set --assets to your vira work folder)");

    // An empty readme is enough, since these calls only need the property folder to exist.
    ASSERT_TRUE(qor::test::WriteFileBytes(temp / L"vira work\\property\\readme.txt", ""));
    EXPECT_TRUE(LoadObjectLibrary(context, catalogue, false));
    EXPECT_TRUE(RequireObjectLibrary(context, catalogue, true));
    EXPECT_EQ(catalogue.root, context.assetRoot);
}

}  // namespace
}  // namespace qor::cli
