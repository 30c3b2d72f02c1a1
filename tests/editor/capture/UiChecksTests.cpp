// The UI checks of the default run: the real editor on the capture map, with user settings
// of its own that the checks must leave as they found them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxStudioPages.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/capture/ChecksReportKeys.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ScenarioRun;
using test::ScenarioSpec;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
// The new-map dialog's client area.
constexpr int kNewMapDialogWidth = 544;
constexpr int kNewMapDialogHeight = 390;
// What a window capture paints where no control is, opaque.
constexpr std::uint32_t kWindowBackground = 0xFF171D26u;

// Settings a user may hold that the checks change on the way: the map filters (switched off
// for the checks), the character toggle (clicked twice), the collapsed inspector (opened for
// the checks), input, rows, the client root and the minimap folder (lent out empty for the
// atlas button). The orbit and pan inversion flags differ from their defaults and from each
// other, so a box that sets the wrong flag, or a flag the checks leave set, shows.
struct UserSetting {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
};
constexpr UserSetting kUserSettings[] = {{L"UI", L"ResourceMapFavorites", L"1"},
                                         {L"UI", L"OwnMapFavorites", L"1"},
                                         {L"UI", L"ShowCharacter", L"0"},
                                         {L"UI", L"ObjectRowHeight", L"77"},
                                         {L"Input", L"InvertPanVertical", L"1"},
                                         {L"UI", L"RightPanelExpanded", L"0"},
                                         {L"Project", L"ClientRoot", L"C:\\client root"},
                                         {L"Input", L"InvertMouseHorizontal", L"0"},
                                         {L"Input", L"InvertMouseVertical", L"0"},
                                         {L"Input", L"InvertPanHorizontal", L"0"},
                                         {L"Output", L"MinimapDirectory", L"C:\\user minimaps"}};

std::wstring ReadSetting(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[512] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", value, 512, file.c_str());
    return value;
}

// Favourites files of the user beside the program, each with content of its own; the checks
// star maps and fill texture and object folders only in files of their fixture.
struct UserFile {
    const wchar_t* name;
    const char* content;
};
constexpr UserFile kUserFiles[] = {
    {L"DivozeFavorites.txt", "@folder\tMine\r\nMine\tproperty\\user\\house.prb\r\nproperty\\user\\well.prb\r\n"},
    {L"DivozeTextureFavorites.txt", "@folder\tWiese\r\nWiese\tterrainmaps\\user\\grass.dds\r\n"},
    {L"DivozeMapFavorites.txt", "c:\\maps\\user favourite\r\n"}};

// The settings file as the editor writes it, so that it saves the user's values back byte for
// byte: the seeded values read and saved once by an editor of the test process.
void NormaliseSettingsFile(const std::wstring& folder) {
    auto app = MakeQuietApp();
    app->SettingsFolder = folder;
    app->LoadSettings();
    app->SaveSettings();
}

// The only value of a measurement line as a number; NaN (and a failure) when there is none.
double Measurement(const test::ScenarioReport& report, const std::string& key) {
    const std::vector<std::string> values = report.Values(key);
    if (values.size() != 1) {
        ADD_FAILURE() << key << " appears " << values.size() << " times";
        return std::nan("");
    }
    char* end = nullptr;
    const double value = std::strtod(values[0].c_str(), &end);
    if (end == values[0].c_str() || *end != '\0') {
        ADD_FAILURE() << key << "=" << values[0] << " is not a number";
        return std::nan("");
    }
    return value;
}

// The DDS files below the root's terrainmaps folder, at any depth and in any case.
double TerrainDdsFilesInRoot() {
    std::error_code error;
    double count = 0;
    std::filesystem::recursive_directory_iterator it(std::filesystem::path(test::CaptureDataRoot()) / L"terrainmaps",
                                                     error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && ToLowerCase(it->path().extension().wstring()) == L".dds") ++count;
    }
    return count;
}

// The textures tab's scan and the unrenderable-effects walk: the scan found every DDS file of
// the root (nested ones and those with an upper-case extension too) in slices, and the walk
// ended on a hidden effect within its time limit.
void ExpectCatalogueMeasurements(const test::ScenarioReport& report) {
    const double expected = Measurement(report, "texture_catalog_expected_dds");
    EXPECT_EQ(expected, TerrainDdsFilesInRoot());
    EXPECT_GE(Measurement(report, "texture_catalog_entries"), expected);
    EXPECT_GT(Measurement(report, "texture_catalog_largest_slice_ms"), 0.0);
}

