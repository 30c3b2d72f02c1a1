// The asset browser checks: the object library against a generated catalogue of 450 entries
// (scrolling, the row star, the favourites view, the per-view scroll positions, search, tab
// switches, a favourites save that fails, moving into a collection) and the translations of the
// favourite status messages. The favourites go to a scratch file in the fixture folder, so the
// user's favourites file and the catalogue cache beside it are never written.

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/UserFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureIsolation.h"
#include "editor/capture/ReportLines.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// Three kinds of 150 entries give the 450-entry catalogue; the first 80 of each kind start in the
// built-in collection.
constexpr int kKinds = 3;
constexpr int kEntriesPerKind = 150;
constexpr int kFavoritesPerKind = 80;
constexpr std::uint32_t kFirstFixtureId = 700000;

// A fixture kind holds its property type, the property-file key that names its model, and the
// model file extension.
struct FixtureKind {
    const wchar_t* type;
    const char* modelKey;
    const wchar_t* extension;
};
constexpr FixtureKind kFixtureKinds[kKinds] = {
    {L"Building", "buildingfile", L".gr2"},
    {L"Tree", "treefile", L".spt"},
    {L"Effect", "effectfile", L".mse"},
};

// Kinds are 1000 ids apart and numbers stay below 150, so ids never collide: kind 2, number 37
// gives 702037.
std::uint32_t FixtureId(int kind, int number) {
    return kFirstFixtureId + 1000u * static_cast<std::uint32_t>(kind) + static_cast<std::uint32_t>(number);
}

// Numbers are padded to three digits: kind 1, number 7 gives "1-asset-007".
std::wstring FixtureName(int kind, int number) {
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
    return std::to_wstring(kind) + L"-asset-" + digits;
}

// Replaces the file; one that cannot be written is skipped.
void WriteFixtureFile(const std::wstring& path, const std::string& content) {
    // Binary mode writes the content byte for byte, with no newline translation.
    std::ofstream file(fs::path(path), std::ios::binary | std::ios::trunc);
    if (file) file << content;
}

// The 450 model and property files; false when the folders cannot be made.
bool WriteAssetFixture(const std::wstring& fixture) {
    // Errors here are ignored; the IsDirectory checks below decide whether the fixture goes on.
    std::error_code error;
    fs::create_directories(fs::path(fixture) / L"property", error);
    fs::create_directories(fs::path(fixture) / L"models", error);
    if (!IsDirectory(JoinPath(fixture, L"property")) || !IsDirectory(JoinPath(fixture, L"models"))) return false;
    for (int kind = 0; kind < kKinds; ++kind) {
        const FixtureKind& k = kFixtureKinds[kind];
        for (int i = 0; i < kEntriesPerKind; ++i) {
            const std::wstring name = FixtureName(kind, i);
            const std::string model = WideToUtf8(name + k.extension);
            WriteFixtureFile(JoinPath(fixture, L"models\\" + name + k.extension), "isolated-star-test");
            // Kind 0, number 5 gives id 700005, name 0-asset-005 and the line "buildingfile
            // models/0-asset-005.gr2", after the header line.
            WriteFixtureFile(JoinPath(fixture, L"property\\" + name + L".prb"),
                             "YPRT\n" + std::to_string(FixtureId(kind, i)) + "\npropertyname " + WideToUtf8(name) +
                                 "\npropertytype " + WideToUtf8(k.type) + "\n" + k.modelKey + " models/" + model +
                                 "\n");
        }
    }
    return true;
}

// What the scenario borrows of the library and puts back at the end.
struct LibrarySnapshot {
    AssetCatalogue catalogue;
    std::unordered_map<std::wstring, ObjectListViewState> objectListStates;
    std::wstring activeObjectListKey;
    std::array<std::wstring, 3> kindCollectionFilters;
    std::array<MapListState, 4> mapListStates;
    int activeMapListState = -1;
    int selectedMap = -1;
    std::vector<int> visibleMapRows;
    std::vector<int> objectRows;
    std::vector<int> textureRows;
    std::unordered_map<std::wstring, bool> effectCheckResults;
    int libraryTab = 0;
    std::wstring searchText;
    std::wstring collectionFilter;
    std::wstring statusText;
    int firstVisibleRow = 0;
    int selectedObjectRow = -1;
    bool effectsOnly = false;
    bool treesOnly = false;
    bool mapToolsShown = false;
    bool leftPanelExpanded = true;
    bool searchActive = false;
    std::wstring capturePath;
    std::wstring language;

