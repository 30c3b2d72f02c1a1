// Copying over a file: the target is replaced whatever it held, and a failure says so. A path
// that names no file is refused by every call before the system sees it.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

TEST(CopyFileOver, ReplacesAnExistingTargetAndMakesAMissingOne) {
    const TempFolder temp;
    const std::wstring source = temp / L"new.png";
    ASSERT_TRUE(WriteFileBytes(source, "fresh picture"));
    const struct {
        const wchar_t* target;
        const char* before;  // nullptr: no file there yet
    } cases[] = {
        {L"missing.png", nullptr},
        {L"longer.png", "a picture left over from an earlier run, longer than the new one"},
        {L"empty.png", ""},
    };
    for (const auto& test : cases) {
        const std::wstring target = temp / test.target;
        if (test.before != nullptr) {
            ASSERT_TRUE(WriteFileBytes(target, test.before));
        }
        EXPECT_TRUE(CopyFileOver(source, target)) << GetLastError();
        EXPECT_EQ(ReadFileBytes(target), "fresh picture");
    }
    EXPECT_EQ(ReadFileBytes(source), "fresh picture");
}

TEST(CopyFileOver, FailsWithTheSystemsReasonAndLeavesTheTarget) {
    const TempFolder temp;
    const std::wstring target = temp / L"kept.png";
    ASSERT_TRUE(WriteFileBytes(target, "kept"));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CopyFileOver(temp / L"absent.png", target));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_FALSE(FileExists(temp / L"absent.png"));
}

// The system stops at a NUL: checked as a whole, "outside.txt\0\..\inside.txt" would be the
// inside file while the outside one is opened. A device answers as a file under Wine.
TEST(FileCalls, RefuseAPathThatHoldsANulOrNamesADevice) {
    const TempFolder temp;
    const std::wstring outside = temp / L"outside.txt";
    const std::wstring inside = temp / L"inside.txt";
    ASSERT_TRUE(WriteFileBytes(outside, "outside"));
    ASSERT_TRUE(WriteFileBytes(inside, "inside"));
    const std::wstring nul(1, L'\0');
    const std::wstring refused[] = {outside + nul + L"\\..\\inside.txt", outside + nul, temp / L"con",
                                    temp / L"x\\..\\aux.txt", temp / L"com1.txt"};
    for (const std::wstring& path : refused) {
        SCOPED_TRACE(testing::Message() << "path " << path.c_str());
        EXPECT_FALSE(IsRegularFile(path));
        EXPECT_FALSE(IsDirectory(path));
        std::uint64_t size = 0;
        EXPECT_FALSE(QueryFileSize(path, size));
        std::string bytes;
        EXPECT_FALSE(ReadWholeFile(path, bytes));
        EXPECT_TRUE(bytes.empty());
        char first = 0;
        EXPECT_FALSE(ReadFileRange(path, 0, &first, 1));
        EXPECT_FALSE(OpenExistingFile(path, false).Valid());
        EXPECT_FALSE(PathExistsOrThrow(path));
        EXPECT_FALSE(IsRegularFileOrThrow(path));
        EXPECT_FALSE(NamesSameFile(path, outside));
        EXPECT_FALSE(CopyFileOver(path, temp / L"copy.txt"));
        EXPECT_FALSE(FileExists(temp / L"copy.txt"));
        EXPECT_FALSE(CopyFileOver(inside, path));
        unsigned long error = 0;
        EXPECT_FALSE(WriteWholeFile(path, "written", WriteMode::kTruncateAndFlush, error));
        EXPECT_EQ(error, static_cast<unsigned long>(ERROR_INVALID_NAME));
    }
    EXPECT_EQ(ReadFileBytes(outside), "outside");
    EXPECT_EQ(ReadFileBytes(inside), "inside");
}

}  // namespace
}  // namespace qor
