/*
 * Checks the dds command. check finds DDS textures whose stored linear size does not match their
 * format and dimensions. fix rewrites that header field after copying each file into a <stamp>-dds
 * folder under _revizer_backup. The tests build small DXT1 headers themselves, run the command in
 * process through RunCompact, and compare the whole one-line JSON answer, the file bytes and the
 * backup folders. They cover folder walks, named files, --no-backup, a locked file, a backup that
 * cannot be made, a device path, the 500-entry cap and the usage errors.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/cli/CliFixtures.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::ErrorOutput;
using qor::cli::test::JsonString;
using qor::cli::test::RunCompact;
using qor::test::FileExists;
using qor::test::ReadFileBytes;
using qor::test::TempFolder;
using qor::test::WriteFileBytes;

// Writes the value little-endian, lowest byte first, into the four bytes at offset; the string
// must already reach offset + 4.
void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A DDS file of `fourCc` with the given linear size and a few pixel bytes after the header.
std::string DdsFile(const char* fourCc, std::uint32_t width, std::uint32_t height, std::uint32_t linearSize) {
    // The offsets follow the 128-byte DDS header: the "DDS " magic, header size 124 at 4, flags at
    // 8, height at 12, width at 16, linear size at 20, one mip level at 28, pixel format size 32
    // at 76, its FourCC flag at 80 and code at 84, and caps at 108. fourCc must supply four chars,
    // since four are copied.
    std::string bytes(128, '\0');
    bytes.replace(0, 4, "DDS ");
    PutU32(bytes, 4, 124);
    PutU32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, format, linear size
    PutU32(bytes, 12, height);
    PutU32(bytes, 16, width);
    PutU32(bytes, 20, linearSize);
    PutU32(bytes, 28, 1);
    PutU32(bytes, 76, 32);
    PutU32(bytes, 80, 0x4);  // FourCC
    bytes.replace(84, 4, fourCc, 4);
    PutU32(bytes, 108, 0x1000);
    // The pixel bytes form a fixed tail that a repair must leave as it is.
    return bytes + "pixels";
}

// DXT1 packs each 4x4 block into 8 bytes, so an 8x4 texture is 2 blocks, or 16 bytes. Storing 0
// makes the header damaged, and kValid differs from it only in that field.
const std::string kDamaged = DdsFile("DXT1", 8, 4, 0);  // expected 16
const std::string kValid = DdsFile("DXT1", 8, 4, 16);

// The repaired member appears only in fix answers; check entries end after expected.
std::string DamagedEntry(const std::wstring& file, const char* repaired = nullptr) {
    std::string entry =
        "{\"file\":" + JsonString(file) + ",\"format\":\"DXT1\",\"size\":\"8x4\",\"stored\":0,\"expected\":16";
    if (repaired) entry += std::string(",\"repaired\":") + repaired;
    return entry + "}";
}

// This tail closes every answer object, so tests append it after all other members.
const char kNote[] =
    "\"note\":\"damaged = dwPitchOrLinearSize/flags the Metin2 client cannot read (black or empty texture); pixels "
    "are never changed\"}\n";

// The path as it stands inside a JSON string.
std::string Escaped(const std::wstring& path) {
    // JsonString adds the surrounding quotes, which are cut off so the path can be matched inside
    // a longer message.
    const std::string quoted = JsonString(path);
    return quoted.substr(1, quoted.size() - 2);
}

// The folders a fix run made directly under <base>\_revizer_backup, named <stamp>-dds.
std::vector<std::wstring> RunBackupFolders(const std::wstring& base) {
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW found;
    // Only names ending in -dds directly under the backup folder match, so the earlier run's
    // folder is counted too; a missing backup folder gives an empty list.
    const HANDLE search = FindFirstFileW((base + L"\\_revizer_backup\\*-dds").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return folders;
    do {
        folders.push_back(base + L"\\_revizer_backup\\" + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return folders;
}

// The client folder holds one damaged texture, one valid texture with an upper-case extension, one
// DX10 file listed as unsupported, one .dds that is not a texture, a text file, and a damaged copy
// inside an earlier backup folder.
struct DdsFolder {
    TempFolder temp;
    std::wstring base = temp / L"client";
    std::wstring damaged = base + L"\\sub\\a.dds";
    std::wstring valid = base + L"\\b.DDS";
    std::wstring unsupported = base + L"\\c.dds";
    std::wstring notDds = base + L"\\d.dds";
    std::wstring oldCopy = base + L"\\_revizer_backup\\20200101-000000-dds\\sub\\a.dds";

    DdsFolder() {
        EXPECT_TRUE(WriteFileBytes(damaged, kDamaged));
        EXPECT_TRUE(WriteFileBytes(valid, kValid));
        EXPECT_TRUE(WriteFileBytes(unsupported, DdsFile("DX10", 8, 4, 0)));
        EXPECT_TRUE(WriteFileBytes(notDds, "not a texture"));
        EXPECT_TRUE(WriteFileBytes(base + L"\\readme.txt", "text"));
        EXPECT_TRUE(WriteFileBytes(oldCopy, kDamaged));  // an earlier run's copy: never looked at
    }

    // The order the folder walk lists these files in.
    std::string Expected(const std::string& mode, const std::string& damagedEntries, const std::string& fixPart) const {
        // Once nothing is damaged, the repaired file counts as valid, so valid goes from 1 to 2.
        // files stays 4 because readme.txt and everything under _revizer_backup are left out. The
        // object stays open so the caller can add backup and kNote.
        return "{\"ok\":true,\"mode\":\"" + mode + "\",\"files\":4,\"valid\":" + (damagedEntries.empty() ? "2" : "1") +
               ",\"damaged_count\":" + (damagedEntries.empty() ? "0" : "1") + fixPart + ",\"damaged\":[" +
               damagedEntries + "],\"unsupported\":[" + JsonString(unsupported) + "],\"not_dds\":1,";
    }
};

TEST(DdsCommand, CheckReportsWithoutChangingAndFixRepairsWithOneBackup) {
    DdsFolder folder;
    const auto check = RunCompact({L"dds", L"check", folder.base});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.output, folder.Expected("check", DamagedEntry(folder.damaged), "") + kNote);
    EXPECT_EQ(ReadFileBytes(folder.damaged), kDamaged);
    // check makes no backup folder of its own.
    EXPECT_EQ(RunBackupFolders(folder.base).size(), 1u);  // only the old copy's folder

    // The action word is matched regardless of case.
    const auto fix = RunCompact({L"dds", L"FIX", folder.base});
    EXPECT_EQ(fix.exitCode, 0);
    std::vector<std::wstring> backups = RunBackupFolders(folder.base);
    ASSERT_EQ(backups.size(), 2u);
    // The new folder is whichever of the two is not the earlier run's.
    const std::wstring backup =
        backups[0] == folder.base + L"\\_revizer_backup\\20200101-000000-dds" ? backups[1] : backups[0];
    EXPECT_EQ(fix.output, folder.Expected("fix", DamagedEntry(folder.damaged, "true"), ",\"repaired\":1") +
                              "\"backup\":[" + JsonString(backup) + "]," + kNote);
    // The backup keeps the path below the client folder, so the copy sits at sub\a.dds.
    EXPECT_EQ(ReadFileBytes(backup + L"\\sub\\a.dds"), kDamaged);
    // After the repair the file equals kValid byte for byte: only the linear size field changed.
    EXPECT_EQ(ReadFileBytes(folder.damaged), kValid);
    EXPECT_EQ(ReadFileBytes(folder.valid), kValid);
    EXPECT_EQ(ReadFileBytes(folder.oldCopy), kDamaged);

    // Nothing is left to repair, and the copies of the first run are not found.
    const auto again = RunCompact({L"dds", L"fix", folder.base});
    EXPECT_EQ(again.exitCode, 0);
    // With nothing repaired, the answer carries no backup member.
    EXPECT_EQ(again.output, folder.Expected("fix", "", ",\"repaired\":0") + kNote);
}

// Two damaged files, each alone in its own folder.
struct TwoDamagedFiles {
    TempFolder temp;
    std::wstring first = temp / L"one\\x.dds";
    std::wstring second = temp / L"two\\y.dds";

    TwoDamagedFiles() {
        EXPECT_TRUE(WriteFileBytes(first, kDamaged));
        EXPECT_TRUE(WriteFileBytes(second, kDamaged));
    }
};

TEST(DdsCommand, NamedFilesBackUpBesideThemselvesUnlessNoBackup) {
    const TwoDamagedFiles files;
    const TempFolder& temp = files.temp;
    const std::wstring& first = files.first;
    const std::wstring& second = files.second;

    // Files named on the command line each get a backup folder beside themselves rather than one
    // shared folder.
    const auto run = RunCompact({L"dds", L"fix", second, first});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::wstring> firstBackups = RunBackupFolders(temp / L"one");
    const std::vector<std::wstring> secondBackups = RunBackupFolders(temp / L"two");
    ASSERT_EQ(firstBackups.size(), 1u);
    ASSERT_EQ(secondBackups.size(), 1u);
    // Entries in argument order, backup folders in ascending order.
    EXPECT_EQ(run.output,
              "{\"ok\":true,\"mode\":\"fix\",\"files\":2,\"valid\":0,\"damaged_count\":2,\"repaired\":2,"
              "\"damaged\":[" +
                  DamagedEntry(second, "true") + "," + DamagedEntry(first, "true") + "],\"backup\":[" +
                  JsonString(firstBackups[0]) + "," + JsonString(secondBackups[0]) + "]," + kNote);
    EXPECT_EQ(ReadFileBytes(firstBackups[0] + L"\\x.dds"), kDamaged);
    EXPECT_EQ(ReadFileBytes(first), kValid);

    const std::wstring third = temp / L"three\\z.dds";
    ASSERT_TRUE(WriteFileBytes(third, kDamaged));
    // --no-backup may follow the file names.
    const auto bare = RunCompact({L"dds", L"fix", third, L"--no-backup"});
    EXPECT_EQ(bare.exitCode, 0);
    // Without a backup the answer has no backup member at all.
    EXPECT_EQ(bare.output,
              "{\"ok\":true,\"mode\":\"fix\",\"files\":1,\"valid\":0,\"damaged_count\":1,\"repaired\":1,"
              "\"damaged\":[" +
                  DamagedEntry(third, "true") + "]," + kNote);
    EXPECT_EQ(ReadFileBytes(third), kValid);
    EXPECT_FALSE(FileExists(temp / L"three\\_revizer_backup"));
}

TEST(DdsCommand, LockedFileIsListedAsFailedAndTheRunStillSucceeds) {
    TempFolder temp;
    const std::wstring file = temp / L"locked.dds";
    ASSERT_TRUE(WriteFileBytes(file, kDamaged));
    // Other handles may only read the held file, so the command can copy it but cannot rewrite it.
    const qor::test::HeldFile held(file, FILE_SHARE_READ);
    ASSERT_TRUE(held.Held());

    // The failed write is reported in the answer, not through the exit code.
    const auto run = RunCompact({L"dds", L"fix", file});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::wstring> backups = RunBackupFolders(temp.Path());
    ASSERT_EQ(backups.size(), 1u);
    // ok is false, repaired is 0, the entry says repaired false, and the file is listed under
    // failed; the backup made before the write remains.
    EXPECT_EQ(run.output,
              "{\"ok\":false,\"mode\":\"fix\",\"files\":1,\"valid\":0,\"damaged_count\":1,\"repaired\":0,"
              "\"damaged\":[" +
                  DamagedEntry(file, "false") + "],\"failed\":[" + JsonString(file) + "],\"backup\":[" +
                  JsonString(backups[0]) + "]," + kNote);
    EXPECT_EQ(ReadFileBytes(backups[0] + L"\\locked.dds"), kDamaged);
    EXPECT_EQ(ReadFileBytes(file), kDamaged);
}

TEST(DdsCommand, FailedBackupStopsTheRunBeforeTouchingTheFile) {
    const TwoDamagedFiles files;
    const TempFolder& temp = files.temp;
    const std::wstring& first = files.first;
    const std::wstring& second = files.second;
    // A file where the backup folder belongs: the copy cannot be made.
    ASSERT_TRUE(WriteFileBytes(temp / L"two\\_revizer_backup", "in the way"));

    // Files are handled in argument order, so first is repaired before the backup of second fails.
    const auto run = RunCompact({L"dds", L"fix", first, second});
    // A failed backup ends the whole run with exit code 2 and a single error object instead of the
    // usual answer.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, ErrorOutput("backup failed for " + Escaped(second) + "; nothing was changed for this file"));
    EXPECT_EQ(ReadFileBytes(first), kValid);  // repaired before the failure, stays repaired
    EXPECT_EQ(ReadFileBytes(second), kDamaged);
}

// A file named through the device namespace: its backup folder would be made along a device
// path, so the run stops before making any folder or touching the file.
// The device form of a real file names no file: nothing is backed up along it or changed.
TEST(DdsCommand, ADevicePathIsNoTarget) {
    const TempFolder temp;
    const std::wstring file = temp / L"one\\a.dds";
    ASSERT_TRUE(WriteFileBytes(file, kDamaged));
    const std::wstring device = L"\\\\.\\" + file;

    const auto run = RunCompact({L"dds", L"fix", device});
    // The device path is reported as not found, a usage error with exit code 1, before any folder
    // is made.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, ErrorOutput("not found: " + Escaped(device)));
    EXPECT_EQ(ReadFileBytes(file), kDamaged);
    EXPECT_FALSE(FileExists(temp / L"one\\_revizer_backup"));
}

TEST(DdsCommand, DamagedListStopsAt500) {
    TempFolder temp;
    // 501 damaged files, one more than the list holds.
    for (int i = 0; i < 501; ++i) ASSERT_TRUE(WriteFileBytes(temp / (L"t" + std::to_wstring(i) + L".dds"), kDamaged));
    const auto run = RunCompact({L"dds", L"check", temp.Path()});
    EXPECT_EQ(run.exitCode, 0);
    // All 501 files are counted, but damaged_count and the damaged list stop at 500.
    EXPECT_NE(run.output.find("\"files\":501,\"valid\":0,\"damaged_count\":500,\"damaged\":["), std::string::npos);
    // Each damaged entry has exactly one expected member, so counting them counts the entries.
    EXPECT_EQ(qor::cli::test::MemberNumbers(run.output, "expected").size(), 500u);
}

TEST(DdsCommand, UsageErrors) {
    TempFolder temp;
    ASSERT_TRUE(WriteFileBytes(temp / L"a.txt", "text"));
    const std::wstring missing = temp / L"nothing";
    const struct {
        std::vector<std::wstring> words;
        std::string message;
    } cases[] = {
        {{L"dds"}, "missing dds action (check or fix) (see DivozeCli help)"},
        {{L"dds", L"scan", temp.Path()}, "dds action must be check or fix"},
        {{L"dds", L"Check"}, "dds check needs files or folders"},
        {{L"dds", L"fix", temp.Path(), temp / L"a.txt"}, "not a .dds file: " + Escaped(temp / L"a.txt")},
        {{L"dds", L"check", missing}, "not found: " + Escaped(missing)},
        {{L"dds", L"check", temp.Path(), L"--out", L"x"}, "unknown option --out for this command (see DivozeCli help)"},
    };
    // Each case is refused with exit code 1 and one error object. The cases are a missing or
    // unknown action, an action with no paths (even spelled Check), a named file without the .dds
    // extension beside a valid folder, a missing path, and an option dds does not take.
    for (const auto& c : cases) {
        const auto run = RunCompact(c.words);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_EQ(run.output, ErrorOutput(c.message));
    }
}

}  // namespace
}  // namespace qor::cli
