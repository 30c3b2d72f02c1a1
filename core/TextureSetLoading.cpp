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
#include "core/WrittenPaths.h"

namespace qor {

namespace {

std::wstring ToBackslashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// A drive letter, ':' and a separator, two separators (a network root or device namespace) or a
// raw object name ("\??\"): the text keeps its own root, so a slot that names no file is saved
// back as it was written.
bool HasOwnRoot(const std::wstring& path) {
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return true;
    if (path.compare(0, 4, L"\\??\\") == 0) return true;
    const bool letter =
        path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    return letter && path[1] == L':' && path[2] == L'\\';
}

// Joins like a path object, but a value with its own root replaces the base by the reader's
// rule, not by how the library reads a root name.
std::wstring JoinUnder(const std::wstring& base, const std::wstring& relative) {
    if (HasOwnRoot(relative)) return relative;
    return (std::filesystem::path(base) / std::filesystem::path(relative)).wstring();
}

// The text after "vira work\" is placed under the asset root; a text without it keeps its own
// root or is joined to the asset root. Either way it is judged as written.
WrittenPath AnchoredPath(const std::wstring& text, const std::wstring& assetRoot) {
    const std::size_t rest = AfterWorkFolderStart(text);
    std::wstring path = JoinUnder(assetRoot, rest == std::wstring::npos ? text : text.substr(rest));
    return WrittenPath::FromText(text, WorkFolderAnchor::kAnchored, std::move(path));
}

// The map's own TextureSet.txt, else the file Setting.txt names.
WrittenPath TextureSetFilePath(const MapDocument& document, const std::wstring& assetRoot) {
    WrittenPath own = WrittenPath::ChosenByUser(JoinPath(document.folderPath, L"TextureSet.txt"));
    if (IsRegularFileOrThrow(own.Openable())) return own;
    return AnchoredPath(ToBackslashes(AnsiToWideWithFallback(document.settings.TextureSet)), assetRoot);
}

// Stream extraction: other text stores 0, an empty or blank line keeps the value.
template <typename T>
void ReadValueLine(std::string_view line, T& value) {
    std::istringstream in{CapNumberRuns(line)};
    in.imbue(std::locale::classic());
    in >> value;
}

}  // namespace

WrittenPath TextureSlotFile(std::string_view written, const std::wstring& assetRoot) {
    return AnchoredPath(ToBackslashes(AnsiToWideWithFallback(written)), assetRoot);
}

void MapDocument::LoadTextureSet(const std::wstring& assetRoot) {
    if (!textureSlots.empty()) return;
    textureSetRoot = assetRoot;
    std::string text;
    if (!ReadWholeFile(TextureSetFilePath(*this, assetRoot).Openable(), text)) return;

    const std::vector<TextLine> lines = SplitLinesKeepingEnds(text);
    std::size_t i = 0;
    while (i < lines.size() && textureSlots.size() < kMaxTextureSlots) {
        const std::string_view line = lines[i++].text;
        const std::size_t first = line.find('"');
        if (first == std::string_view::npos || first == line.rfind('"')) continue;

        TextureSlot slot;
        slot.writtenText = std::string(line.substr(first + 1, line.rfind('"') - first - 1));
        slot.texturePath = TextureSlotFile(*slot.writtenText, assetRoot);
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
