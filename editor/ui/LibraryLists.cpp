// The library panel's row lists: the map library scan, the rows of each tab with their
// filters, and where each list view was scrolled.

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>

#include "assets/WideText.h"
#include "core/LexicalPath.h"
#include "core/MapFolderScan.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"

namespace qor {

namespace {

// An empty path or any filesystem error counts as not a directory; the error code keeps
// is_directory from throwing.
bool IsDirectory(const std::wstring& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_directory(path, ignored);
}

// The favourites filter of the map source now shown (asset root or own projects).
bool MapFavoritesFilterOn(const EditorApp& app) { return app.OwnMaps ? app.OwnMapFavorites : app.ResourceMapFavorites; }
// Picks one of four list states: 0 and 1 for the asset root without and with the favourites
// filter, 2 and 3 for own projects. Example: own maps with favourites on gives 2 + 1 = 3.
int MapListStateIndex(const EditorApp& app) { return 2 * (app.OwnMaps ? 1 : 0) + (MapFavoritesFilterOn(app) ? 1 : 0); }

// Compares lexically normal forms without touching the disk, so "maps\a\..\b" equals "maps\b".
bool SameMapPath(const std::wstring& a, const std::wstring& b) {
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// Effects win over trees: 2 for effects, 1 for trees, 0 otherwise. The result indexes
// KindCollectionFilters and leads the list state key.
int ObjectKindIndex(bool effects, bool trees) { return effects ? 2 : (trees ? 1 : 0); }

// The view's entries whose key holds the search text: foldered entries first, then by key.
void RebuildTextureRows(EditorApp& app) {
    const TextureCatalogue& catalogue = app.Textures;
    const bool allTextures = app.SelectedTextureFolder.empty() && !app.MapTexturesView;
    if (allTextures) app.Textures.StartScan();
    std::vector<std::wstring> slotKeys;
    if (app.SelectedTextureFolder.empty() && app.MapTexturesView) {
        for (const TextureSlot& slot : app.Document.textureSlots)
            slotKeys.push_back(TextureKey(slot.texturePath.Shown()));
    }
    const std::wstring query = TextureSearchText(app.SearchText);
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        const TextureCatalogueEntry& entry = catalogue.entries[i];
        if (!app.SelectedTextureFolder.empty()) {
            if (entry.folder != app.SelectedTextureFolder) continue;
        } else if (!allTextures && std::find(slotKeys.begin(), slotKeys.end(), entry.key) == slotKeys.end()) {
            continue;
        }
        // An empty query matches every key, since find of an empty string returns 0.
        if (entry.key.find(query) == std::wstring::npos) continue;
        app.TextureRows.push_back(static_cast<int>(i));
    }
    // Stable sort: entries with a folder come before those without, then entries are ordered by
    // key, and equal entries keep catalogue order.
    std::stable_sort(app.TextureRows.begin(), app.TextureRows.end(), [&catalogue](int a, int b) {
        const TextureCatalogueEntry& x = catalogue.entries[static_cast<std::size_t>(a)];
        const TextureCatalogueEntry& y = catalogue.entries[static_cast<std::size_t>(b)];
        if (x.folder.empty() != y.folder.empty()) return !x.folder.empty();
        return x.key < y.key;
    });
}

// Whether a normal path names more than its root ("C:\", "\"). Only its first name can hold
// the root: the library's parse of the whole path costs far more than its parts.
bool HasPartAfterRoot(const std::wstring& normal) {
    // For "C:\" the first name ends at index 2, its root name "C:" has size 2 and only separators
    // follow, so the result is false; "C:\maps" gives true. For "\" there is no name, the root
    // name is empty and the result is false.
    const std::size_t firstNameEnd = normal.find(L'\\', normal.find_first_not_of(L'\\'));
    const std::size_t rootEnd = std::filesystem::path(normal.substr(0, firstNameEnd)).root_name().native().size();
    return normal.find_first_not_of(L'\\', rootEnd) != std::wstring::npos;
}

}  // namespace

// Keeps the last n - 3 characters behind "...", which gives exactly n characters when n is at
// least 3. Example: a 10-character text with n 6 becomes "..." plus its last 3. For n below 3 the
// result is "..." alone.
std::wstring EllipsizeFront(const std::wstring& text, std::size_t n) {
    if (text.size() <= n) return text;
    return L"..." + text.substr(text.size() - (n < 3 ? 0 : n - 3));
}

// The normal form writes every separator as a backslash itself.
std::wstring NormalizeMapFolder(const std::wstring& folder) { return LexicallyNormalPath(folder); }

// The key for map favourites is the normal form with a trailing separator dropped unless only the
// root remains, then lower-cased with towlower. Differently written paths to one folder thus share
// one key.
std::wstring MapFolderKey(const std::wstring& folder) {
    std::wstring key = NormalizeMapFolder(folder);
    // "x\." and "x\" name the folder x; a drive root ("C:\") keeps its separator.
    if (key.size() > 1 && key.back() == L'\\' && HasPartAfterRoot(key)) key.pop_back();
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(c));
    return key;
}

