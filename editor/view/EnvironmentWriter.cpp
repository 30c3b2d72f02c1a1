// The environment writer: the loaded text with the known keys rewritten in place, missing keys
// and groups inserted, and every other line (comments, unknown keys, list blocks) kept.

#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "core/TextHelpers.h"
#include "editor/view/EnvironmentFile.h"

namespace qor {

const std::string_view EnvironmentTemplate =
    "ScriptType EnvrionmentData\r\n"
    "ScriptVersion 1.0000\r\n"
    "Group DirectionalLight\r\n"
    "{\r\n"
    " Group Background\r\n"
    " {\r\n"
    " }\r\n"
    " Group Character\r\n"
    " {\r\n"
    " }\r\n"
    "}\r\n"
    "Group Material\r\n"
    "{\r\n"
    "}\r\n"
    "Group Fog\r\n"
    "{\r\n"
    "}\r\n"
    "Group Filter\r\n"
    "{\r\n"
    "}\r\n"
    "Group SkyBox\r\n"
    "{\r\n"
    "}\r\n";

std::string FormatFloats(const float* values, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += FormatFixed6(values[i]) + " ";
    return text;
}

std::string FormatFloat4(const ColourFloats& colour) { return FormatFloats(colour.data(), colour.size()); }

namespace {

constexpr const char* kTopBlocks[] = {"/directionallight", "/material", "/fog", "/filter", "/skybox"};

std::string Colour(const D3DCOLORVALUE& colour) { return FormatFloat4({colour.r, colour.g, colour.b, colour.a}); }
std::string Flag(bool value) { return value ? "1" : "0"; }

std::string DisplayName(const std::string& name) {
    static const std::map<std::string, std::string> names = {
        {"directionallight", "DirectionalLight"}, {"background", "Background"}, {"character", "Character"},
        {"material", "Material"},                 {"fog", "Fog"},               {"filter", "Filter"},
        {"skybox", "SkyBox"}};
    const auto found = names.find(name);
    return found == names.end() ? name : found->second;
}

std::map<std::string, std::string> PatchSet(const MapEnvironment& e, const std::array<std::string, 6>& faceTexts) {
    const float direction[3] = {e.LightDirection[0], -e.LightDirection[2], e.LightDirection[1]};
    std::map<std::string, std::string> patch = {
        {"/directionallight/direction", FormatFloats(direction, 3)},
        {"/directionallight/background/enable", Flag(e.BackgroundLightEnable)},
        {"/directionallight/character/enable", Flag(e.CharacterLightEnable)},
        {"/directionallight/background/diffuse", FormatFloat4(e.BackgroundDiffuse)},
        {"/directionallight/background/ambient", FormatFloat4(e.BackgroundAmbient)},
        {"/directionallight/character/diffuse", FormatFloat4(e.CharacterDiffuse)},
        {"/directionallight/character/ambient", FormatFloat4(e.CharacterAmbient)},
        {"/material/diffuse", Colour(e.Material.Diffuse)},
        {"/material/ambient", Colour(e.Material.Ambient)},
        {"/material/emissive", Colour(e.Material.Emissive)},
        {"/fog/enable", Flag(e.FogEnable)},
        {"/fog/neardistance", FormatFloats(&e.FogNear, 1)},
        {"/fog/fardistance", FormatFloats(&e.FogFar, 1)},
        {"/fog/color", FormatFloat4(e.FogColor)},
        {"/filter/enable", Flag(e.FilterEnable)},
        {"/filter/color", FormatFloat4(e.FilterColor)},
        {"/filter/alphasrc", std::to_string(e.FilterAlphaSrc)},
        {"/filter/alphadest", std::to_string(e.FilterAlphaDest)},
        {"/skybox/btexturerendermode", Flag(e.SkyboxTextureMode)},
        {"/skybox/scale", FormatFloats(e.SkyboxScale.data(), 3)},
    };
    for (std::size_t face = 0; face < 6; ++face) {
        patch[std::string("/skybox/") + kSkyboxFaceKeys[face]] = "\"" + faceTexts[face] + "\"";
    }
    return patch;
}

// One call of the writer: the patch set with the keys already written and the blocks seen.
struct EnvironmentPatch {
    std::map<std::string, std::string> patch;
    std::set<std::string> written;
    std::set<std::string> seen;
    std::set<std::string> blocks;  // the blocks that keys lie in and those above them, top level ("") too

