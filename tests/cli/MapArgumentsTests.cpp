/*
 * Tests how a map argument becomes a map folder. IsMapFolder recognizes a folder by its setting
 * file. ResolveMapArgument tries the argument as a path, then as a name under the asset root, then
 * under the editor's projects folder. LoadMapForCommand resolves the argument and loads the map,
 * and a load failure becomes exit 2 with the loader's message. MapPlaces builds the single folder
 * tree that the first two tests share.
 */
#include <gtest/gtest.h>

#include "cli/Dispatch.h"
#include "cli/MapArguments.h"
#include "core/MapCreation.h"
#include "core/Translation.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::ErrorOf;
using qor::cli::test::ScopedCurrentFolder;
using qor::cli::test::WriteSettingFile;
using qor::test::TempFolder;

// A setting with a 1 x 1 map size; for resolution only the presence of the file matters.
constexpr char kSetting[] = "MapSize 1 1\r\n";

// An asset root and an editor folder with maps in every place the resolution looks.
struct MapPlaces {
    TempFolder temp;
    CliContext context;

    MapPlaces() {
        context.assetRoot = temp / L"vira work";
        context.editorFolder = temp / L"editor";
        // Maps lie directly under the root, two levels down under group, and under projects as
        // <project>\map\<map>. "shared" exists in both places, and Gamma_Sub differs from its
        // project's name.
        WriteSettingFile(root(L"alpha"), kSetting);
        WriteSettingFile(root(L"Shared"), kSetting, L"setting.txt");
        WriteSettingFile(root(L"group\\too_deep"), kSetting);
        WriteSettingFile(project(L"beta\\map\\beta"), kSetting);
        WriteSettingFile(project(L"shared\\map\\shared"), kSetting);
        WriteSettingFile(project(L"gamma\\map\\Gamma_Sub"), kSetting);
    }
    std::wstring root(const std::wstring& name) const { return context.assetRoot + L"\\" + name; }
    std::wstring project(const std::wstring& name) const { return context.editorFolder + L"\\projects\\" + name; }
};

TEST(IsMapFolder, NeedsASettingFile) {
    MapPlaces places;
    EXPECT_TRUE(IsMapFolder(places.root(L"alpha")));
    EXPECT_TRUE(IsMapFolder(places.root(L"Shared")));  // only setting.txt
    EXPECT_FALSE(IsMapFolder(places.root(L"group")));
    EXPECT_FALSE(IsMapFolder(L""));
}

TEST(ResolveMapArgument, TriesFolderRootProjectThenName) {
    MapPlaces places;
    const ScopedCurrentFolder current(places.temp.Path());
    const struct {
        std::wstring argument;
        std::wstring expected;
    } cases[] = {
        {places.root(L"alpha"), places.root(L"alpha")},
        {places.temp.Path() + L"/vira work/./group/../alpha/", places.root(L"alpha\\")},
        {L"vira work\\alpha", places.root(L"alpha")},  // relative to the current folder
        {L"alpha", places.root(L"alpha")},
        {L"beta", places.project(L"beta\\map\\beta")},
        // The asset root comes before the projects folder, by place and by name.
        {L"shared", places.root(L"shared")},
        {L"Z:\\elsewhere\\SHARED", places.root(L"Shared")},
        {L"Z:\\elsewhere\\gamma_sub\\", places.project(L"gamma\\map\\Gamma_Sub")},
    };
    // A path that does not exist falls back to its last part as a name: Z:\elsewhere\SHARED
    // matches the root's Shared and gamma_sub matches the project map Gamma_Sub, and both come
    // back in the folder's own spelling. A bare "shared" keeps the spelling that was given. The
    // dotted path is normalized but keeps its trailing backslash.
    for (const auto& c : cases) EXPECT_EQ(ResolveMapArgument(places.context, c.argument), c.expected) << c.argument;

    // A map two levels below the root is not in the 'maps' list.
    const Error error = ErrorOf([&] { ResolveMapArgument(places.context, L"too_deep"); });
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_EQ(error.message, "map not found: too_deep (give the map folder or a name listed by 'DivozeCli maps')");
}

TEST(LoadMapForCommand, LoadsOrReportsTheLoaderMessage) {
    TempFolder temp;
    CliContext context;
    context.assetRoot = temp.Path();
    MapDocument created;
    std::wstring message;
    ASSERT_TRUE(CreateMap(created, temp / L"good", 2, 1, message)) << message;

    MapDocument document;
    std::wstring folder;
    // "GOOD" finds the folder "good" on the case-blind Windows file system and keeps the spelling
    // given, both in the return value and in the folder out parameter.
    EXPECT_EQ(LoadMapForCommand(folder, context, L"GOOD", document, false), temp / L"GOOD");
    EXPECT_EQ(folder, temp / L"GOOD");
    EXPECT_EQ(document.settings.MapSize.x, 2);
    // A 2 x 1 map has two sectors in its grid.
    EXPECT_EQ(document.sectorGrid.size(), 2u);

    WriteSettingFile(temp / L"broken", "MapSize 0 0\r\n");
    // The loader's message is translated, so English is set first to compare the exact text.
    ASSERT_TRUE(SetLanguage(L"en"));
    const Error error = ErrorOf([&] { LoadMapForCommand(folder, context, L"broken", document, true); });
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_EQ(error.message, "Map could not be loaded: MapSize in setting.txt is invalid or unsupported.");
}

}  // namespace
}  // namespace qor::cli