    // Copies every field at once, before the scenario changes anything, along with the current
    // language code.
    explicit LibrarySnapshot(const EditorApp& app)
        : catalogue(app.Catalogue),
          objectListStates(app.ObjectListStates),
          activeObjectListKey(app.ActiveObjectListKey),
          kindCollectionFilters(app.KindCollectionFilters),
          mapListStates(app.MapListStates),
          activeMapListState(app.ActiveMapListState),
          selectedMap(app.SelectedMap),
          visibleMapRows(app.VisibleMapRows),
          objectRows(app.ObjectRows),
          textureRows(app.TextureRows),
          effectCheckResults(app.EffectCheckResults),
          libraryTab(app.LibraryTab),
          searchText(app.SearchText),
          collectionFilter(app.CollectionFilter),
          statusText(app.StatusText),
          firstVisibleRow(app.FirstVisibleRow),
          selectedObjectRow(app.SelectedObjectRow),
          effectsOnly(app.EffectsOnlyFilter),
          treesOnly(app.TreesOnlyFilter),
          mapToolsShown(app.ToolWindows.mapToolsShown),
          leftPanelExpanded(app.LeftPanelExpanded),
          searchActive(app.SearchActive),
          capturePath(app.CapturePath),
          language(CurrentLanguageCode()) {}

    // The language goes back first, because the translation loop at the end of the run leaves the
    // last language set.
    void Restore(EditorApp& app) const {
        SetLanguage(language);
        app.Catalogue = catalogue;
        app.ObjectListStates = objectListStates;
        app.ActiveObjectListKey = activeObjectListKey;
        app.KindCollectionFilters = kindCollectionFilters;
        app.MapListStates = mapListStates;
        app.ActiveMapListState = activeMapListState;
        app.SelectedMap = selectedMap;
        app.VisibleMapRows = visibleMapRows;
        app.ObjectRows = objectRows;
        app.TextureRows = textureRows;
        app.EffectCheckResults = effectCheckResults;
        app.LibraryTab = libraryTab;
        app.SearchText = searchText;
        app.CollectionFilter = collectionFilter;
        app.StatusText = statusText;
        app.FirstVisibleRow = firstVisibleRow;
        app.SelectedObjectRow = selectedObjectRow;
        app.EffectsOnlyFilter = effectsOnly;
        app.TreesOnlyFilter = treesOnly;
        app.ToolWindows.mapToolsShown = mapToolsShown;
        app.LeftPanelExpanded = leftPanelExpanded;
        app.SearchActive = searchActive;
        app.CapturePath = capturePath;
    }
};

// Reads of the live object list that never go out of range: a row, id or path that does not
// exist reads as -1, 0 or empty, and every check built on it comes out 0.
class LibraryProbe {
public:
    explicit LibraryProbe(EditorApp& app) : app_(app) {}

