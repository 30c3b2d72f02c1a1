/*
 * Checks the text helpers of the console program. They split a command line into words with
 * quotes, read operation files line by line and whole files at once, and convert between UTF-8,
 * ANSI and wide text. They also build messages whose fixed parts are translated. Failures arrive
 * as cli::Error: kExitUsage for bad input and kExitFailed for unreadable files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "core/Translation.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using test::ErrorOf;

TEST(SplitQuotedWords, Cases) {
    // Runs of spaces and tabs count as one separator and give no empty words; only a pair of
    // quotes yields an empty word. Quotes may sit inside a word and merge with the text around
    // them, and the flag marks a word with any quoted part.
    const struct {
        std::wstring line;
        std::vector<std::wstring> words;
        std::vector<bool> quoted;
    } cases[] = {
        {L"add 2200102  512\t480 rot=45", {L"add", L"2200102", L"512", L"480", L"rot=45"}, {0, 0, 0, 0, 0}},
        {L"   ", {}, {}},
        {L"a \"\" b", {L"a", L"", L"b"}, {0, 1, 0}},
        {L"name=\"two words\"x next", {L"name=two wordsx", L"next"}, {1, 0}},
        {L"\"square\"", {L"square"}, {1}},
        {L"say \"a\tb\"", {L"say", L"a\tb"}, {0, 1}},
    };
    // Each line is split twice, to show that leaving out the flag vector changes none of the
    // words.
    for (const auto& c : cases) {
        std::vector<bool> quoted;
        EXPECT_EQ(SplitQuotedWords(c.line, &quoted), c.words) << c.line;
        EXPECT_EQ(quoted, c.quoted) << c.line;
        EXPECT_EQ(SplitQuotedWords(c.line), c.words) << c.line;
    }
    const Error error = ErrorOf([] { SplitQuotedWords(L"add \"open 1"); });
    // The message repeats the whole line, unclosed quote included.
    EXPECT_EQ(error.message, "missing closing quote in: add \"open 1");
    EXPECT_EQ(error.exitCode, kExitUsage);
}

TEST(ReadOperationLines, KeepsOnlyRealLines) {
    qor::test::TempFolder folder;
    const std::wstring path = folder / L"ops.txt";
    // Lines end in CRLF, LF or a lone CR at the end of the file, and the file opens with a UTF-8
    // byte order mark that must not reach the first line.
    ASSERT_TRUE(qor::test::WriteFileBytes(path,
                                          "\xEF\xBB\xBF"
                                          "ground all\r\n"
                                          "   # a comment\r\n"
                                          "\t\r\n"
                                          "\n"
                                          "  raise 10 10 radius=5 amount=2  \r\n"
                                          "add 1 2 3 # not a comment\n"
                                          "#last\n"
                                          "water-erase 1 1 radius=2\r"));
    // Blank lines, whitespace-only lines and lines starting with '#' after spaces vanish. Leading
    // spaces are dropped but trailing ones stay, and a '#' later in a line is ordinary text.
    EXPECT_EQ(ReadOperationLines(path),
              (std::vector<std::wstring>{L"ground all", L"raise 10 10 radius=5 amount=2  ",
                                         L"add 1 2 3 # not a comment", L"water-erase 1 1 radius=2"}));
}

TEST(ReadWholeFile, DropsTheByteOrderMarkAndReportsUnreadableFiles) {
    qor::test::TempFolder folder;
    ASSERT_TRUE(qor::test::WriteFileBytes(folder / L"bom.txt",
                                          "\xEF\xBB\xBF"
                                          "a\r\nb"));
    ASSERT_TRUE(qor::test::WriteFileBytes(folder / L"short.txt", "\xEF\xBB"));
    EXPECT_EQ(ReadWholeFile(folder / L"bom.txt"), "a\r\nb");
    // Only the full three-byte mark is dropped; a file holding just its first two bytes comes back
    // unchanged.
    EXPECT_EQ(ReadWholeFile(folder / L"short.txt"), "\xEF\xBB");

    // The folder does not exist and its name is not ASCII, so the message must show the path
    // converted to UTF-8.
    const std::wstring missing = folder / L"Gr\u00FC\u00DFe\\ops.txt";
    const Error error = ErrorOf([&] { ReadOperationLines(missing); });
    EXPECT_EQ(error.message, "cannot read " + Utf8FromWide(missing));
    EXPECT_EQ(error.exitCode, kExitFailed);
    // A folder cannot be read as a file and gives the same message.
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(folder.Path()); }).message, "cannot read " + Utf8FromWide(folder.Path()));
}

TEST(TextConversions, EmptyInEmptyOut) {
    EXPECT_EQ(Utf8FromWide(L""), "");
    EXPECT_EQ(WideFromUtf8(""), L"");
    EXPECT_EQ(WideFromAnsi(""), L"");
    // A byte that cannot start a UTF-8 sequence becomes U+FFFD instead of failing the whole
    // conversion.
    EXPECT_EQ(WideFromUtf8("\xC3\xBC\xFF"), L"\u00FC\uFFFD");
    EXPECT_EQ(WideFromAnsi("\xFC"), L"\u00FC");
}

// Only the fixed source text of a message is translated; a folder that happens to be named
// like a word of the table ("Karten" is German for maps) must come out as it is.
TEST(Message, TranslatesFixedTextsAndKeepsValues) {
    ASSERT_TRUE(SetLanguage(L"en"));
    const std::wstring folder = L"D:\\Karten\\Neue Map";
    const Message message = Message().Fixed(L"Keine Karte geladen.").Value(L" ").Value(folder);
    // The fixed part is looked up in the table for the language set above; the values are joined
    // unchanged, even though they contain words of the table.
    EXPECT_EQ(message.Text(), L"No map loaded. D:\\Karten\\Neue Map");
    EXPECT_EQ(Message().Fixed(L"Neue Map").Text(), L"New map");

    // The exit code 2 passed here comes out as kExitFailed.
    const Error error = ErrorOf([&] { ThrowCliErrorWide(Message().Fixed(L"Neue Map").Value(L": " + folder), 2); });
    EXPECT_EQ(error.message, "New map: D:\\Karten\\Neue Map");
    EXPECT_EQ(error.exitCode, kExitFailed);
}

}  // namespace
}  // namespace qor::cli
