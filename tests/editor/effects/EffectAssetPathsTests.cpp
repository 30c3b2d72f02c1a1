// How names in effect files find existing files: beside the referencing file, under the
// asset root, with a ".dds" retry, and never on another machine.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/effects/EffectAssetPaths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(EffectAssetPaths, CandidatesInOrderWithTheDdsRetry) {
    test::TempFolder folder;
    const std::wstring root = folder / L"game\\vira work";
    const std::wstring effects = folder / L"effects";
    for (const std::wstring& file : {root + L"\\effect\\fire.dds", effects + L"\\fire.tga", effects + L"\\ring.dds",
                                     root + L"\\effect\\glow.dds", effects + L"\\plain.mde"}) {
        ASSERT_TRUE(test::WriteFileBytes(file, "x"));
    }
    ASSERT_TRUE(CreateDirectoryW((effects + L"\\effect").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((effects + L"\\effect\\glow.dds").c_str(), nullptr));

    struct Case {
        const char* name;
        std::wstring expected;
    };
    const Case cases[] = {
        // An absolute name ignores the base folder; the root then has the converted file.
        {"d:/vira work/effect/fire.tga", root + L"\\effect\\fire.dds"},
        {"fire.tga", effects + L"\\fire.tga"},
        {"D:\\VIRA WORK\\Effect\\fire.tga", root + L"\\Effect\\fire.dds"},  // relative part keeps its case
        {"ring.mde", L""},                                                  // no retry for meshes
        {"ring.ifl", L""},                                                  // nor for lists
        {"ring.MDE", effects + L"\\ring.dds"},                              // the test is case-sensitive
        {"ring", effects + L"\\ring.dds"},                                  // no extension: appended
        {"effect/glow.dds", root + L"\\effect\\glow.dds"},                  // a folder does not count
        {"plain.mde", effects + L"\\plain.mde"},
        {"", L""},
        {"missing.tga", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveEffectAssetPath(root, effects, c.name), c.expected);
    }
}

TEST(EffectAssetPaths, NamesWithTwoLeadingSeparatorsAreNeverOpened) {
    test::TempFolder folder;
    const std::wstring file = folder / L"tex.dds";
    ASSERT_TRUE(test::WriteFileBytes(file, "x"));
    std::string forward = Narrow(file);
    for (char& c : forward) {
        if (c == '\\') c = '/';
    }
    // Each names an existing file by a device or network form.
    const std::string names[] = {
        "\\\\?\\" + Narrow(file),        "//?/" + forward, "/\\?\\" + Narrow(file),
        "x/vira work///?/" + forward,  // the part after the asset folder starts with two
        "\\\\localhost\\share\\tex.dds",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ResolveEffectAssetPath(folder.Path(), folder.Path(), name), L"");
    }
    EXPECT_EQ(ResolveEffectAssetPath(folder.Path(), folder.Path(), Narrow(file)), file);
}

// A root and an effect on the share find the same files as under the drive letter, also by a
// name written with the root on another share. A name of a file on the share in a network form
// finds nothing, though the file exists.
TEST(EffectAssetPathsOnAShare, ResolveAsUnderTheDriveLetterAndNeverByANetworkName) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    for (const wchar_t* file : {L"\\vira work\\effect\\fire.dds", L"\\effects\\ring.dds", L"\\secret.dds"}) {
        ASSERT_TRUE(test::WriteFileBytes(share->Local() + file, "x"));
    }
    const struct {
        std::string name;
        const wchar_t* below;  // under the share's folder; nullptr: nothing found
    } cases[] = {
        {"d:/vira work/effect/fire.tga", L"\\vira work\\effect\\fire.dds"},
        {"\\\\nas\\share\\vira work\\effect\\fire.dds", L"\\vira work\\effect\\fire.dds"},
        {"ring.tga", L"\\effects\\ring.dds"},
        {test::NetworkForms(*share, "secret.dds")[0], nullptr},
        {test::NetworkForms(*share, "secret.dds")[1], nullptr},
        {test::NetworkForms(*share, "secret.dds")[2], nullptr},
        {test::NetworkForms(*share, "secret.dds")[3], nullptr},
    };
    for (const std::wstring& top : {share->Local(), share->Network()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::wstring expected = c.below == nullptr ? L"" : top + c.below;
            EXPECT_EQ(ResolveEffectAssetPath(top + L"\\vira work", top + L"\\effects", c.name), expected);
            EXPECT_EQ(ResolveMseAssetPath(top + L"\\vira work", top + L"\\effects", c.name), expected);
        }
    }
}

}  // namespace
}  // namespace qor
