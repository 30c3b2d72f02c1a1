// The NPC catalogue from npclist.txt (which lines count, where models are found, each model
// once) and taking over a client root: its refusals, the status texts and the set-up kept.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/MsmRaceData.h"
#include "editor/gfx/NpcCatalogue.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/HeldFile.h"
#include "tests/support/ReaderShapes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;
using namespace std::string_literals;

const char kNpcList[] =
    "# id name folder\r\n"
    "\r\n"
    "lonely\r\n"
    "#101 commented\r\n"
    "101 guard\r\n"
    "102\tsmith  blacksmith extra tokens\r\n"
    "103 wolf\r\n"
    "104 WOLF\r\n"    // the same files in other letter case
    "105 cub wolf\n"  // the folder's models are all taken
    "106 ghost\r\n"   // no model anywhere
    "107 crow";       // the last line without a line end

class NpcCatalogueFixture : public testing::Test {
protected:
    void SetUp() override {
        app->MapRoot = Assets();
        app->SettingsFolder = folder.Path();
        for (const wchar_t* model :
             {L"npc\\guard\\guard.gr2", L"npc\\blacksmith\\model.gr2", L"npc\\wolf\\wolf.gr2",
              L"monster2\\wolf\\wolf.gr2", L"monster\\crow\\crow.gr2", L"pc\\warrior\\armor_1.gr2",
              L"pc\\warrior\\armor_2.gr2", L"pc\\warrior\\hair_1.gr2", L"pc\\warrior\\other_base.gr2"}) {
            ASSERT_TRUE(WriteFileBytes(Assets() + L"\\" + model, "f"));
        }
        ASSERT_TRUE(WriteFileBytes(Client() + L"\\npclist.txt", kNpcList));
        // Male warrior race data: two armour shapes, one hair style and a base model of its own.
        ASSERT_TRUE(WriteFileBytes(Client() + L"\\warrior_m.msm",
                                   "BaseModelFileName \"D:\\vira work\\pc\\warrior\\other_base.gr2\"\r\n"
                                   "Group ShapeData00\r\n{\r\nModel \"vira work/pc/warrior/armor_1.gr2\"\r\n}\r\n"
                                   "Group ShapeData01\r\n{\r\nModel \"vira work/pc/warrior/armor_2.gr2\"\r\n}\r\n"
                                   "Group HairData00\r\n{\r\nModel \"vira work/pc/warrior/hair_1.gr2\"\r\n}\r\n"));
    }
    void TearDown() override {
        if (app->GfxStudio.window != nullptr) DestroyWindow(app->GfxStudio.window);
        app->GfxStudio.window = nullptr;
    }
    std::wstring Assets() const { return folder / L"vira"; }
    std::wstring Client() const { return folder / L"client"; }
    std::wstring SavedClientRoot() const {
        wchar_t buffer[1024] = {};
        GetPrivateProfileStringW(L"Project", L"ClientRoot", L"<missing>", buffer, 1024,
                                 (folder / L"DivozeMapEditor.ini").c_str());
        return buffer;
    }
    // A stand-in studio window with the client-root field and its status label.
    void OpenStudio() {
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        for (const auto& [kind, id] : {std::pair{L"EDIT", 993}, std::pair{L"STATIC", 994}}) {
            ASSERT_NE(CreateWindowExW(0, kind, L"", WS_CHILD, 0, 0, 90, 20, window,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
                      nullptr);
        }
        app->GfxStudio.window = window;
    }
    std::wstring StudioText(int id) const {
        wchar_t buffer[1024] = {};
        GetDlgItemTextW(app->GfxStudio.window, id, buffer, 1024);
        return buffer;
    }

    TempFolder folder;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

TEST_F(NpcCatalogueFixture, ReadsEachModelOnceInFileOrder) {
    const std::vector<NpcCatalogEntry> entries = ReadNpcList(Client() + L"\\npclist.txt", Assets());
    struct Expected {
        const wchar_t* label;
        const wchar_t* folder;
        const wchar_t* model;
    };
    const Expected expected[] = {
        {L"101 \u00B7 guard", L"npc\\guard", L"guard.gr2"},  {L"102 \u00B7 smith", L"npc\\blacksmith", L"model.gr2"},
        {L"103 \u00B7 wolf", L"npc\\wolf", L"wolf.gr2"},     {L"103 \u00B7 wolf", L"monster2\\wolf", L"wolf.gr2"},
        {L"107 \u00B7 crow", L"monster\\crow", L"crow.gr2"},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring modelFolder = Assets() + L"\\" + expected[i].folder;
        EXPECT_EQ(entries[i].Label, expected[i].label) << i;
        EXPECT_EQ(entries[i].Folder, modelFolder) << i;
        EXPECT_EQ(entries[i].ModelFile, modelFolder + L"\\" + expected[i].model) << i;
    }
}

// Thousands of names, each with a folder of its own, cost a listing of the folders that exist:
// no name is asked about one by one.
TEST_F(NpcCatalogueFixture, ManyDistinctNamesAreLookedUpInListings) {
    ASSERT_TRUE(WriteFileBytes(Client() + L"\\many.txt", test::NpcListDistinctNames(1) + kNpcList));
    FolderListings files;
    const std::vector<NpcCatalogEntry> many = ReadNpcList(Client() + L"\\many.txt", Assets(), files);
    const std::vector<NpcCatalogEntry> few = ReadNpcList(Client() + L"\\npclist.txt", Assets());
    ASSERT_EQ(many.size(), few.size());
    for (std::size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i].ModelFile, few[i].ModelFile) << i;
    EXPECT_EQ(files.PathsLooked(), 0u);
    EXPECT_LT(files.FoldersListed(), 100u);
}

// Each folder name is looked for once in a list, however many lines repeat it, one after
// another or in turns with other names: a line that repeats one asks only about its three
// model names in each of the four base folders.
TEST_F(NpcCatalogueFixture, EachFolderNameIsLookedForOncePerList) {
    const auto read = [this](const std::string& list, std::vector<NpcCatalogEntry>& entries) {
        EXPECT_TRUE(WriteFileBytes(Client() + L"\\repeated.txt", list));
        FolderListings files;
        entries = ReadNpcList(Client() + L"\\repeated.txt", Assets(), files);
        return files.Questions();
    };
    const struct {
        const char* lines;  // repeated 101 times
        std::size_t count;
        std::size_t entries;
    } cases[] = {
        {"103 wolf\r\n", 1, 2},
        {"103 wolf\r\n101 guard\r\n", 2, 3},
    };
    for (const auto& c : cases) {
        std::vector<NpcCatalogEntry> once;
        std::vector<NpcCatalogEntry> repeated;
        const std::size_t askedOnce = read(c.lines, once);
        EXPECT_EQ(read(test::RepeatText(c.lines, 101), repeated), askedOnce + 100 * c.count * 4 * 3) << c.lines;
        ASSERT_EQ(repeated.size(), c.entries) << c.lines;
        for (std::size_t i = 0; i < repeated.size(); ++i) EXPECT_EQ(repeated[i].ModelFile, once[i].ModelFile) << i;
    }
}

// A device name names no model: the studio would open the device as a model file. The
// folder's own models are taken instead.
TEST_F(NpcCatalogueFixture, DeviceNamesNameNoModel) {
    ASSERT_TRUE(WriteFileBytes(Client() + L"\\devices.txt",
                               "201 con wolf\r\n202 aux wolf\r\n204 nul guard\r\n205 com1 crow\r\n"
                               "206 lpt1.x wolf\r\n207 conin$ wolf\r\n203 wolf\r\n208 wolf con\r\n"));
    const std::vector<NpcCatalogEntry> entries = ReadNpcList(Client() + L"\\devices.txt", Assets());
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"201 \u00B7 con", L"npc\\wolf\\wolf.gr2"},
        {L"201 \u00B7 con", L"monster2\\wolf\\wolf.gr2"},
        {L"204 \u00B7 nul", L"npc\\guard\\guard.gr2"},
        {L"205 \u00B7 com1", L"monster\\crow\\crow.gr2"},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Label, expected[i].first) << i;
        EXPECT_EQ(entries[i].ModelFile, Assets() + L"\\" + expected[i].second) << i;
    }
}

