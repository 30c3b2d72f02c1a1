// The environment file without a device: the reader as a table on small texts, the name
// resolver in temporary folder trees, the load order of the map's environment, and the
// writer against whole expected texts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/MapSaving.h"
#include "core/TextHelpers.h"
#include "editor/app/EditorApp.h"
#include "editor/view/EnvironmentFile.h"
#include "tests/support/CodePageNames.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

// The template with every key of the default environment inserted: what a map without any
// environment saves.
constexpr char kDefaultText[] =
    "ScriptType EnvrionmentData\r\n"
    "ScriptVersion 1.0000\r\n"
    "Group DirectionalLight\r\n"
    "{\r\n"
    " Group Background\r\n"
    " {\r\n"
    "    ambient 0.120000 0.120000 0.120000 1.000000 \r\n"
    "    diffuse 1.000000 0.970000 0.900000 1.000000 \r\n"
    "    enable 1\r\n"
    " }\r\n"
    " Group Character\r\n"
    " {\r\n"
    "    ambient 0.150000 0.150000 0.150000 1.000000 \r\n"
    "    diffuse 1.000000 1.000000 1.000000 1.000000 \r\n"
    "    enable 1\r\n"
    " }\r\n"
    "    direction -0.350000 -0.300000 -0.850000 \r\n"
    "}\r\n"
    "Group Material\r\n"
    "{\r\n"
    "    ambient 1.000000 1.000000 1.000000 1.000000 \r\n"
    "    diffuse 1.000000 1.000000 1.000000 1.000000 \r\n"
    "    emissive 0.220000 0.220000 0.220000 1.000000 \r\n"
    "}\r\n"
    "Group Fog\r\n"
    "{\r\n"
    "    color 0.690000 0.740000 0.840000 1.000000 \r\n"
    "    enable 0\r\n"
    "    fardistance 20000.000000 \r\n"
    "    neardistance 5000.000000 \r\n"
    "}\r\n"
    "Group Filter\r\n"
    "{\r\n"
    "    alphadest 2\r\n"
    "    alphasrc 1\r\n"
    "    color 0.500000 0.300000 0.300000 0.000000 \r\n"
    "    enable 0\r\n"
    "}\r\n"
    "Group SkyBox\r\n"
    "{\r\n"
    "    backfacefilename \"\"\r\n"
    "    bottomfacefilename \"\"\r\n"
    "    btexturerendermode 1\r\n"
    "    frontfacefilename \"\"\r\n"
    "    leftfacefilename \"\"\r\n"
    "    rightfacefilename \"\"\r\n"
    "    scale 3500.000000 3500.000000 3500.000000 \r\n"
    "    topfacefilename \"\"\r\n"
    "}\r\n";

// Only the first occurrence is replaced. A `from` that is absent records a failure naming it and
// leaves the text unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The block of kDefaultText that begins with `heading`, through its closing brace.
std::string DefaultBlock(const std::string& heading) {
    const std::string text = kDefaultText;
    const std::size_t start = text.find(heading + "\r\n{\r\n");
    // 5 is the length of "\r\n}\r\n", so the block ends with its closing brace line. Nested
    // closing lines start with a space, so for "Group DirectionalLight" the search passes
    // Background and Character and stops at the outer brace.
    return text.substr(start, text.find("\r\n}\r\n", start) + 5 - start);
}

// An editor with a map folder whose live environment was loaded from `source` as unsaved
// document text (so that no file is needed).
class EnvironmentText : public testing::Test {
protected:
    // Each test gets fresh temporary folders: root_ as the asset root and map_ as the map folder,
    // which also serves as the base for names found beside the map.
    void SetUp() override {
        app_->JobPath = L"C:\\unused.job";  // keeps the settings file untouched
        app_->MapRoot = root_.Path();
        app_->Document.folderPath = map_.Path();
    }

    // Puts `source` in as the unsaved document text, loads it into the live environment, applies
    // the optional edit and returns the text the writer makes from the same source. This is the
    // read, edit, write round trip most writer tests compare whole.
    std::string Rewrite(const std::string& source, const std::function<void(MapEnvironment&)>& edit = {}) {
        app_->Document.environmentText = source;
        app_->LoadEnvironment();
        if (edit) edit(app_->Environment);
        return app_->EnvironmentBytes();
    }

    // Each name, as a face, leaves the face missing; none reaches a file.
    void ExpectFacesMissing(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            // Line feeds only. The front face is slot 0, as the face-name test shows.
            Rewrite("Group SkyBox\n{\nfrontfacefilename \"" + name + "\"\n}\n");
            EXPECT_EQ(app_->Environment.SkyboxFaceNames[0], L"");
            EXPECT_EQ(app_->Environment.SkyboxTextures[0], nullptr);
        }
    }

    TempFolder root_;
    TempFolder map_;
    std::unique_ptr<EditorApp> app_ = std::make_unique<EditorApp>();
};

// ---- Reader ----

