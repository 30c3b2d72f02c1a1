// MapDocument::LoadTextureSet: the texture slots named by TextureSet.txt.

#include <algorithm>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "core/MapModel.h"
#include "core/NumberText.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

std::wstring ToBackslashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// Joins like a path object: a value with its own drive or network root replaces the base.
std::wstring JoinUnder(const std::wstring& base, const std::wstring& relative) {
    return (std::filesystem::path(base) / std::filesystem::path(relative)).wstring();
}

bool HasDriveOrNetworkRoot(const std::wstring& path) {
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return true;
    const bool letter =
        path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    return letter && path[1] == L':' && path[2] == L'\\';
}

std::wstring TextureSetFilePath(const MapDocument& document, const std::wstring& assetRoot) {
    const std::wstring own = JoinPath(document.folderPath, L"TextureSet.txt");
    if (IsRegularFileOrThrow(own)) return own;
    const std::wstring value = ToBackslashes(AnsiToWideWithFallback(document.settings.TextureSet));
    std::wstring rest;
    return JoinUnder(assetRoot, AfterWorkFolder(value, rest) ? rest : value);
}

std::wstring SlotTexturePath(std::string_view line, const std::wstring& assetRoot) {
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    const std::wstring path = ToBackslashes(AnsiToWideWithFallback(line.substr(first + 1, last - first - 1)));
    std::wstring rest;
    if (AfterWorkFolder(path, rest)) return JoinUnder(assetRoot, rest);
    // Only a path as written is made absolute; one already placed under the root is not
    // joined a second time.
    return HasDriveOrNetworkRoot(path) ? path : JoinUnder(assetRoot, path);
}

// Stream extraction: other text stores 0, an empty or blank line keeps the value.
template <typename T>
void ReadValueLine(std::string_view line, T& value) {
    std::istringstream in{CapNumberRuns(line)};
    in.imbue(std::locale::classic());
    in >> value;
}

}  // namespace

void MapDocument::LoadTextureSet(const std::wstring& assetRoot) {
    if (!textureSlots.empty()) return;
    std::string text;
    if (!ReadWholeFile(TextureSetFilePath(*this, assetRoot), text)) return;

    const std::vector<TextLine> lines = SplitLinesKeepingEnds(text);
    std::size_t i = 0;
    while (i < lines.size() && textureSlots.size() < kMaxTextureSlots) {
        const std::string_view line = lines[i++].text;
        const std::size_t first = line.find('"');
        if (first == std::string_view::npos || first == line.rfind('"')) continue;

        TextureSlot slot;
        slot.texturePath = SlotTexturePath(line, assetRoot);
        for (float& value : slot.floatParams) {
            if (i < lines.size()) ReadValueLine(lines[i++].text, value);
        }
        for (std::int32_t& value : slot.intParams) {
            if (i < lines.size()) ReadValueLine(lines[i++].text, value);
        }
        textureSlots.push_back(std::move(slot));
    }
}

}  // namespace qor
