/*
 * Tests for WriteDemoAssetRoot. The fixture writes one demo root per suite into a temporary
 * folder, and each test then reads what was written. The checks cover: both maps load, property
 * files have unique ids and existing models, DDS files are full size, models and trees open
 * through their runtimes, quoted script names resolve, and a second write is byte-identical. A
 * separate test checks that the writer refuses a target that already holds something. The helpers
 * walk the tree in sorted relative-path order and parse the header and model key of property
 * files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/DdsHeader.h"
#include "core/FileIo.h"
#include "core/MapLoading.h"
#include "core/TextHelpers.h"
#include "demo/DemoAssetRoot.h"
#include "runtimes/speedtree/SpeedTreeRT.h"
#include "tests/runtimes/RuntimeTestFiles.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

// Every regular file below the folder, by its path relative to it, in a fixed order.
std::map<std::wstring, fs::path> FilesBelow(const std::wstring& folder) {
    // Keying by relative path sorts the files, so two trees written to different folders can be
    // walked side by side and compared pair by pair.
    std::map<std::wstring, fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).wstring()] = entry.path();
    }
    return files;
}

// Extensions are compared exactly, with case, including the dot. Results come out in the
// relative-path order of FilesBelow.
std::vector<fs::path> FilesEndingWith(const std::wstring& folder, std::initializer_list<const wchar_t*> extensions) {
    std::vector<fs::path> found;
    for (const auto& [relative, path] : FilesBelow(folder)) {
        const std::wstring extension = path.extension().wstring();
        for (const wchar_t* wanted : extensions) {
            if (extension == wanted) found.push_back(path);
        }
    }
    return found;
}

// Trims first, then strips one pair of quotes only when both ends are quotes. For example, ` "a
// b.gr2" ` becomes `a b.gr2`, while a lone `"` is kept because the size must be at least 2.
std::string Unquoted(std::string value) {
    value = TrimWhitespace(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// What the object library reads of a property file: its id and the file its model key names.
struct PropertyFile {
    std::uint32_t id = 0;
    std::string model;
};

// Expects the YPRT tag on line one, a decimal id on line two, then key lines. If ReadWholeFile
// fails, the text stays empty and the size expectation fails too.
PropertyFile ReadPropertyFile(const fs::path& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path.wstring(), text)) << path;
    const std::vector<TextLine> lines = SplitLinesKeepingEnds(text);
    EXPECT_GE(lines.size(), 3u) << path;
    // A short file yields id 0 and an empty model, after the expectation above has already
    // recorded the failure.
    if (lines.size() < 3) return {};
    EXPECT_EQ(TrimWhitespace(lines[0].text), "YPRT") << path;
    PropertyFile property;
    // std::stoul throws on a non-numeric second line, which ends the test with an exception rather
    // than a failed expectation.
    property.id = static_cast<std::uint32_t>(std::stoul(TrimWhitespace(lines[1].text)));
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string line = TrimWhitespace(lines[i].text);
        // The key is the text before the first space or tab, lowercased. When a line has no
        // whitespace, find_first_of returns npos and the whole line becomes the key.
        const std::string key = ToLowerNarrow(line.substr(0, line.find_first_of(" \t")));
        if (key == "buildingfile" || key == "treefile" || key == "effectfile") {
            // Lowercasing keeps the length, so key.size() skips exactly the original token. If
            // several model keys appear, the last one wins.
            property.model = Unquoted(line.substr(key.size()));
        }
    }
    return property;
}

// One demo root for all tests of a run: writing it is the slow part.
class DemoAssetRootTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held on the heap so the folder lives through every test of the suite and is removed only
        // in TearDownTestSuite.
        folder_ = new test::TempFolder;
        written_ = WriteDemoAssetRoot(Root(), message_);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // If the suite's single write failed, every test stops here and prints the writer's message,
    // with each wide character copied into a char.
    void SetUp() override { ASSERT_TRUE(written_) << std::string(message_.begin(), message_.end()); }

    // A folder that does not exist yet: the writer makes it.
    static std::wstring Root() { return *folder_ / L"vira work"; }

    // Static and shared by all tests of the suite; set once in SetUpTestSuite and read by every
    // SetUp.
    static inline test::TempFolder* folder_ = nullptr;
    static inline bool written_ = false;
    static inline std::wstring message_;
};

TEST_F(DemoAssetRootTest, BothMapsLoadCleanlyAndHoldTheirEdits) {
    const struct {
        const wchar_t* name;
        int sectors;
    } maps[] = {{kDemoValleyMap, kDemoValleySectors}, {kDemoIslandMap, kDemoIslandSectors}};
    for (const auto& map : maps) {
        SCOPED_TRACE(std::string(map.name, map.name + std::wcslen(map.name)));
        MapDocument document;
        std::wstring message;
        ASSERT_TRUE(LoadMap(document, JoinPath(Root(), map.name), message));
        // Only info-level issues are allowed; any warning or error found while loading fails the
        // map.
        for (const MapIssue& issue : document.loadIssues) EXPECT_EQ(issue.issueLevel, kIssueInfo);
        EXPECT_EQ(document.settings.MapSize.x, map.sectors);
        EXPECT_EQ(document.settings.MapSize.y, map.sectors);
        EXPECT_EQ(document.PresentSectorCount(), map.sectors * map.sectors);
        // The map keeps no texture set of its own: the one under the root that Setting.txt names.
        document.LoadTextureSet(Root());
        ASSERT_EQ(document.textureSlots.size(), static_cast<std::size_t>(kDemoTerrainTextureCount));
        for (const TextureSlot& slot : document.textureSlots) EXPECT_TRUE(IsRegularFile(slot.texturePath.Openable()));

        // Each flag only needs to be true in one sector of the grid. A water level of 0 or more
        // counts as water, a tile slot above 1 as painted, and a set block bit as marked.
        bool water = false, painted = false, marked = false;
        for (const Sector& sector : document.sectorGrid) {
            water = water || std::any_of(sector.waterLevels.begin(), sector.waterLevels.end(),
                                         [](std::int32_t level) { return level >= 0; });
            painted = painted || std::any_of(sector.tileGrid.begin(), sector.tileGrid.end(),
                                             [](std::uint8_t slot) { return slot > 1; });
            marked = marked || std::any_of(sector.attributeGrid.begin(), sector.attributeGrid.end(),
                                           [](std::uint8_t bits) { return (bits & kAttributeBlock) != 0; });
        }
        EXPECT_TRUE(water && painted && marked);
        // The tallest point must exceed 10000 times the map's height scale.
        EXPECT_GT(document.HighestTerrainHeight(), 10000 * document.settings.HeightScale);
        EXPECT_GT(document.TotalObjectCount(), 5);
    }
}

TEST_F(DemoAssetRootTest, PlacedObjectsNamePropertyFilesWhoseModelsExist) {
    std::set<std::uint32_t> ids;
    for (const fs::path& path : FilesEndingWith(Root() + L"\\property", {L".prb", L".prt", L".pre"})) {
        const PropertyFile property = ReadPropertyFile(path);
        // std::set::insert returns false for an id it already holds, which catches two property
        // files sharing an id.
        EXPECT_TRUE(ids.insert(property.id).second) << "id used twice: " << property.id;
        EXPECT_TRUE(IsRegularFile(JoinPath(Root(), AnsiToWideWithFallback(property.model)))) << property.model;
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kDemoPropertyFileCount));

    std::string index;
    ASSERT_TRUE(ReadWholeFile(Root() + L"\\property\\config.txt", index));
    int listed = 0;
    for (const TextLine& line : SplitLinesKeepingEnds(index)) {
        const std::string name = TrimWhitespace(line.text);
        // Blank lines, braces and the "list files" header are skipped; every other line must be a
        // path relative to the root.
        if (name.empty() || name == "{" || name == "}" || ToLowerNarrow(name) == "list files") continue;
        EXPECT_TRUE(IsRegularFile(JoinPath(Root(), AnsiToWideWithFallback(name)))) << name;
        ++listed;
    }
    EXPECT_EQ(listed, kDemoIndexedPropertyCount);

    std::set<std::uint32_t> placedOnValley;
    for (const wchar_t* name : {kDemoValleyMap, kDemoIslandMap}) {
        MapDocument document;
        std::wstring message;
        ASSERT_TRUE(LoadMap(document, JoinPath(Root(), name), message));
        for (const MapObject& object : document.placedObjects) {
            // Objects on either map must name an id read from the property folder.
            EXPECT_EQ(ids.count(object.propertyId), 1u) << object.propertyId;
            if (std::wstring(name) == kDemoValleyMap) placedOnValley.insert(object.propertyId);
        }
    }
    // The valley map must place at least one object of every property id, and no others.
    EXPECT_EQ(placedOnValley, ids);
}

TEST_F(DemoAssetRootTest, EveryDdsFileIsCompleteWithASoundHeader) {
    const std::vector<fs::path> textures = FilesEndingWith(Root(), {L".dds"});
    EXPECT_GE(textures.size(), static_cast<std::size_t>(kDemoTerrainTextureCount));
    for (const fs::path& path : textures) {
        DdsHeaderInfo info;
        EXPECT_EQ(CheckDdsFile(path.wstring(), true, &info), DdsFileStatus::HeaderOk) << path;
        std::uint64_t size = 0;
        ASSERT_TRUE(QueryFileSize(path.wstring(), size));
        // A single level at 4 bytes per pixel after the 128-byte header. For example, 256 x 256
        // gives 128 + 262144 = 262272 bytes.
        EXPECT_EQ(size, 128u + std::uint64_t{info.width} * info.height * 4) << path;
    }
}

TEST_F(DemoAssetRootTest, EveryModelOpensThroughTheRuntimesAndFindsItsTextures) {
    // ASSERT_NE inside the lambda returns only from the lambda, so a null name is recorded and the
    // loop goes on.
    const auto expectBeside = [](const fs::path& model, const char* name) {
        ASSERT_NE(name, nullptr) << model;
        EXPECT_TRUE(IsRegularFile((model.parent_path() / name).wstring())) << model << " names " << name;
    };
    // The property files' models; the character and its motions are the client's.
    const std::vector<fs::path> models = FilesEndingWith(Root() + L"\\object", {L".gr2"});
    EXPECT_EQ(models.size(), 3u);
    for (const fs::path& path : models) {
        // GrannyFilePtr owns the file read from the narrowed path.
        const test::GrannyFilePtr file(GrannyReadEntireFile(test::NarrowPath(path.wstring()).c_str()));
        ASSERT_NE(file, nullptr) << path;
        const GrannyFileInfo* info = GrannyGetFileInfo(file.get());
        ASSERT_NE(info, nullptr);
        EXPECT_GT(info->MeshCount, 0) << path;
        EXPECT_GT(info->TextureCount, 0) << path;
        for (int i = 0; i < info->TextureCount; ++i) expectBeside(path, info->Textures[i]->SourceFileName);
    }

    const std::vector<fs::path> trees = FilesEndingWith(Root(), {L".spt"});
    EXPECT_EQ(trees.size(), 3u);
    for (const fs::path& path : trees) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path.wstring(), bytes));
        CSpeedTreeRT tree;
        ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<unsigned int>(bytes.size())))
            << path;
        EXPECT_TRUE(tree.Compute(nullptr, 1, true)) << path;
        CSpeedTreeRT::STextures textures;
        tree.GetTextures(textures);
        expectBeside(path, textures.BranchTextureName);
        expectBeside(path, textures.CompositeTextureName);
    }
}

// The environment and the effect name their textures in quotes, relative to their own folder.
TEST_F(DemoAssetRootTest, QuotedNamesOfEnvironmentAndEffectFilesExist) {
    const std::vector<fs::path> scripts = FilesEndingWith(Root(), {L".msenv", L".mse"});
    EXPECT_EQ(scripts.size(), 2u);
    for (const fs::path& path : scripts) {
        std::string text;
        ASSERT_TRUE(ReadWholeFile(path.wstring(), text));
        int names = 0;
        // Quotes are taken in pairs: after each name, open moves to the closing quote, so the next
        // search starts past it. For example, `"a" x "b"` yields a and b. An unmatched final quote
        // fails through the ASSERT below.
        for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
            const std::size_t close = text.find('"', open + 1);
            ASSERT_NE(close, std::string::npos) << path;
            const std::string name = text.substr(open + 1, close - open - 1);
            EXPECT_TRUE(IsRegularFile((path.parent_path() / name).wstring())) << path << " names " << name;
            ++names;
            open = close;
        }
        EXPECT_GT(names, 0) << path;
    }
}

TEST_F(DemoAssetRootTest, IsTheSameOnEveryRun) {
    test::TempFolder other;
    std::wstring message;
    // Writes a second root into another empty folder so it can be compared file by file with the
    // suite's root.
    ASSERT_TRUE(WriteDemoAssetRoot(other.Path(), message));
    const std::map<std::wstring, fs::path> first = FilesBelow(Root());
    const std::map<std::wstring, fs::path> second = FilesBelow(other.Path());
    ASSERT_EQ(first.size(), second.size());
    // The sizes were asserted equal above, so b stays in range while a walks first.
    for (auto a = first.begin(), b = second.begin(); a != first.end(); ++a, ++b) {
        ASSERT_EQ(a->first, b->first);
        EXPECT_TRUE(test::ReadFileBytes(a->second.wstring()) == test::ReadFileBytes(b->second.wstring())) << a->first;
    }
}

TEST(DemoAssetRootWriteTest, RefusesAFolderThatHoldsAnything) {
    test::TempFolder folder;
    const std::wstring kept = folder / L"notes.txt";
    ASSERT_TRUE(test::WriteFileBytes(kept, "mine"));
    // Both a non-empty folder and a path naming an existing file must be refused with a message.
    for (const std::wstring& target : {folder.Path(), kept}) {
        std::wstring message;
        EXPECT_FALSE(WriteDemoAssetRoot(target, message));
        EXPECT_FALSE(message.empty());
    }
    // After both refusals the folder still holds only notes.txt, with its contents unchanged.
    EXPECT_EQ(FilesBelow(folder.Path()).size(), 1u);
    EXPECT_EQ(test::ReadFileBytes(kept), "mine");
}

}  // namespace
}  // namespace qor
