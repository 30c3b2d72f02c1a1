// The terrain seam checks: the legacy 256 x 256 masks against the seamless 257 x 257 ones,
// neighbours agreeing along shared edges on the device, and the preview leaving the map and
// its exported images untouched.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "assets/PropertyCatalogue.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/TranslatedText.h"
#include "editor/capture/UserSettingsKeeper.h"

namespace qor {

namespace {

// The same control id is used both to tick the settings window's check box and as the command
// passed to OnSettingsCommand.
constexpr int kSeamPreviewBox = 1215;
constexpr int kEdgeSamples = kSeamlessMaskSide;  // 0..256

// Every splat mask of every sector is side x side with one level, and there is at least one.
bool AllMasksAre(const std::vector<SectorMesh>& meshes, int side) {
    // A scene with no mask layers leaves `any` false, so it fails the check.
    bool any = false;
    for (const SectorMesh& mesh : meshes) {
        for (const TerrainLayer& layer : mesh.layers) {
            if (layer.mask == nullptr || layer.mask->GetLevelCount() != 1) return false;
            D3DSURFACE_DESC desc{};
            if (FAILED(layer.mask->GetLevelDesc(0, &desc)) || desc.Width != static_cast<UINT>(side) ||
                desc.Height != static_cast<UINT>(side)) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

// The texels of one row (vertical false) or column (true) of a texture, `count` from the
// start; false when the lock fails or the line lies outside the texture.
bool ReadTexelLine(IDirect3DTexture9* texture, int fixed, bool vertical, int count, std::vector<std::uint32_t>& out) {
    D3DSURFACE_DESC desc{};
    if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc))) return false;
    const int width = static_cast<int>(desc.Width), height = static_cast<int>(desc.Height);
    // A row needs fixed < height and count <= width. For example, reading row 256 with 257 texels
    // passes on a 257 x 257 mask but fails on a 256 x 256 one.
    if (vertical ? (fixed >= width || count > height) : (fixed >= height || count > width)) return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return false;
    out.resize(static_cast<std::size_t>(count));
    const auto* bits = static_cast<const char*>(locked.pBits);
    for (int k = 0; k < count; ++k) {
        const int column = vertical ? fixed : k;
        const int row = vertical ? k : fixed;
        // Each texel is read as 32 bits at row * Pitch + column * 4.
        out[static_cast<std::size_t>(k)] =
            reinterpret_cast<const std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(row) * locked.Pitch)[column];
    }
    texture->UnlockRect(0);
    return true;
}

IDirect3DTexture9* MaskOfSlot(const SectorMesh& mesh, int slot) {
    for (const TerrainLayer& layer : mesh.layers) {
        if (layer.slot == slot) return layer.mask;
    }
    return nullptr;
}

// The mask alphas along one edge of a sector: its last column or row (lastLine) or its first;
// a mesh without a mask for the slot gives alpha 0 all along.
bool MaskEdgeAlphas(const SectorMesh& mesh, int slot, bool alongX, bool lastLine, std::vector<std::uint8_t>& out) {
    // The line is pre-filled with zeros, so a sector without a mask for the slot compares as alpha
    // 0.
    out.assign(kEdgeSamples, 0);
    IDirect3DTexture9* mask = MaskOfSlot(mesh, slot);
    if (mask == nullptr) return true;
    std::vector<std::uint32_t> texels;
    // The last line index is kSeamlessMaskSide - 1, which is 256. The line is read as a column
    // when alongX is set.
    if (!ReadTexelLine(mask, lastLine ? kSeamlessMaskSide - 1 : 0, alongX, kEdgeSamples, texels)) return false;
    // Alpha is the top byte of the texel. For example, 0x80FFFFFF gives 128.
    for (int k = 0; k < kEdgeSamples; ++k) out[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(texels[k] >> 24);
    return true;
}

// The two neighbour directions whose shared edges are compared: (1, 0), then (0, 1).
constexpr int kDirections[2][2] = {{1, 0}, {0, 1}};

const Sector* NeighbourWithHeights(const MapDocument& document, const Sector& sector, const int* direction) {
    const Sector* neighbour = document.SectorAt(sector.sectorX + direction[0], sector.sectorY + direction[1]);
    // Neighbours without heights are treated as absent, so their edges are never compared.
    return neighbour != nullptr && neighbour->heightPresent ? neighbour : nullptr;
}

struct EdgeCount {
    bool equal = true;
    long long samples = 0;
};

// Splat masks: every slot's alpha along every shared edge, the sector's side against its
// neighbour's.
EdgeCount CompareMaskEdges(const EditorApp& app) {
    EdgeCount result;
    const MapDocument& document = app.Document;
    std::vector<std::uint8_t> mine, theirs;
    // The loop indexes sectorGrid and SectorMeshes in parallel and stops at the shorter one.
    for (std::size_t i = 0; i < document.sectorGrid.size() && i < app.SectorMeshes.size(); ++i) {
        const Sector& sector = document.sectorGrid[i];
        if (!sector.heightPresent) continue;
        for (const auto& direction : kDirections) {
            const Sector* neighbour = NeighbourWithHeights(document, sector, direction);
            if (neighbour == nullptr) continue;
            // The neighbour's index is its offset within sectorGrid, and the same index is used
            // into SectorMeshes.
            const auto n = static_cast<std::size_t>(neighbour - document.sectorGrid.data());
            const bool alongX = direction[0] == 1;  // the shared edge is a column
            // Slot 0 is never compared.
            for (std::size_t slot = 1; slot < app.TerrainTextures.size(); ++slot) {
                // This sector's last line is compared with the neighbour's first line.
                const bool read = MaskEdgeAlphas(app.SectorMeshes[i], static_cast<int>(slot), alongX, true, mine) &&
                                  MaskEdgeAlphas(app.SectorMeshes[n], static_cast<int>(slot), alongX, false, theirs);
                // Samples are counted even when a read fails, and a failed read marks the whole
                // result unequal.
                result.samples += kEdgeSamples;
                if (!read || mine != theirs) result.equal = false;
            }
        }
    }
    return result;
}

// The shared shadow grids of the sectors: the single-mip flag, and the grids read back.
struct ShadowGrids {
    bool singleMip = true;
    bool readable = true;
    std::vector<std::vector<std::uint32_t>> grids;  // (N + 1)^2 per sector, empty when not read
};

ShadowGrids ReadShadowGrids(const EditorApp& app, int n) {
    ShadowGrids result;
    result.grids.resize(app.SectorMeshes.size());
    std::vector<std::uint32_t> row;
    for (std::size_t i = 0; i < app.SectorMeshes.size(); ++i) {
        const SectorMesh& mesh = app.SectorMeshes[i];
        if (mesh.shadowTexture == nullptr) continue;
        D3DSURFACE_DESC desc{};
        // One mesh whose texture is not shared-edge, has the wrong width or has more than one
        // level clears the flag for all.
        result.singleMip = result.singleMip && mesh.sharedEdgeShadow &&
                           SUCCEEDED(mesh.shadowTexture->GetLevelDesc(0, &desc)) &&
                           desc.Width == static_cast<UINT>(mesh.shadowTextureSize) &&
                           mesh.shadowTexture->GetLevelCount() == 1;
        std::vector<std::uint32_t> grid;
        // When n <= 0, no row is read, and the grids are reported unreadable.
        bool read = n > 0;
        // Rows 0 to n are read, each n + 1 texels long and appended row-major. For example, n = 64
        // gives 65 * 65 values.
        for (int r = 0; r <= n && read; ++r) {
            read = ReadTexelLine(mesh.shadowTexture, r, false, n + 1, row);
            grid.insert(grid.end(), row.begin(), row.end());
        }
        if (read) {
            result.grids[i] = std::move(grid);
        } else {
            // A failed read leaves that sector's grid empty.
            result.readable = false;
        }
    }
    return result;
}

EdgeCount CompareShadowEdges(const MapDocument& document, const ShadowGrids& shadows, int n) {
    EdgeCount result;
    // The result starts from `readable`, so any grid that failed to read makes it unequal.
    result.equal = shadows.readable;
    const auto side = static_cast<std::size_t>(n + 1);
    for (std::size_t i = 0; i < document.sectorGrid.size() && i < shadows.grids.size(); ++i) {
        const Sector& sector = document.sectorGrid[i];
        if (!sector.heightPresent || shadows.grids[i].empty()) continue;
        for (const auto& direction : kDirections) {
            const Sector* neighbour = NeighbourWithHeights(document, sector, direction);
            if (neighbour == nullptr) continue;
            const auto j = static_cast<std::size_t>(neighbour - document.sectorGrid.data());
            // A neighbour with no grid, while this sector has one, counts as unequal.
            if (j >= shadows.grids.size() || shadows.grids[j].empty()) {
                result.equal = false;
                continue;
            }
            for (std::size_t k = 0; k < side; ++k) {
                const bool alongX = direction[0] == 1;
                // Example with n = 2, so side is 3, and k = 1: along x, this sector's index 5 (the
                // last column) is compared with the neighbour's index 3 (its first column).
                const std::uint32_t mine = alongX ? shadows.grids[i][k * side + side - 1] : shadows.grids[i][(side - 1) * side + k];
                const std::uint32_t theirs = alongX ? shadows.grids[j][k * side] : shadows.grids[j][k];
                ++result.samples;
                if (mine != theirs) result.equal = false;
            }
        }
    }
    // With no samples compared, the check fails instead of passing.
    result.equal = result.equal && result.samples > 0;
    return result;
}

bool SameShadowSources(const std::vector<DecodedShadow>& a, const std::vector<DecodedShadow>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only the pixels are compared, and the order of the list matters.
        if (a[i].pixels != b[i].pixels) return false;
    }
    return true;
}

bool SameHeightsAndTiles(const MapDocument& saved, const MapDocument& live) {
    if (saved.sectorGrid.size() != live.sectorGrid.size()) return false;
    for (std::size_t i = 0; i < saved.sectorGrid.size(); ++i) {
        if (saved.sectorGrid[i].heightGrid != live.sectorGrid[i].heightGrid ||
            saved.sectorGrid[i].tileGrid != live.sectorGrid[i].tileGrid) {
            return false;
        }
    }
    return true;
}

std::wstring CaptureFolderOf(const std::wstring& capturePath) {
    const std::size_t slash = capturePath.find_last_of(L"\\/");
    // A path without a separator gives an empty folder.
    return slash == std::wstring::npos ? std::wstring() : capturePath.substr(0, slash);
}

}  // namespace

