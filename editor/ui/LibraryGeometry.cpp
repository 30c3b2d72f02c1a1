// Where the library panel's list, its rows' stars and the collection area lie, from the
// layout's search box and left panel.

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

constexpr std::size_t kShownCollections = 6;
constexpr float kCollectionRowPitch = 25.0f;

}  // namespace

float EditorApp::LibraryRowHeight() const {
    if (LibraryTab == 1) return ObjectRowHeight;
    if (LibraryTab == 2) return TextureRowHeight;
    return 29.0f;
}

int EditorApp::LibraryRowCount() const {
    const std::size_t rows = LibraryTab == 0   ? VisibleMapRows.size()
                             : LibraryTab == 1 ? ObjectRows.size()
                                               : TextureRows.size();
    return static_cast<int>(rows);
}

// The bottom 30 pixels hold the scrollbar's lower arrow, not rows.
int EditorApp::LibraryVisibleRows() const {
    const float h = LibraryRowHeight();
    if (!(h > 0.0f)) return 1;
    return std::max(1, static_cast<int>((LeftPanelRect.bottom - LibraryListTop() - 30.0f) / h));
}

void EditorApp::ClampLibraryScroll() {
    FirstVisibleRow = std::clamp(FirstVisibleRow, 0, std::max(LibraryRowCount() - LibraryVisibleRows(), 0));
}

float EditorApp::LibraryListTop() const {
    const float searchBottom = SearchBoxRect.bottom;
    std::size_t folders = 0;
    if (LibraryTab == 1) {
        folders = Catalogue.collections.size();
    } else if (LibraryTab == 2) {
        folders = Textures.folders.size();
    } else if (LibraryTab != 0) {
        return searchBottom + 10.0f;
    }
    // The maps tab has its filter row ("Alle Karten" / favourites) where the other tabs have
    // their collection line, so its rows start below it in the same way.
    return searchBottom + 44.0f + kCollectionRowPitch * static_cast<float>(std::min(folders, kShownCollections));
}

UiRect EditorApp::LibraryRowStarRect(int visibleRow) const {
    const float h = LibraryRowHeight();
    const float top = LibraryListTop() + h * static_cast<float>(visibleRow) + (h - 24.0f) / 2.0f;
    return UiRect{LeftPanelRect.right - 49.0f, top, LeftPanelRect.right - 26.0f, top + 24.0f};
}

std::int32_t EditorApp::HitCollectionArea(float x, float y) const {
    if (LibraryTab != 1) return -1;
    const float areaTop = SearchBoxRect.bottom + 8.0f;  // the collection rows start 32 px below
    if (x >= 10.0f && x <= (LeftPanelRect.right - 29.0f) / 2.0f + 10.0f && y >= areaTop && y <= areaTop + 27.0f) {
        return -2;
    }
    return HitFolderRow(x, y, Catalogue.collections.size());
}

// The collection rows of the objects tab and the folder rows of the textures tab.
std::int32_t EditorApp::HitFolderRow(float x, float y, std::size_t folders) const {
    const std::size_t rows = std::min(folders, kShownCollections);
    for (std::size_t i = 0; i < rows; ++i) {
        const UiRect row = CollectionRowRect(i);
        if (x >= row.left && x <= row.right && y >= row.top && y <= row.bottom) return static_cast<std::int32_t>(i);
    }
    return -1;
}

UiRect EditorApp::CollectionRowRect(std::size_t row) const {
    const float top = SearchBoxRect.bottom + 40.0f + kCollectionRowPitch * static_cast<float>(row);
    return UiRect{10.0f, top, LeftPanelRect.right - 10.0f, top + 22.0f};
}

UiRect EditorApp::CollectionRemoveRect(std::size_t row) const {
    const UiRect r = CollectionRowRect(row);
    return UiRect{r.right - 26.0f, r.top, r.right, r.bottom};
}

int EditorApp::LibraryRowAt(int y) const {
    const float top = LibraryListTop();
    const float fy = static_cast<float>(y);
    if (fy < top) return -1;
    return FirstVisibleRow + static_cast<int>((fy - top) / LibraryRowHeight());
}

}  // namespace qor
