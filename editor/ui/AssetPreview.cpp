// The library's asset preview, thumbnails and effect validation refresh.

#include <algorithm>
#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/ui/CatalogueReload.h"
#include "editor/view/TreeModel.h"

namespace qor {

namespace {

// Edge length, in pixels, of the square thumbnail render target and of its depth surface.
constexpr UINT kThumbnailSide = 64;
constexpr D3DCOLOR kThumbnailClear = 0xFF0E141C;

// The steps run in this order: pending effect checks are cancelled, the tree preview is dropped
// and the list states are saved, all before the catalogue changes. The selected row is cleared
// because positions can shift. forgetResults also clears the cached effect results and is passed
// on to Catalogue.Load.
void ReloadCatalogue(EditorApp& app, bool forgetResults, bool statusFrame) {
    app.EffectChecks.Cancel();
    if (forgetResults) app.EffectCheckResults.clear();
    app.PreviewTree.reset();
    app.StatusText = L"Property-Katalog wird gepr\u00FCft; fehlende Modelle werden ausgeblendet...";
    app.SaveMapListState();
    app.SaveObjectListState(std::wstring());
    if (statusFrame) app.RenderFrame();  // the status is seen before the wait
    // The wait cursor covers the synchronous Load, and the arrow cursor is set back right after
    // it.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    app.PreviewModel.Release();
    app.SelectedObjectRow = -1;
    std::wstring status;
    app.Catalogue.Load(app.MapRoot, app.UserFileInExeFolder(UserFileKind::kFavorites), status, forgetResults);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    app.RebuildLibraryList();
    // The status reported by Load replaces the checking text only after the list has been rebuilt.
    app.StatusText = status;
}

}  // namespace

// Drops all three preview kinds. SelectLibraryItem sets at most one of them per selection.
void EditorApp::ReleaseAssetPreviews() {
    PreviewModel.Release();
    PreviewEffect.reset();
    PreviewTree.reset();
}

// A position outside the catalogue is ignored and leaves the current selection and previews
// unchanged.
void EditorApp::SelectLibraryItem(int position) {
    if (position < 0 || position >= static_cast<int>(Catalogue.entries.size())) return;
    SelectedObjectRow = position;
    // Previews are released before loading, so a failed load leaves no preview from the previous
    // item.
    ReleaseAssetPreviews();
    const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(position)];
    // The lowercased extension chooses the loader. .gr2 loads into PreviewModel. .spt and .mse
    // load into new objects that become the preview only if loading succeeds. Any other type only
    // gets a status line.
    const std::wstring ext = LowerExtension(entry.modelPath);
    const std::wstring& name = entry.name;
    if (ext == L".gr2") {
        std::wstring error;
        if (PreviewModel.Load(Device, entry.modelPath, error)) {
            SetStatus(L"Preview: " + name + L"  \u2022  Doppelklick = Favorit", {name});
        } else {
            SetStatus(name + L": " + error, {name});
        }
    } else if (ext == L".spt") {
        std::unique_ptr<TreeModel> tree = MakeTreeModel();
        if (tree->Load(Device, entry.modelPath, entry.propertyPath)) {
            PreviewTree = std::move(tree);
            SetStatus(L"SPT-Baum: " + name + L" \u00B7 Rad: Zoom \u00B7 Rechtsdrag: drehen", {name});
        } else {
            SetStatus(L"SPT-Baum konnte nicht geladen werden: " + name, {name});
        }
    } else if (ext == L".mse") {
        std::unique_ptr<MseEffect> effect = MakeMseEffect();
        if (effect->Load(Device, entry.modelPath, MapRoot)) {
            PreviewEffect = std::move(effect);
            SetStatus(L"Effekt-Preview: " + name + L" \u00B7 Mausrad: Zoom \u00B7 Rechtsdrag: drehen", {name});
        } else {
            SetStatus(L"Effekt-Preview konnte nicht geladen werden: " + name, {name});
        }
    } else {
        SetStatus(name + L" ist g\u00FCltig und exportierbar; Live-Preview folgt f\u00FCr " + ext + L".", {name, ext});
    }
}

void EditorApp::ReloadAssetCatalogue(bool forgetResults) { ReloadCatalogue(*this, forgetResults, true); }

void ReloadAssetCatalogueWithoutFrame(EditorApp& app, bool forgetResults) {
    ReloadCatalogue(app, forgetResults, false);
}

// Finished checks are moved into EffectCheckResults, keyed by the lowercased model path. A failed
// check drops the effect preview when it belongs to the selected row, and it rebuilds the list
// while the effects-only view is shown.
void EditorApp::UpdateEffectValidation() {
    bool rebuild = false;
    for (EffectValidationResult& result : EffectChecks.TakeResults()) {
        if (!result.ok) {
            rebuild = true;
            // The selection is compared by lowercased model path, the same key the results use.
            if (SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size()) &&
                ToLowerCase(Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)].modelPath) == result.key) {
                PreviewEffect.reset();
                SelectedObjectRow = -1;
            }
        }
        // result.key is moved only here, after the comparison above has already used it.
        EffectCheckResults[std::move(result.key)] = result.ok;
    }
    const bool effectsShown = LibraryTab == 1 && EffectsOnlyFilter;
    if (rebuild && effectsShown) RebuildLibraryList();

    if (effectsShown && LeftPanelExpanded) {
        // The queue is rebuilt only when it is marked stale or the list has scrolled since the
        // last build.
        if (!EffectQueueNeedsRebuild && FirstVisibleRow == EffectPendingRow) return;
        // The visible rows first, then around to the rows above them.
        std::vector<EffectValidationJob> jobs;
        const int rows = static_cast<int>(ObjectRows.size());
        const int first = std::max(FirstVisibleRow, 0);
        // Every row is visited once, starting at the first visible one and wrapping around. For
        // example, with 10 rows and row 7 first, the order is 7, 8, 9, 0, …, 6. With no rows the
        // loop never runs, so the modulo never divides by zero.
        for (int k = 0; k < rows; ++k) {
            const int position = ObjectRows[static_cast<std::size_t>((first + k) % rows)];
            if (position < 0 || position >= static_cast<int>(Catalogue.entries.size())) continue;
            const std::wstring& modelPath = Catalogue.entries[static_cast<std::size_t>(position)].modelPath;
            std::wstring key = ToLowerCase(modelPath);
            // Paths that already have a result are not queued again.
            if (EffectCheckResults.count(key) != 0) continue;
            jobs.push_back(EffectValidationJob{std::move(key), modelPath, MapRoot});
        }
        EffectChecks.SetQueue(std::move(jobs));
        EffectQueueNeedsRebuild = false;
        EffectPendingRow = FirstVisibleRow;
    } else if (EffectPendingRow != -1) {
        EffectChecks.SetQueue({});
        EffectPendingRow = -1;
        EffectQueueNeedsRebuild = true;
    }
}

