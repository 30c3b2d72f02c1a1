// Collections and the favourites file, with catalogues built by the test and files in a fresh
// folder: the file's exact bytes, lenient reading of damaged files, and that a failed write
// leaves both the old file and the catalogue as they were.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/FavoritesFile.h"
#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/CheckedFiles.h"
#include "tests/support/AssetFixtures.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::HeldFile;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Path to collection, sorted by path.
using Members = std::vector<std::pair<std::wstring, std::wstring>>;

// Copies the hash map into pairs and sorts them by path, then collection, so comparisons against
// an expected list never depend on hash order.
Members SortedMembers(const std::unordered_map<std::wstring, std::wstring>& byPath) {
    Members members(byPath.begin(), byPath.end());
    std::sort(members.begin(), members.end());
    return members;
}

// The writer's layout: a byte order mark, then one "@folder<TAB>name" line per collection, in
// catalogue order, each ending in CRLF. The third name, Bäume, appears as its UTF-8 bytes.
constexpr char kFolderLines[] = "\xEF\xBB\xBF@folder\tFavoriten\r\n@folder\tTrees\r\n@folder\tB\xC3\xA4ume\r\n";
// After the folder lines comes one "collection<TAB>path" line per favourite, in the order of the
// sorted entries. Oak is stored with '\' but written as "tree/oak.prb", so the writer turns
// separators into '/'.
const std::string kSampleFile = std::string(kFolderLines) + "Favoriten\tbuilding/hut.prb\r\nTrees\ttree/oak.prb\r\n";
// Start of the names of the copies DeleteCollection makes. The rest of the name is a decimal tick,
// which BackupTicks parses.
constexpr wchar_t kBackupPrefix[] = L"DivozeFavorites.txt.before-folder-delete-";

// Each test gets a new temporary folder and a four-entry catalogue. Oak is in Trees, Hut in
// Favoriten, and Pine and Well are in no collection. The favourites file path points into the
// folder, but SetUp does not create the file.
class Collections : public ::testing::Test {
protected:
    // SortAndIndex runs after entries and collections are filled, so positions and the id index
    // are valid before any test uses them.
    void SetUp() override {
        // Relative paths with '\' as after a scan, and with '/' as after a cached load.
        catalogue_.entries = {test::MakeAssetEntry(1, L"Oak", L"tree\\oak.prb", L"Trees"),
                              test::MakeAssetEntry(2, L"Pine", L"tree\\pine.prb"),
                              test::MakeAssetEntry(3, L"Hut", L"building/hut.prb", L"Favoriten"),
                              test::MakeAssetEntry(4, L"Well", L"building\\well.prb")};
        // Bäume has no member, so the saved file shows that an empty collection is still written
        // as a folder line.
        catalogue_.collections = {L"Favoriten", L"Trees", L"Bäume"};
        catalogue_.SortAndIndex();
    }