    explicit EnvironmentPatch(std::map<std::string, std::string> keys) : patch(std::move(keys)) {
        for (const auto& entry : patch) {
            for (std::size_t slash = entry.first.find('/'); slash != std::string::npos;
                 slash = entry.first.find('/', slash + 1)) {
                blocks.insert(entry.first.substr(0, slash));
            }
        }
    }

    // Only these blocks get keys or groups written; every other block is copied as it stands.
    bool Patched(const std::string& block) const { return blocks.count(block) != 0; }

    // The keys of `block` itself that are not written yet, one line each.
    std::string MissingKeys(const std::string& block) {
        std::string text;
        for (const auto& [path, value] : patch) {
            if (path.compare(0, block.size() + 1, block + "/") != 0) continue;
            const std::string key = path.substr(block.size() + 1);
            if (key.find('/') != std::string::npos || !written.insert(path).second) continue;
            text += "    " + key + " " + value + "\r\n";
        }
        return text;
    }

    // The paths of the blocks directly below `block` that keys lie in, sorted.
    std::set<std::string> ChildBlocks(const std::string& block) const {
        std::set<std::string> children;
        for (const auto& entry : patch) {
            const std::string& path = entry.first;
            if (path.compare(0, block.size() + 1, block + "/") != 0) continue;
            const std::size_t slash = path.find('/', block.size() + 1);
            if (slash != std::string::npos) children.insert(path.substr(0, slash));
        }
        return children;
    }

    std::string WriteEnvironmentGroup(const std::string& block) {
        std::string text = "Group " + DisplayName(block.substr(block.rfind('/') + 1)) + "\r\n{\r\n";
        text += MissingKeys(block);
        for (const std::string& child : ChildBlocks(block)) text += WriteEnvironmentGroup(child);
        seen.insert(block);
        return text + "}\r\n";
    }
};

}  // namespace

std::string WriteEnvironmentText(const MapEnvironment& environment, const std::array<std::string, 6>& faceTexts) {
    EnvironmentPatch writer(PatchSet(environment, faceTexts));
    const std::string_view source = environment.SourceText.empty() ? EnvironmentTemplate : environment.SourceText;
    std::string out;
    out.reserve(source.size() + 1024);
    EnvironmentBlocks blocks;  // list blocks are copied through untouched
    for (const TextLine& line : SplitLinesKeepingEnds(source)) {
        // Copied only for the few blocks that are patched: a deeply nested text must not cost
        // its whole path per line.
        const bool patched = !blocks.InList() && writer.Patched(blocks.Path());
        const std::string path = patched ? blocks.Path() : std::string();
        std::istringstream words{std::string(line.text)};
        const std::string word = EnvironmentBlocks::FirstWord(words);
        if (word == "}" && patched) {
            // Complete the block before its closing brace.
            out += writer.MissingKeys(path);
            for (const std::string& child : writer.ChildBlocks(path)) {
                if (writer.seen.count(child) == 0) out += writer.WriteEnvironmentGroup(child);
            }
        }
        if (blocks.Take(word, words)) {
            if (word == "{" && !blocks.InList() && writer.Patched(blocks.Path())) writer.seen.insert(blocks.Path());
        } else if (patched) {
            const std::string key = path + "/" + word;
            const auto found = writer.patch.find(key);
            if (found != writer.patch.end()) {
                const std::size_t indent = line.text.find_first_not_of(" \t");
                out.append(line.text.substr(0, indent == std::string_view::npos ? 0 : indent));
                out += word + " " + found->second + (LineEnding(line.text) == "\r\n" ? "\r\n" : "\n");
                writer.written.insert(key);
                continue;
            }
        }
        out.append(line.text);
    }
    for (const char* block : kTopBlocks) {
        if (writer.seen.count(block) != 0) continue;
        // A last line without a line end would otherwise run into the appended group.
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        out += writer.WriteEnvironmentGroup(block);
    }
    return out;
}

}  // namespace qor
