// Saving a map made on disk by the test: which files are written, what the backup folder
// holds, and that a failure keeps every old file and leaves no temporary file behind.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/MapCreation.h"
#include "core/MapFolderFiles.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/UndoStep.h"
#include "tests/support/HeldFile.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// One object block with a placeholder for its property id, so each sector can hold an object of
// its own.
constexpr char kObjectBlock[] =
    "AreaDataFile\r\nStart Object000\r\n    100.000000 -200.000000 0.000000\r\n    %ID%\r\n"
    "    0.000000#0.000000#0.000000\r\n    0.000000\r\nEnd Object\r\nObjectCount 1\r\n";

// Replaces the four characters of %ID% with the given id.
std::string AreaDataWithObject(const char* id) {
    std::string text = kObjectBlock;
    return text.replace(text.find("%ID%"), 4, id);
}

// Truncates each wide character to one char. Used for failure output and for names known to be
// ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Each test starts from a fresh two-by-one map created under its own temporary root. document_ is
// saved and reloaded in place.
class MapSaving : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring message;
        ASSERT_TRUE(CreateMap(document_, folder_, 2, 1, message));
    }
    void Reload() {
        std::wstring message;
        ASSERT_TRUE(LoadMap(document_, folder_, message));
    }
    std::wstring SectorFile(int sx, const wchar_t* name) const {
        return folder_ + L"\\" + SectorFolderName(sx, 0) + L"\\" + name;
    }
    Sector& At(int sx) { return *document_.SectorAt(sx, 0); }

    // Saves and returns the backup folder named in the success message.
    std::wstring SaveExpectingSuccess(int count) {
        std::wstring message;
        EXPECT_TRUE(SaveMap(document_, message)) << Narrow(message);
        const std::wstring prefix = std::to_wstring(count) + L" Sektor(en) gespeichert. Backup: ";
        EXPECT_EQ(message.substr(0, prefix.size()), prefix) << Narrow(message);
        // substr throws when its start is past the end, so the start is capped for a message
        // shorter than the prefix; the failed EXPECT above already reports that case.
        return message.substr(std::min(prefix.size(), message.size()));
    }

    // Files below a folder, relative and sorted.
    static std::vector<std::wstring> FilesUnder(const std::wstring& folder) {
        std::vector<std::wstring> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder).wstring());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // Any file whose path contains .qor.tmp is left over from a replacement that did not finish.
    std::vector<std::wstring> TemporaryFiles() const {
        std::vector<std::wstring> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            if (entry.path().wstring().find(L".qor.tmp") != std::wstring::npos) found.push_back(entry.path().wstring());
        }
        return found;
    }

    TempFolder root_;
    const std::wstring folder_ = root_ / L"map";
    MapDocument document_;
};

// With no flags set, the save succeeds without creating the backup folder. A document with no map
// loaded fails.
TEST_F(MapSaving, NothingToSaveWritesNothing) {
    std::wstring message;
    EXPECT_TRUE(SaveMap(document_, message));
    EXPECT_EQ(message, L"Keine Änderungen zu speichern.");
    EXPECT_FALSE(FileExists(folder_ + L"\\_revizer_backup"));

    MapDocument closed;
    EXPECT_FALSE(SaveMap(closed, message));
    EXPECT_EQ(message, L"Keine Karte geladen.");
}