TEST(EnvironmentReader, KeysAsATable) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(const MapEnvironment&)> check;
    };
    // File and editor axes differ: file (x, y, z) reads as editor (x, z, -y). Reading "0 0 -1"
    // gives (0, -1, 0), and "direction 1" with y = 0 and z = -1 filled in gives (1, -1, 0).
    const Case cases[] = {
        {"direction down in file axes is down in editor axes", "Group DirectionalLight\n{\n direction 0 0 -1\n}\n",
         [](const MapEnvironment& e) { EXPECT_EQ(e.LightDirection, (std::array<float, 3>{0, -1, 0})); }},
        {"capitals read the same", "GROUP DIRECTIONALLIGHT\r\n{\r\n\tDIRECTION 0 0 -1\r\n}\r\n",
         [](const MapEnvironment& e) { EXPECT_EQ(e.LightDirection, (std::array<float, 3>{0, -1, 0})); }},
        {"missing direction numbers count as 0 and -1", "Group DirectionalLight\n{\ndirection 1\n}",
         [](const MapEnvironment& e) { EXPECT_EQ(e.LightDirection, (std::array<float, 3>{1, -1, 0})); }},
        {"enable without a number", "Group DirectionalLight\n{\nGroup Background\n{\nenable\n}\nGroup Character\n{\n"
                                    "enable\n}\n}\nGroup Fog\n{\nenable\n}\nGroup Filter\n{\nenable\n}\n"
                                    "Group SkyBox\n{\nbtexturerendermode\n}\n",
         [](const MapEnvironment& e) {
             // A bare enable leaves the flags as in kDefaultText: on for both lights and the sky
             // mode, off for fog and filter.
             EXPECT_TRUE(e.BackgroundLightEnable && e.CharacterLightEnable && e.SkyboxTextureMode);
             EXPECT_FALSE(e.FogEnable || e.FilterEnable);
         }},
        {"numbers after the last one read keep theirs", "Group Fog\n{\ncolor 0.5 x 0.1 0.1\nneardistance\n}\n",
         [](const MapEnvironment& e) {
             // "0.5 x 0.1 0.1": reading stops at "x", so only red becomes 0.5. The later 0.1s are
             // not read, and the other channels keep the preset 0.9. The bare neardistance keeps
             // 7.
             EXPECT_EQ(e.FogColor, (ColourFloats{0.5f, 0.9f, 0.9f, 0.9f}));
             EXPECT_EQ(e.FogNear, 7.0f);
         }},
        {"every group key", "Group DirectionalLight\n{\nGroup Background\n{\ndiffuse 1 2 3 4\nambient 5 6 7 8\n"
                            "enable 0\n}\nGroup Character\n{\ndiffuse .1 .2 .3 .4\nambient .5 .6 .7 .8\nenable 0\n}\n}\n"
                            "Group Material\n{\ndiffuse 1 0 0 1\nambient 0 1 0 1\nemissive 0 0 1 1\n}\n"
                            "Group Fog\n{\nenable 2\nneardistance 10\nfardistance 20\ncolor .1 .2 .3 .4\n}\n"
                            "Group Filter\n{\nenable -1\ncolor 1 1 1 .5\nalphasrc 5\nalphadest -6\n}\n"
                            "Group SkyBox\n{\nbtexturerendermode 0\nscale 1000 2000 3000\n}\n",
         [](const MapEnvironment& e) {
             EXPECT_EQ(e.BackgroundDiffuse, (ColourFloats{1, 2, 3, 4}));
             EXPECT_EQ(e.BackgroundAmbient, (ColourFloats{5, 6, 7, 8}));
             EXPECT_EQ(e.CharacterDiffuse, (ColourFloats{0.1f, 0.2f, 0.3f, 0.4f}));
             EXPECT_EQ(e.CharacterAmbient, (ColourFloats{0.5f, 0.6f, 0.7f, 0.8f}));
             EXPECT_FALSE(e.BackgroundLightEnable || e.CharacterLightEnable || e.SkyboxTextureMode);
             EXPECT_EQ(e.Material.Diffuse.r, 1.0f);
             EXPECT_EQ(e.Material.Ambient.g, 1.0f);
             EXPECT_EQ(e.Material.Emissive.b, 1.0f);
             // Enable counts any nonzero number as on: both 2 and -1 turn fog and filter on.
             EXPECT_TRUE(e.FogEnable && e.FilterEnable);
             EXPECT_EQ(e.FogNear, 10.0f);
             EXPECT_EQ(e.FogFar, 20.0f);
             EXPECT_EQ(e.FogColor, (ColourFloats{0.1f, 0.2f, 0.3f, 0.4f}));
             EXPECT_EQ(e.FilterColor, (ColourFloats{1, 1, 1, 0.5f}));
             // Alpha blend numbers are taken as signed integers with no range limit, so -6 is
             // kept.
             EXPECT_EQ(e.FilterAlphaSrc, 5);
             EXPECT_EQ(e.FilterAlphaDest, -6);
             EXPECT_EQ(e.SkyboxScale, (std::array<float, 3>{1000, 2000, 3000}));
         }},
        {"a brace on the group line opens nothing", "Group Fog {\nenable 1\n}\n",
         [](const MapEnvironment& e) { EXPECT_FALSE(e.FogEnable); }},
        {"keys at top level, in list blocks, in other groups and comments are ignored",
         "enable 1\nList Fog\n{\nenable 1\n}\nGroup Other\n{\nenable 1\n}\nGroup Fog\n{\n# enable 1\n}\n}\n}\n",
         [](const MapEnvironment& e) { EXPECT_FALSE(e.FogEnable); }},
        {"an unnamed block and an extra closing brace", "{\nenable 1\n}\n}\nGroup Fog\n{\nenable 1\n}\n",
         [](const MapEnvironment& e) { EXPECT_TRUE(e.FogEnable); }},
    };
    // The other cases pin the block rules. A group opens only when the "{" stands on its own line
    // after "Group name". Top-level keys, List blocks, unknown groups and '#' lines are skipped. A
    // stray "}" does not stop the groups after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapEnvironment environment;
        // Preset fog values that no default uses, so the partial cases can show which values the
        // reader left alone.
        environment.FogColor = {0.9f, 0.9f, 0.9f, 0.9f};
        environment.FogNear = 7.0f;
        // None of these texts names a sky face, so any call of the face callback fails the case.
        ReadEnvironmentText(c.text, environment, [](int, const std::string&) { ADD_FAILURE() << "no face"; });
        c.check(environment);
    }
}

