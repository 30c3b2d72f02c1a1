/*
 * Reads the file names that asset files hold and turns such a name into a path on disk. Image
 * lists and texts with quoted references are read line by line. The binary effect mesh is walked
 * with a seeking stream that checks every count and frame size before skipping the frame's data.
 * Model and tree files go to their runtimes. ResolveNamedFile tries a fixed sequence of candidate
 * paths, and the extension tables feed the classification tests at the end.
 */
#include "assets/ResourceReferences.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "assets/LineReader.h"
#include "assets/ResourcePaths.h"
#include "assets/WideText.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/NarrowPaths.h"
#include "core/TextHelpers.h"
#include "runtimes/granny2/Granny.h"
#include "runtimes/speedtree/SpeedTreeRT.h"

namespace qor {

namespace {

// Contains compares exactly, so every entry is lower case and callers lower-case the extension
// first: HasResourceExtension through ToLowerNarrow, the wide tests through LowerCaseExtension.
constexpr std::array<std::string_view, 28> kResourceExtensions = {
    ".dds", ".tga",   ".png",   ".bmp", ".jpg", ".jpeg", ".gr2", ".spt", ".mse", ".mde",
    ".msf", ".msa",   ".msenv", ".env", ".ifl", ".txt",  ".prb", ".prt", ".pre", ".pra",
    ".prd", ".mdatr", ".raw",   ".atr", ".wtr", ".wav",  ".mp3", ".ogg"};
constexpr std::array<std::wstring_view, 12> kTextDependencyExtensions = {
    L".txt", L".msenv", L".env", L".mse", L".msf", L".msa", L".ifl", L".prb", L".prt", L".pre", L".pra", L".prd"};
constexpr std::array<std::wstring_view, 6> kTextureExtensions = {L".dds", L".tga", L".png", L".jpg", L".jpeg", L".bmp"};
// In the order of trial: a name like "a.tga.dds" is a DDS image.
constexpr std::array<std::string_view, 5> kIflImageExtensions = {".dds", ".tga", ".png", ".jpg", ".bmp"};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

template <typename List, typename Text>
bool Contains(const List& list, const Text& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Index where the file name begins, e.g. "a\\b/c.dds" has its last separator at 3 and gives 4; a
// path without a separator gives 0.
std::size_t FileNameStart(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? 0 : separator + 1;
}

// From the last '.' of the file name; a name whose only '.' is its first character, and the
// names "." and "..", have none.
std::wstring_view ExtensionOf(std::wstring_view path) {
    // Examples: "a.b.tga" gives ".tga"; "dir\\.hidden" gives an empty view because its only dot is
    // at index 0.
    const std::wstring_view name = path.substr(FileNameStart(path));
    if (name == L"." || name == L"..") return {};
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos || dot == 0) return {};
    return name.substr(dot);
}

std::wstring WithExtension(const std::wstring& path, std::wstring_view extension) {
    const std::wstring_view current = ExtensionOf(path);
    // Replaces only the current extension, e.g. "x\\a.tga" with ".dds" gives "x\\a.dds"; a name
    // without an extension, such as ".hidden", keeps its whole text and gets ".hidden.dds".
    return path.substr(0, path.size() - current.size()) + std::wstring(extension);
}

// With its separator: JoinPath adds none to it, and a root ("C:\\") stays a root.
std::wstring ParentFolder(const std::wstring& path) { return path.substr(0, FileNameStart(path)); }

// Tests the openable form of the path, not the one shown to the user.
bool IsFile(const WrittenPath& path) { return IsRegularFile(path.Openable()); }

// Each line of a text file without its LF; nothing for a file that cannot be opened.
template <typename LineFunction>
void ForEachLine(const std::wstring& path, LineFunction&& handleLine) {
    LineReader reader(path);
    if (!reader.IsOpen()) return;
    std::string_view line;
    while (reader.Next(line)) handleLine(line);
}

// A read-only byte stream over an MDE file that seeks past what it does not need and fails,
// like a standard stream, on the first read that runs out of file.
class MdeStream {
public:
    // The stream is good only when the file opened and its size could be read as non-negative;
    // otherwise every Read fails at once.
    explicit MdeStream(const std::wstring& path) : file_(OpenExistingFile(path, false)) {
        LARGE_INTEGER size{};
        good_ = file_.Valid() && GetFileSizeEx(file_.Get(), &size) && size.QuadPart >= 0;
        if (good_) size_ = static_cast<std::uint64_t>(size.QuadPart);
    }