// Changes one value in each of sector 1's three grids. The backup must hold exactly the three old
// files under the sector's folder name, the map must hold the new bytes, and the flags must be
// cleared.
TEST_F(MapSaving, ChangedGridsAreReplacedAndTheOldFilesBackedUp) {
    const std::string oldHeights = ReadFileBytes(SectorFile(1, L"height.raw"));
    const std::string oldTiles = ReadFileBytes(SectorFile(1, L"tile.raw"));
    const std::string oldAttributes = ReadFileBytes(SectorFile(1, L"attr.atr"));
    Sector& sector = At(1);
    sector.heightGrid[Sector::HeightIndex(5, 5)] = 12345;
    sector.tileGrid[300] = 9;
    sector.attributeGrid[70] = kAttributeBlock;
    sector.unsaved = sector.heightsChanged = sector.tilesChanged = sector.attributesChanged = true;

    const std::wstring backup = SaveExpectingSuccess(1);
    EXPECT_EQ(fs::path(backup).parent_path().wstring(), folder_ + L"\\_revizer_backup");
    // The backup folder name is eight digits, a dash, six digits, a dash and a counter.
    EXPECT_TRUE(std::regex_match(Narrow(fs::path(backup).filename().wstring()), std::regex(R"(\d{8}-\d{6}-\d+)")));
    EXPECT_EQ(FilesUnder(backup),
              (std::vector<std::wstring>{L"001000\\attr.atr", L"001000\\height.raw", L"001000\\tile.raw"}));
    EXPECT_EQ(ReadFileBytes(backup + L"\\001000\\height.raw"), oldHeights);
    EXPECT_EQ(ReadFileBytes(backup + L"\\001000\\tile.raw"), oldTiles);
    EXPECT_EQ(ReadFileBytes(backup + L"\\001000\\attr.atr"), oldAttributes);
    EXPECT_EQ(ReadFileBytes(SectorFile(1, L"height.raw")), HeightFileBytes(sector.heightGrid));
    EXPECT_EQ(ReadFileBytes(SectorFile(1, L"attr.atr")), AttributeFileBytes(sector.attributeGrid));
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_FALSE(sector.unsaved || sector.heightsChanged || sector.tilesChanged || sector.attributesChanged);

    // A second save has nothing left to do, and a reload reads the saved values back.
    std::wstring message;
    EXPECT_TRUE(SaveMap(document_, message));
    EXPECT_EQ(message, L"Keine Änderungen zu speichern.");
    Reload();
    EXPECT_EQ(At(1).heightGrid[Sector::HeightIndex(5, 5)], 12345);
    EXPECT_EQ(At(1).tileGrid[300], 9);
    EXPECT_EQ(At(1).attributeGrid[70], kAttributeBlock);
}

// Sector 0's AreaProperty.txt has a lower-case key and an LF ending. Sector 1 has neither that
// file nor a water file.
TEST_F(MapSaving, WaterUpdatesNumWaterAndNewFilesGetOnlyTheirBackupFolder) {
    ASSERT_TRUE(WriteFileBytes(SectorFile(0, L"AreaProperty.txt"), "ScriptType AreaProperty\r\nnumwater 0\n"));
    ASSERT_TRUE(DeleteFileW(SectorFile(1, L"AreaProperty.txt").c_str()));
    ASSERT_TRUE(DeleteFileW(SectorFile(1, L"water.wtr").c_str()));
    for (int sx : {0, 1}) {
        At(sx).waterLevels[10] = 2400;
        At(sx).waterLevels[11] = 2250;
        At(sx).unsaved = At(sx).waterChanged = true;
    }
    const std::wstring backup = SaveExpectingSuccess(2);

    // The NumWater line is rewritten with its usual key case and the count 2 of the levels set,
    // keeping the LF ending. No AreaProperty.txt is created where none existed.
    EXPECT_EQ(ReadFileBytes(SectorFile(0, L"AreaProperty.txt")), "ScriptType AreaProperty\r\nNumWater 2\n");
    EXPECT_FALSE(FileExists(SectorFile(1, L"AreaProperty.txt")));
    std::string water;
    ASSERT_TRUE(WriteWaterFile(At(1), water));
    EXPECT_EQ(ReadFileBytes(SectorFile(1, L"water.wtr")), water);
    // Only files that existed are copied to the backup. Sector 1's folder is still made there,
    // though it stays empty.
    EXPECT_EQ(FilesUnder(backup), (std::vector<std::wstring>{L"000000\\AreaProperty.txt", L"000000\\water.wtr"}));
    EXPECT_TRUE(fs::is_directory(backup + L"\\001000"));
}