TEST(EnvironmentReader, FaceNamesAreTheTextBetweenTheOuterQuotes) {
    const char text[] =
        "Group SkyBox\n{\n"
        "  FrontFaceFileName \"d:/vira work/sky/front.dds\"\n"
        "  backfacefilename \"a\" \"b\"\n"
        "  leftfacefilename \"\"\n"
        "  rightfacefilename \"half\n"
        "  topfacefilename top.dds\n"
        "  bottomfacefilename x\"bottom.dds\" y\r\n"
        "}\n";
    std::vector<std::pair<int, std::string>> faces;
    MapEnvironment environment;
    ReadEnvironmentText(text, environment, [&](int face, const std::string& quoted) { faces.emplace_back(face, quoted); });
    // The callback receives the face slot and the text between the first and the last quote on the
    // line. That is how `"a" "b"` gives `a" "b`. Empty quotes, a single quote and an unquoted name
    // are not reported. The key is matched in any case, and a trailing "\r" makes no difference.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "d:/vira work/sky/front.dds"}, {1, "a\" \"b"}, {5, "bottom.dds"}};
    EXPECT_EQ(faces, expected);
}

// ---- Resolver ----

TEST(EnvironmentResolver, CandidatesInOrder) {
    TempFolder folder;
    // ResolveEnvironmentFile takes the asset root, the base folder of the file naming the face,
    // and the name. It returns a full path, or an empty string when nothing is found.
    const std::wstring root = folder / L"root";
    const std::wstring base = folder / L"base";
    for (const wchar_t* file : {L"base\\beside.dds", L"root\\sky\\front.dds", L"base\\sky\\front.dds",
                                L"root\\sky\\only.dds", L"base\\image.dds", L"base\\noext.dds"}) {
        ASSERT_TRUE(WriteFileBytes(folder / file, "x"));
    }
    // Makes "folder.dds" a directory, so a name that matches only a folder resolves to nothing.
    ASSERT_TRUE(WriteFileBytes(folder / L"base\\folder.dds\\inside.txt", "x"));
    struct Case {
        std::wstring name;
        std::wstring expected;
    };
    // The lookup order, shown by the cases: first beside the base, then under the root. A path
    // that contains "vira work" is looked up under the root from the part after it, with any drive
    // letter. A missing or different extension becomes ".dds". An absolute name is taken as it
    // stands.
    const Case cases[] = {
        {L"beside.dds", base + L"\\beside.dds"},
        {L"sky/front.dds", base + L"\\sky\\front.dds"},  // beside the file first
        {L"X:\\Vira Work\\sky\\only.dds", root + L"\\sky\\only.dds"},
        {L"d:/VIRA WORK/sky/only.tga", root + L"\\sky\\only.dds"},  // ".dds" for the extension
        {L"image.png", base + L"\\image.dds"},
        {L"noext", base + L"\\noext.dds"},
        {folder / L"base\\beside.dds", base + L"\\beside.dds"},  // an absolute name stands for itself
        {L"folder.dds", L""},                                   // a folder is no file
        {L"missing.dds", L""},
        {L"", L""},
        // Network and device names are never looked at, also after "vira work".
        {L"\\\\server\\share\\sky.dds", L""},
        {L"//server/share/sky.dds", L""},
        {L"d:\\vira work\\\\\\server\\sky.dds", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(ResolveEnvironmentFile(root, base, c.name), c.expected);
    }
}

// ---- Loading the map's environment ----

TEST_F(EnvironmentText, TheMapFolderFileWinsThenSettingThenTheEnvironmentFolder) {
    app_->Document.settings.Environment = "environment\\shared.msenv";
    ASSERT_TRUE(WriteFileBytes(root_ / L"environment\\shared.msenv", "Group Fog\n{\nneardistance 1\n}\n"));
    ASSERT_TRUE(WriteFileBytes(root_ / L"environment\\plain.msenv", "Group Fog\n{\nneardistance 2\n}\n"));
    // No file lies in the map folder and there is no document text, so the setting, taken relative
    // to the root, decides.
    app_->LoadEnvironment();
    EXPECT_EQ(app_->Environment.FogNear, 1.0f);
    EXPECT_EQ(app_->Environment.DisplayName, L"shared.msenv");
    // HasText marks that an environment text was found, unlike the defaults case below.
    EXPECT_TRUE(app_->Environment.HasText);

    // A bare name in the setting is found in the root's "environment" folder.
    app_->Document.settings.Environment = "plain.msenv";  // found in the root's folder "environment"
    app_->LoadEnvironment();
    EXPECT_EQ(app_->Environment.FogNear, 2.0f);

    // An Environment.msenv in the map folder now wins over the setting.
    ASSERT_TRUE(WriteFileBytes(map_ / L"Environment.msenv", "Group Fog\n{\nneardistance 3\nfardistance 100\n}\n"));
    app_->LoadEnvironment();
    EXPECT_EQ(app_->Environment.FogNear, 3.0f);
    EXPECT_EQ(app_->Environment.DisplayName, L"Environment.msenv");
    // A path given to LoadEnvironment wins over the map folder file.
    app_->LoadEnvironment(root_ / L"environment\\shared.msenv");  // a file given wins
    EXPECT_EQ(app_->Environment.FogNear, 1.0f);

    // Unsaved document text wins over every file.
    app_->Document.environmentText = "Group Fog\n{\nneardistance 5000\nfardistance 100\n}\n";  // unsaved
    app_->LoadEnvironment();
    EXPECT_EQ(app_->Environment.FogNear, 5000.0f);
    // A far distance not above the near one is raised to near + 1: 100 < 5000 gives 5001.
    EXPECT_EQ(app_->Environment.FogFar, 5001.0f);
    // The source text is kept as given, not as the loader corrected it.
    EXPECT_EQ(app_->Environment.SourceText, app_->Document.environmentText);
}

TEST_F(EnvironmentText, NoEnvironmentGivesTheDefaultsAndBadPathsNeverThrow) {
    // An empty map folder, a path of over 400 characters, and one with characters Windows forbids
    // in names. Each must fall back to the defaults without an exception.
    for (const std::wstring& folder :
         {map_.Path(), std::wstring(L"C:\\no\\such\\") + std::wstring(400, L'a'), std::wstring(L"C:\\bad<>|\"?*")}) {
        app_->Document.folderPath = folder;
        // The setting is a network name. It is never read, so it adds no environment.
        app_->Document.settings.Environment = "\\\\server\\share\\env.msenv";
        EXPECT_NO_THROW(app_->LoadEnvironment());
        const MapEnvironment& e = app_->Environment;
        EXPECT_EQ(e.DisplayName, L"Standard (kein Environment)");
        EXPECT_FALSE(e.HasText || e.FogEnable);
        // The default file direction (-0.35, -0.30, -0.85) in editor axes (x, z, -y).
        EXPECT_EQ(e.LightDirection, (std::array<float, 3>{-0.35f, -0.85f, 0.3f}));
        EXPECT_EQ(e.Material.Emissive.r, 0.22f);
        // Specular has no key in the file, so it stays 0. Emissive comes from the defaults' 0.22.
        EXPECT_EQ(e.Material.Specular.r, 0.0f);
        EXPECT_EQ(e.SkyboxFaceNames, (std::array<std::wstring, 6>{}));
    }
}

TEST_F(EnvironmentText, FaceNamesResolveUnderTheConfiguredRoot) {
    ASSERT_TRUE(WriteFileBytes(root_ / L"sky\\front.dds", "x"));
    // Any drive letter before "Vira Work" maps under root_. "gone.dds" exists nowhere, so face 1
    // stays empty.
    Rewrite("Group SkyBox\n{\nfrontfacefilename \"Q:\\Vira Work\\sky\\front.dds\"\nbackfacefilename \"gone.dds\"\n}\n");
    EXPECT_EQ(app_->Environment.SkyboxFaceNames[0], root_ / L"sky\\front.dds");
    EXPECT_EQ(app_->Environment.SkyboxFaceNames[1], L"");
    // A face named by a device, or by a name cut at a NUL before an existing face, is missing;
    // "x.dds" is what the system would open for the cut name.
    ASSERT_TRUE(WriteFileBytes(map_ / L"x.dds", "x"));
    ASSERT_TRUE(WriteFileBytes(map_ / L"front.dds", "x"));
    ExpectFacesMissing(test::NamesOfNoFile(".dds", "front.dds"));
}

using EnvironmentTextOnAShare = EnvironmentText;

// The root on a share finds the Setting.txt environment and its faces as under the drive letter.
TEST_F(EnvironmentTextOnAShare, ARootOnTheShareLoadsAsUnderItsDriveLetter) {
    // Runs only where test::TestShare::Open finds a share. Otherwise the test is skipped, not
    // failed.
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    const std::wstring below = L"\\vira work";
    ASSERT_TRUE(WriteFileBytes(share->Local() + below + L"\\environment\\shared.msenv",
                               "Group Fog\n{\nneardistance 7\n}\nGroup SkyBox\n{\n"
                               "frontfacefilename \"D:\\Vira Work\\sky\\front.tga\"\n}\n"));
    ASSERT_TRUE(WriteFileBytes(share->Local() + below + L"\\sky\\front.dds", "x"));
    app_->Document.settings.Environment = "environment\\shared.msenv";
    // The root is given once by the share's Local() path and once by its Network() path. A network
    // root is accepted, and the faces resolve below whichever form was given.
    for (const std::wstring& root : {share->Local() + below, share->Network() + below}) {
        SCOPED_TRACE(WideToAnsi(root));
        app_->MapRoot = root;
        app_->LoadEnvironment();
        EXPECT_EQ(app_->Environment.FogNear, 7.0f);
        EXPECT_EQ(app_->Environment.DisplayName, L"shared.msenv");
        EXPECT_EQ(app_->Environment.SkyboxFaceNames[0], root + L"\\sky\\front.dds");
    }
}

// Setting.txt and a face naming a file on the share in any network form: missing, never read.
TEST_F(EnvironmentTextOnAShare, NamesOfTheShareAreMissing) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\env.msenv", "Group Fog\n{\nneardistance 77\n}\n"));
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\front.dds", "x"));
    // Each network spelling of the same file, as the setting, leaves no source text and the
    // default display name.
    for (const std::string& form : test::NetworkForms(*share, "env.msenv")) {
        SCOPED_TRACE(form);
        app_->Document.settings.Environment = form;
        app_->LoadEnvironment();
        EXPECT_EQ(app_->Environment.SourceText, "");
        EXPECT_EQ(app_->Environment.DisplayName, L"Standard (kein Environment)");
    }
    // Face names in those forms are dropped the same way.
    ExpectFacesMissing(test::NetworkForms(*share, "front.dds"));
}

