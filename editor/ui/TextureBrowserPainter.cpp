// Painting of the textures tab: the view selector, the folder rows and the texture rows with
// their thumbnails and slot subtitles in the left panel, and the texture inspector.

#include <algorithm>
#include <string>
#include <vector>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Only the first six folders get a row.
constexpr std::size_t kShownFolders = 6;
constexpr D3DCOLOR kSelectedRowFill = 0xFF1C5B4D;
constexpr D3DCOLOR kEmptyThumbnail = 0xFF1F2732;
constexpr D3DCOLOR kSelectedTitle = 0xFFDDE3EB;
constexpr D3DCOLOR kMutedText = 0xFF91A0B3;
constexpr D3DCOLOR kInspectorTitle = 0xFF18C79B;
// DT_END_ELLIPSIS cuts an overlong line with an ellipsis; with the DT_NOPREFIX added at the calls,
// an ampersand is shown as it is.
constexpr UINT kSingleLineEllipsis = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

// Coordinates are truncated toward zero.
RECT ToRect(float l, float t, float r, float b) {
    return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

std::wstring FileNameOf(const std::wstring& path) {
    // Either slash counts; a path without one is its own file name.
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ParentFolderNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    // "a\b\c.dds" gives "b"; a bare file name gives an empty string.
    return slash == std::wstring::npos ? std::wstring() : FileNameOf(path.substr(0, slash));
}

// "Map-Slot n · …" for every slot of the texture, innermost the folder (or the file's folder).
std::wstring RowSubtitle(const TextureCatalogueEntry& entry, const std::vector<std::wstring>& slotKeys) {
    // Each matching slot is put in front, so slots 1 and 3 over folder "Fav" give "Map-Slot 3 ·
    // Map-Slot 1 · Fav".
    std::wstring text = entry.folder;
    for (std::size_t i = 0; i < slotKeys.size(); ++i) {
        if (slotKeys[i] != entry.key) continue;
        const std::wstring slot = Translate(L"Map-Slot") + L" " + std::to_wstring(i + 1);
        text = text.empty() ? slot : slot + L" \u00B7 " + text;
    }
    // With no folder and no slot, the row shows the file's parent folder.
    return text.empty() ? ParentFolderNameOf(entry.path) : text;
}

}  // namespace

void EditorApp::DrawTextureBrowser() {
    // These are the same R, F and half as in OnTextureBrowserClick, so presses land on the drawn
    // buttons.
    const float R = LeftPanelRect.right;
    const float F = SearchBoxRect.bottom + 8.0f;
    const float half = (R - 29.0f) / 2.0f;
    // A folder name wins; otherwise MapTexturesView picks between the two fixed views.
    const std::wstring view = !SelectedTextureFolder.empty() ? SelectedTextureFolder
                              : MapTexturesView              ? L"Map-Texturen"
                                                             : L"Alle Texturen";
    DrawButton(UiRect{10.0f, F, half + 10.0f, F + 27.0f}, L"\u25BE " + view, false, true, false);
    DrawButton(UiRect{half + 19.0f, F, R - 10.0f, F + 27.0f}, L"+ Neuer Ordner", false, true, false);
    const std::size_t folders = std::min(Textures.folders.size(), kShownFolders);
    for (std::size_t i = 0; i < folders; ++i) {
        const std::wstring& name = Textures.folders[i];
        const bool userFolder = name != kBuiltInCollection;
        const UiRect row = CollectionRowRect(i);
        // User folder rows end 40 pixels early to leave room for the trash button.
        DrawButton(UiRect{10.0f, row.top, R - (userFolder ? 40.0f : 10.0f), row.bottom}, L"\u2605 " + name,
                   name == SelectedTextureFolder, true, false);
        if (userFolder) DrawTrashButton(UiRect{R - 36.0f, row.top, R - 10.0f, row.bottom});
    }

    const int rows = static_cast<int>(TextureRows.size());
    const int visible = LibraryVisibleRows();
    // The scroll is clamped while painting: 10 rows with 8 visible allow first rows 0 to 2, and
    // fewer rows than visible give 0.
    FirstVisibleRow = std::clamp(FirstVisibleRow, 0, std::max(0, rows - visible));
    std::vector<std::wstring> slotKeys;
    // Slot keys are built once per frame instead of once per row.
    for (const TextureSlot& slot : Document.textureSlots) slotKeys.push_back(TextureKey(slot.texturePath.Shown()));
    // Selection is compared by key, not by path.
    const std::wstring selectedKey = SelectedTexture.empty() ? std::wstring() : TextureKey(SelectedTexture);
    const float T = LibraryListTop();
    const float H = TextureRowHeight;
    for (int p = 0; p < visible && FirstVisibleRow + p < rows; ++p) {
        const int position = TextureRows[static_cast<std::size_t>(FirstVisibleRow + p)];
        if (position < 0 || position >= static_cast<int>(Textures.entries.size())) continue;
        const TextureCatalogueEntry& entry = Textures.entries[static_cast<std::size_t>(position)];
        const float y0 = T + static_cast<float>(p) * H;
        const float bottom = y0 + H - 2.0f;
        const bool selected = !selectedKey.empty() && entry.key == selectedKey;
        if (selected) DrawFilledRect(UiRect{10.0f, y0, R - 24.0f, bottom}, kSelectedRowFill);
        // A thumbnail not yet in ThumbnailCache is shown as a dark fill until
        // LoadVisibleTextureThumbnails has loaded it.
        const UiRect box{14.0f, y0 + 4.0f, H + 8.0f, y0 + H - 6.0f};
        const auto thumbnail = ThumbnailCache.find(entry.key);
        if (thumbnail != ThumbnailCache.end()) {
            DrawTexturedQuad(box, thumbnail->second, 1.0f, 1.0f);
        } else {
            DrawFilledRect(box, kEmptyThumbnail);
        }
        // The two 21 pixel lines are centred in the row: with H = 60 they start 8 pixels down.
        const float yt = y0 + (H - 44.0f) / 2.0f;
        // Favourites get a star before the file name.
        const std::wstring title = (entry.folder.empty() ? L"" : L"\u2605 ") + FileNameOf(entry.path);
        DrawVerbatimText(title, ToRect(H + 16.0f, yt, R - 24.0f, yt + 21.0f), selected ? kSelectedTitle : kMutedText,
                         kSingleLineEllipsis | DT_NOPREFIX, true, false);
        DrawVerbatimText(RowSubtitle(entry, slotKeys), ToRect(H + 16.0f, yt + 21.0f, R - 24.0f, bottom), kMutedText,
                         kSingleLineEllipsis | DT_NOPREFIX, true, false);
    }
}

