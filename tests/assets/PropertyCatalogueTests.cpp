// The property scan for the shadow bake, with property files written by each test.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/PropertyCatalogue.h"
#include "core/FileIo.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using namespace std::string_literals;
using test::TempFolder;
using test::WriteFileBytes;

// Collects the property path of each entry under the id, in stored order, so a test can compare
// the whole sequence at once. An id with no entries gives an empty vector rather than an
// exception.
std::vector<std::wstring> PathsOf(const PropertyCatalogue& found, std::uint32_t id) {
    std::vector<std::wstring> paths;
    const auto list = found.find(id);
    if (list == found.end()) return paths;
    for (const PropertyCatalogueEntry& entry : list->second) paths.push_back(entry.propertyPath);
    return paths;
}

// --- One file ---------------------------------------------------------------------------------

TEST(PropertyCatalogueFile, AcceptsOnlyStrictWantedIds) {
    TempFolder folder;
    const std::wstring file = folder / L"p.prb";
    struct Case {
        std::string text;
        bool accepted;
        std::uint32_t id;
    };
    // The header must be exactly YPRT in upper case, with only blanks and line ends around it and
    // around the id. The id must be plain decimal digits within 32 bits. The 64-bit case equals
    // 2^64 + 12, so a parser that wrapped silently would accept it as 12. The long run of zeros
    // checks that leading zeros add no magnitude.
    const Case cases[] = {
        {"YPRT\r\n00012\r\n", true, 12},
        {" YPRT \n\t12 \n", true, 12},
        {"YPRT\n4294967295\n", true, 4294967295u},
        {"YPRT\n000000000000000000000000012", true, 12},  // leading zeros beyond 64 bits of digits
        {"YPRT\n12abc\n", false, 0},
        {"YPRT\n-12\n", false, 0},
        {"YPRT\n+12\n", false, 0},
        {"YPRT\n4294967296\n", false, 0},
        {"YPRT\n18446744073709551628\n", false, 0},  // 12 modulo 2^64
        {"YPRT\n\n", false, 0},
        {"YPRT\n", false, 0},
        {"YPRTX\n12\n", false, 0},
        {"yprt\n12\n", false, 0},
        {"YPRT\n13\n", false, 0},  // a valid id that is not wanted
        {"", false, 0},
    };
    // Holding 4294967295 checks that the largest 32-bit id is both parsed and wanted.
    const PropertyIdSet wanted{12, 4294967295u};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(file, c.text));
        PropertyCatalogueEntry entry;
        // Seeded with 77 so that a refused read which still wrote the id shows up.
        entry.id = 77;
        EXPECT_EQ(ReadPropertyCatalogueFile(file, folder.Path(), wanted, entry), c.accepted) << c.text;
        EXPECT_EQ(entry.id, c.accepted ? c.id : 77u) << c.text;  // untouched when refused
    }
    PropertyCatalogueEntry entry;
    EXPECT_FALSE(ReadPropertyCatalogueFile(folder / L"missing.prb", folder.Path(), wanted, entry));
}

// Keys match in any case, and their values may be quoted with blanks around them. Of the two model
// keys the later one wins, and treefiles is not a key at all. The model value's part after its
// Vira Work element is rebased onto root, with slashes for backslashes.
TEST(PropertyCatalogueFile, ReadsTypeAndLastModelKey) {
    TempFolder folder;
    const std::wstring root = folder / L"root";
    const std::wstring file = folder / L"p.prt";
    ASSERT_TRUE(WriteFileBytes(file,
                               "YPRT\r\n5\r\n"
                               "propertyname \"Oak\"\r\n"
                               "  PropertyType\t \"Tree\" \r\n"
                               "\r\n"
                               "BUILDINGFILE first.gr2\r\n"
                               "TreeFile \"D:\\client\\Vira Work\\tree\\oak.spt\"\r\n"
                               "treefiles ignored.spt\r\n"));
    PropertyCatalogueEntry entry;
    // The root passed here is not the file's folder, so the result shows that model values resolve
    // against it.
    ASSERT_TRUE(ReadPropertyCatalogueFile(file, root, {5}, entry));
    EXPECT_EQ(entry.id, 5u);
    EXPECT_EQ(entry.propertyPath, file);
    EXPECT_EQ(entry.type, L"Tree");
    EXPECT_EQ(entry.modelPath.Shown(), root + L"\\tree/oak.spt");

    // Neither model nor type: still a property file, with both left empty.
    ASSERT_TRUE(WriteFileBytes(file, "YPRT\n5\npropertyname x\n"));
    // The entry is reused, so these checks also show that a second read clears the type and model
    // left by the first.
    ASSERT_TRUE(ReadPropertyCatalogueFile(file, root, {5}, entry));
    EXPECT_EQ(entry.modelPath.Shown(), L"");
    EXPECT_EQ(entry.type, L"");
    EXPECT_FALSE(IsEffectOrAmbienceType(entry.type));
}