    // Compares the stored path exactly, separators included. When nothing matches it returns
    // entries.size(), which At then rejects by throwing from vector::at. Calls that sort again
    // move entries, so look positions up anew after each change.
    std::size_t PositionOf(const std::wstring& relativePath) const {
        const auto& entries = catalogue_.entries;
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const AssetEntry& entry) {
            return entry.propertyRelativePath == relativePath;
        });
        return static_cast<std::size_t>(found - entries.begin());
    }
    const AssetEntry& At(const std::wstring& relativePath) const {
        return catalogue_.entries.at(PositionOf(relativePath));
    }

    // Every entry in order as path=collection, "*" marking a favourite, then the collections.
    std::vector<std::wstring> State() const {
        // Compared whole before and after refused or failed calls; a change of order alone also
        // shows up as a difference.
        std::vector<std::wstring> state;
        for (const AssetEntry& entry : catalogue_.entries) {
            state.push_back(entry.propertyRelativePath + L"=" + entry.collection + (entry.favorite ? L"*" : L""));
        }
        for (const std::wstring& name : catalogue_.collections) state.push_back(L"@" + name);
        return state;
    }

    // Sorted names in the test folder, so tests can prove that no temporary file or backup was
    // left behind.
    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> names;
        for (const auto& item : fs::directory_iterator(folder_.Path()))
            names.push_back(item.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The backups made before deletions, by the tick in their names.
    std::vector<std::uint64_t> BackupTicks() const {
        std::vector<std::uint64_t> ticks;
        for (const std::wstring& name : Files()) {
            // rfind with position 0 is a prefix test; stoull then parses the digits after the
            // prefix.
            if (name.rfind(kBackupPrefix, 0) == 0)
                ticks.push_back(std::stoull(name.substr(std::wcslen(kBackupPrefix))));
        }
        return ticks;
    }
    std::wstring BackupPath(std::uint64_t tick) const {
        // Builds the same name as kBackupPrefix plus the tick, beside file_, so tests can also
        // create backups in advance.
        return file_ + L".before-folder-delete-" + std::to_wstring(tick);
    }

    TempFolder folder_;
    // Uses folder_, which is declared and so initialised before this member.
    const std::wstring file_ = folder_ / L"DivozeFavorites.txt";
    AssetCatalogue catalogue_;
};

// --- The file ---

TEST_F(Collections, SaveWritesEveryNameThenTheFavouritesInSortOrder) {
    // The saved bytes must match exactly, and only the file itself may remain, so no temporary
    // file is left beside it.
    ASSERT_TRUE(catalogue_.SaveFavorites(file_));
    EXPECT_EQ(ReadFileBytes(file_), kSampleFile);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"DivozeFavorites.txt"});
}

TEST_F(Collections, SavedFileReadsBackAndMembersOutsideTheCatalogueGoAtTheNextSave) {
    // The extra line names a path that no entry of catalogue_ has.
    ASSERT_TRUE(WriteFileBytes(file_, kSampleFile + "Trees\tgone/x.prb\r\n"));
    AssetCatalogue loaded;
    // A catalogue with no entries still fills its collections and members from the file alone,
    // including the unknown path.
    loaded.LoadFavorites(file_);
    EXPECT_EQ(loaded.collections, catalogue_.collections);
    EXPECT_EQ(SortedMembers(loaded.favoritesByPath),
              (Members{{L"building/hut.prb", L"Favoriten"}, {L"gone/x.prb", L"Trees"}, {L"tree/oak.prb", L"Trees"}}));

    // catalogue_ never loaded this file, so its save writes only its own entries' favourites and
    // gone/x.prb is dropped.
    ASSERT_TRUE(catalogue_.SaveFavorites(file_));
    EXPECT_EQ(ReadFileBytes(file_), kSampleFile);
}

TEST_F(Collections, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(WriteFileBytes(file_, "old bytes"));
    // Adding a name in memory first means a successful save would have changed the bytes.
    catalogue_.collections.push_back(L"Neu");
    {
        // Share mode 0 keeps the file open with no sharing, so it can be neither read nor replaced
        // while held.
        HeldFile held(file_, 0);
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(catalogue_.SaveFavorites(file_));
    }
    EXPECT_EQ(ReadFileBytes(file_), "old bytes");
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"DivozeFavorites.txt"});

    // A target in a folder that does not exist also fails, and nothing is created in the test
    // folder.
    EXPECT_FALSE(catalogue_.SaveFavorites(folder_ / L"missing\\DivozeFavorites.txt"));
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"DivozeFavorites.txt"});
}

// One read case: a trace label, the raw file bytes, the collections expected in order, and the
// members expected in sorted order.
struct ReadCase {
    const char* label;
    std::string bytes;
    std::vector<std::wstring> collections;
    Members members;
};

