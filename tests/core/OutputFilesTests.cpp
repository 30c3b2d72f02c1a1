// Output files: what is refused, where the backup of a replaced file goes, and that a failed
// write leaves the old file and no temporary file behind.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/OutputFiles.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Names in the folder, sorted; empty when it does not exist.
std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::error_code error;
    // Passing an error_code to both the constructor and increment means a missing or unreadable
    // folder ends the loop without throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The one backup folder under folder\_revizer_backup; fails the test unless there is exactly one.
std::wstring OnlyBackupFolder(const std::wstring& folder) {
    const std::wstring backups = folder + L"\\_revizer_backup";
    const std::vector<std::wstring> names = Names(backups);
    // EXPECT rather than ASSERT, so the helper records the failure and returns an empty string for
    // the caller to go on with.
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? std::wstring() : backups + L"\\" + names[0];
}

bool IsDigits(const std::wstring& text) {
    // An empty string is not digits, so a folder name with nothing after the prefix fails.
    return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

// --- WriteMapOutputFile ---

TEST(WriteMapOutputFile, RefusesNamesOutsideTheFolder) {
    const TempFolder temp;
    const std::wstring folder = temp / L"out";
    const struct {
        std::wstring folder;
        std::wstring name;
    } cases[] = {
        {L"", L"server_attr"},
        {folder, L""},
        {folder, L"C:\\server_attr"},
        {folder, L"c:/server_attr"},
        {folder, L"\\\\server\\share\\server_attr"},
        {folder, L"..\\server_attr"},
        {folder, L".."},
        {folder, L"."},
        {folder, L"\\"},
        {folder, L"a\\..\\..\\server_attr"},
        {folder, L"a/./../../b/server_attr"},
        // Devices: no folder may be made along them.
        {folder, L"NUL"},
        {folder, L"sub\\CON\\server_attr"},
        {temp / L"x\\LPT1.txt", L"server_attr"},
        {L"\\\\.\\C:\\out", L"server_attr"},
    };
    // Every escape from the folder (absolute, drive, UNC, parent-relative, dot names, device names
    // in the folder or the name) must fail with the same message.
    for (const auto& c : cases) {
        std::wstring message;
        EXPECT_FALSE(WriteMapOutputFile(c.folder, c.name, "x", message)) << c.name;
        EXPECT_EQ(message, L"Ungültiges Map-Ausgabeziel.") << c.name;
    }
    // A refused call creates nothing, not even the out folder.
    EXPECT_EQ(Names(temp.Path()), std::vector<std::wstring>{});
}

TEST(WriteMapOutputFile, WritesANewFileWithoutBackup) {
    const TempFolder temp;
    const std::wstring folder = temp / L"out";
    const struct {
        std::wstring name;
        std::wstring written;
        std::string bytes;
    } cases[] = {
        {L"server_attr", L"server_attr", "attributes"},
        {L"sub/./deeper/../file.bin", L"sub\\file.bin", std::string("\0\1\2", 3)},
        {L"..name", L"..name", "dots belong to the name"},
        {L"empty.bin", L"empty.bin", ""},
    };
    // Names are normalised before writing. "/." and "x/.." collapse, forward slashes become
    // backslashes, and "..name" stays an ordinary file name.
    for (const auto& c : cases) {
        std::wstring message;
        ASSERT_TRUE(WriteMapOutputFile(folder, c.name, c.bytes, message)) << message;
        const std::wstring target = folder + L"\\" + c.written;
        // On success the message carries the full normalised target path.
        EXPECT_EQ(message, L"Gespeichert: " + target);
        EXPECT_TRUE(FileExists(target)) << c.name;
        EXPECT_EQ(ReadFileBytes(target), c.bytes);
        // The temporary file, target + ".qor.tmp", is gone after a successful write.
        EXPECT_FALSE(FileExists(target + L".qor.tmp"));
    }
    // When no file is replaced, no backup folder is made.
    EXPECT_FALSE(FileExists(folder + L"\\_revizer_backup"));
}

TEST(WriteMapOutputFile, BacksUpTheFileItReplaces) {
    const TempFolder temp;
    const std::wstring folder = temp / L"out";
    // WriteFileBytes creates the parent folders for the old file.
    ASSERT_TRUE(WriteFileBytes(folder + L"\\sub\\file.bin", "old"));
    std::wstring message;
    ASSERT_TRUE(WriteMapOutputFile(folder, L"sub\\file.bin", "new", message)) << message;
    EXPECT_EQ(ReadFileBytes(folder + L"\\sub\\file.bin"), "new");
    const std::wstring backup = OnlyBackupFolder(folder);
    // The backup folder's name is "output-" followed by digits only.
    EXPECT_EQ(backup.substr(backup.find_last_of(L'\\') + 1, 7), L"output-");
    EXPECT_TRUE(IsDigits(backup.substr(backup.find_last_of(L'\\') + 8))) << backup;
    EXPECT_EQ(ReadFileBytes(backup + L"\\sub\\file.bin"), "old");
    // The backup keeps the file's relative path inside its own folder, and the sub folder holds
    // only the new file.
    EXPECT_EQ(Names(folder + L"\\sub"), std::vector<std::wstring>{L"file.bin"});
}

TEST(WriteMapOutputFile, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    const TempFolder temp;
    const std::wstring folder = temp / L"out";
    const std::wstring target = folder + L"\\server_attr";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    std::wstring message;
    {
        // The target cannot be replaced while another program holds it open.
        const test::HeldFile held(target, FILE_SHARE_READ);
        // Other opens may only read, so the write can't replace the held file.
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(WriteMapOutputFile(folder, L"server_attr", "new", message));
        // The backup is taken before the replace is tried, and the message says the backup stays.
        EXPECT_EQ(message, L"Ausgabedatei konnte nicht ersetzt werden; Backup bleibt erhalten.");
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
    // The backup folder holds the old contents after the failed replace.
    EXPECT_EQ(ReadFileBytes(OnlyBackupFolder(folder) + L"\\server_attr"), "old");
    EXPECT_FALSE(FileExists(target + L".qor.tmp"));

    // A folder where the temporary file would go.
    ASSERT_TRUE(CreateDirectoryW((target + L".qor.tmp").c_str(), nullptr));
    Sleep(50);  // a new tick count, so that the backup copy gets a folder of its own
    EXPECT_FALSE(WriteMapOutputFile(folder, L"server_attr", "new", message));
    EXPECT_EQ(message, L"Ausgabedatei konnte nicht geschrieben werden.");
    EXPECT_EQ(ReadFileBytes(target), "old");
    RemoveDirectoryW((target + L".qor.tmp").c_str());

    // No backup, no replacement.
    const std::wstring other = temp / L"other";
    ASSERT_TRUE(WriteFileBytes(other + L"\\server_attr", "old"));
    // A file named _revizer_backup stops the backup folder from being made. The write stops before
    // the target is touched.
    ASSERT_TRUE(WriteFileBytes(other + L"\\_revizer_backup", "a file, not a folder"));
    EXPECT_FALSE(WriteMapOutputFile(other, L"server_attr", "new", message));
    EXPECT_EQ(message, L"Backup fehlgeschlagen; Ausgabe nicht überschrieben.");
    EXPECT_EQ(ReadFileBytes(other + L"\\server_attr"), "old");
    // No temporary file and no other entry is left in the folder.
    EXPECT_EQ(Names(other), (std::vector<std::wstring>{L"_revizer_backup", L"server_attr"}));

    // The parent folder cannot be made where a file is.
    EXPECT_FALSE(WriteMapOutputFile(other, L"server_attr\\inner.bin", "new", message));
    EXPECT_EQ(message, L"Ausgabeordner konnte nicht erstellt werden.");
}

// --- SafeWriteFile ---

TEST(SafeWriteFile, RefusesPathsThatAreNotAbsoluteFileNames) {
    const TempFolder temp;
    // Refused: trailing separators, relative or drive-relative paths, root-relative paths, the
    // empty path, paths ending in "." or "..", device names as a file or a folder, and
    // device-namespace paths.
    for (const std::wstring& path :
         {temp.Path() + L"\\out\\", temp.Path() + L"/out/", std::wstring(L"out.txt"), std::wstring(L"C:out.txt"),
          std::wstring(L"\\out.txt"), std::wstring(L""), temp.Path() + L"\\out\\.", temp.Path() + L"\\out\\..",
          temp.Path() + L"\\out\\NUL.png", temp.Path() + L"\\aux\\a.png", std::wstring(L"\\\\.\\NUL"),
          std::wstring(L"\\\\?\\GLOBALROOT\\Device\\Null")}) {
        std::wstring message;
        EXPECT_FALSE(SafeWriteFile(path, "x", message)) << path;
        EXPECT_EQ(message, L"Ungültiger absoluter Ausgabepfad.") << path;
    }
    // A refused path creates nothing under the temporary folder.
    EXPECT_EQ(Names(temp.Path()), std::vector<std::wstring>{});

    std::wstring message;
    ASSERT_TRUE(CreateDirectoryW((temp / L"folder").c_str(), nullptr));
    // An existing folder as the target gets its own message.
    EXPECT_FALSE(SafeWriteFile(temp / L"folder", "x", message));
    EXPECT_EQ(message, L"Das Ausgabeziel ist ein Ordner, keine Datei.");
    ASSERT_TRUE(WriteFileBytes(temp / L"file", "x"));
    // The parent would have to be a folder where a file already is.
    EXPECT_FALSE(SafeWriteFile(temp / L"file\\inner.txt", "x", message));
    EXPECT_EQ(message, L"Ausgabeordner konnte nicht erstellt werden.");
}

TEST(SafeWriteFile, WritesTheNormalisedTarget) {
    const TempFolder temp;
    std::wstring forward = temp.Path();
    // A path with only forward slashes must still be accepted and written to the backslash form.
    std::replace(forward.begin(), forward.end(), L'\\', L'/');
    const struct {
        std::wstring path;
        std::wstring target;
        std::string bytes;
    } cases[] = {
        {forward + L"/a/./b/../c.txt", temp / L"a\\c.txt", "text"},
        {temp / L"new\\deep\\empty.bin", temp / L"new\\deep\\empty.bin", ""},
        {temp / L"large.bin", temp / L"large.bin", std::string(5 * 512 * 1024 + 7, 'q')},  // three 1 MiB chunks
    };
    for (const auto& c : cases) {
        std::wstring message;
        ASSERT_TRUE(SafeWriteFile(c.path, c.bytes, message)) << message;
        // The message shows the normalised target, not the path as given.
        EXPECT_EQ(message, L"Gespeichert: " + c.target);
        EXPECT_EQ(ReadFileBytes(c.target), c.bytes);
        EXPECT_TRUE(FileExists(c.target));
    }
    EXPECT_EQ(Names(temp / L"a"), std::vector<std::wstring>{L"c.txt"});
    EXPECT_EQ(Names(temp / L"new\\deep"), std::vector<std::wstring>{L"empty.bin"});
    // No existing file was replaced, so no backup folder exists.
    EXPECT_FALSE(FileExists(temp / L"_revizer_backup"));
}

TEST(SafeWriteFile, EveryReplacementGetsItsOwnBackup) {
    const TempFolder temp;
    const std::wstring target = temp / L"effect.txt";
    ASSERT_TRUE(WriteFileBytes(target, "first"));
    std::wstring message;
    ASSERT_TRUE(SafeWriteFile(target, "second", message)) << message;
    ASSERT_TRUE(SafeWriteFile(target, "third", message)) << message;
    EXPECT_EQ(ReadFileBytes(target), "third");

    // output-<tick>-<call number>, one per call even within one millisecond.
    const std::vector<std::wstring> backups = Names(temp / L"_revizer_backup");
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> kept;
    for (const std::wstring& name : backups) {
        // Searching from position 7 skips the "-" in "output-" and finds the dash before the call
        // number.
        const std::size_t dash = name.find(L'-', 7);
        EXPECT_EQ(name.substr(0, 7), L"output-");
        ASSERT_NE(dash, std::wstring::npos) << name;
        EXPECT_TRUE(IsDigits(name.substr(7, dash - 7)) && IsDigits(name.substr(dash + 1))) << name;
        kept.push_back(ReadFileBytes(temp / (L"_revizer_backup\\" + name + L"\\effect.txt")));
    }
    // Sorted so the check doesn't depend on which backup folder sorts first by name.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
    // Neither replacement leaves a temporary file beside the target.
    EXPECT_EQ(Names(temp.Path()), (std::vector<std::wstring>{L"_revizer_backup", L"effect.txt"}));
}

TEST(SafeWriteFile, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    const TempFolder temp;
    const std::wstring target = temp / L"effect.txt";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    std::wstring message;
    {
        const test::HeldFile held(target, FILE_SHARE_READ);
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(SafeWriteFile(target, "new", message));
        // SafeWriteFile reports this failure with a different message from WriteMapOutputFile.
        EXPECT_EQ(message, L"Ausgabe fehlgeschlagen. Vorhandenes Original/Backup bleibt erhalten.");
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
    // The backup was made before the held file blocked the replace.
    EXPECT_EQ(ReadFileBytes(OnlyBackupFolder(temp.Path()) + L"\\effect.txt"), "old");
    EXPECT_EQ(Names(temp.Path()), (std::vector<std::wstring>{L"_revizer_backup", L"effect.txt"}));

    const std::wstring other = temp / L"other";
    ASSERT_TRUE(WriteFileBytes(other + L"\\effect.txt", "old"));
    ASSERT_TRUE(WriteFileBytes(other + L"\\_revizer_backup", "a file, not a folder"));
    // A file named _revizer_backup blocks the backup, so the original is not overwritten.
    EXPECT_FALSE(SafeWriteFile(other + L"\\effect.txt", "new", message));
    EXPECT_EQ(message, L"Backup fehlgeschlagen. Originaldatei bleibt unverändert.");
    EXPECT_EQ(ReadFileBytes(other + L"\\effect.txt"), "old");
    EXPECT_EQ(Names(other), (std::vector<std::wstring>{L"_revizer_backup", L"effect.txt"}));
}

}  // namespace
}  // namespace qor
