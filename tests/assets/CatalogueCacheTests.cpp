/*
 * Tests the catalogue's tab-separated cache file: the exact bytes WriteCache writes, reading them
 * back, which headers ReadCache accepts, how entry lines are skipped or hidden, how the hidden
 * count is read, when writing fails, and how Load treats files outside the asset root. The file
 * holds a header of root, version and hidden count, then one line per entry with id, name, type,
 * property path and model path. Most cases go through ReadText, which writes the given text to a
 * fresh temporary file and reads it into a new catalogue.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

constexpr const wchar_t* kRoot = L"E:\\Client\\vira work";
// A UTF-8 byte order mark, then the three header lines with CR LF ends, for version 2 and three
// hidden entries.
const std::string kHeader = "\xEF\xBB\xBF#root\tE:\\Client\\vira work\r\n#version\t2\r\n#hidden\t3\r\n";

AssetEntry Entry(std::uint32_t id, std::wstring name, std::wstring type, std::wstring property, std::wstring model) {
    AssetEntry entry;
    entry.id = id;
    entry.name = std::move(name);
    entry.type = std::move(type);
    entry.propertyRelativePath = std::move(property);
    entry.modelRelativePath = std::move(model);
    // modelPresent is set so that the write and read tests start from visible entries.
    entry.modelPresent = true;
    return entry;
}

std::vector<std::uint32_t> Ids(const AssetCatalogue& catalogue) {
    std::vector<std::uint32_t> ids;
    for (const AssetEntry& entry : catalogue.entries) ids.push_back(entry.id);
    return ids;
}

// ReadCache on a file holding `text`, into a fresh catalogue.
bool ReadText(const std::string& text, AssetCatalogue& catalogue, const std::wstring& root = kRoot) {
    // Each call uses its own temporary folder, so no case sees another case's file.
    TempFolder folder;
    const std::wstring file = folder / L"DivozeAssetCache.tsv";
    EXPECT_TRUE(WriteFileBytes(file, text));
    return catalogue.ReadCache(file, root);
}

TEST(CatalogueCache, WritesTheLayoutExactly) {
    AssetCatalogue catalogue;
    catalogue.root = kRoot;
    // A negative hidden count is written as it stands.
    catalogue.hiddenCount = -2;
    catalogue.entries = {
        Entry(7, L"Old\tOak\r\n", L"tree", L"property\\tree\\oak.prt", L"tree\\oak.spt"),
        Entry(4294967295u, L"Brücke Ω", L"bau\tten", L"property\\a\tb.prb", L"obj/b.gr2"),
    };
    TempFolder folder;
    const std::wstring file = folder / L"DivozeAssetCache.tsv";
    ASSERT_TRUE(catalogue.WriteCache(file));
    // Tabs, CR and LF in name and type become spaces, so "Old\tOak\r\n" gives "Old Oak  ";
    // backslashes in paths become '/', but a tab inside a path stays and gives that line six
    // fields; names are written as UTF-8.
    EXPECT_EQ(ReadFileBytes(file),
              "\xEF\xBB\xBF#root\tE:\\Client\\vira work\r\n#version\t2\r\n#hidden\t-2\r\n"
              "7\tOld Oak  \ttree\tproperty/tree/oak.prt\ttree/oak.spt\r\n"
              "4294967295\tBr\xC3\xBC"
              "cke \xCE\xA9\tbau ten\tproperty/a\tb.prb\tobj/b.gr2\r\n");
}

TEST(CatalogueCache, ReadsBackWhatItWroteForTheRootInAnyLetterCase) {
    AssetCatalogue written;
    written.root = kRoot;
    written.hiddenCount = 5;
    // Enough entries that the file spans several read buffers.
    for (std::uint32_t id = 1; id <= 3000; ++id) {
        const std::wstring n = std::to_wstring(id);
        written.entries.push_back(
            Entry(id, L"Name\t" + n + L" ä", L"building", L"property\\b\\" + n + L".prb", L"obj\\" + n + L".gr2"));
    }
    written.entries.push_back(Entry(9999, L"tabbed", L"x", L"property\\a\tb.prb", L"m.gr2"));  // six fields
    TempFolder folder;
    const std::wstring file = folder / L"DivozeAssetCache.tsv";
    ASSERT_TRUE(written.WriteCache(file));

    AssetCatalogue read;
    // The root is given in another letter case and still matches; each full path is that given
    // root, a backslash and the stored relative path.
    ASSERT_TRUE(read.ReadCache(file, L"e:\\CLIENT\\VIRA WORK"));
    EXPECT_EQ(read.hiddenCount, 5);
    // The six-field line of id 9999 is dropped, which leaves exactly the 3000 numbered entries.
    ASSERT_EQ(read.entries.size(), 3000u);
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        const AssetEntry& entry = read.entries[i];
        const std::wstring n = std::to_wstring(i + 1);
        ASSERT_EQ(entry.id, i + 1);
        // The tab that was written as a space reads back as a space.
        EXPECT_EQ(entry.name, L"Name " + n + L" ä");
        EXPECT_EQ(entry.type, L"building");
        EXPECT_EQ(entry.propertyRelativePath, L"property/b/" + n + L".prb");
        EXPECT_EQ(entry.modelRelativePath, L"obj/" + n + L".gr2");
        EXPECT_EQ(entry.propertyPath, L"e:\\CLIENT\\VIRA WORK\\property/b/" + n + L".prb");
        EXPECT_EQ(entry.modelPath, L"e:\\CLIENT\\VIRA WORK\\obj/" + n + L".gr2");
        EXPECT_TRUE(entry.modelPresent);
        EXPECT_FALSE(entry.favorite);
        EXPECT_TRUE(entry.collection.empty());
    }
}

TEST(CatalogueCache, HeaderDecidesWhetherTheFileIsUsed) {
    const std::string entry = "1\tn\tt\tp.prb\tm.gr2\r\n";
    // Accepted: no byte order mark, LF ends, blanks after the version and a last line without LF.
    // Rejected: a root differing in more than letter case, any other version (20 is not read as
    // 2), a missing or TAB-less header line, and a file with no usable entry, such as a header
    // alone or only a blank, a non-numeric and a four-field line.
    const struct {
        const char* what;
        std::string text;
        const wchar_t* root;
        bool accepted;
    } cases[] = {
        {"as written", kHeader + entry, kRoot, true},
        {"no byte order mark", kHeader.substr(3) + entry, kRoot, true},
        {"LF line ends", "#root\tE:\\Client\\vira work\n#version\t2\n#hidden\t3\n1\tn\tt\tp.prb\tm.gr2\n", kRoot, true},
        {"version with trailing blanks", "#root\tE:\\Client\\vira work\r\n#version\t2  \t\r\n#hidden\t3\r\n" + entry,
         kRoot, true},
        {"last line without LF", kHeader + "1\tn\tt\tp.prb\tm.gr2", kRoot, true},
        {"root with a trailing backslash", kHeader + entry, L"E:\\Client\\vira work\\", false},
        {"root with slashes", kHeader + entry, L"E:/Client/vira work", false},
        {"other version", "#root\tE:\\Client\\vira work\r\n#version\t3\r\n#hidden\t3\r\n" + entry, kRoot, false},
        {"version 20", "#root\tE:\\Client\\vira work\r\n#version\t20\r\n#hidden\t3\r\n" + entry, kRoot, false},
        {"no hidden line", "#root\tE:\\Client\\vira work\r\n#version\t2\r\n" + entry, kRoot, false},
        {"hidden without TAB", "#root\tE:\\Client\\vira work\r\n#version\t2\r\n#hidden 3\r\n" + entry, kRoot, false},
        {"root without TAB", "#root E:\\Client\\vira work\r\n#version\t2\r\n#hidden\t3\r\n" + entry, kRoot, false},
        {"header only", kHeader, kRoot, false},
        {"no usable entry", kHeader + "\r\nx\tn\tt\tp\tm\r\n1\tn\tt\tp\r\n", kRoot, false},
        {"cut after the root", "#root\tE:\\Client\\vira work", kRoot, false},
        {"empty", "", kRoot, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetCatalogue catalogue;
        EXPECT_EQ(ReadText(c.text, catalogue, c.root), c.accepted);
    }
}

TEST(CatalogueCache, MalformedEntryLinesAreSkipped) {
    // "5abc" reads its leading 5, " 8" skips a leading blank, and 4294967302, which is 2^32 + 6,
    // keeps its low 32 bits as 6. The 2^64 value, lines of four or six fields, the blank line,
    // "x4" and the line longer than LineReader::kMaxLineBytes are skipped, and reading resumes at
    // 10.
    const std::string lines =
        "1\tone\tt\tp1.prb\tm1.gr2\r\n"
        "2\ttwo\tt\tp\t2.prb\tm2.gr2\r\n"  // six fields
        "3\tthree\tt\tp3.prb\r\n"          // four fields
        "\r\n"
        "x4\tfour\tt\tp4.prb\tm4.gr2\r\n"
        "5abc\tfive\tt\tp5.prb\tm5.gr2\r\n"
        "4294967302\tsix\tt\tp6.prb\tm6.gr2\r\n"
        "18446744073709551616\tseven\tt\tp7.prb\tm7.gr2\r\n"
        " 8\teight\tt\tp8.prb\tm8.gr2\r\n"
        "9\t\t\t\t\r\n" +
        std::string(LineReader::kMaxLineBytes + 10, 'x') + "\tn\tt\tp.prb\tm.gr2\r\n" +
        "10\tten\tt\tp10.prb\tm10.gr2\r\n";
    AssetCatalogue catalogue;
    ASSERT_TRUE(ReadText(kHeader + lines, catalogue));
    EXPECT_EQ(Ids(catalogue), (std::vector<std::uint32_t>{1, 5, 6, 8, 9, 10}));
    // Entry 9 has every text field empty and is still kept, as the fifth kept entry.
    EXPECT_TRUE(catalogue.entries[4].name.empty());
}

// A line whose model or property names no file is read, but hidden as the scan hides it.
TEST(CatalogueCache, EntriesNamingNoFileAreHidden) {
    // Entry 1 stays present, so presence here turns on the names themselves: the device names con,
    // com1 and aux (even after ".."), and a NUL inside a model or property path, each hide the
    // entry, even where the text after the NUL leads back to entry 1's files.
    const std::string nul(1, '\0');
    const std::string lines = "1\tone\tt\tp1.prb\tm1.gr2\r\n"
                              "2\ttwo\tt\tp2.prb\tcon\r\n"
                              "3\tthree\tt\tp3.prb\tobject\\com1.gr2\r\n"
                              "4\tfour\tt\tp4.prb\tx\\..\\aux.gr2\r\n"
                              "5\tfive\tt\tp5.prb\toutside.gr2" + nul + "\\..\\m1.gr2\r\n"
                              "6\tsix\tt\tp6.prb" + nul + "\\..\\p1.prb\tm1.gr2\r\n";
    AssetCatalogue catalogue;
    ASSERT_TRUE(ReadText(kHeader + lines, catalogue));
    ASSERT_EQ(Ids(catalogue), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    for (const AssetEntry& entry : catalogue.entries) EXPECT_EQ(entry.modelPresent, entry.id == 1) << entry.id;
}

TEST(CatalogueCache, HiddenCountIsTheLeadingNumberWhenItFitsAnInt) {
    // The leading integer is taken after an optional blank and sign, with trailing text ignored;
    // no number, or one outside int range such as 2147483648, gives 0.
    const struct {
        const char* text;
        int hidden;
    } cases[] = {
        {"12", 12},
        {"-3", -3},
        {" +4x", 4},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"2147483648", 0},
        {"-2147483648", INT_MIN},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AssetCatalogue catalogue;
        ASSERT_TRUE(ReadText(
            "#root\tE:\\Client\\vira work\r\n#version\t2\r\n#hidden\t" + std::string(c.text) + "\r\n1\tn\tt\tp\tm\r\n",
            catalogue));
        EXPECT_EQ(catalogue.hiddenCount, c.hidden);
    }
}

TEST(CatalogueCache, WriteFailsWhenTheFileCannotBeCreated) {
    TempFolder folder;
    AssetCatalogue catalogue;
    catalogue.root = kRoot;
    // A folder at the file's path and a missing parent folder both make the write fail.
    ASSERT_TRUE(CreateDirectoryW((folder / L"DivozeAssetCache.tsv").c_str(), nullptr));
    EXPECT_FALSE(catalogue.WriteCache(folder / L"DivozeAssetCache.tsv"));
    EXPECT_FALSE(catalogue.WriteCache(folder / L"missing\\DivozeAssetCache.tsv"));

    const std::wstring locked = folder / L"locked.tsv";
    ASSERT_TRUE(WriteFileBytes(locked, "old"));
    // The file is held open with read sharing only, and the failed write must leave its old bytes
    // in place.
    const test::HeldFile holder(locked, FILE_SHARE_READ);
    ASSERT_TRUE(holder.Held());
    EXPECT_FALSE(catalogue.WriteCache(locked));
    EXPECT_EQ(ReadFileBytes(locked), "old");
}

TEST(CatalogueCache, FilesOutsideTheRootComeBackUnderItByTheirBareName) {
    TempFolder folder;
    const std::wstring root = folder / L"vira work";
    const std::wstring favorites = folder / L"DivozeFavorites.txt";
    // config.txt names a property file outside the root through "..", and that file names its
    // model by an absolute path outside the root.
    ASSERT_TRUE(WriteFileBytes(JoinPath(root, L"property\\config.txt"), "../outside/o.prb\n"));
    ASSERT_TRUE(WriteFileBytes(folder / L"far.gr2", "model"));
    // An absolute model value outside the root.
    ASSERT_TRUE(WriteFileBytes(folder / L"outside\\o.prb",
                               "YPRT\n2\nbuildingfile \"" + WideToUtf8(folder / L"far.gr2") + "\"\n"));

    AssetCatalogue catalogue;
    std::wstring status;
    // After the first Load, called with true as its last argument, the model's relative path is
    // only its bare file name.
    catalogue.Load(root, favorites, status, true);
    ASSERT_EQ(catalogue.entries.size(), 1u);
    EXPECT_EQ(catalogue.entries[0].modelRelativePath, L"far.gr2");
    EXPECT_TRUE(catalogue.entries[0].modelPresent);

    // The second Load, called with false, places both files under the root by bare name and still
    // finds the model present.
    catalogue.Load(root, favorites, status, false);
    ASSERT_EQ(catalogue.entries.size(), 1u);
    EXPECT_EQ(catalogue.entries[0].propertyPath, JoinPath(root, L"o.prb"));
    EXPECT_EQ(catalogue.entries[0].modelPath, JoinPath(root, L"far.gr2"));
    EXPECT_TRUE(catalogue.entries[0].modelPresent);
}

}  // namespace
}  // namespace qor
