#include "assets/PropertyCatalogue.h"

#include <windows.h>

#include <cstddef>
#include <utility>

#include "assets/LineReader.h"
#include "assets/ResourcePaths.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// Other programs keep copies of files there; a walk never lists them.
constexpr wchar_t kBackupFolderName[] = L"_revizer_backup";

constexpr std::string_view kModelKeys[] = {"buildingfile", "dungeonblockfile", "treefile", "effectfile",
                                           "ambiencefile"};

// White space as the C library's isspace knows it without a locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsPropertyFileName(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    // A name that is only an extension (".prb") has none.
    if (dot == std::wstring::npos || dot == 0) return false;
    const std::wstring extension = ToLowerCase(std::wstring_view(name).substr(dot));
    return extension == L".prb" || extension == L".prd" || extension == L".prt" || extension == L".pre" ||
           extension == L".pra";
}

// The id line: digits only, any number of leading zeros, at most 4294967295.
bool ParseIdLine(std::string_view text, std::uint32_t& id) {
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) return false;
    }
    id = static_cast<std::uint32_t>(value);
    return true;
}

// Lists one folder: sub-folders onto the end of `work`, wanted property files into `found`.
// Links, to files or folders, are neither entered nor read.
void ScanFolder(const std::wstring& folder, const std::wstring& assetRoot, const PropertyIdSet& wantedIds,
                std::vector<std::wstring>& work, PropertyCatalogue& found) {
    WIN32_FIND_DATAW listed;
    const HANDLE search = FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &listed,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return;
    PropertyCatalogueEntry entry;
    do {
        const std::wstring name = listed.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD attributes = listed.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
        const std::wstring path = JoinPath(folder, name);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (CompareIgnoringAsciiCase(name, kBackupFolderName) != 0) work.push_back(path);
        } else if ((attributes & FILE_ATTRIBUTE_DEVICE) == 0 && IsPropertyFileName(name) &&
                   ReadPropertyCatalogueFile(path, assetRoot, wantedIds, entry)) {
            found[entry.id].push_back(std::move(entry));
        }
    } while (FindNextFileW(search, &listed));
    FindClose(search);
}

}  // namespace

PropertyCatalogue LoadPropertyCatalogue(const std::wstring& assetRoot, const PropertyIdSet& wantedIds) {
    PropertyCatalogue found;
    // An empty root would make the walk start in the current folder.
    if (wantedIds.empty() || assetRoot.empty()) return found;
    std::vector<std::wstring> work{JoinPath(assetRoot, L"property")};
    // Processed front to back while sub-folders are appended: breadth first.
    for (std::size_t next = 0; next < work.size(); ++next) {
        const std::wstring folder = work[next];
        ScanFolder(folder, assetRoot, wantedIds, work, found);
    }
    return found;
}

bool ReadPropertyCatalogueFile(const std::wstring& path, const std::wstring& assetRoot, const PropertyIdSet& wantedIds,
                               PropertyCatalogueEntry& entry) {
    LineReader reader(path);
    std::string_view line;
    if (!reader.Next(line) || TrimmedView(line) != "YPRT") return false;
    std::uint32_t id = 0;
    if (!reader.Next(line) || !ParseIdLine(TrimmedView(line), id)) return false;
    if (wantedIds.count(id) == 0) return false;

    PropertyCatalogueEntry parsed;
    parsed.id = id;
    parsed.propertyPath = path;
    while (reader.Next(line)) {
        // A line cut for its length is damaged; its value would name the wrong file.
        if (reader.LineWasCut()) continue;
        std::size_t keyStart = 0;
        while (keyStart < line.size() && IsSpace(line[keyStart])) ++keyStart;
        std::size_t keyEnd = keyStart;
        while (keyEnd < line.size() && !IsSpace(line[keyEnd])) ++keyEnd;
        if (keyStart == keyEnd) continue;
        const std::string key = ToLowerNarrow(line.substr(keyStart, keyEnd - keyStart));
        const std::string_view rest = line.substr(keyEnd);
        if (key == "propertytype") {
            parsed.type = AnsiToWideWithFallback(TrimQuotedValue(rest));
        } else {
            for (const std::string_view modelKey : kModelKeys) {
                if (key == modelKey) parsed.modelPath = ResolveModelPath(TrimQuotedValue(rest), assetRoot);
            }
        }
    }
    entry = std::move(parsed);
    return true;
}

WrittenPath ResolveModelPath(std::string_view value, const std::wstring& assetRoot) {
    // An empty value names no file; joined to the root it would name the root folder.
    if (value.empty()) return {};
    // The value arrives unquoted and is taken as it is: in quotes, the resource rule's own
    // trimming leaves exactly these bytes.
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    quoted += value;
    quoted += '"';
    return ResolveResourcePath(quoted, assetRoot, std::wstring());
}

bool IsEffectOrAmbienceType(const std::wstring& type) {
    const std::wstring lower = ToLowerCase(type);
    return lower == L"effect" || lower == L"ambience";
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);  // leaves the bytes empty on failure
    return bytes;
}

}  // namespace qor
