#pragma once
// The working state that the stages of one map export share, and the small path and file
// helpers they have in common. Created at the start of an export and dropped at its end.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/ExportFiles.h"
#include "core/WrittenPaths.h"

namespace qor {

// Source path (ExportPathKey) to the export-relative path that file must take.
using ExportNameOverrides = std::unordered_map<std::wstring, std::wstring>;

struct ExportWork {
    ExportWork(const std::wstring& assetRootPath, const std::wstring& outputRoot, bool lowercaseNames,
               const std::function<bool()>& cancelCallback, MapExportResult& exportResult);
    ExportWork(const ExportWork&) = delete;
    ExportWork& operator=(const ExportWork&) = delete;

    const std::wstring assetRoot;
    const std::wstring assetFolder;  // "vira work" under the output root
    const bool lowercase;
    const std::function<bool()>& cancel;
    MapExportResult& result;
    LowercaseNameRegistry registry;
    ExportCopyContext copy;  // refers to the members above

    // Files still to be exported, walked by index; one that names no file is only reported.
    std::vector<WrittenPath> queue;
    // All keyed by ExportPathKey.
    std::unordered_set<std::wstring> visited;        // sources the dependency pass handled
    std::unordered_set<std::wstring> copiedModels;   // model files the property pass copied
    std::unordered_set<std::wstring> copiedFiles;    // source + '|' + destination
    std::unordered_set<std::wstring> listedFolders;  // model folders searched for textures
    ExportNameOverrides nameOverrides;
    // Texture sets that Setting.txt names: their slots are read as the map loader reads them.
    std::unordered_set<std::wstring> textureSets;

    bool Cancelled();
};

// The key under which the export remembers a path: lexically normal ('\\' separators, "." and
// ".." folded) and lower-cased, so that two spellings of one name count once.
std::wstring ExportPathKey(const std::wstring& path);

// CopyExportFile, except that a source already copied to the same destination in this export is
// neither read nor copied nor counted again: a texture shared by many models is copied once.
bool CopyExportFileOnce(ExportWork& work, const WrittenPath& source, const std::wstring& destination);

// `path` relative to `root` on the text of the paths (no file system access), both made
// lexically normal first, so that a name climbing out through ".." counts as outside; elements
// compared ignoring ASCII case. Empty when the path does not lie below the root.
std::wstring PlaceBelowRoot(const std::wstring& path, const std::wstring& root);
// Not empty, not absolute and not climbing out with a leading "..".
bool IsUsableRelativeName(const std::wstring& relative);

// The last component of a path, trailing separators ignored.
std::wstring LastPathComponent(const std::wstring& path);

// The final path of an existing file or folder with links resolved and without the "\\?\"
// prefix; the path as given when it cannot be opened.
std::wstring FinalPathOrSelf(const std::wstring& path);
// The same, false when the path cannot be opened or has no final path.
bool FinalPath(const std::wstring& path, std::wstring& final);
// `path` relative to `root` when it lies below it, elements compared ignoring ASCII case;
// empty otherwise.
std::wstring RelativeBelow(const std::wstring& path, const std::wstring& root);

// Writes `bytes` as the whole file at `path`, which must lie inside `outputRoot` once links
// are resolved. An existing entry is removed first, so that a link standing at the path is
// replaced rather than written through; its name keeps the case it had on disk. False when the
// path is outside or anything fails.
bool ReplaceExportFile(const std::wstring& outputRoot, const std::wstring& path, std::string_view bytes);

// Creates `folder` with its missing parents when the part that exists already lies inside
// `outputRoot` once links are resolved, so that no folder is made through a link to elsewhere.
bool CreateFolderInside(const std::wstring& outputRoot, const std::wstring& folder);

// Whether anything exists at the path; a failed test counts as absent.
bool PathEntryExists(const std::wstring& path);

}  // namespace qor
