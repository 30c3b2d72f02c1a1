// Effect scripts as documents: the tokeniser's lines, tokens, offsets and blocks, the check
// that accepts a text as an effect script, and reading a file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/effects/MseDocument.h"
#include "tests/support/ReaderShapes.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// Compared exactly. kInvalid is for a readable text that is refused; kUnreadable is for a file
// that cannot be read, is empty or is too large.
const std::wstring kInvalid = L"Keine gültige MSE-Datei: Effektgruppen oder Klammern fehlen.";
const std::wstring kUnreadable = L"MSE-Datei nicht lesbar, leer oder zu groß.";

// Each line as its tokens joined by "|", then " @" and its block.
std::vector<std::string> Describe(const std::vector<MseLine>& lines) {
    std::vector<std::string> described;
    for (const MseLine& line : lines) {
        std::string text;
        // The first token goes in without a separator; a line with no tokens is described as " @"
        // plus its block.
        for (const MseToken& token : line.tokens) (text += text.empty() ? "" : "|") += token.text;
        described.push_back(text + " @" + line.block);
    }
    return described;
}

TEST(MseTokenizer, LinesTokensAndBlocks) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        bool wellFormed;
    };
    // A brace line's block is the lowercased name waiting for it, or the block it closes; lines
    // outside any block have none. A line starting with # or //, or a token starting with //, is a
    // comment from there on. Inside a token # and // are plain text, as is everything between
    // quotes.
    const Case cases[] = {
        {"empty text", "", {}, true},
        {"blocks: a brace line names the block it opens or closes",
         "Group Particle\n{\n    List TimeEventColorRed\n    {\n        0 1\n    }\n}\n",
         {"Group|Particle @", "{ @particle", "List|TimeEventColorRed @particle", "{ @timeeventcolorred",
          "0|1 @timeeventcolorred", "} @timeeventcolorred", "} @particle"},
         true},
        {"comments, quotes and a last line without a line feed",
         "# Group Mesh\n// Group Mesh\nTex \"a b#c.dds\" a#b.dds x//y // z\n\"q\"",
         {" @", " @", "Tex|\"a b#c.dds\"|a#b.dds|x//y @", "\"q\" @"},
         true},
        {"carriage returns end tokens", "Group Mesh\r\n{\r\nKey 1\r\n}\r\n",
         {"Group|Mesh @", "{ @mesh", "Key|1 @mesh", "} @mesh"}, true},
        {"a brace behind the name leaves it pending", "Group Particle {\n}\n", {"Group|Particle|{ @", "} @"}, false},
        {"an open quote drops the rest of its line", "Group Particle\n{\nA b \"open\n}\n",
         {"Group|Particle @", "{ @particle", "A|b @particle", "} @particle"}, false},
        {"a closing line with more tokens still closes", "Group Mesh\n{\n} trailing\n",
         {"Group|Mesh @", "{ @mesh", "}|trailing @mesh"}, true},
        {"a keyword without a name", "Group\n{\n}\n", {"Group @", "{ @", "} @"}, false},
        // The second name is refused; the first still waits for its brace.
        {"two keywords before a brace", "Group A\nGroup B\n{\n}\n", {"Group|A @", "Group|B @", "{ @a", "} @a"},
         false},
        {"an unopened close", "}\n", {"} @"}, false},
        {"an unclosed block", "Group Mesh\n{\n", {"Group|Mesh @", "{ @mesh"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so a tokeniser that never wrote it would
        // fail.
        bool wellFormed = !c.wellFormed;
        EXPECT_EQ(Describe(TokenizeMse(c.text, &wellFormed)), c.lines);
        EXPECT_EQ(wellFormed, c.wellFormed);
    }
}

TEST(MseTokenizer, OffsetsAndLineEndsAreBytesOfTheText) {
    const std::string text = "Group Mesh\r\n{\r\n\tKey  \"v 1\"\r\n}";
    const std::vector<MseLine> lines = TokenizeMse(text);
    ASSERT_EQ(lines.size(), 4u);
    // The first line, "Group Mesh\r\n", spans bytes 0 to 12. "{\r\n" then ends at 15, where the
    // tab begins the third line.
    EXPECT_EQ(lines[0].start, 0u);
    EXPECT_EQ(lines[0].end, 12u);  // past the line feed
    EXPECT_EQ(lines[2].start, 15u);
    const MseToken& quoted = lines[2].tokens[1];
    // The tab is at 15, Key at 16 to 18, then two spaces, so the quote opens at 21; the token
    // keeps both quotes, length 5.
    EXPECT_EQ(quoted.offset, 21u);
    EXPECT_EQ(quoted.length, 5u);
    EXPECT_EQ(text.substr(quoted.offset, quoted.length), "\"v 1\"");
    // The last line has no line feed and ends at the end of the text.
    EXPECT_EQ(lines[3].end, text.size());
    for (const MseLine& line : lines) {
        // Every token's text is exactly the bytes at its offset.
        for (const MseToken& token : line.tokens) EXPECT_EQ(text.substr(token.offset, token.length), token.text);
    }
}

// A line of many short tokens is held as views of the text, its list without spare room: a
// copy of each token would take many times the text.
TEST(MseTokenizer, ALineOfManyTokensIsHeldAsViewsOfTheText) {
    const std::string text = test::MseOneLineTokens(1);
    // The third line holds 400,001 tokens.
    const std::vector<MseLine> lines = TokenizeMse(text);
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<MseToken>& tokens = lines[2].tokens;
    ASSERT_EQ(tokens.size(), 400001u);
    // No spare room is reserved beyond the tokens.
    EXPECT_EQ(tokens.capacity(), tokens.size());
    // Each token's text points into the given string, not at a copy.
    for (const MseToken& token : tokens) ASSERT_EQ(token.text.data(), text.data() + token.offset);
}

TEST(MseTokenizer, VisitingHandsOutTheSameLinesOneAtATime) {
    // The trailing "Group" has no name and no brace, so the text is not well formed.
    const std::string text = "Group Mesh\r\n{\r\n\tKey  \"v 1\"\r\n}\r\nGroup";
    // Starts true so that TokenizeMse is seen to clear it.
    bool listed = true;
    const std::vector<std::string> expected = Describe(TokenizeMse(text, &listed));
    std::vector<MseLine> visited;
    bool wellFormed = true;
    // Returns true once every line has been visited.
    EXPECT_TRUE(VisitMseLines(
        text,
        [&visited](const MseLine& line) {
            visited.push_back(line);
            return true;
        },
        &wellFormed));
    EXPECT_EQ(Describe(visited), expected);
    EXPECT_FALSE(wellFormed);
    EXPECT_FALSE(listed);
    // A visit that says stop ends the walk there.
    std::size_t seen = 0;
    // The visit returns false on the second line, so two lines are seen and the walk reports
    // false.
    EXPECT_FALSE(VisitMseLines(text, [&seen](const MseLine&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2u);
}

TEST(MseDocument, AcceptsOnlyWellFormedTextsWithAnEffectGroup) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // An effect group is a Group line named Particle or Mesh in any case, followed by a brace
    // line. Names with more after them, a List, or a group only in comments do not count. A zero
    // byte, an open quote or a brace on the group line also refuses the text.
    const Case cases[] = {
        {"an empty particle group", "Group Particle\n{\n}\n", true},
        {"a mesh group in capitals", "GROUP MESH\r\n{\r\n}", true},
        {"only suffixed names", "Group Particle00\n{\n}\nGroup MeshGroup\n{\n}\n", false},
        {"brace on the group line", "Group Particle {\n}\n", false},
        {"group behind comments", "// Group Particle\n# Group Mesh\n", false},
        {"a zero byte", std::string("Group Mesh\n{\n}\n\0", 16), false},
        {"an open quote", "Group Mesh\n{\nMeshFileName \"a.mde\n}\n", false},
        {"a list line names no effect group", "List Particle\n{\n}\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MseDocument document;
        // Earlier contents, so a refused text can be seen to leave them.
        document.text = "kept";
        document.sourcePath = L"C:\\kept.mse";
        std::wstring message = L"old";
        EXPECT_EQ(document.SetText(c.text, message), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(document.text, c.text);
            // An accepted text has no source file, so the path is cleared, and so is the message.
            EXPECT_TRUE(document.sourcePath.empty());
            EXPECT_TRUE(message.empty());
        } else {
            EXPECT_EQ(document.text, "kept");
            EXPECT_EQ(document.sourcePath, L"C:\\kept.mse");
            EXPECT_EQ(message, kInvalid);
        }
    }
}

TEST(MseDocument, ReadsFilesUpToSixteenMebibytes) {
    test::TempFolder folder;
    const std::string head = "Group Particle\n{\n}\n#";
    // Exactly kMseMaxFileBytes: a comment line of x characters fills the file after the particle
    // group.
    const std::string largest = head + std::string(kMseMaxFileBytes - head.size(), 'x');
    ASSERT_TRUE(test::WriteFileBytes(folder / L"largest.mse", largest));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"larger.mse", largest + "x"));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"empty.mse", ""));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"bad.mse", "Group Particle\n{\n"));

    MseDocument document;
    std::wstring message;
    // One byte too many, an empty file, or no file at all: each gives kUnreadable.
    for (const wchar_t* name : {L"larger.mse", L"empty.mse", L"missing.mse"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(document.Read(folder / name, message));
        EXPECT_EQ(message, kUnreadable);
    }
    // Readable but unclosed, so refused as not an effect script.
    EXPECT_FALSE(document.Read(folder / L"bad.mse", message));
    EXPECT_EQ(message, kInvalid);
    // None of the failed reads loaded anything.
    EXPECT_TRUE(document.Empty());

    ASSERT_TRUE(document.Read(folder / L"largest.mse", message));
    EXPECT_EQ(document.text.size(), kMseMaxFileBytes);
    EXPECT_EQ(document.sourcePath, folder / L"largest.mse");
    // A failed read keeps what was read before.
    EXPECT_FALSE(document.Read(folder / L"bad.mse", message));
    EXPECT_EQ(document.sourcePath, folder / L"largest.mse");
    EXPECT_EQ(document.text.size(), kMseMaxFileBytes);
}

}  // namespace
}  // namespace qor