// A folder that holds a NUL names no model folder: the system would open only what comes before
// the NUL, and nothing after it is read, not its ".." parts and not its last name. A model name
// that holds one names no model, and the folder's own models are taken instead.
TEST_F(NpcCatalogueFixture, NamesHoldingANulNameNoModel) {
    ASSERT_TRUE(WriteFileBytes(Assets() + L"\\monster2\\crow\\model.gr2", "f"));
    const struct {
        std::string line;
        std::vector<const wchar_t*> models;
    } cases[] = {
        {"501 model nothing\0\\..\\..\\monster2\\crow\r\n"s, {}},
        {"502 wolf nothing\0\\..\\wolf\r\n"s, {}},
        {"504 wolf wolf\0.x\r\n"s, {}},  // not the folder before the NUL either
        {"503 nothing\0\\..\\wolf wolf\r\n"s, {L"npc\\wolf\\wolf.gr2", L"monster2\\wolf\\wolf.gr2"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(Client() + L"\\damaged.txt", c.line));
        const std::vector<NpcCatalogEntry> entries = ReadNpcList(Client() + L"\\damaged.txt", Assets());
        ASSERT_EQ(entries.size(), c.models.size()) << c.line.substr(0, 3);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].ModelFile, Assets() + L"\\" + c.models[i]) << c.line.substr(0, 3) << " " << i;
        }
    }
}

