/*
 * Compares the folder of the capture path with the folder of the settings file, ignoring case; an
 * empty capture path gives false before any path is built.
 */
#include "editor/capture/CaptureIsolation.h"

#include <filesystem>

#include "editor/app/SettingsFile.h"
#include "editor/ui/TextureCatalogue.h"

namespace qor {

std::wstring CaptureFolderOf(const std::wstring& capturePath) {
    return std::filesystem::path(capturePath).parent_path().wstring();
}

bool CaptureFolderHoldsSettings(const std::wstring& capturePath) {
    if (capturePath.empty()) return false;
    const std::wstring settingsFolder = std::filesystem::path(SettingsFilePath()).parent_path().wstring();
    return SamePathIgnoringCase(settingsFolder, CaptureFolderOf(capturePath));
}

}  // namespace qor
