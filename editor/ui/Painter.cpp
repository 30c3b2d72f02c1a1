// The painted interface, first half: frame set-up, bands, the view's overlays, map tabs,
// toolbar, language button, banner slot, top-view controls, panel toggles and the library
// panel. PainterInspector.cpp continues with the inspector and the status bar.

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>
#include <filesystem>

#include "core/LanguagePicker.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/ui/Toolbar.h"
#include "editor/ui/UiPalette.h"

namespace qor {

namespace {

RECT ToRect(float l, float t, float r, float b) {
    return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

// A collection row: the name and a folder drawn in lines before it, centred together. The
// interface fonts have no folder sign that GDI draws: it lies beyond the 16-bit plane, whose
// surrogate halves GDI draws as two boxes.
void DrawCollectionRow(EditorApp& app, const UiRect& rect, const std::wstring& name, bool active) {
    // The button face is drawn with an empty label, so the folder and the name can be placed by
    // hand afterwards.
    app.DrawButton(rect, std::wstring(), active, true, false);
    constexpr float kFolderRoom = 24.0f;  // the 16 px folder and the gap after it
    // The room for the name is the row width less 8 px of padding on each side and the folder. It
    // is clamped at zero, so a very narrow row never yields a negative width.
    const float room = std::max(rect.right - rect.left - 16.0f - kFolderRoom, 0.0f);
    // The name is measured in the small font and capped at the room, so an overlong name is
    // centred as if it exactly fills the row.
    const float text = std::min(static_cast<float>(app.UiTextWidth(name, UiFontKind::Small)), room);
    // Folder and text are centred as one block, floored to whole pixels, and never start less than
    // 8 px in. Example: a row from 0 to 200 with a 60 px name gives floor((200 - 24 - 60) / 2) =
    // 58.
    const float x0 = std::max(rect.left + 8.0f, std::floor((rect.left + rect.right - kFolderRoom - text) / 2.0f));
    // The 16 px folder is centred vertically, floored to whole pixels like x0.
    const float y0 = std::floor((rect.top + rect.bottom - 16.0f) / 2.0f);
    // The folder outline is a polyline in a 16 x 16 box, with a tab at the top left and the body
    // from y 4 to 14. Its last point repeats the first, so the shape closes.
    const float folder[][2] = {{1, 4}, {6, 4}, {8, 6}, {15, 6}, {15, 14}, {1, 14}, {1, 4}};
    // Each pair of neighbouring points is joined, so the seven points give six strokes.
    for (std::size_t i = 0; i + 1 < std::size(folder); ++i) {
        app.DrawLine(x0 + folder[i][0], y0 + folder[i][1], x0 + folder[i + 1][0], y0 + folder[i + 1][1],
                     UiPalette::Text);
    }
    // The text starts after the folder room and stops 4 px short of the row's right edge. The
    // shown name is also passed in the trailing list, as other calls here do with user-given
    // names.
    app.DrawUiText(name, ToRect(x0 + kFolderRoom, rect.top, rect.right - 4.0f, rect.bottom), UiPalette::Text, 0x8824,
                   true, false, {name});
}

// Turns a 0..1 channel into a byte with rounding, and clamps values outside that range. Example:
// 0.5 gives 127.5 + 0.5 = 128.
BYTE ColourByte(float value) {
    if (value >= 1.0f) return 255;
    if (value <= 0.0f) return 0;
    return static_cast<BYTE>(value * 255.0f + 0.5f);
}

// The header row is searched first, then the band row, and the first matching index wins. An index
// found in neither gives an empty label.
const wchar_t* ToolbarLabel(int index) {
    for (const ToolbarButton& b : kHeaderRowButtons) {
        if (b.index == index) return b.label;
    }
    for (const ToolbarButton& b : kBandRowButtons) {
        if (b.index == index) return b.label;
    }
    return L"";
}

// The strings match only if they have the same length and every character pair is equal after
// towlower, which follows the current C locale.
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

}  // namespace

// Each case returns the pair (active, enabled) that DrawToolbar reads. The map-tools flag is read
// once because three cases test it.
ToolbarButtonState EditorApp::ToolbarState(int index) const {
    const bool mapTools = ToolWindows.mapToolsShown;
    // The library-tab buttons are active only for their own tab and filter. Map-dependent buttons
    // are enabled only while a map is loaded. Undo and redo also need a non-empty list.
    switch (index) {
        case 2: return {!mapTools && (LibraryTab == 0 || LibraryTab == 2), true};
        case 3: return {LibraryTab == 1 && !EffectsOnlyFilter, true};
        case 4:
        case 5: return {false, IsMapLoaded()};
        case 6: return {false, IsMapLoaded() && !UndoList.empty()};
        case 7: return {false, IsMapLoaded() && !RedoList.empty()};
        case 8: return {Camera.TopView, true};
        case 11: return {mapTools, true};
        case 12: return {GfxMode, true};
        case 13: return {LibraryTab == 1 && EffectsOnlyFilter, true};
        case 14: return {EffectEditor.window != nullptr, true};
        // Any index that is not listed draws as inactive but enabled.
        default: return {false, true};
    }
}

void EditorApp::DrawVerbatimText(const std::wstring& text, const RECT& rect, D3DCOLOR colour, UINT flags, bool small,
                                 bool compact) {
    const TextTexture* entry = GetTextTexture(text, rect, colour, flags, small, compact);
    // A null texture entry means there is nothing to draw, so the call silently does nothing.
    if (entry == nullptr) return;
    // The quad covers the target rect exactly, and the entry's u and v set how much of the texture
    // is sampled.
    DrawTexturedQuad(UiRect{static_cast<float>(rect.left), static_cast<float>(rect.top),
                            static_cast<float>(rect.right), static_cast<float>(rect.bottom)},
                     entry->texture, entry->u, entry->v);
}

// Resets the device for 2D drawing over the scene. It sets a viewport over the whole client area
// and turns off depth, lighting, fog, alpha test, stencil and scissor. It enables source-alpha
// blending and uses the fixed-function pipeline with only texture stage 0. Every UI pass calls
// this first, so states left by earlier drawing do not change how panels look.
void EditorApp::SetUiDrawingStates() {
    const D3DVIEWPORT9 whole{0, 0, static_cast<DWORD>(ClientWidth), static_cast<DWORD>(ClientHeight), 0.0f, 1.0f};
    Device->SetViewport(&whole);
    Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    Device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    Device->SetPixelShader(nullptr);
    Device->SetVertexShader(nullptr);
}

void EditorApp::DrawUi() {
    if (Device == nullptr) return;
    // Layout runs before anything reads a rect, so a resize is reflected in the same frame.
    LayoutUi();
    const float W = static_cast<float>(ClientWidth);
    SetUiDrawingStates();

    // All background fills are drawn first and the border lines after them, so no fill covers a
    // border. Content is drawn last, over both.
    DrawFilledRect(HeaderRect, UiPalette::Panel);
    DrawFilledRect(ToolbarBandRect, UiPalette::Band);
    DrawLine(0.0f, ToolbarBandRect.bottom - 1.0f, W, ToolbarBandRect.bottom - 1.0f, UiPalette::Border);
    PlaceMapToolsPanel();
    DrawFilledRect(LeftPanelRect, UiPalette::Panel);
    DrawFilledRect(RightPanelRect, UiPalette::Panel);
    DrawFilledRect(StatusBarRect, UiPalette::Band);
    DrawLine(0.0f, HeaderRect.bottom - 1.0f, W, HeaderRect.bottom - 1.0f, UiPalette::Border);
    DrawLine(LeftPanelRect.right - 1.0f, LeftPanelRect.top, LeftPanelRect.right - 1.0f, LeftPanelRect.bottom,
             UiPalette::Border);
    DrawLine(RightPanelRect.left, RightPanelRect.top, RightPanelRect.left, RightPanelRect.bottom, UiPalette::Border);
    DrawLine(0.0f, StatusBarRect.top, W, StatusBarRect.top, UiPalette::Border);

    // The viewport overlays come before the tabs, toolbar and panels, so those draw on top of the
    // overlays.
    DrawViewOverlays();
    DrawMapTabs();
    DrawToolbar();
    DrawTopViewControls();
    // Each chevron points toward the edge its panel collapses into while it is open, and the other
    // way while it is closed.
    DrawButton(LeftToggleRect, LeftPanelExpanded ? L"\u2039" : L"\u203A", false, true, false);
    DrawButton(RightToggleRect, RightPanelExpanded ? L"\u203A" : L"\u2039", false, true, false);
    // The library panel is skipped when its panel is collapsed. DrawInspector makes the same check
    // for the right panel itself.
    if (LeftPanelExpanded) DrawLibraryPanel();
    DrawInspector();
    DrawStatusBar();
}

void EditorApp::DrawViewOverlays() {
    const UiRect& v = ViewportRect;
    if (Selection.boxActive && ViewportShowsMap()) {
        const ObjectSelection& s = Selection;
        // The box corners are ordered with min and max, so a drag in any direction works. They are
        // clamped to the viewport, so dragging past the edge stops the box there.
        const float l = std::clamp(static_cast<float>(std::min(s.boxStartX, s.boxCurrentX)), v.left, v.right);
        const float r = std::clamp(static_cast<float>(std::max(s.boxStartX, s.boxCurrentX)), v.left, v.right);
        const float t = std::clamp(static_cast<float>(std::min(s.boxStartY, s.boxCurrentY)), v.top, v.bottom);
        const float b = std::clamp(static_cast<float>(std::max(s.boxStartY, s.boxCurrentY)), v.top, v.bottom);
        DrawFilledRect(UiRect{l, t, r, b}, UiPalette::SelectionFill);
        DrawFrameRect(UiRect{l, t, r, b}, UiPalette::Accent, 2.0f);
    }
    // The environment's filter colour tints the whole viewport. This is skipped when GFX mode
    // shows the green screen.
    if (ShowEnvironment && Environment.FilterEnable && !(GfxMode && GreenScreen)) {
        const ColourFloats& c = Environment.FilterColor;
        // The filter colour is stored as red, green, blue, alpha in indices 0 to 3. It is repacked
        // into ARGB order with each channel rounded to a byte.
        DrawFilledRect(v, D3DCOLOR_ARGB(ColourByte(c[3]), ColourByte(c[0]), ColourByte(c[1]), ColourByte(c[2])));
    }
    // A fixed strip in the button colour spans the viewport from y 104 to 134. It is drawn after
    // the tint, so the tint does not cover it.
    DrawFilledRect(UiRect{v.left, 104.0f, v.right, 134.0f}, UiPalette::Button);
}

void EditorApp::DrawMapTabs() {
    for (int i = 0; i < 2; ++i) {
        // The active tab reads the live Document. The other tab reads the copy kept in Tabs.
        const MapDocument& document = i == ActiveTab ? Document : Tabs[i].document;
        const UiRect& tab = MapTabRects[i];
        // A tab counts as open only when its document has a folder path.
        const bool open = !document.folderPath.empty();
        DrawButton(tab, std::wstring(), i == ActiveTab, true, false);
        // An open tab keeps 26 px on the right for its close cross. An empty tab keeps only the 8
        // px padding.
        const RECT label = ToRect(tab.left + 8.0f, tab.top, tab.right - (open ? 26.0f : 8.0f), tab.bottom);
        if (open) {
            // Produces text such as "2 · name", with " *" appended while the document has unsaved
            // changes.
            std::wstring text = std::to_wstring(i + 1) + L" \u00B7 " + document.mapName;
            if (document.UnsavedChangeCount() != 0) text += L" *";
            DrawVerbatimText(text, label, UiPalette::Text, 0x8824, true, false);
            const UiRect& x = MapTabCloseRects[i];
            // The close cross is two diagonals inset 6 px inside its own rect.
            DrawLine(x.left + 6.0f, x.top + 6.0f, x.right - 6.0f, x.bottom - 6.0f, UiPalette::Muted);
            DrawLine(x.left + 6.0f, x.bottom - 6.0f, x.right - 6.0f, x.top + 6.0f, UiPalette::Muted);
        } else {
            DrawUiText(L"+ Karte \u00F6ffnen", label, UiPalette::Text, 0x8824, true, false);
        }
    }
}

void EditorApp::DrawToolbar() {
    for (int index = 0; index < kToolbarButtonCount; ++index) {
        // Undo and redo are skipped here and drawn at the end of this method with their own
        // painter. Index 10 is never drawn in this loop.
        if (index == kUndoButton || index == kRedoButton || index == 10) continue;
        const ToolbarButtonState state = ToolbarState(index);
        const wchar_t* label = ToolbarLabel(index);
        const LabelForm form =
            DrawIconGlyph(*this, ToolbarButtonRects[index], label, index, state.active, state.enabled);
        // A tooltip is set only when the button shows its icon without text. Otherwise an empty
        // tip is set, so a stale tip does not linger.
        SetToolbarTip(index, form == LabelForm::kIconOnly ? label : L"");
    }

    const UiRect& lang = LanguageButtonRect;
    DrawButton(lang, std::wstring(), false, true, false);
    const float cy = (lang.top + lang.bottom) / 2.0f;
    // The flag is 26 x 16 px, vertically centred 9 px from the left edge. The upper-case language
    // code follows 40 px in.
    DrawLanguageFlag(UiRect{lang.left + 9.0f, cy - 8.0f, lang.left + 35.0f, cy + 8.0f}, CurrentLanguageIndex());
    DrawVerbatimText(L"| " + LanguageCodeUpper(CurrentLanguageIndex()), ToRect(lang.left + 40.0f, lang.top, lang.right - 5.0f, lang.bottom),
                     UiPalette::Text, 0x824, true, false);

    // The update state is copied during each paint. DrawStatusBar later compares this copy with 3
    // to decide whether to show the update button.
    PaintedUpdateState = Updates.GetStatus().state;
    const RECT banner = ToRect(BannerRect.left, BannerRect.top, BannerRect.right, BannerRect.bottom);
    const bool drawn = Banners.Draw(Device, banner);
    // The placeholder appears only when no banner was drawn and the slot is at least 414 px wide.
    // The flag is kept on the app so it can be read outside this method.
    BannerPlaceholderShown = !drawn && BannerRect.right - BannerRect.left >= 414.0f;
    if (BannerPlaceholderShown) DrawBannerPlaceholder();

    // Undo and redo are drawn after the banner, so they sit on top of it. The second argument
    // picks undo (false) or redo (true).
    DrawUndoRedoButton(ToolbarButtonRects[kUndoButton], false, ToolbarState(kUndoButton).enabled);
    DrawUndoRedoButton(ToolbarButtonRects[kRedoButton], true, ToolbarState(kRedoButton).enabled);
}

void EditorApp::DrawBannerPlaceholder() {
    const UiRect& r = BannerRect;
    DrawFilledRect(r, UiPalette::BannerFill);
    DrawFrameRect(r, UiPalette::BannerOutline, 1.0f);
    // DrawFooterLink with an empty label draws only its first glyph, which serves here as the
    // placeholder's icon.
    DrawFooterLink(UiRect{r.left + 18.0f, r.top + 14.0f, r.left + 39.0f, r.top + 44.0f}, std::wstring(), true);
    DrawUiText(L"Purchase ads banner", ToRect(r.left + 46.0f, r.top + 8.0f, r.right - 18.0f, r.top + 32.0f),
               UiPalette::BannerTitle, 0x25, true, false);
    DrawUiText(L"Contact us on Discord", ToRect(r.left + 46.0f, r.top + 32.0f, r.right - 18.0f, r.top + 53.0f),
               UiPalette::Link, 0x25, false, true);
}

void EditorApp::DrawTopViewControls() {
    // These controls exist only in top view, with the map visible in the viewport and a map
    // loaded.
    if (!Camera.TopView || !ViewportShowsMap() || !IsMapLoaded()) return;
    static const wchar_t* const kLabels[4] = {L"Atlas + Minimaps speichern", L"\u2212", L"+", L"Ganze Map"};
    // The labels pair with TopViewButtonRects by index.
    for (int i = 0; i < 4; ++i) DrawButton(TopViewButtonRects[i], kLabels[i], false, true, false);
    const UiRect& v = ViewportRect;
    // The hint strip is 393 px wide and sits 8 px above the viewport's bottom-left corner.
    const UiRect hint{v.left + 12.0f, v.bottom - 34.0f, v.left + 405.0f, v.bottom - 8.0f};
    DrawFilledRect(hint, UiPalette::Panel);
    DrawUiText(L"Rad: Zoom \u00B7 Rechts / Mausrad ziehen: verschieben",
               ToRect(hint.left, hint.top, hint.right, hint.bottom), UiPalette::Muted, 0x24, true, false);
}

void EditorApp::DrawLibraryPanel() {
    const float L = LeftPanelRect.right;
    float titleRight = L - 30.0f;
    // While map tools are shown, the panel draws only its heading and nothing below it.
    if (ToolWindows.mapToolsShown) {
        DrawUiText(L"WERKZEUGE", ToRect(14.0f, 118.0f, titleRight, 147.0f), UiPalette::Text, 0x24, false, false);
        return;
    }
    if (LibraryTab == 0) {
        // On the map tab, the title stops 5 px before the two source buttons.
        titleRight = MapSourceRects[0].left - 5.0f;
        DrawButton(MapSourceRects[0], L"Ressourcen", !OwnMaps, true, true);
        DrawButton(MapSourceRects[1], L"Own Maps", OwnMaps, true, true);
        // A title without room in its own font takes the small one, or stays out: never cut.
        const std::wstring title = Translate(L"KARTEN");
        const int titleRoom = static_cast<int>(titleRight - 14.0f);
        // The title is tried in the normal font first, then the small one. If neither fits between
        // x 14 and titleRight, it is left out.
        const bool ownFont = UiTextWidth(title, UiFontKind::Normal) <= titleRoom;
        if (ownFont || UiTextWidth(title, UiFontKind::Small) <= titleRoom) {
            DrawUiText(L"KARTEN", ToRect(14.0f, 118.0f, titleRight, 147.0f), UiPalette::Text, 0x24, !ownFont, false);
        }
    } else if (LibraryTab == 1 && !EffectsOnlyFilter) {
        DrawButton(ObjectKindRects[0], L"Objekte", !TreesOnlyFilter, true, false);
        DrawButton(ObjectKindRects[1], L"Tree \u00B7 SPT", TreesOnlyFilter, true, false);
    } else if (LibraryTab == 1) {
        DrawUiText(L"EFFEKTE \u00B7 SAMMLUNGEN", ToRect(14.0f, 118.0f, titleRight, 147.0f), UiPalette::Text, 0x24,
                   true, false);
    } else {
        DrawUiText(L"TEXTUREN \u00B7 SAMMLUNGEN", ToRect(14.0f, 118.0f, titleRight, 147.0f), UiPalette::Text, 0x24,
                   false, false);
    }

    const UiRect& box = SearchBoxRect;
    DrawFilledRect(box, UiPalette::Field);
    // The frame switches to the accent colour while the search box has focus.
    DrawFrameRect(box, SearchActive ? UiPalette::Accent : UiPalette::Border, 1.0f);
    const RECT searchText = ToRect(box.left + 10.0f, box.top, box.right, box.bottom);
    if (!SearchText.empty()) {
        DrawUiText(SearchText, searchText, UiPalette::Text, 0x24, true, false, {SearchText});
    } else {
        // Naming a new folder takes priority over the tab-specific search prompts.
        const wchar_t* prompt = NamingNewFolder    ? L"Ordnername tippen, dann Enter..."
                                : LibraryTab == 1 ? L"Name beginnt mit... (Strg+F)"
                                                  : L"Suchen... (Strg+F)";
        DrawUiText(prompt, searchText, UiPalette::Muted, 0x24, true, false);
    }

    // The texture tab has its own browser, so the filter row and the list below are skipped.
    if (LibraryTab == 2) {
        DrawTextureBrowser();
        DrawLibraryScrollbar();
        return;
    }
    if (LibraryTab == 0) {
        // Map resources and own maps each keep a separate favourites toggle.
        const bool favourites = OwnMaps ? OwnMapFavorites : ResourceMapFavorites;
        DrawButton(LibraryFilterRects[0], L"Alle Karten", !favourites, true, false);
        DrawButton(LibraryFilterRects[1], L"\u2605 Favoriten", favourites, true, false);
    } else {
        // Two buttons share the width L - 29 with a 9 px gap: the first spans 10 to half + 10, and
        // the second spans half + 19 to L - 10. Both are therefore exactly half wide.
        const float half = (L - 29.0f) / 2.0f;
        const std::wstring all = EffectsOnlyFilter ? L"Alle Effekte" : TreesOnlyFilter ? L"Alle Trees" : L"Alle Objekte";
        const std::wstring filter = FavoritesFolderDisplayName(CollectionFilter);
        DrawButton(UiRect{10.0f, 199.0f, half + 10.0f, 226.0f}, L"\u25BE " + (CollectionFilter.empty() ? all : filter),
                   !CollectionFilter.empty(), true, false, {filter});
        DrawButton(UiRect{half + 19.0f, 199.0f, L - 10.0f, 226.0f}, L"+ Neuer Ordner", false, true, false);
        // At most six collections get rows, however many the catalogue holds.
        const std::size_t rows = std::min<std::size_t>(Catalogue.collections.size(), 6);
        for (std::size_t u = 0; u < rows; ++u) {
            const std::wstring& name = Catalogue.collections[u];
            const UiRect row = CollectionRowRect(u);
            const bool builtIn = name == kBuiltInCollection;
            const std::wstring shown = FavoritesFolderDisplayName(name);
            // Rows that are not built in give up 30 px on the right for their trash button. The
            // active row is the one whose name matches the filter, ignoring case.
            DrawCollectionRow(*this, UiRect{row.left, row.top, row.right - (builtIn ? 0.0f : 30.0f), row.bottom}, shown,
                              EqualsIgnoringCase(name, CollectionFilter));
            if (!builtIn) DrawTrashButton(CollectionRemoveRect(u));
        }
    }
    DrawLibraryRows();
    DrawLibraryScrollbar();
}

void EditorApp::DrawLibraryRows() {
    const float L = LeftPanelRect.right;
    const float top = LibraryListTop();
    const float h = LibraryRowHeight();
    const int n = LibraryVisibleRows();
    // The map tab counts the filtered map indices. Other tabs count object rows.
    const int count = static_cast<int>(LibraryTab == 0 ? VisibleMapRows.size() : ObjectRows.size());
    // The scroll offset is clamped before the loop, so FirstVisibleRow + u stays inside the list.
    ClampLibraryScroll();
    // The loop stops at whichever comes first: the visible row count or the end of the list.
    for (int u = 0; u < n && FirstVisibleRow + u < count; ++u) {
        const int row = FirstVisibleRow + u;
        // Each row is h high minus a 2 px gap and leaves 24 px on the right for the scrollbar.
        const UiRect r{10.0f, top + h * static_cast<float>(u), L - 24.0f, top + h * static_cast<float>(u + 1) - 2.0f};
        if (LibraryTab == 0) {
            // VisibleMapRows holds indices into MapLibrary. Selection compares against that
            // library index, not against the row number.
            const int mapIndex = VisibleMapRows[static_cast<std::size_t>(row)];
            const MapLibraryEntry& entry = MapLibrary[static_cast<std::size_t>(mapIndex)];
            const bool selected = mapIndex == SelectedMap;
            if (selected) DrawFilledRect(r, UiPalette::SelectedRow);
            const bool favourite = MapFavorites.Contains(MapFolderKey(entry.path));
            DrawButton(UiRect{r.right - 25.0f, r.top + 2.0f, r.right - 2.0f, r.bottom - 2.0f},
                       favourite ? L"\u2605" : L"\u2606", favourite, true, false);
            // Only the last path component is shown, and local projects get a dot in front.
            std::wstring name = std::filesystem::path(entry.path).filename().wstring();
            if (IsLocalProject(entry)) name = L"\u25CF " + name;
            DrawVerbatimText(name, ToRect(r.left + 9.0f, r.top, r.right - 28.0f, r.bottom),
                             selected ? UiPalette::Text : UiPalette::RowText, 0x8824, true, false);
            continue;
        }
        // ObjectRows holds positions in Catalogue.entries, which is what SelectedObjectRow is
        // compared against.
        const int position = ObjectRows[static_cast<std::size_t>(row)];
        const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(position)];
        const bool selected = position == SelectedObjectRow;
        if (selected) DrawFilledRect(r, UiPalette::SelectedRow);
        const UiRect thumb{r.left + 4.0f, r.top + 4.0f, r.left + h - 6.0f, r.bottom - 4.0f};
        DrawFilledRect(thumb, UiPalette::ThumbnailGround);
        std::wstring file = std::filesystem::path(entry.modelPath).filename().wstring();
        // Everything from the first ':' is cut, then the extension after the last '.' is kept. For
        // example, "tree.spt:2" becomes "tree.spt" and then ".spt"; a name without a dot shows
        // nothing.
        file = file.substr(0, file.find(L':'));
        const std::size_t dot = file.rfind(L'.');
        DrawUiText(dot == std::wstring::npos ? std::wstring() : file.substr(dot),
                   ToRect(thumb.left, thumb.top, thumb.right, thumb.bottom), UiPalette::Muted, 0x25, true, false);
        const UiRect star = LibraryRowStarRect(u);
        // The two 21 px text lines are centred in the row, with the offset truncated to whole
        // pixels. Example: h = 60 gives an offset of 8.
        const float y = r.top + static_cast<float>(static_cast<int>((h - 44.0f) / 2.0f));
        // Favourite colouring wins over selected colouring.
        const D3DCOLOR nameColour =
            entry.favorite ? UiPalette::Accent : selected ? UiPalette::Text : UiPalette::RowText;
        DrawVerbatimText(entry.name, ToRect(thumb.right + 8.0f, y, star.left - 6.0f, y + 21.0f), nameColour, 0x8824,
                         true, false);
        std::wstring second = entry.type;
        const std::wstring collection = FavoritesFolderDisplayName(entry.collection);
        // The collection is appended to the type only when it has a display name.
        if (!collection.empty()) second += L"  \u00B7  " + collection;
        DrawUiText(second, ToRect(thumb.right + 8.0f, y + 20.0f, star.left - 6.0f, y + 41.0f), UiPalette::Muted,
                   0x8024, true, false, {collection});
        DrawButton(star, entry.favorite ? L"\u2605" : L"\u2606", entry.favorite, true, false);
    }
}

}  // namespace qor
