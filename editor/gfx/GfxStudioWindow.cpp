// The GFX studio window: its opening (place, controls, scroll layout, the character and the
// NPC list it starts with) and how a page is shown.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "editor/gfx/GfxStudioWindow.h"

#include <algorithm>
#include <vector>

#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "core/UserFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioLayout.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

namespace {

// These bounds cap the studio's outer size in PlaceGfxStudio. They also act as the whole work area
// when the system cannot report one.
constexpr int kStudioWidth = 680;
constexpr int kStudioHeight = 740;

// SWP_NOZORDER keeps the control's place in the stacking order, and SWP_NOACTIVATE keeps a move
// from taking activation.
void MoveStudioControl(HWND studio, int id, int x, int y, int width, int height) {
    SetWindowPos(GetDlgItem(studio, id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without a layout record the studio still works, only without scrolling and tooltips.
void AttachStudioLayout(HWND studio) {
    // Each failed step undoes the ones before it before the record is freed, so no property or
    // subclass is left pointing at deleted memory. The property is removed only after the subclass
    // could not be set.
    auto* layout = new GfxStudioLayout{};
    if (!SetPropW(studio, kGfxLayoutProperty, layout)) {
        delete layout;
        return;
    }
    if (!SetWindowSubclass(studio, GfxStudioLayoutProc, 1, reinterpret_cast<DWORD_PTR>(layout))) {
        RemovePropW(studio, kGfxLayoutProperty);
        delete layout;
        return;
    }
    ScrollGfxStudio(studio, *layout, 0);
}

}  // namespace

// The min against the work area keeps the clamp's low bound at or below its high bound. For
// example, work 0,0,1920,1040 and owner 100,100,900,700 give a size of 680 x 740. Then x =
// (100+900-680)/2 = 160, clamped to 0..1240, and y = (100+700-740)/2 = 30, clamped to 0..300, so
// the result is {160,30,840,770}.
RECT PlaceGfxStudio(const RECT& work, const RECT& owner) {
    const int width = std::min(static_cast<int>(work.right - work.left), kStudioWidth);
    const int height = std::min(static_cast<int>(work.bottom - work.top), kStudioHeight);
    const int x = std::clamp(static_cast<int>((owner.left + owner.right - width) / 2), static_cast<int>(work.left),
                             static_cast<int>(work.right) - width);
    const int y = std::clamp(static_cast<int>((owner.top + owner.bottom - height) / 2), static_cast<int>(work.top),
                             static_cast<int>(work.bottom) - height);
    return RECT{x, y, x + width, y + height};
}

std::wstring FindNpcListFile(const std::wstring& clientRoot, const std::wstring& assetRoot,
                             const std::wstring& programFolder) {
    for (const std::wstring* folder : {&clientRoot, &assetRoot, &programFolder}) {
        if (folder->empty()) continue;
        const std::wstring candidate = JoinPath(*folder, L"npclist.txt");
        if (IsRegularFile(candidate)) return candidate;
    }
    return {};
}

// A second call while the studio is open only brings the existing window forward.
void EditorApp::OpenGfxStudio() {
    if (GfxStudio.window != nullptr) {
        SetForegroundWindow(GfxStudio.window);
        return;
    }
    // This flag is tested again once a character exists, to decide whether the character controls
    // are turned on.
    GfxControlsWanted = true;
    GfxStudio.attachmentOptions = false;
    // The bar classes (trackbar, toolbar, status bar) must be registered before controls of those
    // classes are created.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    RegisterToolWindowClass(instance, kGfxStudioClass);
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{0, 0, kStudioWidth, kStudioHeight};
    RECT owner = work;
    // Without a main window, the owner is the work area itself, so the studio is centred on the
    // screen's work area.
    if (MainWindow != nullptr) GetWindowRect(MainWindow, &owner);
    const RECT place = PlaceGfxStudio(work, owner);

    // While this is true, OnGfxStudioCommand ignores the notifications that creating and filling
    // controls send. It must also be reset when creation fails.
    FillingControls = true;
    const HWND window = CreateWindowTranslated(WS_EX_TOOLWINDOW, kGfxStudioClass, L"GFX Studio",
                                               WS_CAPTION | WS_SYSMENU | WS_VSCROLL, place.left, place.top,
                                               place.right - place.left, place.bottom - place.top, MainWindow, nullptr,
                                               instance, this);
    if (window == nullptr) {
        FillingControls = false;
        return;
    }
    // The window is stored before the controls are built, because CreateGfxPlaybackControls reads
    // GfxStudio.window and does nothing while it is null.
    GfxStudio.window = window;
    ApplyToolWindowChrome(window);

    CreateGfxStudioControls(window);
    std::vector<std::wstring> classes;
    for (const wchar_t* name : {L"Krieger", L"Sura", L"Ninja", L"Schamane"}) classes.push_back(Translate(name));
    FillComboBox(window, kGfxClassList, classes, Gfx.Race);
    // Index 1 selects the female entry and index 0 the male one.
    FillComboBox(window, kGfxGenderList, {Translate(L"M\u00e4nnlich"), Translate(L"Weiblich")}, Gfx.Female ? 1 : 0);
    SetDlgItemTextW(window, kGfxClientRootField, ClientRoot.c_str());
    SetDlgItemTextW(window, kGfxWeaponBoneField, AnsiToWideWithFallback(Gfx.Bone).c_str());
    CreateGfxPlaybackControls();
    LayoutGfxSlotCards(window);
    AttachStudioLayout(window);
    FillingControls = false;

    // The recent preset is loaded only when no character exists yet and its Base file is still a
    // regular file; otherwise the class's base is applied.
    if (!GfxCharacter) {
        const std::wstring base =
            ReadPresetValue(GfxPresetsFilePath(), std::wstring(kGfxPresetSectionPrefix) + kRecentGfxPreset, L"Base");
        if (!base.empty() && IsRegularFile(base)) {
            LoadGfxPreset(kRecentGfxPreset);
        } else {
            ApplyGfxClassBase();
        }
    }
    if (GfxCharacter && GfxControlsWanted) SetGfxCharacterControls(true);
    // The NPC list is looked for only while the catalogue is empty, so reopening the studio does
    // not read it again.
    if (NpcCatalogue.empty()) {
        const std::wstring list = FindNpcListFile(ClientRoot, MapRoot, ExecutableFolder());
        if (!list.empty()) LoadNpcList(list);
    }
    RefreshGfxStudio();
    // GfxStudio.page is not reset on opening (unlike attachmentOptions), so the studio reopens on
    // the page last shown.
    ShowGfxStudioPage(GfxStudio.page);
    // A capture run builds and fills the studio but never shows it.
    if (!IsCaptureMode()) ShowWindow(window, SW_SHOW);
}

void EditorApp::CreateGfxPlaybackControls() {
    const HWND window = GfxStudio.window;
    if (window == nullptr) return;
    // The studio must accept dropped files before it receives WM_DROPFILES.
    DragAcceptFiles(window, TRUE);
    CreateGfxEquipmentAndPlaybackControls(window);
}

void EditorApp::ShowGfxStudioPage(int page) {
    const HWND window = GfxStudio.window;
    if (window == nullptr) return;
    // An out-of-range page number falls to the nearest valid page.
    page = std::clamp(page, 0, kGfxPageCount - 1);
    GfxStudio.page = page;
    GfxStudioLayout* layout = GfxStudioLayoutOf(window);
    // The view goes back to offset 0 before controls are shown and moved, and is scrolled again
    // after the content height matches this page.
    if (layout != nullptr) ScrollGfxStudio(window, *layout, 0);
    for (int button = 0; button < kGfxPageCount; ++button) {
        CheckDlgButton(window, kGfxFirstPageButton + button, button == page ? BST_CHECKED : BST_UNCHECKED);
    }
    for (int list = 0; list < kGfxPageCount; ++list) {
        for (int id : GfxPageControls(list)) ShowWindow(GetDlgItem(window, id), list == page ? SW_SHOW : SW_HIDE);
    }
    const bool options = page == kGfxEquipmentPage && GfxStudio.attachmentOptions;
    // The attachment options show only on the equipment page, and only while toggled on.
    for (int id : GfxPageControls(kGfxAttachmentOptions)) ShowWindow(GetDlgItem(window, id), options ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(window, kGfxFramePanel), page == kGfxEquipmentPage ? SW_HIDE : SW_SHOW);
    SetDlgItemTextTranslated(window, kGfxAttachmentToggle,
                             GfxStudio.attachmentOptions ? L"Hide attachment options" : L"Show attachment options");
    // The attachment fields push the note, the status line and the focus button down.
    MoveStudioControl(window, kGfxEquipmentNote, 24, options ? 772 : 612, 612, 34);
    // With options shown, the three controls move down by about 160 pixels: the note from 612 to
    // 772, the status line from 650 to 812 and the focus button from 654 to 816.
    MoveStudioControl(window, kGfxStatusLine, 16, options ? 812 : 650, 382, 44);
    MoveStudioControl(window, kGfxFocusPreview, 408, options ? 816 : 654, 236, 32);
    SetDlgItemTextTranslated(window, kGfxPageTitle, GfxPageTitle(page));
    SetDlgItemTextTranslated(window, kGfxPageHint, GfxPageHint(page));
    if (layout != nullptr) {
        // The content height follows whether the options are shown, so the scroll range covers the
        // moved controls.
        layout->contentHeight = options ? kGfxContentHeightWithOptions : kGfxContentHeight;
        ScrollGfxStudio(window, *layout, 0);
    }
    // FALSE skips erasing the background before the repaint.
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace qor
