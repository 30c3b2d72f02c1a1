/*
 * Writes the demo asset root into a folder that is new or empty. PrepareRootFolder checks or
 * creates the folder first. Only then does WriteDemoAssetRoot open one DemoRootWriter and pass it
 * through each part writer in a fixed order, reporting either the target folder or the writer's
 * message.
 */
#include "demo/DemoAssetRoot.h"

#include <filesystem>
#include <system_error>

#include "core/CheckedFiles.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace fs = std::filesystem;

// An existing folder is only used when it is empty: the root is written with new files only,
// and must never mix with, or overwrite, what a user keeps there.
bool PrepareRootFolder(const std::wstring& folder, std::wstring& message) {
    if (folder.empty()) {
        message = L"No folder given for the demo assets.";
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(folder), error);
    // An existing path passes only as an empty directory; an error from the emptiness check also
    // rejects it.
    if (fs::exists(status)) {
        if (!fs::is_directory(status) || !fs::is_empty(fs::path(folder), error) || error) {
            message = L"The folder for the demo assets must be new or empty: " + folder;
            return false;
        }
        return true;
    }
    // A missing path is expected and falls through to creation; any other status error ends here.
    if (error && error != std::errc::no_such_file_or_directory) {
        message = L"Could not look at " + folder + L": " + ErrorText(error);
        return false;
    }
    fs::create_directories(fs::path(folder), error);
    if (error) {
        message = L"Could not make " + folder + L": " + ErrorText(error);
        return false;
    }
    return true;
}

bool WriteDemoAssetRoot(const std::wstring& folder, std::wstring& message) {
    if (!PrepareRootFolder(folder, message)) return false;
    DemoRootWriter writer(folder);
    // The && chain stops at the first part that fails, so later parts are never written.
    const bool written = WriteDemoTerrainTextures(writer) && WriteDemoEnvironment(writer) &&
                         WriteDemoBuildings(writer) && WriteDemoTrees(writer) && WriteDemoEffects(writer) &&
                         WriteDemoProperties(writer) && WriteDemoClient(writer) && WriteDemoMaps(writer);
    message = written ? L"Demo assets written to " + folder : writer.Message();
    return written;
}

}  // namespace qor
