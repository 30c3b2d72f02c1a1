#include "assets/ExportDependencyPass.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "assets/MapExport.h"
#include "assets/ResourcePaths.h"
#include "assets/ResourceReferences.h"
#include "assets/WideText.h"
#include "core/EnvironmentFaceNames.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "core/NarrowPaths.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// Where the game client expects its assets; rewritten references name the copies there.
constexpr wchar_t kClientAssetFolder[] = L"d:\\vira work";
constexpr wchar_t kImportedTextureFolder[] = L"terrainmaps\\revizer_imported";

// 32-bit FNV-1a over whole UTF-16 code units: part of the names of imported textures, so it
// must never change.
std::uint32_t Fnv1aOfCodeUnits(std::wstring_view text) {
    std::uint32_t value = 2166136261u;
    for (const wchar_t c : text) value = (value ^ static_cast<std::uint16_t>(c)) * 16777619u;
    return value;
}

std::wstring ExtensionOf(const std::wstring& path) {
    return ToLowerCase(std::filesystem::path(path).extension().wstring());
}

std::wstring WithDdsExtension(const std::wstring& path) {
    return std::filesystem::path(path).replace_extension(L".dds").wstring();
}

std::wstring FolderOf(const std::wstring& path) { return std::filesystem::path(path).parent_path().wstring(); }

bool IsQuotedTextKind(const std::wstring& extension) {
    return extension == L".txt" || extension == L".msenv" || extension == L".env" || extension == L".mse" ||
           extension == L".msf" || extension == L".msa";
}

struct TextSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Where the quoted references of a text stand, in the order in which ScanQuotedReferences
// lists them: per LF-ended line, each pair of double quotes around a token holding a '.'.
std::vector<TextSpan> QuotedReferenceSpans(std::string_view text) {
    std::vector<TextSpan> spans;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        std::size_t position = 0;
        for (;;) {
            const std::size_t open = line.find('"', position);
            if (open == std::string_view::npos || open + 1 >= line.size()) break;
            const std::size_t close = line.find('"', open + 1);
            if (close == std::string_view::npos) break;
            const std::string_view token = line.substr(open + 1, close - open - 1);
            if (!token.empty() && token.find('.') != std::string_view::npos) {
                spans.push_back({lineStart + open + 1, token.size()});
            }
            position = close + 1;
        }
        lineStart = lineEnd + 1;
    }
    return spans;
}

// The rewrite of the map's own texture set or environment: each reference is replaced where it
// was found, never at an earlier occurrence of the same bytes inside another name.
class ReferenceRewrite {
public:
    explicit ReferenceRewrite(std::string content) : content_(std::move(content)) {
        spans_ = QuotedReferenceSpans(content_);
    }

    bool Active() const { return !content_.empty(); }

    // The next occurrence of `reference` after the one found last gets `replacement`.
    void Replace(std::string_view reference, std::string replacement) {
        for (std::size_t i = nextSpan_; i < spans_.size(); ++i) {
            if (std::string_view(content_).substr(spans_[i].offset, spans_[i].length) != reference) continue;
            nextSpan_ = i + 1;
            if (!replacement.empty()) replacements_.push_back({spans_[i], std::move(replacement)});
            return;
        }
    }

    std::string Result() const {
        std::string out;
        std::size_t position = 0;
        for (const auto& replacement : replacements_) {
            out.append(content_, position, replacement.span.offset - position);
            out += replacement.text;
            position = replacement.span.offset + replacement.span.length;
        }
        out.append(content_, position, std::string::npos);
        return out;
    }

private:
    struct Replacement {
        TextSpan span;
        std::string text;
    };
    std::string content_;
    std::vector<TextSpan> spans_;
    std::size_t nextSpan_ = 0;
    std::vector<Replacement> replacements_;
};

// The file a reference inside a text file means; one that names no file is never looked at. A
// texture set's slot means what it means to the map loader. An environment's references are its
// face names, which mean what the editor's reader makes of them (ResolveEnvironmentFile): the
// map's environment is saved by that rule, and an export that read it otherwise would pack
// another file than the one the map shows.
WrittenPath ResolveTextReference(const ExportWork& work, const std::string& reference, const std::wstring& folder,
                                 bool environment, bool textureSet) {
    WrittenPath resolved = textureSet ? TextureSlotFile(reference, work.assetRoot)
                                      : ResolveResourcePath(reference, work.assetRoot, folder);
    if (environment) {
        const std::wstring text = AnsiToWideWithFallback(reference);
        const std::wstring file = ResolveEnvironmentFile(work.assetRoot, folder, text);
        // Found only where the text may be looked at; what names no file keeps the written path,
        // which the copy then reports missing.
        return file.empty() ? resolved : WrittenPath::FromText(text, WorkFolderAnchor::kAnchored, file);
    }
    if (!resolved.NamesFile()) return resolved;
    if (!IsRegularFile(resolved.Openable()) && IsTextureFile(resolved.Shown())) {
        const WrittenPath dds = WrittenPath::FromText(WrittenResourceText(reference), WorkFolderAnchor::kAnchored,
                                                      WithDdsExtension(resolved.Shown()));
        if (IsRegularFile(dds.Openable())) resolved = dds;
    }
    return resolved;
}

