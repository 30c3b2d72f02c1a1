// The environment script reader.

#include <windows.h>

#include <sstream>

#include "core/NumberText.h"
#include "core/TextHelpers.h"
#include "editor/view/EnvironmentFile.h"

namespace qor {

namespace {

// Reads up to `count` numbers into `values`; the ones after the last number read keep theirs.
template <typename T>
void ReadValues(std::istringstream& line, T* values, std::size_t count) {
    // Stops at the first word that does not parse as T; "1 2" read into four values sets the first
    // two and leaves the other two as they were.
    for (std::size_t i = 0; i < count; ++i) {
        T value{};
        if (!(line >> value)) return;
        values[i] = value;
    }
}

// A key with no number reads as `noNumber`: a bare light enable or render mode key means on, while
// a bare fog or filter enable means off.
bool ReadFlag(std::istringstream& line, bool noNumber) {
    int value = noNumber ? 1 : 0;
    ReadValues(line, &value, 1);
    return value != 0;
}

// Missing components keep the colour's current ones, so "diffuse 0.5" changes only red.
void ReadColour(std::istringstream& line, D3DCOLORVALUE& colour) {
    float values[4] = {colour.r, colour.g, colour.b, colour.a};
    ReadValues(line, values, 4);
    colour = {values[0], values[1], values[2], values[3]};
}

void ReadKey(const std::string& path, const std::string& key, std::istringstream& values, std::string_view line,
             MapEnvironment& environment, const std::function<void(int, const std::string&)>& faceName) {
    MapEnvironment& e = environment;
    if (path == "/directionallight") {
        if (key != "direction") return;
        // A file direction (x, y, z) is stored as (x, z, -y) for the editor's y-up axes: file (1,
        // 2, 3) becomes (1, 3, -2), which the writer turns back into (1, 2, 3). Missing components
        // keep the defaults 0, 0, -1.
        float file[3] = {0.0f, 0.0f, -1.0f};
        ReadValues(values, file, 3);
        e.LightDirection = {file[0], file[2], -file[1]};
    } else if (path == "/directionallight/background" || path == "/directionallight/character") {
        const bool background = path == "/directionallight/background";
        if (key == "diffuse") ReadValues(values, (background ? e.BackgroundDiffuse : e.CharacterDiffuse).data(), 4);
        if (key == "ambient") ReadValues(values, (background ? e.BackgroundAmbient : e.CharacterAmbient).data(), 4);
        if (key == "enable") (background ? e.BackgroundLightEnable : e.CharacterLightEnable) = ReadFlag(values, true);
    } else if (path == "/material") {
        if (key == "diffuse") ReadColour(values, e.Material.Diffuse);
        if (key == "ambient") ReadColour(values, e.Material.Ambient);
        if (key == "emissive") ReadColour(values, e.Material.Emissive);
    } else if (path == "/fog") {
        if (key == "enable") e.FogEnable = ReadFlag(values, false);
        if (key == "neardistance") ReadValues(values, &e.FogNear, 1);
        if (key == "fardistance") ReadValues(values, &e.FogFar, 1);
        if (key == "color") ReadValues(values, e.FogColor.data(), 4);
    } else if (path == "/filter") {
        if (key == "enable") e.FilterEnable = ReadFlag(values, false);
        if (key == "color") ReadValues(values, e.FilterColor.data(), 4);
        if (key == "alphasrc") ReadValues(values, &e.FilterAlphaSrc, 1);
        if (key == "alphadest") ReadValues(values, &e.FilterAlphaDest, 1);
    } else if (path == "/skybox") {
        if (key == "btexturerendermode") e.SkyboxTextureMode = ReadFlag(values, true);
        if (key == "scale") ReadValues(values, e.SkyboxScale.data(), 3);
        // SkyboxFaceOfKey gives a negative value for a key that is not a face; the quoted name is
        // cut from the raw line, not from the word stream, and a face line without quotes changes
        // nothing.
        const int face = SkyboxFaceOfKey(key);
        std::size_t start = 0;
        std::size_t length = 0;
        if (face >= 0 && QuotedFaceName(line, start, length)) faceName(face, std::string(line.substr(start, length)));
    }
}

}  // namespace

void ReadEnvironmentText(std::string_view text, MapEnvironment& environment,
                         const std::function<void(int face, const std::string& quoted)>& faceName) {
    EnvironmentBlocks blocks;
    for (const TextLine& line : SplitLinesKeepingEnds(text)) {
        std::istringstream words{CapNumberRuns(line.text)};
        const std::string word = EnvironmentBlocks::FirstWord(words);
        // Empty lines, comments and the lines that open or close groups are consumed here; only
        // the remaining lines can be keys.
        if (word.empty() || word[0] == '#' || blocks.Take(word, words)) continue;
        // Keys at top level, outside any group, and keys inside list blocks are skipped; the rest
        // are matched against the path of their group.
        if (!blocks.AtTopLevel() && !blocks.InList()) {
            ReadKey(blocks.Path(), word, words, line.text, environment, faceName);
        }
    }
}

}  // namespace qor
