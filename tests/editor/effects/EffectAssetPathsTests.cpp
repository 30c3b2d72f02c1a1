// How names in effect files find existing files: beside the referencing file, under the
// asset root, with a ".dds" retry, and never on another machine.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/effects/EffectAssetPaths.h"
#include "tests/support/TempFolder.h"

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

}  // namespace
}  // namespace qor
