/*
 * Table-driven checks of two path helpers. ResolveResourcePath turns a resource value read from an
 * asset file into a path under the local root, under a base folder, or into the value itself, and
 * reports whether that names a local file. RelativeToRoot shortens a full path against the root
 * for display.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/ResourcePaths.h"

namespace qor {
namespace {

const std::wstring kRoot = L"E:\\client\\vira work";
const std::wstring kBase = L"E:\\client\\vira work\\property\\tree";

// A vira work element, matched in any case at its first occurrence and even inside a share,
// rebases the rest of the value onto kRoot. Otherwise the trimmed, unquoted value joins base, or
// kRoot when base is empty. Drive-relative C:x.dds counts as relative, and a byte like 0xFC is
// read in the ANSI code page.
TEST(ResolveResourcePath, Cases) {
    const struct {
        const char* value;
        const std::wstring& base;
        std::wstring expected;
    } cases[] = {
        {"D:\\Vira Work\\Effect\\Fire.mse", kBase, kRoot + L"\\Effect/Fire.mse"},
        {"d:\\vira work\\tree\\pine.spt", L"", kRoot + L"\\tree/pine.spt"},
        {"vira work/x.dds", kBase, kRoot + L"\\x.dds"},
        {"..\\..\\vira work\\a\\vira work\\b.dds", L"", kRoot + L"\\a/vira work/b.dds"},  // first occurrence
        {"  \"tree\\oak.spt\"  ", kBase, kBase + L"\\tree/oak.spt"},
        {"tree\\oak.spt", L"", kRoot + L"\\tree/oak.spt"},
        {"C:/other/x.dds", kBase, L"C:/other/x.dds"},
        {"C:\\other\\x.dds", kBase, L"C:/other/x.dds"},
        {"\\\\server\\share\\x.dds", kBase, L"//server/share/x.dds"},
        {"\\\\nas\\share\\vira work\\terrain\\g.dds", kBase, kRoot + L"\\terrain/g.dds"},  // saved on a share
        {"C:x.dds", L"", kRoot + L"\\C:x.dds"},
        {"texture\\vira work", L"", kRoot + L"\\texture/vira work"},
        {"Gr\xFC"
         "n.dds",
         L"", kRoot + L"\\Gr\u00FCn.dds"},  // ANSI bytes
    };
    for (const auto& c : cases) {
        const WrittenPath resolved = ResolveResourcePath(c.value, kRoot, c.base);
        EXPECT_EQ(resolved.Shown(), c.expected) << c.value;
        // Only the share that the value names itself is no file here.
        EXPECT_EQ(resolved.NamesFile(), c.expected.rfind(L"//", 0) != 0) << c.value;
    }
}

// Root is matched element by element with either separator. A path outside it, one leaving it
// through .., or one sharing only a textual prefix keeps just its file name. The root itself gives
// its last element.
TEST(RelativeToRoot, Cases) {
    const struct {
        std::wstring path;
        std::wstring root;
        std::wstring expected;
    } cases[] = {
        {kRoot + L"\\property\\tree\\oak.prb", kRoot, L"property\\tree\\oak.prb"},
        {L"E:/client/vira work/property/oak.prb", kRoot, L"property\\oak.prb"},
        {kRoot + L"\\property\\oak.prb", kRoot + L"\\", L"property\\oak.prb"},
        {L"D:\\other\\oak.prb", kRoot, L"oak.prb"},
        {L"E:\\client\\vira workshop\\oak.prb", kRoot, L"oak.prb"},  // elements, not text
        {kRoot, kRoot, L"vira work"},
        {kRoot + L"\\..\\oak.prb", kRoot, L"oak.prb"},
    };
    for (const auto& c : cases) EXPECT_EQ(RelativeToRoot(c.path, c.root), c.expected) << c.path;
}

}  // namespace
}  // namespace qor
