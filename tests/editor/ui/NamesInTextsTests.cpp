// Names inside painted texts: the text around them is translated, the names themselves are
// drawn as written even when they hold words of the translation table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/UiPalette.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/support/LanguageScope.h"

namespace qor {
namespace {

class NamesInTexts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.app->CreateDevice());
        h.app->ClientWidth = 1440;
        h.app->ClientHeight = 900;
        h.app->LayoutUi();
    }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    // True when the status line's texture was made from exactly this text.
    bool StatusDrawnAs(const std::wstring& shown) {
        const EditorApp& app = *h.app;
        const int w = static_cast<int>(app.DiscordLinkRect.left - 12.0f) - 12;
        const int hgt = static_cast<int>(app.StatusBarRect.bottom) - static_cast<int>(app.StatusBarRect.top);
        return app.TextTextures.Find(TextTextureKey(shown, w, hgt, UiPalette::Muted, 0x8024 | DT_NOPREFIX,
                                                    UiFontKind::Small)) != nullptr;
    }

    InputHarness h;
    test::LanguageScope english{L"en"};
};

TEST_F(NamesInTexts, StatusLineKeepsTheNamesItWasGiven) {
    EditorApp& app = *h.app;
    AssetEntry entry;
    entry.name = L"Karten Texturen";
    entry.modelPath = L"C:\\lib\\Favoriten.txt";
    app.Catalogue.entries = {entry};
    app.Catalogue.SortAndIndex();
    app.SelectLibraryItem(0);
    app.RenderFrame();
    EXPECT_TRUE(StatusDrawnAs(L"Karten Texturen is valid and exportable; live preview coming for .txt."))
        << app.ShownStatusText();

    // The names belong to their text: a later text is translated whole.
    app.StatusText = L"Karten";
    app.RenderFrame();
    EXPECT_TRUE(StatusDrawnAs(L"Maps")) << app.ShownStatusText();

    // A path stays as written without being named.
    app.StatusText = L"Map geschlossen: C:\\Karten\\Texturen";
    app.RenderFrame();
    EXPECT_TRUE(StatusDrawnAs(L"Map closed: C:\\Karten\\Texturen")) << app.ShownStatusText();
}

TEST_F(NamesInTexts, CollectionAndSearchTextsAreDrawnAsWritten) {
    EditorApp& app = *h.app;
    AssetEntry entry;
    entry.id = 3;
    entry.name = L"well";
    entry.type = L"Building";
    entry.collection = L"Karten";
    app.Catalogue.entries = {entry};
    app.Catalogue.SortAndIndex();
    app.Catalogue.collections = {L"Favoriten", L"Texturen"};
    app.LibraryTab = 1;
    app.ObjectRows = {0};
    app.SelectedObjectRow = 0;
    app.CollectionFilter = L"Texturen";
    app.SearchText = L"Karten";
    app.LayoutUi();
    std::vector<std::wstring> drawn;
    app.UiTextDrawnSeam = [&](const std::wstring& shown, const RECT&, UINT, UiFontKind) { drawn.push_back(shown); };
    app.RenderFrame();
    app.UiTextDrawnSeam = nullptr;
    const auto has = [&](const std::wstring& text) { return std::count(drawn.begin(), drawn.end(), text) > 0; };
    EXPECT_TRUE(has(L"\u25BE Texturen"));                 // the filter button
    EXPECT_TRUE(has(L"Texturen"));                        // a user collection row
    EXPECT_TRUE(has(L"Favorites"));                       // the built-in folder in the interface language
    EXPECT_TRUE(has(L"Karten"));                          // the search box
    EXPECT_TRUE(has(Translate(L"Building") + L"  \u00B7  Karten"));  // the row's type and collection
}

}  // namespace
}  // namespace qor
