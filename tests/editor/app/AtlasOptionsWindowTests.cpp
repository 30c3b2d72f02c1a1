// The atlas options window, created hidden and driven by real messages: typed sizes, Export
// and Cancel, the preview's edge handles and wheel; and the export command running it
// through its modal seam. No device: under Wine a child window of a hidden main window that
// holds one breaks the X connection.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "editor/app/AtlasOptionsWindow.h"
#include "editor/app/EditorApp.h"
#include "editor/view/MapImages.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

std::wstring Text(HWND window, int id) {
    wchar_t text[128] = {};
    GetDlgItemTextW(window, id, text, 128);
    return text;
}

// A real edit message: WM_SETTEXT, which the field answers with its change notification.
void Type(HWND window, int id, const wchar_t* text) { SetDlgItemTextW(window, id, text); }

void Click(HWND window, int id) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// One options window over `sectorsX` x `sectorsY` sectors with warnings answered by a quiet app.
class AtlasWindow : public testing::Test {
protected:
    void Open(int sectorsX, int sectorsY, int size) {
        app_->AskUserSeam = [this](const std::wstring& text, const wchar_t*, UINT) {
            warnings_.push_back(text);
            return IDOK;
        };
        options_.app = app_.get();
        options_.sectorsX = sectorsX;
        options_.sectorsY = sectorsY;
        options_.size = size;
        window_ = CreateAtlasOptionsWindow(nullptr, GetModuleHandleW(nullptr), options_, false);
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(options_.previewWindow, nullptr);
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
    }

    void Mouse(UINT message, int x, int y, WPARAM flags = 0) {
        SendMessageW(options_.previewWindow, message, flags, MAKELPARAM(x, y));
    }
    std::pair<std::wstring, std::wstring> Fields() const {
        return {Text(window_, kAtlasWidthField), Text(window_, kAtlasHeightField)};
    }

    std::unique_ptr<EditorApp> app_ = MakeQuietApp();
    std::vector<std::wstring> warnings_;
    AtlasOptions options_;
    HWND window_ = nullptr;
};

TEST_F(AtlasWindow, OpensHiddenWithTheSizeInBothFieldsAndAFittedPreview) {
    Open(2, 1, 512);
    EXPECT_FALSE(IsWindowVisible(window_));
    EXPECT_EQ(options_.window, window_);
    EXPECT_EQ(SendMessageW(window_, WM_USER, 0, 0), 0x534B0001);
    RECT client{};
    GetClientRect(window_, &client);
    EXPECT_EQ(client.right, 720);
    EXPECT_EQ(client.bottom, 700);
    const auto* title = static_cast<const std::wstring*>(GetPropW(window_, kSourceLabelProperty));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(*title, L"Atlas / minimap export");

    EXPECT_EQ(Fields(), std::make_pair(std::wstring(L"512"), std::wstring(L"256")));
    EXPECT_EQ(Text(window_, kAtlasSizeLabel), Translate(L"Atlas size") + L": 512 x 256");
    for (const int id : {IDOK, IDCANCEL}) EXPECT_NE(GetDlgItem(window_, id), nullptr) << id;

    RECT preview{};
    GetWindowRect(options_.previewWindow, &preview);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&preview), 2);
    EXPECT_EQ(preview.left, 20);
    EXPECT_EQ(preview.top, 150);
    EXPECT_EQ(preview.right - preview.left, 680);
    RECT inner{};
    GetClientRect(options_.previewWindow, &inner);
    // About three quarters of the preview (measured while both bars were still shown), so the
    // picture needs no scrolling.
    EXPECT_LE(options_.zoom, std::min(inner.right / 512.0f, inner.bottom / 256.0f) * 0.72f);
    EXPECT_GE(options_.zoom, std::min((inner.right - 20) / 512.0f, (inner.bottom - 20) / 256.0f) * 0.72f);
    const RECT image = AtlasPreviewImageRect(options_);
    EXPECT_EQ(image.left, 20);
    EXPECT_LT(image.right, inner.right);
    EXPECT_EQ(options_.scrollX, 0);
    EXPECT_EQ(options_.scrollY, 0);
}

