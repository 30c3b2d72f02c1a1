/*
 * Tests the job file layer on its own, with literal inputs and exact expected values. It covers
 * reading a job file's raw bytes, splitting them into key and value entries, splitting a value on
 * '|', reading fields as numbers, building the result text from step objects, and writing that
 * text to the result path. The expectations here fix the parser's edge cases, such as keys keeping
 * their case and blanks and at most one CR being dropped per line.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <limits>
#include <string>
#include <vector>

#include "editor/app/JobFile.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using Fields = std::vector<std::wstring>;

TEST(JobFile, ReadsKeyValueLinesAsTheCommandLineProgramWritesThem) {
    // Of these twelve lines, the comment line, the blank line and the line without '=' give no
    // entry, so nine entries remain in file order.
    const std::string bytes =
        "# written by hand\r\n"
        "result=C:\\out\\r.json\r\n"
        "\r\n"
        "no equals sign\n"
        "map=C:\\maps\\\xC3\xA4pfel\n"  // UTF-8 value
        "render=a.png|1=2|top\r\r\n"    // only one CR is dropped; "=" inside the value
        "Render=x\n"                    // keys keep their case
        " save=1\n"                     // and their blanks
        "=empty key\n"
        "\xEF\xBB\xBFshadows=1\n"  // no byte order mark handling
        "  #x=1\n"                 // "#" only counts at the start
        "minimaps=";               // last line without LF, empty value
    const std::vector<JobEntry> entries = ParseJobEntries(bytes);
    // Values are decoded from UTF-8 to wide text while keys stay raw bytes. That is why the
    // expected keys are narrow strings and the three mark bytes stay inside the "shadows" key.
    const std::vector<std::pair<std::string, std::wstring>> expected = {
        {"result", L"C:\\out\\r.json"},
        {"map", L"C:\\maps\\\u00e4pfel"},
        {"render", L"a.png|1=2|top\r"},
        {"Render", L"x"},
        {" save", L"1"},
        {"", L"empty key"},
        {"\xEF\xBB\xBFshadows", L"1"},
        {"  #x", L"1"},
        {"minimaps", L""},
    };
    // ASSERT rather than EXPECT, because the loop below indexes both vectors by the same position.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].first) << i;
        EXPECT_EQ(entries[i].value, expected[i].second) << i;
    }
}

TEST(JobFile, MissingOrEmptyFileReadsAsNoBytes) {
    test::TempFolder folder;
    EXPECT_EQ(ReadJobFileBytes(folder / L"missing.job"), "");
    // A folder path reads as no bytes, just like a missing file, rather than failing.
    EXPECT_EQ(ReadJobFileBytes(folder.Path()), "");
    ASSERT_TRUE(test::WriteFileBytes(folder / L"a.job", "map=x\r\n"));
    EXPECT_EQ(ReadJobFileBytes(folder / L"a.job"), "map=x\r\n");
    EXPECT_TRUE(ParseJobEntries("").empty());
}

TEST(JobFile, SplitJobValueKeepsEmptyFields) {
    // An empty value gives no fields at all, while any non-empty value with n separators gives n +
    // 1 fields: a lone '|' gives two empty ones. Blanks around fields are kept.
    const std::vector<std::pair<std::wstring, Fields>> cases = {
        {L"", {}},
        {L"a", {L"a"}},
        {L"a|b|", {L"a", L"b", L""}},
        {L"a||b", {L"a", L"", L"b"}},
        {L"|", {L"", L""}},
        {L" a | b ", {L" a ", L" b "}},
    };
    for (const auto& [value, fields] : cases) EXPECT_EQ(SplitJobValue(value), fields) << testing::PrintToString(value);
}

TEST(JobFile, FieldNumbersTakeDefaultsForMissingFieldsAndZeroForText) {
    const Fields fields = {L"12.5", L"", L"abc", L"7px", L"-0.18", L"1e3", L"0x10", L"inf", L".5", L"-", L"3.e2x"};
    struct Case {
        std::size_t index;
        float expected;
    };
    // Only a decimal prefix is read. '7px' stops at 'p' and gives 7, '0x10' gives only the 0, and
    // '3.e2x' reads 3.e2 = 300. 'inf' and '-' read as 0. The empty field 1 and index 11, one past
    // the eleven fields, both take the default 99.
    const Case cases[] = {
        {0, 12.5f},  {1, 99.0f},                                          // empty field: the default
        {2, 0.0f},                                                        // letters read as 0
        {3, 7.0f},                                                        // trailing text ignored
        {4, -0.18f}, {5, 1000.0f}, {6, 0.0f},                             // decimal only
        {7, 0.0f},   {8, 0.5f},    {9, 0.0f}, {10, 300.0f}, {11, 99.0f},  // past the last field: the default
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(JobFieldFloat(fields, c.index, 99.0f), c.expected) << c.index;
}

TEST(JobFile, WholeFieldsTruncateTowardZeroAndSaturate) {
    // -3.7 gives -3, not -4. The ±1e30 values clamp to the int limits instead of overflowing, the
    // text field gives 0, and index 5 lies past the five fields so it takes the default 768.
    const Fields fields = {L"1279.9", L"-3.7", L"1e30", L"-1e30", L"width"};
    EXPECT_EQ(JobFieldWhole(fields, 0, 5), 1279);
    EXPECT_EQ(JobFieldWhole(fields, 1, 5), -3);
    EXPECT_EQ(JobFieldWhole(fields, 2, 5), std::numeric_limits<int>::max());
    EXPECT_EQ(JobFieldWhole(fields, 3, 5), std::numeric_limits<int>::min());
    EXPECT_EQ(JobFieldWhole(fields, 4, 5), 0);
    EXPECT_EQ(JobFieldWhole(fields, 5, 768), 768);
}

TEST(JobFile, ResultTextIsOneCompactObjectWithItsLineFeed) {
    JobRunState state;
    // With no steps and an empty map name, the "map" key is left out of the result entirely.
    EXPECT_EQ(JobResultText(state, L""), "{\"ok\":true,\"steps\":[]}\n");

    JsonValue step;
    // One JsonValue serves all three steps, and the expected text shows nothing carried over from
    // one step to the next.
    BeginJobStep(step, "map");
    step.Set("path", JsonWideText(L"C:\\maps\\\u00e4\"x"));
    step.Set("objects", JsonValue::FromInt(3));
    // FinishJobStep appends "ok" after the step's own fields. It adds a message only when the text
    // is non-empty.
    FinishJobStep(state, step, true, L"");
    BeginJobStep(step, "save");
    // The text is written as given, untranslated, and reaches the output as UTF-8.
    FinishJobStep(state, step, true, L"Keine Änderungen zu speichern.");
    EXPECT_TRUE(state.allOk);
    BeginJobStep(step, "render");
    FinishJobStep(state, step, false, L"");
    // One failed step turns allOk false for the whole run.
    EXPECT_FALSE(state.allOk);

    // A failed step with empty text reports the error "failed". In the path, backslashes and the
    // quote are escaped and ä appears as its two UTF-8 bytes.
    EXPECT_EQ(JobResultText(state, L"valley"),
              "{\"ok\":false,\"map\":\"valley\",\"steps\":["
              "{\"step\":\"map\",\"path\":\"C:\\\\maps\\\\\xC3\xA4\\\"x\",\"objects\":3,\"ok\":true},"
              "{\"step\":\"save\",\"ok\":true,\"message\":\"Keine \xC3\x84nderungen zu speichern.\"},"
              "{\"step\":\"render\",\"ok\":false,\"error\":\"failed\"}]}\n");
}

// The console program reads the result as soon as the editor ends: it finds the old file or
// the whole new one, and no temporary file stays beside it.
TEST(JobFile, ResultFileIsReplacedWholeOrNotAtAll) {
    test::TempFolder folder;
    const std::wstring path = folder / L"r.json";
    const auto onlyTheResultIsThere = [&] {
        int files = 0;
        WIN32_FIND_DATAW found{};
        // Only files are counted, not the '.' and '..' entries. A temporary file left beside the
        // result would make the count 2.
        const HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return false;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++files;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return files == 1;
    };
    // The old content, 100 bytes, is longer than the new, so a write that did not truncate would
    // leave trailing x's behind.
    ASSERT_TRUE(test::WriteFileBytes(path, std::string(100, 'x')));
    EXPECT_TRUE(WriteJobResultFile(path, "{}\n"));
    EXPECT_EQ(test::ReadFileBytes(path), "{}\n");
    EXPECT_TRUE(onlyTheResultIsThere());
    {
        // A reader that lets others write and delete: a direct write would truncate under it.
        test::HeldFile reader(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_TRUE(reader.Held());
        // While the reader holds the file, replacing it fails. The checks below show the old text
        // and the single file both remain.
        EXPECT_FALSE(WriteJobResultFile(path, "{\"ok\":true}\n"));
    }
    EXPECT_EQ(test::ReadFileBytes(path), "{}\n");
    EXPECT_TRUE(onlyTheResultIsThere());

    EXPECT_FALSE(WriteJobResultFile(L"", "{}\n"));
    // An empty path and a path inside folders that do not exist both fail instead of creating
    // anything.
    EXPECT_FALSE(WriteJobResultFile(folder / L"no\\such\\folder.json", "{}\n"));
}

}  // namespace
}  // namespace qor
