/*
 * Checks LineReader against bytes written to a temporary file: ReadAllLines drains Next and
 * records each line's text together with LineHadLf and LineWasCut, and the tests compare those
 * records with what the bytes should split into, around the read buffer's edges, for overlong
 * lines and for a missing file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/LineReader.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

struct ReadLine {
    std::string text;
    bool hadLf;
    bool cut;
    bool operator==(const ReadLine& other) const {
        return text == other.text && hadLf == other.hadLf && cut == other.cut;
    }
};

std::vector<ReadLine> ReadAllLines(const std::string& bytes) {
    TempFolder folder;
    EXPECT_TRUE(WriteFileBytes(folder / L"lines.txt", bytes));
    LineReader reader(folder / L"lines.txt");
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.FileSize(), bytes.size());
    // Each line is copied out of its view into a std::string, since the reader goes out of scope
    // at return.
    std::vector<ReadLine> lines;
    std::string_view line;
    while (reader.Next(line)) lines.push_back({std::string(line), reader.LineHadLf(), reader.LineWasCut()});
    return lines;
}

TEST(LineReader, SplitsAtLfAcrossBufferBoundaries) {
    // Lengths around the 64 KB read size, so that lines start, end and run over its edges.
    std::string bytes;
    std::vector<ReadLine> expected;
    // Each line is filled with its own letter, 'a' plus its index, so a split in the wrong place
    // shows up as a wrong letter.
    for (const std::size_t length : {0u, 5u, 65530u, 7u, 0u, 70000u, 65536u, 131071u, 1u, 3u}) {
        std::string text(length, static_cast<char>('a' + expected.size()));
        // A CR inside a line stays text: only LF ends a line.
        if (length > 2) text[length / 2] = '\r';
        bytes += text + "\n";
        expected.push_back({text, true, false});
    }
    bytes += "tail\r";
    // Without a final LF the last line still comes, with its trailing CR kept and hadLf false.
    expected.push_back({"tail\r", false, false});
    EXPECT_EQ(ReadAllLines(bytes), expected);

    EXPECT_EQ(ReadAllLines("a\n"), (std::vector<ReadLine>{{"a", true, false}}));
    EXPECT_EQ(ReadAllLines("\n"), (std::vector<ReadLine>{{"", true, false}}));
    EXPECT_TRUE(ReadAllLines("").empty());
}

TEST(LineReader, CutsOverlongLinesAndReadsOnAfterThem) {
    const std::size_t limit = LineReader::kMaxLineBytes;
    const std::string giant = std::string(limit, 'x') + std::string(limit * 2, 'y');
    // The first giant line ends in LF; the second ends the file without one.
    const std::vector<ReadLine> lines = ReadAllLines("first\n" + giant + "\nlast\n" + giant);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (ReadLine{"first", true, false}));
    // Only the first kMaxLineBytes bytes are kept; the 2 * kMaxLineBytes 'y' bytes after them are
    // skipped up to the LF, and "last" is read normally.
    EXPECT_EQ(lines[1], (ReadLine{std::string(limit, 'x'), true, true}));
    EXPECT_EQ(lines[2], (ReadLine{"last", true, false}));
    EXPECT_EQ(lines[3], (ReadLine{std::string(limit, 'x'), false, true}));

    // A line of exactly kMaxLineBytes is not cut.
    EXPECT_EQ(ReadAllLines(std::string(limit, 'z')), (std::vector<ReadLine>{{std::string(limit, 'z'), false, false}}));
}

TEST(LineReader, MissingFileGivesNoLines) {
    TempFolder folder;
    LineReader reader(folder / L"missing.txt");
    EXPECT_FALSE(reader.IsOpen());
    std::string_view line;
    EXPECT_FALSE(reader.Next(line));
}

}  // namespace
}  // namespace qor
