/*
 * Finds the map folders below a root and exports each one into its own package inside a new batch
 * folder, logging each map to batch_report.txt. RunBatchExtraction runs on a worker with its own
 * catalogue copy: it loads that copy if needed, then calls CollectBatchMapFolders and
 * ExportMapBatch. Cancellation and progress pass through BatchProgress. Its atomic flag is polled
 * through Stop, and its counters are set under the mutex by Store. ExportMapBatch removes
 * duplicate folders by canonical path and makes the batch folder. For each map it calls
 * ExportMapPackage, then writes and flushes that map's report lines before going on.
 */
#include "assets/BatchExport.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <string_view>

#include "assets/ExportWork.h"
#include "assets/LowercaseNames.h"
#include "assets/MapExport.h"
#include "assets/WideText.h"
#include "core/AsciiCase.h"
#include "core/FileIo.h"
#include "core/MapFolderScan.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// An empty std::function counts as no stop request.
bool Stop(const BatchCancelCheck& cancel) { return cancel && cancel(); }

// fs::path compares element by element. So "maps\a\x" sorts before "maps\a-b", because "a" is a
// prefix of "a-b". A plain string compare would put "a-b" first, since '-' is below '\'.
bool PathSortsBefore(const std::wstring& a, const std::wstring& b) { return fs::path(a) < fs::path(b); }

// Hidden folders, and the backup folders of saves and output files, hold no maps to extract.
bool IsSearchedFolderName(const std::wstring& name) {
    // Empty and dot-prefixed names are skipped, and these include "." and "..". This keeps the
    // walk from re-entering a folder or climbing out of it.
    if (name.empty() || name[0] == L'.') return false;
    const std::wstring folded = FoldAscii(name);
    // Compared case-folded, so "_Revizer_Backup" is excluded too.
    return folded != L"_revizer_backup" && folded != L"_divoze_backup";
}

// "Divoze-Maps-<date>-<time>-<milliseconds since start>", unique enough for two runs in one second.
std::wstring BatchFolderName(bool lowercase) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[128] = {};
    swprintf(text, 128, L"Divoze-Maps-%04u%02u%02u-%02u%02u%02u-", static_cast<unsigned>(now.wYear),
             static_cast<unsigned>(now.wMonth), static_cast<unsigned>(now.wDay), static_cast<unsigned>(now.wHour),
             static_cast<unsigned>(now.wMinute), static_cast<unsigned>(now.wSecond));
    std::wstring name = std::wstring(text) + std::to_wstring(GetTickCount64());
    if (name.size() > 127) name.resize(127);
    // The whole name is lowercased when lowercase output is asked for.
    return lowercase ? LowercaseExportPath(name) : name;
}

// The report file: every line ends with CR LF; failures are kept in the stream's error state.
class BatchReport {
public:
    // A failed open leaves file_ null. IsOpen then reports false, Line writes nothing and Flush
    // reports failure.
    explicit BatchReport(const std::wstring& path) : file_(_wfopen(path.c_str(), L"wb")) {}
    ~BatchReport() { Close(); }
    BatchReport(const BatchReport&) = delete;
    BatchReport& operator=(const BatchReport&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    void Line(std::string_view text) {
        if (file_ == nullptr) return;
        // A short write or a failed CR LF sets failed_, and it stays set for every later Flush and
        // Close.
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputs("\r\n", file_) < 0) {
            failed_ = true;
        }
    }
    bool Flush() {
        // ferror also catches earlier buffered writes that failed before this flush.
        if (file_ == nullptr || std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
        return !failed_;
    }
    // True when everything written reached the file.
    bool Close() {
        if (file_ != nullptr) {
            Flush();
            // The fclose result counts on its own. Nulling file_ makes the destructor's second
            // Close do nothing and return the same state.
            if (std::fclose(file_) != 0) failed_ = true;
            file_ = nullptr;
        }
        return !failed_;
    }

private:
    std::FILE* file_;
    bool failed_ = false;
};

// The map folders made canonical, in order, each once (letter case ignored); folders that have
// no canonical form are dropped.
std::vector<std::wstring> DistinctCanonicalFolders(const std::vector<std::wstring>& mapFolders) {
    std::vector<std::wstring> distinct;
    std::vector<std::wstring> keys;
    for (const std::wstring& folder : mapFolders) {
        std::wstring canonical;
        // Folders whose final path cannot be resolved are dropped.
        if (!FinalPath(folder, canonical)) continue;
        // Keyed case-folded, so "C:\Maps\A" and "c:\maps\a" count once, and the first spelling met
        // is kept.
        const std::wstring key = FoldAscii(canonical);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        distinct.push_back(canonical);
    }
    return distinct;
}

}  // namespace

