// The UI checks of the default checks: their frame, and the help window, top view, header
// layout and inspector switch checks. They drive the editor's own handlers, synchronously,
// before the message loop starts.

#include "editor/capture/UiChecks.h"

#include "editor/app/SettingsFile.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/WindowCapture.h"

namespace qor {

namespace {

// Help window controls: the page buttons (1110 + page), the text blocks and the close button.
constexpr int kHelpEditingPageButton = 1111;
constexpr int kHelpFourthTextBlock = 1123;
constexpr int kHelpCloseButton = 1113;

// Ctrl and Shift are read from the keyboard when every bit of the key flags is set.
constexpr WPARAM kKeysFromKeyboard = static_cast<WPARAM>(-1);
constexpr WPARAM kMiddleButtonHeld = MK_MBUTTON;

constexpr float kHeaderBandBottom = 66.0f;
constexpr float kToolbarBandTop = 66.0f;

int Truncated(float value) { return static_cast<int>(value); }

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The user's settings, map-list filters and map favourites as the checks found them. The end
// of the checks puts them back and saves the settings, also when a check throws on the way, so
// the temporary folders and filters of the checks never stay in the user's settings file.
class UiCheckSettingsKeeper {
public:
    explicit UiCheckSettingsKeeper(EditorApp& app)
        : app_(app),
          settings_(TakeStoredSettings(app)),
          favorites_(app.MapFavorites),
          target_(app.Camera.Target),
          seamPreview_(app.TerrainSeamPreview) {}
    UiCheckSettingsKeeper(const UiCheckSettingsKeeper&) = delete;
    UiCheckSettingsKeeper& operator=(const UiCheckSettingsKeeper&) = delete;

    ~UiCheckSettingsKeeper() {
        try {
            PutBack();
        } catch (...) {
            // A destructor must not throw; what could be put back is.
        }
    }

private:
    void PutBack() {
        const bool mapRootChanged = app_.MapRoot != settings_.mapRoot;
        const bool seamsChanged = app_.TerrainSeamPreview != seamPreview_;
        const bool favoritesChanged = app_.MapFavorites.keys != favorites_.keys;
        const bool listChanged = favoritesChanged || TakeStoredSettings(app_).flags != settings_.flags;
        PutBackStoredSettings(app_, settings_);
        app_.GfxCharacterShown = app_.ShowCharacter;
        // The file first: what follows reloads and may fail.
        app_.SaveSettings();
        if (mapRootChanged) app_.ChangeAssetFolder(settings_.mapRoot);
        if (seamsChanged) {
            // The switch does its work only on a change.
            app_.TerrainSeamPreview = !seamPreview_;
            app_.SetSeamlessTerrainPreview(seamPreview_);
        }
        if (favoritesChanged) {
            app_.MapFavorites = favorites_;
            app_.SaveMapFavorites();
        }
        if (app_.LibraryTab != 0) app_.ShowMapLibrary();
        if (listChanged) app_.ScanMapLibrary();
        app_.Camera.Target = target_;
        app_.LayoutUi();
        app_.UpdateViewMatrices();
    }

    EditorApp& app_;
    StoredSettingValues settings_;
    MapFavoriteSet favorites_;
    D3DXVECTOR3 target_;
    bool seamPreview_;
};

}  // namespace

void ClickRectCentre::operator()(const UiRect& rect) const {
    const int x = Truncated((rect.left + rect.right) * 0.5f);
    const int y = Truncated((rect.top + rect.bottom) * 0.5f);
    app.OnLeftButtonDown(x, y, kKeysFromKeyboard, false);
    app.OnLeftButtonUp(x, y);
}

void EditorApp::RunUiChecks(std::ostream& report) {
    UiCheckRun run{report, CapturePath, FolderOf(CapturePath)};
    const UiCheckSettingsKeeper keeper(*this);
    TakeUiNewMapFavoritesStart(*this, run);
    ResourceMapFavorites = false;
    OwnMapFavorites = false;
    // The inspector and library checks click into both side panels; the keeper collapses
    // them again when the user had them so.
    LeftPanelExpanded = true;
    RightPanelExpanded = true;
    LayoutUi();

    RunUiHelpChecks(run);
    RunUiTopViewChecks(run);
    RunUiHeaderLayoutChecks(run);
    RunUiInspectorSwitchChecks(run);
    RunUiTextRenderingChecks(run);
    RunUiModelBoundsChecks(run);
    RunUiLibraryFixtureChecks(run);
    RunUiObjectTabGotoChecks(run);
    RunUiAttributeInputEnvironmentChecks(run);
    RunUiNewMapFavoritesChecks(run);
    RunUiGfxStudioChecks(run);
    RunUiCatalogueEffectsTreesChecks(run);
}

void EditorApp::RunUiHelpChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const auto capture = [&](const wchar_t* suffix) {
        return CaptureWindowToPng(Device, ToolWindows.help, run.base + suffix);
    };
    ShowHelpWindow();
    ShowHelpPage(1);
    flag("dark_help_capture", capture(L".help.png"));
    const HWND help = ToolWindows.help;
    flag("help_navigation_editing_maps_pages",
         help != nullptr && SendDlgItemMessageW(help, kHelpEditingPageButton, BM_GETCHECK, 0, 0) == BST_CHECKED &&
             GetDlgItem(help, kHelpFourthTextBlock) != nullptr);
    ShowHelpPage(0);
    flag("dark_help_navigation_capture", capture(L".help-navigation.png"));
    ShowHelpPage(2);
    flag("dark_help_maps_capture", capture(L".help-maps.png"));
    // Without a help window the command would be routed as one of another closed tool window.
    if (help != nullptr) OnToolWindowCommand(help, kHelpCloseButton, 0);
    flag("help_close_button", ToolWindows.help == nullptr);
}

