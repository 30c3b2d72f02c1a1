// The responsive layout checks (without a map) and the localized screenshots (on the capture
// map), each in one start of the real editor.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioReportKeys.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

using test::ScenarioRun;
using test::ScenarioSpec;

std::wstring CaptureFolder(const ScenarioRun& run) { return fs::path(run.CapturePath()).parent_path().wstring(); }

// The banner lines of the localized screenshots, a report with a fixed name in the capture folder.
const test::ReportKeys kBannerKeys = test::Flags({"banner_414px_slot", "banner_flag_no_overlap"});

// The pictures of one language, each line a flag.
test::ReportKeys LocalizedKeys(const std::string& code) {
    return test::Keys({test::Flags({"editor-map.png", "editor-textures.png", "editor-selection.png"}),
                       {test::Flag("gfx_" + code), test::Flag("help_0_" + code), test::Flag("help_1_" + code),
                        test::Flag("help_2_" + code), test::Flag("settings_" + code), test::Flag("effect_" + code)}});
}

// Every check passes in the small window, in German and with both banner states; the back-buffer
// pictures have the window size they were taken at, the loading window its own.
TEST(ResponsiveLayoutChecks, EveryCheckPassesWithoutAMap) {
    ScenarioSpec spec;
    spec.variables = {{L"DIVOZE_CAPTURE_RESPONSIVE", L"1"}};
    spec.watchScenarios = true;
    ScenarioRun run(spec);
    run.Run();
    EXPECT_EQ(run.Scenarios(), std::vector<std::string>{"RunResponsiveLayoutChecks"});

    const std::wstring folder = CaptureFolder(run);
    test::ExpectReportAt(folder + L"\\responsive.txt", test::ResponsiveLayoutKeys());
    const struct {
        const wchar_t* name;
        int width, height;
    } pictures[] = {
        {L"small-en.png", 1000, 620},    {L"small-scrolled.png", 1000, 620}, {L"small-de.png", 1000, 620},
        {L"empty-ad-de.png", 1440, 900}, {L"active-ad.png", 1440, 900},
    };
    for (const auto& picture : pictures)
        run.ExpectPicture(folder + L"\\" + picture.name, picture.width, picture.height);
    test::Picture loading;
    ASSERT_TRUE(test::ReadPng(folder + L"\\loading-de.png", loading));
    EXPECT_GT(loading.width, 100);
    EXPECT_GT(loading.height, 50);
    // The screenshot of the run, after the scenario: the window is back at its former size.
    run.ExpectPicture(run.CapturePath(), 1440, 900);
}

constexpr const wchar_t* kLanguages[] = {L"en", L"de", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"};

ScenarioSpec LocalizedOnCaptureMap() {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{L"DIVOZE_CAPTURE_LOCALIZED", L"1"}, {L"REVIZER_CAPTURE_QUICK", L""}};
    return spec;
}

// Every language gets its folder with every picture and every line; the map view pictures are
// the window's size, and each window has one size whatever the language. Leftovers of an
// earlier run in the same folder are replaced.
TEST(LocalizedScreenshots, EveryLanguageGetsAFolderWithEveryPicture) {
    ScenarioRun run(LocalizedOnCaptureMap());
    const std::wstring folder = CaptureFolder(run);
    for (const wchar_t* code : kLanguages) {
        for (const wchar_t* name : {L"editor-effects.png", L"capture.effect-editor.png"}) {
            ASSERT_TRUE(test::WriteFileBytes(folder + L"\\" + code + L"\\" + name, "an earlier run's picture"));
        }
    }
    run.Run();

    test::ReportKeys keys = kBannerKeys;
    for (const std::string& code : test::kReportLanguages) keys = test::Keys({keys, LocalizedKeys(code)});
    test::ExpectReportAt(folder + L"\\languages.txt", keys);
    const wchar_t* const windowPictures[] = {L"editor-gfx.png", L"help-0.png",   L"help-1.png",
                                             L"help-2.png",     L"settings.png", L"editor-effects.png"};
    std::vector<test::Picture> firstWindows(std::size(windowPictures));
    for (const wchar_t* code : kLanguages) {
        const std::string key = WideToUtf8(code);
        const std::wstring language = folder + L"\\" + code + L"\\";
        for (const wchar_t* name : {L"editor-map.png", L"editor-textures.png", L"editor-selection.png"}) {
            run.ExpectPicture(language + name, 1440, 900);
        }
        for (std::size_t i = 0; i < std::size(windowPictures); ++i) {
            test::Picture picture;
            ASSERT_TRUE(test::ReadPng(language + windowPictures[i], picture)) << key << " " << i;
            if (firstWindows[i].width == 0) firstWindows[i] = picture;
            EXPECT_EQ(picture.width, firstWindows[i].width) << key << " " << i;
            EXPECT_EQ(picture.height, firstWindows[i].height) << key << " " << i;
        }
        EXPECT_FALSE(fs::exists(language + L"capture.effect-editor.png")) << key;
    }
}

// A language folder that cannot be made (a file holds its name) ends the scenario with one
// error line; the editor itself carries on and saves its screenshot.
TEST(LocalizedScreenshots, AFolderThatCannotBeMadeEndsTheReportWithAnErrorLine) {
    ScenarioRun run(LocalizedOnCaptureMap());
    const std::wstring folder = CaptureFolder(run);
    std::ofstream(fs::path(folder) / L"en") << "in the way";
    run.Run();

    test::ExpectReportAt(folder + L"\\languages.txt", test::Keys({kBannerKeys, {test::Text("filesystem_error")}}));
    EXPECT_FALSE(fs::exists(fs::path(folder) / L"de"));
    run.ExpectPicture(run.CapturePath(), 1440, 900);
}

// In the test process, on a device of the test: a picture that an earlier run left in a
// language folder never counts as this run's effect picture.
TEST(LocalizedScreenshots, APictureOfAnEarlierRunIsNeverThisRunsEffectPicture) {
    test::TestDevice device;
    if (device.Get() == nullptr) GTEST_SKIP() << "no Direct3D device";
    test::TempFolder folder;
    const auto app = test::DrawingAppOnUserMap(folder, device);
    ASSERT_TRUE(app->IsMapLoaded());
    const auto effects = [&folder](const wchar_t* code) { return folder / (code + std::wstring(L"\\editor-effects.png")); };
    for (const wchar_t* code : kLanguages) ASSERT_TRUE(test::WriteFileBytes(effects(code), "earlier"));

    app->RunLocalizedScreenshots();

    const test::ScenarioReport report = test::ReadScenarioReport(folder / L"languages.txt");
    EXPECT_TRUE(report.Values("effect_error").empty()) << report.text;
    EXPECT_TRUE(report.Values("filesystem_error").empty()) << report.text;
    for (const wchar_t* code : kLanguages) {
        const std::string picture = test::ReadFileBytes(effects(code));
        const bool fresh = !picture.empty() && picture != "earlier";
        EXPECT_EQ(report.Values("effect_" + WideToUtf8(code)), std::vector<std::string>{fresh ? "1" : "0"})
            << report.text;
    }
}

}  // namespace
}  // namespace qor