void BatchProgress::Reset() {
    cancel = false;
    Store(0, 0, {});
}

void BatchProgress::Store(std::int32_t doneCount, std::int32_t totalCount, const std::wstring& name) {
    const std::lock_guard<std::mutex> lock(mutex);
    done = doneCount;
    total = totalCount;
    mapName = name;
}

bool IsSameOrInsideFolder(const std::wstring& path, const std::wstring& folder) {
    // Example: "C:\Root\Maps\A" against "c:\root" gives "maps\a", which is inside. "C:\Other"
    // gives "..\other", which is outside. An empty result, for example on another drive, counts as
    // outside.
    const fs::path relative = fs::path(FoldAscii(path)).lexically_relative(fs::path(FoldAscii(folder)));
    if (relative.empty() || relative.is_absolute()) return false;
    // Equal paths give ".".
    if (relative == fs::path(L".")) return true;
    // By element, so that a folder named "..x" inside still counts as inside.
    return *relative.begin() != fs::path(L"..");
}

std::vector<std::wstring> CollectBatchMapFolders(const std::wstring& root, const BatchCancelCheck& cancel) {
    std::vector<std::wstring> found;
    // The search starts at the root itself, so a root that is a map folder yields just that one
    // folder.
    std::deque<std::wstring> queue{root};
    // Every return goes through this lambda, so even a cancelled result is sorted. It returns a
    // copy of `found`.
    const auto sorted = [&found] {
        std::sort(found.begin(), found.end(), PathSortsBefore);
        return found;
    };
    while (!queue.empty()) {
        if (Stop(cancel)) return sorted();
        const std::wstring folder = queue.front();
        queue.pop_front();
        // A map folder is recorded and its subfolders are not searched.
        if (IsMapFolder(folder)) {
            found.push_back(folder);
            continue;
        }
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                         nullptr, 0);
        // Folders that cannot be listed are skipped silently.
        if (search == INVALID_HANDLE_VALUE) continue;
        bool stopped = false;
        do {
            if (Stop(cancel)) {
                stopped = true;
                break;
            }
            // Links and junctions are not followed: they could lead out of the root or round in a loop.
            const DWORD attributes = entry.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                continue;
            }
            // Subfolders join the back of the queue, which gives breadth-first order.
            if (IsSearchedFolderName(entry.cFileName)) queue.push_back(JoinPath(folder, entry.cFileName));
        } while (FindNextFileW(search, &entry));
        // The search handle is closed before a stop returns.
        FindClose(search);
        if (stopped) return sorted();
    }
    return sorted();
}

