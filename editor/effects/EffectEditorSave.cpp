// Saving the effect editor's script: the guard against changes made outside the editor,
// writing every output with a backup, and reloading the result.

#include <filesystem>
#include <system_error>

#include "core/FileIo.h"
#include "core/OutputFiles.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// A name that cannot be checked counts as taken.
bool NameTaken(const std::wstring& path) {
    std::error_code error;
    const bool exists = std::filesystem::exists(std::filesystem::path(path), error);
    return exists || error;
}

void DeleteFiles(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) DeleteFileW(path.c_str());
}

}  // namespace

bool EditorApp::SaveEffectFromEditor(const std::wstring& target, std::wstring& message) {
    const MseDocument& document = EffectEditor.document;
    if (!document.sourcePath.empty() && NamesSameFile(target, document.sourcePath)) {
        std::string onDisk;
        if (!ReadWholeFile(target, onDisk) || onDisk != document.text) {
            message =
                L"Die MSE wurde außerhalb des Editors verändert. Bitte neu laden oder unter anderem Namen speichern.";
            return false;
        }
    }
    std::vector<PathAndText> outputs;
    if (!document.Save(target, MapRoot, EffectEditor.adjustment, SteadyNanoseconds(), outputs, message)) return false;

    // A failed save leaves no copy of its own behind: the copies are new files, so deleting
    // them loses nothing.
    std::vector<std::wstring> copiesWritten;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const bool isCopy = i + 1 < outputs.size();
        if (isCopy && NameTaken(outputs[i].path)) {
            DeleteFiles(copiesWritten);
            message = L"Ein erzeugter MDE-Dateiname ist bereits belegt.";
            return false;
        }
        if (!SafeWriteFile(outputs[i].path, outputs[i].bytes, message)) {
            DeleteFiles(copiesWritten);
            return false;
        }
        if (isCopy) copiesWritten.push_back(outputs[i].path);
    }

    std::wstring loadMessage;
    if (!LoadEffectIntoEditor(target, loadMessage)) {
        message = L"Datei gespeichert; erneutes Laden fehlgeschlagen. Original-Backup bleibt erhalten.";
        return false;
    }
    message = L"Effekt gespeichert · MSE und ggf. eigene MDE-Kopien · mit Backup.";
    return true;
}

}  // namespace qor
