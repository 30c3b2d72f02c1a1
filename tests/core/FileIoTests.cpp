// Copying over a file: the target is replaced whatever it held, and a failure says so.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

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

}  // namespace
}  // namespace qor