// ---- Writer ----

TEST(EnvironmentWriterValues, NumberFormats) {
    const float values[] = {1.0f, -0.0f, 0.97f, -1234.5f};
    // Six decimals with a space after each value, the last one too. -0.0 keeps its sign.
    EXPECT_EQ(FormatFloats(values, 4), "1.000000 -0.000000 0.970000 -1234.500000 ");
    EXPECT_EQ(FormatFloat4({0.5f, 0.25f, 0.0f, 1.0f}), "0.500000 0.250000 0.000000 1.000000 ");
    // Pins the template's length, so any edit to it shows up here.
    EXPECT_EQ(EnvironmentTemplate.size(), 212u);
}

TEST(EnvironmentColours, PackingClampsAndRounds) {
    // PackColourChannel clamps to 0..1, scales by 255 and rounds: 1.5 gives 255 and -0.2 gives 0.
    EXPECT_EQ(PackColourChannel(1.5f), 255u);
    EXPECT_EQ(PackColourChannel(-0.2f), 0u);
    // 0.5 * 255 = 127.5, which rounds up to 128.
    EXPECT_EQ(PackColourChannel(0.5f), 128u);
    // PackColour orders bytes alpha, red, green, blue: 1.0, 1.5, -0.2, 0.5 give FF, FF, 00, 80.
    EXPECT_EQ(PackColour({1.5f, -0.2f, 0.5f, 1.0f}), 0xFFFF0080u);
    // 0.69 * 255 = 175.95 gives B0, 0.74 * 255 = 188.7 gives BD, and 0.84 * 255 = 214.2 gives D6.
    EXPECT_EQ(PackColour({0.69f, 0.74f, 0.84f, 1.0f}), 0xFFB0BDD6u);
}