    // Maps a row on screen to a catalogue position: with FirstVisibleRow 90, visible row 2 reads
    // ObjectRows[92]. The sum is taken as long long so it cannot overflow int.
    int PositionOfRow(int visibleRow) const {
        const long long row = static_cast<long long>(app_.FirstVisibleRow) + visibleRow;
        if (row < 0 || row >= static_cast<long long>(app_.ObjectRows.size())) return -1;
        const int position = app_.ObjectRows[static_cast<std::size_t>(row)];
        return position >= 0 && position < static_cast<int>(app_.Catalogue.entries.size()) ? position : -1;
    }
    std::wstring PathOfRow(int visibleRow) const { return PathAt(PositionOfRow(visibleRow)); }
    std::uint32_t IdOfRow(int visibleRow) const {
        const int position = PositionOfRow(visibleRow);
        return position < 0 ? 0 : app_.Catalogue.entries[static_cast<std::size_t>(position)].id;
    }
    std::wstring PathAt(int position) const {
        if (position < 0 || position >= static_cast<int>(app_.Catalogue.entries.size())) return std::wstring();
        return app_.Catalogue.entries[static_cast<std::size_t>(position)].propertyPath;
    }
    // Id 0 stands for no row and is never looked up.
    const AssetEntry* Entry(std::uint32_t id) const { return id == 0 ? nullptr : app_.Catalogue.FindById(id); }
    bool IsFavorite(std::uint32_t id) const {
        const AssetEntry* entry = Entry(id);
        return entry != nullptr && entry->favorite;
    }
    // The catalogue position of the id; the entry count when it is unknown.
    int PositionOfId(std::uint32_t id) const {
        const AssetEntry* entry = Entry(id);
        if (entry == nullptr) return static_cast<int>(app_.Catalogue.entries.size());
        // The pointer difference relies on FindById returning an element of the entries vector.
        return static_cast<int>(entry - app_.Catalogue.entries.data());
    }
    // The selected entry exists and has this (non-empty) path.
    bool SelectedIs(const std::wstring& path) const {
        // SelectedObjectRow holds a catalogue position, not a visible row, so it is read through
        // PathAt; the scenario sets it from PositionOfRow.
        return !path.empty() && app_.SelectedObjectRow != -1 && PathAt(app_.SelectedObjectRow) == path;
    }
    bool SelectedIsId(std::uint32_t id) const {
        const std::wstring path = PathAt(app_.SelectedObjectRow);
        const AssetEntry* entry = Entry(id);
        return entry != nullptr && !path.empty() && entry->propertyPath == path;
    }

    void StarClick(int visibleRow) { Click(app_.LibraryRowStarRect(visibleRow)); }
    // Presses and releases at the rectangle's centre, so the app sees one complete click at a
    // single point.
    void Click(const UiRect& rect) {
        const int x = static_cast<int>((rect.left + rect.right) * 0.5f);
        const int y = static_cast<int>((rect.top + rect.bottom) * 0.5f);
        app_.OnLeftButtonDown(x, y, 0, false);
        app_.OnLeftButtonUp(x, y);
    }
    // Each notch is a delta of -120, so positive counts scroll down: 29 notches send -3480. The
    // pointer sits at x 35, 12 pixels below the list's top.
    void Wheel(int notches) { app_.OnMouseWheel(-120 * notches, 35, static_cast<int>(app_.LibraryListTop() + 12.0f)); }
    // Tab 1 sets the second argument, tab 2 the first and tab 0 neither, which matches the order
    // of kFixtureKinds and kTabWords.
    void SelectTab(int tab) { app_.ShowObjectLibrary(tab == 2, tab == 1); }

private:
    EditorApp& app_;
};

// These are the per-tab prefixes of the flag keys, in tab order.
const wchar_t* const kTabWords[kKinds] = {L"objects_", L"trees_", L"effects_"};

// Each language other than "en" must translate all three of these texts to something different.
const wchar_t* const kFavoriteMessages[] = {
    L"Added to favorites. The star does not change the map.",
    L"Removed from favorites.",
    L"Could not save favorites.",
};

void RemoveFileQuietly(const std::wstring& path) {
    std::error_code ignored;
    fs::remove(fs::path(path), ignored);
}

}  // namespace