bool EditorApp::IsLocalProject(const MapLibraryEntry& entry) const {
    return IsPathInsideFolder(entry.path, ProjectsFolder());
}

// Clears every saved map list state and the active one, since positions in MapLibrary change with
// the scan.
void EditorApp::ScanMapLibrary() {
    const bool rootPresent = IsDirectory(MapRoot);
    if (!rootPresent) StatusText = L"Asset-Bibliothek fehlt; lokale Projekte werden trotzdem angezeigt.";
    ActiveMapListState = -1;
    MapListStates.fill(MapListState());
    MapLibrary.clear();
    StatusText = L"Bibliothek und lokale Projekte werden gescannt...";
    std::vector<std::wstring> folders;
    // The asset root is scanned only when it exists; the projects folder is always scanned, and
    // its folders are appended after the root's.
    if (rootPresent) folders = ScanMapFolders(MapRoot, 1);
    for (std::wstring& folder : ScanMapFolders(ProjectsFolder(), 4)) folders.push_back(std::move(folder));
    for (std::wstring& folder : folders) {
        // The shown name is the folder's last path component.
        std::wstring name = std::filesystem::path(folder).filename().wstring();
        MapLibrary.push_back({std::move(folder), std::move(name)});
    }
    SelectedMap = -1;
    FirstVisibleRow = 0;
    RebuildLibraryList();
    StatusText = std::to_wstring(MapLibrary.size()) + L" Karten gefunden. \u25CF markiert lokale Projekte neben der EXE.";
}

// Out-of-range positions are filtered out. An entry is an effect by type or .mse model and a tree
// by type or .spt model, and being an effect must match EffectsOnlyFilter. Example: a tree in the
// effects view fails that first check and is hidden.
bool EditorApp::LibraryEntryFilteredOut(std::size_t position) const {
    if (position >= Catalogue.entries.size()) return true;
    const AssetEntry& entry = Catalogue.entries[position];
    const std::wstring type = ToLowerCase(entry.type);
    const std::wstring extension = LowerExtension(entry.modelPath);
    const bool effect = type == L"effect" || extension == L".mse";
    const bool tree = type == L"tree" || extension == L".spt";
    if (effect != EffectsOnlyFilter) return true;
    if (effect) {
        // Effects also need a present model. They are hidden once a recorded check for their model
        // has failed; unchecked effects stay shown.
        if (!entry.modelPresent) return true;
        const auto check = EffectCheckResults.find(ToLowerCase(entry.modelPath));
        return check != EffectCheckResults.end() && !check->second;
    }
    return tree != TreesOnlyFilter;
}

// One state per kind and collection filter, with the filter case-folded: trees filtered by "Rocks"
// give "1|rocks".
std::wstring EditorApp::ObjectListStateKey() const {
    return std::to_wstring(ObjectKindIndex(EffectsOnlyFilter, TreesOnlyFilter)) + L"|" + ToLowerCase(CollectionFilter);
}