// A folder written with thousands of dot parts is taken in the form Windows opens: its models
// are the ones already taken, not new entries under a path of its thousands of characters.
TEST_F(NpcCatalogueFixture, AFolderOfDotPartsNamesTheFolderItLeadsTo) {
    // Names that Windows trims lead there too.
    for (const std::string& dotted : {test::RepeatText("x\\..\\", 6000), test::RepeatText("x.\\..\\", 6000)}) {
        ASSERT_TRUE(WriteFileBytes(Client() + L"\\dotted.txt", "103 wolf\r\n108 wolf " + dotted + "wolf.\r\n"));
        const std::vector<NpcCatalogEntry> entries = ReadNpcList(Client() + L"\\dotted.txt", Assets());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].ModelFile, Assets() + L"\\npc\\wolf\\wolf.gr2");
        EXPECT_EQ(entries[1].ModelFile, Assets() + L"\\monster2\\wolf\\wolf.gr2");
    }
}

// A folder field "\" or "/" names the current drive's root where the asset root lacks the base
// folder (npc2 here). The name field joined to it keeps that root: written with one leading
// separator before "?\" and a path, it would otherwise become the long form of that path and
// name an existing model. Those lines add nothing, as any line whose model is missing.
TEST_F(NpcCatalogueFixture, NamesJoinedToTheDrivesRootKeepItsRoot) {
    const std::wstring guard = Assets() + L"\\npc\\guard\\guard";
    std::string list;
    for (const char* folder : {"\\", "/"}) {
        for (const wchar_t* prefix : {L"\\?\\", L"/?/", L"\\\\?\\"}) {
            const std::wstring name = prefix + guard;
            list += "301 " + std::string(name.begin(), name.end()) + " " + folder + "\r\n";
        }
    }
    ASSERT_TRUE(WriteFileBytes(Client() + L"\\rooted.txt", list));
    const std::vector<NpcCatalogEntry> entries = ReadNpcList(Client() + L"\\rooted.txt", Assets());
    for (const NpcCatalogEntry& entry : entries)
        ADD_FAILURE() << std::string(entry.ModelFile.begin(), entry.ModelFile.end());
}

// The name field goes below each model folder only as judged text: written as another machine's
// path it names no model, even where the model folder holds that path's names.
TEST_F(NpcCatalogueFixture, ANameWrittenAsANetworkPathNamesNoModelBelowTheFolder) {
    ASSERT_TRUE(WriteFileBytes(Assets() + L"\\npc\\post\\h\\s\\sentry.gr2", "f"));
    ASSERT_TRUE(WriteFileBytes(Client() + L"\\sentries.txt",
                               "201 \\\\h\\s\\sentry post\r\n202 //h/s/sentry post\r\n203 h\\s\\sentry post\r\n"));
    const std::vector<NpcCatalogEntry> entries = ReadNpcList(Client() + L"\\sentries.txt", Assets());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Label, L"203 \u00B7 h\\s\\sentry");
    EXPECT_EQ(entries[0].ModelFile, Assets() + L"\\npc\\post\\h\\s\\sentry.gr2");
}

