// Auto-save of the open map tabs: off at every start, at most once every 120 s while switched
// on, and off again after the first failed save so that a broken target is not retried
// behind the user's back.

#include <cstdint>
#include <string>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr std::int64_t kAutoSaveIntervalNs = 120'000'000'000;
constexpr int kAutoSaveCheckBox = 605;  // in the map tools panel

}  // namespace

void EditorApp::SwitchAutoSave(bool on) {
    AutoSaveOn = on;
    LastAutoSaveCheck = SteadyNanoseconds();
    StatusText = on ? L"Auto-Save an: beide Map-Tabs alle 2 Minuten, mit Backup." : L"Auto-Save aus.";
}

void EditorApp::AutoSaveTick() {
    // Never in the middle of an edit: the map would be saved half changed.
    if (!AutoSaveOn || BrushStrokeActive || Selection.boxActive || ObjectDrag.dragging || TypedInspectorField >= 0) {
        return;
    }
    const std::int64_t now = SteadyNanoseconds();
    if (now - LastAutoSaveCheck < kAutoSaveIntervalNs) return;
    LastAutoSaveCheck = now;

    const std::size_t otherTab = ActiveTab == 0 ? 1 : 0;
    int saved = 0;
    for (MapDocument* document : {&Document, &Tabs[otherTab].document}) {
        if (document->folderPath.empty() || document->UnsavedChangeCount() == 0) continue;
        std::wstring message;
        if (!SaveMapWithEnvironment(*document, message)) {
            AutoSaveOn = false;
            if (ToolWindows.mapTools != nullptr) CheckDlgButton(ToolWindows.mapTools, kAutoSaveCheckBox, BST_UNCHECKED);
            StatusText = L"Auto-Save gestoppt: " + message;
            AskUser(message, L"Auto-Save fehlgeschlagen", MB_OK | MB_ICONERROR, IDOK);
            return;
        }
        ++saved;
    }
    if (saved > 0) StatusText = L"Auto-Save: " + std::to_wstring(saved) + L" Map(s) mit Backup gespeichert.";
}

}  // namespace qor