// Does nothing unless a state is active, and deactivates it, so only the first save after a
// rebuild records anything.
void EditorApp::SaveMapListState() {
    if (ActiveMapListState < 0 || ActiveMapListState >= static_cast<int>(MapListStates.size())) return;
    MapListState& state = MapListStates[static_cast<std::size_t>(ActiveMapListState)];
    state.firstVisibleRow = FirstVisibleRow;
    state.firstRowMapPath.clear();
    if (FirstVisibleRow >= 0 && FirstVisibleRow < static_cast<int>(VisibleMapRows.size())) {
        // The map path lets the restore find the same map even if rows before it appear or vanish.
        state.firstRowMapPath = MapLibrary[static_cast<std::size_t>(VisibleMapRows[static_cast<std::size_t>(FirstVisibleRow)])].path;
    }
    ActiveMapListState = -1;
}

// Records the first visible row and, if anchorPath exactly matches a visible row, that row's
// offset on screen. Clearing the active key makes later calls no-ops until the next rebuild, and
// operator[] creates a state for a new key.
void EditorApp::SaveObjectListState(const std::wstring& anchorPath) {
    if (ActiveObjectListKey.empty()) return;
    ObjectListViewState& state = ObjectListStates[ActiveObjectListKey];
    state.firstVisibleRow = FirstVisibleRow;
    state.anchorOffset = 0;
    state.anchorPath.clear();
    const int visible = LibraryVisibleRows();
    for (int i = 0; i < visible; ++i) {
        const int row = FirstVisibleRow + i;
        if (row < 0 || row >= static_cast<int>(ObjectRows.size())) break;
        const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(ObjectRows[static_cast<std::size_t>(row)])];
        if (!anchorPath.empty() && entry.propertyPath == anchorPath) {
            state.anchorPath = anchorPath;
            state.anchorOffset = i;
            break;
        }
    }
    ActiveObjectListKey.clear();
}

