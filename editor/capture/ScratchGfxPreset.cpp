/*
 * Lets a capture check save a scratch preset into the GFX presets file and then undo that save.
 * The constructor must run before the save. It records whether the file existed, which backups
 * already lie beside it, and the file's raw bytes when it is not a UTF-16 profile. Remove uses
 * that record to delete the preset's section, the file if the save created it, and any backups
 * that appeared since construction. It also puts the recorded bytes back if the file is now
 * Unicode.
 */
#include "editor/capture/ScratchGfxPreset.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/FileIo.h"
#include "core/OutputFiles.h"
#include "core/ProfileFiles.h"
#include "editor/gfx/GfxPresets.h"

namespace qor {

namespace {

// The backups of the presets file lying beside it now.
std::set<std::wstring> PresetBackups(const std::wstring& file) {
    namespace fs = std::filesystem;
    std::set<std::wstring> found;
    const fs::path path(file);
    // Backups are matched by name prefix only: the file's own name followed by the backup infix,
    // so backups of other files in the folder never match.
    const std::wstring prefix = path.filename().wstring() + kGfxPresetBackupInfix;
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = L".";
    std::error_code error;
    // Any error while opening or stepping the folder ends the scan, so the set may be partial or
    // empty. A folder that does not exist gives an empty set.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (name.compare(0, prefix.size(), prefix) == 0) found.insert(it->path().wstring());
    }
    return found;
}

}  // namespace

ScratchGfxPreset::ScratchGfxPreset(std::wstring presetsFile, std::wstring name)
    : file_(std::move(presetsFile)),
      name_(std::move(name)),
      existed_(IsRegularFile(file_)),
      backups_(PresetBackups(file_)) {
    std::string bytes;
    // If the read fails, codePageBytes_ stays empty and Remove will not rewrite the file's bytes.
    if (existed_ && !IsUnicodeProfileFile(file_) && ReadWholeFile(file_, bytes)) codePageBytes_ = std::move(bytes);
}

void ScratchGfxPreset::Remove() {
    if (removed_) return;
    removed_ = true;
    // A null key deletes the whole section, so every value of the scratch preset goes at once.
    WritePrivateProfileStringW((kGfxPresetSectionPrefix + name_).c_str(), nullptr, nullptr, file_.c_str());
    if (!existed_) DeleteFileW(file_.c_str());
    // Without the scratch section the converted text is the user's again (nothing else writes the
    // file in capture mode).
    if (codePageBytes_ && IsUnicodeProfileFile(file_)) ReplaceFileThroughTemporary(file_, *codePageBytes_);
    for (const std::wstring& backup : PresetBackups(file_)) {
        // Only backups missing from the set taken at construction are deleted; older backups
        // survive.
        if (backups_.count(backup) == 0) DeleteFileW(backup.c_str());
    }
}

}  // namespace qor
