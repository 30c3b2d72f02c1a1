/*
 * Table tests of the lowercasing used for export names: LowercaseExportPath lowers a whole path
 * element by element, LowercaseResourceReferences lowers resource names inside asset texts without
 * changing their length, and LowercasePathToken lowers one byte range of a text.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/LowercaseNames.h"

namespace qor {
namespace {

// An element is lowered only when it is ASCII. Separators become single backslashes, except the
// two that open a network path; a trailing separator stays, and an empty path stays empty.
TEST(LowercaseNames, ExportPathsLowerOnlyAsciiElementsAndAsciiExtensions) {
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"Textures\\Grass.DDS", L"textures\\grass.dds"},
        {L"B\u00E4ume\\Eiche.DDS", L"B\u00E4ume\\eiche.dds"},  // element by element
        {L"B\u00E4ume.\u00D6", L"B\u00E4ume.\u00D6"},
        {L"\u00C4\u00D6\u00DC", L"\u00C4\u00D6\u00DC"},
        {L"Tree.D\u00C4S\\X", L"Tree.D\u00C4S\\x"},  // a non-ASCII extension keeps the element's case
        {L"C:\\Out\\Vira Work\\A.Tga", L"c:\\out\\vira work\\a.tga"},
        {L"a//B/C.DDS", L"a\\b\\c.dds"},
        {L"Folder\\", L"folder\\"},
        {L"\\\\Server\\Share\\X.DDS", L"\\\\server\\share\\x.dds"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(LowercaseExportPath(c.path), c.expected) << c.path;
}

// A name is lowered where it stands as a word or inside a closed quote. Text after #, ; or //, the
// values of PropertyName and ScriptType, a name followed by a comma, an unclosed quote, elements
// holding non-ASCII bytes and any text holding a NUL are left as they are.
TEST(LowercaseNames, ResourceReferencesInTexts) {
    const struct {
        std::string text;
        std::string expected;
        bool ifl;
    } cases[] = {
        {"TextureFileName \"D:\\Vira Work\\Tree\\Bark.DDS\"", "TextureFileName \"d:\\vira work\\tree\\bark.dds\"",
         false},
        {"BuildingFile  Zone\\House.GR2  # Note X.DDS", "BuildingFile  zone\\house.gr2  # Note X.DDS", false},
        {"treefile d:\\Vira Work\\Tree 01.SPT", "treefile d:\\vira work\\tree 01.spt", false},
        {"PropertyName Castle.GR2", "PropertyName Castle.GR2", false},
        {"ScriptType \"A.TXT\"", "ScriptType \"A.TXT\"", false},
        {"SomeKey Value Other.TGA", "SomeKey Value other.tga", false},
        {"Key Bark.DDS, More", "Key Bark.DDS, More", false},
        {"  # Comment X.DDS\r\n; Y.DDS\n// Z.DDS", "  # Comment X.DDS\r\n; Y.DDS\n// Z.DDS", false},
        {"Key A.DDS ; B.DDS\tC.DDS // D.DDS", "Key a.dds ; B.DDS\tC.DDS // D.DDS", false},
        {"Key A#B.DDS", "Key a#b.dds", false},  // '#' inside a word starts no comment
        {"Key \"A.DDS ; B.DDS\" C.DDS", "Key \"a.dds ; b.dds\" c.dds", false},
        {"Key \"Open.DDS X.DDS", "Key \"Open.DDS X.DDS", false},
        {"Sky.DDS\r\n\r\n\nTEXTURE Grass.DDS\r", "sky.dds\r\n\r\n\nTEXTURE grass.dds\r", false},
        {"\\Abs\\Path.TGA\nC:\\Abs.TGA", "\\abs\\path.tga\nc:\\abs.tga", false},
        {"Water01.DDS 30\n# Frame.DDS", "water01.dds 30\n# Frame.DDS", true},
        {"B\xE4ume\\Eiche.DDS", "B\xE4ume\\eiche.dds", false},                  // ANSI
        {"B\xC3\xA4ume.DDS\\Eiche.DDS", "B\xC3\xA4ume.dds\\eiche.dds", false},  // UTF-8
        {"\xC3\x84\\\xC3\x96.D\xC3\x9CS\\X.DDS", "\xC3\x84\\\xC3\x96.D\xC3\x9CS\\x.dds", false},
        {std::string("Key A.DDS\0", 10), std::string("Key A.DDS\0", 10), false},  // binary
        {"", "", false},
    };
    for (const auto& c : cases) {
        const std::string lowered = LowercaseResourceReferences(c.text, c.ifl);
        EXPECT_EQ(lowered, c.expected) << c.text;
        // Lowering never changes the length, so byte offsets into the text stay valid.
        EXPECT_EQ(lowered.size(), c.text.size());
    }
}

TEST(LowercaseNames, PathTokenRangeIsClampedAndNeedsAResourceExtension) {
    std::string text = "X A\\B.DDS";
    // A length past the end is clamped: from offset 2 the whole "A\B.DDS" is lowered.
    LowercasePathToken(text, 2, 100);
    EXPECT_EQ(text, "X a\\b.dds");
    text = "A\\B.DDS";
    LowercasePathToken(text, 0, 5);  // "A\B.D" names no resource
    EXPECT_EQ(text, "A\\B.DDS");
    // A start equal to the text's size changes nothing.
    LowercasePathToken(text, 7, 3);
    EXPECT_EQ(text, "A\\B.DDS");
}

}  // namespace
}  // namespace qor
