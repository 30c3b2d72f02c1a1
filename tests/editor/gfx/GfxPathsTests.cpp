// How names from motion scripts, race data and the NPC list become existing files: the
// asset root, the referring folder, the .dds retry, the class-folder rule and names that
// would reach a share or a device.

#include <gtest/gtest.h>

#include <string>

#include "core/FileIo.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/MsmRaceData.h"
#include "editor/gfx/NpcCatalogue.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

// The folders as the user chose them, and what the readers open.
std::wstring Resolved(const std::wstring& root, const std::wstring& folder, const std::wstring& text) {
    return ResolveGfxPath(WrittenPath::ChosenByUser(root), WrittenPath::ChosenByUser(folder), text).Openable();
}
std::wstring ResolvedMsm(bool rule, const std::wstring& base, const std::wstring& root, const std::wstring& folder,
                         const std::wstring& text) {
    return ResolveMsmPath(rule, WrittenPath::ChosenByUser(base), WrittenPath::ChosenByUser(root),
                          WrittenPath::ChosenByUser(folder), text)
        .Openable();
}
std::wstring ResolvedMsa(const std::wstring& root, const std::wstring& folder, const std::string& text) {
    return ResolveMsaPath(WrittenPath::ChosenByUser(root), WrittenPath::ChosenByUser(folder), text);
}

class GfxPathFixture : public testing::Test {
protected:
    void SetUp() override {
        for (const std::wstring& file : {Root() + L"\\pc\\sura\\sura_hair_01.gr2", Root() + L"\\pc\\warrior\\w.gr2",
                                         Base() + L"\\sura_hair_01.gr2", Base() + L"\\sura.gr2",
                                         Folder() + L"\\x.dds", Folder() + L"\\y.dds", Folder() + L"\\z.tga"}) {
            ASSERT_TRUE(WriteFileBytes(file, "f"));
        }
    }
    std::wstring Root() const { return folder_ / L"vira"; }
    std::wstring Base() const { return folder_ / L"client\\pc2\\sura"; }
    std::wstring Folder() const { return folder_ / L"group"; }

    TempFolder folder_;
};