// A value holding a vira work element in any case is cut after it and joined to root. Other drive
// paths and shares stay as written, with slashes for backslashes. Anything else is relative to
// root.
TEST(PropertyCatalogueFile, ResolvesModelValues) {
    const std::wstring root = L"C:\\game\\vira work";
    const std::pair<std::string, std::wstring> cases[] = {
        {"D:/client/Vira Work/tree/oak.spt", root + L"\\tree/oak.spt"},
        {"D:\\client\\vira work\\tree\\oak.spt", root + L"\\tree/oak.spt"},
        {"C:/models/oak.gr2", L"C:/models/oak.gr2"},
        {"c:\\models\\oak.gr2", L"c:/models/oak.gr2"},
        {"//server/share/oak.gr2", L"//server/share/oak.gr2"},  // shown, but names no file
        {"tree/oak.spt", root + L"\\tree/oak.spt"},
        // Already unquoted by the reader: blanks and quotes that remain are part of the name.
        {" tree/oak.spt", root + L"\\ tree/oak.spt"},
        {"\"oak.spt\"", root + L"\\\"oak.spt\""},
        {"", L""},
    };
    for (const auto& [value, expected] : cases) {
        const WrittenPath path = ResolveModelPath(value, root);
        EXPECT_EQ(path.Shown(), expected) << value;
        // NamesFile must be false exactly for the empty value and for a value beginning with //.
        EXPECT_EQ(path.NamesFile(), !value.empty() && value.rfind("//", 0) != 0) << value;
    }
}

// Only ASCII case is ignored: there is no trimming, no plural, and an accented letter does not
// fold to its plain form.
TEST(PropertyCatalogue, EffectAndAmbienceTypes) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Effect", true}, {L"AMBIENCE", true}, {L"effect", true}, {L"effects", false},
        {L"", false},      {L" effect", false}, {L"tree", false},  {L"Ambiénce", false},
    };
    for (const auto& [type, expected] : cases) EXPECT_EQ(IsEffectOrAmbienceType(type), expected);
}

// CR LF, NUL, 0x1A and 0xFF are bytes a text-mode read would alter or stop at, so equality shows a
// binary read. A missing file reads as an empty string.
TEST(PropertyCatalogue, ReadFileBytesIsExact) {
    TempFolder folder;
    const std::string bytes = "a\r\nb\0\x1a\xff\n"s;
    ASSERT_TRUE(WriteFileBytes(folder / L"f.bin", bytes));
    EXPECT_EQ(qor::ReadFileBytes(folder / L"f.bin"), bytes);
    EXPECT_EQ(qor::ReadFileBytes(folder / L"missing.bin"), "");
}

// --- The walk ---------------------------------------------------------------------------------