TEST_F(EnvironmentText, WithoutTextTheTemplateGetsEveryKey) {
    // An empty text gets the template with every default key, which is exactly kDefaultText.
    EXPECT_EQ(Rewrite(""), kDefaultText);
    // The written text reads back to the same values and writes again unchanged.
    EXPECT_EQ(Rewrite(kDefaultText), kDefaultText);
}

TEST_F(EnvironmentText, EditsKeepCommentsUnknownKeysTabsAndOrder) {
    // Adds to the fog group a "//" line, a tab-indented upper-case key, an unknown key, a '#' line
    // and an empty line. The writer must keep all of them.
    const std::string source = Replaced(kDefaultText, "    enable 0\r\n    fardistance",
                                        "// old sky texture line\r\n\tENABLE 0\r\n    skytexture \"clouds.dds\"\r\n"
                                        "# note\r\n\r\n    fardistance");
    const std::string written = Rewrite(source, [](MapEnvironment& e) {
        e.FogEnable = true;
        e.FogNear = -0.0f;
        e.LightDirection = {0.0f, -1.0f, 0.5f};
        e.FilterAlphaDest = -3;
    });
    // A changed key keeps its indentation but is written in lower case with its new value.
    std::string expected = Replaced(source, "\tENABLE 0\r\n", "\tenable 1\r\n");
    expected = Replaced(expected, "neardistance 5000.000000 ", "neardistance -0.000000 ");
    // Editor (0, -1, 0.5) goes back to file axes as (x, -z, y) = (0, -0.5, -1).
    expected = Replaced(expected, "direction -0.350000 -0.300000 -0.850000 ", "direction 0.000000 -0.500000 -1.000000 ");
    // A negative blend number is written as it is.
    expected = Replaced(expected, "alphadest 2", "alphadest -3");
    EXPECT_EQ(written, expected);
}

TEST_F(EnvironmentText, DuplicateKeysAreRewrittenInPlaceAndMissingKeysInserted) {
    const std::string fogBlock = DefaultBlock("Group Fog");
    // A fog group with enable twice, an unformatted neardistance, and no color or fardistance.
    const std::string source = Replaced(kDefaultText, fogBlock,
                                        "Group Fog\r\n{\r\n    enable 0\r\n    neardistance 1\r\n    enable 0\r\n}\r\n");
    const std::string written = Rewrite(source, [](MapEnvironment& e) { e.FogEnable = true; });
    // Both enable lines take the new value, and neardistance is reformatted. The missing keys go
    // before the closing brace in the template's order: color, then fardistance.
    EXPECT_EQ(written, Replaced(kDefaultText, fogBlock,
                                "Group Fog\r\n{\r\n    enable 1\r\n    neardistance 1.000000 \r\n    enable 1\r\n"
                                "    color 0.690000 0.740000 0.840000 1.000000 \r\n"
                                "    fardistance 20000.000000 \r\n}\r\n"));
}

TEST_F(EnvironmentText, MissingGroupsAreAppendedWhole) {
    // Without SkyBox and DirectionalLight, and without a final line feed.
    const std::string sky = DefaultBlock("Group SkyBox");
    const std::string light = DefaultBlock("Group DirectionalLight");
    std::string source = Replaced(Replaced(kDefaultText, sky, ""), light, "");
    // Drops the final "\r\n", so the writer must end the last line before appending.
    source.resize(source.size() - 2);
    // Missing groups are appended in the order DirectionalLight, then SkyBox. Inside a group
    // written whole, nested groups get no indentation and direction comes before them.
    const std::string expected = Replaced(Replaced(kDefaultText, sky, ""), light, "") +
                                 "Group DirectionalLight\r\n{\r\n"
                                 "    direction -0.350000 -0.300000 -0.850000 \r\n"
                                 "Group Background\r\n{\r\n"
                                 "    ambient 0.120000 0.120000 0.120000 1.000000 \r\n"
                                 "    diffuse 1.000000 0.970000 0.900000 1.000000 \r\n"
                                 "    enable 1\r\n}\r\n"
                                 "Group Character\r\n{\r\n"
                                 "    ambient 0.150000 0.150000 0.150000 1.000000 \r\n"
                                 "    diffuse 1.000000 1.000000 1.000000 1.000000 \r\n"
                                 "    enable 1\r\n}\r\n}\r\n" +
                                 sky;
    EXPECT_EQ(Rewrite(source), expected);
}

TEST_F(EnvironmentText, AnExtraTopLevelBraceWritesTheMissingGroupsBeforeIt) {
    // Line feeds only, and an extra top-level "}" that the writer keeps last.
    const std::string source = "ScriptType EnvrionmentData\n}\n";
    std::string expected = "ScriptType EnvrionmentData\n";
    // The missing groups are written before the stray brace in this order. Each block keeps the
    // "\r\n" of the defaults even though the source uses "\n".
    for (const char* heading :
         {"Group DirectionalLight", "Group Filter", "Group Fog", "Group Material", "Group SkyBox"}) {
        std::string block = DefaultBlock(heading);
        // Written whole, nested blocks get no indentation of their own.
        while (block.find(" Group") != std::string::npos) block = Replaced(block, " Group", "Group");
        while (block.find("\n {") != std::string::npos) block = Replaced(block, "\n {", "\n{");
        while (block.find("\n }") != std::string::npos) block = Replaced(block, "\n }", "\n}");
        // Only the DirectionalLight block has nested groups. Its direction line moves up from
        // after them to right after its opening brace.
        if (block.find("Group Background") != std::string::npos) {  // direction first when written whole
            const std::string direction = "    direction -0.350000 -0.300000 -0.850000 \r\n";
            block = Replaced(Replaced(block, direction, ""), "{\r\nGroup Background", "{\r\n" + direction + "Group Background");
        }
        expected += block;
    }
    EXPECT_EQ(Rewrite(source), expected + "}\n");
}

