// The map browser checks: the maps tab of the library panel on a generated list of 200 maps
// under the asset root and 80 own maps, proving that every view keeps a scroll position of its
// own through stars, tab trips, a catalogue reload and searches. The fake maps exist only as
// list entries; the user's list, favourites and panel state are put back at the end, and the
// favourites and settings saves that the clicks make are held for the run, so neither user
// file ever sees the fake maps.

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/app/UserFileSaveHold.h"
#include "editor/capture/ReportLines.h"

namespace qor {

namespace {

// Resource maps alone must fill 200 rows so the list can scroll; the 80 own maps appear only after
// switching the map source.
constexpr int kResourceMaps = 200;
constexpr int kOwnMaps = 80;

// Three zero-padded digits: 7 gives "scroll-qa-007". The same names are used under both roots, so
// resource and own maps differ only by folder.
std::wstring FakeMapName(int number) {
    wchar_t name[32];
    std::swprintf(name, 32, L"scroll-qa-%03d", number);
    return name;
}

// Favourites are keyed by lower-cased path, so starred() and the bulk insert below lower-case
// before use.
std::wstring LowerCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// What the scenario borrows from the live map list and gives back.
struct SavedMapBrowser {
    // The field order must match the aggregate initializer in RunMapBrowserChecks, which lists the
    // live members in this order.
    std::vector<MapLibraryEntry> library;
    std::vector<int> mapRows, objectRows, textureRows;
    MapFavoriteSet favorites;
    std::array<MapListState, 4> listStates;
    int activeListState = -1;
    int libraryTab = 0;
    std::wstring searchText, collectionFilter, status;
    int firstVisibleRow = 0, selectedMap = -1;
    bool resourceFavorites = false, ownFavorites = false, ownMaps = false, leftExpanded = true;
    bool mapTools = false, effects = false, trees = false, gfx = false, searchActive = false;
};

}  // namespace

void EditorApp::RunMapBrowserChecks(std::ostream& report) {
    // Every flag gets the "map_browser_" prefix.
    const auto flag = [&report](const char* key, bool value) {
        WriteFlagLine{report}((std::string("map_browser_") + key).c_str(), value);
    };

    SavedMapBrowser saved{MapLibrary, VisibleMapRows, ObjectRows, TextureRows, MapFavorites, MapListStates,
                          ActiveMapListState, LibraryTab, SearchText, CollectionFilter, StatusText,
                          FirstVisibleRow, SelectedMap, ResourceMapFavorites, OwnMapFavorites, OwnMaps,
                          LeftPanelExpanded, ToolWindows.mapToolsShown, EffectsOnlyFilter, TreesOnlyFilter, GfxMode,
                          SearchActive};
    // The star and panel clicks save the favourites and the settings through their normal path;
    // those saves must not carry the fake maps into the user's files.
    const UserFileSaveHold hold;

    LibraryTab = 0;
    SearchActive = false;
    GfxMode = false;
    EffectsOnlyFilter = false;
    TreesOnlyFilter = false;
    ToolWindows.mapToolsShown = false;
    LeftPanelExpanded = true;
    SearchText.clear();
    CollectionFilter.clear();
    MapLibrary.clear();
    MapFavorites.keys.clear();
    MapListStates.fill(MapListState());
    ActiveMapListState = -1;
    ResourceMapFavorites = false;
    OwnMapFavorites = false;
    OwnMaps = false;
    const std::wstring projects = ProjectsFolder();
    // Resource maps sit under MapRoot and own maps under ProjectsFolder, with matching names.
    for (int i = 0; i < kResourceMaps; ++i) MapLibrary.push_back({JoinPath(MapRoot, FakeMapName(i)), FakeMapName(i)});
    for (int i = 0; i < kOwnMaps; ++i) MapLibrary.push_back({JoinPath(projects, FakeMapName(i)), FakeMapName(i)});
    RebuildLibraryList();
    LayoutUi();

    const auto click = [this](float x, float y) {
        OnLeftButtonDown(static_cast<int>(x), static_cast<int>(y), 0, false);
        OnLeftButtonUp(static_cast<int>(x), static_cast<int>(y));
    };
    const auto clickRect = [&click](const UiRect& rect) {
        click((rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f);
    };
    const auto star = [&, this](int n) {
        // Clicks 34 px left of the panel's right edge, in the middle of visible row n. For
        // example, n=2 gives y = list top + 2.5 row heights.
        click(LeftPanelRect.right - 34.0f, LibraryListTop() + LibraryRowHeight() * (static_cast<float>(n) + 0.5f));
    };
    const auto toolbar = [&, this](std::size_t k) {
        if (k < ToolbarButtonRects.size()) clickRect(ToolbarButtonRects[k]);
    };
    const auto wheel = [this](int notches) {
        // One notch is −120 wheel units, so positive notches scroll toward later rows. The point
        // sits just inside the top of the list.
        OnMouseWheel(-120 * notches, 35, static_cast<int>(LibraryListTop() + 12.0f));
    };
    const auto rowPath = [this](int n) -> std::wstring {
        const int row = FirstVisibleRow + n;
        if (row < 0 || row >= static_cast<int>(VisibleMapRows.size())) return std::wstring();
        const int index = VisibleMapRows[static_cast<std::size_t>(row)];
        if (index < 0 || index >= static_cast<int>(MapLibrary.size())) return std::wstring();
        return MapLibrary[static_cast<std::size_t>(index)].path;
    };
    // A row that does not exist has no path and never matches.
    const auto at = [&](int first, const std::wstring& path) {
        return FirstVisibleRow == first && !path.empty() && rowPath(0) == path;
    };
    const auto rows = [this] { return static_cast<int>(VisibleMapRows.size()); };
    const auto starred = [this](const std::wstring& path) {
        return !path.empty() && MapFavorites.Contains(LowerCase(path));
    };

    wheel(12);
    const int f0 = FirstVisibleRow;
    const std::wstring a = rowPath(0);
    const std::wstring r = rowPath(2);
    // After 12 notches, f0 is the scroll position; a (top row) and r (third visible row) are the
    // anchors for later checks.
    flag("fixture_scrolls", f0 >= 1 && rows() == kResourceMaps && !a.empty() && !r.empty());

    // Starring row 2 twice adds and then removes r's favourite; both times the view must still
    // start at f0 with a on top.
    star(2);
    flag("star_add_keeps_position", at(f0, a) && starred(r));
    star(2);
    flag("star_remove_keeps_position", at(f0, a) && !r.empty() && !starred(r));

    toolbar(3);
    wheel(3);
    toolbar(2);
    flag("objects_roundtrip", LibraryTab == 0 && at(f0, a));

    LibraryTab = 1;
    SearchText.clear();
    ReloadAssetCatalogue(false);
    toolbar(2);
    flag("objects_loading_render_roundtrip", at(f0, a));

    for (int notches : {2, 3, 4}) {
        toolbar(3);
        wheel(notches);
        toolbar(2);
    }
    flag("repeated_roundtrips", at(f0, a));
    toolbar(2);
    flag("active_maps_button_keeps_position", FirstVisibleRow == f0);

    // The first 100 entries are all resource maps, since the first 200 are, so the favourites view
    // holds exactly 100 rows.
    for (int i = 0; i < 100 && i < static_cast<int>(MapLibrary.size()); ++i) {
        MapFavorites.keys.insert(LowerCase(MapLibrary[static_cast<std::size_t>(i)].path));
    }
    RebuildLibraryList();
    clickRect(LibraryFilterRects[1]);
    flag("first_favorites_starts_at_top", FirstVisibleRow == 0 && rows() == 100);

    wheel(7);
    const int v = FirstVisibleRow;
    const std::wstring b = rowPath(0);
    clickRect(LibraryFilterRects[0]);
    flag("all_maps_keeps_separate_position", at(f0, a));
    clickRect(LibraryFilterRects[1]);
    flag("favorites_keeps_separate_position", v >= 1 && at(v, b));

    // Unstarring row 2 in the favourites view drops it from the list: 99 rows, with b still on
    // top.
    star(2);
    flag("favorite_removal_keeps_viewport", at(v, b) && rows() == 99);
    // Unstarring the first favourite, which lies above the view, must move the first visible row
    // up by one so b stays on top.
    if (!VisibleMapRows.empty()) ToggleMapFavorite(static_cast<std::size_t>(VisibleMapRows[0]), false);
    flag("removed_preceding_row_keeps_anchor", at(v - 1, b));

    // Scrolls to the last full page: 98 rows with 20 visible gives e = 78, and after one more
    // removal the end clamp gives 77.
    FirstVisibleRow = std::max(0, LibraryRowCount() - LibraryVisibleRows());
    ClampLibraryScroll();
    const int e = FirstVisibleRow;
    star(0);
    flag("favorite_removal_clamps_end",
         e >= 2 && FirstVisibleRow == e - 1 && FirstVisibleRow == std::max(0, LibraryRowCount() - LibraryVisibleRows()));

    MapFavorites.keys.clear();
    RebuildLibraryList();
    flag("empty_favorites_clamps_to_zero", VisibleMapRows.empty() && FirstVisibleRow == 0);

    clickRect(LibraryFilterRects[0]);
    // Back to all maps, then the own-maps source: 80 rows starting at the top.
    clickRect(MapSourceRects[1]);
    flag("first_own_maps_starts_at_top", FirstVisibleRow == 0 && rows() == kOwnMaps);
    wheel(5);
    const int o = FirstVisibleRow;
    const std::wstring p = rowPath(0);
    clickRect(MapSourceRects[0]);
    flag("resources_keeps_separate_position", at(f0, a));
    clickRect(MapSourceRects[1]);
    flag("own_maps_keeps_separate_position", o >= 1 && at(o, p));
    toolbar(3);
    toolbar(2);
    flag("own_maps_objects_roundtrip", at(o, p));

    clickRect(MapSourceRects[0]);
    SearchActive = true;
    // Typing through OnChar; only resource index 199 matches, since own maps end at 079.
    for (const wchar_t c : std::wstring(L"scroll-qa-199")) OnChar(static_cast<WPARAM>(c));
    flag("changed_search_starts_at_top", FirstVisibleRow == 0 && rows() == 1);

    // Set directly in mixed case. s >= 1 holds only if this query matches the lower-case names
    // scroll-qa-100 to scroll-qa-199.
    SearchText = L"Scroll-QA-1";
    RebuildLibraryList();
    wheel(6);
    const int s = FirstVisibleRow;
    const std::wstring q = rowPath(0);
    toolbar(3);
    toolbar(2);
    flag("search_objects_roundtrip", s >= 1 && SearchText == L"Scroll-QA-1" && at(s, q));
    toolbar(2);
    flag("active_maps_keeps_search", SearchText == L"Scroll-QA-1" && FirstVisibleRow == s);

    // A query matching nothing empties the list and the scroll must clamp to 0.
    SearchText = L"no-map-matches-this-query";
    RebuildLibraryList();
    flag("empty_search_clamps_to_zero", FirstVisibleRow == 0 && VisibleMapRows.empty());

    // The saved state goes back field by field, then a fresh layout; the fake maps leave the list
    // here.
    MapLibrary = std::move(saved.library);
    VisibleMapRows = std::move(saved.mapRows);
    ObjectRows = std::move(saved.objectRows);
    TextureRows = std::move(saved.textureRows);
    MapFavorites = std::move(saved.favorites);
    MapListStates = std::move(saved.listStates);
    ActiveMapListState = saved.activeListState;
    LibraryTab = saved.libraryTab;
    SearchText = std::move(saved.searchText);
    CollectionFilter = std::move(saved.collectionFilter);
    StatusText = std::move(saved.status);
    FirstVisibleRow = saved.firstVisibleRow;
    SelectedMap = saved.selectedMap;
    ResourceMapFavorites = saved.resourceFavorites;
    OwnMapFavorites = saved.ownFavorites;
    OwnMaps = saved.ownMaps;
    LeftPanelExpanded = saved.leftExpanded;
    ToolWindows.mapToolsShown = saved.mapTools;
    EffectsOnlyFilter = saved.effects;
    TreesOnlyFilter = saved.trees;
    GfxMode = saved.gfx;
    SearchActive = saved.searchActive;
    LayoutUi();
}

}  // namespace qor
