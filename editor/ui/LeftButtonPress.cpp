// The left-button press of the main window. There are no child controls: the press is tried
// against the painted elements in a fixed order, and the first step that takes it ends it.
// A step that takes a press without doing anything swallows it.

#include <algorithm>
#include <string>

#include "editor/app/EditorApp.h"
#include "editor/online/UpdateServer.h"
#include "editor/ui/Toolbar.h"

namespace qor {

namespace {

// At most six collection rows have their remove buttons tested, however many collections exist.
constexpr std::size_t kShownCollections = 6;
constexpr int kNewerVersionState = 3;

// Both ends are inclusive.
bool InBand(float value, float low, float high) { return value >= low && value <= high; }

}  // namespace

// Each step either takes the press and returns or lets it continue; moving a step changes which
// element wins where rectangles overlap.
void EditorApp::OnLeftButtonDown(int x, int y, WPARAM keyFlags, bool altHeld) {
    // While the loading window exists, every press is ignored.
    if (Loading.window != nullptr) return;
    if (PressFooterOrHeader(x, y)) return;
    if (ObjectDrag.dragging) {
        if (RectContains(ViewportRect, x, y)) {
            ObjectDrag.buttonHeld = true;  // the drag button is held
            // All bits set: the caller had no key flags.
            const bool shift = keyFlags == static_cast<WPARAM>(-1) ? KeyIsDown(VK_SHIFT) : (keyFlags & MK_SHIFT) != 0;
            UpdateObjectDrag(x, y, shift);
            // Capture makes the release arrive here even when it happens outside the window.
            SetCapture(MainWindow);
            return;
        }
        // A press outside the viewport cancels the drag and then goes on through the normal steps.
        EndObjectDrag(false);
    }
    // The selected object list closes on a press outside the right panel, and the press is still
    // processed.
    if (SelectedObjectListOpen && !RectContains(RightPanelRect, x, y)) SelectedObjectListOpen = false;
    if (PressPanelHeadings(x, y)) return;
    if (OnObjectInspectorClick(x, y)) return;
    // A typed inspector value is committed once the object inspector has declined the press,
    // before any other step can act.
    CommitInspectorValueEntry();
    if (PressTabsAndToggles(x, y)) return;
    if (LibraryTab == 2 && OnTextureBrowserClick(x, y, true)) return;
    // In GFX mode the rest of the right panel swallows presses.
    if (GfxMode && RectContains(RightPanelRect, x, y)) return;
    if (PressBrushPanel(x, y)) return;
    if (PressCollectionsAndInspector(x, y)) return;
    if (PressLibraryList(x, y)) return;
    // Any press that reaches this point ends search typing.
    SearchActive = false;
    if (ViewportShowsMap() && RectContains(ViewportRect, x, y) && !GfxMode) {
        OnViewportLeftButtonDown(x, y, keyFlags, altHeld);
    }
}

// Footer links, the language and update buttons, the status bar, the inspector's scrollbar
// and heading, and the banner slot.
bool EditorApp::PressFooterOrHeader(int x, int y) {
    if (RectContains(DiscordLinkRect, x, y)) {
        OpenHttpsLink(CommunityInviteLink());
        return true;
    }
    if (RectContains(WebsiteLinkRect, x, y)) {
        OpenHttpsLink(SiteBaseUrl());
        return true;
    }
    if (RectContains(LanguageButtonRect, x, y)) {
        ShowLanguageMenu();
        return true;
    }
    // The update button lies inside the status bar, so when no newer version is reported, the
    // status bar check below swallows the press.
    if (RectContains(UpdateButtonRect, x, y) && Updates.GetStatus().state == kNewerVersionState) {
        ShowUpdatesWindow();
        return true;
    }
    if (RectContains(StatusBarRect, x, y)) return true;
    if (PressInspectorScrollbar(x, y)) return true;
    // The heading is the right panel above y = 148; the toggle and the two mode buttons are left
    // for later steps.
    const bool inHeading = RectContains(RightPanelRect, x, y) && !RectContains(InspectorContentRect(), x, y);
    if (inHeading && !RectContains(RightToggleRect, x, y) && !RectContains(InspectorModeRects[0], x, y) &&
        !RectContains(InspectorModeRects[1], x, y)) {
        return true;
    }
    // The float rectangle is truncated to integer coordinates for the banner handler.
    const RECT banner{static_cast<LONG>(BannerRect.left), static_cast<LONG>(BannerRect.top),
                      static_cast<LONG>(BannerRect.right), static_cast<LONG>(BannerRect.bottom)};
    if (Banners.HandleClick(x, y, banner, MainWindow)) return true;
    // When no banner takes the click, the placeholder in the same slot opens the community invite.
    if (BannerPlaceholderShown && RectContains(BannerRect, x, y)) {
        OpenHttpsLink(CommunityInviteLink());
        return true;
    }
    return false;
}

// The object kind buttons, the inspector's tabs and the rest of its heading, the map source
// and filter buttons, the top view's buttons and the collections' remove buttons.
bool EditorApp::PressPanelHeadings(int x, int y) {
    // The object kind buttons react only on the objects tab with the effects filter off; index 1
    // passes true.
    if (LibraryTab == 1 && !EffectsOnlyFilter && LeftPanelExpanded) {
        for (int i = 0; i < 2; ++i) {
            if (!RectContains(ObjectKindRects[static_cast<std::size_t>(i)], x, y)) continue;
            ShowObjectLibrary(false, i == 1);
            return true;
        }
    }
    // Mode buttons work only with nothing selected on the maps or textures tab; otherwise a press
    // on them inside the right panel falls to the heading check below and is swallowed.
    if (RightPanelExpanded && !GfxMode && Selection.selected.empty() && (LibraryTab == 0 || LibraryTab == 2)) {
        if (RectContains(InspectorModeRects[0], x, y)) {
            ShowMapLibrary();
            TexturePaintingOn = false;
            return true;
        }
        if (RectContains(InspectorModeRects[1], x, y)) {
            ShowTextureLibrary();
            return true;
        }
    }
    if (RectContains(RightPanelRect, x, y) && !RectContains(InspectorContentRect(), x, y) &&
        !RectContains(RightToggleRect, x, y)) {
        return true;
    }
    if (LibraryTab == 0 && !ToolWindows.mapToolsShown && LeftPanelExpanded) {
        for (int i = 0; i < 2; ++i) {
            const bool second = i == 1;
            // The first source button selects resources and the second own maps, clearing the
            // search; a filter button sets the current source's favourites flag, false for the
            // first and true for the second.
            if (RectContains(MapSourceRects[static_cast<std::size_t>(i)], x, y)) {
                OwnMaps = second;
                SearchText.clear();
            } else if (RectContains(LibraryFilterRects[static_cast<std::size_t>(i)], x, y)) {
                (OwnMaps ? OwnMapFavorites : ResourceMapFavorites) = second;
            } else {
                continue;
            }
            // Both kinds of button rebuild the list and save the settings.
            RebuildLibraryList();
            SaveSettings();
            return true;
        }
    }
    if (Camera.TopView && ViewportShowsMap() && IsMapLoaded()) {
        // The viewport centre is the zoom anchor; button 1 zooms by −1 and button 2 by +1.
        const int cx = static_cast<int>((ViewportRect.left + ViewportRect.right) / 2.0f);
        const int cy = static_cast<int>((ViewportRect.top + ViewportRect.bottom) / 2.0f);
        if (RectContains(TopViewButtonRects[0], x, y)) {
            ExportMapImages(0, true);
            return true;
        }
        if (RectContains(TopViewButtonRects[1], x, y) || RectContains(TopViewButtonRects[2], x, y)) {
            ZoomTopView(RectContains(TopViewButtonRects[1], x, y) ? -1.0f : 1.0f, cx, cy);
            return true;
        }
        if (RectContains(TopViewButtonRects[3], x, y)) {
            ResetTopView();
            return true;
        }
    }
    if (LibraryTab == 1 && LeftPanelExpanded) {
        const std::size_t rows = std::min(Catalogue.collections.size(), kShownCollections);
        for (std::size_t i = 0; i < rows; ++i) {
            // The built-in collection has no remove button.
            if (Catalogue.collections[i] == kBuiltInCollection || !RectContains(CollectionRemoveRect(i), x, y)) continue;
            const std::wstring name = Catalogue.collections[i];  // the removal changes the list
            RemoveFavoritesCollection(name);
            return true;
        }
    }
    return false;
}

// Map tabs, the character toggle, the list's scrollbar, the panel toggles, the toolbar and
// the search box.
bool EditorApp::PressTabsAndToggles(int x, int y) {
    for (unsigned t = 0; t < 2; ++t) {
        // The active tab's document lives in Document, the others in Tabs.
        const MapDocument& document = static_cast<int>(t) == ActiveTab ? Document : Tabs[t].document;
        // Only a tab with a folder path has a close box, and the close box is tried first because
        // it lies inside the tab.
        if (!document.folderPath.empty() && RectContains(MapTabCloseRects[t], x, y)) {
            CloseMapTab(t, 0);
            return true;
        }
        if (RectContains(MapTabRects[t], x, y)) {
            SwitchMapTab(t);
            return true;
        }
    }
    if (LibraryTab == 0 && Selection.selected.empty() && RightPanelExpanded && !GfxMode &&
        RectContains(ShowCharacterRect, x, y)) {
        ShowCharacter = !ShowCharacter;
        // The character toggle is mirrored into the GFX studio's flag, and the studio is
        // refreshed.
        GfxCharacterShown = ShowCharacter;
        RefreshGfxStudio();
        SaveSettings();
        return true;
    }
    if (OnLibraryScrollbarPress(x, y)) return true;
    const bool left = RectContains(LeftToggleRect, x, y);
    if (left || RectContains(RightToggleRect, x, y)) {
        // Collapsing the left panel ends search typing; the pending edit is committed, any slider
        // drag is dropped, and the layout is redone at once so the next hit test sees the new
        // widths.
        bool& expanded = left ? LeftPanelExpanded : RightPanelExpanded;
        expanded = !expanded;
        if (left && !expanded) SearchActive = false;
        CommitPendingEdit();
        DraggedSlider = 0;
        LayoutUi();
        SaveSettings();
        return true;
    }
    // A collapsed panel's strip swallows presses that miss its toggle.
    if ((!LeftPanelExpanded && RectContains(LeftPanelRect, x, y)) ||
        (!RightPanelExpanded && RectContains(RightPanelRect, x, y))) {
        return true;
    }
    for (int button = 0; button < static_cast<int>(ToolbarButtonRects.size()); ++button) {
        if (!RectContains(ToolbarButtonRects[static_cast<std::size_t>(button)], x, y)) continue;
        SearchActive = false;
        RunToolbarAction(button);
        return true;
    }
    // While the map tools are shown, the left panel swallows presses, so the search box and the
    // list get none.
    if (ToolWindows.mapToolsShown && RectContains(LeftPanelRect, x, y)) return true;
    if (RectContains(SearchBoxRect, x, y)) {
        SearchActive = true;
        return true;
    }
    return false;
}

// Select mode, sliders, brush shape and the output toggles of the inspector's brush panel.
bool EditorApp::PressBrushPanel(int x, int y) {
    // The brush panel only exists in an expanded inspector over a shown map.
    if (!RightPanelExpanded || !ViewportShowsMap()) return false;
    // Select mode switches every brush, texture painting and placement off.
    if (LibraryTab == 0 && RectContains(SelectModeRect, x, y)) {
        CommitPendingEdit();
        TerrainBrushOn = false;
        WaterBrushOn = false;
        AttributeBrushOn = false;
        TexturePaintingOn = false;
        Placement.placing = false;
        Camera.BrushHover = false;
        return true;
    }
    // Slider numbers: 1 radius, 2 strength, 3 holes (noise brush only); the number stays in
    // DraggedSlider until the release, and the value follows the press at once.
    int slider = 0;
    if (RectContains(RadiusSliderRect, x, y)) {
        slider = 1;
    } else if (RectContains(StrengthSliderRect, x, y)) {
        slider = 2;
    } else if (IsNoiseBrushActive() && RectContains(HolesSliderRect, x, y)) {
        slider = 3;
    }
    if (slider != 0) {
        DraggedSlider = slider;
        SetBrushValueFromSlider(x);
        SetCapture(MainWindow);
        return true;
    }
    for (std::size_t i = 0; i < BrushShapeRects.size(); ++i) {
        if (!RectContains(BrushShapeRects[i], x, y)) continue;
        Brush.Shape = i == 1 ? 1 : 0;  // 1: rectangle
        return true;
    }
    // The output toggles are painted only in the terrain inspector; elsewhere their place holds
    // other things (the textures tab's help text).
    if (LibraryTab != 0) return false;
    // The pointers follow OutputToggleRects from top to bottom: the first toggle, at y0 + 460 + b,
    // flips ShowShadows.
    bool* const outputs[] = {&ShowShadows, &ShowWater, &ShowEnvironment, &ShowTerrain};
    for (std::size_t j = 0; j < OutputToggleRects.size() && j < 4; ++j) {
        if (!RectContains(OutputToggleRects[j], x, y)) continue;
        *outputs[j] = !*outputs[j];
        return true;
    }
    return false;
}

// The collection buttons above the object list, the buttons of the object inspector and of
// the map object's inspector, and the terrain tools.
bool EditorApp::PressCollectionsAndInspector(int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float y0 = InspectorContentTop();
    // The button column is the right panel minus 16 px on each side.
    const bool inButtonColumn = InBand(fx, RightPanelRect.left + 16.0f, RightPanelRect.right - 16.0f);
    if (LibraryTab == 1) {
        // On the objects tab the second filter rectangle starts a new folder prompt.
        if (RectContains(LibraryFilterRects[1], x, y)) {
            BeginNewFolderPrompt(false);
            return true;
        }
        // HitCollectionArea returns −2 for the menu spot and a collection index for a row; other
        // negative values fall through.
        const std::int32_t hit = HitCollectionArea(fx, fy);
        if (hit == -2) {
            ShowCollectionMenu(x, y);
            return true;
        }
        if (hit >= 0 && static_cast<std::size_t>(hit) < Catalogue.collections.size()) {
            CollectionFilter = Catalogue.collections[static_cast<std::size_t>(hit)];
            RebuildLibraryList();
            return true;
        }
        // These bands are offset from y0, so they scroll with the inspector.
        if (inButtonColumn && InBand(fy, y0 + 174.0f, y0 + 212.0f)) {
            ToggleSelectedFavorite();
            return true;
        }
        if (RightPanelExpanded && inButtonColumn && InBand(fy, y0 + 218.0f, y0 + 252.0f)) {
            BeginPlacement();
            return true;
        }
    }
    // Adding a map object to favourites needs a loaded map and a primary selection.
    if (LibraryTab == 0 && IsMapLoaded() && Selection.primary >= 0 && inButtonColumn &&
        InBand(fy, y0 + 103.0f, y0 + 130.0f)) {
        AddSelectedMapObjectToFavorites();
        return true;
    }
    if (LibraryTab == 0 && RightPanelExpanded) {
        for (std::size_t j = 0; j < BrushToolRects.size(); ++j) {
            if (!RectContains(BrushToolRects[j], x, y)) continue;
            const int tool = static_cast<int>(j);
            CommitPendingEdit();
            // Pressing the active tool turns the terrain brush off, and any other tool turns it
            // on: with tool 1 active, index 1 switches it off and index 3 switches it on as tool
            // 3.
            TerrainBrushOn = !(TerrainBrushOn && Brush.Tool == tool);
            Brush.Tool = tool;
            WaterBrushOn = false;
            TexturePaintingOn = false;
            Placement.placing = false;
            AttributeBrushOn = false;
            Selection.Clear();
            Camera.BrushHover = false;
            SearchActive = false;
            return true;
        }
    }
    return false;
}

// A row of the map or object list: open or star a map, star or choose an object (and arm a
// drag of it onto a collection).
bool EditorApp::PressLibraryList(int x, int y) {
    const float listTop = LibraryListTop();
    if (!LeftPanelExpanded || !RectContains(LeftPanelRect, x, y) || static_cast<float>(y) < listTop) return false;
    SearchActive = false;
    // Example: listTop 240, row height 30 and y = 305 give visible row 2; with FirstVisibleRow 10
    // the list row is 12.
    const int visibleRow = static_cast<int>((static_cast<float>(y) - listTop) / LibraryRowHeight());
    const int row = FirstVisibleRow + visibleRow;
    if (LibraryTab == 0 && row >= 0 && row < static_cast<int>(VisibleMapRows.size())) {
        const std::size_t map = static_cast<std::size_t>(VisibleMapRows[static_cast<std::size_t>(row)]);
        // The last 49 px of the row hold the star.
        if (static_cast<float>(x) >= LeftPanelRect.right - 49.0f) {
            ToggleMapFavorite(map, true);
        } else if (OpenLibraryMap(map)) {
            // SelectedMap keeps the list row, not the map number, and is set only when the map
            // opened.
            SelectedMap = row;
        }
    } else if (LibraryTab == 1 && row >= 0 && row < static_cast<int>(ObjectRows.size())) {
        const int position = ObjectRows[static_cast<std::size_t>(row)];
        if (RectContains(LibraryRowStarRect(visibleRow), x, y)) {
            ToggleLibraryFavorite(position);
        } else {
            SelectLibraryItem(position);
            // The drag is armed here: the path is kept so the release can find the entry again by
            // path, the press point is saved, and capture routes the release to the main window.
            DraggedEntryPath = Catalogue.entries[static_cast<std::size_t>(position)].propertyPath;
            ListPressPoint = POINT{x, y};
            ListDragStarted = false;
            SetCapture(MainWindow);
        }
    }
    // Any press in the list area is taken, even below the last row.
    return true;
}

}  // namespace qor