// Once written, the shadow bytes are released and the shadow flag cleared. The new object is found
// again after a reload.
TEST_F(MapSaving, ShadowAndObjectsAreWrittenAndTheShadowBytesDropped) {
    Sector& sector = At(0);
    sector.shadowDdsBytes = "DDS bake";
    sector.shadowRawBytes = std::string(kShadowRawSize, '\x40');
    MapObject placed;
    placed.propertyId = 20022;
    placed.worldX = 300.0f;
    placed.worldY = 400.0f;
    placed.isNew = true;
    document_.placedObjects.push_back(placed);
    sector.unsaved = sector.shadowChanged = sector.objectsChanged = true;
    SaveExpectingSuccess(1);

    EXPECT_EQ(ReadFileBytes(SectorFile(0, L"shadowmap.dds")), "DDS bake");
    EXPECT_EQ(ReadFileBytes(SectorFile(0, L"shadowmap.raw")), std::string(kShadowRawSize, '\x40'));
    EXPECT_TRUE(sector.shadowDdsBytes.empty() && sector.shadowRawBytes.empty() && !sector.shadowChanged);
    EXPECT_EQ(sector.areaDataText, kNewAreaDataText);  // the loaded text stays the base
    Reload();
    ASSERT_EQ(document_.placedObjects.size(), 1u);
    EXPECT_EQ(document_.placedObjects[0].propertyId, 20022u);
}