void EditorApp::RunTerrainSeamChecks(std::ostream& report) {
    const WriteFlagLine flag{report};
    const std::wstring capturePath = CapturePath;
    const bool seamPreview = TerrainSeamPreview;
    // The copy is used for the in-memory comparisons and is moved back at the end.
    MapDocument savedMap(Document);
    const std::vector<UndoStep> savedUndo = UndoList;
    const std::vector<UndoStep> savedRedo = RedoList;
    const std::wstring language = CurrentLanguageCode();
    // The exports point the minimap folder at scratch folders while switches of the preview
    // save the settings: the user's folder goes back into memory and the file however this ends.
    UserSettingsKeeper userSettings(*this);
    const std::wstring minimapDirectory = MinimapDirectory;
    // The capture helper keeps the original path, and CapturePath stays empty until the final
    // restore.
    CapturePath.clear();
    const PlainBackBufferPng capture{this, capturePath};
    const std::wstring captureFolder = CaptureFolderOf(capturePath);

    // This checks the preview state found on entry, before the scenario forces it off.
    flag("legacy_preview_is_default", !seamPreview);
    SetSeamlessTerrainPreview(false);
    RebuildDirtySectorMeshes();
    flag("legacy_masks_256", AllMasksAre(SectorMeshes, kLegacyMaskSide));
    flag("legacy_capture", capture(L".legacy.png"));

    // On the way a user turns it on: the settings window's check box and its command.
    ShowSettingsWindow();
    ShowSettingsPage(0);
    // The command is sent even if the settings window does not exist.
    if (ToolWindows.settings != nullptr) CheckDlgButton(ToolWindows.settings, kSeamPreviewBox, BST_CHECKED);
    OnSettingsCommand(kSeamPreviewBox, 0);
    RebuildDirtySectorMeshes();
    flag("settings_click_enables_fixed_preview", TerrainSeamPreview);
    flag("fixed_masks_257_single_mip", AllMasksAre(SectorMeshes, kSeamlessMaskSide));
    flag("fixed_capture", capture(L".fixed.png"));

    if (ShadowSectorCount > 0) {
        const int n = SharedShadowSize;
        const ShadowGrids shadows = ReadShadowGrids(*this, n);
        flag("fixed_shadow_grid_single_mip", shadows.singleMip);
        const EdgeCount edges = CompareShadowEdges(Document, shadows, n);
        flag("gpu_shared_shadow_edges_equal", edges.equal);
        report << "gpu_shadow_edge_samples=" << edges.samples << '\n';

        // Everything built again from the cached sources, which must come through unchanged.
        const std::vector<DecodedShadow> sources = DecodedShadows;
        // Every texture is released and every sector marked dirty, so all meshes rebuild from the
        // cached decoded shadows.
        for (SectorMesh& mesh : SectorMeshes) ReleaseSectorTextures(mesh);
        for (Sector& sector : Document.sectorGrid) sector.meshRebuildNeeded = true;
        RebuildDirtySectorMeshes();
        flag("shadow_resampling_preserves_source_pixels", SameShadowSources(sources, DecodedShadows));
    }

    const EdgeCount maskEdges = CompareMaskEdges(*this);
    flag("gpu_shared_mask_edges_equal", maskEdges.equal && maskEdges.samples > 0);
    report << "gpu_edge_samples=" << maskEdges.samples << '\n';
    // The copy's count is compared rather than zero, since the map may already carry unsaved edits
    // on entry.
    flag("preview_does_not_dirty_map", Document.UnsavedChangeCount() == savedMap.UnsavedChangeCount());
    flag("preview_preserves_map_bytes_in_memory", SameHeightsAndTiles(savedMap, Document));

    const std::wstring legacyExport = JoinPath(captureFolder, L"legacy-export");
    SetSeamlessTerrainPreview(false);
    MinimapDirectory = legacyExport;
    // Exporting with the preview off gives the reference atlas and minimaps.
    ExportMapImages(0, false);
    const std::string legacyAtlas = ReadFileBytes(JoinPath(JoinPath(MinimapDirectory, Document.mapName), L"atlas.dds"));
    // Switching the preview saves the settings: not with a scratch folder in them.
    MinimapDirectory = minimapDirectory;
    SetSeamlessTerrainPreview(true);
    MinimapDirectory = JoinPath(captureFolder, L"fixed-preview-export");
    ExportMapImages(0, false);
    const std::string fixedAtlas = ReadFileBytes(JoinPath(JoinPath(MinimapDirectory, Document.mapName), L"atlas.dds"));
    // An empty legacy atlas, meaning it was missing or unreadable, fails the check.
    flag("atlas_export_byte_identical_with_preview_on_off", !legacyAtlas.empty() && legacyAtlas == fixedAtlas);

    bool minimapsEqual = true;
    for (const Sector& sector : Document.sectorGrid) {
        if (!sector.heightPresent) continue;
        const std::wstring name =
            JoinPath(JoinPath(Document.mapName, SectorFolderName(sector.sectorX, sector.sectorY)), L"minimap.dds");
        const std::string legacy = ReadFileBytes(JoinPath(legacyExport, name));
        // Each sector with heights must have a non-empty minimap in both export folders, with
        // equal bytes.
        minimapsEqual = minimapsEqual && !legacy.empty() && legacy == ReadFileBytes(JoinPath(MinimapDirectory, name));
    }
    flag("sector_minimap_exports_byte_identical", minimapsEqual);
    // This capture only records the picture; the next flag checks the masks.
    capture(L".fixed-after-export.png");
    flag("fixed_preview_restores_after_export", AllMasksAre(SectorMeshes, kSeamlessMaskSide));

    // The paint check needs a sector (1, 0), so it runs only on maps wider than one sector.
    if (Document.settings.MapSize.x > 1 && !Document.sectorGrid.empty()) {
        const Sector::TileGrid firstTiles = Document.sectorGrid[0].tileGrid;
        // Half a cell west of the edge between sectors (0, 0) and (1, 0): the brush reaches both.
        const UndoStep step = Document.PaintTexture(25500.0f, 23700.0f, 1.0f, 6, true);
        MergeIntoPendingEdit(step);
        CommitPendingEdit();
        const Sector* east = Document.SectorAt(1, 0);
        // Index 0 is a placeholder when there is no east sector, and eastStale is false in that
        // case anyway.
        const auto eastIndex = east != nullptr ? static_cast<std::size_t>(east - Document.sectorGrid.data()) : 0;
        // The painted view keeps the neighbour's masks and patches what the tiles reach; either
        // way its masks must wait for a rebuild.
        const bool eastStale = east != nullptr && eastIndex < SectorMeshes.size() && east->meshRebuildNeeded &&
                               (!SectorMeshes[eastIndex].texturesBuilt || !SectorMeshes[eastIndex].staleTiles.Empty());
        flag("painting_invalidates_neighbor_masks", !step.tileEdits.empty() && eastStale);
        RebuildDirtySectorMeshes();
        // Undo must bring back sector 0's tiles as they were before the paint, and Redo must
        // change them again.
        Undo();
        RebuildDirtySectorMeshes();
        flag("paint_undo_restores_tiles", Document.sectorGrid[0].tileGrid == firstTiles);
        Redo();
        RebuildDirtySectorMeshes();
        flag("paint_redo_rebuilds_fixed_masks",
             Document.sectorGrid[0].tileGrid != firstTiles && AllMasksAre(SectorMeshes, kSeamlessMaskSide));
    }

    for (const wchar_t* code : LanguageCodes) {
        // Each language is switched in turn, and each text writes its own flag line.
        SetLanguage(code);
        for (const wchar_t* text : {L"Seamless terrain preview (patched clients)",
                                    L"Preview only. Old-client view is the default. Map data and exports stay unchanged."}) {
            flag("seam_setting_localized", TextLocalized(code, text));
        }
    }

    SetLanguage(language);
    // The settings window opened earlier is closed.
    if (ToolWindows.settings != nullptr) DestroyWindow(ToolWindows.settings);
    ToolWindows.settings = nullptr;
    Document = std::move(savedMap);
    UndoList = savedUndo;
    RedoList = savedRedo;
    // The user's minimap folder is put back before the preview switch, which saves the settings.
    MinimapDirectory = minimapDirectory;
    SetSeamlessTerrainPreview(seamPreview);
    // The caches are reset and the meshes rebuilt so that the view matches the restored document.
    ResetTerrainRenderCaches(false);
    RebuildDirtySectorMeshes();
    CapturePath = capturePath;
    userSettings.PutBack();
}

}  // namespace qor