TEST_F(GfxPathFixture, GfxCandidatesInOrderWithTheDdsRetry) {
    struct Case {
        std::wstring text;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"D:\\Vira Work\\pc\\warrior\\w.gr2", Root() + L"\\pc\\warrior\\w.gr2"},
        {L"d:/vira work/pc/warrior/w.gr2", Root() + L"\\pc\\warrior\\w.gr2"},
        {L"D:\\Vira Work\\pc", Root() + L"\\pc"},                    // a folder counts
        {L"pc\\warrior\\w.gr2", Root() + L"\\pc\\warrior\\w.gr2"},  // asset root / text
        {Folder() + L"\\z.tga", Folder() + L"\\z.tga"},             // the text itself
        {L"x.tga", Folder() + L"\\x.dds"},                          // only the .dds exists
        {L"D:\\Vira Work\\textures\\x.tga", Folder() + L"\\x.dds"},  // by file name, as .dds
        {L"y.gr2", Folder() + L"\\y.gr2"},                          // models get no .dds retry
        {L"D:\\Vira Work\\missing.tga", Root() + L"\\missing.tga"},  // nothing: the first candidate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resolved(Root(), Folder(), c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(GfxPathFixture, ClassFolderRuleLooksBesideTheBaseModelFirst) {
    struct Case {
        bool rule;
        std::wstring text;
        std::wstring expected;
    };
    const Case cases[] = {
        {true, L"D:\\vira work/pc/sura/sura_hair_01.gr2", Base() + L"\\sura_hair_01.gr2"},
        {true, L"D:\\Vira Work\\PC2\\SURA\\sura_hair_01.gr2", Base() + L"\\sura_hair_01.gr2"},
        {false, L"D:\\vira work/pc/sura/sura_hair_01.gr2", Root() + L"\\pc\\sura\\sura_hair_01.gr2"},
        {true, L"D:\\vira work\\pc\\warrior\\w.gr2", Root() + L"\\pc\\warrior\\w.gr2"},  // another class
        {true, L"D:\\vira work\\npc\\sura\\sura.gr2", Root() + L"\\npc\\sura\\sura.gr2"},  // not pc or pc2
        {true, L"D:\\vira work\\pc\\sura", Root() + L"\\pc\\sura"},  // no slash after the class folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvedMsm(c.rule, Base(), Root(), Folder(), c.text), c.expected)
            << c.rule << " " << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(GfxPathFixture, NamesOfSharesAndDevicesAreNeverTested) {
    // Not beside the group folder, so that the file-name candidate finds nothing.
    const std::wstring existing = Root() + L"\\pc\\warrior\\w.gr2";
    for (const wchar_t* prefix : {L"\\\\?\\", L"\\??\\", L"\\\\.\\"}) {
        const std::wstring text = std::wstring(prefix) + existing;
        // Judged as written, the name makes no candidate, joined to a folder or not.
        EXPECT_EQ(Resolved(Root(), Folder(), text), L"");
        EXPECT_EQ(Resolved(L"", L"", text), L"");
        EXPECT_EQ(ResolvedMsm(true, L"", L"", L"", text), L"");
        const std::string narrow(text.begin(), text.end());
        EXPECT_EQ(ResolvedMsa(L"", L"", narrow), L"");
        EXPECT_EQ(ResolvedMsa(L"", L"", "vira work/" + narrow), L"");
    }
    EXPECT_EQ(Resolved(L"", L"", L"//?/" + existing), L"");
    // Without a prefix the same file is found, so only the prefix kept it out.
    EXPECT_EQ(Resolved(L"", L"", existing), existing);
    // Cut at a NUL, a name would be found by its file name beside the group folder.
    const std::string cut = "x.gr2" + std::string(1, '\0') + "\\..\\y.dds";
    EXPECT_EQ(Resolved(Root(), Folder(), std::wstring(cut.begin(), cut.end())), L"");
    EXPECT_EQ(ResolvedMsa(Root(), Folder(), cut), L"");
}

// Below a folder "\" or "/" (the current drive's root), a name written with one leading
// separator stays on that drive. Joined by hand, "\?\" and a path would become the long form of
// that path and name the existing file.
TEST_F(GfxPathFixture, NamesBelowTheDrivesRootKeepItsRoot) {
    const std::wstring existing = Root() + L"\\pc\\warrior\\w.gr2";
    for (const wchar_t* root : {L"\\", L"/"}) {
        for (const wchar_t* prefix : {L"\\?\\", L"/?/"}) {
            const std::wstring text = prefix + existing;
            const std::string narrow(text.begin(), text.end());
            SCOPED_TRACE(std::string(1, static_cast<char>(*root)) + " " + narrow);
            // Nothing found: the first candidate, which names no existing file.
            EXPECT_FALSE(IsRegularFile(Resolved(Root(), root, text)));
            EXPECT_EQ(ResolvedMsa(Root(), root, narrow), L"");
        }
    }
}

// The GFX studio's readers with the asset root and the client root on the share: the same NPC
// catalogue, race data and motion files as under the drive letter. Names of files on the share
// in a network form find nothing: no NPC model, no armour, no skin, no motion.
TEST(GfxReadersOnAShare, FindTheSameFilesAsUnderTheDriveLetterAndNothingNamedOnTheShare) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    for (const wchar_t* file :
         {L"\\vira\\npc\\guard\\guard.gr2", L"\\vira\\pc\\warrior\\armor_1.gr2", L"\\vira\\pc\\warrior\\a.dds",
          L"\\npc2\\npc2.gr2", L"\\armor_9.gr2", L"\\skin.dds", L"\\walk.gr2"}) {
        ASSERT_TRUE(WriteFileBytes(share->Local() + file, "x"));
    }
    std::string npcList = "101 guard\r\n";
    for (const std::string& form : test::NetworkForms(*share, "npc2")) npcList += "102 npc2 " + form + "\r\n";
    std::string raceData = "Group ShapeData00\r\n{\r\nModel \"vira work/pc/warrior/armor_1.gr2\"\r\n";
    for (const std::string& form : test::NetworkForms(*share, "skin.dds")) {
        raceData += "SourceSkin \"a.dds\"\r\nTargetSkin \"" + form + "\"\r\n";
    }
    raceData += "}\r\n";
    for (const std::string& form : test::NetworkForms(*share, "armor_9.gr2")) {
        raceData += "Group ShapeData01\r\n{\r\nModel \"" + form + "\"\r\n}\r\n";
    }
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\client\\npclist.txt", npcList));
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\client\\warrior_m.msm", raceData));

    for (const std::wstring& top : {share->Local(), share->Network()}) {
        SCOPED_TRACE(std::string(top.begin(), top.end()));
        const std::wstring root = top + L"\\vira";
        const std::vector<NpcCatalogEntry> npcs = ReadNpcList(top + L"\\client\\npclist.txt", root);
        ASSERT_EQ(npcs.size(), 1u);
        EXPECT_EQ(npcs[0].ModelFile, root + L"\\npc\\guard\\guard.gr2");

        const std::wstring warrior = root + L"\\pc\\warrior";
        const MsmRaceData race =
            ReadMsmRaceData(top + L"\\client\\warrior_m.msm", true, root, warrior + L"\\warrior.gr2");
        ASSERT_EQ(race.ArmorParts.size(), 1u);
        EXPECT_EQ(race.ArmorParts[0].ModelFile, warrior + L"\\armor_1.gr2");
        EXPECT_TRUE(race.ArmorParts[0].Skins.empty());

        EXPECT_EQ(ResolvedMsa(root, warrior, "vira work/pc/warrior/armor_1.gr2"), root + L"\\pc/warrior/armor_1.gr2");
        for (const std::string& form : test::NetworkForms(*share, "walk.gr2")) {
            EXPECT_EQ(ResolvedMsa(root, warrior, form), L"") << form;
            EXPECT_EQ(Resolved(root, warrior, std::wstring(form.begin(), form.end())), L"") << form;
        }
    }
}

}  // namespace
}  // namespace qor
