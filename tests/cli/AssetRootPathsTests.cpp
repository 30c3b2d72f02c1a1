/*
 * Checks how paths are placed under the asset root. Relative paths join the root, and a path
 * through a folder with the root's last name, on any drive and in any case, is moved under the
 * current root. Absolute drive and network paths stay as they are, and only paths that normalise
 * to strictly inside the root become relative text with '/'.
 */
#include <gtest/gtest.h>

#include "cli/AssetRootPaths.h"
#include "cli/PathForms.h"

namespace qor::cli {
namespace {

// Builds a default context with just the asset root filled in.
CliContext WithRoot(const std::wstring& root) {
    CliContext context;
    context.assetRoot = root;
    return context;
}

// A drive-relative C:a.dds is not absolute, so it is joined as written, and a folder named 'vira
// work2' does not match the root name.
TEST(AssetRootPath, JoinsAllButAbsolutePathsToTheRoot) {
    const CliContext context = WithRoot(L"D:\\vira work");
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"../vira work/texture/a.dds", L"D:\\vira work\\texture\\a.dds"},
        {L"E:\\Client\\VIRA WORK\\Tree\\Oak.spt", L"D:\\vira work\\Tree\\Oak.spt"},
        {L"C:\\x\\a.dds", L"C:\\x\\a.dds"},
        {L"C:/x/a.dds", L"C:\\x\\a.dds"},
        {L"\\\\server\\share\\a.dds", L"\\\\server\\share\\a.dds"},
        {L"texture\\a.dds", L"D:\\vira work\\texture\\a.dds"},
        {L"C:a.dds", L"D:\\vira work\\C:a.dds"},
        {L"vira work2\\a.dds", L"D:\\vira work\\vira work2\\a.dds"},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetRootPath(context, c.path), c.expected) << c.path;
}

// The root itself, a sibling folder sharing its prefix, or an empty root leave the path as given.
TEST(AssetRootRelativeText, OnlyPathsInsideTheRootBecomeRelative) {
    const struct {
        std::wstring root;
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"D:\\vira work", L"D:\\VIRA WORK\\texture\\a.dds", L"texture/a.dds"},
        {L"D:\\vira work", L"D:/vira work/./texture/../x/a.dds", L"x/a.dds"},
        {L"D:\\vira work", L"E:\\other\\a.dds", L"E:\\other\\a.dds"},
        {L"D:\\vira work", L"D:\\vira work2\\a.dds", L"D:\\vira work2\\a.dds"},
        {L"D:\\vira work", L"D:\\vira work", L"D:\\vira work"},
        {L"D:/vira work/", L"D:\\vira work\\a.dds", L"a.dds"},
        {L"\\\\srv\\share\\vira work", L"\\\\srv\\share\\vira work\\t\\a.dds", L"t/a.dds"},
        {L"", L"texture\\a.dds", L"texture\\a.dds"},
        {L"root", L"root\\..\\root\\a.dds", L"a.dds"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetRootRelativeText(WithRoot(c.root), c.path), c.expected) << c.root << L" | " << c.path;
    }
}

TEST(PathForms, KeepNetworkPathsAndResolveDots) {
    EXPECT_EQ(LexicallyNormalPath(L"\\\\srv\\share\\x\\..\\y"), L"\\\\srv\\share\\y");
    // The two '..' steps climb no higher than the server name, giving \\srv\a.
    EXPECT_EQ(LexicallyNormalPath(L"//srv/share/../../a"), L"\\\\srv\\a");
    EXPECT_EQ(LexicallyNormalPath(L"\\\\srv"), L"\\\\srv");
    EXPECT_EQ(LexicallyNormalPath(L"a/./b/../c"), L"a\\c");
    EXPECT_EQ(AbsoluteNormalPath(L"C:\\x\\.\\y\\..\\z"), L"C:\\x\\z");
    EXPECT_EQ(AbsoluteNormalPath(L"\\\\srv\\share\\x"), L"\\\\srv\\share\\x");
    EXPECT_EQ(AbsoluteNormalPath(L""), L"");
}

}  // namespace
}  // namespace qor::cli