// Only .spt and .gr2 assets get thumbnails. The model lives only in this call, so it is drawn once
// into a texture of its own. The caller receives that texture, or null on any failure.
IDirect3DTexture9* EditorApp::RenderAssetThumbnail(const AssetEntry& entry) {
    const std::wstring ext = LowerExtension(entry.modelPath);
    if (Device == nullptr || (ext != L".spt" && ext != L".gr2")) return nullptr;
    std::unique_ptr<TreeModel> tree;
    Gr2Model model;
    if (ext == L".spt") {
        tree = MakeTreeModel();
        if (!tree->Load(Device, entry.modelPath, entry.propertyPath)) return nullptr;
    } else {
        std::wstring error;
        if (!model.Load(Device, entry.modelPath, error)) return nullptr;
    }

    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* depth = nullptr;
    // If any of the three creations fails, everything made so far is released and no thumbnail is
    // returned.
    if (FAILED(Device->CreateTexture(kThumbnailSide, kThumbnailSide, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                     D3DPOOL_DEFAULT, &texture, nullptr)) ||
        FAILED(texture->GetSurfaceLevel(0, &surface)) ||
        FAILED(Device->CreateDepthStencilSurface(kThumbnailSide, kThumbnailSide, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                 TRUE, &depth, nullptr))) {
        ReleaseInterface(depth);
        ReleaseInterface(surface);
        ReleaseInterface(texture);
        return nullptr;
    }
    // The current target, depth surface and viewport are saved here and restored after drawing, so
    // the frame's own setup is unchanged. The two Get calls add references that are released
    // below.
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    Device->GetRenderTarget(0, &savedTarget);
    Device->GetDepthStencilSurface(&savedDepth);
    D3DVIEWPORT9 savedViewport{};
    Device->GetViewport(&savedViewport);
    Device->SetRenderTarget(0, surface);
    Device->SetDepthStencilSurface(depth);
    const D3DVIEWPORT9 viewport{0, 0, kThumbnailSide, kThumbnailSide, 0.0f, 1.0f};
    Device->SetViewport(&viewport);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kThumbnailClear, 1.0f, 0);
    const bool began = SUCCEEDED(Device->BeginScene());
    if (began) {
        if (tree != nullptr) {
            tree->DrawPreview(Device, viewport, 0.55f, 0.1f, 1.0f);
        } else {
            model.DrawPreview(Device, viewport, 0.55f, -0.2f, 1.0f);
        }
        Device->EndScene();
    }
    Device->SetRenderTarget(0, savedTarget);
    Device->SetDepthStencilSurface(savedDepth);
    Device->SetViewport(&savedViewport);  // setting a target resets it
    ReleaseInterface(savedTarget);
    ReleaseInterface(savedDepth);
    ReleaseInterface(depth);
    ReleaseInterface(surface);
    // If BeginScene failed, the texture is released, so the caller receives null and records the
    // asset as failed.
    if (!began) ReleaseInterface(texture);
    return texture;
}

// Renders at most one missing thumbnail per call, scanning the visible rows from the top. A
// failure goes into FailedThumbnails so that asset is not tried again on every frame.
void EditorApp::RenderNextThumbnail() {
    if (ObjectRows.empty() || Device == nullptr) return;
    const int rows = static_cast<int>(ObjectRows.size());
    const int first = std::max(FirstVisibleRow, 0);
    // For example, with first visible row 40, 12 visible rows and 45 rows in total, rows 40 to 44
    // are scanned.
    const int end = std::min(FirstVisibleRow + LibraryVisibleRows(), rows);
    for (int row = first; row < end; ++row) {
        const int position = ObjectRows[static_cast<std::size_t>(row)];
        if (position < 0 || position >= static_cast<int>(Catalogue.entries.size())) continue;
        const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(position)];
        const std::wstring key = ToLowerCase(entry.modelPath);
        if (ThumbnailCache.count(key) != 0 || FailedThumbnails.count(key) != 0) continue;
        IDirect3DTexture9* texture = RenderAssetThumbnail(entry);
        if (texture != nullptr) {
            ThumbnailCache[key] = texture;
        } else {
            FailedThumbnails.insert(key);
        }
        return;  // one per frame
    }
}

// Releases the cached device textures. FailedThumbnails is kept, so failed assets are still
// skipped.
void EditorApp::ReleaseThumbnailTextures() {
    for (auto& cached : ThumbnailCache) ReleaseInterface(cached.second);
    ThumbnailCache.clear();
    TextureThumbnailOrder.clear();
}

}  // namespace qor
