/*
 * Tests for the editor's settings file and a few file helpers beside it: each SettingsFile test
 * starts from a fresh EditorApp and an empty temporary folder, writes raw ini bytes there or saves
 * the app, then loads into an app and checks its fields or reads single keys back through the
 * Windows profile API. The language is set and read through free functions, not through the app,
 * so the fixture's TearDown sets English again and later tests start from it. The capture
 * variables are set per scope with ScopedVariable, and CapturePath on the app decides whether the
 * terrain seam variable is read at all.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <regex>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/ProfileFiles.h"
#include "core/Translation.h"
#include "core/UserFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "tests/support/CodePageNames.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Sets or removes an environment variable for the life of the object.
class ScopedVariable {
public:
    // A null value removes the variable, which the case tables use for "unset"; the name pointer
    // is kept, so it must outlive the object, as string literals do.
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) { SetEnvironmentVariableW(name, value); }
    // Always removes the variable rather than restoring an earlier value, so two objects for the
    // same name in one scope both end with it unset.
    ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

// The "<missing>" default tells an absent key apart from a key written with an empty value, which
// the empty-root test depends on; values longer than 1023 characters come back cut.
std::wstring ReadKey(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", buffer, 1024, file.c_str());
    return buffer;
}

class SettingsFile : public testing::Test {
protected:
    // Puts back the global language that SetLanguage and the loads in these tests change.
    void TearDown() override { SetLanguage(L"en"); }
    std::unique_ptr<EditorApp> app_ = std::make_unique<EditorApp>();
    TempFolder folder_;
    // The current settings file name; the legacy tests use the other name beside it.
    std::wstring Ini() const { return folder_ / L"DivozeMapEditor.ini"; }
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
    // These fields are set away from their defaults first, so the checks below prove the load
    // wrote the defaults rather than leaving what was there.
    app_->InvertMouseHorizontal = false;
    app_->ShowCharacter = false;
    app_->Brush.NoiseHoles = 20;
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_EQ(app_->MapRoot, L"D:\\vira work");
    EXPECT_EQ(app_->ClientRoot, L"");
    EXPECT_TRUE(app_->InvertMouseHorizontal);
    EXPECT_TRUE(app_->ShowCharacter);
    EXPECT_FALSE(app_->OwnMaps);
    EXPECT_EQ(app_->ObjectRowHeight, 52.0f);
    EXPECT_EQ(app_->Brush.NoiseHoles, 6u);
    EXPECT_STREQ(CurrentLanguageCode(), L"en");
    // Loading alone never creates the file.
    EXPECT_FALSE(FileExists(Ini()));
}

TEST_F(SettingsFile, SavedSettingsReadBackUnchanged) {
    // Non-ANSI characters prove the save writes a form that reads back the same folder, not a
    // code-page approximation.
    app_->MapRoot = L"E:\\Spiele\\vira work \u0141\u00f3d\u017a \u65e5\u672c";  // outside the ANSI code page
    app_->ClientRoot = L"E:\\client";
    app_->ServerAttrDirectory = L"E:\\server\\attr";
    app_->MinimapDirectory = L"E:\\mini";
    app_->EnvironmentDirectory = L"E:\\env";
    app_->LowercaseFileNames = true;
    app_->InvertMouseHorizontal = false;
    app_->InvertMouseVertical = false;
    app_->InvertPanHorizontal = true;
    app_->InvertPanVertical = true;
    app_->LeftPanelExpanded = false;
    app_->RightPanelExpanded = false;
    app_->ShowCharacter = false;
    app_->TerrainSeamPreview = true;
    app_->ObjectRowHeight = 77.9f;  // written truncated
    app_->TextureRowHeight = 132.0f;
    app_->OwnMaps = true;
    app_->ResourceMapFavorites = true;
    app_->OwnMapFavorites = true;
    app_->Brush.NoiseHoles = 9;
    // The language is saved as Polish and then set back to English, so only the load can bring
    // Polish back.
    ASSERT_TRUE(SetLanguage(L"pl"));
    SaveSettingsToFolder(*app_, folder_.Path());
    SetLanguage(L"en");

    auto read = std::make_unique<EditorApp>();
    LoadSettingsFromFolder(*read, folder_.Path());
    EXPECT_STREQ(CurrentLanguageCode(), L"pl");
    EXPECT_EQ(read->MapRoot, app_->MapRoot);
    EXPECT_EQ(read->ClientRoot, L"E:\\client");
    EXPECT_EQ(read->ServerAttrDirectory, L"E:\\server\\attr");
    EXPECT_EQ(read->MinimapDirectory, L"E:\\mini");
    EXPECT_EQ(read->EnvironmentDirectory, L"E:\\env");
    EXPECT_TRUE(read->LowercaseFileNames);
    EXPECT_FALSE(read->InvertMouseHorizontal);
    EXPECT_FALSE(read->InvertMouseVertical);
    EXPECT_TRUE(read->InvertPanHorizontal);
    EXPECT_TRUE(read->InvertPanVertical);
    EXPECT_FALSE(read->LeftPanelExpanded);
    EXPECT_FALSE(read->RightPanelExpanded);
    EXPECT_FALSE(read->ShowCharacter);
    EXPECT_TRUE(read->TerrainSeamPreview);
    EXPECT_EQ(read->ObjectRowHeight, 77.0f);
    EXPECT_EQ(read->TextureRowHeight, 132.0f);
    EXPECT_TRUE(read->OwnMaps);
    EXPECT_TRUE(read->ResourceMapFavorites);
    EXPECT_TRUE(read->OwnMapFavorites);
    EXPECT_EQ(read->Brush.NoiseHoles, 9u);
    EXPECT_EQ(ReadKey(Ini(), L"UI", L"ObjectRowHeight"), L"77");
    EXPECT_EQ(ReadKey(Ini(), L"Output", L"LowercaseFileNames"), L"1");
}

// The same text goes into all four keys. From the table: row heights clamp to 52..132 (40 gives
// 52, 100 stays, 500 gives 132), noise holes clamp to 1..32 (0 gives 1, 12 stays, 40 gives 32),
// and OwnMaps is true for every value but "0".
TEST_F(SettingsFile, NumbersAreClampedAndBooleansAreAnyNonZeroValue) {
    struct Case {
        const char* value;
        float rowHeight;
        unsigned noiseHoles;
    };
    const Case cases[] = {
        {"40", 52.0f, 32u}, {"500", 132.0f, 32u}, {"0", 52.0f, 1u},
        {"33", 52.0f, 32u}, {"100", 100.0f, 32u}, {"-1", 132.0f, 32u},  // unsigned: -1 is huge
        {"12", 52.0f, 12u},
    };
    for (const Case& c : cases) {
        const std::string v = c.value;
        ASSERT_TRUE(WriteFileBytes(Ini(), "[UI]\r\nObjectRowHeight=" + v + "\r\nTextureRowHeight=" + v +
                                              "\r\nOwnMaps=" + v + "\r\n[Brush]\r\nNoiseHoles=" + v + "\r\n"));
        // The same app is loaded again for each case, so every field checked must be set by that
        // load.
        LoadSettingsFromFolder(*app_, folder_.Path());
        EXPECT_EQ(app_->ObjectRowHeight, c.rowHeight) << v;
        EXPECT_EQ(app_->TextureRowHeight, c.rowHeight) << v;
        EXPECT_EQ(app_->Brush.NoiseHoles, c.noiseHoles) << v;
        EXPECT_EQ(app_->OwnMaps, v != "0") << v;
    }
}

// An empty key replaces the default map root with empty text, yet saving an empty map root leaves
// the stored one; an empty ClientRoot is still written, so it reads "" rather than "<missing>".
TEST_F(SettingsFile, EmptyKeysReadEmptyAndAnEmptyAssetRootIsNeverWritten) {
    ASSERT_TRUE(WriteFileBytes(Ini(), "[Project]\r\nMapRoot=\r\nClientRoot=\r\n"));
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_EQ(app_->MapRoot, L"");

    ASSERT_TRUE(WriteFileBytes(Ini(), "[Project]\r\nMapRoot=F:\\kept\r\n"));
    app_->MapRoot.clear();
    SaveSettingsToFolder(*app_, folder_.Path());
    EXPECT_EQ(ReadKey(Ini(), L"Project", L"MapRoot"), L"F:\\kept");
    EXPECT_EQ(ReadKey(Ini(), L"Project", L"ClientRoot"), L"");
}

// A folder setting that names a device reads as unset; a network folder the user chose stays.
TEST_F(SettingsFile, FoldersThatNameADeviceReadAsUnset) {
    // For a name with a drive, the name goes unchanged into every folder key; otherwise it is
    // placed below a folder, so both the bare and the nested forms must read as unset.
    for (const std::string& name : test::DeviceNames("")) {
        // The ini reader drops a value's leading blanks. A name after a drive is a device only at
        // the start: below a folder, "1:con" is a stream of the file "1".
        if (name.front() == ' ') continue;
        const bool drive = name.find(':') != std::string::npos;
        SCOPED_TRACE(name);
        ASSERT_TRUE(
            WriteFileBytes(Ini(), "[Project]\r\nMapRoot=" + name + "\r\nClientRoot=" + (drive ? name : "C:\\" + name) +
                                      "\r\n[Output]\r\nMinimapDirectory=" + (drive ? name : "C:\\out\\" + name) +
                                      "\r\nServerAttrDirectory=\\\\server\\share\r\n"));
        LoadSettingsFromFolder(*app_, folder_.Path());
        EXPECT_EQ(app_->MapRoot, L"");
        EXPECT_EQ(app_->ClientRoot, L"");
        EXPECT_EQ(app_->MinimapDirectory, L"");
        // A UNC share is the control case: it must survive the same load that clears the device
        // names.
        EXPECT_EQ(app_->ServerAttrDirectory, L"\\\\server\\share");
    }
}

// An unknown language in the file gives English even though German was set before; the capture
// variable is honoured here with no CapturePath set, and only when it names a known language.
TEST_F(SettingsFile, LanguageFallsBackToEnglishAndTheCaptureVariableWinsInEveryMode) {
    ASSERT_TRUE(WriteFileBytes(Ini(), "[UI]\r\nLanguage=xx\r\n"));
    SetLanguage(L"de");
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_STREQ(CurrentLanguageCode(), L"en");

    ASSERT_TRUE(WriteFileBytes(Ini(), "[UI]\r\nLanguage=fr\r\n"));
    {
        ScopedVariable variable(L"DIVOZE_CAPTURE_LANGUAGE", L"zz");  // unknown: the file's language stays
        LoadSettingsFromFolder(*app_, folder_.Path());
        EXPECT_STREQ(CurrentLanguageCode(), L"fr");
    }
    {
        ScopedVariable variable(L"DIVOZE_CAPTURE_LANGUAGE", L"de");
        LoadSettingsFromFolder(*app_, folder_.Path());
        EXPECT_STREQ(CurrentLanguageCode(), L"de");
    }
    // The language the variable forced is the one the save writes.
    SaveSettingsToFolder(*app_, folder_.Path());
    EXPECT_EQ(ReadKey(Ini(), L"UI", L"Language"), L"de");
}

// The seams variable is read only once CapturePath is set; in capture mode the save keeps the
// file's language even though German was set, yet writes the preview value the variable forced.
TEST_F(SettingsFile, CaptureModeKeepsTheLanguageButStoresForcedTerrainSeams) {
    ASSERT_TRUE(WriteFileBytes(Ini(), "[UI]\r\nLanguage=fr\r\nTerrainSeamPreview=0\r\n"));
    ScopedVariable seams(L"DIVOZE_CAPTURE_TERRAIN_SEAMS", L"1");
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_FALSE(app_->TerrainSeamPreview);  // outside capture mode the variable is not read

    app_->CapturePath = folder_ / L"capture";
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_TRUE(app_->TerrainSeamPreview);
    SetLanguage(L"de");
    SaveSettingsToFolder(*app_, folder_.Path());
    EXPECT_EQ(ReadKey(Ini(), L"UI", L"Language"), L"fr");
    EXPECT_EQ(ReadKey(Ini(), L"UI", L"TerrainSeamPreview"), L"1");

    // Overrides the earlier variable of the same name in this scope; a value of "0" turns the
    // preview off again.
    ScopedVariable off(L"DIVOZE_CAPTURE_TERRAIN_SEAMS", L"0");
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_FALSE(app_->TerrainSeamPreview);

    // Too long for its 8-character buffer: set, with nothing read into it.
    ASSERT_TRUE(WriteFileBytes(Ini(), "[UI]\r\nTerrainSeamPreview=0\r\n"));
    ScopedVariable overLong(L"DIVOZE_CAPTURE_TERRAIN_SEAMS", L"10000000");
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_FALSE(app_->TerrainSeamPreview);
}

// The seams variable against a user who keeps the preview on: an empty value is no value, and
// one too long for its 8-character buffer reads as nothing, which is off.
TEST_F(SettingsFile, TerrainSeamVariableByItsValueAgainstAUserSettingOfOn) {
    // The file stores the preview as on, and each case sets the field to the opposite of its
    // expected result first, so a pass means the load itself decided it.
    ASSERT_TRUE(WriteFileBytes(Ini(), "[UI]\r\nTerrainSeamPreview=1\r\n"));
    app_->CapturePath = folder_ / L"capture";
    const struct {
        const wchar_t* value;
        bool preview;
    } cases[] = {
        {nullptr, true},      {L"", true},    {L"0", false},      {L"1", true},
        {L"1x", true},        {L" 1", false}, {L"1000000", true},  // seven characters fit with the terminator
        {L"10000000", false},                                      // eight do not
    };
    for (const auto& test : cases) {
        // The variable lives only for this iteration, so no case leaks into the next.
        ScopedVariable seams(L"DIVOZE_CAPTURE_TERRAIN_SEAMS", test.value);
        app_->TerrainSeamPreview = !test.preview;
        LoadSettingsFromFolder(*app_, folder_.Path());
        EXPECT_EQ(app_->TerrainSeamPreview, test.preview) << (test.value ? WideToUtf8(test.value) : "(unset)");
    }
}

// Load renames the legacy file to the current name and reads it; the save then writes to the
// current name and does not bring the legacy file back.
TEST_F(SettingsFile, LegacySettingsFileIsMovedAndUsed) {
    ASSERT_TRUE(WriteFileBytes(folder_ / L"RevizerMapStudio.ini", "[Project]\r\nMapRoot=G:\\legacy\r\n"));
    LoadSettingsFromFolder(*app_, folder_.Path());
    EXPECT_EQ(app_->MapRoot, L"G:\\legacy");
    EXPECT_FALSE(FileExists(folder_ / L"RevizerMapStudio.ini"));
    SaveSettingsToFolder(*app_, folder_.Path());
    EXPECT_EQ(ReadKey(Ini(), L"Project", L"MapRoot"), L"G:\\legacy");
    EXPECT_FALSE(FileExists(folder_ / L"RevizerMapStudio.ini"));
}

// When both files exist, the current one wins and the legacy file is left byte for byte as it was.
TEST_F(SettingsFile, WithBothNamesTheCurrentFileIsUsedAndTheLegacyOneStays) {
    const std::string legacy = "[Project]\r\nMapRoot=G:\\legacy\r\n";
    ASSERT_TRUE(WriteFileBytes(folder_ / L"RevizerMapStudio.ini", legacy));
    ASSERT_TRUE(WriteFileBytes(Ini(), "[Project]\r\nMapRoot=G:\\current\r\n"));
    LoadSettingsFromFolder(*app_, folder_.Path());
    SaveSettingsToFolder(*app_, folder_.Path());
    EXPECT_EQ(app_->MapRoot, L"G:\\current");
    EXPECT_EQ(ReadFileBytes(folder_ / L"RevizerMapStudio.ini"), legacy);
}

// A settings file written by hand is in the code page: the first save converts it, so that
// every folder reads back as the same folder, by the editor and by the console program's
// reader, and the user's lines stay.
TEST_F(SettingsFile, AHandWrittenFileKeepsItsLinesAndTakesFoldersOfEveryName) {
    // Comment lines and an unknown section are part of the file so that the conversion can be
    // checked to keep them.
    ASSERT_TRUE(WriteFileBytes(Ini(),
                               "; written by hand\r\n[Project]\r\n; where the assets are\r\n"
                               "MapRoot=D:\\h\xfctte\\vira work\r\n[Own]\r\nnote=kept\r\n"));
    LoadSettingsFromFolder(*app_, folder_.Path());
    // The byte in the folder name is read through the code page into its Unicode character.
    EXPECT_EQ(app_->MapRoot, L"D:\\h\u00fctte\\vira work");

    // Each name is saved and then read back both by a fresh app and by ReadMapRootSetting, so both
    // readers must agree with what was stored.
    for (const test::CodePageName& name : test::kCodePageNames) {
        app_->MapRoot = std::wstring(L"D:\\root ") + name.name + L"\\vira work";
        app_->EnvironmentDirectory = std::wstring(L"E:\\env\\") + name.name;
        app_->ClientRoot = std::wstring(L"F:\\") + name.name + L"\\client";
        EXPECT_TRUE(SaveSettingsToFolder(*app_, folder_.Path()));
        auto read = std::make_unique<EditorApp>();
        LoadSettingsFromFolder(*read, folder_.Path());
        EXPECT_EQ(read->MapRoot, app_->MapRoot);
        EXPECT_EQ(ReadMapRootSetting(Ini()), app_->MapRoot);
        EXPECT_EQ(read->EnvironmentDirectory, app_->EnvironmentDirectory);
        EXPECT_EQ(read->ClientRoot, app_->ClientRoot);
    }
    // After the saves the file is in Unicode form and still holds the user's comment lines and the
    // Own section.
    EXPECT_TRUE(IsUnicodeProfileFile(Ini()));
    const std::wstring text = test::ReadUtf16FileText(Ini());
    EXPECT_NE(text.find(L"; written by hand\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"; where the assets are\r\n"), std::wstring::npos);
    EXPECT_EQ(ReadKey(Ini(), L"Own", L"note"), L"kept");
}

// A file that cannot be converted (held open elsewhere) keeps what it held for a folder it
// cannot store, and the save says so; a folder in the code page is still stored.
TEST_F(SettingsFile, AFolderTheFileCannotHoldIsNotStoredChanged) {
    // The held handle keeps the file from being converted, so only text the code page can hold can
    // be stored in it.
    ASSERT_TRUE(WriteFileBytes(Ini(), "; mine\r\n[Project]\r\nMapRoot=D:\\old\r\n"));
    const test::HeldFile held(Ini(), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(held.Held());
    app_->MapRoot = L"D:\\root\u5730\u56fe\\vira work";
    app_->EnvironmentDirectory = L"E:\\h\u00fctte";
    // The save reports failure because MapRoot cannot be stored; MapRoot keeps its old value while
    // the code-page folder in EnvironmentDirectory is still written.
    EXPECT_FALSE(SaveSettingsToFolder(*app_, folder_.Path()));
    EXPECT_EQ(ReadMapRootSetting(Ini()), L"D:\\old");
    EXPECT_EQ(ReadKey(Ini(), L"Output", L"EnvironmentDirectory"), L"E:\\h\u00fctte");

    std::wstring message;
    // A batch of texts: the second fails, and the first, already written, is undone to the value
    // the earlier save left, so the batch ends up stored in full or not at all.
    EXPECT_FALSE(StoreSettingTextsInFolder(
        folder_.Path(), {{L"Output", L"MinimapDirectory", L"E:\\x"}, {L"Project", L"MapRoot", app_->MapRoot}},
        message));
    EXPECT_EQ(message, L"Der Ordner lässt sich nicht unverändert in der Einstellungsdatei speichern: " + app_->MapRoot);
    EXPECT_EQ(ReadKey(Ini(), L"Output", L"MinimapDirectory"), L"");  // put back
    EXPECT_EQ(ReadMapRootSetting(Ini()), L"D:\\old");
}

// A start that fails before the settings are read must not replace them with the defaults.
TEST(SettingsFileShutdown, AnAppThatNeverReadItsSettingsLeavesTheFileAlone) {
    // Uses the real settings file next to the test program, so it records whether the file exists
    // and its bytes before the app is made.
    const std::wstring ini = JoinPath(ExecutableFolder(), L"DivozeMapEditor.ini");
    const bool existed = FileExists(ini);
    const std::string before = existed ? ReadFileBytes(ini) : std::string();
    {
        // The app is destroyed without ever loading; the changed MapRoot must not reach the file.
        EditorApp app;
        app.MapRoot = L"G:\\never read";
    }
    ASSERT_EQ(FileExists(ini), existed);
    if (existed) {
        EXPECT_EQ(ReadFileBytes(ini), before);
    }
}

// A backup is deleted only when its name is an exact legacy name followed by "backup-" and digits,
// the current file exists, and the legacy file itself is gone; the asset cache's legacy file is
// moved by this same run, which then allows its backup to go.
TEST(LegacyUserFiles, BackupsOfMovedFilesAreDeletedAndTheEmptyFolderRemoved) {
    TempFolder folder;
    const std::wstring backups = folder / L"_legacy_user_files";
    ASSERT_TRUE(WriteFileBytes(folder / L"DivozeFavorites.txt", "new"));
    ASSERT_TRUE(WriteFileBytes(folder / L"RevizerAssetCache.tsv", "moved by this run"));
    ASSERT_TRUE(WriteFileBytes(folder / L"RevizerMapFavorites.txt", "old"));
    ASSERT_TRUE(WriteFileBytes(folder / L"DivozeMapFavorites.txt", "new"));
    struct Case {
        const wchar_t* name;
        bool deleted;
    };
    const Case cases[] = {
        {L"RevizerFavorites.txt.backup-123", true},
        {L"RevizerAssetCache.tsv.backup-7", true},  // its file is moved first
        {L"RevizerFavorites.txt.backup-12a", false},
        {L"RevizerFavorites.txt.backup-", false},
        {L"revizerfavorites.txt.backup-1", false},     // names compare exactly
        {L"RevizerMapFavorites.txt.backup-5", false},  // the legacy file is still there
        {L"RevizerGfxPresets.ini.backup-5", false},    // no current file
        {L"notes.txt", false},
    };
    for (const Case& c : cases) ASSERT_TRUE(WriteFileBytes(backups + L"\\" + c.name, "b"));

    MigrateLegacyUserFiles(folder.Path());
    for (const Case& c : cases) EXPECT_EQ(FileExists(backups + L"\\" + c.name), !c.deleted) << c.name;
    EXPECT_TRUE(FileExists(folder / L"DivozeAssetCache.tsv"));

    // With the first run's files removed, a single deletable backup is left; once it is deleted
    // the backup folder is empty and is removed too.
    for (const Case& c : cases) DeleteFileW((backups + L"\\" + c.name).c_str());
    ASSERT_TRUE(WriteFileBytes(backups + L"\\RevizerFavorites.txt.backup-9", "b"));
    MigrateLegacyUserFiles(folder.Path());
    EXPECT_EQ(GetFileAttributesW(backups.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Per the cases: case is ignored, ".." is resolved before the comparison, either slash works, a
// trailing separator on the folder is allowed, a path that does not exist yet can still be inside,
// the folder itself is not inside, and an empty path or folder is never inside.
TEST(IsPathInsideFolder, ComparesCanonicalFormsIgnoringCase) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"Maps\\Sub\\Setting.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(folder / L"Maps2\\Setting.txt", "x"));
    const std::wstring maps = folder / L"Maps";
    struct Case {
        std::wstring path;
        std::wstring folder;
        bool inside;
    };
    const Case cases[] = {
        {folder / L"MAPS\\sub\\setting.TXT", maps, true},
        {folder / L"Maps\\new\\not yet.txt", maps, true},
        {folder / L"Maps\\Sub\\..\\..\\Maps2\\Setting.txt", maps, false},
        {folder / L"Maps/Sub/Setting.txt", maps + L"\\", true},
        {folder / L"Maps\\Sub", maps + L"/", true},
        {maps, maps, false},
        {folder / L"Maps2\\Setting.txt", maps, false},
        {L"", maps, false},
        {maps + L"\\a", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPathInsideFolder(c.path, c.folder), c.inside) << testing::PrintToString(c.path);
}

// A missing file, a file that is not a program, and a system program with a version resource give
// the three kinds of status text.
TEST(GrannyRuntime, StatusNamesTheProductVersionOrJustTheFile) {
    TempFolder folder;
    EXPECT_EQ(GrannyRuntimeStatus(folder / L"granny2.dll"), L"nicht gefunden");
    ASSERT_TRUE(WriteFileBytes(folder / L"granny2.dll", "not a program file"));
    EXPECT_EQ(GrannyRuntimeStatus(folder / L"granny2.dll"), L"DLL erkannt");

    // Any program file with a version resource: its product version in four numbers.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // Any system program with a version resource works for the check, which accepts any
    // four-number version rather than a fixed one.
    const std::wstring status = GrannyRuntimeStatus(std::wstring(system) + L"\\kernel32.dll");
    EXPECT_TRUE(std::regex_match(status, std::wregex(L"[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"))) << status;
}

}  // namespace
}  // namespace qor