TEST_F(EnvironmentText, DeeplyNestedGroupsAreCopiedAndReadAtTheirOwnPath) {
    // 40,000 nested groups named like the known ones, each with a key: only the outermost are
    // the fog and the filter. Rebuilding the whole path per line took minutes on this.
    std::string nested;
    // Each pass opens a fog group and a filter group inside it: 20,000 passes make 40,000 levels,
    // which the next loop closes.
    for (int i = 0; i < 20000; ++i) nested += "Group Fog\r\n{\r\nNearDistance 7\r\nGroup Filter\r\n{\r\nEnable 1\r\n";
    for (int i = 0; i < 40000; ++i) nested += "}\r\n";
    const std::string fog = DefaultBlock("Group Fog");
    const std::string source = Replaced(kDefaultText, fog, "") + nested;
    const std::string written = Rewrite(source);
    // Only the outermost group's path is "/fog". Every inner group has a longer path, so its
    // NearDistance does not count.
    EXPECT_EQ(app_->Environment.FogNear, 7.0f);       // the outermost fog group
    EXPECT_FALSE(app_->Environment.FilterEnable);      // /fog/filter is no filter group
    // The outermost fog group gets its missing keys before its closing brace; the rest stays.
    const std::string fogKeys =
        "    color 0.690000 0.740000 0.840000 1.000000 \r\n    enable 0\r\n    fardistance 20000.000000 \r\n";
    std::string expected = Replaced(kDefaultText, fog, "") +
                           Replaced(nested, "NearDistance 7\r\n", "neardistance 7.000000 \r\n");
    // Replaced changed only the first "NearDistance 7", the outermost fog's key. The inner keys
    // stay as written. Cutting 3 bytes removes the last "}\r\n", the outermost fog's brace, so its
    // missing keys can go before it.
    expected.resize(expected.size() - 3);
    EXPECT_EQ(written, expected + fogKeys + "}\r\n");
}

TEST_F(EnvironmentText, HugeNumbersAreReadFromTheirFirstDigits) {
    // 300,000 zeros after "25." and after "0.5". The value comes from the first digits, and the
    // number after the long token still reads correctly.
    const std::string digits(300000, '0');
    const std::string source = Replaced(Replaced(kDefaultText, "neardistance 5000.000000", "neardistance 25." + digits),
                                        "color 0.690000 0.740000", "color 0.5" + digits + " 0.740000");
    Rewrite(source);
    EXPECT_EQ(app_->Environment.FogNear, 25.0f);
    EXPECT_EQ(app_->Environment.FogColor[0], 0.5f);
    EXPECT_EQ(app_->Environment.FogColor[1], 0.74f);
}

TEST_F(EnvironmentText, ALastKeyLineWithoutLineFeedEndsWithOne) {
    // "Scale 1 2 3" has no line feed after it. The rewritten key gets the "\n" the rest of the
    // file uses.
    const std::string written = Rewrite("Group SkyBox\n{\nScale 1 2 3");
    EXPECT_NE(written.find("{\nscale 1.000000 2.000000 3.000000 \n"), std::string::npos) << written;
}

// Face names are kept as the file spells them unless that face itself was changed.
TEST_F(EnvironmentText, SkyboxFaceNamesSurviveOtherEdits) {
    // beside.dds lies in the map folder, so "beside.dds" resolves there. back.dds and new.dds lie
    // below the root.
    ASSERT_TRUE(WriteFileBytes(map_ / L"beside.dds", "x"));
    ASSERT_TRUE(WriteFileBytes(root_ / L"sky\\back.dds", "x"));
    ASSERT_TRUE(WriteFileBytes(root_ / L"sky\\new.dds", "x"));
    const std::string faces =
        "    backfacefilename \"D:\\Vira Work\\sky\\back.dds\"\r\n"
        "    bottomfacefilename \"not/there.tga\"\r\n"
        "    btexturerendermode 1\r\n"
        "    frontfacefilename \"beside.dds\"\r\n"
        "    leftfacefilename \"\\\\server\\share\\left.dds\"\r\n"
        "    rightfacefilename \"\"\r\n"
        "    scale 3500.000000 3500.000000 3500.000000 \r\n"
        "    topfacefilename \"sky/Back.DDS\"\r\n";
    const std::string sky = DefaultBlock("Group SkyBox");
    const std::string source = Replaced(kDefaultText, sky, "Group SkyBox\r\n{\r\n" + faces + "}\r\n");

    // Only fog changes, so every face line comes back byte for byte: the missing, network, empty
    // and mixed-case names too.
    const std::string written = Rewrite(source, [](MapEnvironment& e) { e.FogEnable = true; });
    EXPECT_EQ(written, Replaced(source, "    enable 0\r\n    fardistance", "    enable 1\r\n    fardistance"));
    // Slot 0 is the front face, found beside the map. Slot 1 is the back face, found under the
    // root from its "Vira Work" path.
    EXPECT_EQ(app_->Environment.SkyboxFaceNames[0], map_ / L"beside.dds");
    EXPECT_EQ(app_->Environment.SkyboxFaceNames[1], root_ / L"sky\\back.dds");

    // The live change stores the same text in the map; loading it again and editing again
    // changes nothing more.
    app_->ApplyLiveEnvironmentChange();
    EXPECT_TRUE(app_->Document.environmentChanged);
    EXPECT_EQ(app_->StatusText, L"Environment live geändert (noch nicht gespeichert).");
    // Loading the stored text and writing it again gives the same text.
    EXPECT_EQ(Rewrite(app_->Document.environmentText), app_->Document.environmentText);

    // A changed face is written as its new name; the others stay.
    const std::wstring changed = root_ / L"sky\\new.dds";
    // The new face here lies below an ANSI-named root and is written as its full path. The narrow
    // copy assumes the temporary path is plain ASCII.
    const std::string edited = Rewrite(source, [&](MapEnvironment& e) { e.SkyboxFaceNames[0] = changed; });
    const std::string narrow(changed.begin(), changed.end());
    EXPECT_EQ(edited, Replaced(source, "\"beside.dds\"", "\"" + narrow + "\""));
}