TEST(PropertyCatalogue, WalkFindsEveryFileOfWantedIdsBreadthFirst) {
    // Only files under root\property count. The list in config.txt and the file it names under
    // other are ignored. So are a .txt file, a name that is only an extension, and anything under
    // _revizer_backup. Extensions match in any case, and id 3 is read but not wanted.
    TempFolder folder;
    const std::wstring root = folder.Path();
    const auto write = [&](const std::wstring& relative, const std::string& text) {
        ASSERT_TRUE(WriteFileBytes(JoinPath(root, relative), text));
    };
    write(L"property\\a_sub\\deeper\\y.PRB", "YPRT\n1\npropertytype effect\n");
    write(L"property\\z.pra", "YPRT\n1\npropertytype ambience\nambiencefile a.wav\n");
    write(L"property\\a_sub\\two.pre", "YPRT\n2\n");
    write(L"property\\a_sub\\x.prd", "YPRT\n1\n");
    write(L"property\\unwanted.prt", "YPRT\n3\n");
    write(L"property\\wrong.txt", "YPRT\n1\n");
    write(L"property\\.prb", "YPRT\n1\n");
    write(L"property\\_revizer_backup\\old.prb", "YPRT\n1\n");
    // The index file is not consulted.
    write(L"property\\config.txt", "list files\n{\nother\\listed.prb\n}\n");
    write(L"other\\listed.prb", "YPRT\n1\n");

    // Only ids 1 and 2 occur in wanted files, so id 4 gets no empty list.
    const PropertyCatalogue found = LoadPropertyCatalogue(root, {1, 2, 4});
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(found.count(4), 0u);
    EXPECT_EQ(found.count(3), 0u);
    // Breadth first: the top file before both files below, whatever order the folder lists.
    std::vector<std::wstring> ones = PathsOf(found, 1);
    ASSERT_EQ(ones.size(), 3u);
    EXPECT_EQ(ones[0], root + L"\\property\\z.pra");
    EXPECT_EQ(ones[1], root + L"\\property\\a_sub\\x.prd");
    EXPECT_EQ(ones[2], root + L"\\property\\a_sub\\deeper\\y.PRB");
    // The ambiencefile value becomes z.pra's model path, resolved against root, and the type keeps
    // the case it was written in.
    EXPECT_EQ(found.at(1)[0].modelPath.Shown(), root + L"\\a.wav");
    EXPECT_EQ(found.at(1)[0].type, L"ambience");
    EXPECT_EQ(PathsOf(found, 2), std::vector<std::wstring>{root + L"\\property\\a_sub\\two.pre"});

    // An empty wanted set, or a root that does not exist, yields an empty catalogue rather than an
    // error.
    EXPECT_TRUE(LoadPropertyCatalogue(root, {}).empty());
    EXPECT_TRUE(LoadPropertyCatalogue(folder / L"no such root", {1}).empty());
}

// The link fixture comes from a CTest setup step that makes host symbolic links (Wine shows a
// linked folder as a reparse point): property\linked leads to a folder outside the tree and
// property\sub\back back to property.
TEST(PropertyCatalogue, WalkNeverEntersLinkedFolders) {
    const char* fixture = std::getenv("DIVOZE_SCAN_LINK_FIXTURE");
    // The test is skipped, not failed, without the variable, since only the CTest setup makes the
    // links.
    if (fixture == nullptr || *fixture == '\0') GTEST_SKIP() << "needs the symbolic link fixture of CTest";
    // Each char is widened as it stands, so the fixture path must be plain ASCII.
    std::wstring base(fixture, fixture + std::char_traits<char>::length(fixture));
    std::replace(base.begin(), base.end(), L'/', L'\\');
    // Without a reparse point on property\linked the walk would have no link to refuse, so the
    // test stops here.
    ASSERT_NE(GetFileAttributesW(JoinPath(base, L"property\\linked").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    // o.prb is reachable only through property\linked; s.prb can also be reached again through
    // property\sub\back.
    ASSERT_TRUE(WriteFileBytes(JoinPath(base, L"outside\\o.prb"), "YPRT\n1\n"));
    ASSERT_TRUE(WriteFileBytes(JoinPath(base, L"property\\sub\\s.prb"), "YPRT\n1\n"));

    const PropertyCatalogue found = LoadPropertyCatalogue(base, {1});
    // Exactly one path: the linked folder is not entered, and the loop back to property neither
    // lists s.prb twice nor recurses.
    EXPECT_EQ(PathsOf(found, 1), std::vector<std::wstring>{JoinPath(base, L"property\\sub\\s.prb")});
}

}  // namespace
}  // namespace qor