void EditorApp::RunUiTopViewChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const bool topView = Camera.TopView;
    const float zoom = Camera.TopViewZoom;
    const float centreX = Camera.TopViewCentreX;
    const float centreZ = Camera.TopViewCentreY;
    const float distance = Camera.Distance;
    LibraryTab = 0;
    Camera.TopView = true;
    ResetTopView();
    UpdateViewMatrices();
    const float projectionScale = Camera.Projection._11;

    const int cx = Truncated((ViewportRect.left + ViewportRect.right) * 0.5f);
    const int cy = Truncated((ViewportRect.top + ViewportRect.bottom) * 0.5f);
    OnMouseWheel(WHEEL_DELTA, cx, cy);
    UpdateViewMatrices();
    flag("overview_wheel_zoom_keeps_top_view", Camera.TopView && Camera.TopViewZoom > 1.0f &&
                                                   Camera.Projection._11 > projectionScale &&
                                                   Camera.Distance == distance);

    PanDragging = true;
    DragStart = POINT{cx, cy};
    const float panX = Camera.TopViewCentreX;
    const float panZ = Camera.TopViewCentreY;
    OnMouseMove(cx + 10, cy + 8, kMiddleButtonHeld);
    PanDragging = false;
    flag("overview_middle_pan_keeps_top_view",
         Camera.TopView && (Camera.TopViewCentreX != panX || Camera.TopViewCentreY != panZ));

    // The "Ganze Map" overlay button; the press alone does its work.
    const UiRect& fit = TopViewButtonRects[3];
    OnLeftButtonDown(Truncated(fit.left + 8.0f), Truncated(fit.top + 8.0f), kKeysFromKeyboard, false);
    flag("overview_fit_button",
         Camera.TopViewZoom == 1.0f && Camera.TopViewCentreX == static_cast<float>(Document.WorldSizeX() * 0.5));

    // Kept for the inspector checks, which run in the top view and put it back.
    run.savedTopView = topView;
    run.savedTopViewZoom = zoom;
    run.savedTopViewCentreX = centreX;
    run.savedTopViewCentreZ = centreZ;
}

void EditorApp::RunUiHeaderLayoutChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const std::vector<UiRect>& header = ToolbarButtonRects;
    if (header.size() < 15) {
        flag("history_buttons_below_main_navigation", false);
        flag("navigation_effects_next_to_objects_help_rightmost", false);
        return;
    }
    flag("history_buttons_below_main_navigation",
         header[6].top >= kHeaderBandBottom && header[6].left > MapTabRects[1].right);
    flag("navigation_effects_next_to_objects_help_rightmost",
         header[13].left > header[3].right && header[13].top == kToolbarBandTop + 6.0f &&
             header[0].left > header[9].right && header[9].left > header[12].right && header[10].right == 0.0f);
}

void EditorApp::RunUiInspectorSwitchChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    const ClickRectCentre click{*this};
    click(InspectorModeRects[1]);
    flag("inspector_texture_switch", LibraryTab == 2);
    flag("inspector_textures_capture", CaptureBackBufferPng{this, run.base}(L".textures.png"));
    click(InspectorModeRects[0]);
    flag("inspector_terrain_switch", LibraryTab == 0 && !TexturePaintingOn);

    const bool showCharacter = ShowCharacter;
    const UiRect row = ShowCharacterRect;
    click(row);
    flag("character_toggle_under_display_options", row.left >= RightPanelRect.left && OutputToggleRects.size() >= 4 &&
                                                       row.top > OutputToggleRects[2].bottom &&
                                                       ShowCharacter != showCharacter);
    click(ShowCharacterRect);

    Camera.TopView = run.savedTopView;
    Camera.TopViewZoom = run.savedTopViewZoom;
    Camera.TopViewCentreX = run.savedTopViewCentreX;
    Camera.TopViewCentreY = run.savedTopViewCentreZ;
    UpdateViewMatrices();
}

}  // namespace qor
