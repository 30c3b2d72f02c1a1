// The block text of effect scripts: groups, lists, keys and values, and the value lookups.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "editor/effects/GroupText.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

TEST(GroupText, BracesAttachOnlyAPendingNodeOnALineOfItsOwn) {
    const GroupTextNode root = ParseGroupText(
        "Group Particle\r\n"
        "{\r\n"
        "    Group Late {\r\n"  // the brace on the group line is not seen
        "    Key1 one\r\n"      // so this key still belongs to particle
        "    {\r\n"             // and this brace attaches late
        "        Inner 1\r\n"
        "    }\r\n"
        "    Group A\r\n"
        "    Group B\r\n"  // A is discarded
        "    {\r\n"
        "    }\r\n"
        "}\r\n"
        "}\r\n"      // one too many: ignored
        "{\r\n"      // no pending node: a key of the root
        "group\r\n"  // a group without a name
        "{\r\n"
        "}\r\n");
    // The particle group and the nameless group at the end; the stray brace went into root's
    // values, not its children.
    ASSERT_EQ(root.children.size(), 2u);
    const GroupTextNode& particle = root.children[0];
    EXPECT_EQ(particle.name, "particle");
    EXPECT_FALSE(particle.isList);
    // Key names are lowercased; the value is the rest of the line, leading space and carriage
    // return included.
    EXPECT_EQ(particle.values.at("key1"), " one\r");
    ASSERT_EQ(particle.children.size(), 2u);
    EXPECT_EQ(particle.children[0].name, "late");
    // GetValue trims, so the stored " 1\r" comes back as "1".
    EXPECT_EQ(particle.children[0].GetValue("inner"), "1");
    // B replaced A as the pending node when A got no brace, so A never became a child.
    EXPECT_EQ(particle.children[1].name, "b");
    // A brace with no pending node is read as a key named "{".
    EXPECT_EQ(root.values.count("{"), 1u);
    EXPECT_EQ(root.children[1].name, "");
    EXPECT_EQ(root.FindChild("particle"), &root.children[0]);
    // FindChild compares against the stored lowercased names, so "Particle" misses.
    EXPECT_EQ(root.FindChild("Particle"), nullptr);  // names are compared exactly
}

TEST(GroupText, ListsKeepTheirLinesAsRead) {
    const GroupTextNode root = ParseGroupText(
        "List TimeEventAlpha\n"
        "{\n"
        "   0.0 1.0\r\n"
        "\t# comments are skipped inside lists too\n"
        "   Key 5\n"
        "   Group Inside\n"  // a group line inside a list makes a node
        "   {\n"
        "   }\n"
        "   }trailing\n"  // not a lone closing brace: a list line
        "}\n"
        "After 1\n");
    ASSERT_EQ(root.children.size(), 1u);
    const GroupTextNode& list = root.children[0];
    EXPECT_TRUE(list.isList);
    EXPECT_EQ(list.name, "timeeventalpha");
    // Lines are kept raw, indent and carriage return included; the comment line, the group line
    // and its braces are not among them.
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.lines[0], "   0.0 1.0\r");
    EXPECT_EQ(list.lines[1], "   Key 5");
    // Only a line that is a closing brace apart from whitespace ends the list.
    EXPECT_EQ(list.lines[2], "   }trailing");
    ASSERT_EQ(list.children.size(), 1u);
    EXPECT_EQ(list.children[0].name, "inside");
    // After the list closes, later keys belong to root again.
    EXPECT_EQ(root.GetValue("after"), "1");
}

TEST(GroupText, KeysAreCaseInsensitiveAndTheLastWins) {
    const GroupTextNode root = ParseGroupText(
        "StartTime 1.5\n"
        "starttime 2.5 # remark kept in the value\n"
        "# StartTime 9\n"
        "  #Also 1\n"
        "Name \"a file.dds \"\r\n"
        "Half \"  padded  \r\n"
        "Blank    \r\n");
    // The later StartTime line replaced the first. A # after the value starts no comment, and the
    // stored value keeps it.
    EXPECT_EQ(root.values.at("starttime"), " 2.5 # remark kept in the value");
    // GetFloat reads the leading number and stops at the space before the remark.
    EXPECT_FLOAT_EQ(root.GetFloat("starttime", 0.0f), 2.5f);
    // A line whose first non-blank character is # is skipped, so there is no key "#also".
    EXPECT_EQ(root.values.count("#also"), 0u);
    // Quotes at both ends are removed and what lies between them is kept, trailing space too.
    EXPECT_EQ(root.GetValue("name"), "a file.dds ");
    // With only one quote, nothing is removed except the outer whitespace and the carriage return.
    EXPECT_EQ(root.GetValue("half"), "\"  padded");
    EXPECT_EQ(root.GetValue("blank"), "");
    EXPECT_EQ(root.GetValue("missing"), "");
}

