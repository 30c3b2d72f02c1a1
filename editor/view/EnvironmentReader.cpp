// The environment script reader and the resolver of the files it names.

#include <windows.h>

#include <sstream>

#include "core/FileIo.h"
#include "core/NumberText.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"
#include "editor/view/EnvironmentFile.h"

namespace qor {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAbsolute(const std::wstring& name) {
    return (name.size() >= 3 && name[1] == L':' && IsSeparator(name[2])) || (!name.empty() && IsSeparator(name[0]));
}

// The usual path rule: an absolute name replaces the folder.
std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || IsAbsolute(name) ? name : JoinPath(folder, name);
}

// The candidate, or the candidate with ".dds" for its extension, when that is a regular file;
// empty for a candidate that may not be looked at.
std::wstring ExistingForm(const WrittenPath& written) {
    const std::wstring& candidate = written.Openable();
    if (candidate.empty()) return {};
    if (IsRegularFile(candidate)) return candidate;
    const std::size_t nameStart = candidate.find_last_of(L"\\/:") + 1;
    const std::size_t dot = candidate.rfind(L'.');
    const std::wstring stem = dot == std::wstring::npos || dot <= nameStart ? candidate : candidate.substr(0, dot);
    const std::wstring dds = stem + L".dds";
    return IsRegularFile(dds) ? dds : std::wstring();
}

// Reads up to `count` numbers into `values`; the ones after the last number read keep theirs.
template <typename T>
void ReadValues(std::istringstream& line, T* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        T value{};
        if (!(line >> value)) return;
        values[i] = value;
    }
}

bool ReadFlag(std::istringstream& line, bool noNumber) {
    int value = noNumber ? 1 : 0;
    ReadValues(line, &value, 1);
    return value != 0;
}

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
        for (int face = 0; face < 6; ++face) {
            if (key != kSkyboxFaceKeys[static_cast<std::size_t>(face)]) continue;
            const std::size_t first = line.find('"');
            const std::size_t last = line.rfind('"');
            if (first == std::string_view::npos || last <= first + 1) return;
            faceName(face, std::string(line.substr(first + 1, last - first - 1)));
        }
    }
}

}  // namespace

std::wstring ResolveEnvironmentFile(const std::wstring& root, const std::wstring& base, const std::wstring& name) {
    std::wstring slashed = name;
    for (wchar_t& c : slashed) {
        if (c == L'/') c = L'\\';
    }
    // The same anchor the judgement below uses.
    const std::size_t found = AfterWorkFolderStart(slashed);
    const std::wstring relative = found == std::wstring::npos ? slashed : slashed.substr(found);
    if (slashed.empty()) return {};
    // The name is judged as the file wrote it; under the root only its part after the work
    // folder, which drops a drive or share written before it.
    const WrittenPath candidates[] = {
        WrittenPath::FromText(slashed, WorkFolderAnchor::kNotAnchored, Joined(base, slashed)),
        WrittenPath::FromText(slashed, WorkFolderAnchor::kAnchored, Joined(root, relative)),
        WrittenPath::FromText(slashed, WorkFolderAnchor::kNotAnchored, slashed),
    };
    for (const WrittenPath& candidate : candidates) {
        std::wstring existing = ExistingForm(candidate);
        if (!existing.empty()) return existing;
    }
    return {};
}

std::string EnvironmentBlocks::FirstWord(std::istringstream& words) {
    std::string word;
    words >> word;
    return ToLowerNarrow(word);
}

bool EnvironmentBlocks::Take(const std::string& word, std::istringstream& words) {
    if (word == "group" || word == "list") {
        pending_ = FirstWord(words);
        pendingList_ = word == "list";
    } else if (word == "{") {
        path_ += '/';
        path_ += pending_;
        names_.push_back(pending_);
        isList_.push_back(pendingList_ || InList());
        lists_ += isList_.back() ? 1 : 0;
        pending_.clear();
        pendingList_ = false;
    } else if (word == "}") {
        if (names_.empty()) return true;
        lists_ -= isList_.back() ? 1 : 0;
        path_.resize(path_.size() - names_.back().size() - 1);
        names_.pop_back();
        isList_.pop_back();
    } else {
        return false;
    }
    return true;
}

void ReadEnvironmentText(std::string_view text, MapEnvironment& environment,
                         const std::function<void(int face, const std::string& quoted)>& faceName) {
    EnvironmentBlocks blocks;
    for (const TextLine& line : SplitLinesKeepingEnds(text)) {
        std::istringstream words{CapNumberRuns(line.text)};
        const std::string word = EnvironmentBlocks::FirstWord(words);
        if (word.empty() || word[0] == '#' || blocks.Take(word, words)) continue;
        if (!blocks.AtTopLevel() && !blocks.InList()) {
            ReadKey(blocks.Path(), word, words, line.text, environment, faceName);
        }
    }
}

}  // namespace qor