TEST(FavoritesFile, ReadsLinesTheWriterNeverProduces) {
    // The cases show that an empty result gives only "Favoriten", that paths are lowercased but
    // keep '\', and that names and paths are trimmed. Only the first byte order mark is removed,
    // and a lone CR does not end a line. A line without a TAB is a Favoriten member, and the path
    // is everything after the first TAB. For a case variant of a folder, the later line's spelling
    // wins. Invalid UTF-8 becomes U+FFFD and NUL bytes are kept.
    const ReadCase cases[] = {
        {"empty file", "", {L"Favoriten"}, {}},
        {"only blank lines", "\r\n \t\r\n\n", {L"Favoriten"}, {}},
        {"no byte order mark, LF ends, blanks around lines",
         "  @folder\tA \n\n\tA\tx/P.prb\t\n",
         {L"A"},
         {{L"x/p.prb", L"A"}}},
        {"byte order mark removed from the first line only",
         "\xEF\xBB\xBF"
         "a\tp\n\xEF\xBB\xBF"
         "b\tq\n",
         {L"a",
          L"\xFEFF"
          L"b"},
         {{L"p", L"a"},
          {L"q",
           L"\xFEFF"
           L"b"}}},
        {"CR alone ends no line", "@folder\tA\rB\tx/p.prb\r", {L"A\rB\tx/p.prb"}, {}},
        {"lines without TAB are members of Favoriten",
         "tree/oak.prb\r\nTREE/Pine.prb\r\n",
         {L"Favoriten"},
         {{L"tree/oak.prb", L"Favoriten"}, {L"tree/pine.prb", L"Favoriten"}}},
        {"a folder tag without a name is a member path",
         "@folder\t\r\n@folder\t \t\r\n@folder\r\n",
         {L"Favoriten"},
         {{L"@folder", L"Favoriten"}}},
        {"folders compare ignoring case and a later member line wins",
         "@folder\tTrees\r\n@folder\ttrees\r\nTrees\tX/A.prb\r\ntrees\tx/a.prb\r\n",
         {L"Trees"},
         {{L"x/a.prb", L"trees"}}},
        {"member lines add their folders in file order",
         "B\tb.prb\r\n@folder\tA\r\nC\tc.prb",
         {L"B", L"A", L"C"},
         {{L"b.prb", L"B"}, {L"c.prb", L"C"}}},
        {"paths are kept as written after the first TAB",
         "A\tx\\Y.prb\r\nA\tb\tc.prb\r\n",
         {L"A"},
         {{L"b\tc.prb", L"A"}, {L"x\\y.prb", L"A"}}},
        {"invalid UTF-8 and NUL bytes",
         "A\t\xFF"
         "z.prb\r\nB\tx\0y.prb\r\n"s,
         {L"A", L"B"},
         {{std::wstring(L"x\0y.prb", 7), L"B"}, {L"\xFFFDz.prb", L"A"}}},
    };
    TempFolder folder;
    const std::wstring path = folder / L"DivozeFavorites.txt";
    // Every case starts from a catalogue holding stale names and members, so an exact match shows
    // that loading replaces old state and does not merge with it.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        AssetCatalogue catalogue;
        catalogue.collections = {L"left from before"};
        catalogue.favoritesByPath[L"left/from/before.prb"] = L"left from before";
        catalogue.LoadFavorites(path);
        EXPECT_EQ(catalogue.collections, c.collections);
        EXPECT_EQ(SortedMembers(catalogue.favoritesByPath), c.members);
    }
}