// Both saves run first; each is a no-op if a caller already saved, so an anchor recorded before a
// catalogue change is kept.
void EditorApp::RebuildLibraryList() {
    SaveMapListState();
    SaveObjectListState(std::wstring());
    EffectQueueNeedsRebuild = true;
    VisibleMapRows.clear();
    ObjectRows.clear();
    TextureRows.clear();
    // The query is lower-cased once and used by every tab.
    const std::wstring query = ToLowerCase(SearchText);

    if (LibraryTab == 0) {
        const bool favoritesOnly = MapFavoritesFilterOn(*this);
        for (std::size_t j = 0; j < MapLibrary.size(); ++j) {
            const MapLibraryEntry& entry = MapLibrary[j];
            // Each map appears in one source only, own projects or the asset root, as OwnMaps
            // selects.
            if (IsLocalProject(entry) != OwnMaps) continue;
            // Favourites are stored by MapFolderKey, so the lookup builds the same key.
            if (favoritesOnly && !MapFavorites.Contains(MapFolderKey(entry.path))) continue;
            if (!query.empty() &&
                ToLowerCase(std::filesystem::path(entry.path).filename().wstring()).find(query) == std::wstring::npos) {
                continue;
            }
            VisibleMapRows.push_back(static_cast<int>(j));
        }
    } else if (LibraryTab == 1) {
        for (std::uint32_t position : Catalogue.Search(query, CollectionFilter)) {
            if (!LibraryEntryFilteredOut(position)) ObjectRows.push_back(static_cast<int>(position));
        }
    } else if (LibraryTab == 2) {
        RebuildTextureRows(*this);
    }
    FirstVisibleRow = 0;
    SelectedMap = -1;

    if (LibraryTab == 0) {
        const int index = MapListStateIndex(*this);
        MapListState& state = MapListStates[static_cast<std::size_t>(index)];
        // Scroll is restored only for the same lower-cased query as when it was saved. A stored
        // map path found among the rows overrides the stored row number.
        if (state.rowSearchText == query) {
            FirstVisibleRow = state.firstVisibleRow;
            for (std::size_t row = 0; row < VisibleMapRows.size(); ++row) {
                if (!state.firstRowMapPath.empty() &&
                    SameMapPath(state.firstRowMapPath, MapLibrary[static_cast<std::size_t>(VisibleMapRows[row])].path)) {
                    FirstVisibleRow = static_cast<int>(row);
                    break;
                }
            }
        }
        state.rowSearchText = query;
        state.searchText = SearchText;
        ActiveMapListState = index;
        ClampLibraryScroll();
    } else if (LibraryTab == 1) {
        const std::wstring key = ObjectListStateKey();
        ObjectListViewState& state = ObjectListStates[key];
        if (state.rowSearchText == query) {
            FirstVisibleRow = state.firstVisibleRow;
            for (std::size_t row = 0; row < ObjectRows.size(); ++row) {
                if (!state.anchorPath.empty() &&
                    Catalogue.entries[static_cast<std::size_t>(ObjectRows[row])].propertyPath == state.anchorPath) {
                    // The anchor keeps its screen slot: saved at offset 1 and now found at row 8,
                    // the list starts at row 7. A negative result is clamped below.
                    FirstVisibleRow = static_cast<int>(row) - state.anchorOffset;
                    break;
                }
            }
        }
        state.rowSearchText = query;
        state.searchText = SearchText;
        // The collection filter is remembered per kind, so showing that kind again brings it back.
        KindCollectionFilters[static_cast<std::size_t>(ObjectKindIndex(EffectsOnlyFilter, TreesOnlyFilter))] =
            CollectionFilter;
        ActiveObjectListKey = key;
        ClampLibraryScroll();
    }
}

void EditorApp::ShowObjectLibrary(bool effects, bool trees) {
    // Counts as changed when coming from another tab or the map tools, or when the kind differs;
    // the trees flag counts only outside the effects view.
    const bool changed = LibraryTab != 1 || ToolWindows.mapToolsShown || effects != EffectsOnlyFilter ||
                         (!effects && trees != TreesOnlyFilter);
    // Both states are saved before any filter flag or search text changes.
    SaveMapListState();
    SaveObjectListState(std::wstring());
    ToolWindows.mapToolsShown = false;
    PlaceMapToolsPanel();
    CommitPendingEdit();
    EndObjectDrag(false);
    WaterBrushOn = false;
    EffectsOnlyFilter = effects;
    TreesOnlyFilter = trees;
    LibraryTab = 1;
    if (changed) {
        // Restores the kind's collection filter, then the search text saved under that
        // kind-and-filter key, if one exists.
        CollectionFilter = KindCollectionFilters[static_cast<std::size_t>(ObjectKindIndex(effects, trees))];
        const auto state = ObjectListStates.find(ObjectListStateKey());
        if (state != ObjectListStates.end()) SearchText = state->second.searchText;
        SelectedObjectRow = -1;
        ReleaseAssetPreviews();
    }
    // An unloaded catalogue is reloaded instead of rebuilding the rows here.
    if (Catalogue.loaded) {
        RebuildLibraryList();
    } else {
        ReloadAssetCatalogue(false);
    }
}

void EditorApp::ShowMapLibrary() {
    const bool changed = LibraryTab != 0 || ToolWindows.mapToolsShown;
    ToolWindows.mapToolsShown = false;
    PlaceMapToolsPanel();
    CommitPendingEdit();
    WaterBrushOn = false;
    LibraryTab = 0;
    // The search text of the current source and favourites state is restored only when the tab
    // actually changes.
    if (changed) SearchText = MapListStates[static_cast<std::size_t>(MapListStateIndex(*this))].searchText;
    RebuildLibraryList();
}

}  // namespace qor
