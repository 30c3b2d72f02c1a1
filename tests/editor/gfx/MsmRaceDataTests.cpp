// Race data: the armour and hair lists with their labels and skins, which keys count where,
// and the editor's lists and base path after a read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/MsmRaceData.h"
#include "tests/support/ReaderShapes.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;
using namespace std::string_literals;

class MsmFixture : public testing::Test {
protected:
    void SetUp() override {
        for (const std::wstring& file :
             {BaseModel(), Base() + L"\\new_base.gr2", Root() + L"\\pc\\warrior\\warrior_4-1.gr2",
              Root() + L"\\pc\\warrior\\warrior_4-1_b.dds", Base() + L"\\armor_5.gr2", Root() + L"\\hair\\hair_01.gr2",
              Root() + L"\\hair\\sub\\hair_02.gr2", Root() + L"\\hair\\sub\\hair_02_red.dds"}) {
            ASSERT_TRUE(WriteFileBytes(file, "f"));
        }
    }
    std::wstring Root() const { return folder_ / L"vira"; }
    std::wstring Base() const { return folder_ / L"client\\pc2\\sura"; }
    std::wstring BaseModel() const { return Base() + L"\\sura.gr2"; }
    MsmRaceData Read(const std::string& text) {
        EXPECT_TRUE(WriteFileBytes(folder_ / L"race.msm", text));
        return ReadMsmRaceData(folder_ / L"race.msm", false, Root(), BaseModel());
    }

    TempFolder folder_;
};

const char kRaceData[] =
    "ScriptType RaceDataScript\r\n"
    "Group ShapeData\r\n"
    "{\r\n"
    "\tShapeDataCount 2\r\n"
    "\tGroup ShapeData00\r\n"
    "\t{\r\n"
    "\t\tShapeIndex 3\r\n"
    "\t\tModel \"D:\\Vira Work\\pc\\warrior\\warrior_4-1.gr2\"\r\n"
    "\t\tSourceSkin \"D:\\Vira Work\\pc\\warrior\\warrior_4-1.dds\"\r\n"
    "\t\tTargetSkin \"D:\\Vira Work\\pc\\warrior\\warrior_4-1_b.dds\"\r\n"
    "\t}\r\n"
    "\tGROUP SHAPEDATA01\r\n"
    "\t{\r\n"
    "\t\tmodelfilename \"armor_5.gr2\"\r\n"
    "\t\tTargetSkin \"lonely.dds\"\r\n"
    "\t\tSourceSkin \"a.dds\"\r\n"
    "\t\tSourceSkin \"b.dds\"\r\n"
    "\t\tTargetSkin \"c.dds\"\r\n"
    "\t}\r\n"
    "}\r\n"
    "Group HairData\r\n"
    "{\r\n"
    "\tGroup HairData00\r\n"
    "\t{\r\n"
    "\t\tPathName \"D:\\Vira Work\\hair\"\r\n"
    "\t\tHairIndex 1\r\n"
    "\t\tModel \"sub\\hair_02.gr2\"\r\n"
    "\t\tSourceSkin \"hair_02.dds\"\r\n"
    "\t\tTargetSkin \"hair_02_red.dds\"\r\n"
    "\t}\r\n"
    "\tGroup HairData01\r\n"
    "\t{\r\n"
    "\t\tModel \"missing.gr2\"\r\n"
    "\t}\r\n"
    "\tGroup Other\r\n"
    "\t{\r\n"
    "\t\tModel \"armor_5.gr2\"\r\n"
    "\t}\r\n"
    "\tGroup HairData02\r\n"
    "\t{\r\n"
    "\t\tSpecialPath \"D:\\Vira Work\\hair\"\r\n"
    "\t\tModel \"hair_01.gr2\"\r\n";  // never closed