// A missing file, a folder with the file's name and a file held with no sharing each give only the
// built-in collection and no members.
TEST(FavoritesFile, MissingOrUnreadableFileGivesOnlyTheBuiltInCollection) {
    TempFolder folder;
    const std::wstring held = folder / L"held.txt";
    ASSERT_TRUE(WriteFileBytes(held, "A\ta.prb\r\n"));
    // A folder named like the file, so opening it as a file fails.
    ASSERT_TRUE(CreateDirectoryW((folder / L"folder.txt").c_str(), nullptr));
    // Kept held for the whole loop, so held.txt stays unreadable in every pass.
    HeldFile holder(held, 0);
    ASSERT_TRUE(holder.Held());
    for (const wchar_t* name : {L"missing.txt", L"folder.txt", L"held.txt"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        AssetCatalogue catalogue;
        catalogue.LoadFavorites(folder / name);
        EXPECT_EQ(catalogue.collections, std::vector<std::wstring>{L"Favoriten"});
        EXPECT_TRUE(catalogue.favoritesByPath.empty());
    }
}

// A load that could not read the file sets favoritesReadFailed, and while it is set, calls that
// would rewrite the file refuse. The file's bytes stay untouched.
TEST_F(Collections, FileUnreadableAtLoadIsNeverOverwritten) {
    ASSERT_TRUE(WriteFileBytes(file_, kSampleFile));
    {
        HeldFile held(file_, FILE_SHARE_DELETE);  // not readable, but replaceable
        ASSERT_TRUE(held.Held());
        // The hold ends at the closing brace, before the writing calls below. The refusals
        // therefore come from the flag, not from the lock.
        catalogue_.LoadFavorites(file_);
    }
    EXPECT_TRUE(catalogue_.favoritesReadFailed);
    EXPECT_FALSE(catalogue_.AddCollection(L"Neu", file_));
    EXPECT_FALSE(catalogue_.ToggleFavorite(0, file_));
    EXPECT_EQ(ReadFileBytes(file_), kSampleFile);

    catalogue_.LoadFavorites(file_);  // readable again
    // The next load that reads the file clears the flag, and writing works again.
    EXPECT_FALSE(catalogue_.favoritesReadFailed);
    EXPECT_TRUE(catalogue_.AddCollection(L"Neu", file_));
    catalogue_.LoadFavorites(folder_ / L"missing.txt");  // a missing file is no failure
    EXPECT_FALSE(catalogue_.favoritesReadFailed);
}

TEST(FavoritesFile, OverlongLinesAreSkippedWholeAndReadingGoesOn) {
    const std::size_t bound = LineReader::kMaxLineBytes;
    // This line is exactly kMaxLineBytes long (2 + bound - 2), and the next one is one byte
    // longer.
    const std::string longest = "A\t" + std::string(bound - 2, 'k');
    const std::string tooLong = "B\t" + std::string(bound - 1, 'm');
    // Far longer than one read, with lines that start and end inside reads.
    const std::string huge(5 * 1024 * 1024 + 17, 'h');
    TempFolder folder;
    const std::wstring path = folder / L"DivozeFavorites.txt";
    // The huge line of 'h' has no TAB and would make Favoriten appear if it were kept. The
    // expected collections, A and C only, show that it was skipped as well as B's line.
    ASSERT_TRUE(WriteFileBytes(path, longest + "\n" + tooLong + "\n" + huge + "\nC\tafter.prb\r\n"));

    AssetCatalogue catalogue;
    catalogue.LoadFavorites(path);
    EXPECT_EQ(catalogue.collections, (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(SortedMembers(catalogue.favoritesByPath),
              (Members{{L"after.prb", L"C"}, {std::wstring(bound - 2, L'k'), L"A"}}));
}

TEST(FavoritesFile, BinaryContentReadsWithoutHarm) {
    // A fixed seed gives the same bytes on every run; the low byte of each draw fills one byte.
    std::mt19937 random(20240611);
    std::string bytes(2 * 1024 * 1024, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    TempFolder folder;
    const std::wstring path = folder / L"DivozeFavorites.txt";
    // The newline before the last record starts it on its own line, whatever the random bytes end
    // with.
    ASSERT_TRUE(WriteFileBytes(path, bytes + "\nZ\tlast.prb\n"));

    AssetCatalogue catalogue;
    catalogue.LoadFavorites(path);
    // operator[] inserts an empty value for a missing key, so a lost record shows as a mismatch
    // rather than a crash.
    EXPECT_EQ(catalogue.favoritesByPath[L"last.prb"], L"Z");
    std::set<std::wstring> folded;
    for (const std::wstring& name : catalogue.collections) {
        EXPECT_FALSE(name.empty());
        // Every collection read from noise must be non-empty and unique once lowercased, so no two
        // names differ only in case.
        EXPECT_TRUE(folded.insert(ToLowerCase(name)).second);
    }
}

TEST(FavoritesFile, NewRecordsStopAtTheBudgetWhileKnownOnesStillChange) {
    std::string bytes;
    // Each record is the text "A\tp1xx.prb", 10 bytes before its newline, for paths p100 to p199.
    for (int i = 100; i < 200; ++i) bytes += "A\tp" + std::to_string(i) + ".prb\n";  // 10 bytes each
    // The first of these lines names a known path, in a case variant of the known collection A.
    // The second moves that path into a new collection, B.
    bytes += "a\tP100.prb\nB\tp100.prb\n";
    TempFolder folder;
    const std::wstring path = folder / L"DivozeFavorites.txt";
    ASSERT_TRUE(WriteFileBytes(path, bytes));

    FavoritesReadLimits limits;
    // With this budget, 740, exactly ten records are kept; p110, the eleventh, is dropped.
    limits.maxKeptBytes = 10 * (10 + 64);
    const FavoritesFileContent content = ReadFavoritesFile(path, limits);
    EXPECT_EQ(content.collections, std::vector<std::wstring>{L"A"});
    ASSERT_EQ(content.collectionByPath.size(), 10u);
    // The late "a" line still changed the known record. The "B" line, which would need a new
    // collection, was dropped with its change, so B never appears.
    EXPECT_EQ(content.collectionByPath.at(L"p100.prb"), L"a");
    EXPECT_EQ(content.collectionByPath.count(L"p110.prb"), 0u);
}

// --- Creating and moving ---

struct AddCase {
    // A raw name to add, whether AddCollection should report success, and the collection list
    // expected after it.
    const wchar_t* name;
    bool ok;
    std::vector<std::wstring> collections;
};

TEST_F(Collections, AddCollectionCleansTheNameAndWritesTheFileUnlessNothingRemains) {
    // The cases: outer blanks are trimmed and the inner TAB-and-space run becomes one space. A
    // case variant of an existing name succeeds without adding a name. A name of blanks only
    // fails.
    const AddCase cases[] = {
        {L" Neue\t Bäume\r\n", true, {L"Favoriten", L"Trees", L"Bäume", L"Neue Bäume"}},
        {L"favoriten", true, {L"Favoriten", L"Trees", L"Bäume"}},
        {L" \t\r\n  ", false, {L"Favoriten", L"Trees", L"Bäume"}},
    };
    const AssetCatalogue original = catalogue_;
    for (const AddCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        // Each case restarts from the fixture catalogue and no file, so the reload below shows
        // only what this case wrote.
        catalogue_ = original;
        DeleteFileW(file_.c_str());
        EXPECT_EQ(catalogue_.AddCollection(c.name, file_), c.ok);
        EXPECT_EQ(catalogue_.collections, c.collections);
        AssetCatalogue loaded;
        loaded.LoadFavorites(file_);
        // A failed add writes no file, so the reload gives only the built-in collection. The
        // case-variant add still writes the file.
        EXPECT_EQ(loaded.collections, c.ok ? c.collections : std::vector<std::wstring>{L"Favoriten"});
    }
}

TEST_F(Collections, AddCollectionKeepsTheNewNameWhenTheWriteFails) {
    // Unlike SetCollection and ToggleFavorite, which take their change back when the write fails,
    // the new name stays in memory here.
    EXPECT_FALSE(catalogue_.AddCollection(L"Neu", folder_ / L"missing\\DivozeFavorites.txt"));
    EXPECT_EQ(catalogue_.collections, (std::vector<std::wstring>{L"Favoriten", L"Trees", L"Bäume", L"Neu"}));
}

TEST_F(Collections, SetCollectionMovesTheEntryAndSortsAgain) {
    // Putting an entry into a collection also makes it a favourite, and after sorting, Pine is
    // first.
    ASSERT_TRUE(catalogue_.SetCollection(PositionOf(L"tree\\pine.prb"), L"Bäume", file_));
    EXPECT_EQ(PositionOf(L"tree\\pine.prb"), 0u);
    EXPECT_EQ(catalogue_.entries[0].collection, L"Bäume");
    EXPECT_TRUE(catalogue_.entries[0].favorite);
    EXPECT_EQ(catalogue_.collections, (std::vector<std::wstring>{L"Favoriten", L"Trees", L"Bäume"}));
    // The file is written before the entries are sorted again, in the order they had.
    EXPECT_EQ(ReadFileBytes(file_), kSampleFile + "B\xC3\xA4ume\ttree/pine.prb\r\n");

    // An empty name leaves every collection; the emptied collection stays listed.
    ASSERT_TRUE(catalogue_.SetCollection(PositionOf(L"tree\\oak.prb"), L"", file_));
    // The emptied collection Trees stays listed, so the count stays 3.
    EXPECT_FALSE(At(L"tree\\oak.prb").favorite);
    EXPECT_EQ(At(L"tree\\oak.prb").collection, L"");
    EXPECT_EQ(catalogue_.collections.size(), 3u);

    // An unknown collection name is appended at the end of the list.
    ASSERT_TRUE(catalogue_.SetCollection(PositionOf(L"building\\well.prb"), L"Neu", file_));
    EXPECT_EQ(catalogue_.collections.back(), L"Neu");
}

TEST_F(Collections, CaseVariantOfAFolderIsNotAddedAndDeletionComparesExactly) {
    // "trees" matches Trees ignoring case, so no name is added, but the entry keeps the spelling
    // it was given.
    ASSERT_TRUE(catalogue_.SetCollection(PositionOf(L"tree\\pine.prb"), L"trees", file_));
    EXPECT_EQ(catalogue_.collections, (std::vector<std::wstring>{L"Favoriten", L"Trees", L"Bäume"}));
    EXPECT_EQ(At(L"tree\\pine.prb").collection, L"trees");

    // Deletion compares exactly: only Oak, in "Trees", leaves. Pine, in "trees", stays a
    // favourite.
    ASSERT_TRUE(catalogue_.DeleteCollection(L"Trees", file_));
    EXPECT_FALSE(At(L"tree\\oak.prb").favorite);
    EXPECT_EQ(At(L"tree\\pine.prb").collection, L"trees");
    EXPECT_TRUE(At(L"tree\\pine.prb").favorite);

    AssetCatalogue loaded;
    loaded.LoadFavorites(file_);
    // The reload lists "trees" last because a member line adds its folder in file order when no
    // folder line names it.
    EXPECT_EQ(loaded.collections, (std::vector<std::wstring>{L"Favoriten", L"Bäume", L"trees"}));
}

TEST_F(Collections, RefusedMovesChangeNothing) {
    const std::vector<std::wstring> before = State();
    const std::size_t pine = PositionOf(L"tree\\pine.prb");
    // One past the last position is refused by both calls.
    EXPECT_FALSE(catalogue_.SetCollection(catalogue_.entries.size(), L"Trees", file_));
    EXPECT_FALSE(catalogue_.ToggleFavorite(catalogue_.entries.size(), file_));
    // These would split the entry's line in the file.
    for (const wchar_t* name : {L"A\tB", L"A\rB", L"A\nB", L"Neu\r\n"}) {
        EXPECT_FALSE(catalogue_.SetCollection(pine, name, file_));
    }
    EXPECT_EQ(State(), before);
    // No refused call writes a file, not even a temporary one.
    EXPECT_TRUE(Files().empty());
}

TEST_F(Collections, FailedWriteTakesTheChangeBack) {
    ASSERT_TRUE(WriteFileBytes(file_, kSampleFile));
    const std::vector<std::wstring> before = State();
    {
        HeldFile held(file_, 0);
        ASSERT_TRUE(held.Held());
        // All three calls fail on the held file, and each puts the catalogue back as it was before
        // its own change.
        EXPECT_FALSE(catalogue_.SetCollection(PositionOf(L"tree\\pine.prb"), L"Neu", file_));
        EXPECT_FALSE(catalogue_.SetCollection(PositionOf(L"tree\\oak.prb"), L"", file_));
        EXPECT_FALSE(catalogue_.ToggleFavorite(PositionOf(L"building\\well.prb"), file_));
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(ReadFileBytes(file_), kSampleFile);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"DivozeFavorites.txt"});
}

TEST_F(Collections, StarTakesAFavouriteOutAndAnyOtherEntryIntoFavoriten) {
    // Only Trees is listed, to show that starring re-adds Favoriten at the end of the list when it
    // is missing.
    catalogue_.collections = {L"Trees"};
    // The star on a favourite clears both the flag and the collection.
    ASSERT_TRUE(catalogue_.ToggleFavorite(PositionOf(L"tree\\oak.prb"), file_));
    EXPECT_FALSE(At(L"tree\\oak.prb").favorite);
    EXPECT_EQ(At(L"tree\\oak.prb").collection, L"");

    // The star on a non-favourite puts it into Favoriten, whatever collection it had before.
    ASSERT_TRUE(catalogue_.ToggleFavorite(PositionOf(L"tree\\oak.prb"), file_));
    EXPECT_TRUE(At(L"tree\\oak.prb").favorite);
    EXPECT_EQ(At(L"tree\\oak.prb").collection, L"Favoriten");
    EXPECT_EQ(catalogue_.collections, (std::vector<std::wstring>{L"Trees", L"Favoriten"}));
    EXPECT_EQ(ReadFileBytes(file_),
              "\xEF\xBB\xBF@folder\tTrees\r\n@folder\tFavoriten\r\n"
              "Favoriten\tbuilding/hut.prb\r\nFavoriten\ttree/oak.prb\r\n");
}

// --- Deleting ---

TEST_F(Collections, DeleteRefusesTheBuiltInUnknownAndEmptyNames) {
    // The file exists first, so any backup a refused delete made would show up in the folder.
    ASSERT_TRUE(catalogue_.SaveFavorites(file_));
    const std::vector<std::wstring> before = State();
    // Refused: the empty name, the built-in name in either case, a case variant of an existing
    // name, and an unknown name.
    for (const wchar_t* name : {L"", L"Favoriten", L"favoriten", L"trees", L"Unbekannt"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_FALSE(catalogue_.DeleteCollection(name, file_));
        EXPECT_EQ(State(), before);
    }
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"DivozeFavorites.txt"});
}

TEST_F(Collections, DeleteBacksUpTheFileAndLeavesTheMembersOutsideAllCollections) {
    // Pine joins Trees first, so the delete has two members to release.
    ASSERT_TRUE(catalogue_.SetCollection(PositionOf(L"tree\\pine.prb"), L"Trees", file_));
    const std::string old = ReadFileBytes(file_);
    // The ticks read around the call bound the tick in the backup's name.
    const std::uint64_t start = GetTickCount64();
    // Passing the list's own element must work although the list changes.
    ASSERT_TRUE(catalogue_.DeleteCollection(catalogue_.collections[1], file_));
    const std::uint64_t end = GetTickCount64();

    for (const wchar_t* path : {L"tree\\oak.prb", L"tree\\pine.prb"}) {
        EXPECT_FALSE(At(path).favorite);
        EXPECT_EQ(At(path).collection, L"");
    }
    EXPECT_EQ(catalogue_.collections, (std::vector<std::wstring>{L"Favoriten", L"Bäume"}));
    // The new file has lost Trees' folder line and its members' lines; the other collections and
    // Hut remain.
    EXPECT_EQ(ReadFileBytes(file_),
              "\xEF\xBB\xBF@folder\tFavoriten\r\n@folder\tB\xC3\xA4ume\r\nFavoriten\tbuilding/hut.prb\r\n");
    const std::vector<std::uint64_t> ticks = BackupTicks();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0], start);
    EXPECT_LE(ticks[0], end);
    // The only backup holds the file exactly as it was before the delete.
    EXPECT_EQ(ReadFileBytes(BackupPath(ticks[0])), old);
}