// Distinct pixel values of a picture: a model rendered on its background shows more than two.
std::size_t DistinctColours(const test::Picture& picture) {
    return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
}

// The GFX studio's client area: its outer size (680 x 740 on this screen) less the tool window
// frame; its first three pages need no scroll bar.
SIZE StudioClientSize() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{680 - (frame.right - frame.left), 740 - (frame.bottom - frame.top)};
}

// The help window's client area: its fixed outer size less the tool window frame.
SIZE HelpClientSize() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    return SIZE{760 - (frame.right - frame.left), 666 - (frame.bottom - frame.top)};
}

// The map tools panel's client area: the left panel (a fifth of the width) less its margins,
// as high as the library less the panel's heading, without its scroll bar.
SIZE MapToolsPanelClientSize() {
    const int leftPanel = kScreenWidth / 5;
    const int libraryHeight = kScreenHeight - 104 - 30;
    return SIZE{leftPanel - 20 - GetSystemMetrics(SM_CXVSCROLL), libraryHeight - 58};
}

TEST(UiChecks, DefaultRunPassesTheUiChecksAndKeepsTheUserSettings) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    ScenarioRun run(spec);
    const std::wstring settings = run.Folder() + L"\\DivozeMapEditor.ini";
    for (const UserSetting& setting : kUserSettings) {
        ASSERT_TRUE(WritePrivateProfileStringW(setting.section, setting.key, setting.value, settings.c_str()));
    }
    NormaliseSettingsFile(run.Folder());
    std::vector<std::pair<std::wstring, std::string>> userFiles{{settings, test::ReadFileBytes(settings)}};
    for (const UserFile& file : kUserFiles) {
        const std::wstring path = run.Folder() + L"\\" + file.name;
        ASSERT_TRUE(test::WriteFileBytes(path, file.content));
        userFiles.emplace_back(path, file.content);
    }
    // The client folder of the data root, which the run takes over (and saves the settings
    // with it) before the user's own root must come back.
    run.AddVariable(L"DIVOZE_CAPTURE_CLIENT_ROOT", test::CaptureDataRoot() + L"\\client");
    // The user's presets and an older backup of them: the studio section's preset and the
    // backup its save makes go again, these stay.
    const std::wstring presets = run.Folder() + L"\\DivozeGfxPresets.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Preset:Mine", L"Race", L"2", presets.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Preset:Mine", L"Female", L"1", presets.c_str()));
    const std::wstring oldBackup = presets + L".backup-42";
    ASSERT_TRUE(test::WriteFileBytes(oldBackup, "[Preset:Old]\r\n"));
    userFiles.emplace_back(presets, test::ReadFileBytes(presets));
    userFiles.emplace_back(oldBackup, test::ReadFileBytes(oldBackup));
    run.Run();

    // The atlas options window is answered through its seam with Export, not cancelled.
    const test::ScenarioReport report =
        run.ExpectReport(L".checks.txt", test::ChecksReportKeys(), test::kChecksAnswers);
    ExpectCatalogueMeasurements(report);

    const SIZE help = HelpClientSize();
    for (const wchar_t* suffix : {L".help.png", L".help-navigation.png", L".help-maps.png"}) {
        run.ExpectPicture(run.Beside(suffix), help.cx, help.cy);
    }
    for (const wchar_t* suffix : {L".textures.png", L".object-selection.png", L".object-inspector.png",
                                  L".trees.png"}) {
        run.ExpectPicture(run.Beside(suffix), kScreenWidth, kScreenHeight);
    }
    run.ExpectPicture(run.Beside(L".text.png"), 384, 104);
    // The map tools panel as placed beside the library: its controls drawn over the background.
    const SIZE tools = MapToolsPanelClientSize();
    const test::Picture toolsPicture = run.ExpectPicture(run.Beside(L".tools.png"), tools.cx, tools.cy);
    EXPECT_TRUE(std::any_of(toolsPicture.pixels.begin(), toolsPicture.pixels.end(),
                            [](std::uint32_t pixel) { return pixel != kWindowBackground; }));
    run.ExpectPicture(run.Beside(L".size.png"), kNewMapDialogWidth, kNewMapDialogHeight);
    for (const char* id : {"45191", "45212", "45215"}) {
        for (const char* suffix : {".png", "-wedding.png"}) {
            const std::wstring name = L".warrior-" + Utf8ToWide(id) + Utf8ToWide(suffix);
            const test::Picture armour = run.ExpectPicture(run.Beside(name), 512, 512);
            EXPECT_GT(DistinctColours(armour), 2u) << WideToUtf8(name);
        }
    }
    const SIZE studio = StudioClientSize();
    for (const wchar_t* suffix :
         {L".studio-page-0.png", L".studio-page-1.png", L".studio-page-2.png", L".studio.png"}) {
        run.ExpectPicture(run.Beside(suffix), studio.cx, studio.cy);
    }

    // Every fixture folder is gone: the fixture map's beside the capture and the new map's
    // project.
    for (const std::wstring& folder : {std::filesystem::path(run.CapturePath()).parent_path().wstring(),
                                       run.Folder() + L"\\projects"}) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            EXPECT_NE(it->path().filename().wstring().rfind(L"qor-", 0), 0u) << it->path().string();
        }
    }
    for (const auto& [path, bytes] : userFiles) {
        EXPECT_EQ(test::ReadFileBytes(path), bytes) << WideToUtf8(path) << " changed";
    }
    // Beside the presets only the user's own backup is left.
    std::error_code error;
    for (std::filesystem::directory_iterator it(run.Folder(), error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (name.find(L".backup-") != std::wstring::npos && name.rfind(L"DivozeGfxPresets.ini", 0) == 0) {
            EXPECT_EQ(it->path().wstring(), oldBackup);
        }
    }

    for (const UserSetting& setting : kUserSettings) {
        EXPECT_EQ(ReadSetting(settings, setting.section, setting.key), setting.value) << WideToUtf8(setting.key);
    }
}

