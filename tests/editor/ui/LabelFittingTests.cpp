// Labels in the room they have: the symbols of the interface have glyphs in its font (through
// the prefix's fallback fonts), every toolbar label of the 1440 x 900 window either fits its
// button in the font it is drawn with or shows as the button's tooltip, and every label of the
// header, the side panels and the inspector fits its box, in all languages.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Translation.h"
#include "core/TranslationTable.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/Toolbar.h"
#include "tests/editor/ui/FontCoverage.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/support/LanguageScope.h"

namespace qor {
namespace {

HFONT InterfaceFont(int height) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
}

// The text drawn white on black in a 64 x 64 picture: the grey level of every pixel.
std::vector<std::uint8_t> Rendered(HFONT font, const std::wstring& text) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -64;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    PatBlt(dc, 0, 0, 64, 64, BLACKNESS);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutW(dc, 8, 8, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    std::vector<std::uint8_t> grey(64 * 64);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<const std::uint8_t*>(bits)[i * 4 + 1];
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return grey;
}

int Width(HFONT font, const std::wstring& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return (size.cx + 1) / 2;  // the fonts are twice the interface size
}

TEST(InterfaceFont, SymbolsOfTheLabelsAreDrawnNotBoxes) {
    const HFONT font = InterfaceFont(28);
    // A private-use character that no installed font has: the box a missing glyph becomes.
    const std::vector<std::uint8_t> missing = Rendered(font, L"\uE000");
    for (const wchar_t* symbol : {L"\u2605", L"\u2606", L"\u2610", L"\u2611", L"\u2191", L"\u2193", L"\u2194",
                                  L"\u25BE", L"\u25CF", L"\u25A6", L"\u25AC", L"\u2248", L"\u2295"}) {
        const std::vector<std::uint8_t> drawn = Rendered(font, symbol);
        int lit = 0;
        for (std::uint8_t g : drawn) lit += g > 128 ? 1 : 0;
        EXPECT_GT(lit, 4) << std::hex << static_cast<int>(symbol[0]);
        EXPECT_NE(drawn, missing) << "U+" << std::hex << static_cast<int>(symbol[0]) << " is drawn as a box";
    }
    DeleteObject(font);
}

TEST(ToolbarLabels, EachFitsItsButtonOrIsItsTooltipInEveryLanguage) {
    InputHarness h;
    ASSERT_TRUE(h.app->CreateDevice());
    h.app->ClientWidth = 1440;  // the default window
    h.app->ClientHeight = 900;
    h.app->LayoutUi();
    // The interface fonts are twice the interface size (text is drawn at double resolution).
    const HFONT small = InterfaceFont(28);
    const HFONT compact = InterfaceFont(22);

    struct Button {
        int index;
        const wchar_t* label;
        bool history;  // undo and redo: compact label right of a 24 px arrow
    };
    std::vector<Button> buttons;
    for (const ToolbarButton& b : kHeaderRowButtons) buttons.push_back({b.index, b.label, false});
    for (const ToolbarButton& b : kBandRowButtons) buttons.push_back({b.index, b.label, false});
    buttons.push_back({kUndoButton, L"Undo", true});
    buttons.push_back({kRedoButton, L"Redo", true});

    int shortened = 0, tips = 0;
    for (const wchar_t* code : {L"de", L"en", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"}) {
        test::LanguageScope language(code);
        h.app->RenderFrame();
        for (const Button& b : buttons) {
            const UiRect& r = h.app->ToolbarButtonRects[static_cast<std::size_t>(b.index)];
            const int room = b.history ? static_cast<int>(r.right) - (static_cast<int>(r.left) + 24)
                                       : static_cast<int>(r.right - 8.0f) - (static_cast<int>(r.left) + 36);
            const std::wstring shown = Translate(b.label);
            const LabelForm form = h.app->FitUiLabel(b.label, room, b.history);
            const std::wstring& tip = h.app->ToolbarTipTexts[static_cast<std::size_t>(b.index)];
            const std::string where = "button " + std::to_string(b.index) + " in " +
                                      std::string(code, code + 2);
            if (form == LabelForm::kIconOnly) {
                EXPECT_GT(Width(compact, shown), room) << where;
                EXPECT_EQ(tip, shown) << where;
                ++tips;
                continue;
            }
            EXPECT_TRUE(tip.empty()) << where;
            const bool ownIsCompact = b.history || form == LabelForm::kCompact;
            EXPECT_LE(Width(ownIsCompact ? compact : small, shown), room) << where;
            if (form == LabelForm::kCompact) {
                EXPECT_GT(Width(small, shown), room) << where;  // only when its own font is too wide
                ++shortened;
            }
        }
    }
    // The German "Rückgängig" has no room on the 64 px undo button: it is a tooltip.
    {
        test::LanguageScope german(L"de");
        h.app->RenderFrame();
        EXPECT_EQ(h.app->ToolbarTipTexts[kUndoButton], L"R\u00fcckg\u00e4ngig");
        wchar_t text[80] = {};
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.lpszText = text;
        tool.hwnd = h.app->MainWindow;
        tool.uId = kUndoButton;
        ASSERT_NE(h.app->ToolbarTips, nullptr);
        EXPECT_TRUE(SendMessageW(h.app->ToolbarTips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
        EXPECT_EQ(tool.rect.left, static_cast<LONG>(h.app->ToolbarButtonRects[kUndoButton].left));
        EXPECT_EQ(std::wstring(text), L"R\u00fcckg\u00e4ngig");
    }
    EXPECT_GT(shortened + tips, 0);
    DeleteObject(small);
    DeleteObject(compact);
    h.app->ReleaseDeviceResources();
}

// The shown text fits its box in the font it is drawn with: one line within the width, or the
// lines it breaks into (or holds) within the box.
bool FitsBox(EditorApp& app, const std::wstring& shown, const RECT& rect, UINT flags, UiFontKind kind) {
    const HFONT font = kind == UiFontKind::Compact ? app.SmallFont
                       : kind == UiFontKind::Small ? app.MediumFont
                                                   : app.LargeFont;
    const LONG width = 2 * (rect.right - rect.left);  // the fonts are twice the interface size
    const LONG height = 2 * (rect.bottom - rect.top);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    RECT box{0, 0, width, 0};
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box,
              DT_CALCRECT | DT_NOPREFIX | (flags & (DT_SINGLELINE | DT_WORDBREAK)));
    SelectObject(dc, old);
    DeleteDC(dc);
    return box.right <= width && box.bottom <= height;
}

using PanelViews = std::vector<std::pair<const char*, std::function<void()>>>;

// A catalogue entry, a collection and a map for the panels to show, and the views of the panels
// one after the other, each changing the last.
PanelViews PreparePanelViews(EditorApp& app) {
    app.ClientWidth = 1440;  // the default window
    app.ClientHeight = 900;
    app.LayoutUi();
    AssetEntry house;
    house.id = 7;
    house.name = L"house";
    house.type = L"Building";
    house.modelRelativePath = L"obj\\house.gr2";
    app.Catalogue.entries = {house};
    app.Catalogue.SortAndIndex();
    app.Catalogue.collections = {L"Favoriten"};
    app.MapLibrary = {{L"C:\\maps\\meadow", L"meadow"}};
    app.VisibleMapRows = {0};
    return {
        {"no map", [&] {}},
        {"map", [&] {
             app.Document.folderPath = L"C:\\maps\\meadow";
             app.Document.mapName = L"meadow";
             app.Document.settings.MapSize = {2, 2};
             app.Document.sectorGrid.resize(4);
             app.Document.placedObjects.resize(2);
             app.Document.placedObjects[0].propertyId = 7;
             app.Document.placedObjects[1].propertyId = 7;
             app.TerrainBrushOn = true;
         }},
        {"noise brush", [&] { app.Brush.Tool = 4; }},
        {"water brush", [&] { app.TerrainBrushOn = false; app.WaterBrushOn = true; }},
        {"one object", [&] {
             app.WaterBrushOn = false;
             app.Selection.primary = 0;
             app.Selection.selected = {0};
         }},
        {"two objects", [&] { app.Selection.selected = {0, 1}; }},
        {"objects tab", [&] {
             app.Selection.selected.clear();
             app.Selection.primary = -1;
             app.LibraryTab = 1;
             app.ObjectRows = {0};
             app.SelectedObjectRow = 0;
         }},
        {"objects tab, nothing chosen", [&] { app.SelectedObjectRow = -1; }},
        {"textures tab", [&] { app.LibraryTab = 2; }},
        {"GFX", [&] { app.LibraryTab = 0; app.GfxMode = true; }},
    };
}

// Back to the first view, for the next language.
void ResetPanelViews(EditorApp& app) {
    app.GfxMode = false;
    app.Document = MapDocument();
    app.TerrainBrushOn = false;
    app.Brush.Tool = 0;
}

// Every view in every language, one frame each; `shown` then reports what the frame drew wrongly.
void RenderEveryView(EditorApp& app, const PanelViews& views, const std::function<std::set<std::wstring>()>& shown) {
    for (const wchar_t* code : {L"de", L"en", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"}) {
        test::LanguageScope language(code);
        for (const auto& view : views) {
            view.second();
            app.LayoutUi();
            app.RenderFrame();
            for (const std::wstring& fault : shown()) {
                ADD_FAILURE() << std::string(code, code + 2) << ", " << view.first << ": " << fault;
            }
        }
        ResetPanelViews(app);
    }
}

TEST(PanelLabels, EveryLabelOfTheHeaderPanelsAndInspectorFitsInEveryLanguage) {
    InputHarness h;
    ASSERT_TRUE(h.app->CreateDevice());
    EditorApp& app = *h.app;
    const PanelViews views = PreparePanelViews(app);
    std::set<std::wstring> misfits;
    app.UiTextDrawnSeam = [&](const std::wstring& shown, const RECT& rect, UINT flags, UiFontKind kind) {
        if (!shown.empty() && !FitsBox(app, shown, rect, flags, kind)) misfits.insert(L"cut: " + shown);
    };
    RenderEveryView(app, views, [&] { return std::exchange(misfits, {}); });
    app.UiTextDrawnSeam = nullptr;
    app.ReleaseDeviceResources();
}

// Every character beyond ASCII that the painter draws, and every one of the translation table,
// is a glyph of the font it is drawn in or of a face that font takes through the prefix's links.
TEST(InterfaceGlyphs, EveryCharacterDrawnHasAGlyphInItsFont) {
    InputHarness h;
    ASSERT_TRUE(h.app->CreateDevice());
    EditorApp& app = *h.app;
    {
        const test::FontCoverage normal(app.LargeFont), small(app.MediumFont), compact(app.SmallFont);
        for (const auto& row : TranslationTable::Stored().Rows()) {
            for (const std::wstring& text : row.second) {
                const std::string missing = test::MissingGlyphs(small, text) + test::MissingGlyphs(compact, text);
                if (!missing.empty()) ADD_FAILURE() << "table text \"" << text << "\":" << missing;
            }
        }
        const PanelViews views = PreparePanelViews(app);
        std::set<std::wstring> boxes;
        app.UiTextDrawnSeam = [&](const std::wstring& shown, const RECT&, UINT, UiFontKind kind) {
            const test::FontCoverage& font =
                kind == UiFontKind::Compact ? compact : kind == UiFontKind::Small ? small : normal;
            const std::string missing = test::MissingGlyphs(font, shown);
            if (!missing.empty()) boxes.insert(shown + L" in " + font.Face() + (font.Links() ? L"" : L" (no links)") +
                                               L":" + std::wstring(missing.begin(), missing.end()));
        };
        RenderEveryView(app, views, [&] { return std::exchange(boxes, {}); });
        app.UiTextDrawnSeam = nullptr;
    }
    app.ReleaseDeviceResources();
}

}  // namespace
}  // namespace qor