TEST_F(MsmFixture, ArmourAndHairPartsInFileOrder) {
    const MsmRaceData data = Read(kRaceData);
    ASSERT_EQ(data.ArmorParts.size(), 2u);
    EXPECT_EQ(data.ArmorParts[0].Label, L"3 \u00B7 warrior_4-1.gr2");
    EXPECT_EQ(data.ArmorParts[0].ModelFile, Root() + L"\\pc\\warrior\\warrior_4-1.gr2");
    ASSERT_EQ(data.ArmorParts[0].Skins.size(), 1u);
    // An unresolvable skin keeps its first candidate.
    EXPECT_EQ(data.ArmorParts[0].Skins[0].Source, Root() + L"\\pc\\warrior\\warrior_4-1.dds");
    EXPECT_EQ(data.ArmorParts[0].Skins[0].Target, Root() + L"\\pc\\warrior\\warrior_4-1_b.dds");

    EXPECT_EQ(data.ArmorParts[1].Label, L"armor_5.gr2");
    EXPECT_EQ(data.ArmorParts[1].ModelFile, Base() + L"\\armor_5.gr2");
    ASSERT_EQ(data.ArmorParts[1].Skins.size(), 1u);  // the target without a source is ignored
    EXPECT_EQ(data.ArmorParts[1].Skins[0].Source, Base() + L"\\b.dds");
    EXPECT_EQ(data.ArmorParts[1].Skins[0].Target, Base() + L"\\c.dds");

    ASSERT_EQ(data.HairParts.size(), 1u);
    EXPECT_EQ(data.HairParts[0].Label, L"1 \u00B7 hair_02.gr2");
    EXPECT_EQ(data.HairParts[0].ModelFile, Root() + L"\\hair\\sub\\hair_02.gr2");
    ASSERT_EQ(data.HairParts[0].Skins.size(), 1u);
    // Found beside the model, not in the group's folder.
    EXPECT_EQ(data.HairParts[0].Skins[0].Target, Root() + L"\\hair\\sub\\hair_02_red.dds");
    EXPECT_EQ(data.BaseModel, L"");
}

TEST_F(MsmFixture, BaseModelOnlyAtTopLevelAndOnlyWhenItExists) {
    struct Case {
        const char* what;
        std::string text;
        std::wstring base;
    };
    const Case cases[] = {
        {"top level", "BaseModelFileName \"new_base.gr2\"\r\n", Base() + L"\\new_base.gr2"},
        {"top level, any case", "basemodelFILENAME \"new_base.gr2\"\r\n", Base() + L"\\new_base.gr2"},
        {"missing file", "BaseModelFileName \"gone.gr2\"\r\n", L""},
        {"inside a group", "Group ShapeData\r\n{\r\nBaseModelFileName \"new_base.gr2\"\r\n}\r\n", L""},
        {"after the groups closed", "Group A\r\n{\r\n}\r\nBaseModelFileName \"new_base.gr2\"\r\n",
         Base() + L"\\new_base.gr2"},
        {"extra closing braces are ignored", "}\r\n}\r\nBaseModelFileName \"new_base.gr2\"\r\n",
         Base() + L"\\new_base.gr2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.text).BaseModel, c.base) << c.what;
}

TEST_F(MsmFixture, DeepNestingKeepsTheBracesPaired) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "{\n";
    text += "BaseModelFileName \"new_base.gr2\"\n";
    for (int i = 0; i < 100000; ++i) text += "}\n";
    text += "Group ShapeData00\n{\nModel \"armor_5.gr2\"\n}\n";
    const MsmRaceData data = Read(text);
    EXPECT_EQ(data.BaseModel, L"");
    ASSERT_EQ(data.ArmorParts.size(), 1u);
    EXPECT_EQ(data.ArmorParts[0].ModelFile, Base() + L"\\armor_5.gr2");
}

// A folder longer than any path names nothing: the group keeps the folder it had.
TEST_F(MsmFixture, AnOverLongFolderNamesNothing) {
    const MsmRaceData data = Read(test::RaceDataQuotedPath(1, "armor_5.gr2"));
    ASSERT_EQ(data.HairParts.size(), 1u);
    EXPECT_EQ(data.HairParts[0].ModelFile, Base() + L"\\armor_5.gr2");
    ASSERT_EQ(data.HairParts[0].Skins.size(), 909u);
    EXPECT_EQ(data.HairParts[0].Skins[908].Source, Base() + L"\\a.dds");
    EXPECT_EQ(data.HairParts[0].Skins[908].Target, Base() + L"\\b.dds");
}

// A folder of thousands of dot parts that leads back to the base folder is worked out once for
// its group: the system is asked as often for ten skins as for three hundred, and the paths
// are made from the folder it names.
TEST_F(MsmFixture, AFolderOfDotPartsIsWorkedOutOncePerGroup) {
    std::size_t asked[2] = {};
    const std::size_t pairs[2] = {10, 300};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(WriteFileBytes(folder_ / L"race.msm", test::RaceDataGroupSkins(test::RepeatText("x\\..\\", 6000),
                                                                                   "armor_5.gr2", pairs[i])));
        FolderListings files;
        const MsmRaceData data = ReadMsmRaceData(folder_ / L"race.msm", true, Root(), BaseModel(), files);
        asked[i] = files.FullPathsAsked();
        ASSERT_EQ(data.ArmorParts.size(), 1u);
        EXPECT_EQ(data.ArmorParts[0].ModelFile, Base() + L"\\armor_5.gr2");
        ASSERT_EQ(data.ArmorParts[0].Skins.size(), pairs[i]);
        EXPECT_EQ(data.ArmorParts[0].Skins.back().Source, Base() + L"\\s" + std::to_wstring(pairs[i] - 1) + L".dds");
        EXPECT_EQ(data.ArmorParts[0].Skins.back().Target, Base() + L"\\t" + std::to_wstring(pairs[i] - 1) + L".dds");
    }
    EXPECT_EQ(asked[0], asked[1]);
}