TEST_F(AtlasWindow, TypedSizesRewriteThePairAndExportTakesOnlyAPairOfTheRule) {
    Open(2, 1, 256);
    Type(window_, kAtlasWidthField, L"500");
    EXPECT_EQ(Fields(), std::make_pair(std::wstring(L"500"), std::wstring(L"250")));
    EXPECT_EQ(options_.size, 500);
    Type(window_, kAtlasHeightField, L"300");
    EXPECT_EQ(Fields(), std::make_pair(std::wstring(L"600"), std::wstring(L"300")));

    // Below 64: left as typed, the label gives the hint and Export refuses.
    Type(window_, kAtlasWidthField, L"30");
    EXPECT_EQ(Fields(), std::make_pair(std::wstring(L"30"), std::wstring(L"300")));
    EXPECT_EQ(Text(window_, kAtlasSizeLabel), Translate(L"Enter a whole number from 64 to 4096."));
    Click(window_, IDOK);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], L"Enter a whole number from 64 to 4096.");
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_FALSE(options_.accepted);

    // A height whose width would pass 4096 is left alone: 600 and 3000 are no pair.
    Type(window_, kAtlasWidthField, L"600");
    Type(window_, kAtlasHeightField, L"3000");
    EXPECT_EQ(Fields(), std::make_pair(std::wstring(L"600"), std::wstring(L"3000")));
    Click(window_, IDOK);
    EXPECT_EQ(warnings_.size(), 2u);
    EXPECT_TRUE(IsWindow(window_));

    Type(window_, kAtlasHeightField, L"1000");
    Click(window_, IDOK);
    EXPECT_EQ(warnings_.size(), 2u);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(options_.accepted);
    EXPECT_EQ(options_.size, 2000);
}

TEST_F(AtlasWindow, FieldTextsOtherThanPlainNumbersUpTo4096ReadAsZero) {
    Open(1, 1, 256);
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {{L"", 0},      {L"+500", 0}, {L"5 0", 0},    {L" 50", 0},   {L"-1", 0},
                 {L"4097", 0},  {L"0", 0},    {L"99999999999", 0}, {L"4096", 4096}, {L"0064", 64},
                 {L"1", 1}};
    for (const auto& c : cases) {
        options_.updatingFields = true;  // read the text as typed, without the rewrite
        Type(window_, kAtlasWidthField, c.text);
        options_.updatingFields = false;
        EXPECT_EQ(ReadDialogNumber(window_, kAtlasWidthField), c.value) << WideToUtf8(c.text);
    }
}

TEST_F(AtlasWindow, CancelAndCloseEndWithoutAccepting) {
    for (const bool cancel : {true, false}) {
        Open(1, 1, 256);
        if (cancel) {
            Click(window_, IDCANCEL);
        } else {
            SendMessageW(window_, WM_CLOSE, 0, 0);
        }
        EXPECT_FALSE(IsWindow(window_)) << cancel;
        EXPECT_FALSE(options_.accepted) << cancel;
        EXPECT_EQ(options_.previewWindow, nullptr);
    }
}

TEST_F(AtlasWindow, BottomHandleOfATallMapSetsTheHeightWithinLimits) {
    Open(1, 2, 512);
    const RECT image = AtlasPreviewImageRect(options_);
    const int middleX = (image.left + image.right) / 2;
    // Not on a handle: nothing starts.
    Mouse(WM_LBUTTONDOWN, middleX, (image.top + image.bottom) / 2, MK_LBUTTON);
    EXPECT_FALSE(options_.dragging);

    Mouse(WM_LBUTTONDOWN, middleX, image.bottom + 5, MK_LBUTTON);
    ASSERT_TRUE(options_.dragging);
    EXPECT_TRUE(options_.draggingBottom);
    EXPECT_EQ(GetCapture(), options_.previewWindow);
    // Twenty screen pixels up: the height shrinks by 20 / zoom atlas pixels.
    Mouse(WM_MOUSEMOVE, middleX, image.bottom + 5 - 20, MK_LBUTTON);
    const int height = 512 + static_cast<int>(-20.0f / options_.zoom);
    EXPECT_EQ(options_.size, height);
    EXPECT_EQ(Fields(), std::make_pair(std::to_wstring((height + 1) / 2), std::to_wstring(height)));
    EXPECT_EQ(Text(window_, kAtlasSizeLabel),
              Translate(L"Atlas size") + L": " + std::to_wstring((height + 1) / 2) + L" x " + std::to_wstring(height));

    Mouse(WM_MOUSEMOVE, middleX, 30000, MK_LBUTTON);
    EXPECT_EQ(Fields(), std::make_pair(std::wstring(L"2048"), std::wstring(L"4096")));
    Mouse(WM_LBUTTONUP, middleX, 30000);
    EXPECT_FALSE(options_.dragging);
    EXPECT_EQ(GetCapture(), nullptr);
    Mouse(WM_MOUSEMOVE, middleX, 0);
    EXPECT_EQ(options_.size, 4096);  // no drag, no change
}