TEST_F(NpcCatalogueFixture, LoadingSaysHowManyWereFound) {
    app->LoadNpcList(Client() + L"\\npclist.txt");
    EXPECT_EQ(app->NpcCatalogue.size(), 5u);
    EXPECT_EQ(app->StatusText, L"5 lokale NPC/Monster aus npclist.txt gefunden.");
    app->LoadNpcList(Client() + L"\\missing.txt");
    EXPECT_TRUE(app->NpcCatalogue.empty());
    EXPECT_EQ(app->StatusText, L"0 lokale NPC/Monster aus npclist.txt gefunden.");
}

TEST_F(NpcCatalogueFixture, AClientRootReadsTheListAndRaceDataButKeepsTheSetUp) {
    app->Gfx.Base = L"C:\\chosen\\warrior.gr2";
    app->Gfx.AnimationSpeed = 0.5f;
    OpenStudio();
    // Dot components are resolved; applying the same folder again changes nothing.
    for (const std::wstring& typed : {Client() + L"\\sub\\..\\.", Client()}) {
        ASSERT_TRUE(app->ApplyGfxClientRoot(typed));
        EXPECT_EQ(app->StatusText, L"Root gespeichert \u00B7 5 NPCs \u00B7 2 Rüstungen \u00B7 1 Frisuren");
        EXPECT_EQ(app->NpcCatalogue.size(), 5u);
        EXPECT_EQ(app->GfxArmorParts.size(), 2u);
        EXPECT_EQ(app->GfxHairParts.size(), 1u);
        EXPECT_EQ(app->Gfx.Base, L"C:\\chosen\\warrior.gr2");
        EXPECT_EQ(app->Gfx.AnimationSpeed, 0.5f);
    }
    const std::wstring root = app->ClientRoot;
    EXPECT_EQ(root.substr(root.size() - 7), L"\\client");
    EXPECT_EQ(root.find(L".."), std::wstring::npos);
    EXPECT_EQ(SavedClientRoot(), root);
    EXPECT_EQ(StudioText(993), root);
    EXPECT_EQ(StudioText(994), Translate(app->StatusText));

    // A female figure reads warrior_w.msm, which this client lacks.
    app->Gfx.Female = true;
    ASSERT_TRUE(app->ApplyGfxClientRoot(Client()));
    EXPECT_TRUE(app->GfxArmorParts.empty());
    EXPECT_EQ(app->StatusText, L"Root gespeichert \u00B7 5 NPCs \u00B7 0 Rüstungen \u00B7 0 Frisuren");
}

TEST_F(NpcCatalogueFixture, RefusedFoldersChangeNothing) {
    ASSERT_TRUE(app->ApplyGfxClientRoot(Client()));
    const std::wstring root = app->ClientRoot;
    OpenStudio();
    for (const std::wstring& refused : {std::wstring(), Client() + L"\\npclist.txt", Client() + L"\\missing"}) {
        app->StatusText.clear();
        EXPECT_FALSE(app->ApplyGfxClientRoot(refused));
        EXPECT_EQ(app->StatusText, L"Client-root: bitte einen vorhandenen entpackten Ordner wählen.");
        EXPECT_EQ(StudioText(994), Translate(app->StatusText));
        EXPECT_EQ(app->ClientRoot, root);
        EXPECT_EQ(SavedClientRoot(), root);
        EXPECT_EQ(app->NpcCatalogue.size(), 5u);
        EXPECT_EQ(app->GfxArmorParts.size(), 2u);
    }
}