TEST_F(Collections, DeleteWithoutAFileMakesNoBackup) {
    // No file exists before this delete, so there is nothing to copy. The delete still writes the
    // new file.
    ASSERT_TRUE(catalogue_.DeleteCollection(L"Trees", file_));
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"DivozeFavorites.txt"});
}

TEST_F(Collections, DeleteWaitsForTheNextTickRatherThanReplaceABackup) {
    ASSERT_TRUE(catalogue_.SaveFavorites(file_));
    const std::uint64_t now = GetTickCount64();
    // Backups for every tick from now to now + 30 already exist before the delete.
    for (std::uint64_t tick = now; tick <= now + 30; ++tick) ASSERT_TRUE(WriteFileBytes(BackupPath(tick), "older"));

    ASSERT_TRUE(catalogue_.DeleteCollection(L"Trees", file_));
    const std::vector<std::uint64_t> ticks = BackupTicks();
    // 31 old backups plus one new one. The new one takes a later tick, holds the saved file, and
    // every old one keeps its content.
    ASSERT_EQ(ticks.size(), 32u);
    for (std::uint64_t tick : ticks) {
        EXPECT_EQ(ReadFileBytes(BackupPath(tick)), tick <= now + 30 ? "older" : kSampleFile);
    }
}

TEST_F(Collections, DeleteChangesNothingWhenTheFileCannotBeCheckedOrCopied) {
    const std::vector<std::wstring> before = State();
    // A device is no file: it is neither asked about nor written.
    const std::wstring device = L"\\\\.\\pipe\\DivozeFavorites.txt";
    // PathExistsOrThrow reports the pipe path as not existing, and the delete on it refuses and
    // changes nothing.
    EXPECT_FALSE(PathExistsOrThrow(device));
    EXPECT_FALSE(catalogue_.DeleteCollection(L"Trees", device));
    EXPECT_EQ(State(), before);

    ASSERT_TRUE(WriteFileBytes(file_, kSampleFile));
    // Held with no sharing, the file cannot be read for the backup copy, so the delete refuses
    // before any change and leaves no backup.
    HeldFile held(file_, 0);
    ASSERT_TRUE(held.Held());
    EXPECT_FALSE(catalogue_.DeleteCollection(L"Trees", file_));
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"DivozeFavorites.txt"});
}

TEST_F(Collections, DeleteWhoseWriteFailsRestoresTheCollectionAndKeepsTheBackup) {
    ASSERT_TRUE(WriteFileBytes(file_, kSampleFile));
    const std::vector<std::wstring> before = State();
    {
        // Reading is shared, so the backup can be made, but the replace fails. The collection and
        // its members are restored and the backup stays.
        HeldFile held(file_, FILE_SHARE_READ);  // readable for the copy, not replaceable
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(catalogue_.DeleteCollection(L"Trees", file_));
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(ReadFileBytes(file_), kSampleFile);
    const std::vector<std::uint64_t> ticks = BackupTicks();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ReadFileBytes(BackupPath(ticks[0])), kSampleFile);
    // Two files: the favourites file and its backup.
    EXPECT_EQ(Files().size(), 2u);  // no temporary file
}

}  // namespace
}  // namespace qor
