// Keyboard and mouse input of the main window.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Most characters an inspector value entry accepts; further characters are dropped in OnChar.
constexpr std::size_t kTypedTextLimit = 20;
// Most characters the search box accepts.
constexpr std::size_t kSearchTextLimit = 80;

}  // namespace

// When KeyHeldSeam is set it answers for both this and AsyncKeyIsDown. Otherwise GetKeyState's
// sign bit gives the key state as of the message being handled, while AsyncKeyIsDown reads the
// state at the moment of the call.
bool EditorApp::KeyIsDown(int virtualKey) const {
    if (KeyHeldSeam) return KeyHeldSeam(virtualKey);
    return GetKeyState(virtualKey) < 0;
}

bool EditorApp::AsyncKeyIsDown(int virtualKey) const {
    if (KeyHeldSeam) return KeyHeldSeam(virtualKey);
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// Keys of the search box; true when the key was taken.
bool EditorApp::OnSearchKey(WPARAM key) {
    if (key == VK_ESCAPE) {
        SearchText.clear();
        NamingNewFolder = false;
        MoveSelectionIntoNewFolder = false;
        RebuildLibraryList();
        SearchActive = false;
    } else if (key == VK_RETURN) {
        if (NamingNewFolder) {
            CreateFolderFromPrompt();
        } else if (LibraryTab == 0 && !VisibleMapRows.empty()) {
            // The search ends even if opening the map fails. Row 0 is selected only when the map
            // opened.
            if (OpenLibraryMap(static_cast<std::size_t>(VisibleMapRows.front()))) SelectedMap = 0;
            SearchActive = false;
        } else if (LibraryTab == 1 && !ObjectRows.empty()) {
            SelectLibraryItem(ObjectRows.front());
            SearchActive = false;
        }
    }
    return true;
}

// Handlers are tried in priority order, and each returns once it has taken the key. First come the
// Escape cases for a running object drag and for the open selected-object list. Next is inspector
// typing, which swallows every key. Then Ctrl+F, the search box and the Ctrl shortcuts run,
// followed by the tab-specific keys and finally the map tool keys.
void EditorApp::OnKeyDown(WPARAM key) {
    if (key == VK_ESCAPE && ObjectDrag.dragging) {
        EndObjectDrag(false);
        return;
    }
    if (key == VK_ESCAPE && SelectedObjectListOpen) {
        SelectedObjectListOpen = false;
        return;
    }
    const bool ctrl = KeyIsDown(VK_CONTROL);
    if (TypedInspectorField >= 0) {
        if (key == VK_RETURN) {
            CommitInspectorValueEntry();
        } else if (key == VK_ESCAPE) {
            // Escape leaves typing without committing: the field index is cleared and the typed
            // text is not applied.
            TypedInspectorField = -1;
        } else if (ctrl && key == 'A') {
            // Arms replacement: OnChar clears TypedText on the next digit or backspace instead of
            // editing it.
            ReplaceOnNextKey = true;
        }
        return;
    }
    if (ctrl && key == 'F') {
        if (ObjectDrag.dragging) EndObjectDrag(false);
        // The left panel is expanded and laid out before the search is activated, so the search
        // box has its place on screen.
        LeftPanelExpanded = true;
        LayoutUi();
        SearchActive = true;
        return;
    }
    if (SearchActive && OnSearchKey(key)) return;
    // Ctrl with a letter not listed here falls through to the keys below. Ctrl+G, for example,
    // still reaches OnMapKey and toggles the grid.
    if (ctrl) {
        switch (key) {
            case 'S':
                if (IsMapLoaded()) SaveActiveMap(true);
                return;
            case 'Z':
                Undo();
                return;
            case 'Y':
                Redo();
                return;
            case 'C':
                if (!GfxMode) CopySelectedObjects();
                return;
            case 'V':
                if (!GfxMode) PasteObjects();
                return;
            default:
                break;
        }
    }
    // Delete only removes objects in the maps tab. In other tabs it continues to the later
    // handlers.
    if (key == VK_DELETE && LibraryTab == 0) {
        CommitInspectorValueEntry();
        DeleteSelectedObjects();
        return;
    }
    // Plain Escape leaves every tool mode, ends the box selection and clears the selection. The
    // pending edit is committed, not discarded.
    if (key == VK_ESCAPE) {
        ObjectDrag.dragging = false;
        WaterBrushOn = false;
        AttributeBrushOn = false;
        CommitPendingEdit();
        TerrainBrushOn = false;
        Camera.BrushHover = false;
        TexturePaintingOn = false;
        Placement.placing = false;
        Selection.primary = -1;
        Selection.selected.clear();
        Selection.boxActive = false;
        return;
    }
    if (key == VK_F6 || key == VK_F7 || key == VK_TAB) {
        if (key == VK_F6) {
            LeftPanelExpanded = !LeftPanelExpanded;
        } else if (key == VK_F7) {
            RightPanelExpanded = !RightPanelExpanded;
        } else {
            // Tab opens both panels only when both are collapsed; otherwise it collapses both.
            // With the left panel open and the right one closed, `expand` is false and both end up
            // collapsed. The new layout is saved to the settings.
            const bool expand = !LeftPanelExpanded && !RightPanelExpanded;
            LeftPanelExpanded = expand;
            RightPanelExpanded = expand;
        }
        LayoutUi();
        SaveSettings();
        return;
    }
    if (LibraryTab == 2 && key == VK_F5) {
        // F5 reopens the texture library from MapRoot and then adds the textures the document's
        // slots use, so those appear in the list too.
        Textures.Open(MapRoot, UserFileInExeFolder(UserFileKind::kTextureFavorites), false, true);
        Textures.AddSlotTextures(Document.textureSlots);
        RebuildLibraryList();
        StatusText = L"Texturen aktualisiert; Katalog lädt bei 'Alle Texturen' schrittweise.";
        return;
    }
    // The objects tab swallows every remaining key, so the map tool keys never act while it is
    // shown.
    if (LibraryTab == 1) {
        if (key == VK_SPACE) {
            ToggleSelectedFavorite();
        } else if (key == VK_F5) {
            ReloadAssetCatalogue(true);
        }
        return;
    }
    if (!GfxMode) OnMapKey(key);
}

// Tool keys of the maps and textures tabs.
void EditorApp::OnMapKey(WPARAM key) {
    if (key >= '1' && key <= '5') {
        if (LibraryTab != 0) return;
        if (ObjectDrag.dragging) EndObjectDrag(false);
        CommitPendingEdit();
        WaterBrushOn = false;
        AttributeBrushOn = false;
        Selection.Clear();
        TerrainBrushOn = true;
        // Keys '1' to '5' select brush tool 0 to 4: '3' gives Tool 2. Choosing a tool turns off
        // the other brushes, placement and texture painting and clears the selection.
        Brush.Tool = static_cast<int>(key - '1');
        Placement.placing = false;
        TexturePaintingOn = false;
        return;
    }
    switch (key) {
        case 'Q':
        case 'E':
            // Turns the object being placed by 15 degrees per press. The heading is not wrapped,
            // so it can grow past 360.
            if (Placement.placing) Placement.heading += key == 'Q' ? -15.0f : 15.0f;
            break;
        // Returns to plain selection mode. Unlike Escape, it keeps the current selection.
        case 'V':
            CommitPendingEdit();
            WaterBrushOn = false;
            AttributeBrushOn = false;
            TerrainBrushOn = false;
            Camera.BrushHover = false;
            TexturePaintingOn = false;
            Placement.placing = false;
            break;
        case 'F':
            ToggleTopView();
            break;
        case 'G':
            ShowGrid = !ShowGrid;
            break;
        case 'M':
            ShowObjectMarkers = !ShowObjectMarkers;
            break;
        case VK_F3:
            Wireframe = !Wireframe;
            break;
        case VK_OEM_4:  // [
        case VK_OEM_6:  // ]
            // The radius changes by 1 within 1 to 64, the same range the mouse wheel uses in
            // OnInspectorWheel.
            Brush.Radius = std::clamp(Brush.Radius + (key == VK_OEM_4 ? -1.0f : 1.0f), 1.0f, 64.0f);
            break;
        case VK_OEM_MINUS:
        case VK_OEM_PLUS:
            // The strength changes by 1 within 1 to 100.
            Brush.Strength = std::clamp(Brush.Strength + (key == VK_OEM_MINUS ? -1.0f : 1.0f), 1.0f, 100.0f);
            break;
        default:
            break;
    }
}

void EditorApp::OnChar(WPARAM character) {
    const wchar_t c = static_cast<wchar_t>(character);
    // While an inspector field is being typed, only digits, '-', '.' and ',' are kept, so either
    // decimal separator can be typed. Backspace either clears the whole entry after Ctrl+A or
    // removes the last character.
    if (TypedInspectorField >= 0) {
        if (c == L'\b') {
            if (ReplaceOnNextKey) {
                TypedText.clear();
            } else if (!TypedText.empty()) {
                TypedText.pop_back();
            }
            ReplaceOnNextKey = false;
        } else if ((c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == L',') {
            if (ReplaceOnNextKey) TypedText.clear();
            ReplaceOnNextKey = false;
            if (TypedText.size() < kTypedTextLimit) TypedText.push_back(c);
        }
        return;
    }
    if (!SearchActive) return;
    if (c == L'\b') {
        if (SearchText.empty()) return;
        SearchText.pop_back();
    } else if (c < 0x20 || c == 0x7F || SearchText.size() >= kSearchTextLimit) {
        return;
    } else {
        SearchText.push_back(c);
    }
    // While a new folder is being named, the text is the folder's name, not a filter, so the list
    // is left as it is.
    if (!NamingNewFolder) RebuildLibraryList();
}

namespace {

// All four edges count as inside.
bool Inside(const UiRect& r, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return fx >= r.left && fx <= r.right && fy >= r.top && fy <= r.bottom;
}

}  // namespace

// A running scroll-bar drag, object drag, library thumb drag or slider drag takes the move alone,
// in that order. Otherwise the hover points are updated first, and then the box selection or the
// view drag.
void EditorApp::OnMouseMove(int x, int y, WPARAM flags) {
    if (InspectorScrollDragging) {
        DragInspectorScroll(y);
        return;
    }
    if (ObjectDrag.dragging) {
        UpdateObjectDrag(x, y, (flags & MK_SHIFT) != 0);
        // Moving DragStart along with the cursor keeps the view drag that follows the object drag
        // from starting with a jump.
        DragStart = POINT{x, y};
        SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
        return;
    }
    if (LibraryThumbDragging) {
        DragLibraryScrollThumb(y);
        return;
    }
    if (DraggedSlider != 0) {
        SetBrushValueFromSlider(x);
        return;
    }
    const bool inMapView = ViewportShowsMap() && Inside(ViewportRect, x, y);
    // PickTerrainPoint runs only after the earlier conditions pass. It writes the hit point into
    // BrushHoverPoint, and the hover is valid only when it reports a hit.
    Camera.BrushHover = IsBrushArmed() && inMapView && IsMapLoaded() && PickTerrainPoint(x, y, Camera.BrushHoverPoint);
    Placement.hoverValid = Placement.placing && inMapView && PickTerrainPoint(x, y, Placement.hoverPoint);
    // A press on a library entry or a held texture becomes a drag once the cursor moves more than
    // 5 px in either direction from the press point.
    if ((!DraggedEntryPath.empty() || !HeldTexturePath.empty()) && KeyIsDown(VK_LBUTTON) &&
        (std::abs(x - ListPressPoint.x) > 5 || std::abs(y - ListPressPoint.y) > 5)) {
        ListDragStarted = true;
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
    }
    if (Selection.boxActive) {
        Selection.boxCurrentX = x;
        Selection.boxCurrentY = y;
    } else {
        DragViewByMouse(x - DragStart.x, y - DragStart.y);
    }
    // Updated after every move, so each DragViewByMouse call receives only the change since the
    // previous move.
    DragStart = POINT{x, y};
}

// Orbit, pan and the brush stroke, in that order, exclude one another.
void EditorApp::DragViewByMouse(int dx, int dy) {
    if (OrbitDragging) {
        const float vertical = static_cast<float>(InvertMouseVertical ? -dy : dy);
        const float horizontal = static_cast<float>(InvertMouseHorizontal ? dx : -dx);
        if (LibraryTab == 1) {
            PreviewYaw += horizontal * 0.009f;
            PreviewPitch = std::clamp(PreviewPitch + vertical * 0.007f, -1.2f, 1.2f);
        } else {
            Camera.Yaw += horizontal * 0.007f;
            Camera.Pitch = std::clamp(Camera.Pitch - vertical * 0.006f, -0.12f, 1.48f);
        }
    } else if (PanDragging) {
        const float px = static_cast<float>(InvertPanHorizontal ? -dx : dx);
        const float py = static_cast<float>(InvertPanVertical ? -dy : dy);
        if (Camera.TopView) {
            // Converts pixels to world units: a span of 2000 over a viewport 1000 px wide moves
            // the view 2 units per pixel.
            const float scale = TopViewSpan() / std::max(ViewportRect.right - ViewportRect.left, 1.0f);
            Camera.TopViewCentreX -= px * scale;
            Camera.TopViewCentreY -= py * scale;
        } else {
            // A pan step grows with camera distance but is never below 2 units per pixel: at
            // distance 10000 it is 13. The step is then turned by the camera yaw so the drag
            // follows the screen.
            const float step = std::max(Camera.Distance * 0.0013f, 2.0f);
            const float c = std::cos(Camera.Yaw), s = std::sin(Camera.Yaw);
            Camera.Target.x += -px * step * c + py * step * s;
            Camera.Target.z += -px * step * s - py * step * c;
            ClampCameraTarget();
        }
    } else if (BrushStrokeActive) {
        // DragStart + delta is the current cursor position.
        ContinueBrushStroke(DragStart.x + dx, DragStart.y + dy);
    }
}

// The wheel over the inspector's content; true when it was taken there.
bool EditorApp::OnInspectorWheel(int delta, int x, int y) {
    // Integer division: a high-resolution wheel step such as 60 gives 0 notches. It then moves
    // neither the list nor the brush radius, but still scrolls the panel and changes values, which
    // use `delta` directly.
    const int notches = delta / 120;
    if (SelectedObjectListOpen) {
        const int count = static_cast<int>(SelectedObjectListMembers.size());
        SelectedObjectListFirstRow =
            std::clamp(SelectedObjectListFirstRow - notches, 0, count - std::min(count, 8));
        return true;
    }
    const bool dragging = ObjectDrag.dragging || OrbitDragging || PanDragging || BrushStrokeActive;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Over the value column of the six transform rows, each 30 px tall every 36 px, the wheel
    // changes the value instead of scrolling. One notch adds `base`: ten times as much with Shift,
    // a tenth with Ctrl. One notch with Shift on field 3 adds 5 * 10 = 50.
    if (!dragging && !GfxMode && LibraryTab == 0 && !Selection.selected.empty() &&
        fx >= RightPanelRect.left + 107.0f && fx < RightPanelRect.right - 53.0f) {
        for (int row = 0; row < 6; ++row) {
            const float ry = InspectorContentTop() + 174.0f + 36.0f * static_cast<float>(row);
            if (fy < ry || fy > ry + 30.0f) continue;
            const int field = InspectorRowField(row);
            CommitInspectorValueEntry();
            const float multiplier = KeyIsDown(VK_SHIFT) ? 10.0f : (KeyIsDown(VK_CONTROL) ? 0.1f : 1.0f);
            const float base = field <= 2 ? InspectorTransformStep : 5.0f;
            ApplyTransformField(field, SelectionTransformValue(field) +
                                           static_cast<float>(delta) / 120.0f * base * multiplier);
            return true;
        }
    }
    const float range = InspectorScrollRange();
    if (range > 0.0f) {
        CommitInspectorValueEntry();
        // Scrolls 48 px per notch within the scroll range. When the panel cannot scroll, the wheel
        // over the map with nothing selected changes the brush radius instead.
        InspectorScroll = std::clamp(InspectorScroll - static_cast<float>(delta) * 48.0f / 120.0f, 0.0f, range);
        LayoutUi();
    } else if (!GfxMode && ViewportShowsMap() && Selection.selected.empty()) {
        Brush.Radius = std::clamp(Brush.Radius + static_cast<float>(notches), 1.0f, 64.0f);
    }
    // Returns true even when nothing changed, so a wheel over the inspector content never reaches
    // the viewport.
    return true;
}

void EditorApp::OnMouseWheel(int delta, int x, int y) {
    // The wheel is ignored while the loading window exists.
    if (Loading.window != nullptr) return;
    const int notches = delta / 120;
    if (RightPanelExpanded && Inside(InspectorContentRect(), x, y) && OnInspectorWheel(delta, x, y)) return;
    const bool inViewport = Inside(ViewportRect, x, y);
    if (Camera.TopView && ViewportShowsMap() && inViewport) {
        ZoomTopView(static_cast<float>(delta) / 120.0f, x, y);
        return;
    }
    if (LeftPanelExpanded && Inside(LeftPanelRect, x, y)) {
        if (ToolWindows.mapToolsShown && ToolWindows.mapTools != nullptr) {
            // The wheel delta goes in the high word, as WM_MOUSEWHEEL carries it, with no key
            // flags or position.
            SendMessageW(ToolWindows.mapTools, WM_MOUSEWHEEL,
                         MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
        } else if (KeyIsDown(VK_CONTROL) && (LibraryTab == 1 || LibraryTab == 2)) {
            // Ctrl with the wheel over the objects or textures list resizes the rows instead of
            // scrolling; otherwise each notch scrolls 3 rows.
            ResizeLibraryRows(notches, y);
        } else {
            FirstVisibleRow -= 3 * notches;
            ClampLibraryScroll();
        }
        return;
    }
    // Wheel up moves 14% closer, wheel down 16% farther. Since 0.86 * 1.16 = 0.9976, alternating
    // steps drift slowly closer.
    const float factor = delta > 0 ? 0.86f : 1.16f;
    if (LibraryTab == 1 && inViewport) {
        PreviewZoom = std::clamp(PreviewZoom * factor, 0.25f, 8.0f);
        return;
    }
    // The right panel takes the wheel without zooming the camera, even when OnInspectorWheel did
    // not handle it.
    if (Inside(RightPanelRect, x, y)) return;
    if (ViewportShowsMap() && inViewport) {
        // The camera can move back five times the larger world side, but never less than 30000: a
        // world 8192 wide allows 40960.
        const float farthest = std::max(5.0f * std::max(Document.WorldSizeX(), Document.WorldSizeY()), 30000.0f);
        Camera.Distance = std::clamp(Camera.Distance * factor, 350.0f, farthest);
    }
}

}  // namespace qor