// A client root the settings file cannot keep (a file in the code page held open, so not
// converted) is refused with its message, as a folder that does not exist is.
TEST_F(NpcCatalogueFixture, AClientRootTheSettingsFileCannotKeepIsRefused) {
    ASSERT_TRUE(WriteFileBytes(folder / L"DivozeMapEditor.ini", "[Project]\r\nClientRoot=C:\\old\r\n"));
    const std::wstring client = folder / L"client\u5730\u56fe";
    ASSERT_TRUE(WriteFileBytes(client + L"\\npclist.txt", kNpcList));
    OpenStudio();
    {
        const test::HeldFile held(folder / L"DivozeMapEditor.ini", FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(app->ApplyGfxClientRoot(client));
        const std::wstring refusal = L"Der Ordner lässt sich nicht unverändert in der Einstellungsdatei speichern: ";
        EXPECT_EQ(app->StatusText.substr(0, refusal.size()), refusal);
        EXPECT_NE(app->StatusText.find(L"client\u5730\u56fe"), std::wstring::npos);
        EXPECT_EQ(StudioText(994), Translate(app->StatusText));
        EXPECT_EQ(app->ClientRoot, L"");
        EXPECT_EQ(SavedClientRoot(), L"C:\\old");
    }
    EXPECT_TRUE(app->ApplyGfxClientRoot(client));
    EXPECT_NE(app->ClientRoot.find(L"client\u5730\u56fe"), std::wstring::npos);
    EXPECT_EQ(SavedClientRoot(), app->ClientRoot);
}

TEST_F(NpcCatalogueFixture, AClientRootWithoutNpcListIsTakenWithAWarning) {
    app->LoadNpcList(Client() + L"\\npclist.txt");
    ASSERT_TRUE(app->ApplyGfxClientRoot(Assets()));
    EXPECT_TRUE(app->NpcCatalogue.empty());
    EXPECT_EQ(app->StatusText, L"Root gespeichert, aber npclist.txt fehlt in diesem Ordner.");
    EXPECT_EQ(SavedClientRoot(), app->ClientRoot);
}

// On a real share, the studio's lists of that shape: an asset root without npc, npc2, monster2
// and the class folder, so that the folder fields "\" and "/" name the current drive's root, and
// names of files on the share in every network form, and in each with its first separator
// dropped. Nothing on the share is found: those NPCs, armours and skins are missing as any
// missing one is. Read from a client root on the share, the lists still load.
TEST(GfxFolderFieldsOnAShare, NamesOfFilesOnTheShareBelowTheDrivesRootFindNothing) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    for (const wchar_t* file : {L"\\x.gr2", L"\\armor.gr2", L"\\skin.dds"}) {
        ASSERT_TRUE(WriteFileBytes(share->Local() + file, "x"));
    }
    TempFolder folder;
    const std::wstring assets = folder / L"vira";
    ASSERT_TRUE(WriteFileBytes(assets + L"\\monster\\guard\\guard.gr2", "f"));
    ASSERT_TRUE(WriteFileBytes(assets + L"\\armor_1.gr2", "f"));
    const auto forms = [&share](const std::string& file) {
        std::vector<std::string> written = test::NetworkForms(*share, file);
        for (std::size_t i = 0, count = written.size(); i < count; ++i) written.push_back(written[i].substr(1));
        return written;
    };
    std::string npcList = "102 guard\r\n";
    std::string raceData;
    for (const std::string field : {"\\", "/"}) {
        for (const std::string& form : forms("x")) npcList += "101 " + form + " " + field + "\r\n";
        const std::string group = "{\r\nPathName \"" + field + "\"\r\n";
        for (const std::string& form : forms("armor.gr2")) {
            raceData += "Group ShapeData01\r\n" + group + "Model \"" + form + "\"\r\n}\r\n";
        }
        raceData += "Group ShapeData00\r\n" + group + "Model \"vira work\\armor_1.gr2\"\r\n";
        for (const std::string& form : forms("skin.dds")) {
            raceData += "SourceSkin \"a.dds\"\r\nTargetSkin \"" + form + "\"\r\n";
        }
        raceData += "}\r\n";
    }
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\client\\npclist.txt", npcList));
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\client\\warrior_m.msm", raceData));
    const std::wstring base = assets + L"\\pc\\warrior\\warrior.gr2";

    for (const std::wstring& client : {share->Local() + L"\\client", share->Network() + L"\\client"}) {
        SCOPED_TRACE(std::string(client.begin(), client.end()));
        const std::vector<NpcCatalogEntry> npcs = ReadNpcList(client + L"\\npclist.txt", assets);
        ASSERT_EQ(npcs.size(), 1u);
        EXPECT_EQ(npcs[0].ModelFile, assets + L"\\monster\\guard\\guard.gr2");

        const MsmRaceData race = ReadMsmRaceData(client + L"\\warrior_m.msm", true, assets, base);
        ASSERT_EQ(race.ArmorParts.size(), 2u);
        for (const MsmPart& part : race.ArmorParts) {
            EXPECT_EQ(part.ModelFile, assets + L"\\armor_1.gr2");
            for (const SkinRemap& skin : part.Skins) {
                EXPECT_FALSE(IsRegularFile(skin.Target)) << std::string(skin.Target.begin(), skin.Target.end());
            }
        }
    }

    // Taken as the client root, as the studio does.
    std::unique_ptr<EditorApp> app = MakeQuietApp();
    app->MapRoot = assets;
    app->SettingsFolder = folder.Path();
    app->Gfx.Base = base;
    ASSERT_TRUE(app->ApplyGfxClientRoot(share->Network() + L"\\client"));
    EXPECT_EQ(app->StatusText, L"Root gespeichert \u00B7 1 NPCs \u00B7 2 Rüstungen \u00B7 0 Frisuren");
}