// The run's client folder is set for the checks only, while the process runs them.
class ClientRootVariable {
public:
    explicit ClientRootVariable(const std::wstring& folder) {
        SetEnvironmentVariableW(L"DIVOZE_CAPTURE_CLIENT_ROOT", folder.c_str());
    }
    ~ClientRootVariable() { SetEnvironmentVariableW(L"DIVOZE_CAPTURE_CLIENT_ROOT", nullptr); }
    ClientRootVariable(const ClientRootVariable&) = delete;
    ClientRootVariable& operator=(const ClientRootVariable&) = delete;
};

// In the test process: the checks take the run's client folder over, which saves the settings
// with it; a check that then fails must still leave the user's own root in the file.
TEST(UiChecks, WriteTheUsersClientRootBackWhenACheckFails) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    const std::wstring userRoot = folder / L"user client";
    app->ClientRoot = userRoot;
    const std::wstring client = folder / L"client";
    ASSERT_TRUE(CreateDirectoryW(client.c_str(), nullptr));
    const std::wstring settings = folder / L"DivozeMapEditor.ini";
    const auto storedRoot = [&settings] { return ReadSetting(settings, L"Project", L"ClientRoot"); };
    // The first key query after the run's root reached the settings file fails.
    bool failed = false;
    app->KeyHeldSeam = [&](int) -> bool {
        const std::wstring stored = storedRoot();
        if (!failed && stored != L"<missing>" && stored != userRoot) {
            failed = true;
            throw std::runtime_error("a check failed");
        }
        return false;
    };

    const ClientRootVariable variable(client);
    EXPECT_THROW(app->RunDefaultChecks(), std::runtime_error);
    ASSERT_TRUE(failed) << "the run's client root never reached the settings file";
    EXPECT_EQ(storedRoot(), userRoot);
    EXPECT_EQ(app->ClientRoot, userRoot);
}

// In the test process: a run that names no client folder reads no NPC list, not even the one in
// the user's own client root, and leaves that root as it was.
TEST(UiChecks, GfxStudioWithoutTheRunsClientRootReadsNoNpcList) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    app->MapRoot = folder.Path();
    ASSERT_TRUE(test::WriteFileBytes(folder / L"npc\\guard\\guard.gr2", "f"));
    const std::wstring userRoot = folder / L"user client";
    ASSERT_TRUE(test::WriteFileBytes(userRoot + L"\\npclist.txt", "1\tguard\r\n"));
    app->ClientRoot = userRoot;

    app->RunDefaultChecks();

    const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.checks.txt");
    EXPECT_EQ(report.Values("gfx_npclist_entries"), std::vector<std::string>{"0"}) << report.text;
    EXPECT_TRUE(report.Values("gfx_npclist_model_load").empty()) << report.text;
    EXPECT_EQ(app->ClientRoot, userRoot);
}