BatchExportResult ExportMapBatch(const AssetCatalogue& catalogue, const std::vector<std::wstring>& mapFolders,
                                 const std::wstring& outputFolder, const BatchCancelCheck& cancel,
                                 const BatchProgressCallback& progress, bool lowercase) {
    BatchExportResult result;
    if (!catalogue.loaded || !IsDirectory(outputFolder)) {
        result.message = L"Invalid catalog or output folder.";
        return result;
    }
    // mapsFound counts distinct canonical folders, not the folders passed in.
    const std::vector<std::wstring> maps = DistinctCanonicalFolders(mapFolders);
    result.mapsFound = static_cast<std::int32_t>(maps.size());
    // A run cancelled while the maps were being collected found none, but it was cancelled.
    if (Stop(cancel)) {
        result.cancelled = true;
        return result;
    }
    if (maps.empty()) {
        result.message = L"No maps found.";
        return result;
    }

    const std::wstring batchFolder = JoinPath(outputFolder, BatchFolderName(lowercase));
    // Only a folder this run made itself: never mix packages into an earlier run's folder.
    if (!CreateDirectoryW(batchFolder.c_str(), nullptr)) {
        result.message = L"Cannot create a new output folder.";
        return result;
    }
    // Set as soon as the folder exists, so the caller learns of it even when the report cannot be
    // opened.
    result.outputFolder = batchFolder;
    BatchReport report(JoinPath(batchFolder, L"batch_report.txt"));
    if (!report.IsOpen()) {
        result.message = L"Cannot create batch_report.txt.";
        return result;
    }
    report.Line("Divoze Map Editor - batch extraction");
    report.Line("Original assets and map placements are never removed.");

    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (Stop(cancel)) {
            result.cancelled = true;
            break;
        }
        const std::wstring mapName = LastPathComponent(maps[i]);
        // Before each map, progress reports `i` maps done. After that map it reports i + 1.
        if (progress) progress(static_cast<std::int32_t>(i), result.mapsFound, mapName);
        // The 1-based prefix keeps maps with the same folder name apart, for example "1-Town" and
        // "2-Town".
        std::wstring packageName = std::to_wstring(i + 1) + L"-" + mapName;
        if (lowercase) packageName = LowercaseExportPath(packageName);

        MapExportResult package;
        try {
            catalogue.ExportMapPackage(package, maps[i], JoinPath(batchFolder, packageName), cancel, lowercase);
        } catch (const std::exception& error) {
            // An exception from one package is logged, and that package is replaced by a fresh
            // result with one missing note. It is then counted as incomplete and the run goes on.
            report.Line(std::string("ERROR: ") + error.what());
            package = MapExportResult{};
            package.missing = {L"Extraction error; inspect this incomplete package."};
        }
        // Cancelled wins over ok.
        const char* state = package.cancelled ? "CANCELLED" : package.ok ? "OK" : "INCOMPLETE";
        report.Line(WideToUtf8(maps[i]) + " -> " + WideToUtf8(packageName) +
                    " | files=" + std::to_string(package.filesCopied) +
                    " | missing=" + std::to_string(package.missing.size()) + " | " + state);
        for (const std::wstring& item : package.missing) report.Line("  " + WideToUtf8(item));
        // The report is flushed after every map, so the file already covers each finished map. A
        // failed flush ends the run.
        if (!report.Flush()) {
            result.message = L"Cannot write batch_report.txt; extraction stopped.";
            break;
        }
        // A cancelled package is counted as neither completed nor incomplete.
        if (package.cancelled) {
            result.cancelled = true;
            break;
        }
        if (package.ok) {
            ++result.completed;
        } else {
            ++result.incomplete;
        }
        if (progress) progress(static_cast<std::int32_t>(i + 1), result.mapsFound, mapName);
    }

    // The summary is written after a normal end and after a break alike.
    report.Line("Completed: " + std::to_string(result.completed));
    report.Line("Incomplete: " + std::to_string(result.incomplete));
    report.Line(std::string("Cancelled: ") + (result.cancelled ? "1" : "0"));
    // A close failure sets the message only if no earlier error set one.
    if (!report.Close() && result.message.empty()) result.message = L"Cannot finish batch_report.txt.";
    return result;
}

BatchExportResult RunBatchExtraction(AssetCatalogue catalogue, const std::wstring& assetRoot,
                                     const std::wstring& favoritesFile, BatchProgress& progress,
                                     const std::wstring& outputFolder, bool lowercase) {
    // The cancel flag is read without the mutex.
    const BatchCancelCheck cancel = [&progress] { return progress.cancel.load(); };
    const BatchProgressCallback report = [&progress](std::int32_t done, std::int32_t total, const std::wstring& name) {
        progress.Store(done, total, name);
    };
    try {
        if (!catalogue.loaded) {
            std::wstring status;
            // The status text is discarded, because the copy is only used for exporting.
            catalogue.Load(assetRoot, favoritesFile, status, false);
        }
        const std::vector<std::wstring> maps = CollectBatchMapFolders(assetRoot, cancel);
        return ExportMapBatch(catalogue, maps, outputFolder, cancel, report, lowercase);
    } catch (const std::exception& error) {
        // A result built here carries only the message. Counts and outputFolder stay empty even if
        // a batch folder was already made.
        BatchExportResult failed;
        failed.message = Utf8ToWide(error.what());
        return failed;
    }
}

}  // namespace qor
