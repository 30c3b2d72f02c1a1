#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "assets/AssetCatalogue.h"
#include "assets/LeadingNumber.h"
#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRootPrefix = "#root\t";
constexpr std::string_view kVersionLine = "#version\t2";
constexpr std::string_view kHiddenPrefix = "#hidden\t";
constexpr std::size_t kFieldCount = 5;

// The text is gathered and written in pieces of about this size.
constexpr std::size_t kWriteChunkBytes = 64 * 1024;

enum class FieldKind {
    kText,  // TAB, CR and LF become blanks, so that the line keeps its five fields
    kPath,  // '\' becomes '/'
};

wchar_t Stored(wchar_t c, FieldKind kind) {
    if (kind == FieldKind::kPath) return c == L'\\' ? L'/' : c;
    return c == L'\t' || c == L'\r' || c == L'\n' ? L' ' : c;
}

// Appends the field as UTF-8; most fields are ASCII and are copied without a conversion call.
void AppendField(std::string& out, const std::wstring& text, FieldKind kind) {
    const std::size_t start = out.size();
    for (const wchar_t c : text) {
        if (c >= 0x80) {
            out.resize(start);
            std::wstring stored(text);
            for (wchar_t& s : stored) s = Stored(s, kind);
            out += WideToUtf8(stored);
            return;
        }
        out.push_back(static_cast<char>(Stored(c, kind)));
    }
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t left = bytes.size() - written;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD done = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr) || done == 0) return false;
        written += done;
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// UTF-8 to wide; ASCII, the usual case, without a conversion call.
void AssignWide(std::wstring& target, std::string_view bytes) {
    if (!IsAscii(bytes)) {
        target = Utf8ToWide(bytes);
        return;
    }
    target.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) target[i] = static_cast<wchar_t>(bytes[i]);
}

// JoinPath's result, built in place with one allocation: the name's leading separators are
// dropped, so that the join keeps the asset root's own root.
void AssignJoined(std::wstring& target, const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) {
        target = name;
        return;
    }
    const std::size_t start = std::min(name.find_first_not_of(L"\\/"), name.size());
    const bool separated = folder.back() == L'\\' || folder.back() == L'/';
    target.reserve(folder.size() + 1 + name.size() - start);
    target.assign(folder);
    if (!separated) target.push_back(L'\\');
    target.append(name, start, std::wstring::npos);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Splits at every TAB into exactly kFieldCount fields; false for any other count.
bool SplitFields(std::string_view line, std::string_view (&fields)[kFieldCount]) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (count == kFieldCount) return false;
        fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (tab == std::string_view::npos) return count == kFieldCount;
        start = tab + 1;
    }
}

}  // namespace

bool AssetCatalogue::WriteCache(const std::wstring& cacheFile) const {
    const FileHandle file(CreateFileW(cacheFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    std::string out;
    out.reserve(kWriteChunkBytes + 4096);
    out += kByteOrderMark;
    out += kRootPrefix;
    out += WideToUtf8(root);
    out += "\r\n";
    out += kVersionLine;
    out += "\r\n";
    out += kHiddenPrefix;
    out += std::to_string(hiddenCount);
    out += "\r\n";
    for (const AssetEntry& entry : entries) {
        out += std::to_string(entry.id);
        out += '\t';
        AppendField(out, entry.name, FieldKind::kText);
        out += '\t';
        AppendField(out, entry.type, FieldKind::kText);
        out += '\t';
        AppendField(out, entry.propertyRelativePath, FieldKind::kPath);
        out += '\t';
        AppendField(out, entry.modelRelativePath, FieldKind::kPath);
        out += "\r\n";
        if (out.size() >= kWriteChunkBytes) {
            if (!WriteAll(file.Get(), out)) return false;
            out.clear();
        }
    }
    return WriteAll(file.Get(), out);
}

bool AssetCatalogue::ReadCache(const std::wstring& cacheFile, const std::wstring& assetRoot) {
    LineReader reader(cacheFile);
    std::string_view line;
    // A CR is part of the line ending only directly before its LF.
    const auto nextLine = [&reader, &line]() {
        if (!reader.Next(line)) return false;
        if (reader.LineHadLf() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };

    if (!nextLine() || reader.LineWasCut()) return false;
    if (StartsWith(line, kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (!StartsWith(line, kRootPrefix)) return false;
    if (CompareIgnoringAsciiCase(Utf8ToWide(line.substr(kRootPrefix.size())), assetRoot) != 0) return false;
    if (!nextLine() || TrimmedView(line) != kVersionLine) return false;
    if (!nextLine() || !StartsWith(line, kHiddenPrefix)) return false;
    std::int32_t hidden = 0;
    hiddenCount = ReadLeadingInt32(line.substr(kHiddenPrefix.size()), hidden) ? hidden : 0;

    // Roughly one entry per hundred bytes, but a damaged giant file must not reserve gigabytes.
    const std::uint64_t expected = reader.FileSize() / 100;
    entries.reserve(entries.size() + static_cast<std::size_t>(expected < 16384 ? expected : 16384));
    std::string_view fields[kFieldCount];
    while (nextLine()) {
        if (reader.LineWasCut() || !SplitFields(line, fields)) continue;
        std::uint64_t id = 0;
        if (!ReadLeadingUnsigned64(fields[0], id)) continue;
        AssetEntry& entry = entries.emplace_back();
        entry.id = static_cast<std::uint32_t>(id);
        AssignWide(entry.name, fields[1]);
        AssignWide(entry.type, fields[2]);
        AssignWide(entry.propertyRelativePath, fields[3]);
        AssignWide(entry.modelRelativePath, fields[4]);
        AssignJoined(entry.propertyPath, assetRoot, entry.propertyRelativePath);
        AssignJoined(entry.modelPath, assetRoot, entry.modelRelativePath);
        // As the scan that wrote the file found it. The file is read back from disk, where it may
        // have been changed, so its fields are judged as written, before the join to the root: a
        // damaged or crafted line naming no file (a share, a NUL or a device) the scan would have
        // hidden. The root is the user's, and is not judged.
        entry.modelPresent = !WrittenTextNamesNoFile(entry.modelRelativePath, WorkFolderAnchor::kNotAnchored) &&
                             !WrittenTextNamesNoFile(entry.propertyRelativePath, WorkFolderAnchor::kNotAnchored);
    }
    return !entries.empty();
}

}  // namespace qor
