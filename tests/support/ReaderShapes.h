#pragma once
// Damaged and oversized inputs of the GFX studio's and the effect editor's text readers, in
// shapes that once cost time or memory far beyond their size. The tests read them at a small
// scale and check what the readers make of them; reader_benchmark times them at 1 and 10.

#include <cstddef>
#include <string>

namespace qor::test {

inline std::string RepeatText(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// One armour group of folder `folder` and model `model`, with `pairs` skin pairs of distinct
// names.
inline std::string RaceDataGroupSkins(const std::string& folder, const std::string& model, std::size_t pairs) {
    std::string text = "Group ShapeData00\r\n{\r\n\tPathName \"" + folder + "\"\r\n\tModel \"" + model + "\"\r\n";
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::string n = std::to_string(i);
        text += "\tSourceSkin \"s" + n + ".dds\"\r\n\tTargetSkin \"t" + n + ".dds\"\r\n";
    }
    return text + "}\r\n";
}

// A group whose folder is `folderChars` characters of short folder names that do not exist,
// with 2,000 x scale skin pairs; by default its model is missing too.
inline std::string RaceDataLongFolderSkins(int scale, std::size_t folderChars = 30000,
                                           const std::string& model = "missing.gr2") {
    return RaceDataGroupSkins(RepeatText("abcdefg\\", folderChars / 8), model, 2000 * static_cast<std::size_t>(scale));
}

// A group whose folder is `x\..\` 6,000 times (30,000 characters that name the base folder)
// and whose model `model` lies there, with 1,000 x scale skin pairs.
inline std::string RaceDataDottedFolderSkins(int scale, const std::string& model, std::size_t dotParts = 6000) {
    return RaceDataGroupSkins(RepeatText("x\\..\\", dotParts), model, 1000 * static_cast<std::size_t>(scale));
}

// A special path of 170,000 x scale double quotes (one line, cut by the line reader past
// 1 MB) in a group of 909 x scale skins whose model is `model`.
inline std::string RaceDataQuotedPath(int scale, const std::string& model = "missing.gr2") {
    std::string text = "Group HairData00\r\n{\r\n\tSpecialPath " +
                       std::string(170000 * static_cast<std::size_t>(scale), '"') + "\r\n\tModel \"" + model +
                       "\"\r\n";
    text += RepeatText("\tSourceSkin \"a.dds\"\r\n\tTargetSkin \"b.dds\"\r\n", 909 * static_cast<std::size_t>(scale));
    return text + "}\r\n";
}

// 1,807 x scale top-level base models, each of another name.
inline std::string RaceDataBaseModels(int scale) {
    std::string text;
    for (std::size_t i = 0; i < 1807 * static_cast<std::size_t>(scale); ++i) {
        text += "BaseModelFileName \"D:\\vira work\\pc\\warrior\\b" + std::to_string(i) + ".gr2\"\r\n";
    }
    return text;
}

// 2,758 x scale NPC lines, each of another name (and so another folder).
inline std::string NpcListDistinctNames(int scale) {
    std::string text;
    for (std::size_t i = 0; i < 2758 * static_cast<std::size_t>(scale); ++i) {
        const std::string n = std::to_string(i);
        text += n + "\tmob" + n + "\r\n";
    }
    return text;
}

// 19,000 x scale lines that all name the wolf.
inline std::string NpcListRepeatedName(int scale) { return RepeatText("103\twolf\r\n", 19000 * static_cast<std::size_t>(scale)); }

// One NPC line whose name is a single token of 100,000 x scale characters.
inline std::string NpcListLongToken(int scale) {
    return "101\t" + std::string(100000 * static_cast<std::size_t>(scale), 'n') + "\r\n";
}

// 4 x scale NPC lines whose folders are `a.\` 10,000 times (names Windows trims), each ending
// in a name of its own.
inline std::string NpcListTrimmedFolders(int scale) {
    std::string text;
    for (std::size_t i = 0; i < 4 * static_cast<std::size_t>(scale); ++i) {
        const std::string n = std::to_string(i);
        text += n + "\twolf\t" + RepeatText("a.\\", 10000) + "wolf" + n + "\r\n";
    }
    return text;
}

// 4 x scale armour groups whose folders are `a.\` 10,000 times, each with a model and a skin.
inline std::string RaceDataTrimmedFolders(int scale) {
    std::string text;
    for (std::size_t i = 0; i < 4 * static_cast<std::size_t>(scale); ++i) {
        text += RaceDataGroupSkins(RepeatText("a.\\", 10000) + std::to_string(i), "armor.gr2", 1);
    }
    return text;
}

// An effect script whose one value line holds 400,000 x scale tokens.
inline std::string MseOneLineTokens(int scale) {
    return "Group Particle\n{\nTextureFiles" + RepeatText(" x", 400000 * static_cast<std::size_t>(scale)) + "\n}\n";
}

// The same kind of script saved as UTF-16 (little endian, with its mark): 100,000 x scale
// tokens on one line, every other byte a NUL.
inline std::string MseUtf16OneLine(int scale) {
    const std::string narrow = "Group Particle\r\n{\r\nTextureFiles" +
                               RepeatText(" x", 100000 * static_cast<std::size_t>(scale)) + "\r\n}\r\n";
    std::string wide = "\xFF\xFE";
    wide.reserve(2 + 2 * narrow.size());
    for (const char c : narrow) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

}  // namespace qor::test
