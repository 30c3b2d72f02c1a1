// How names from motion scripts, race data and the NPC list become existing files: the
// asset root, the referring folder, the .dds retry, the class-folder rule and names that
// would reach a share or a device.

#include <gtest/gtest.h>

#include <string>

#include "editor/gfx/GfxPaths.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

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
        EXPECT_EQ(ResolveGfxPath(Root(), Folder(), c.text), c.expected) << std::string(c.text.begin(), c.text.end());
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
        EXPECT_EQ(ResolveMsmPath(c.rule, Base(), Root(), Folder(), c.text), c.expected)
            << c.rule << " " << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(GfxPathFixture, NamesOfSharesAndDevicesAreNeverTested) {
    // Not beside the group folder, so that the file-name candidate finds nothing.
    const std::wstring existing = Root() + L"\\pc\\warrior\\w.gr2";
    for (const wchar_t* prefix : {L"\\\\?\\", L"\\??\\", L"\\\\.\\"}) {
        const std::wstring text = std::wstring(prefix) + existing;
        // Judged as written, the name makes no candidate, joined to a folder or not.
        EXPECT_EQ(ResolveGfxPath(Root(), Folder(), text), L"");
        EXPECT_EQ(ResolveGfxPath(L"", L"", text), L"");
        EXPECT_EQ(ResolveMsmPath(true, L"", L"", L"", text), L"");
        const std::string narrow(text.begin(), text.end());
        EXPECT_EQ(ResolveMsaPath(L"", L"", narrow), L"");
        EXPECT_EQ(ResolveMsaPath(L"", L"", "vira work/" + narrow), L"");
    }
    EXPECT_EQ(ResolveGfxPath(L"", L"", L"//?/" + existing), L"");
    // Without a prefix the same file is found, so only the prefix kept it out.
    EXPECT_EQ(ResolveGfxPath(L"", L"", existing), existing);
    // Cut at a NUL, a name would be found by its file name beside the group folder.
    const std::string cut = "x.gr2" + std::string(1, '\0') + "\\..\\y.dds";
    EXPECT_EQ(ResolveGfxPath(Root(), Folder(), std::wstring(cut.begin(), cut.end())), L"");
    EXPECT_EQ(ResolveMsaPath(Root(), Folder(), cut), L"");
}

}  // namespace
}  // namespace qor
