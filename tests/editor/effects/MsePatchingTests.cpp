// The adjustment burned into a script's text, compared byte for byte: numbers rewritten where
// they stand, colours set and missing colour definitions inserted with the file's line ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/effects/MseDocument.h"

namespace qor {
namespace {

// Parses the text into a fresh document. A SetText failure is reported together with the text, but
// the document is still returned so that the rest of the test goes on.
MseDocument Document(const std::string& text) {
    MseDocument document;
    std::wstring message;
    EXPECT_TRUE(document.SetText(text, message)) << text;
    return document;
}

// Sets only the shape fields. Every other field keeps its EffectAdjustment default, so colour
// stays off.
EffectAdjustment Shape(float size, float width, float length, int longAxis) {
    EffectAdjustment adjustment;
    adjustment.size = size;
    adjustment.width = width;
    adjustment.length = length;
    adjustment.longAxis = longAxis;
    return adjustment;
}

// Switches colour override on and sets the three channels. The shape fields keep their defaults,
// which the first test shows leave every number as written.
EffectAdjustment Colour(float red, float green, float blue) {
    EffectAdjustment adjustment;
    adjustment.colorOverride = true;
    adjustment.red = red;
    adjustment.green = green;
    adjustment.blue = blue;
    return adjustment;
}

// Replaces only the first occurrence of from. If from is absent, the test fails and the text comes
// back unchanged, so a wrong expectation shows as a failure and not as an exception from replace.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every key and list the patcher knows, with numbers in several spellings.
const std::string kParticleScript =
    "Group Particle\n"
    "{\n"
    "    # EmittingSize 1 2 3\n"
    "    BoundingSphereRadius 10\n"
    "    BoundingSpherePosition 1 1.0 1e0\n"
    "    Group EmitterProperty\n"
    "    {\n"
    "        EmittingSize 10 20 30 // wide\n"
    "        EmittingRadius 0x10\n"
    "        EmittingDirection word \"3\" -1.5\n"
    "        List TimeEventGravity\n"
    "        {\n"
    "            0.5 -9\n"
    "        }\n"
    "        List TimeEventEmittingSize\n"
    "        {\n"
    "            0 2\n"
    "        }\n"
    "        List TimeEventPosition\n"
    "        {\n"
    "            0.5 0 1 2 3 4 5 6\n"
    "            0.7 1 2 3\n"
    "        }\n"
    "    }\n"
    "    Group ParticleProperty\n"
    "    {\n"
    "        List TimeEventSizeX\n"
    "        {\n"
    "            0 1\n"
    "        }\n"
    "        List TimeEventSizeY\n"
    "        {\n"
    "            0 1\n"
    "        }\n"
    "        List TimeEventColorRed\n"
    "        {\n"
    "            0.0 0.3\n"
    "        }\n"
    "        List TimeEventColorGreen\n"
    "        {\n"
    "        }\n"
    "    }\n"
    "}\n";

// Two scripts must come back byte for byte: the LF particle script and a CR LF mesh script with no
// final line end. Default factors therefore rewrite no number, not even the spellings 1.0 or 1e0.
TEST(MsePatching, TheDefaultAdjustmentChangesNothing) {
    for (const std::string& text : {kParticleScript, std::string("Group Mesh\r\n{\r\n  ColorFactor 1 1.0 1e0 1\r\n}")}) {
        EXPECT_EQ(Document(text).ApplyAdjustment(EffectAdjustment()), text);
    }
}

TEST(MsePatching, GoldenTexts) {
    struct Case {
        const char* name;
        std::string text;
        EffectAdjustment adjustment;
        std::string expected;
    };
    // In the third case (size 2, width 0.5, length 3, long axis 2) the factors are 1, 2 and 6 for
    // axes 0, 1 and 2. EmittingSize 10 20 30 becomes 10 40 180, and the 10 keeps its spelling
    // because its factor is 1. The radius 10, the hexadecimal 0x10 (16) and the gravity -9 all
    // take the factor 6. The commented-out line and the trailing "// wide" stay untouched.
    const Case cases[] = {
        {"size 2 scales every axis; times and non-numbers stay",
         "Group Particle\n{\n    EmittingSize 10 20 30\n    EmittingDirection word \"3\" 0x10\n"
         "    List TimeEventGravity\n    {\n        0.5 -9\n    }\n}\n",
         Shape(2, 1, 1, 2),
         "Group Particle\n{\n    EmittingSize 20.000000 40.000000 60.000000\n"
         "    EmittingDirection word \"3\" 32.000000\n"
         "    List TimeEventGravity\n    {\n        0.5 -18.000000\n    }\n}\n"},
        {"long axis 0: the width goes to axis 1, a factor 1 keeps the spelling",
         "Group Mesh\n{\n    BoundingSpherePosition 1 1 1\n}\n", Shape(1, 3, 1, 0),
         "Group Mesh\n{\n    BoundingSpherePosition 1 3.000000 1\n}\n"},
        {"axes 1, 2 and 6: positions, sizes and the radius", kParticleScript, Shape(2, 0.5f, 3, 2),
         "Group Particle\n"
         "{\n"
         "    # EmittingSize 1 2 3\n"
         "    BoundingSphereRadius 60.000000\n"
         "    BoundingSpherePosition 1 2.000000 6.000000\n"
         "    Group EmitterProperty\n"
         "    {\n"
         "        EmittingSize 10 40.000000 180.000000 // wide\n"
         "        EmittingRadius 96.000000\n"
         "        EmittingDirection word \"3\" -9.000000\n"
         "        List TimeEventGravity\n"
         "        {\n"
         "            0.5 -54.000000\n"
         "        }\n"
         "        List TimeEventEmittingSize\n"
         "        {\n"
         "            0 12.000000\n"
         "        }\n"
         "        List TimeEventPosition\n"
         "        {\n"
         "            0.5 0 1 4.000000 18.000000 4 10.000000 36.000000\n"
         "            0.7 1 2 3\n"
         "        }\n"
         "    }\n"
         "    Group ParticleProperty\n"
         "    {\n"
         "        List TimeEventSizeX\n"
         "        {\n"
         "            0 1\n"
         "        }\n"
         "        List TimeEventSizeY\n"
         "        {\n"
         "            0 6.000000\n"
         "        }\n"
         "        List TimeEventColorRed\n"
         "        {\n"
         "            0.0 0.3\n"
         "        }\n"
         "        List TimeEventColorGreen\n"
         "        {\n"
         "        }\n"
         "    }\n"
         "}\n"},
        {"colour: values set, an empty list filled, missing lists inserted", kParticleScript, Colour(1, 0.5f, 0),
         Replaced(Replaced(kParticleScript, "0.0 0.3\n", "0.0 1.000000\n"), "        {\n        }\n    }\n",
                  "        {\n"
                  "            0.000000 0.500000\n"
                  "        }\n"
                  "        List TimeEventColorBlue\n"
                  "        {\n"
                  "            0.000000 0.000000\n"
                  "        }\n"
                  "    }\n")},
        {"a property block without colours gets all three, red first; CR LF anywhere means CR LF",
         "Group Particle\r\n{\n    Group ParticleProperty\n    {\n    }\n}\n", Colour(0.25f, 0.5f, 0.75f),
         "Group Particle\r\n{\n    Group ParticleProperty\n    {\n"
         "        List TimeEventColorRed\r\n        {\r\n            0.000000 0.250000\r\n        }\r\n"
         "        List TimeEventColorGreen\r\n        {\r\n            0.000000 0.500000\r\n        }\r\n"
         "        List TimeEventColorBlue\r\n        {\r\n            0.000000 0.750000\r\n        }\r\n"
         "    }\n}\n"},
        {"mesh elements: ColorFactor replaced with its alpha kept, or inserted with alpha 1",
         "Group Mesh\r\n{\r\n    Group MeshElement00\r\n    {\r\n        ColorFactor 0.2 0.2 0.2 0.7\r\n    }\r\n"
         "    Group MeshElement01\r\n    {\r\n        BlendingEnable 1\r\n    }\r\n}\r\n",
         Colour(1, 0.5f, 0),
         "Group Mesh\r\n{\r\n    Group MeshElement00\r\n    {\r\n"
         "        ColorFactor 1.000000 0.500000 0.000000 0.7\r\n    }\r\n"
         "    Group MeshElement01\r\n    {\r\n        BlendingEnable 1\r\n"
         "        ColorFactor 1.000000 0.500000 0.000000 1.000000\r\n    }\r\n}\r\n"},
    };
    // Each case runs on a document of its own, and the trace names the case in any failure
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MseDocument document = Document(c.text);
        EXPECT_EQ(document.ApplyAdjustment(c.adjustment), c.expected);
        // ApplyAdjustment returns the patched text as a new string, and it is called on a const
        // document.
        EXPECT_EQ(document.text, c.text);  // the document keeps the bytes it read
    }
}

// The red channel is set while colorOverride stays false. Neither the empty blue list nor the mesh
// element without a ColorFactor receives anything, and factors of 1 leave every number alone.
TEST(MsePatching, ColourOffInsertsNothingEvenInEmptyLists) {
    EffectAdjustment adjustment = Shape(1, 1, 1, 2);
    adjustment.red = 0.5f;  // a colour that is not switched on
    const std::string text =
        "Group Particle\n{\n    Group ParticleProperty\n    {\n        List TimeEventColorBlue\n        {\n"
        "        }\n    }\n}\nGroup Mesh\n{\n    Group MeshElement00\n    {\n    }\n}\n";
    EXPECT_EQ(Document(text).ApplyAdjustment(adjustment), text);
}

// Decimal, signed, exponent and hexadecimal spellings parse. Trailing characters, quoted numbers,
// inf, nan, values too large for a float (1e39) and the empty token are refused. The value is only
// checked when the token is accepted.
TEST(MseNumbers, ParsingFormattingAndEdits) {
    struct Case {
        const char* token;
        bool number;
        float value;
    };
    const Case cases[] = {
        {"1", true, 1.0f},       {"-0.25", true, -0.25f}, {"+1e1", true, 10.0f}, {"0x10", true, 16.0f},
        {"1.5x", false, 0.0f},   {"\"3\"", false, 0.0f},  {"inf", false, 0.0f},  {"nan", false, 0.0f},
        {"1e39", false, 0.0f},   {"", false, 0.0f},       {"word", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        float value = 0.0f;
        EXPECT_EQ(ParseMseNumber(c.token, value), c.number);
        if (c.number) {
            EXPECT_EQ(value, c.value);
        }
    }
    // Numbers are always written with six decimals, as printf's %f writes them.
    EXPECT_EQ(FormatMseNumber(1.5f), "1.500000");
    EXPECT_EQ(FormatMseNumber(-0.25f), "-0.250000");
    EXPECT_EQ(FormatMseNumber(12.0f), "12.000000");

    // Edits refer to the unpatched text; two at one place apply in their order of creation.
    std::vector<TextEdit> edits = {{4, 1, "long"}, {0, 0, "A"}, {0, 0, "B"}, {2, 1, ""}};
    // A goes in at 0, then B goes in at 0 before it, giving BA. The 2 is deleted and the 4 becomes
    // long, which yields BA013long56.
    EXPECT_EQ(ApplyTextEdits("0123456", edits), "BA013long56");
    // A replacement made after an insertion at its place takes the inserted bytes.
    EXPECT_EQ(ApplyTextEdits("0123456", {{0, 0, "A"}, {0, 2, "XY"}}), "XY123456");
    // With the replacement created first, the later insertion at 0 lands before XY. The insertion
    // at 7, the end of the text, appends the exclamation mark.
    EXPECT_EQ(ApplyTextEdits("0123456", {{0, 2, "XY"}, {0, 0, "A"}, {7, 0, "!"}}), "AXY23456!");
}

}  // namespace
}  // namespace qor