void EditorApp::RunAssetBrowserChecks(std::ostream& report) {
    // Every key gets the prefix, so "objects_scrolls" is written as
    // "asset_browser_objects_scrolls".
    const auto flag = [&report](const std::wstring& key, bool value) {
        WriteFlagLine{report}(("asset_browser_" + WideToUtf8(key)).c_str(), value);
    };
    // The snapshot is taken before the fixture loads, so Restore puts back the user's own
    // catalogue and views.
    const LibrarySnapshot saved(*this);

    const std::wstring fixture = JoinPath(CaptureFolderOf(CapturePath), L"asset-fixture");
    // Without a fixture the run writes no flags and returns before ScratchFavoritesFile changes,
    // so there is nothing to restore.
    if (!WriteAssetFixture(fixture)) return;
    // A fresh scratch favourites file each run; the catalogue writes its cache beside it.
    const std::wstring scratchFavorites = JoinPath(fixture, UserFileCurrentName(UserFileKind::kFavorites));
    const std::wstring scratchCache = JoinPath(fixture, UserFileCurrentName(UserFileKind::kAssetCache));
    // Both scratch files are removed first, so a previous run's favourites cannot make the star
    // checks pass.
    RemoveFileQuietly(scratchFavorites);
    RemoveFileQuietly(scratchCache);
    const std::wstring previousScratch = ScratchFavoritesFile;
    ScratchFavoritesFile = scratchFavorites;

    std::wstring loadStatus;
    const bool loaded = Catalogue.Load(fixture, UserFileInExeFolder(UserFileKind::kFavorites), loadStatus, true);
    // Exactly 450 entries are required, so any extra or missing property file fails this flag.
    flag(L"fixture_catalog", loaded && Catalogue.entries.size() == static_cast<std::size_t>(kKinds * kEntriesPerKind));

    // Numbers 0 to 79 of each kind, 240 entries in all, go into the built-in collection that the
    // favourites checks below filter on.
    for (int kind = 0; kind < kKinds; ++kind) {
        for (int i = 0; i < kFavoritesPerKind; ++i) {
            const AssetEntry* entry = Catalogue.FindById(FixtureId(kind, i));
            if (entry == nullptr) continue;
            Catalogue.SetCollection(static_cast<std::size_t>(entry - Catalogue.entries.data()), kBuiltInCollection,
                                    UserFileInExeFolder(UserFileKind::kFavorites));
        }
    }

    // The views start empty, with no remembered positions, filters, search or selection, so each
    // check sees the fixture freshly listed.
    ObjectListStates.clear();
    KindCollectionFilters.fill(std::wstring());
    ActiveObjectListKey.clear();
    SelectedMap = -1;
    ObjectRows.clear();
    SearchText.clear();
    CollectionFilter.clear();
    EffectCheckResults.clear();
    // Checked already: no effect validation starts for the fixture's effect files.
    for (const AssetEntry& entry : Catalogue.entries) EffectCheckResults[ToLowerCase(entry.modelPath)] = true;
    LibraryTab = 0;
    SearchActive = false;
    ToolWindows.mapToolsShown = false;
    LeftPanelExpanded = true;
    DraggedEntryPath.clear();

    LibraryProbe probe(*this);
    // This is true when a star click started no drag, loaded no preview, and left the placed
    // objects and unsaved count as measured before it.
    const auto noStarSideEffects = [this](std::size_t objects, int unsaved) {
        return DraggedEntryPath.empty() && !ListDragStarted && !PreviewModel.IsLoaded() && PreviewTree == nullptr &&
               PreviewEffect == nullptr && Document.placedObjects.size() == objects &&
               Document.UnsavedChangeCount() == unsaved;
    };

    for (int tab = 0; tab < kKinds; ++tab) {
        const std::wstring word = kTabWords[tab];
        const auto tabFlag = [&](const wchar_t* key, bool value) { flag(word + key, value); };

        // After layout, 29 notches must move the first row past 80 while all 150 entries of the
        // kind are listed.
        probe.SelectTab(tab);
        LayoutUi();
        probe.Wheel(29);
        const std::wstring a = probe.PathOfRow(0);
        tabFlag(L"scrolls", FirstVisibleRow > 80 && ObjectRows.size() == static_cast<std::size_t>(kEntriesPerKind));

        // The star goes on visible row 2 while the selection sits on row 5, so a star that moved
        // the selection shows up.
        const std::uint32_t id1 = probe.IdOfRow(2);
        SelectedObjectRow = probe.PositionOfRow(5);
        const std::wstring s = probe.PathAt(SelectedObjectRow);
        const std::size_t objects = Document.placedObjects.size();
        const int unsaved = Document.UnsavedChangeCount();
        probe.StarClick(2);
        tabFlag(L"star_add_keeps_anchor",
                probe.IsFavorite(id1) && !a.empty() && probe.PathOfRow(0) == a && FirstVisibleRow > 80);
        tabFlag(L"star_keeps_selection", probe.SelectedIs(s));
        tabFlag(L"star_never_loads_or_places", noStarSideEffects(objects, unsaved));

        {
            // A second catalogue loaded from the same folder shows whether the star reached the
            // saved favourites, not only memory.
            AssetCatalogue reloaded;
            std::wstring status;
            reloaded.Load(fixture, UserFileInExeFolder(UserFileKind::kFavorites), status, false);
            const AssetEntry* entry = id1 == 0 ? nullptr : reloaded.FindById(id1);
            tabFlag(L"star_persists", entry != nullptr && entry->favorite);
        }

        // The favourite is removed again, so the next checks start from the same favourites.
        ToggleLibraryFavorite(probe.PositionOfId(id1));
        tabFlag(L"remove_keeps_anchor", probe.Entry(id1) != nullptr && !probe.IsFavorite(id1) && probe.PathOfRow(0) == a);

        const std::wstring b = probe.PathOfRow(1);
        const std::uint32_t id0 = probe.IdOfRow(0);
        // Starring the top row must not scroll: b, the second row, stays second.
        probe.StarClick(0);
        tabFlag(L"top_star_does_not_jump",
                probe.IsFavorite(id0) && !b.empty() && probe.PathOfRow(1) == b && FirstVisibleRow > 80);

        {
            // A double-click on the top row's star must neither toggle it back, start a drag nor
            // change the selection.
            const UiRect star = LibraryRowStarRect(0);
            OnLeftDoubleClick(static_cast<int>((star.left + star.right) * 0.5f),
                              static_cast<int>((star.top + star.bottom) * 0.5f));
        }
        tabFlag(L"double_star_is_ignored", probe.IsFavorite(id0) && DraggedEntryPath.empty() && probe.SelectedIs(s));
        ToggleLibraryFavorite(probe.PositionOfId(id0));

        // In the favourites view, scrolled 9 notches, f and c record its position and top path.
        CollectionFilter = kBuiltInCollection;
        RebuildLibraryList();
        probe.Wheel(9);
        const int f = FirstVisibleRow;
        const std::wstring c = probe.PathOfRow(0);
        const std::uint32_t id2 = probe.IdOfRow(2);
        probe.StarClick(2);
        // inFavoritesView is false when the view's top row could not be read, and every check
        // built on it then fails.
        const bool inFavoritesView = !c.empty();
        tabFlag(L"favorite_remove_keeps_anchor", probe.Entry(id2) != nullptr && !probe.IsFavorite(id2) &&
                                                     inFavoritesView && probe.PathOfRow(0) == c && FirstVisibleRow == f);

        CollectionFilter.clear();
        RebuildLibraryList();
        // Back in the all view, its own position past row 80 must have been kept apart from the
        // favourites view's position.
        tabFlag(L"all_view_position", FirstVisibleRow > 80);

        const auto atFavoritesAnchor = [&] { return inFavoritesView && FirstVisibleRow == f && probe.PathOfRow(0) == c; };
        // Clicking the first collection row must bring back the favourites view at f, with c on
        // top.
        probe.Click(CollectionRowRect(0));
        tabFlag(L"favorites_view_position", atFavoritesAnchor());

        // After the third toolbar button, when there is one, returning to the tab must keep both
        // the filter and the position.
        if (ToolbarButtonRects.size() > 2) probe.Click(ToolbarButtonRects[2]);
        probe.SelectTab(tab);
        tabFlag(L"maps_roundtrip", atFavoritesAnchor() && CollectionFilter == kBuiltInCollection);

        // Another kind is shown and scrolled so its state cannot pass for this tab's: tab 2 goes
        // to 0, the others go to 2.
        probe.SelectTab(tab == 2 ? 0 : 2);
        probe.Wheel(2);
        probe.SelectTab(tab);
        tabFlag(L"category_roundtrip", atFavoritesAnchor());

        // Unfavouriting the selected entry removes it from this view, yet it must stay selected
        // with the anchor unchanged.
        SelectedObjectRow = probe.PositionOfRow(3);
        const std::uint32_t id3 = probe.IdOfRow(3);
        ToggleSelectedFavorite();
        tabFlag(L"selected_toggle_keeps_anchor", probe.Entry(id3) != nullptr && !probe.IsFavorite(id3) &&
                                                     inFavoritesView && probe.PathOfRow(0) == c &&
                                                     probe.SelectedIsId(id3));

        // e is the first row of the last page. With 60 rows and 20 visible, e is 40; one removal
        // leaves 59, so the start must clamp to 39.
        const int e = std::max(0, LibraryRowCount() - LibraryVisibleRows());
        FirstVisibleRow = e;
        probe.StarClick(2);
        tabFlag(L"removal_clamps_end",
                e >= 1 && FirstVisibleRow == e - 1 &&
                    FirstVisibleRow == std::max(0, LibraryRowCount() - LibraryVisibleRows()));

        CollectionFilter.clear();
        SearchText = L"no-asset-matches";
        RebuildLibraryList();
        // A search that matches nothing must list no rows and reset the start to 0.
        tabFlag(L"empty_search", ObjectRows.empty() && FirstVisibleRow == 0);

        // The names numbered 100 to 149 of this kind contain this text.
        SearchText = std::to_wstring(tab) + L"-asset-1";
        RebuildLibraryList();
        probe.Wheel(4);
        const std::wstring p = probe.PathOfRow(0);
        const std::wstring q = SearchText;
        // A trip through the map library must bring back both the search text and the scrolled
        // position.
        ShowMapLibrary();
        probe.SelectTab(tab);
        tabFlag(L"search_roundtrip", FirstVisibleRow >= 1 && SearchText == q && !p.empty() && probe.PathOfRow(0) == p);

        // Selecting the tab already shown must not reset it; the paths are compared with
        // SameTexturePath here.
        probe.SelectTab(tab);
        tabFlag(L"active_tab_keeps_position",
                !p.empty() && SameTexturePath(probe.PathOfRow(0), p) && SearchText == q);

        SearchText.clear();
        RebuildLibraryList();
        const bool v = probe.IsFavorite(id1);
        const std::wstring t = probe.PathOfRow(0);
        const int id1Position = probe.PositionOfId(id1);
        // The favourites path lies in a folder that does not exist, so the toggle must return
        // false and leave the flag as it was; an unknown id skips the call.
        const bool saved1 =
            id1Position < static_cast<int>(Catalogue.entries.size()) &&
            Catalogue.ToggleFavorite(static_cast<std::size_t>(id1Position),
                                     JoinPath(JoinPath(fixture, L"missing-parent"), L"favorites.txt"));
        tabFlag(L"save_failure_rolls_back", probe.Entry(id1) != nullptr && !saved1 && probe.IsFavorite(id1) == v &&
                                                !t.empty() && probe.PathOfRow(0) == t);

        probe.Wheel(12);
        const std::wstring t2 = probe.PathOfRow(0);
        SelectedObjectRow = probe.PositionOfRow(2);
        const std::uint32_t id4 = probe.IdOfRow(2);
        // Moving the selected entry into "QA" must keep the top row and the selection, and record
        // the new collection.
        MoveSelectedToCollection(L"QA");
        const AssetEntry* moved = probe.Entry(id4);
        tabFlag(L"move_collection_keeps_anchor", !t2.empty() && probe.PathOfRow(0) == t2 && moved != nullptr &&
                                                     moved->collection == L"QA" && probe.SelectedIsId(id4));
    }

    for (const wchar_t* code : LanguageCodes) {
        SetLanguage(code);
        bool allPassed = true;
        for (const wchar_t* text : kFavoriteMessages) {
            allPassed = allPassed && (std::wstring(code) == L"en" || Translate(text) != text);
        }
        flag(std::wstring(L"translated_") + code, allPassed);
    }

    // Restore runs before the scratch files are deleted and the layout is rebuilt, so that layout
    // uses the user's own state.
    saved.Restore(*this);
    ScratchFavoritesFile = previousScratch;
    RemoveFileQuietly(scratchFavorites);
    RemoveFileQuietly(scratchCache);
    LayoutUi();
}

}  // namespace qor