// A block without its End Object line still loads its object. The save must refuse to rebuild that
// block.
TEST_F(MapSaving, RefusedContentStopsTheSaveAndKeepsFileAndFlags) {
    ASSERT_TRUE(WriteFileBytes(SectorFile(0, L"AreaData.txt"),
                               "AreaDataFile\r\nStart Object000\r\n 1 2 3\r\n 5\r\n 0#0#0\r\n"));
    Reload();
    ASSERT_EQ(document_.placedObjects.size(), 1u);  // a block without its closing line
    struct Case {
        void (*change)(MapDocument&);
        const wchar_t* file;
        const wchar_t* message;
    };
    // Each case changes one thing: a modified object in the unclosed block, or a negative water
    // level.
    const Case cases[] = {
        {[](MapDocument& d) {
             d.placedObjects[0].modified = true;
             d.sectorGrid[0].objectsChanged = true;
         },
         L"AreaData.txt", L"Objektblock kann nicht sicher gespeichert werden; Original und Backup bleiben erhalten."},
        {[](MapDocument& d) {
             d.sectorGrid[0].waterLevels[0] = -7;
             d.sectorGrid[0].waterChanged = true;
         },
         L"water.wtr", L"Invalid water map; original preserved."},
    };
    for (const Case& c : cases) {
        // Each case works on a copy, so the second case does not see the first one's change.
        MapDocument document = document_;
        c.change(document);
        document.sectorGrid[0].unsaved = true;
        const std::string before = ReadFileBytes(SectorFile(0, c.file));
        std::wstring message;
        // The save fails with the matching message, the file on disk keeps its bytes, and the
        // sector still counts as unsaved.
        EXPECT_FALSE(SaveMap(document, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(ReadFileBytes(SectorFile(0, c.file)), before);
        EXPECT_TRUE(document.sectorGrid[0].unsaved);
    }
}

TEST_F(MapSaving, EnvironmentAndTextureSetRewriteSettingsOnceBackedUp) {
    // An extra lower-case environment line is appended, so every Environment line, whatever its
    // case, is seen to be rewritten.
    const std::string settings = NewMapSettingText(2, 1) + "environment old\\second.msenv\n";
    ASSERT_TRUE(WriteFileBytes(folder_ + L"\\Setting.txt", settings));
    // The texture set names the map by its normal path, the environment by the path as held.
    document_.folderPath = root_ / L"other\\..\\map";
    document_.environmentText = "environment text";
    document_.environmentChanged = true;
    document_.textureSlots = {TextureSlot{WrittenPath::ChosenByUser(L"C:\\t\\grass.dds")}};
    document_.textureSlotsChanged = true;
    At(1).unsaved = At(1).tilesChanged = true;

    const std::wstring backup = SaveExpectingSuccess(1);  // sectors only
    // The environment name carries the hash of the folder path as held (with other\..), the
    // texture set name the hash of the plain map folder.
    const std::string environment =
        "environment\\revizer_" + std::to_string(MapFolderHash(root_ / L"other\\..\\map")) + ".msenv";
    const std::string textureSet = "textureset\\revizer_" + std::to_string(MapFolderHash(folder_)) + ".txt";
    // Expected: the TextureSet line replaced, and both environment lines replaced by the new
    // value, each ending in CRLF. Everything before them is kept.
    std::string expected = NewMapSettingText(2, 1);
    expected.replace(expected.find("TextureSet\t"), expected.find("Environment\t") - expected.find("TextureSet\t"),
                     "TextureSet\t" + textureSet + "\r\n");
    expected.replace(expected.find("Environment\t"), std::string::npos,
                     "Environment\t" + environment + "\r\nEnvironment\t" + environment + "\r\n");
    EXPECT_EQ(ReadFileBytes(folder_ + L"\\Setting.txt"), expected);
    // The old Setting.txt is backed up whole. Environment.msenv and TextureSet.txt are new, so the
    // backup holds only Setting.txt and the changed tile file.
    EXPECT_EQ(ReadFileBytes(backup + L"\\Setting.txt"), settings);
    EXPECT_EQ(ReadFileBytes(folder_ + L"\\Environment.msenv"), "environment text");
    std::string textureText;
    ASSERT_TRUE(BuildTextureSetText(document_.textureSlots, document_.textureSetRoot, textureText));
    EXPECT_EQ(ReadFileBytes(folder_ + L"\\TextureSet.txt"), textureText);
    // The files that Setting.txt names are there as well, found from the map folder.
    EXPECT_EQ(ReadFileBytes(folder_ + L"\\" + std::wstring(environment.begin(), environment.end())),
              "environment text");
    EXPECT_EQ(ReadFileBytes(folder_ + L"\\" + std::wstring(textureSet.begin(), textureSet.end())), textureText);
    EXPECT_EQ(FilesUnder(backup), (std::vector<std::wstring>{L"001000\\tile.raw", L"Setting.txt"}));
    // The document's settings take the new names, and both change flags are cleared.
    EXPECT_EQ(document_.settings.Environment, environment);
    EXPECT_EQ(document_.settings.TextureSet, textureSet);
    EXPECT_FALSE(document_.environmentChanged || document_.textureSlotsChanged);
}

// An asset root under a folder named outside the ANSI code page: the map's own environment and
// texture set are saved, named in Setting.txt and read back, with the texture found again.
TEST(MapSavingUnderForeignFolder, EnvironmentAndTextureSetAreReadBack) {
    TempFolder temp;
    const std::wstring assetRoot = temp / L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\vira work";
    const std::wstring folder = assetRoot + L"\\map\\m";
    ASSERT_TRUE(fs::create_directories(assetRoot + L"\\terrain"));
    const std::wstring texture = assetRoot + L"\\terrain\\grass.dds";
    ASSERT_TRUE(WriteFileBytes(texture, "DDS "));
    {
        // No short forms: the texture must be written in the form the reader resolves itself.
        const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
        MapDocument document;
        std::wstring message;
        ASSERT_TRUE(CreateMap(document, folder, 1, 1, message)) << Narrow(message);
        document.LoadTextureSet(assetRoot);
        document.environmentText = "environment text";
        document.environmentChanged = true;
        document.textureSlots = {TextureSlot{WrittenPath::ChosenByUser(texture)}};
        document.textureSlotsChanged = true;
        ASSERT_TRUE(SaveMap(document, message)) << Narrow(message);
    }

    MapDocument reloaded;
    std::wstring message;
    // After a reload, the environment name starts with environment\revizer_ and the file it names
    // holds the text. The texture slot resolves back to the full wide path.
    ASSERT_TRUE(LoadMap(reloaded, folder, message)) << Narrow(message);
    const std::string& environment = reloaded.settings.Environment;
    EXPECT_EQ(environment.rfind("environment\\revizer_", 0), 0u) << environment;
    EXPECT_EQ(ReadFileBytes(folder + L"\\" + std::wstring(environment.begin(), environment.end())), "environment text");
    EXPECT_EQ(ReadFileBytes(folder + L"\\Environment.msenv"), "environment text");
    reloaded.LoadTextureSet(assetRoot);
    ASSERT_EQ(reloaded.textureSlots.size(), 1u);
    EXPECT_EQ(reloaded.textureSlots[0].texturePath.Shown(), texture);
}

// The texts between the quotes of a texture set, in file order.
std::vector<std::string> QuotedTexts(const std::string& text) {
    std::vector<std::string> quoted;
    // Each pass takes the text up to the next quote and carries on after that closing quote, so
    // quotes are read in pairs.
    for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        const std::size_t close = text.find('"', open + 1);
        quoted.push_back(text.substr(open + 1, close - open - 1));
        open = close;
    }
    return quoted;
}

// An asset root below a folder named "vira work": a texture added to the set is written so that
// it reads back below that root, and the slots that were there keep their texts. A texture from
// another client's folder, whose every form reads back as the root's texture of that name, stops
// the save before anything is written.
TEST(MapSavingTextureSet, EverySlotReadsBackUnderARootBelowAWorkFolder) {
    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    TempFolder temp;
    // The asset root lies one level below "vira work"; the map folder lies elsewhere under the
    // temporary root.
    const std::wstring root = temp / L"client\\vira work\\inner";
    const std::wstring folder = temp / L"maps\\m";
    // Each texture file holds its own letter, so a reload can check which file every slot opens.
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e", L"f"}) {
        ASSERT_TRUE(WriteFileBytes(root + L"\\terrain\\" + name + L".dds", Narrow(name)));
    }
    const std::wstring other = temp / L"other\\vira work\\terrain\\a.dds";
    ASSERT_TRUE(WriteFileBytes(other, "other a"));
    // Five spellings: drive letters d and x, upper case with forward slashes, and a relative path.
    // Each must keep its text and still open the right file below the root.
    const std::vector<std::string> texts = {"d:\\vira work\\terrain\\a.dds", "D:/VIRA WORK/terrain/b.dds",
                                            "terrain\\c.dds", "x:\\vira work\\terrain\\d.dds",
                                            "d:\\vira work\\terrain\\e.dds"};
    std::string set = "TextureSet\r\nTextureCount 5\r\n";
    for (const std::string& text : texts)
        set +=
            "Start Texture\r\n\t\"" + text + "\"\r\n\t4\r\n\t4\r\n\t0\r\n\t0\r\n\t0\r\n\t0\r\n\t0\r\nEnd Texture\r\n";

    MapDocument document;
    std::wstring message;
    ASSERT_TRUE(CreateMap(document, folder, 1, 1, message)) << Narrow(message);
    ASSERT_TRUE(WriteFileBytes(folder + L"\\TextureSet.txt", set));
    document.LoadTextureSet(root);
    ASSERT_EQ(document.textureSlots.size(), 5u);
    ASSERT_FALSE(document.SetTextureSlot(root + L"\\terrain\\f.dds", -1).IsEmpty());
    ASSERT_TRUE(SaveMap(document, message)) << Narrow(message);

    std::vector<std::string> saved = texts;
    saved.push_back("d:\\vira work\\terrain\\f.dds");
    const std::string written = ReadFileBytes(folder + L"\\TextureSet.txt");
    EXPECT_EQ(QuotedTexts(written), saved);
    MapDocument reloaded;
    ASSERT_TRUE(LoadMap(reloaded, folder, message)) << Narrow(message);
    reloaded.LoadTextureSet(root);
    ASSERT_EQ(reloaded.textureSlots.size(), 6u);
    // Slot i opens the file holding the letter 'a' + i, so a to f come back in order.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ReadFileBytes(reloaded.textureSlots[i].texturePath.Openable()), std::string(1, 'a' + i));
    }

    const std::string settings = ReadFileBytes(folder + L"\\Setting.txt");
    // Counts the entries in the backup folder, to show that a refused save makes no new backup.
    const auto backups = [&] {
        return std::distance(fs::directory_iterator(folder + L"\\_revizer_backup"), fs::directory_iterator{});
    };
    const auto backupsBefore = backups();
    // A texture below another client's vira work folder would read back as the root's own a.dds in
    // every spelling, so the save refuses it. TextureSet.txt, Setting.txt and the backup count
    // stay as they were.
    ASSERT_FALSE(reloaded.SetTextureSlot(other, 1).IsEmpty());
    EXPECT_FALSE(SaveMap(reloaded, message));
    EXPECT_EQ(message, L"Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: " + other);
    EXPECT_EQ(ReadFileBytes(folder + L"\\TextureSet.txt"), written);
    EXPECT_EQ(ReadFileBytes(folder + L"\\Setting.txt"), settings);
    EXPECT_EQ(backups(), backupsBefore);
}