    bool Good() const { return good_; }
    std::uint64_t Size() const { return size_; }
    std::uint64_t Position() const { return position_; }

    // On a short read the bytes that were there stay in `dest`.
    bool Read(char* dest, std::size_t count) {
        if (!good_) return false;
        LARGE_INTEGER offset{};
        // Skip only moves the counter, so each read seeks to position_ first; a failed seek or
        // read counts as zero bytes read.
        offset.QuadPart = static_cast<LONGLONG>(position_);
        std::size_t got = 0;
        if (!SetFilePointerEx(file_.Get(), offset, nullptr, FILE_BEGIN) || !ReadUpTo(file_.Get(), dest, count, got)) {
            got = 0;
        }
        position_ += got;
        // A short read turns the stream bad for good, so every later Read and ReadI32 fails.
        if (got < count) good_ = false;
        return good_;
    }
    bool ReadI32(std::int32_t& value) {
        // The four bytes are taken in the machine's byte order.
        char raw[4] = {};
        if (!Read(raw, sizeof raw)) return false;
        std::memcpy(&value, raw, sizeof value);
        return true;
    }
    // A seek: it may pass the end; only the next read fails.
    void Skip(std::uint64_t count) { position_ += count; }

private:
    FileHandle file_;
    bool good_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

// These caps bound the work per file; with the largest counts, a frame is 12·1000000 + 8·3000000 +
// 8·1000000 = 44000000 bytes, far from overflowing the 64-bit sums.
constexpr std::uint64_t kMaxMdeFileBytes = 64ull * 1024 * 1024;
constexpr std::int32_t kMaxMdeObjects = 128;
constexpr std::int32_t kMaxMdeFrames = 4096;
constexpr std::uint32_t kMaxMdeVertices = 1000000;
constexpr std::uint32_t kMaxMdeIndices = 3000000;
constexpr std::int32_t kMaxMdeTexCoords = 1000000;

struct MdeCounts {
    std::int32_t vertices = 0;
    std::int32_t indices = 0;
    std::int32_t texCoords = 0;
};

bool ReadMdeCounts(MdeStream& stream, MdeCounts& counts) {
    return stream.ReadI32(counts.vertices) && stream.ReadI32(counts.indices) && stream.ReadI32(counts.texCoords);
}

// The frame's data size, or false when a count is beyond its limit.
bool MdeFrameBytes(const MdeCounts& counts, std::uint64_t& bytes) {
    // A negative count cast to unsigned becomes huge (-1 gives 4294967295), so it fails the same
    // test as one that is too large; texCoords is checked signed instead.
    if (static_cast<std::uint32_t>(counts.vertices) > kMaxMdeVertices) return false;
    if (static_cast<std::uint32_t>(counts.indices) > kMaxMdeIndices) return false;
    if (counts.texCoords < 0 || counts.texCoords > kMaxMdeTexCoords) return false;
    // 12 bytes per vertex, 8 per index and 8 per texture coordinate, e.g. 100, 300 and 100 give
    // 1200 + 2400 + 800 = 4400 bytes.
    bytes = 12ull * static_cast<std::uint32_t>(counts.vertices) + 8ull * static_cast<std::uint32_t>(counts.indices) +
            8ull * static_cast<std::uint32_t>(counts.texCoords);
    return true;
}

}  // namespace

std::vector<std::string> ReadIflEntries(const std::wstring& path) {
    std::vector<std::string> entries;
    // Each line is trimmed and unquoted; blank lines and lines starting with '#' are skipped, and
    // a line with none of the image extensions adds nothing.
    ForEachLine(path, [&](std::string_view rawLine) {
        const std::string line = TrimQuotedValue(rawLine);
        if (line.empty() || line.front() == '#') return;
        const std::string lower = ToLowerNarrow(line);
        for (const std::string_view extension : kIflImageExtensions) {
            // The position found in the lower-cased copy cuts the original line, keeping its case;
            // rfind takes the extension's last occurrence, and the trial order decides, e.g.
            // "a.dds.tga" gives "a.dds".
            const std::size_t found = lower.rfind(extension);
            if (found != std::string::npos) {
                entries.push_back(line.substr(0, found + extension.size()));
                return;
            }
        }
    });
    return entries;
}

std::vector<std::string> ReadMdeTextureNames(const std::wstring& path) {
    MdeStream stream(path);
    if (!stream.Good() || stream.Size() > kMaxMdeFileBytes) return {};

    // Eleven bytes are consumed, but only the first ten are compared against the two known kinds.
    char magic[11] = {};
    if (!stream.Read(magic, sizeof magic)) return {};
    const std::string_view kind(magic, 10);
    // "EffectData" holds one set of counts per object and 4 bytes before each frame's data;
    // "MDEData002" puts 5 bytes and then its own counts before each frame.
    const bool countsPerObject = kind == "EffectData";
    if (!countsPerObject && kind != "MDEData002") return {};
    std::int32_t objectCount = 0;
    std::int32_t frameCount = 0;
    if (!stream.ReadI32(objectCount) || !stream.ReadI32(frameCount)) return {};
    // Both counts must be at least 1 and within their caps, or the file gives no names.
    if (objectCount < 1 || objectCount > kMaxMdeObjects || frameCount < 1 || frameCount > kMaxMdeFrames) return {};

    std::vector<std::string> names;
    for (std::int32_t object = 0; object < objectCount && stream.Good(); ++object) {
        // Each object starts with 32 bytes and a 128-byte texture name field, read up to its first
        // NUL or all 128 bytes.
        char record[32 + 128] = {};
        const bool whole = stream.Read(record, sizeof record);
        const char* texture = record + 32;
        names.emplace_back(texture, strnlen(texture, 128));
        // On a short record the name from the bytes that were read is still kept, then reading
        // stops and the names so far are returned.
        if (!whole) break;
        MdeCounts counts;
        // If these reads fail the stream is bad, so the frame loop does not run and the outer loop
        // ends.
        if (countsPerObject) ReadMdeCounts(stream, counts);
        for (std::int32_t frame = 0; frame < frameCount && stream.Good(); ++frame) {
            if (countsPerObject) {
                stream.Skip(4);
            } else {
                stream.Skip(5);
                ReadMdeCounts(stream, counts);
            }
            std::uint64_t bytes = 0;
            // A count beyond its cap, a failed read, or a frame ending past the file's end rejects
            // the whole file with no names, even when no read has failed yet.
            if (!MdeFrameBytes(counts, bytes) || !stream.Good() || stream.Position() + bytes > stream.Size()) return {};
            stream.Skip(bytes);
        }
    }
    return names;
}

std::vector<std::string> ScanQuotedReferences(const std::wstring& path) {
    std::vector<std::string> references;
    // Quotes pair left to right on each line, e.g. a "x.dds" b "c" "d keeps x.dds, drops c for
    // lacking a '.', and ignores the unmatched last quote.
    ForEachLine(path, [&](std::string_view line) {
        std::size_t from = 0;
        while (true) {
            const std::size_t open = line.find('"', from);
            // A quote as the last character cannot open a token, so the line ends there.
            if (open == std::string_view::npos || open + 1 >= line.size()) return;
            const std::size_t close = line.find('"', open + 1);
            if (close == std::string_view::npos) return;
            const std::string_view token = line.substr(open + 1, close - open - 1);
            if (!token.empty() && token.find('.') != std::string_view::npos) references.emplace_back(token);
            from = close + 1;
        }
    });
    return references;
}

bool ReadGr2TextureNames(const std::wstring& path, std::vector<std::string>& names) {
    names.clear();
    // The runtime takes a narrow path, so a path without a narrow form reaching the file fails
    // before any read.
    const std::string narrow = NarrowPathReaching(path);
    if (narrow.empty()) return false;
    GrannyFile* file = GrannyReadEntireFile(narrow.c_str());
    if (file == nullptr) return false;
    const GrannyFileInfo* info = GrannyGetFileInfo(file);
    // True whenever file info was obtained, even with no names; the file is freed on every path
    // after a successful read.
    if (info != nullptr) {
        for (std::int32_t i = 0; i < info->TextureCount; ++i) {
            const GrannyTexture* texture = info->Textures != nullptr ? info->Textures[i] : nullptr;
            if (texture != nullptr && texture->SourceFileName != nullptr && texture->SourceFileName[0] != '\0') {
                names.emplace_back(texture->SourceFileName);
            }
        }
    }
    GrannyFreeFile(file);
    return info != nullptr;
}

bool ReadSptTextureNames(const std::wstring& path, std::vector<std::string>& names) {
    names.clear();
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.empty()) return false;
    // The whole file is loaded into memory and handed to LoadTree; the unique_ptr deletes the tree
    // on each return.
    std::unique_ptr<CSpeedTreeRT> tree(new CSpeedTreeRT);
    if (!tree->LoadTree(reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<unsigned int>(bytes.size()))) {
        return false;
    }
    CSpeedTreeRT::STextures textures;
    tree->GetTextures(textures);
    // Branch, then composite, then leaf names, in that order; null names are skipped.
    if (textures.BranchTextureName != nullptr) names.emplace_back(textures.BranchTextureName);
    if (textures.CompositeTextureName != nullptr) names.emplace_back(textures.CompositeTextureName);
    for (unsigned int i = 0; i < textures.LeafTextureCount && textures.LeafTextureNames != nullptr; ++i) {
        if (textures.LeafTextureNames[i] != nullptr) names.emplace_back(textures.LeafTextureNames[i]);
    }
    return true;
}

WrittenPath ResolveNamedFile(std::string_view name, const std::wstring& root, const std::wstring& namingFile,
                             bool tree) {
    const std::wstring folder = ParentFolder(namingFile);
    const std::wstring text = WrittenResourceText(name);
    const WrittenPath resolved = PathWrittenInFile(text, root, folder);
    // Reported as it stands: the fallbacks below take its last part, which after a NUL can be
    // any file's name, and behind a share any local file's.
    if (!resolved.NamesFile()) return resolved;
    const std::wstring fileName = text.substr(FileNameStart(text));
    // Candidates beside the naming file use only the written file name, e.g. "tex\\bark.tga" named
    // in "C:\\r\\trees\\pine.spt" gives "C:\\r\\trees\\bark.tga" and, with ".dds",
    // "C:\\r\\trees\\bark.dds".
    const auto besideWith = [&](std::wstring_view extension) {
        const std::wstring beside = JoinPath(folder, fileName);
        return WrittenPath::FromText(fileName, WorkFolderAnchor::kNotAnchored,
                                     extension.empty() ? beside : WithExtension(beside, extension));
    };
    const WrittenPath beside = besideWith({});
    const WrittenPath besideDds = besideWith(L".dds");
    // Order of trial: for a tree the .dds beside it first, then the resolved path, its .dds form,
    // the bare name beside, and the .dds beside; the resolved path when none exists.
    if (tree && IsFile(besideDds)) return besideDds;
    if (IsFile(resolved)) return resolved;
    const WrittenPath resolvedDds =
        WrittenPath::FromText(text, WorkFolderAnchor::kAnchored, WithExtension(resolved.Shown(), L".dds"));
    if (IsFile(resolvedDds)) return resolvedDds;
    if (IsFile(beside)) return beside;
    if (IsFile(besideDds)) return besideDds;
    return resolved;
}

std::wstring LowerCaseExtension(const std::wstring& path) { return ToLowerCase(ExtensionOf(path)); }

bool HasResourceExtension(std::string_view token) {
    // Only the part from the last dot counts: "x.DDS" matches, "a.dds.bak" does not, and a token
    // without a dot never matches.
    const std::size_t dot = token.rfind('.');
    return dot != std::string_view::npos && Contains(kResourceExtensions, ToLowerNarrow(token.substr(dot)));
}

bool IsTextDependency(const std::wstring& path) {
    return Contains(kTextDependencyExtensions, LowerCaseExtension(path));
}

bool IsTextureFile(const std::wstring& path) { return Contains(kTextureExtensions, LowerCaseExtension(path)); }

bool IsSafeRelativePath(const std::wstring& path) {
    // A leading separator is a root folder or a network server; a ':' anywhere is a drive or
    // an alternate data stream; a NUL or a device name leads to no file below the folder.
    if (path.empty() || IsSeparator(path.front()) || path.find(L':') != std::wstring::npos || NamesNoFile(path)) {
        return false;
    }
    // Walks the path one component at a time, e.g. "a\\\\b" is accepted, while "a\\..\\b",
    // "a\\.\\b" and "a\\" are rejected.
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::wstring_view component = std::wstring_view(path).substr(start, end - start);
        if (component == L"." || component == L"..") return false;
        if (end == path.size()) return true;
        // Repeated separators make one; a separator at the end leaves an empty last component.
        while (end < path.size() && IsSeparator(path[end])) ++end;
        if (end == path.size()) return false;
        start = end;
    }
    return true;
}

}  // namespace qor