void QueueModelTextures(ExportWork& work, const std::wstring& source, bool tree) {
    std::vector<std::string> names;
    if (!(tree ? ReadSptTextureNames(source, names) : ReadGr2TextureNames(source, names))) return;
    for (const std::string& name : names) {
        if (!name.empty()) work.queue.push_back(ResolveNamedFile(name, work.assetRoot, source, tree));
    }
}

void QueueTextReferences(ExportWork& work, const std::wstring& source, const std::wstring& extension,
                         const std::wstring& exportName, const std::wstring& destination) {
    const std::vector<std::string> references = extension == L".mde"   ? ReadMdeTextureNames(source)
                                                : extension == L".ifl" ? ReadIflEntries(source)
                                                                       : ScanQuotedReferences(source);
    std::string content;
    if (work.nameOverrides.count(ExportPathKey(source)) != 0) ReadWholeFile(source, content);
    ReferenceRewrite rewrite(std::move(content));
    const std::wstring folder = FolderOf(source);
    const bool environment = extension == L".msenv" || extension == L".env";
    const bool textureSet = work.textureSets.count(ExportPathKey(source)) != 0;
    for (const std::string& reference : references) {
        WrittenPath resolved = ResolveTextReference(work, reference, folder, environment, textureSet);
        if (rewrite.Active() && resolved.NamesFile()) {
            const std::wstring newName = ExportNameForSource(resolved.Shown(), work.assetRoot, work.nameOverrides);
            // The client's copy is not this machine's file: only the name itself can reach it.
            std::string narrow =
                newName.empty() ? std::string() : NarrowNameForFile({JoinPath(kClientAssetFolder, newName)});
            if (!newName.empty() && narrow.empty()) {
                work.result.missing.push_back(L"Cannot write reference in the ANSI code page: " + exportName +
                                              L" \u00B7 " + newName);
            }
            rewrite.Replace(reference, std::move(narrow));
        }
        work.queue.push_back(std::move(resolved));
    }
    if (!rewrite.Active()) return;
    std::string text = rewrite.Result();
    if (work.lowercase) text = LowercaseResourceReferences(text, extension == L".ifl");
    if (!ReplaceExportFile(work.result.outputFolder, ExportDestinationPath(work.copy, destination), text)) {
        work.result.missing.push_back(L"Cannot rewrite text dependency: " + exportName);
    }
}

void ExportQueuedFile(ExportWork& work, const WrittenPath& written) {
    const std::wstring key = ExportPathKey(written.Shown());
    if (!work.visited.insert(key).second) return;
    const bool copiedAsModel = work.copiedModels.count(key) != 0;
    // A name that leads to another machine or a device is never opened.
    if (!written.NamesFile()) {
        if (!copiedAsModel) work.result.missing.push_back(written.Shown());  // the model copy reported it
        return;
    }
    const std::wstring& source = written.Openable();
    const std::wstring exportName = ExportNameForSource(source, work.assetRoot, work.nameOverrides);
    if (!IsUsableRelativeName(exportName)) {
        work.result.missing.push_back(source);
        return;
    }
    const std::wstring destination = JoinPath(work.assetFolder, exportName);
    // A file that was not copied is not searched for further names.
    if (!copiedAsModel && !CopyExportFileOnce(work, written, destination)) return;
    const std::wstring extension = ExtensionOf(source);
    if (extension == L".gr2" || extension == L".spt") {
        QueueModelTextures(work, source, extension == L".spt");
    } else if (IsQuotedTextKind(extension) || extension == L".mde" || extension == L".ifl") {
        QueueTextReferences(work, source, extension, exportName, destination);
    }
}

}  // namespace

std::wstring ExportNameForSource(const std::wstring& source, const std::wstring& assetRoot,
                                 const ExportNameOverrides& overrides) {
    const auto found = overrides.find(ExportPathKey(source));
    if (found != overrides.end()) return found->second;
    std::wstring relative = PlaceBelowRoot(source, assetRoot);
    if (!relative.empty()) return relative;
    if (!IsTextureFile(source)) return {};
    // Hashed with '\\' separators, so that "C:/x/a.dds" and "C:\\x\\a.dds" share one name.
    std::wstring hashed = ToLowerCase(source);
    std::replace(hashed.begin(), hashed.end(), L'/', L'\\');
    return std::wstring(kImportedTextureFolder) + L"\\" + std::to_wstring(Fnv1aOfCodeUnits(hashed)) + L"_" +
           std::filesystem::path(source).filename().wstring();
}

void RunDependencyPass(ExportWork& work) {
    // Walked by index: handling an item appends the files it names.
    for (std::size_t next = 0; next < work.queue.size(); ++next) {
        if (work.Cancelled()) return;
        const WrittenPath source = work.queue[next];
        ExportQueuedFile(work, source);
    }
}

}  // namespace qor
