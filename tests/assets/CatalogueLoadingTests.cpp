/*
 * Tests how AssetCatalogue loads its entries. ParsePropertyFile reads one property file: the
 * header, the id line and the keys. ListPropertyFiles and WalkPropertyFolder choose which files a
 * scan reads. Load ties these to the cache file and the favourites file in the program folder.
 * Most tests build files through AssetRoot and then parse or load. Each Load overwrites
 * AssetRoot::status, and the cache file persists between loads in one test, so the order of loads
 * within a test decides whether a later load reads the cache.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/PropertyFileList.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

// An asset root "vira work" and, beside it, the program folder with the favourites and cache files.
class AssetRoot {
public:
    // Only the program folder is made here. A test that writes nothing loads from a missing root,
    // which MissingOrEmptyRootGivesAnEmptyLoadedCatalogue relies on.
    AssetRoot() { CreateDirectoryW(programFolder.c_str(), nullptr); }

    // `relative` is under the asset root.
    void Write(const std::wstring& relative, const std::string& bytes) const {
        // A failed fatal assertion returns only from this helper, not from the calling test.
        ASSERT_TRUE(WriteFileBytes(JoinPath(root, relative), bytes));
    }
    // Only the model file's existence matters to the tests, through modelPresent, so the bytes are
    // arbitrary.
    void Model(const std::wstring& relative) const { Write(relative, "model"); }
    void Property(const std::wstring& relative, std::uint32_t id, const std::string& model,
                  const std::string& name = {}) const {
        // The property text uses CRLF line ends, with the YPRT header first and the decimal id on
        // the second line.
        std::string text = "YPRT\r\n" + std::to_string(id) + "\r\n";
        if (!name.empty()) text += "propertyname \"" + name + "\"\r\n";
        // The model is given as an absolute path under D:\vira work\, which the parser maps under
        // the root. For example, "obj\hut.gr2" becomes D:\vira work\obj\hut.gr2, which is looked
        // for at root\obj\hut.gr2.
        text += "propertytype building\r\nbuildingfile \"D:\\vira work\\" + model + "\"\r\n";
        Write(relative, text);
    }
    // Loads a fresh catalogue; the status text goes to `status`.
    AssetCatalogue Load(bool forceRebuild) {
        // Each call starts from an empty catalogue, so entries never carry over between loads.
        // Only the cache and favourites files in programFolder link one load to the next.
        AssetCatalogue catalogue;
        catalogue.Load(root, favorites, status, forceRebuild);
        return catalogue;
    }

    TempFolder folder;
    const std::wstring root = folder / L"vira work";
    const std::wstring programFolder = folder / L"program";
    const std::wstring favorites = JoinPath(programFolder, L"DivozeFavorites.txt");
    const std::wstring cacheFile = JoinPath(programFolder, L"DivozeAssetCache.tsv");
    // Holds the status text of the most recent Load only.
    std::wstring status;
};

// Keeps catalogue order, so comparing the result also checks how Load sorted the entries.
std::vector<std::wstring> RelativePaths(const AssetCatalogue& catalogue) {
    std::vector<std::wstring> paths;
    for (const AssetEntry& entry : catalogue.entries) paths.push_back(entry.propertyRelativePath);
    return paths;
}

// --- One property file ---------------------------------------------------------------------

struct IdCase {
    // Text written as the second line of the file, where the id is expected.
    const char* idLine;
    // Expected return value of ParsePropertyFile.
    bool usable;
    // Expected id, checked only when the file is usable.
    std::uint32_t id;
};

// The leading number is read as 64 bits and keeps its low 32 bits. 4294967297 is 2^32+1, giving 1,
// and -1 wraps to 4294967295. "0x10" stops at 'x' and gives 0, while 2^64 overflows and makes the
// file unusable.
TEST(CatalogueLoading, IdLineGivesTheLowBitsOfItsLeadingNumber) {
    const IdCase cases[] = {
        {"12abc", true, 12},
        {"4294967297", true, 1},
        {"-1", true, 4294967295u},
        {"+7", true, 7},
        {" \t42 ", true, 42},
        {"18446744073709551615", true, 4294967295u},
        {"0x10", true, 0},
        {"18446744073709551616", false, 0},  // more than 64 bits
        {"abc", false, 0},
        {"-", false, 0},
        {"", false, 0},
    };
    AssetRoot asset;
    asset.Model(L"m.gr2");
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.idLine);
        // LF-only line ends, and a bare relative model name that resolves to the m.gr2 written
        // above.
        asset.Write(L"property\\p.prb", std::string("YPRT\n") + c.idLine + "\nbuildingfile m.gr2\n");
        AssetEntry entry;
        // ASSERT ends the loop at the first wrong verdict, so the id check never runs on an entry
        // from a failed parse.
        ASSERT_EQ(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\p.prb"), asset.root, entry),
                  c.usable);
        if (c.usable) {
            EXPECT_EQ(entry.id, c.id);
        }
    }
}

// A file is usable only with these three things in order: a first line that is exactly "YPRT" once
// surrounding blanks are trimmed (case counts, and no line may come before it), an id line, and a
// model key with a non-empty value. Blank lines after the id are skipped, and a last line without
// LF still counts.
TEST(CatalogueLoading, FilesWithoutHeaderIdOrModelAreNotUsable) {
    const struct {
        const char* text;
        bool usable;
    } cases[] = {
        {"", false},
        {"YPRT", false},  // cut after the header
        {"YPRT\n", false},
        {"YPRT\n5\n", false},
        {"YPRTX\n5\nbuildingfile m.gr2\n", false},
        {"yprt\n5\nbuildingfile m.gr2\n", false},
        {"\nYPRT\n5\nbuildingfile m.gr2\n", false},
        {"YPRT\n5\npropertyname x\n", false},
        {"YPRT\n5\nbuildingfile \"\"\n", false},
        {"YPRT\n5\nbuildingfile\n", false},
        {" YPRT \r\n5\r\nbuildingfile m.gr2\r\n", true},
        {"YPRT\n5\nbuildingfile m.gr2", true},  // no LF at the end
        {"YPRT\n5\n\n\n   \nambiencefile m.gr2\n", true},
    };
    AssetRoot asset;
    asset.Model(L"m.gr2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        asset.Write(L"property\\p.prb", c.text);
        AssetEntry entry;
        EXPECT_EQ(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\p.prb"), asset.root, entry),
                  c.usable);
    }
    AssetEntry entry;
    // A file that does not exist is not usable either.
    EXPECT_FALSE(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\none.prb"), asset.root, entry));
}

// Key names ignore case and may be followed by spaces or a tab. Repeated keys keep the last value,
// and among the model keys the last one written wins (effectfile here). An absent or empty name
// falls back to the file's stem, an absent type to "Unknown", and quotes are stripped only when
// paired.
TEST(CatalogueLoading, KeysGiveNameTypeAndModel) {
    const struct {
        const char* lines;
        const wchar_t* name;
        const wchar_t* type;
        const wchar_t* model;
    } cases[] = {
        {"treefile a.spt\n", L"tree_oak_01", L"Unknown", L"a.spt"},
        {"propertyname \"Old Oak\"\ntreefile a.spt\n", L"Old Oak", L"Unknown", L"a.spt"},
        {"propertyname \"Old Oak\ntreefile a.spt\n", L"\"Old Oak", L"Unknown", L"a.spt"},
        {"PropertyName  x\nPROPERTYTYPE\ttree\nTreeFile a.spt\n", L"x", L"tree", L"a.spt"},
        {"propertyname first\npropertyname second\ntreefile a.spt\n", L"second", L"Unknown", L"a.spt"},
        {"propertyname \"\"\npropertytype\ntreefile a.spt\n", L"tree_oak_01", L"Unknown", L"a.spt"},
        {"buildingfile a.spt\ndungeonblockfile b.gr2\neffectfile c.mse\n", L"tree_oak_01", L"Unknown", L"c.mse"},
        {"treefilex z.spt\ncolor 1 2 3\ntreefile a.spt\n", L"tree_oak_01", L"Unknown", L"a.spt"},
    };
    AssetRoot asset;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        asset.Write(L"property\\tree\\tree_oak_01.prt", std::string("YPRT\n3\n") + c.lines);
        AssetEntry entry;
        ASSERT_TRUE(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\tree\\tree_oak_01.prt"),
                                                      asset.root, entry));
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.modelRelativePath, c.model);
    }
}

// The parse succeeds whether or not the model exists, and only modelPresent records that. "D:\Vira
// Work\" is mapped under the root "vira work" even though the case differs.
TEST(CatalogueLoading, ModelResolvesUnderTheRootAndMustBeAnExistingFile) {
    AssetRoot asset;
    const std::wstring path = JoinPath(asset.root, L"property\\hut.prb");
    asset.Write(L"property\\hut.prb", "YPRT\n1\nbuildingfile \"D:\\Vira Work\\Object\\Hut.gr2\"\n");
    AssetEntry entry;
    ASSERT_TRUE(AssetCatalogue::ParsePropertyFile(path, asset.root, entry));
    EXPECT_EQ(entry.propertyPath, path);
    EXPECT_EQ(entry.propertyRelativePath, L"property\\hut.prb");
    EXPECT_EQ(entry.modelPath, JoinPath(asset.root, L"Object/Hut.gr2"));
    EXPECT_EQ(entry.modelRelativePath, L"Object\\Hut.gr2");
    EXPECT_FALSE(entry.modelPresent);

    // The same entry is parsed again, so each parse must overwrite modelPresent rather than keep
    // the earlier value.
    asset.Model(L"Object\\Hut.gr2");
    ASSERT_TRUE(AssetCatalogue::ParsePropertyFile(path, asset.root, entry));
    EXPECT_TRUE(entry.modelPresent);

    // A folder of the model's name is no model.
    asset.Write(L"property\\dir.prb", "YPRT\n2\nbuildingfile Object\n");
    // "Object" now exists as a folder, made when Object\Hut.gr2 was written above.
    ASSERT_TRUE(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\dir.prb"), asset.root, entry));
    EXPECT_FALSE(entry.modelPresent);

    // Share and device forms of an existing model outside the root are never looked at.
    TempFolder outside;
    // The file really exists, so a false modelPresent below comes from refusing the path's form,
    // not from a missing file.
    ASSERT_TRUE(WriteFileBytes(outside / L"Hut.gr2", "x"));
    const std::string model = WideToAnsi(outside / L"Hut.gr2");
    for (const std::string& form : {"\\\\?\\" + model, "//?/" + model, "\\\\.\\" + model, "\\??\\" + model,
                                    std::string("\\??\\UNC\\host\\share\\Hut.gr2")}) {
        SCOPED_TRACE(form);
        asset.Write(L"property\\far.prb", "YPRT\n3\nbuildingfile \"" + form + "\"\n");
        // Each such path still gives a usable entry, just one without a model.
        ASSERT_TRUE(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\far.prb"), asset.root, entry));
        EXPECT_FALSE(entry.modelPresent);
    }
    // A device, or a name cut at a NUL before the existing model, is no model for any model key;
    // "x.gr2" is what the system would open for the cut name.
    asset.Model(L"x.gr2");
    // Every model key is tried, so the rule holds whichever key supplies the model path.
    for (const char* key : {"buildingfile", "treefile", "effectfile"}) {
        for (const std::string& name : test::NamesOfNoFile(".gr2", "Object\\Hut.gr2")) {
            SCOPED_TRACE(key + (" " + name));
            asset.Write(L"property\\dev.prb", "YPRT\n4\n" + std::string(key) + " \"" + name + "\"\n");
            ASSERT_TRUE(
                AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\dev.prb"), asset.root, entry));
            EXPECT_FALSE(entry.modelPresent);
        }
    }
}

// 3 << 20 is 3,145,728 bytes in one line.
TEST(CatalogueLoading, OverlongLinesAreSkippedWithoutHoldingThem) {
    AssetRoot asset;
    asset.Model(L"m.gr2");
    const std::string giant(3 << 20, 'x');  // one line of 3 MB, no LF
    asset.Write(L"property\\a.prb", "YPRT\n4\npropertyname " + giant + "\npropertyname ok\nbuildingfile m.gr2\n");
    AssetEntry entry;
    // The overlong name line is dropped and the next name line is read normally.
    ASSERT_TRUE(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\a.prb"), asset.root, entry));
    EXPECT_EQ(entry.name, L"ok");

    // The id line now starts with "4" followed by the giant run. A line that was read would give
    // id 4 by the leading-number rule, so the failure shows the line is dropped whole, not cut
    // short.
    asset.Write(L"property\\b.prb", "YPRT\n4" + giant + "\nbuildingfile m.gr2\n");
    EXPECT_FALSE(AssetCatalogue::ParsePropertyFile(JoinPath(asset.root, L"property\\b.prb"), asset.root, entry));
}

// --- Which files a scan reads ----------------------------------------------------------------

TEST(PropertyFileList, IndexFileFirstThenTheWalkBreadthFirstEachPathOnce) {
    // The index file is property\config.txt. "list files" lines in either case, braces and blank
    // lines are skipped, and entries are trimmed. A line holding a control byte or a NUL is
    // dropped.
    AssetRoot asset;
    asset.Write(L"property\\config.txt",
                "list files\r\n{\r\n  PROPERTY/Z.prb  \r\n}\r\nLIST FILES\r\n\r\nproperty/missing.prb\n"
                "bin\x01"
                "ary.prb\n" +
                    std::string("nul\0.prb\n", 9) + "../outside/o.prb");
    for (const wchar_t* name : {L"a\\deep\\x.prb", L"a\\y.pra", L"z.prb", L"b\\w.PRT", L"b\\notes.txt",
                                L"b\\old.prb.bak", L"_Revizer_Backup\\copy.prb", L"a\\e.pre", L"a\\d.prd"}) {
        // Only .prb, .pra, .prt, .pre and .prd files count, in any case. .txt and .bak files and
        // the _Revizer_Backup folder are left out.
        asset.Write(JoinPath(L"property", name), "");
    }
    const std::wstring property = JoinPath(asset.root, L"property");
    std::vector<std::wstring> listed;
    // Shown gives each path in the form compared below.
    for (const WrittenPath& file : ListPropertyFiles(asset.root)) listed.push_back(file.Shown());

    ASSERT_EQ(listed.size(), 8u);
    // Index entries come first, in file order. They keep their written case, get backslashes, and
    // are listed even when missing or outside the property folder.
    EXPECT_EQ(listed[0], JoinPath(asset.root, L"PROPERTY\\Z.prb"));
    EXPECT_EQ(listed[1], JoinPath(asset.root, L"property\\missing.prb"));
    EXPECT_EQ(listed[2], JoinPath(asset.root, L"..\\outside\\o.prb"));
    // z.prb of the walk is the index file's first line again. Within a folder the platform's
    // order stands, so only the levels are checked.
    std::sort(listed.begin() + 3, listed.begin() + 7);
    EXPECT_EQ(std::vector<std::wstring>(listed.begin() + 3, listed.begin() + 7),
              (std::vector<std::wstring>{JoinPath(property, L"a\\d.prd"), JoinPath(property, L"a\\e.pre"),
                                         JoinPath(property, L"a\\y.pra"), JoinPath(property, L"b\\w.PRT")}));
    // The deeper folder comes last because the walk is breadth-first.
    EXPECT_EQ(listed[7], JoinPath(property, L"a\\deep\\x.prb"));

    // A missing root lists nothing.
    EXPECT_TRUE(ListPropertyFiles(asset.folder / L"nothing here").empty());
}

// The link fixture comes from a CTest setup step that makes host symbolic links (Wine shows a
// linked folder as a reparse point): property\sub\back leads back to property, property\out to
// a folder outside the tree, property\gone.prb and property\gone to nothing.
TEST(PropertyFileList, FollowsLinksButEntersNoFolderTwice) {
    const char* fixture = std::getenv("DIVOZE_LINK_FIXTURE");
    if (fixture == nullptr || *fixture == '\0') GTEST_SKIP() << "needs the symbolic link fixture of CTest";
    // The path is widened byte by byte and given backslashes so it compares equal with JoinPath
    // results.
    std::wstring base(fixture, fixture + std::char_traits<char>::length(fixture));
    std::replace(base.begin(), base.end(), L'/', L'\\');
    // Checks that the link exists as a reparse point before anything relies on it.
    ASSERT_NE(GetFileAttributesW(JoinPath(base, L"property\\sub\\back").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    ASSERT_TRUE(WriteFileBytes(JoinPath(base, L"property\\sub\\a.prb"), "YPRT\n1\nbuildingfile m.gr2\n"));
    ASSERT_TRUE(WriteFileBytes(JoinPath(base, L"property\\top.prb"), "YPRT\n2\nbuildingfile m.gr2\n"));
    // This file is reached only through the property\out link.
    ASSERT_TRUE(WriteFileBytes(JoinPath(base, L"outside\\o.prb"), "YPRT\n3\nbuildingfile m.gr2\n"));
    ASSERT_TRUE(WriteFileBytes(JoinPath(base, L"m.gr2"), "model"));

    std::vector<std::wstring> listed = WalkPropertyFolder(JoinPath(base, L"property"));
    std::sort(listed.begin(), listed.end());
    // a.prb appears once even though sub\back leads back into property, and the dangling links add
    // nothing.
    EXPECT_EQ(listed, (std::vector<std::wstring>{JoinPath(base, L"property\\out\\o.prb"),
                                                 JoinPath(base, L"property\\sub\\a.prb"),
                                                 JoinPath(base, L"property\\top.prb")}));

    AssetCatalogue catalogue;
    std::wstring status;
    // The forced load reads no cache, and every model m.gr2 resolves to base\m.gr2, so no entry is
    // hidden.
    catalogue.Load(base, JoinPath(base, L"DivozeFavorites.txt"), status, true);
    EXPECT_EQ(catalogue.entries.size(), 3u);
    EXPECT_EQ(catalogue.hiddenCount, 0);
}

// --- The load -------------------------------------------------------------------------------

TEST(CatalogueLoading, ScanCountsHiddenFilesAndWritesTheCache) {
    AssetRoot asset;
    asset.Property(L"property\\building\\hut.prb", 10, "obj\\hut.gr2", "Hut");
    asset.Property(L"property\\building\\barn.PRD", 11, "obj\\barn.gr2", "Barn");
    // The parse succeeds but the model is absent, so the entry is hidden and counted.
    asset.Property(L"property\\building\\gone.prb", 12, "obj\\gone.gr2");           // model missing: hidden
    // No model key makes the file unusable, so it is neither listed nor counted.
    asset.Write(L"property\\building\\nomodel.prb", "YPRT\n13\npropertyname x\n");  // not counted
    asset.Write(L"property\\building\\bad.prb", "YPRT\nxyz\nbuildingfile obj\\hut.gr2\n");
    // The .txt extension keeps this file out of the scan altogether.
    asset.Property(L"property\\building\\hut.txt", 14, "obj\\hut.gr2");
    asset.Model(L"obj\\hut.gr2");
    asset.Model(L"obj\\barn.gr2");

    const AssetCatalogue catalogue = asset.Load(false);
    EXPECT_TRUE(catalogue.loaded);
    EXPECT_EQ(catalogue.root, asset.root);
    // Two entries are kept and one is hidden, so the status reports 2 and 1.
    EXPECT_EQ(asset.status,
              L"2 gültige Objekte geladen; 1 mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.");
    EXPECT_EQ(RelativePaths(catalogue),
              (std::vector<std::wstring>{L"property\\building\\barn.PRD", L"property\\building\\hut.prb"}));
    ASSERT_NE(catalogue.FindById(10), nullptr);
    EXPECT_EQ(catalogue.FindById(10)->name, L"Hut");
    EXPECT_TRUE(IsRegularFile(asset.cacheFile));
}

// Id 7 keeps late.prb because the index lists it before the walk. Id 8 keeps shallow.prb, found at
// depth 0 before a\deep.prb at depth 1. The dropped duplicates are not counted as hidden.
TEST(CatalogueLoading, OfTwoEqualIdsTheFirstListedIsKeptAndTheOtherNotCounted) {
    AssetRoot asset;
    asset.Write(L"property\\config.txt", "property/z/late.prb\n");
    asset.Property(L"property\\early.prb", 7, "m.gr2", "Walked");
    asset.Property(L"property\\z\\late.prb", 7, "m.gr2", "Indexed");
    asset.Property(L"property\\a\\deep.prb", 8, "m.gr2", "Deep");
    asset.Property(L"property\\shallow.prb", 8, "m.gr2", "Shallow");
    asset.Model(L"m.gr2");

    const AssetCatalogue catalogue = asset.Load(true);
    ASSERT_EQ(catalogue.entries.size(), 2u);
    EXPECT_EQ(catalogue.FindById(7)->name, L"Indexed");
    EXPECT_EQ(catalogue.FindById(8)->name, L"Shallow");
    EXPECT_EQ(catalogue.hiddenCount, 0);
}

TEST(CatalogueLoading, IndexFileLinesAreReadOnceAndOutsideFilesGetTheirBareName) {
    AssetRoot asset;
    asset.Write(L"property\\config.txt", "List Files\n{\nproperty/building/a.prb\n../outside/o.prb\n}\n");
    // The walk finds this file again after the index has listed it. It is read once, so the hidden
    // count is 1, not 2.
    asset.Property(L"property\\building\\a.prb", 1, "missing.gr2");  // listed twice, hidden once
    ASSERT_TRUE(WriteFileBytes(asset.folder / L"outside\\o.prb", "YPRT\n2\nbuildingfile m.gr2\n"));
    asset.Model(L"m.gr2");

    const AssetCatalogue catalogue = asset.Load(true);
    EXPECT_EQ(catalogue.hiddenCount, 1);
    ASSERT_EQ(catalogue.entries.size(), 1u);
    // The property file lies outside the root, so its relative path is its bare name and its name
    // is the stem "o". Its model m.gr2 was written only under the root, and the entry is not
    // hidden.
    EXPECT_EQ(catalogue.entries[0].propertyRelativePath, L"o.prb");
    EXPECT_EQ(catalogue.entries[0].name, L"o");
}

TEST(CatalogueLoading, CacheServesLaterLoadsUntilAForcedRebuild) {
    AssetRoot asset;
    asset.Property(L"property\\a.prb", 1, "a.gr2", "A");
    asset.Property(L"property\\b.prb", 2, "b.gr2", "B");
    asset.Property(L"property\\c.prb", 3, "c.gr2", "C");  // hidden
    asset.Model(L"a.gr2");
    asset.Model(L"b.gr2");
    // The first load scans and writes the cache. `written` keeps its bytes for comparison later.
    asset.Load(false);
    const std::string written = test::ReadFileBytes(asset.cacheFile);

    // What the cache says stands, deleted files included, until the next forced rebuild.
    ASSERT_TRUE(DeleteFileW(JoinPath(asset.root, L"b.gr2").c_str()));
    ASSERT_TRUE(DeleteFileW(JoinPath(asset.root, L"property\\a.prb").c_str()));
    AssetCatalogue cached = asset.Load(false);
    // The counts, and modelPresent, come from the cache: 2 entries and 1 hidden, although a.prb
    // and b.gr2 are gone. A cache load leaves the file byte for byte unchanged.
    EXPECT_EQ(asset.status, L"2 gültige Objekte aus Cache geladen; 1 defekte ausgeblendet. F5 baut den Index neu.");
    EXPECT_TRUE(cached.loaded);
    ASSERT_NE(cached.FindById(2), nullptr);
    EXPECT_TRUE(cached.FindById(2)->modelPresent);
    EXPECT_EQ(test::ReadFileBytes(asset.cacheFile), written);

    // A forced load reads no cache, even one listing an entry that exists nowhere.
    ASSERT_TRUE(WriteFileBytes(asset.cacheFile, written + "99\tGhost\tbuilding\tproperty/ghost.prb\tghost.gr2\r\n"));
    AssetCatalogue rebuilt = asset.Load(true);
    // Only b.prb and c.prb remain, and neither model exists, which gives 0 kept and 2 hidden. The
    // rewritten cache drops the ghost line.
    EXPECT_EQ(asset.status,
              L"0 gültige Objekte geladen; 2 mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.");
    EXPECT_EQ(rebuilt.FindById(99), nullptr);
    EXPECT_EQ(test::ReadFileBytes(asset.cacheFile).find("Ghost"), std::string::npos);
}

TEST(CatalogueLoading, RejectedCacheLeadsToAScanWithItsOwnHiddenCount) {
    AssetRoot asset;
    asset.Property(L"property\\a.prb", 1, "a.gr2");
    asset.Property(L"property\\b.prb", 2, "missing.gr2");
    asset.Model(L"a.gr2");
    // A cache header is made of a BOM, then #root, #version and #hidden lines. A hidden count of 7
    // in the cache would show in the status if the cache were accepted.
    const std::string header = "\xEF\xBB\xBF#root\t" + std::string("X") + "\r\n#version\t2\r\n#hidden\t7\r\n";
    ASSERT_TRUE(WriteFileBytes(asset.cacheFile, header));  // wrong root
    // The root line does not match, so the cache is refused and a scan reports its own count of 1
    // hidden.
    asset.Load(false);
    EXPECT_EQ(asset.status,
              L"1 gültige Objekte geladen; 1 mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.");

    // The right root, but no entry line.
    std::string root = test::ReadFileBytes(asset.cacheFile);
    // Keeps the BOM and the real #root line from the freshly written cache.
    root = root.substr(0, root.find("\r\n#version"));
    ASSERT_TRUE(WriteFileBytes(asset.cacheFile, root + "\r\n#version\t2\r\n#hidden\t7\r\n"));
    // A header with no entry line is refused as well, so the scan's count appears again.
    asset.Load(false);
    EXPECT_EQ(asset.status,
              L"1 gültige Objekte geladen; 1 mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.");
}

TEST(CatalogueLoading, FavouritesApplyToScannedAndCachedEntries) {
    AssetRoot asset;
    asset.Property(L"property\\Hut.prb", 1, "m.gr2", "Zed");
    asset.Property(L"property\\other.prb", 2, "m.gr2", "Alpha");
    asset.Model(L"m.gr2");
    // "@folder" declares the collection Stars. The next line puts property/hut.prb into it, which
    // matches property\Hut.prb despite the different separator and case.
    ASSERT_TRUE(WriteFileBytes(asset.favorites, "@folder\tStars\nStars\tproperty/hut.prb\n"));

    // The forced load runs first and writes the cache that the unforced load then reads.
    for (const bool force : {true, false}) {
        SCOPED_TRACE(force);
        const AssetCatalogue catalogue = asset.Load(force);
        ASSERT_EQ(catalogue.entries.size(), 2u);
        // The favourite sorts first even though its name "Zed" comes after "Alpha".
        EXPECT_TRUE(catalogue.entries[0].favorite);  // favourites sort first
        EXPECT_EQ(catalogue.entries[0].collection, L"Stars");
        EXPECT_EQ(catalogue.entries[0].id, 1u);
        EXPECT_FALSE(catalogue.entries[1].favorite);
    }
}

TEST(CatalogueLoading, MissingOrEmptyRootGivesAnEmptyLoadedCatalogue) {
    AssetRoot asset;
    AssetCatalogue catalogue = asset.Load(false);
    EXPECT_TRUE(catalogue.loaded);
    EXPECT_TRUE(catalogue.entries.empty());
    // The root is missing, yet Load still reports a finished scan and says a cache was written.
    EXPECT_EQ(asset.status,
              L"0 gültige Objekte geladen; 0 mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.");

    // An empty root must not scan the current folder's property folder.
    TempFolder current;
    ASSERT_TRUE(WriteFileBytes(current / L"property\\a.prb", "YPRT\n1\nbuildingfile m.gr2\n"));
    ASSERT_TRUE(WriteFileBytes(current / L"m.gr2", "model"));
    wchar_t previous[MAX_PATH + 1] = {};
    // The current folder is saved here and restored right after the load, before any check can
    // fail.
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(current.Path().c_str()));
    std::wstring status;
    // With an empty root, property\a.prb in the current folder must not be found, or the catalogue
    // would not be empty.
    catalogue.Load(L"", asset.favorites, status, true);
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(catalogue.loaded);
    EXPECT_TRUE(catalogue.entries.empty());
}

}  // namespace
}  // namespace qor