// With no settings file, the save writes a lower-case setting.txt holding just the Environment and
// TextureSet lines, each after a blank line and named with the map folder's hash. Zero sectors are
// saved.
TEST_F(MapSaving, SettingsFileIsWrittenWhenMissingButNeverReplacedUnread) {
    ASSERT_TRUE(DeleteFileW((folder_ + L"\\Setting.txt").c_str()));
    document_.environmentChanged = true;
    document_.textureSlots = {TextureSlot{WrittenPath::ChosenByUser(L"C:\\t\\grass.dds")}};
    document_.textureSlotsChanged = true;
    const std::wstring backup = SaveExpectingSuccess(0);
    const std::string hash = std::to_string(MapFolderHash(folder_));
    EXPECT_EQ(ReadFileBytes(folder_ + L"\\setting.txt"), "\r\nEnvironment\tenvironment\\revizer_" + hash +
                                                             ".msenv\r\n\r\nTextureSet\ttextureset\\revizer_" + hash +
                                                             ".txt\r\n");
    // Nothing existed before the save, so nothing is backed up: not even the settings
    // file that the save wrote in its first pass.
    EXPECT_TRUE(FilesUnder(backup).empty());

    // A settings file that is there but cannot be read must not become that one line.
    document_.environmentChanged = true;
    const std::string before = ReadFileBytes(folder_ + L"\\setting.txt");
    {
        // Held with no sharing, the file exists but cannot be opened. The save fails instead of
        // writing a fresh file over it, and the change flag stays set.
        test::HeldFile held(folder_ + L"\\setting.txt", 0);
        ASSERT_TRUE(held.Held());
        std::wstring message;
        EXPECT_FALSE(SaveMap(document_, message));
        EXPECT_EQ(message, L"setting.txt konnte nicht geöffnet werden.");
    }
    EXPECT_TRUE(document_.environmentChanged);
    EXPECT_EQ(ReadFileBytes(folder_ + L"\\setting.txt"), before);
}