TEST_F(AtlasWindow, RightHandleDraggedToTheLeftEdgeGivesTheSmallestAtlas) {
    Open(2, 1, 1024);
    const RECT image = AtlasPreviewImageRect(options_);
    Mouse(WM_LBUTTONDOWN, image.right - 10, (image.top + image.bottom) / 2, MK_LBUTTON);
    ASSERT_TRUE(options_.dragging);
    EXPECT_FALSE(options_.draggingBottom);
    Mouse(WM_MOUSEMOVE, 0, (image.top + image.bottom) / 2, MK_LBUTTON);
    EXPECT_EQ(Fields(), std::make_pair(std::wstring(L"64"), std::wstring(L"32")));
    // Losing the capture ends the drag as well.
    ReleaseCapture();
    EXPECT_FALSE(options_.dragging);
}

TEST_F(AtlasWindow, WheelNotchesScrollThreeLinesAndShiftScrollsAcross) {
    Open(1, 1, 256);
    Type(window_, kAtlasWidthField, L"4096");  // far larger than the preview at the fitted zoom
    ASSERT_EQ(options_.size, 4096);
    const auto wheel = [&](int delta, WPARAM keys) {
        POINT p{10, 10};
        ClientToScreen(options_.previewWindow, &p);
        SendMessageW(options_.previewWindow, WM_MOUSEWHEEL,
                     MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))), MAKELPARAM(p.x, p.y));
    };
    wheel(-120, 0);
    EXPECT_EQ(options_.scrollY, 72);
    wheel(-240, MK_SHIFT);
    EXPECT_EQ(options_.scrollX, 144);
    wheel(60, 0);  // less than a notch
    EXPECT_EQ(options_.scrollY, 72);
    wheel(120, 0);
    EXPECT_EQ(options_.scrollY, 0);
    wheel(120, 0);  // clamped at the top
    EXPECT_EQ(options_.scrollY, 0);
    // The handles move with the picture.
    const RECT image = AtlasPreviewImageRect(options_);
    EXPECT_EQ(image.left, 20 - 144);
    SendMessageW(options_.previewWindow, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(options_.scrollY, 0);
    SendMessageW(options_.previewWindow, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(options_.scrollY, 0);
}

// The export command: the window on the map's sector counts through the modal seam, the main
// window disabled while it is open; Cancel leaves everything, Export goes on to render.
TEST(AtlasExportCommand, RunsTheWindowModallyAndExportsOnlyWhenAccepted) {
    test::TempFolder folder;
    InputHarness h;
    test::ViewMapSpec spec;
    spec.sectorsX = 2;
    const std::wstring map = test::WriteViewMap(folder.Path(), L"meadow", spec);
    h.app->MapLibrary.push_back({map, L"meadow"});
    ASSERT_TRUE(h.app->OpenLibraryMap(0));
    h.app->StatusText = L"before";

    struct Seen {
        std::wstring width, height;
        bool mainEnabled = true;
        bool visible = true;
    } seen;
    bool accept = false;
    h.app->ModalLoopSeam = [&](HWND window) {
        seen.width = Text(window, kAtlasWidthField);
        seen.height = Text(window, kAtlasHeightField);
        seen.mainEnabled = IsWindowEnabled(h.app->MainWindow) != FALSE;
        seen.visible = IsWindowVisible(window) != FALSE;
        if (accept) Type(window, kAtlasWidthField, L"128");
        Click(window, accept ? IDOK : IDCANCEL);
    };
    h.app->ExportMapImages(0, true);
    EXPECT_EQ(seen.width, L"512");
    EXPECT_EQ(seen.height, L"256");
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_FALSE(seen.visible);
    EXPECT_TRUE(IsWindowEnabled(h.app->MainWindow));
    EXPECT_EQ(h.app->StatusText, L"before");

    // Accepted: the export runs (and fails here, where there is no device).
    accept = true;
    h.app->ExportMapImages(0, true);
    EXPECT_EQ(h.app->StatusText, Translate(L"Atlas/minimap export failed."));
    EXPECT_TRUE(IsWindowEnabled(h.app->MainWindow));

    // A job has nobody to answer the window: nothing is exported.
    h.app->ModalLoopSeam = nullptr;
    h.app->StatusText = L"before";
    h.app->ExportMapImages(0, true);
    EXPECT_EQ(h.app->StatusText, L"before");
}

}  // namespace
}  // namespace qor