// A folder still longer than any path this program can open, once made full, holds nothing
// it could open: the group keeps its folder, and its skins are not made of the long one.
TEST_F(MsmFixture, AFolderTooLongToOpenLeavesTheGroupItsFolder) {
    const MsmRaceData data = Read(test::RaceDataLongFolderSkins(1, 30000, "D:\\Vira Work\\pc\\warrior\\warrior_4-1.gr2"));
    ASSERT_EQ(data.ArmorParts.size(), 1u);
    EXPECT_EQ(data.ArmorParts[0].ModelFile, Root() + L"\\pc\\warrior\\warrior_4-1.gr2");
    ASSERT_EQ(data.ArmorParts[0].Skins.size(), 2000u);
    EXPECT_EQ(data.ArmorParts[0].Skins[7].Source, Base() + L"\\s7.dds");
    // Not in the group's folder, so looked for beside the model.
    EXPECT_EQ(data.ArmorParts[0].Skins[7].Target, Root() + L"\\pc\\warrior\\t7.dds");
}

// A device name names no model and no skin: the studio would open the device as a file.
TEST_F(MsmFixture, DeviceNamesNameNoModelAndNoSkin) {
    const MsmRaceData data = Read(
        "BaseModelFileName \"con.gr2\"\r\n"
        "Group ShapeData00\r\n{\r\nModel \"aux.gr2\"\r\n}\r\n"
        "Group ShapeData01\r\n{\r\nModel \"armor_5.gr2\"\r\n"
        "SourceSkin \"nul.dds\"\r\nTargetSkin \"a.dds\"\r\n"
        "SourceSkin \"a.dds\"\r\nTargetSkin \"COM1.dds\"\r\n"
        "SourceSkin \"a.dds\"\r\nTargetSkin \"b.dds\"\r\n}\r\n");
    EXPECT_EQ(data.BaseModel, L"");
    ASSERT_EQ(data.ArmorParts.size(), 1u);
    EXPECT_EQ(data.ArmorParts[0].ModelFile, Base() + L"\\armor_5.gr2");
    ASSERT_EQ(data.ArmorParts[0].Skins.size(), 1u);
    EXPECT_EQ(data.ArmorParts[0].Skins[0].Source, Base() + L"\\a.dds");
    EXPECT_EQ(data.ArmorParts[0].Skins[0].Target, Base() + L"\\b.dds");
}