// A name that no narrow text holds, a texture slot's or a skybox face's the editor could not
// write, stops the save before anything is written: no backup, every file as it was.
TEST_F(MapSaving, NameOutsideTheCodePageIsRefusedBeforeAnythingIsWritten) {
    // Two cases: a slot path with characters the ANSI code page lacks, or a skybox face recorded
    // as unwritable at index 4. Either must refuse the whole save.
    const std::string settings = ReadFileBytes(folder_ + L"\\Setting.txt");
    const struct {
        bool slots;  // else the environment
        const wchar_t* message;
    } cases[] = {
        {true, L"Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: C:\\t\\\x65e5\x672c.dds"},
        {false, L"Skybox-Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: C:\\sky\\a\uff3cb\\f.dds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots ? "slots" : "environment");
        document_.textureSlots = {
            TextureSlot{WrittenPath::ChosenByUser(L"C:\\t\\a.dds")},
            TextureSlot{WrittenPath::ChosenByUser(c.slots ? L"C:\\t\\\x65e5\x672c.dds" : L"b.dds")}};
        document_.textureSlotsChanged = true;
        // Both cases set an environment text with a skybox group, so in the second case only the
        // unwritable face decides the outcome.
        document_.environmentText = "Group SkyBox\r\n{\r\n    frontfacefilename \"\"\r\n}\r\n";
        document_.environmentChanged = true;
        document_.unwritableSkyboxFaces[4] = c.slots ? L"" : L"C:\\sky\\a\uff3cb\\f.dds";
        std::wstring message;
        EXPECT_FALSE(SaveMap(document_, message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(document_.textureSlotsChanged && document_.environmentChanged);
        EXPECT_FALSE(FileExists(folder_ + L"\\_revizer_backup"));
        EXPECT_FALSE(FileExists(folder_ + L"\\TextureSet.txt"));
        EXPECT_FALSE(FileExists(folder_ + L"\\Environment.msenv"));
        EXPECT_EQ(ReadFileBytes(folder_ + L"\\Setting.txt"), settings);
    }
}

// Share mode 0 blocks even reading, so the backup copy fails first. FILE_SHARE_READ lets the copy
// succeed, but the replacement fails with Windows error 5, access denied.
TEST_F(MapSaving, LockedTargetKeepsItsContentAndLeavesNoTemporaryFile) {
    const std::wstring target = SectorFile(0, L"tile.raw");
    const std::string before = ReadFileBytes(target);
    struct Case {
        DWORD share;
        std::wstring message;
    };
    const Case cases[] = {
        // Not even readable: the backup copy fails first.
        {0, L"Backup fehlgeschlagen; die Originaldatei wurde nicht verändert."},
        // Readable but not replaceable: the move fails.
        {FILE_SHARE_READ, L"Datei konnte nicht atomar ersetzt werden (Fehler 5). Das Backup ist erhalten: " + target},
    };
    for (const Case& c : cases) {
        At(0).tileGrid[0] = 77;
        At(0).unsaved = At(0).tilesChanged = true;
        std::wstring message;
        {
            test::HeldFile held(target, c.share);
            ASSERT_TRUE(held.Held());
            EXPECT_FALSE(SaveMap(document_, message));
        }
        EXPECT_EQ(message, c.message);
        // In both cases the target keeps its bytes, no .qor.tmp file is left, and the sector stays
        // flagged.
        EXPECT_EQ(ReadFileBytes(target), before);
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_TRUE(At(0).unsaved && At(0).tilesChanged);
    }
    // The copy made before the failed move holds the old content.
    bool found = false;
    // Searches every backup folder for tile.raw. The copy made in the second case must match the
    // old content.
    for (const auto& entry : fs::recursive_directory_iterator(folder_ + L"\\_revizer_backup")) {
        if (entry.path().filename() != L"tile.raw") continue;
        EXPECT_EQ(ReadFileBytes(entry.path().wstring()), before);
        found = true;
    }
    EXPECT_TRUE(found);
}

// A sector without height.raw is never written: the save says so and fails, and the
// sector keeps its flags. Objects it exchanged with another sector stay where the files
// have them, so none is written twice or lost.
TEST_F(MapSaving, SectorWithoutHeightsIsReportedAndObjectsItSharesStayInPlace) {
    // Each sector holds one object with its own id, so a reload shows which file holds which
    // object.
    ASSERT_TRUE(WriteFileBytes(SectorFile(0, L"AreaData.txt"), AreaDataWithObject("111")));
    ASSERT_TRUE(WriteFileBytes(SectorFile(1, L"AreaData.txt"), AreaDataWithObject("222")));
    ASSERT_TRUE(DeleteFileW(SectorFile(1, L"height.raw").c_str()));
    Reload();
    ASSERT_EQ(document_.placedObjects.size(), 2u);
    const std::string areaData0 = ReadFileBytes(SectorFile(0, L"AreaData.txt"));
    const std::string areaData1 = ReadFileBytes(SectorFile(1, L"AreaData.txt"));
    const std::string tiles1 = ReadFileBytes(SectorFile(1, L"tile.raw"));

    // Swap the two objects' sectors and change heights in the sector that has them.
    document_.placedObjects[0].currentSectorX = 1;
    document_.placedObjects[1].currentSectorX = 0;
    for (MapObject& object : document_.placedObjects) object.modified = true;
    At(0).heightGrid[Sector::HeightIndex(1, 1)] = 4242;
    At(0).unsaved = At(0).heightsChanged = At(0).objectsChanged = true;
    At(1).tileGrid[0] = 3;
    At(1).unsaved = At(1).tilesChanged = At(1).objectsChanged = true;

    std::wstring message;
    EXPECT_FALSE(SaveMap(document_, message));
    const std::wstring prefix =
        L"Sektor 001000: height.raw fehlt oder hat eine falsche Größe. 2 Sektor(en) nicht gespeichert. Backup: ";
    // Both sectors count as not saved. Sector 1 is skipped for its missing heights, and sector 0
    // keeps its objects flag because its exchange involves sector 1; only sector 0's heights are
    // written.
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(At(1).unsaved && At(1).tilesChanged && At(1).objectsChanged);
    EXPECT_TRUE(At(0).unsaved && At(0).objectsChanged);
    EXPECT_FALSE(At(0).heightsChanged);  // written
    EXPECT_EQ(ReadFileBytes(SectorFile(1, L"tile.raw")), tiles1);
    EXPECT_EQ(ReadFileBytes(SectorFile(0, L"AreaData.txt")), areaData0);
    EXPECT_EQ(ReadFileBytes(SectorFile(1, L"AreaData.txt")), areaData1);

    // Saving again still fails rather than counting the sectors as saved.
    EXPECT_FALSE(SaveMap(document_, message));
    Reload();
    ASSERT_EQ(document_.placedObjects.size(), 2u);
    // On reload each object is still in its original file, so the ids come back as 111 then 222,
    // while the written height 4242 stays.
    EXPECT_EQ(document_.placedObjects[0].propertyId, 111u);
    EXPECT_EQ(document_.placedObjects[1].propertyId, 222u);
    EXPECT_EQ(At(0).heightGrid[Sector::HeightIndex(1, 1)], 4242);
}

// Three saves in a row must each get their own backup folder, however close together they run.
// Sorting and then std::unique shows there are no duplicates.
TEST_F(MapSaving, SavesInQuickSuccessionGetTheirOwnBackupFolders) {
    std::vector<std::wstring> backups;
    for (int i = 0; i < 3; ++i) {
        At(0).heightGrid[0] = static_cast<std::uint16_t>(i);
        At(0).unsaved = At(0).heightsChanged = true;
        backups.push_back(SaveExpectingSuccess(1));
    }
    std::sort(backups.begin(), backups.end());
    EXPECT_EQ(std::unique(backups.begin(), backups.end()), backups.end());
    // The first backup holds the full-size height file as it was before the first change.
    EXPECT_EQ(ReadFileBytes(backups[0] + L"\\000000\\height.raw").size(), kHeightFileSize);
}

// Within one save context a file is backed up once. The second replacement keeps the first copy,
// so the backup holds the file as it was before the save.
TEST(SaveFileReplacement, FirstBackupCopyOfASaveIsKept) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"a\\file.txt", "original"));
    SaveContext context;
    context.mapFolder = folder.Path();
    context.backupFolder = folder / L"_revizer_backup\\stamp";
    ASSERT_TRUE(ReplaceFileWithBackup(context, folder / L"a\\file.txt", "first"));
    ASSERT_TRUE(ReplaceFileWithBackup(context, folder / L"a\\file.txt", "second"));
    EXPECT_EQ(ReadFileBytes(folder / L"a\\file.txt"), "second");
    EXPECT_EQ(ReadFileBytes(folder / L"_revizer_backup\\stamp\\a\\file.txt"), "original");
    EXPECT_TRUE(context.message.empty());

    // A file outside the map folder has no place in the backup, so the replacement fails and
    // nothing is written there.
    EXPECT_FALSE(ReplaceFileWithBackup(context, L"C:\\elsewhere\\file.txt", "x"));
    EXPECT_EQ(context.message, L"Backup fehlgeschlagen; die Originaldatei wurde nicht verändert.");
    EXPECT_FALSE(FileExists(L"C:\\elsewhere\\file.txt"));
}

TEST(SaveNames, StampAndFolderHash) {
    // The stamp is a date starting with 20, a time with valid hour, minute and second ranges, and
    // a counter.
    EXPECT_TRUE(std::regex_match(Narrow(MakeSaveStamp()), std::regex(R"(20\d{6}-[0-2]\d[0-5]\d[0-5]\d-\d+)")));
    // Fixed values pin the hash. Case folds only for A to Z, so the two spellings of the path
    // match while two non-ASCII letters that differ in case do not.
    EXPECT_EQ(MapFolderHash(L"C:\\maps\\a1"), 2434425119u);
    EXPECT_EQ(MapFolderHash(L"c:\\MAPS\\A1"), 2434425119u);
    EXPECT_EQ(MapFolderHash(L""), 2166136261u);
    EXPECT_NE(MapFolderHash(L"\x00c4"), MapFolderHash(L"\x00e4"));  // only A to Z fold
}

}  // namespace
}  // namespace qor