// A root written in the long form ("\\\\?\\C:\\...", "\\\\?\\UNC\\host\\share\\...") and folder texts padded
// past any plain path: made full, the system folds their ".." parts across the drive or share of
// such a root, so that they could climb onto another one. Nothing there is listed or opened;
// padded folders that stay below the root still load.
TEST(GfxLongFormRootsOnAShare, FoldersClimbingOutOfTheRootFindNothing) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    TempFolder folder;
    const std::wstring local = folder.Path();
    for (const std::wstring& top : {local, share->Local()}) {
        for (const wchar_t* file : {L"\\vira\\npc\\wolf\\wolf.gr2", L"\\vira\\pc\\warrior\\parts\\armor_1.gr2",
                                    L"\\outside\\wolf.gr2", L"\\outside\\armor_2.gr2", L"\\outside\\skin.dds"}) {
            ASSERT_TRUE(WriteFileBytes(top + file, "f"));
        }
    }
    const std::wstring onShare = L"UNC\\" + share->Network().substr(2);
    const struct {
        std::wstring root;     // in the long form
        std::wstring outside;  // the other drive's or share's folder, as it stands after "\\?\"
    } roots[] = {{L"\\\\?\\" + local + L"\\vira", onShare + L"\\outside"},
                 {L"\\\\?\\" + onShare + L"\\vira", local + L"\\outside"}};
    for (const auto& root : roots) {
        SCOPED_TRACE(std::string(root.root.begin(), root.root.end()));
        // From the root's model folder up to "\\?\" and down to the other folder.
        const std::wstring below = root.root.substr(4) + L"\\npc";
        const std::string climb = test::RepeatText("..\\", std::count(below.begin(), below.end(), L'\\') + 1);
        const std::string padding = test::RepeatText(".\\", 120);
        const std::string outside = padding + climb + std::string(root.outside.begin(), root.outside.end());
        ASSERT_TRUE(
            WriteFileBytes(folder / L"npclist.txt", "301 wolf " + padding + "wolf\r\n302 wolf " + outside + "\r\n"));
        const std::vector<NpcCatalogEntry> npcs = ReadNpcList(folder / L"npclist.txt", root.root);
        ASSERT_EQ(npcs.size(), 1u);
        EXPECT_EQ(npcs[0].ModelFile, root.root + L"\\npc\\wolf\\wolf.gr2");

        // Race data: group folders below the base model's folder, one climbing out, one staying.
        const std::string raceOutside =
            padding + "..\\" + climb + std::string(root.outside.begin(), root.outside.end());
        ASSERT_TRUE(
            WriteFileBytes(folder / L"warrior_m.msm",
                           "Group ShapeData00\r\n{\r\nPathName \"" + raceOutside +
                               "\"\r\nModel \"armor_2.gr2\"\r\nSourceSkin \"a.dds\"\r\nTargetSkin \"skin.dds\"\r\n}\r\n"
                               "Group ShapeData01\r\n{\r\nPathName \"" +
                               padding + "parts\"\r\nModel \"armor_1.gr2\"\r\n}\r\n"));
        const MsmRaceData race =
            ReadMsmRaceData(folder / L"warrior_m.msm", true, root.root, root.root + L"\\pc\\warrior\\warrior.gr2");
        bool belowRootLoaded = false;
        for (const MsmPart& part : race.ArmorParts) {
            EXPECT_EQ(part.ModelFile.find(L"outside"), std::wstring::npos)
                << std::string(part.ModelFile.begin(), part.ModelFile.end());
            belowRootLoaded = belowRootLoaded || part.ModelFile == root.root + L"\\pc\\warrior\\parts\\armor_1.gr2";
            for (const SkinRemap& skin : part.Skins) {
                EXPECT_EQ(skin.Target.find(L"outside"), std::wstring::npos)
                    << std::string(skin.Target.begin(), skin.Target.end());
            }
        }
        EXPECT_TRUE(belowRootLoaded);
    }
}

}  // namespace
}  // namespace qor