// A path that holds a NUL names no file: the system would open only what comes before the NUL,
// and nothing after it is read, not its ".." parts and not its file name. A group folder that
// holds one names no folder (the group keeps its own), and a skin that holds one is no skin.
TEST_F(MsmFixture, PathsHoldingANulNameNoFile) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::wstring> models;
        std::size_t skins;
    } cases[] = {
        {"model", "Group ShapeData00\r\n{\r\nModel \"nothing\0\\..\\armor_5.gr2\"\r\n}\r\n"s, {}, 0},
        {"model cut at the NUL", "Group ShapeData00\r\n{\r\nModel \"armor_5.gr2\0x\"\r\n}\r\n"s, {}, 0},
        {"folder", "Group ShapeData00\r\n{\r\nPathName \"nothing\0\\..\"\r\nModel \"armor_5.gr2\"\r\n}\r\n"s,
         {Base() + L"\\armor_5.gr2"}, 0},
        {"skins",
         "Group ShapeData00\r\n{\r\nModel \"armor_5.gr2\"\r\n"
         "SourceSkin \"x\0\\..\\a.dds\"\r\nTargetSkin \"b.dds\"\r\n"
         "SourceSkin \"a.dds\"\r\nTargetSkin \"x\0\\..\\b.dds\"\r\n"
         "SourceSkin \"a.dds\"\r\nTargetSkin \"b.dds\"\r\n}\r\n"s,
         {Base() + L"\\armor_5.gr2"}, 1},
    };
    for (const auto& c : cases) {
        const MsmRaceData data = Read(c.text);
        ASSERT_EQ(data.ArmorParts.size(), c.models.size()) << c.what;
        for (std::size_t i = 0; i < c.models.size(); ++i) {
            EXPECT_EQ(data.ArmorParts[i].ModelFile, c.models[i]) << c.what;
            ASSERT_EQ(data.ArmorParts[i].Skins.size(), c.skins) << c.what;
            for (const SkinRemap& skin : data.ArmorParts[i].Skins) {
                EXPECT_EQ(skin.Source, Base() + L"\\a.dds") << c.what;
                EXPECT_EQ(skin.Target, Base() + L"\\b.dds") << c.what;
            }
        }
    }
    EXPECT_EQ(Read("BaseModelFileName \"nothing\0\\..\\new_base.gr2\"\r\n"s).BaseModel, L"");
}

// A group folder "\" or "/" names the current drive's root where the base model's folder is
// missing. A model or skin joined to it keeps that root: written with one leading separator
// before "?\" and a path, it would otherwise become the long form of that path and name an
// existing file. The model is missing, as any missing model is, and so is the skin.
TEST_F(MsmFixture, NamesJoinedToTheDrivesRootKeepItsRoot) {
    const std::wstring model = Root() + L"\\pc\\warrior\\warrior_4-1.gr2";
    const std::wstring skin = Root() + L"\\pc\\warrior\\warrior_4-1_b.dds";
    std::string text;
    for (const char* folder : {"\\", "/"}) {
        for (const wchar_t* prefix : {L"\\?\\", L"/?/"}) {
            const std::wstring modelName = prefix + model;
            const std::wstring skinName = prefix + skin;
            const std::string pathName = "PathName \"" + std::string(folder) + "\"\r\n";
            text += "Group ShapeData00\r\n{\r\n" + pathName + "Model \"" +
                    std::string(modelName.begin(), modelName.end()) + "\"\r\n}\r\n";
            text += "Group HairData00\r\n{\r\n" + pathName + "Model \"vira work\\hair\\hair_01.gr2\"\r\n" +
                    "SourceSkin \"a.dds\"\r\nTargetSkin \"" + std::string(skinName.begin(), skinName.end()) +
                    "\"\r\n}\r\n";
        }
    }
    ASSERT_TRUE(WriteFileBytes(folder_ / L"race.msm", text));
    const MsmRaceData data =
        ReadMsmRaceData(folder_ / L"race.msm", true, Root(), folder_ / L"client\\pc\\warrior\\warrior.gr2");
    EXPECT_TRUE(data.ArmorParts.empty());
    ASSERT_EQ(data.HairParts.size(), 4u);
    for (const MsmPart& part : data.HairParts) {
        EXPECT_EQ(part.ModelFile, Root() + L"\\hair\\hair_01.gr2");
        ASSERT_EQ(part.Skins.size(), 1u);
        EXPECT_FALSE(IsRegularFile(part.Skins[0].Target))
            << std::string(part.Skins[0].Target.begin(), part.Skins[0].Target.end());
    }
}

