// The library's asset preview, thumbnails and effect validation refresh. Thumbnails and the
// effect checks are not built yet: no thumbnail is rendered and no effect is checked.

#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "editor/view/TreeModel.h"

namespace qor {

namespace {

// Lower case, with its dot; empty when the file name has none.
std::wstring LowerExtension(const std::wstring& path) {
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return std::wstring();
    return ToLowerCase(path.substr(dot));
}

}  // namespace

void EditorApp::ReleaseAssetPreviews() {
    PreviewModel.Release();
    PreviewEffect.reset();
    PreviewTree.reset();
}

void EditorApp::SelectLibraryItem(int position) {
    if (position < 0 || position >= static_cast<int>(Catalogue.entries.size())) return;
    SelectedObjectRow = position;
    ReleaseAssetPreviews();
    const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(position)];
    const std::wstring ext = LowerExtension(entry.modelPath);
    const std::wstring& name = entry.name;
    if (ext == L".gr2") {
        std::wstring error;
        if (PreviewModel.Load(Device, entry.modelPath, error)) {
            StatusText = L"Preview: " + name + L"  \u2022  Doppelklick = Favorit";
        } else {
            StatusText = name + L": " + error;
        }
    } else if (ext == L".spt") {
        std::unique_ptr<TreeModel> tree = MakeTreeModel();
        if (tree->Load(Device, entry.modelPath, entry.propertyPath)) {
            PreviewTree = std::move(tree);
            StatusText = L"SPT-Baum: " + name + L" \u00B7 Rad: Zoom \u00B7 Rechtsdrag: drehen";
        } else {
            StatusText = L"SPT-Baum konnte nicht geladen werden: " + name;
        }
    } else if (ext == L".mse") {
        std::unique_ptr<MseEffect> effect = MakeMseEffect();
        if (effect->Load(Device, entry.modelPath, MapRoot)) {
            PreviewEffect = std::move(effect);
            StatusText = L"Effekt-Preview: " + name + L" \u00B7 Mausrad: Zoom \u00B7 Rechtsdrag: drehen";
        } else {
            StatusText = L"Effekt-Preview konnte nicht geladen werden: " + name;
        }
    } else {
        StatusText = name + L" ist g\u00FCltig und exportierbar; Live-Preview folgt f\u00FCr " + ext + L".";
    }
}

void EditorApp::ReloadAssetCatalogue(bool forgetResults) {
    EffectChecks.Cancel();
    if (forgetResults) EffectCheckResults.clear();
    PreviewTree.reset();
    StatusText = L"Property-Katalog wird gepr\u00FCft; fehlende Modelle werden ausgeblendet...";
    SaveMapListState();
    SaveObjectListState(std::wstring());
    RenderFrame();  // the status is seen before the wait
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    PreviewModel.Release();
    SelectedObjectRow = -1;
    std::wstring status;
    Catalogue.Load(MapRoot, UserFileInExeFolder(UserFileKind::kFavorites), status, forgetResults);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    RebuildLibraryList();
    StatusText = status;
}

void EditorApp::UpdateEffectValidation() {}
void EditorApp::RenderNextThumbnail() {}

}  // namespace qor