// In the test process: each studio window check reads 0 when what it checks is broken, and the
// others still read 1 (the preset's reads 0 here anyway: without a device no new character is
// built). The studio opens before the checks, which take the open window, so that a case can
// break it first. The character is only a state; the client root has an NPC and an armour.
TEST(UiChecks, GfxStudioWindowChecksReadNoWhenTheirFeatureIsBroken) {
    using Break = std::function<void(EditorApp&, const test::TempFolder&)>;
    const std::pair<const char*, Break> cases[] = {
        // The save writes nothing: a load of the missing preset keeps the old character.
        {"gfx_preset_round_trip",
         [](EditorApp& app, const test::TempFolder& folder) {
             app.GfxPresetsFile = folder / L"no folder\\DivozeGfxPresets.ini";
         }},
        // No root field: command 992 finds no root typed and the root in use stays.
        {"gfx_configurable_root",
         [](EditorApp& app, const test::TempFolder&) {
             DestroyWindow(GetDlgItem(app.GfxStudio.window, kGfxClientRootField));
         }},
        // Taller than the studio may be on this screen.
        {"gfx_compact_window_height",
         [](EditorApp& app, const test::TempFolder&) {
             SetWindowPos(app.GfxStudio.window, nullptr, 0, 0, 680, 900, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
    };
    for (const auto& [brokenKey, breakIt] : cases) {
        SCOPED_TRACE(brokenKey);
        test::TempFolder folder;
        const auto app = test::AppOnUserMap(folder);
        ASSERT_TRUE(app->IsMapLoaded());
        app->MapRoot = folder.Path();
        app->GfxPresetsFile = folder / L"DivozeGfxPresets.ini";
        const std::wstring warrior = folder / L"pc\\warrior";
        for (const wchar_t* model : {L"\\warrior.gr2", L"\\armor.gr2"}) {
            ASSERT_TRUE(test::WriteFileBytes(warrior + model, "f"));
        }
        ASSERT_TRUE(test::WriteFileBytes(folder / L"npc\\guard\\guard.gr2", "f"));
        const std::wstring client = folder / L"client";
        ASSERT_TRUE(test::WriteFileBytes(client + L"\\npclist.txt", "1\tguard\r\n"));
        ASSERT_TRUE(test::WriteFileBytes(client + L"\\warrior_m.msm",
                                         "Group ShapeData\r\n{\r\n\tGroup ShapeData00\r\n\t{\r\n"
                                         "\t\tShapeIndex 1\r\n\t\tModel \"armor.gr2\"\r\n\t}\r\n}\r\n"));
        app->Gfx.Base = warrior + L"\\warrior.gr2";
        app->GfxCharacter = std::make_unique<GfxActor>();
        app->GfxCharacter->State = app->Gfx;
        app->OpenGfxStudio();
        ASSERT_NE(app->GfxStudio.window, nullptr);
        breakIt(*app, folder);

        const ClientRootVariable variable(client);
        app->RunDefaultChecks();

        const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.checks.txt");
        EXPECT_EQ(report.Values(brokenKey), std::vector<std::string>{"0"}) << report.text;
        for (const char* key : {"gfx_configurable_root", "gfx_compact_window_height"}) {
            if (std::string(key) != brokenKey) {
                EXPECT_EQ(report.Values(key), std::vector<std::string>{"1"}) << key << "\n" << report.text;
            }
        }
    }
}

// In the test process: a catalogue whose only near miss has "das" inside its name, not at its
// start. An empty result must not pass as a prefix search.
TEST(UiChecks, PrefixSearchWithoutADasNameSaysNo) {
    test::TempFolder folder;
    const auto app = test::AppOnUserMap(folder);
    ASSERT_TRUE(app->IsMapLoaded());
    for (const wchar_t* name : {L"well", L"xdas_gate"}) {
        AssetEntry entry;
        entry.id = static_cast<std::uint32_t>(app->Catalogue.entries.size() + 1);
        entry.name = name;
        entry.type = L"Building";
        app->Catalogue.entries.push_back(entry);
    }
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;

    app->RunDefaultChecks();

    const test::ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.checks.txt");
    EXPECT_EQ(report.Values("property_name_prefix_search"), std::vector<std::string>{"0"}) << report.text;
}

}  // namespace
}  // namespace qor