// Thousands of base models of other names cost a listing of the folders that exist: no name
// is asked about one by one.
TEST_F(MsmFixture, ManyBaseModelsAreLookedUpInListings) {
    ASSERT_TRUE(WriteFileBytes(folder_ / L"race.msm",
                               test::RaceDataBaseModels(1) + "BaseModelFileName \"new_base.gr2\"\r\n" +
                                   test::RaceDataBaseModels(1)));
    FolderListings files;
    const MsmRaceData data = ReadMsmRaceData(folder_ / L"race.msm", true, Root(), BaseModel(), files);
    EXPECT_EQ(data.BaseModel, Base() + L"\\new_base.gr2");
    EXPECT_EQ(files.PathsLooked(), 0u);
    EXPECT_LT(files.FoldersListed(), 100u);
}

TEST_F(MsmFixture, EditorListsAreReplacedAndTheBaseMoves) {
    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";  // keeps the settings next to the test program untouched
    app->MapRoot = Root();
    app->Gfx.Base = BaseModel();
    app->GfxHairParts.push_back({L"old", L"old.gr2", {}});
    ASSERT_TRUE(WriteFileBytes(folder_ / L"race.msm", std::string("BaseModelFileName \"new_base.gr2\"\r\n") + kRaceData));
    app->LoadMsmRaceData(folder_ / L"race.msm", true);
    EXPECT_EQ(app->Gfx.Base, Base() + L"\\new_base.gr2");
    EXPECT_EQ(app->GfxArmorParts.size(), 2u);
    EXPECT_EQ(app->GfxHairParts.size(), 1u);

    app->LoadMsmRaceData(folder_ / L"missing.msm", true);
    EXPECT_TRUE(app->GfxArmorParts.empty());
    EXPECT_TRUE(app->GfxHairParts.empty());
    EXPECT_EQ(app->Gfx.Base, Base() + L"\\new_base.gr2");
}

// An armour is found by its item id only where the id stands whole before the separator.
TEST(FindMsmPartById, MatchesTheWholeIdBeforeTheSeparator) {
    const std::vector<MsmPart> parts = {{L"451910 \u00B7 long.gr2", L"a.gr2", {}},
                                        {L"45191.gr2", L"b.gr2", {}},
                                        {L"45191 - dash.gr2", L"c.gr2", {}},
                                        {L"45191 \u00B7 first.gr2", L"d.gr2", {}},
                                        {L"45191 \u00B7 second.gr2", L"e.gr2", {}}};
    const struct {
        const wchar_t* id;
        const wchar_t* model;  // null: none
    } cases[] = {{L"45191", L"d.gr2"}, {L"451910", L"a.gr2"}, {L"4519", nullptr}, {L"45212", nullptr},
                 {L"", nullptr}};
    for (const auto& c : cases) {
        const MsmPart* part = FindMsmPartById(parts, c.id);
        if (c.model == nullptr) {
            EXPECT_EQ(part, nullptr) << c.id;
        } else {
            ASSERT_NE(part, nullptr) << c.id;
            EXPECT_EQ(part->ModelFile, c.model) << c.id;
        }
    }
    EXPECT_EQ(FindMsmPartById({}, L"45191"), nullptr);
}

}  // namespace
}  // namespace qor
