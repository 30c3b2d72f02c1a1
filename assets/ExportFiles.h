#pragma once
// Copying one file into a map export: every destination stays inside the export's output
// root, a lowercase export never overwrites and notices two sources that would share one
// lower-cased name, damaged DDS headers are repaired in the copy, and in lowercase mode the
// resource paths inside copied text files are lower-cased.

#include <functional>
#include <string>
#include <unordered_map>

#include "assets/LowercaseNames.h"
#include "core/WrittenPaths.h"

namespace qor {

struct MapExportResult;  // assets/MapExport.h

// Which source went to which lower-cased destination, for one export.
class LowercaseNameRegistry {
public:
    enum : int { kNew = 0, kSameSource = 1, kOtherSource = 2 };
    // kNew when the destination's key was free (the source is recorded now), kSameSource when
    // it is taken by the same file (by identity, so two spellings of one file count as one),
    // kOtherSource otherwise.
    int Register(const std::wstring& destination, const std::wstring& source);

private:
    std::unordered_map<std::wstring, std::wstring> sources_;
};

// Created once per export and handed to every copy; it owns nothing.
struct ExportCopyContext {
    const std::function<bool()>& cancel;  // an empty one never cancels
    MapExportResult& result;              // its outputFolder is the output root
    const bool& lowercase;
    LowercaseNameRegistry& registry;
};

// The path under which a copy meant for `destination` is written: in lowercase mode the part
// below the output root lower-cased by LowercaseExportPath (the root keeps its case).
std::wstring ExportDestinationPath(const std::wstring& destination, const std::wstring& outputFolder, bool lowercase);
std::wstring ExportDestinationPath(const ExportCopyContext& context, const std::wstring& destination);

// Copies `source` to `destination` (a full path below the output root). True when the file is
// now in place, also when the same source was copied there before in lowercase mode; false
// otherwise with the reason appended to the result's `missing` (nothing after a cancel). A source
// that names no file is reported as it stands and never looked at.
bool CopyExportFile(ExportCopyContext& context, const WrittenPath& written, const std::wstring& destination);

}  // namespace qor
