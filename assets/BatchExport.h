#pragma once
// Extracting every map below the asset root at once: each map with its assets into its own
// package folder inside one new time-stamped batch folder, with batch_report.txt. The work
// runs on a worker thread on its own copy of the catalogue; this is the part without windows.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"

namespace qor {

// The worker's result, moved to the main thread at the end of a run.
struct BatchExportResult {
    std::wstring outputFolder;    // the batch folder made for this run; empty when none was made
    std::int32_t completed = 0;   // packages whose export succeeded
    std::int32_t incomplete = 0;  // packages that did not succeed and were not cancelled
    std::int32_t mapsFound = 0;   // distinct map folders found
    bool cancelled = false;
    std::wstring message;  // empty, or why the run stopped early (English source text)
};

// Shared by the main thread and the worker for a whole run. The cancel flag is read without
// the mutex; done, total and mapName only under it.
struct BatchProgress {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::int32_t done = 0;
    std::int32_t total = 0;
    std::wstring mapName;

    void Reset();
    // The progress callback's work: the three values under the mutex.
    void Store(std::int32_t doneCount, std::int32_t totalCount, const std::wstring& name);
};

using BatchCancelCheck = std::function<bool()>;  // true: stop
using BatchProgressCallback = std::function<void(std::int32_t done, std::int32_t total, const std::wstring& mapName)>;

// Both lower-cased (A to Z only); true when `path`, taken lexically relative to `folder`, is
// "." or a relative path that does not climb out with "..".
bool IsSameOrInsideFolder(const std::wstring& path, const std::wstring& folder);

// Map folders below `root`, breadth first; a map folder is not searched further, and hidden,
// linked and backup folders are never entered. Sorted by path. A stop asked for by `cancel`
// returns what was found so far.
std::vector<std::wstring> CollectBatchMapFolders(const std::wstring& root, const BatchCancelCheck& cancel);

// Exports each map folder with AssetCatalogue::ExportMapPackage into "<i>-<map name>" inside a
// new batch folder in `outputFolder`, and writes batch_report.txt there. Created folders and
// packages stay when the run is cancelled or fails.
BatchExportResult ExportMapBatch(const AssetCatalogue& catalogue, const std::vector<std::wstring>& mapFolders,
                                 const std::wstring& outputFolder, const BatchCancelCheck& cancel,
                                 const BatchProgressCallback& progress, bool lowercase);

// The worker's whole task: loads the catalogue copy when it is not loaded, finds the maps below
// the asset root and exports them, reporting to `progress` and stopping on its cancel flag. A
// standard exception becomes the result's message.
BatchExportResult RunBatchExtraction(AssetCatalogue catalogue, const std::wstring& assetRoot,
                                     const std::wstring& favoritesFile, BatchProgress& progress,
                                     const std::wstring& outputFolder, bool lowercase);

}  // namespace qor
