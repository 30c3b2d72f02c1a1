#pragma once
// Writing a document's changes back into its map folder. Every replaced file is first
// copied into one backup folder per save and then replaced in a single move, so a map file
// is never left half written and every file a save touched can be restored.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/MapModel.h"

namespace qor {

// What one save carries from file to file.
struct SaveContext {
    std::wstring backupFolder;  // <map folder>\_revizer_backup\<save stamp>
    std::wstring mapFolder;
    unsigned long errorCode = 0;  // system error of the last failed step
    std::wstring message;
    std::set<std::wstring> backedUp;  // backup copy paths (folded) this save has dealt with
};

// Copies the target into the backup folder (once per save), writes `bytes` to
// target + ".qor.tmp" and moves that over the target. On failure the target keeps its old
// content, no temporary file is left, and the message is set; on success it is untouched.
bool ReplaceFileWithBackup(SaveContext& context, const std::wstring& target, std::string_view bytes);

// Local "YYYYMMDD-hhmmss" + "-" + milliseconds since the system started.
std::wstring MakeSaveStamp();

// FNV-1a (32 bits) over the path's UTF-16 units, A to Z folded to lower case: the number in
// the names that Setting.txt gives the map's own environment and texture set.
std::uint32_t MapFolderHash(const std::wstring& path);

// Writes what changed. True when everything was saved or there was nothing to save; false
// when a step failed or a changed sector could not be written. The message is always set.
bool SaveMap(MapDocument& document, std::wstring& message);

}  // namespace qor
