// Taking an environment file into the active map: checked first, so that a file that is no
// environment never replaces the live one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/EnvironmentFaceNames.h"
#include "core/FileIo.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr std::uint64_t kMaxEnvironmentBytes = 16u * 1024u * 1024u;
constexpr wchar_t kNotAnEnvironment[] = L"Kein gültiges Metin2-Environment (.env / .msenv).";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated token from `at`, ASCII letters lower-cased; `at` moves past it.
std::string NextToken(std::string_view line, std::size_t& at) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::string token;
    for (; at < line.size() && !IsBlank(line[at]); ++at) {
        const char c = line[at];
        token += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return token;
}

// Empty when the text has balanced groups and names at least one group of an environment;
// else the reason.
std::wstring CheckEnvironmentText(std::string_view text) {
    bool known = false;
    int depth = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::size_t at = 0;
        const std::string first = NextToken(line, at);
        if (first == "group") {
            const std::string group = NextToken(line, at);
            known = known || group == "directionallight" || group == "material" || group == "fog" ||
                    group == "skybox" || group == "filter";
        } else if (first == "{") {
            ++depth;
        } else if (first == "}" && --depth < 0) {
            return L"Environment enthält unausgeglichene Gruppen.";
        }
    }
    if (!known || depth != 0 || text.empty() || text.find('\0') != std::string_view::npos) return kNotAnEnvironment;
    return std::wstring();
}

}  // namespace

bool EditorApp::ImportEnvironmentFile(const std::wstring& path, std::wstring& message) {
    if (!IsMapLoaded()) {
        message = L"Zuerst eine Map öffnen.";
        return false;
    }
    std::uint64_t size = 0;
    if (!QueryFileSize(path, size) || size == 0 || size > kMaxEnvironmentBytes) {
        message = L"Environment-Datei ist leer, zu groß oder nicht lesbar.";
        return false;
    }
    std::string bytes;
    // A file that grew since its size was read is not read past that size.
    if (!ReadWholeFileAtMost(path, size, bytes) || bytes.size() != size) {
        message = L"Environment-Datei konnte nicht vollständig gelesen werden.";
        return false;
    }
    message = CheckEnvironmentText(bytes);
    if (!message.empty()) return false;

    // The file's face names resolve from its folder; the map's text is saved into the map folder.
    // The console's environment operation takes a file through the same rewriting.
    const std::wstring folder = std::filesystem::path(path).parent_path().wstring();
    const RelocatedEnvironment relocated = RelocateEnvironmentText(bytes, MapRoot, folder, Document.folderPath);
    LoadEnvironmentText(relocated.text, path, Document.folderPath, relocated.refusedFaces);
    ApplyLiveEnvironmentChange();
    message = L"Environment geladen · noch nicht gespeichert. Quelle bleibt unverändert.";
    StatusText = message;
    return true;
}

}  // namespace qor