TEST(GroupText, NumbersFromValues) {
    struct Case {
        const char* value;
        float expected;
    };
    // Leading digits count ("12abc" gives 12) and text without digits gives 0. NaN, infinity, a
    // value beyond float range such as 1e40, and an empty value give the default 7. Quotes are
    // removed first.
    const Case cases[] = {
        {"12abc", 12.0f}, {"abc", 0.0f},  {"  -3.5", -3.5f}, {"1e9", 1e9f},   {"nan", 7.0f},
        {"inf", 7.0f},    {"1e40", 7.0f}, {"", 7.0f},        {"\"4\"", 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const GroupTextNode root = ParseGroupText(std::string("Key ") + c.value + "\n");
        EXPECT_FLOAT_EQ(root.GetFloat("key", 7.0f), c.expected);
    }
    // No key at all gives the default.
    EXPECT_FLOAT_EQ(ParseGroupText("").GetFloat("key", 7.0f), 7.0f);
}

TEST(GroupText, HugeNumbersAreReadFromTheirFirstDigits) {
    const std::string digits(300000, '0');
    // Each number is 2.5, 1., -0.25 or 3 followed by 300,000 zeros; the list's first token also
    // ends in a 5 after them.
    const GroupTextNode root = ParseGroupText("Key 2.5" + digits + "\nList L\n{\n1." + digits + "5 -0.25" + digits +
                                              " 3" + digits + "x\n}\n");
    EXPECT_FLOAT_EQ(root.GetFloat("key", 7.0f), 2.5f);
    ASSERT_NE(root.FindChild("l"), nullptr);
    // A whole token of digits counts; one with other text after them does not.
    EXPECT_EQ(ParseFloatList(root.FindChild("l")->lines[0]), (std::vector<float>{1.0f, -0.25f}));
    // Only the digits that are read are kept: no copy of a line grows with its number.
    EXPECT_LE(root.values.at("key").size(), kMaxNumberChars + 4);
    EXPECT_LE(root.FindChild("l")->lines[0].size(), 3 * kMaxNumberChars + 12);
}

TEST(GroupText, FloatListsVectorsAndFirstEventValues) {
    // ParseFloatList keeps infinity, unlike GetFloat, and skips "x" and "4abc".
    const std::vector<float> numbers = ParseFloatList(" 0.5 x 2.0\t3e0 4abc inf\r\n");
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_FLOAT_EQ(numbers[0], 0.5f);
    EXPECT_FLOAT_EQ(numbers[1], 2.0f);
    EXPECT_FLOAT_EQ(numbers[2], 3.0f);
    EXPECT_TRUE(std::isinf(numbers[3]));

    const GroupTextNode root = ParseGroupText(
        "Size 1 2 3 4\n"
        "Short 1 2\n"
        "List One\n{\n  0.0 nan\n  1 5\n}\n"
        "List Lone\n{\n  0.0\n  1 5\n}\n"
        "List Empty\n{\n}\n");
    float v[3];
    // Size has four numbers; the first three are used.
    root.GetVector3("size", v);
    EXPECT_FLOAT_EQ(v[2], 3.0f);
    // Two numbers are too few: v[0], which was 1 after the previous call, is now 0.
    root.GetVector3("short", v);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_TRUE(std::isnan(root.FirstEventValue("one", 9.0f)));  // not checked for finiteness
    EXPECT_FLOAT_EQ(root.FirstEventValue("lone", 9.0f), 9.0f);   // only the first line counts
    EXPECT_FLOAT_EQ(root.FirstEventValue("empty", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(root.FirstEventValue("missing", 9.0f), 9.0f);
}

TEST(GroupText, FloatsBecomeIntegersWithoutOverflow) {
    struct Case {
        float value;
        int expected;
    };
    // Truncation is toward zero and saturates. 1e20 and 2^31 give INT_MAX, -1e20 and -2^31 give
    // INT_MIN, and NaN gives 0. 2147483520, which is 2^31 - 128 and the largest float below 2^31,
    // stays exact.
    const Case cases[] = {
        {5000.0f, 5000},
        {-2.9f, -2},
        {2.9f, 2},
        {1e20f, 2147483647},
        {-1e20f, -2147483647 - 1},
        {2147483648.0f, 2147483647},
        {2147483520.0f, 2147483520},
        {NAN, 0},
        {-2147483648.0f, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TruncateToInt(c.value), c.expected);
    }
}

TEST(GroupText, FilesAreReadWholeAndAMissingFileIsEmpty) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFileBytes(folder / L"a.mse", "Group Mesh\r\n{\r\n  MeshFileName \"x.mde\"\r\n}"));
    // The whole file is parsed, including the closing brace that has no line end.
    const GroupTextNode root = ReadGroupText(folder / L"a.mse");
    ASSERT_EQ(root.children.size(), 1u);
    // The quotes around the file name are removed.
    EXPECT_EQ(root.children[0].GetValue("meshfilename"), "x.mde");
    // A missing file gives an empty root, not an error.
    const GroupTextNode missing = ReadGroupText(folder / L"none.mse");
    EXPECT_TRUE(missing.children.empty());
    EXPECT_TRUE(missing.values.empty());
}

TEST(GroupText, DeepNestingIsBuiltAndFreedWithoutRecursion) {
    std::string text;
    // 200,000 groups, each opened and never closed; each brace attaches to the group just before
    // it, so the chain is 200,000 deep.
    for (int i = 0; i < 200000; ++i) text += "Group g\n{\n";
    {
        const GroupTextNode root = ParseGroupText(text);
        const GroupTextNode* node = &root;
        int depth = 0;
        while (!node->children.empty()) {
            node = &node->children[0];
            ++depth;
        }
        EXPECT_EQ(depth, 200000);
    }  // destroyed here; a recursive destructor would overflow the stack
}

}  // namespace
}  // namespace qor