void EditorApp::DrawTextureInspector() {
    const float X0 = RightPanelRect.left + 16.0f;
    const float X1 = RightPanelRect.right - 16.0f;
    // All bands are offsets from the inspector's content top and match the press bands of
    // OnTextureBrowserClick.
    const float Y = InspectorContentTop();
    const auto band = [&](float top, float bottom) { return UiRect{X0, Y + top, X1, Y + bottom}; };
    const auto text = [&](float top, float bottom) { return ToRect(X0, Y + top, X1, Y + bottom); };

    if (SelectedTexture.empty()) {
        DrawUiText(L"Terraintextur auswählen", text(47.0f, 77.0f), kInspectorTitle, kSingleLineEllipsis, false, false);
    } else {
        DrawVerbatimText(FileNameOf(SelectedTexture), text(47.0f, 77.0f), kInspectorTitle,
                         kSingleLineEllipsis | DT_NOPREFIX, false, false);
    }
    const std::size_t slots = Document.textureSlots.size();
    DrawVerbatimText(L"Map: " + Document.mapName + L" | " + std::to_wstring(slots) + L" / 255 Slots",
                     text(80.0f, 102.0f), kMutedText, kSingleLineEllipsis | DT_NOPREFIX, true, false);
    // The button shows as pressed while painting is on and is enabled only with a loaded map.
    DrawButton(band(105.0f, 135.0f), TexturePaintingOn ? L"Boden malen \u2013 AN" : L"Boden malen", TexturePaintingOn,
               IsMapLoaded(), false);
    DrawButton(band(142.0f, 172.0f), L"+ DDS zur Map hinzufügen", false, true, false);
    DrawButton(band(180.0f, 210.0f), L"Map-Textur ersetzen...", false, true, false);
    const bool inFolder = SelectedTextureInFolder(*this);
    DrawButton(band(218.0f, 248.0f), inFolder ? L"\u2605 Aus Favoriten entfernen" : L"\u2606 Textur zu Favoriten",
               inFolder, true, false);
    // Enabled only while the map has more than one slot.
    DrawButton(band(257.0f, 284.0f), L"Map-Textur entfernen", false, slots > 1, false);
    DrawUiText(L"Radius: " + std::to_wstring(static_cast<int>(Brush.Radius)) + L" Zellen", text(290.0f, 313.0f),
               kMutedText, DT_SINGLELINE | DT_VCENTER, true, false);
    // The slider runs from 1 to 64 cells.
    DrawSliderBar(RadiusSliderRect, Brush.Radius, 1.0f, 64.0f);
    // Shown as pressed whenever painting is off.
    DrawButton(band(357.0f, 387.0f), L"Auswahl / Pinsel aus", !TexturePaintingOn, true, false);
    DrawButton(BrushShapeRects[0], L"Kreis", Brush.Shape == 0, true, false);
    DrawButton(BrushShapeRects[1], L"Rechteck", Brush.Shape == 1, true, false);
    DrawUiText(
        L"Malen: Linksklick halten und ziehen.\nSlot ersetzen ändert alle Flächen dieses Slots.\nStrg+Z/Y: "
        L"Undo/Redo.\nDDS-Dateien werden erst beim Extrahieren kopiert.",
        text(453.0f, 553.0f), kMutedText, DT_WORDBREAK, true, false);
    if (SelectedTexture.empty()) return;
    // The preview only uses a thumbnail that is already cached; nothing is loaded here.
    const auto preview = ThumbnailCache.find(TextureKey(SelectedTexture));
    if (preview == ThumbnailCache.end()) return;
    // At most 180 pixels wide and high, and kept 12 pixels above the panel's bottom.
    DrawTexturedQuad(
        UiRect{X0, Y + 565.0f, std::min(X0 + 180.0f, X1), std::min(Y + 745.0f, RightPanelRect.bottom - 12.0f)},
        preview->second, 1.0f, 1.0f);
}

}  // namespace qor