// A name beside a shared or imported environment would not be found beside the map's own
// copy: it gets its path below the asset root, or its full path outside the root, which are
// found from anywhere.
TEST_F(EnvironmentText, FaceNamesBesideAnotherFileStayFindableFromTheMap) {
    TempFolder outside;
    struct Case {
        std::wstring folder;  // holds the environment file and sky.dds
        bool namedBySetting;  // else imported by its path
        std::string written;  // the face's text in the map's copy
    };
    // Case 1 is loaded through the setting and lies below the root, so it gets a root-relative
    // name. Case 2 is imported from outside the root, so it keeps its full path.
    const Case cases[] = {
        {root_ / L"environment", true, "environment\\sky.dds"},
        {outside.Path(), false, WideToAnsi(outside / L"sky.dds")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::wstring sky = c.folder + L"\\sky.dds";
        ASSERT_TRUE(WriteFileBytes(sky, "x"));
        ASSERT_TRUE(WriteFileBytes(c.folder + L"\\shared.msenv",
                                   "Group SkyBox\r\n{\r\n    frontfacefilename \"sky.dds\"\r\n}\r\n"));
        // The setting names the shared file only in the first case. The second is loaded by
        // passing its path.
        app_->Document.settings.Environment = c.namedBySetting ? "environment\\shared.msenv" : "";
        // Clearing the text and deleting the map's own file lets the setting or the given path
        // decide this load.
        app_->Document.environmentText.clear();
        DeleteFileW((map_ / L"Environment.msenv").c_str());
        app_->LoadEnvironment(c.namedBySetting ? std::wstring() : c.folder + L"\\shared.msenv");
        ASSERT_EQ(app_->Environment.SkyboxFaceNames[0], sky);
        // Writing the text turns the face name, which was relative to the other file, into the
        // form in c.written.
        app_->ApplyLiveEnvironmentChange();
        EXPECT_NE(app_->Document.environmentText.find("    frontfacefilename \"" + c.written + "\"\r\n"),
                  std::string::npos)
            << app_->Document.environmentText;
        // The text is saved as the map's own file and read back from there. The face must still
        // reach the same file from the map folder.
        ASSERT_TRUE(WriteFileBytes(map_ / L"Environment.msenv", app_->Document.environmentText));
        app_->Document.environmentText.clear();
        app_->LoadEnvironment();
        EXPECT_EQ(app_->Environment.SkyboxFaceNames[0], sky);
    }
}

// Under an asset root named outside the ANSI code page a changed face is written below the
// root, which the map finds again; outside the root, in its short form, which finds it too.
TEST_F(EnvironmentText, FaceNamesOutsideTheCodePageAreWrittenInAFormThatReachesThem) {
    // A root whose name has characters outside the ANSI code page, so its full path has no narrow
    // form.
    app_->MapRoot = root_ / L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\vira work";
    TempFolder outside;
    const std::wstring below = app_->MapRoot + L"\\sky\\new.dds";
    const std::wstring elsewhere = outside / L"\u5730\u56fe\\sky.dds";
    ASSERT_TRUE(WriteFileBytes(below, "x"));
    ASSERT_TRUE(WriteFileBytes(elsewhere, "y"));
    // The 8.3 short form of the outside file. The test needs short names on the temporary volume.
    wchar_t shortForm[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameW(elsewhere.c_str(), shortForm, MAX_PATH), 0u);
    const struct {
        std::wstring file;
        std::string written;
    } cases[] = {{below, "sky\\new.dds"}, {elsewhere, WideToAnsi(shortForm)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string edited = Rewrite(kDefaultText, [&](MapEnvironment& e) { e.SkyboxFaceNames[0] = c.file; });
        EXPECT_EQ(edited, Replaced(kDefaultText, "frontfacefilename \"\"", "frontfacefilename \"" + c.written + "\""));
        app_->Document.environmentText = edited;
        app_->LoadEnvironment();
        // The name read back may be the short form, so the check compares files, not strings.
        EXPECT_TRUE(NamesSameFile(app_->Environment.SkyboxFaceNames[0], c.file));
    }
}

// Saved and loaded again, a face below the root names its own file; a face that no narrow text
// names stops the save with its name, before the map folder is touched. Best fit would have
// saved "demo\\valley", or a name that climbs out of the root.
TEST_F(EnvironmentText, EachSavedFaceLoadsBackAsItsOwnFileOrTheSaveIsRefused) {
    // Short forms are turned off, so a name outside the code page has no narrow spelling to fall
    // back on.
    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    for (const test::CodePageName& c : test::kCodePageNames) {
        const std::wstring face = root_ / (std::wstring(c.name) + L"\\front.dds");
        SCOPED_TRACE(WideToAnsi(face));
        ASSERT_TRUE(WriteFileBytes(face, "x"));
        TempFolder map;
        app_->Document.folderPath = map.Path();
        Rewrite(kDefaultText, [&](MapEnvironment& e) { e.SkyboxFaceNames[0] = face; });
        app_->ApplyLiveEnvironmentChange();
        const std::string& text = app_->Document.environmentText;
        const bool saved = app_->SaveActiveMap(false);
        // kCodePageNames entries without a narrow spelling must stop the save.
        if (c.narrow == nullptr) {
            // The refused face is written as empty quotes in the text. The save then fails with
            // the face's full name in the status, and no Environment.msenv or backup folder is
            // created in the map folder.
            EXPECT_NE(text.find("    frontfacefilename \"\"\r\n"), std::string::npos) << text;
            EXPECT_FALSE(saved);
            EXPECT_EQ(app_->StatusText,
                      L"Skybox-Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: " + face);
            EXPECT_FALSE(test::FileExists(map / L"Environment.msenv"));
            EXPECT_FALSE(test::FileExists(map / L"_revizer_backup"));
            continue;
        }
        // A name with a narrow spelling is written below the root in that spelling and loads back
        // as the same file.
        EXPECT_NE(text.find(std::string("\\") + c.narrow + "\\front.dds\"\r\n"), std::string::npos) << text;
        EXPECT_TRUE(saved) << WideToAnsi(app_->StatusText);
        // After a good save no face is left unwritable.
        EXPECT_EQ(app_->Document.FirstUnwritableSkyboxFace(), L"");
        app_->Document.environmentText.clear();
        app_->LoadEnvironment();
        EXPECT_EQ(app_->Environment.SkyboxFaceNames[0], face);
    }
}

// A refused face stays refused through every reload of the document's text (applying the asset
// folder again, switching tabs) until the user picks another file: no save writes it as empty.
TEST_F(EnvironmentText, ARefusedFaceStaysRefusedThroughReloadsUntilItIsChanged) {
    // Short forms are off here too, so the face below "demo" plus non-ANSI characters has no
    // narrow name.
    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    const std::wstring refused = root_ / L"demo\u5730\u56fe\\front.dds";
    const std::wstring writable = root_ / L"sky\\front.dds";
    ASSERT_TRUE(WriteFileBytes(refused, "x"));
    ASSERT_TRUE(WriteFileBytes(writable, "y"));
    const std::wstring message = L"Skybox-Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: " + refused;
    const auto expectRefused = [&] {
        EXPECT_FALSE(app_->SaveActiveMap(false));
        EXPECT_EQ(app_->StatusText, message);
        EXPECT_FALSE(test::FileExists(map_ / L"Environment.msenv"));
        EXPECT_FALSE(test::FileExists(map_ / L"_revizer_backup"));
    };
    // Slot 4 is the top face.
    Rewrite(kDefaultText, [&](MapEnvironment& e) { e.SkyboxFaceNames[4] = refused; });
    app_->ApplyLiveEnvironmentChange();
    expectRefused();
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        // Loading the document text again still shows the refused path in slot 4, and every save
        // is still refused with its name.
        app_->LoadEnvironment();
        EXPECT_EQ(app_->Environment.SkyboxFaceNames[4], refused);  // what the window shows
        expectRefused();
        // Another edit writes the text again and must not clear the refusal.
        app_->Environment.FogEnable = true;  // another edit writes the text again
        app_->ApplyLiveEnvironmentChange();
        expectRefused();
    }

    // Picking a writable file ends the refusal, and the save goes through.
    app_->Environment.SkyboxFaceNames[4] = writable;
    app_->ApplyLiveEnvironmentChange();
    ASSERT_TRUE(app_->SaveActiveMap(false)) << WideToAnsi(app_->StatusText);
    app_->Document.environmentText.clear();
    app_->LoadEnvironment();
    EXPECT_EQ(app_->Environment.SkyboxFaceNames[4], writable);
    // The fog edit made during the reload loop is saved along with the new face.
    EXPECT_TRUE(app_->Environment.FogEnable);
}

// Loading an environment file takes its face names, found beside it, into the map as names that
// the map and the copy that Setting.txt names find; a file beside the map with the same name as
// one beside the import is not taken for it.
TEST_F(EnvironmentText, AnImportedFileKeepsItsFacesFromTheMapAndItsCopy) {
    TempFolder imported;
    ASSERT_TRUE(WriteFileBytes(imported / L"sky_top.dds", "imported"));
    // A decoy of the same name in the map's "environment" folder. That folder is the base for the
    // copy named by Setting.txt, so a bare "sky_top.dds" would resolve to the decoy.
    ASSERT_TRUE(WriteFileBytes(map_ / L"environment\\sky_top.dds", "decoy"));
    ASSERT_TRUE(
        WriteFileBytes(imported / L"sky.msenv", "Group SkyBox\r\n{\r\n    topfacefilename \"sky_top.dds\"\r\n}\r\n"));
    std::wstring message;
    ASSERT_TRUE(app_->ImportEnvironmentFile(imported / L"sky.msenv", message)) << WideToAnsi(message);
    EXPECT_EQ(app_->Environment.SkyboxFaceNames[4], imported / L"sky_top.dds");
    ASSERT_TRUE(app_->SaveActiveMap(false)) << WideToAnsi(app_->StatusText);
    // Both copies the save writes: the map's Environment.msenv, and the one in "environment" named
    // with MapFolderHash of the map folder.
    for (const std::wstring& copy :
         {map_ / L"Environment.msenv",
          map_ / (L"environment\\revizer_" + std::to_wstring(MapFolderHash(map_.Path())) + L".msenv")}) {
        SCOPED_TRACE(WideToAnsi(copy));
        MapEnvironment read;
        std::wstring face;
        // Resolves face 4 the way the loader would, with each copy's own folder as the base. The
        // result must be the imported file, not the decoy.
        ReadEnvironmentText(test::ReadFileBytes(copy), read, [&](int index, const std::string& quoted) {
            if (index == 4)
                face = ResolveEnvironmentFile(root_.Path(), copy.substr(0, copy.rfind(L'\\')),
                                              AnsiToWideWithFallback(quoted));
        });
        EXPECT_EQ(face, imported / L"sky_top.dds");
    }
}

}  // namespace
}  // namespace qor
