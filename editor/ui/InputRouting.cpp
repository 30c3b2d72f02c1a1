// Keyboard and mouse input of the main window.

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr std::size_t kTypedTextLimit = 20;
constexpr std::size_t kSearchTextLimit = 80;

}  // namespace

bool EditorApp::KeyIsDown(int virtualKey) const {
    if (KeyHeldSeam) return KeyHeldSeam(virtualKey);
    return GetKeyState(virtualKey) < 0;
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
            if (OpenLibraryMap(static_cast<std::size_t>(VisibleMapRows.front()))) SelectedMap = 0;
            SearchActive = false;
        } else if (LibraryTab == 1 && !ObjectRows.empty()) {
            SelectLibraryItem(0);
            SearchActive = false;
        }
    }
    return true;
}

void EditorApp::OnKeyDown(WPARAM key) {
    if (key == VK_ESCAPE && ObjectDragActive) {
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
            TypedInspectorField = -1;
        } else if (ctrl && key == 'A') {
            ReplaceOnNextKey = true;
        }
        return;
    }
    if (ctrl && key == 'F') {
        if (ObjectDragActive) EndObjectDrag(false);
        LeftPanelExpanded = true;
        LayoutUi();
        SearchActive = true;
        return;
    }
    if (SearchActive && OnSearchKey(key)) return;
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
    if (key == VK_DELETE && LibraryTab == 0) {
        CommitInspectorValueEntry();
        DeleteSelectedObjects();
        return;
    }
    if (key == VK_ESCAPE) {
        ObjectDragActive = false;
        WaterBrushOn = false;
        AttributeBrushOn = false;
        CommitPendingEdit();
        TerrainBrushOn = false;
        Camera.BrushHover = false;
        TexturePaintingOn = false;
        PlacingObject = false;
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
            const bool expand = !LeftPanelExpanded && !RightPanelExpanded;
            LeftPanelExpanded = expand;
            RightPanelExpanded = expand;
        }
        LayoutUi();
        SaveSettings();
        return;
    }
    if (LibraryTab == 2 && key == VK_F5) {
        Textures.Open(ClientRoot, UserFileInExeFolder(UserFileKind::kTextureFavorites), false, true);
        for (const TextureSlot& slot : Document.textureSlots) Textures.AddTexture(slot.texturePath, false);
        RebuildLibraryList();
        StatusText = L"Texturen aktualisiert; Katalog lädt bei 'Alle Texturen' schrittweise.";
        return;
    }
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
        if (ObjectDragActive) EndObjectDrag(false);
        CommitPendingEdit();
        WaterBrushOn = false;
        AttributeBrushOn = false;
        Selection.Clear();
        TerrainBrushOn = true;
        Brush.Tool = static_cast<int>(key - '1');
        PlacingObject = false;
        TexturePaintingOn = false;
        return;
    }
    switch (key) {
        case 'Q':
        case 'E':
            if (PlacingObject) PlacementHeading += key == 'Q' ? -15.0f : 15.0f;
            break;
        case 'V':
            CommitPendingEdit();
            WaterBrushOn = false;
            AttributeBrushOn = false;
            TerrainBrushOn = false;
            Camera.BrushHover = false;
            TexturePaintingOn = false;
            PlacingObject = false;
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
            Brush.Radius = std::clamp(Brush.Radius + (key == VK_OEM_4 ? -1.0f : 1.0f), 1.0f, 64.0f);
            break;
        case VK_OEM_MINUS:
        case VK_OEM_PLUS:
            Brush.Strength = std::clamp(Brush.Strength + (key == VK_OEM_MINUS ? -1.0f : 1.0f), 1.0f, 100.0f);
            break;
        default:
            break;
    }
}

void EditorApp::OnChar(WPARAM character) {
    const wchar_t c = static_cast<wchar_t>(character);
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
    if (!NamingNewFolder) RebuildLibraryList();
}

void EditorApp::OnMouseMove(int, int, WPARAM) {}
void EditorApp::OnMouseWheel(int, int, int) {}
void EditorApp::OnLeftButtonDown(int, int, WPARAM, bool) {}
void EditorApp::OnLeftButtonUp(int, int) {}
void EditorApp::OnLeftDoubleClick(int, int) {}

// Stand-ins for work that lands with the library, favourites and undo.
void EditorApp::SelectLibraryItem(int) {}
void EditorApp::ToggleSelectedFavorite() {}
void EditorApp::ReloadAssetCatalogue(bool) {}
void EditorApp::CreateFolderFromPrompt() {}
void EditorApp::Undo() {}
void EditorApp::Redo() {}

}  // namespace qor
