#pragma once
// The editor's one application object. Every subsystem works on its plain members; its
// member functions live in the folder of the subsystem that owns them. The order of the
// members is their construction order and so the reverse of their destruction order: the
// workers at the top are destroyed last, after everything that might still talk to them.
//
// Sections: records of the object | members, in their fixed order | member functions by
// owning folder (app, view, ui, effects, gfx, online, capture).

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3d9.h>
#include <shellapi.h>
// clang-format on

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "core/MapModel.h"
#include "core/ProfileFiles.h"
#include "core/UndoStep.h"
#include "core/UserFiles.h"
#include "editor/app/AppRecords.h"
#include "editor/effects/EffectEditorState.h"
#include "editor/effects/EffectValidator.h"
#include "editor/effects/MseEffect.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxStudioRefresh.h"
#include "editor/gfx/MsaMotion.h"
#include "editor/gfx/MsmRaceData.h"
#include "editor/gfx/NpcCatalogue.h"
#include "editor/online/BannerStrip.h"
#include "editor/online/UpdateChecker.h"
#include "editor/ui/BrushSettings.h"
#include "editor/ui/LibraryRecords.h"
#include "editor/ui/MapFavoriteSet.h"
#include "editor/ui/ObjectDragState.h"
#include "editor/ui/ObjectClipboard.h"
#include "editor/ui/ObjectSelection.h"
#include "editor/ui/TextTextures.h"
#include "editor/ui/TextureCatalogue.h"
#include "editor/ui/UndoHistory.h"
#include "editor/ui/UiRect.h"
#include "editor/view/DecodedShadow.h"
#include "editor/view/Gr2Model.h"
#include "editor/view/MapEnvironment.h"
#include "editor/view/ObjectPicking.h"
#include "editor/view/SceneModelCache.h"
#include "editor/view/FarSectors.h"
#include "editor/view/SectorMesh.h"
#include "editor/view/ViewCamera.h"

namespace qor {

struct JobRunState;  // editor/app/JobFile.h
class TreeModel;     // editor/view/TreeModel.h

struct ToolbarButtonState {
    bool active = false;
    bool enabled = true;
};

// The loading window shown while a map opens.
struct LoadingWindowState {
    HWND window = nullptr;
    std::wstring stepText;
    std::wstring detailText;
    float progress = 0.0f;
};

// The Win32 tool windows and their page state, first part.
struct ToolWindowSet {
    HWND mapTools = nullptr;
    HWND environment = nullptr;
    HWND newMap = nullptr;
    HWND help = nullptr;
    HWND settings = nullptr;
    int settingsPage = 0;
    int mapToolsScroll = 0;
    bool mapToolsShown = false;
};

// The GFX studio window and its page, second part of the tool window set.
struct GfxStudioWindow {
    HWND window = nullptr;
    int page = 0;
    bool attachmentOptions = false;  // the Equipment page shows the advanced attachment fields
};

class EditorApp {
public:
    EditorApp();
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // ---- Members, in their fixed order (row numbers of the member table) ----

    // 1, 2: online update check
    UpdateChecker Updates;
    HWND UpdatesWindow = nullptr;
    // 3
    UiRect FooterUpdateLinkRect;
    // 4
    std::wstring LastUpdateVersionShown;
    // 5
    std::uint64_t OverlayUploadCount = 0;
    // 6, 7: job mode
    std::wstring JobPath;  // non-empty = job mode
    int JobExitCode = 0;
    // 8, 9
    HINSTANCE Instance = nullptr;
    HWND MainWindow = nullptr;
    // 10
    LoadingWindowState Loading;
    // 11
    float InspectorScroll = 0.0f;  // 0..InspectorScrollRange()
    bool InspectorScrollDragging = false;
    float InspectorLayoutValue = -1.0f;
    std::vector<UiRect> FooterLinkRects;
    // 12
    bool BannerClickable = false;
    // 13
    int ClientWidth = 1440;
    int ClientHeight = 900;
    // 14
    bool Running = true;
    bool Minimised = false;
    // 15, 16
    std::wstring CapturePath;  // non-empty = capture mode
    std::wstring PendingScreenshotPath;
    // 17
    ToolWindowSet ToolWindows;
    // 18
    bool PanOwnedByRightButton = false;
    // 19
    GfxStudioWindow GfxStudio;
    // 20
    bool FillingControls = false;
    // 21
    bool AutoSaveOn = false;
    // Steady clock in nanoseconds, on the scale of SteadyNanoseconds (the seam is set later).
    std::int64_t LastAutoSaveCheck =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // 22
    bool AttributeBrushOn = false;
    bool AttributeErase = false;
    bool AttributeOverlayOn = false;
    bool WaterBrushOn = false;
    bool WaterErase = false;
    std::int32_t WaterHeight = 10200;
    // 23 to 25: object drag and asset preview tree (added with their Parts)
    ObjectDragState ObjectDrag;
    bool EffectsOnlyFilter = false;
    bool TreesOnlyFilter = false;
    std::unique_ptr<TreeModel> PreviewTree;
    // Library thumbnails by lower-case model path (default pool: released before a reset).
    std::unordered_map<std::wstring, IDirect3DTexture9*> ThumbnailCache;
    std::unordered_set<std::wstring> FailedThumbnails;
    // 26
    std::unique_ptr<MseEffect> PreviewEffect;
    // 27
    EffectEditorState EffectEditor;
    // 28
    std::unordered_map<std::wstring, bool> EffectCheckResults;
    // 29
    EffectValidator EffectChecks;
    // 30
    bool EffectQueueNeedsRebuild = true;
    int EffectPendingRow = -1;
    // 31
    float InspectorTransformStep = 10.0f;
    // 32
    bool InvertMouseHorizontal = true;
    bool InvertMouseVertical = true;
    bool InvertPanHorizontal = false;
    bool InvertPanVertical = false;
    // 33
    bool MapImageMode = false;
    // 34
    bool LowercaseFileNames = false;
    // 35
    unsigned AttributeOverlayBits = 1;
    // 36 to 40: GFX studio
    bool GfxMode = false;
    bool GreenScreen = false;
    bool GfxPaused = false;
    bool GfxCharacterShown = true;
    bool GfxPresetFlag = true;
    bool GfxCharacterControls = false;
    GfxState Gfx;
    std::unique_ptr<GfxActor> GfxCharacter;
    std::vector<std::unique_ptr<GfxActor>> GfxFigures;
    int SelectedGfxFigure = -1;
    std::vector<MsmPart> GfxArmorParts;
    std::vector<MsmPart> GfxHairParts;
    std::vector<std::wstring> GfxPresetNames;
    bool AutoPresetBackedUp = false;  // the automatic preset backs the file up once per run
    std::wstring GfxPresetsFile;      // empty: the user file next to the program
    bool GfxControlsAvailable = false;  // the client data hold every motion the controls need
    bool GfxControlsWanted = false;     // switch the controls on after the next good build
    std::vector<std::wstring> GfxMotions;
    // Space and the keys 1 to 6 as they were in the previous frame.
    std::array<bool, 7> GfxKeyStates{};
    MsaMotionCache GfxMotionScripts;
    // The NPC catalogue of the client's npclist.txt; the figures themselves are GfxFigures.
    std::vector<NpcCatalogEntry> NpcCatalogue;
    // 41
    std::int32_t CaptureFrameCounter = 0;
    // The report of the scenario running now (null when none): capture mode writes the answers
    // it gives in place of questions, dialogs, menus and modal loops into it.
    std::ostream* CaptureReport = nullptr;
    // Told the name of every scenario routine, summary and scene just before it runs, so a test
    // sees which ran and in what order; it returns false to stand in for it. Empty: the name
    // goes to the debugger output.
    std::function<bool(const char* scenario)> ScenarioSeam;
    // When not empty, the next frame saves its whole back buffer there before Present (a forced
    // frame of the capture helpers) and records in CaptureFrameSaved whether that worked.
    std::wstring CaptureFramePath;
    bool CaptureFrameSaved = false;
    // 42
    IDirect3D9* Direct3D = nullptr;
    IDirect3DDevice9* Device = nullptr;
    // 43 (44, the box-selection start, is in Selection)
    PickBuffer PickBuffers;
    // 45
    HFONT LargeFont = nullptr;
    HFONT MediumFont = nullptr;
    HFONT SmallFont = nullptr;
    // Widths of shown texts in those fonts, in interface pixels, by font kind and text.
    std::unordered_map<std::wstring, int> LabelWidths;
    // The tooltip window of the toolbar buttons whose label has no room (null until one needs
    // it), and the text each button's tip shows (empty: none), by toolbar index.
    HWND ToolbarTips = nullptr;
    std::array<std::wstring, 15> ToolbarTipTexts;
    std::array<RECT, 15> ToolbarTipRects{};
    // 46
    TextTextureCache TextTextures;
    // 47
    D3DPRESENT_PARAMETERS PresentParameters{};
    // 48: sector meshes with the one index buffer they share; terrain textures and their
    // scale records by slot number (entry 0 = no texture)
    std::vector<SectorMesh> SectorMeshes;
    IDirect3DIndexBuffer9* TerrainIndexBuffer = nullptr;
    IDirect3DIndexBuffer9* FarIndexBuffer = nullptr;  // the one of every sector's small form
    std::vector<IDirect3DTexture9*> TerrainTextures;
    std::vector<std::array<float, 4>> TerrainTextureScales;
    // Sectors holding device objects, their bytes, the budget for them and a use clock.
    std::vector<int> ResidentSectors;
    std::size_t SectorResourceBytes = 0;
    std::size_t SectorResourceBudget = kDefaultSectorResourceBudget;
    std::uint64_t SectorUseClock = 0;
    std::uint64_t SectorEvictions = 0;
    // In a parallel projection, sectors narrower than this many pixels use their small form.
    int SmallSectorPixels = kFarSectorPixels;
    // 49
    MapEnvironment Environment;
    // 50 (decoded shadows and further terrain lists: added with their Parts)
    int WaterQuadCount = 0;
    int ShadowSectorCount = 0;
    int SharedShadowSize = 0;
    std::vector<DecodedShadow> DecodedShadows;  // one per sector, with its decoded flag
    std::vector<bool> ShadowDecoded;
    int TerrainSectorsDrawn = 0;  // by the last terrain pass, after skipping those out of view
    // Sectors whose splat masks were built, sectors whose masks were patched after painting,
    // and applications of the armed brush, since the program began: work counts for tests
    // and benchmarks.
    std::uint64_t SectorTextureBuilds = 0;
    std::uint64_t SectorMaskUpdates = 0;
    std::uint64_t BrushApplications = 0;
    // 51
    bool ShowWater = true;
    bool ShowShadows = true;
    bool ShowEnvironment = true;
    bool ShowTerrain = true;
    // 52
    bool TerrainSeamPreview = false;
    // 53: the layout's scroll and status-bar values
    UiRect UpdateButtonRect;
    float InspectorScrollGrab = 0.0f;  // while dragging: mouse y minus thumb top at the press
    int InspectorContentKey = 0;       // a change resets the scroll
    UiRect DiscordLinkRect;
    UiRect WebsiteLinkRect;
    // 54
    BannerStrip Banners;
    // 55: the layout's rectangles, all written by LayoutUi
    bool BannerPlaceholderShown = false;  // set by the painter each frame
    int PaintedUpdateState = 0;           // the update checker's state, read once a frame
    UiRect HeaderRect;
    UiRect BannerRect;  // all zero when the header has no room
    UiRect LanguageButtonRect;
    UiRect ToolbarBandRect;
    UiRect LeftPanelRect;
    UiRect RightPanelRect;
    UiRect StatusBarRect;
    UiRect ViewportRect;  // the 3D view
    UiRect SearchBoxRect;
    UiRect LeftToggleRect;
    UiRect RightToggleRect;
    UiRect ShowCharacterRect;
    std::array<UiRect, 2> ObjectKindRects{};
    std::array<UiRect, 2> InspectorModeRects{};
    std::array<UiRect, 2> MapTabRects{};
    std::array<UiRect, 2> MapTabCloseRects{};
    std::array<UiRect, 2> MapSourceRects{};
    std::array<UiRect, 2> LibraryFilterRects{};
    std::array<UiRect, 4> TopViewButtonRects{};
    std::vector<UiRect> ToolbarButtonRects;  // always 15, by toolbar index (= icon kind)
    std::vector<UiRect> BrushToolRects;
    UiRect SelectModeRect;
    UiRect RadiusSliderRect;
    UiRect StrengthSliderRect;
    UiRect HolesSliderRect;
    bool NoiseBrushShown = false;
    std::vector<UiRect> BrushShapeRects;
    std::vector<UiRect> OutputToggleRects;
    // 56
    MapFavoriteSet MapFavorites;
    // 57
    bool ResourceMapFavorites = false;
    bool OwnMapFavorites = false;
    bool OwnMaps = false;
    bool LeftPanelExpanded = true;
    bool RightPanelExpanded = true;
    // 58
    bool TerrainBrushOn = false;
    // 59
    std::wstring MapRoot;
    std::wstring ClientRoot;
    std::wstring ServerAttrDirectory;
    std::wstring MinimapDirectory;
    std::wstring EnvironmentDirectory;
    // 60
    std::vector<MapLibraryEntry> MapLibrary;
    std::vector<int> VisibleMapRows;  // the map rows: indices into MapLibrary
    std::vector<int> ObjectRows;      // catalogue positions
    std::vector<int> TextureRows;     // texture catalogue indices
    int FirstVisibleRow = 0;
    bool SearchActive = false;
    // the collection filter last used for objects, trees and effects
    std::array<std::wstring, 3> KindCollectionFilters;
    std::unordered_map<std::wstring, ObjectListViewState> ObjectListStates;
    std::wstring ActiveObjectListKey;
    // 61, 62: asset-root maps, asset-root favourites, own projects, own favourites
    std::array<MapListState, 4> MapListStates;
    int ActiveMapListState = -1;
    // 63
    float ObjectRowHeight = 52.0f;
    float TextureRowHeight = 52.0f;
    int SelectedMap = -1;
    std::wstring SearchText;
    // 64
    int NewMapWidth = 2;
    int NewMapHeight = 2;
    // 65, 66
    std::wstring StatusText = L"Bereit";
    // The names in StatusText (maps, objects, collections, files), shown as written. They hold
    // only while StatusText is still the text SetStatus gave them with.
    std::vector<std::wstring> StatusNames;
    std::wstring StatusNamesText;
    std::wstring GrannyStatus = L"nicht gefunden";
    // 67: 0 maps, 1 objects, 2 textures
    int LibraryTab = 0;
    // 68
    AssetCatalogue Catalogue;
    // 69
    int SelectedObjectRow = -1;
    std::wstring CollectionFilter;
    // 70
    TextureCatalogue Textures;
    // The texture browser's folder view: the folder shown, empty when none; without a folder
    // the map's own textures or, when off, the whole catalogue.
    std::wstring SelectedTextureFolder;
    bool MapTexturesView = true;
    // Keys of the texture thumbnails in ThumbnailCache, oldest first; at most
    // kTextureThumbnailLimit, the oldest going first.
    std::deque<std::wstring> TextureThumbnailOrder;
    static constexpr std::size_t kTextureThumbnailLimit = 512;
    // 71 to 74 (texture browser: added with its Part; the chosen texture's path as its
    // catalogue entry stores it, empty when none); the preview model, the map-view
    // character (the hair is bound to the body) and the scene model cache
    std::wstring SelectedTexture;
    Gr2Model PreviewModel;
    Gr2Model CharacterBody;
    Gr2Model CharacterHair;
    bool CharacterLoaded = false;
    SceneModelCache SceneModels;
    // 75
    float PreviewYaw = 0.4f;
    float PreviewPitch = -0.18f;
    float PreviewZoom = 1.0f;
    // 76
    MapDocument Document;
    // 77, 78
    std::array<MapTab, 2> Tabs;
    int ActiveTab = 0;
    // 79
    BrushSettings Brush;
    bool ShowGrid = false;
    bool ShowObjectMarkers = false;
    bool ShowCharacter = true;
    bool Wireframe = false;
    // 80
    ViewCamera Camera;
    // Seams of the walk: a key held while the main window has the focus, and the steady
    // clock in nanoseconds (every clock of the editor, tick counts included). Empty =
    // GetAsyncKeyState and the real clocks.
    std::function<bool(int virtualKey)> KeyHeldSeam;
    std::function<std::int64_t()> ClockSeam;
    // 81
    bool OrbitDragging = false;
    bool PanDragging = false;
    bool BrushStrokeActive = false;
    POINT DragStart{0, 0};
    // 82
    UndoStep PendingStep;
    std::vector<UndoStep> UndoList;  // oldest first, at most kUndoLimit
    std::vector<UndoStep> RedoList;  // oldest first
    UndoHistory History;
    // 83
    ObjectSelection Selection;
    // 84
    int TypedInspectorField = -1;
    bool ReplaceOnNextKey = false;
    std::wstring TypedText;
    // 85: not part of a map tab, so it survives tab switches
    ObjectClipboard Clipboard;
    // The rest of the input state (the hover point is Camera.BrushHover/BrushHoverPoint).
    bool NamingNewFolder = false;
    bool MoveSelectionIntoNewFolder = false;
    std::wstring DraggedEntryPath;
    std::wstring HeldTexturePath;
    POINT ListPressPoint{0, 0};
    bool ListDragStarted = false;
    int DraggedSlider = 0;  // 0 none, 1 radius, 2 strength, 3 holes
    PlacementState Placement;
    bool TexturePaintingOn = false;
    // The group member list: the live selection when it was opened, and its first shown row.
    bool SelectedObjectListOpen = false;
    std::vector<int> SelectedObjectListMembers;
    int SelectedObjectListFirstRow = 0;
    bool LibraryThumbDragging = false;
    float LibraryThumbGrab = 0.0f;  // mouse y minus the thumb's top when the drag began
    // A key down as GetKeyState sees it, answered by KeyHeldSeam when a test set it.
    bool KeyIsDown(int virtualKey) const;
    // A key down right now (GetAsyncKeyState), for loops that read no messages; answered by
    // KeyHeldSeam when a test set it.
    bool AsyncKeyIsDown(int virtualKey) const;

    // Set once the settings file was read: only then may shutdown write it, so a start that
    // fails early never replaces the user's settings with the defaults.
    bool SettingsLoaded = false;
    // Where LoadSettings and SaveSettings keep the settings file; empty: the program's folder.
    std::wstring SettingsFolder;

    // The system's millisecond tick count (GetTickCount64), or the clock seam's milliseconds.
    std::uint64_t TickCount() const;

    // The shell call behind OpenHttpsLink; a test answers it instead of starting a browser.
    // Empty: ShellExecuteW.
    std::function<bool(const std::wstring& address)> ShellOpenSeam;

    // Every popup menu is shown here: the chosen command (TrackPopupMenu with TPM_RETURNCMD)
    // or 0. A test answers PopupMenuSeam with the menu and the screen point instead; in job
    // mode nothing is shown and 0 comes back.
    std::function<UINT(HMENU menu, POINT screenPoint)> PopupMenuSeam;
    UINT ChoosePopupMenuCommand(HMENU menu, POINT screenPoint, UINT extraFlags = 0);

    // Every question of AskUser is put here when a test set it (text, caption, box type), in
    // place of the message box and of the job-mode answer.
    std::function<int(const std::wstring& text, const wchar_t* caption, UINT type)> AskUserSeam;

    // The folder dialog of PickFolder: a test answers with true and a folder, or false for a
    // cancel, in place of the shell's dialog. Empty: the dialog (none in job mode).
    std::function<bool(const std::wstring& title, std::wstring& folder)> PickFolderSeam;
    // The open and save file dialogs: a test answers with true and a path, or false for cancel;
    // `path` holds the suggestion on the way in.
    std::function<bool(bool save, std::wstring& path)> ChooseFileSeam;

    // The colour dialog of ChooseColour: a test answers with true and a colour, or false for
    // a cancel. Empty: the common dialog (none in job mode).
    std::function<bool(COLORREF& colour)> ChooseColourSeam;

    // The modal loop of the atlas options window: a test drives the window, made hidden, with
    // messages in its place; whatever it leaves open is closed. Empty: the message loop (none
    // in job mode).
    std::function<void(HWND window)> ModalLoopSeam;

    // The open-file dialog of PickOpenFile: a test gets the filter's display name and answers
    // with true and a path, or false for a cancel. Empty: the common dialog (none in job mode).
    std::function<bool(const std::wstring& filterName, std::wstring& path)> OpenFileSeam;

    // ---- app: start-up, loop and main window ----
    bool Initialize(HINSTANCE instance, int showCommand);
    int Run();
    LRESULT HandleMainWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsJobMode() const { return !JobPath.empty(); }
    bool IsCaptureMode() const { return !CapturePath.empty(); }
    bool IsMapLoaded() const { return !Document.folderPath.empty(); }
    // The close sequence of the main window; returns with the editor still open when the
    // user keeps it (or a save fails).
    void CloseMainWindow();
    // A translated message box owned by the main window (or `owner`). A job run shows none and
    // takes `jobModeAnswer` instead, which callers choose so that nothing is lost.
    // `names` (map, collection and file names) are shown as written inside the translated text.
    int AskUser(const std::wstring& text, const wchar_t* caption, UINT type, int jobModeAnswer, HWND owner = nullptr,
                const std::vector<std::wstring>& names = {});
    // AskUser outside capture mode; in capture mode nothing is asked (no box, no seam) and
    // `captureAnswer` (IDYES or IDOK) is given and noted in the running report.
    int AskUserUnlessCapture(const std::wstring& text, const wchar_t* caption, UINT type, int jobModeAnswer,
                             int captureAnswer, HWND owner = nullptr);
    // The shell's folder dialog over the main window, title as given; true when an existing
    // file-system folder was chosen, whose path goes to `path` (else left as it was).
    bool PickFolder(const std::wstring& title, std::wstring& path);
    // The colour dialog, full open, starting from `colour`, with the program's 16 custom
    // colours; true and the chosen colour in `colour` on OK, else `colour` is left as it was.
    bool ChooseColour(COLORREF& colour, HWND owner);
    // An existing file through the open-file dialog with one filter (display name and
    // pattern, used as they stand); the working folder is kept. True and the path on OK.
    // A title is translated; none leaves the dialog's own.
    bool PickOpenFile(const wchar_t* filterName, const wchar_t* pattern, HWND owner, std::wstring& path,
                      const wchar_t* title = nullptr);
    // Nothing is shown in a job run (false). `filter` holds pairs of display name and pattern;
    // the title is used as it stands, a null or empty one leaves the dialog's own.
    bool ChooseFile(HWND owner, bool save, const wchar_t* filter, const wchar_t* defaultExtension,
                    const std::wstring& folder, std::wstring& path, const wchar_t* title = nullptr);
    // Opens a web address in the user's browser. Only "https://" addresses with a host and
    // nothing a shell could read as more than one word are opened; false when refused or when
    // the shell failed.
    bool OpenHttpsLink(const std::wstring& address);

    // ---- app: device ----
    bool CreateDevice();
    bool ResetDevice();
    void ReleaseDeviceResources();

    // ---- app: settings and user files ----
    void LoadSettings();
    void SaveSettings();
    // Stores folder settings before they are taken over (StoreSettingTextsInFolder); true
    // without writing while user-file saves are held.
    bool StoreSettingTexts(const std::vector<ProfileText>& texts, std::wstring& message);
    // SettingsFolder, or the program's folder when it is empty.
    std::wstring SettingsFolderInUse() const;
    void DetectGrannyRuntime();
    std::wstring UserFileInExeFolder(UserFileKind kind) const;

    // ---- app: job runner ----
    int RunJob();
    bool RenderJobImage(const std::wstring& pngPath, int width, int height, bool assetMode, std::wstring& error);
    void RunJobRenderStep(JobRunState& state, const std::wstring& value);
    void RunJobAssetStep(JobRunState& state, const std::wstring& value);
    void RunJobMinimapsStep(JobRunState& state, const std::wstring& value);

    // ---- app: maps, tabs, outputs ----
    bool OpenLibraryMap(std::size_t index);
    // Moves the live state into the active tab's slot and leaves an empty map live.
    void StoreActiveMapTab();
    void SwitchMapTab(unsigned tab);
    // Answer 0 asks the user; IDYES, IDNO or IDCANCEL answer in advance. True when the tab is
    // closed or was empty.
    bool CloseMapTab(unsigned tab, int answer);
    // SaveMap with its backups, then the environment copy; the message of the step that failed.
    bool SaveMapWithEnvironment(MapDocument& document, std::wstring& message);
    // The environment window and the map tools panel, which belong to the map being left.
    void DestroyMapToolWindows();
    bool SaveActiveMap(bool showMessageBox);
    void LoadMapCharacter();
    void LoadSceneObjects(bool clearFirst);
    // Loads the entry's model, tree or effect (by the model file's extension) into the scene
    // cache under the id; false when it failed or the kind is unknown.
    bool CacheSceneModel(std::uint32_t id, const AssetEntry& entry);
    // The placed-tree and effect-instance counters from the objects not deleted.
    void CountPlacedInstances();
    void ClearSceneModels();
    bool ConfirmDiscardOrSaveActiveMap();
    // A new map in projects\<name>\map\<name>, opened at once; true once it was created, also
    // when it could not be opened.
    bool CreateNewMapProject(const std::wstring& name, int width, int height);
    void OpenNewMapDialogWithSize(int width, int height);
    // Saves the active map, then exports it with its assets into "exports" next to the program.
    void ExportActiveMapToExports();
    // One output file of the active map: into its own folder when `outputFolder` is empty,
    // else into outputFolder\<map name>\<relativeName>; never over a file without a backup.
    bool WriteMapOutput(const std::wstring& relativeName, const std::string& bytes, const std::wstring& outputFolder,
                        std::wstring& message);
    // The text of the environment copy in the environment output folder, its face names
    // resolving from there; empty when no copy is made. False with the message, and nothing
    // written, when a face cannot be named from there: the save is refused before it starts.
    bool EnvironmentCopyText(const MapDocument& document, std::string& text, std::wstring& message) const;
    // Writes a text made by EnvironmentCopyText (nothing for an empty one).
    bool WriteEnvironmentCopy(const MapDocument& document, const std::string& text, std::wstring& message);
    bool ExportEnvironmentCopy(const MapDocument& document, std::wstring& message);
    // Takes an environment file into the active map's live environment, unsaved; the source
    // file is never changed, and a refused file changes nothing.
    bool ImportEnvironmentFile(const std::wstring& path, std::wstring& message);
    // Keeps the map tools panel inside the left panel, shown only while it is marked shown and
    // the left panel is expanded.
    void PlaceMapToolsPanel();
    void AutoSaveTick();
    // The map tools panel's auto-save box: the next auto-save comes a full interval later.
    void SwitchAutoSave(bool on);
    // The export button's menu: the current map, or every map under the asset root.
    void ShowExportMenu(int x, int y);
    // Every map below MapRoot into a new batch folder in a folder the user picks, on a worker
    // thread behind a progress window with Cancel.
    void ExportAllMaps();

    // ---- app: tool windows (map tools, environment, new map, help) ----
    void ShowEnvironmentWindow();
    void ShowHelpPage(int page);
    void ShowSettingsWindow();
    void ShowSettingsPage(int page);
    void OnSettingsCommand(int controlId, int notification);
    // Checks and takes over the settings window's folders, all or none; false with the reason.
    bool ApplySettings(std::wstring& message);
    // Reloads everything read from the asset folder, from `folder` (already normalised).
    void ChangeAssetFolder(const std::wstring& folder);
    // Moves the camera target to game coordinates in metres (with the base position when
    // `global`); false and nothing moved outside the map or in a missing sector.
    bool GotoGamePosition(float x, float y, bool global);
    // Every WM_COMMAND of a tool window, routed by the window it came from; nothing while the
    // window's controls are being filled.
    void OnToolWindowCommand(HWND window, int controlId, int notification);
    void OnMapToolsCommand(int controlId);
    void OnEnvironmentCommand(int controlId, int notification);
    void OnNewMapDialogCommand(int controlId, int notification);

    // ---- app: capture and diagnostic switches at start-up ----
    void PublishCaptureBanner();
    void OpenCaptureMap();
    void RunCaptureSwitches();
    // Capture mode's answer in place of something modal: written to the running report as
    // "key=answer what" (what converted to UTF-8).
    void NoteCaptureAnswer(const char* key, const char* answer, const std::wstring& what);

    // ---- view: frame and map view passes ----
    void RenderFrame();
    void RenderMapView();
    void RenderAssetPreview();
    bool HasAssetPreview() const;
    // A catalogue position; loads the live preview of its model, tree or effect.
    void SelectLibraryItem(int position);
    void ReleaseAssetPreviews();
    // A 64 x 64 picture of a model or tree, owned by the caller; null when none can be made.
    IDirect3DTexture9* RenderAssetThumbnail(const AssetEntry& entry);
    // F5 forgets the cache and the effect checks; every other caller keeps them.
    void ReloadAssetCatalogue(bool forgetResults);
    void DrawPlacedObjects();
    void DrawPlacedEffects();
    void DrawMapCharacter();
    // The viewport rectangle in whole pixels, depth 0..1: where the map view is drawn.
    D3DVIEWPORT9 MapViewport() const;
    void SetViewportFromRect();
    void SetMapViewStates();

    // ---- view: camera, top view and the character walk ----
    void UpdateViewMatrices();
    float TopViewSpan() const;
    void ResetTopView();
    void ToggleTopView();
    void ZoomTopView(float notches, int mouseX, int mouseY);
    void ClampCameraTarget();
    float GroundHeightAt(float x, float z) const;
    void UpdateCharacterWalk();
    void SetSeamlessTerrainPreview(bool on);
    bool IsKeyHeld(int virtualKey) const;
    std::int64_t SteadyNanoseconds() const;

    // ---- view: terrain meshes, masks, textures and the terrain pass ----
    bool BuildSectorMesh(int sectorIndex);
    bool BuildTerrainMeshes();
    void RebuildDirtySectorMeshes();
    void ReleaseSectorMeshes();
    void ReleaseSectorTextures(SectorMesh& mesh);
    void BuildSectorTextures(int sectorIndex);
    // The mask layers of a mesh whose mode and mask size are set: made whole where there are
    // none, else patched where its stale tiles reach.
    void BuildSectorMasks(int sectorIndex);
    bool MasksNeedPowerOfTwo() const;
    void LoadTerrainTextures();
    void ReleaseTerrainTextures();
    void SetTerrainLayerBlend(bool textureAlpha, bool maskAlpha);
    // Sectors with heights whose box may show in the device's view, in list order;
    // `anyHeight`: the box reaches any height (for water above the terrain).
    std::vector<int> SectorsInView(bool anyHeight = false);
    // Make the sector's full or small form when it has none or it is out of date; false
    // when it cannot be drawn.
    bool EnsureSectorResident(int sectorIndex);
    bool EnsureFarSectorResident(int sectorIndex);
    // The full form of the sector, or with `smallForm` its small form, made first when needed.
    bool DrawFormOf(int sectorIndex, bool smallForm, TerrainDrawForm& form);
    // The current projection draws every sector narrower than the small-form threshold.
    bool SectorsDrawnFar();
    bool BuildFarSector(int sectorIndex);
    void ReleaseFarSector(SectorMesh& mesh);
    // Releases the least recently used sectors' device objects until at most `bytes` remain;
    // `keep` stays.
    void EvictSectorsBeyond(std::size_t bytes, int keep);
    void EvictSector(int sectorIndex);
    void ForgetUnneededDecodedShadows(int sectorIndex);
    void RecountSectorBytes(SectorMesh& mesh);
    bool WholeMapFitsSectorBudget() const;
    void DrawTerrain();
    void DrawTerrainGrid();

    // ---- view: passes of the map view that later parts fill in ----
    void ApplyEnvironmentLighting(bool character);
    void DrawSkybox();
    void DrawWater();
    void DrawObjectMarkers();
    void DrawSelectionHighlight();
    // Objects drawn in the screen rectangle; the object under the point or -1.
    IdSet PickObjectsInRect(float left, float top, float right, float bottom);
    int PickObjectAt(int x, int y);
    void DrawBrushRing();
    void DrawAttributeOverlay();
    void BuildSectorShadowTexture(int sectorIndex);
    void BuildSectorWaterVertices(int sectorIndex);
    bool BuildSharedEdgeShadow(int sectorIndex);
    bool DecodeSectorShadow(int sectorIndex);
    // Sizes the decoded shadow list to the sectors and fixes the shared shadow size from
    // the DDS headers; nothing when the list already fits.
    void PrepareDecodedShadows();
    bool UpdateAttributeOverlayTexture(int sectorIndex);

    // ---- view: device resources ----
    void ReleasePickBuffers();
    void ResetEnvironment();

    // ---- view: the map environment, its file and its text ----
    // An empty path finds the active map's own environment.
    void LoadEnvironment(const std::wstring& path = std::wstring());
    // The environment of `text`, its face names resolved from `base`; `chosen` is the file it
    // came from (its name is shown). `heldFaces`: the files of faces that the text leaves empty
    // because no text could name them, which stay set and changed.
    void LoadEnvironmentText(const std::string& text, const std::wstring& chosen, const std::wstring& base,
                             const std::array<std::wstring, 6>& heldFaces);
    // `unwritable`, when given, gets per face the file that no narrow text names from the map
    // folder (its text is left empty), and nothing for every other face.
    std::string EnvironmentBytes(std::array<std::wstring, 6>* unwritable = nullptr) const;
    std::array<std::string, 6> SkyboxFaceTexts(std::array<std::wstring, 6>* unwritable = nullptr) const;
    void ApplyLiveEnvironmentChange();

    // ---- ui: layout, painter and input ----
    // Every rectangle of the painted interface from the client size and the view state;
    // resets the inspector scroll when its content changes and clamps it.
    void LayoutUi();
    UiRect InspectorContentRect() const;
    float InspectorContentTop() const;
    float InspectorScrollRange() const;
    UiRect InspectorScrollThumbRect() const;
    // True when the press was taken by the inspector scrollbar.
    bool PressInspectorScrollbar(int x, int y);
    void DragInspectorScroll(int y);
    float LibraryListTop() const;
    // Collection row i (0..5) above the object list, and its remove button at the right end.
    UiRect CollectionRowRect(std::size_t row) const;
    UiRect CollectionRemoveRect(std::size_t row) const;
    UiRect LibraryRowStarRect(int visibleRow) const;
    // -2 the collection menu button, 0..5 a collection row, -1 nothing.
    std::int32_t HitCollectionArea(float x, float y) const;
    // One of the first `folders` (at most six) folder rows under the search box, or -1.
    std::int32_t HitFolderRow(float x, float y, std::size_t folders) const;
    // The list row under client y (first visible row counted in), -1 above the list.
    int LibraryRowAt(int y) const;
    bool HitFooterLink(int x, int y) const;
    bool PointInBanner(int x, int y) const;
    bool PointInExportButton(int x, int y) const;
    bool PointInLibraryList(int x, int y) const;
    bool PointInViewport(int x, int y) const;
    void CloseLoadingWindow();
    void OnKeyDown(WPARAM key);
    bool OnSearchKey(WPARAM key);
    void OnMapKey(WPARAM key);
    void DragViewByMouse(int dx, int dy);
    bool OnInspectorWheel(int delta, int x, int y);
    bool IsWaterBrushActive() const;
    // Terrain, texture or attribute brush on, or the water brush active.
    bool IsBrushArmed() const;
    void BeginBrushStroke(int x, int y);
    bool PickTerrainPoint(int x, int y, D3DXVECTOR3& point);
    void ContinueBrushStroke(int x, int y);
    // One application of the armed brush at world point (x, depth), merged into the pending
    // edit; the water brush's refusal, else empty.
    std::wstring ApplyArmedBrush(float x, float depth);
    void MergeIntoPendingEdit(const UndoStep& step);
    void Undo();
    void Redo();
    void OnChar(WPARAM character);
    void OnMouseMove(int x, int y, WPARAM keys);
    void OnMouseWheel(int delta, int x, int y);
    void OnLeftButtonDown(int x, int y, WPARAM keys, bool altHeld);
    // The press steps of the left button, in their order; each is true when it took the click.
    bool PressFooterOrHeader(int x, int y);
    bool PressPanelHeadings(int x, int y);
    bool PressTabsAndToggles(int x, int y);
    bool PressBrushPanel(int x, int y);
    bool PressCollectionsAndInspector(int x, int y);
    bool PressLibraryList(int x, int y);
    void RunToolbarAction(int button);
    void ShowCollectionMenu(int x, int y);
    // Presses in the map view: Alt drag, placement, brush, pick and box.
    void OnViewportLeftButtonDown(int x, int y, WPARAM keyFlags, bool altHeld);
    void OnLeftButtonUp(int x, int y);
    void OnLeftDoubleClick(int x, int y);
    void CommitPendingEdit();
    // Favourites and collections; each keeps the selected entry through the re-sort.
    // The collection menu of a right click in the objects list.
    void ShowObjectFavoritesMenu(int x, int y);
    // The search box takes the name of a new folder; Enter then calls CreateFolderFromPrompt.
    void BeginNewFolderPrompt(bool moveSelection);
    void CreateFolderFromPrompt();
    void ToggleLibraryFavorite(int position);
    void ToggleSelectedFavorite();
    // False when the favourites file could not be saved (the move is taken back).
    bool MoveSelectedToCollection(const std::wstring& name);
    void AddSelectedMapObjectToFavorites();
    void ScanMapLibrary();
    void RebuildLibraryList();
    bool LibraryEntryFilteredOut(std::size_t position) const;
    void ShowObjectLibrary(bool effects, bool trees);
    void ShowMapLibrary();
    void SaveMapListState();
    void SaveObjectListState(const std::wstring& anchorPath);
    std::wstring ObjectListStateKey() const;
    bool IsLocalProject(const MapLibraryEntry& entry) const;
    void ReleaseThumbnailTextures();
    void DrawUi();
    // The whole client area, no depth, lighting, fog or alpha test; alpha blending on.
    void SetUiDrawingStates();
    void DrawViewportPlaceholder();
    ToolbarButtonState ToolbarState(int index) const;
    void DrawViewOverlays();
    void DrawMapTabs();
    void DrawToolbar();
    void DrawBannerPlaceholder();
    void DrawTopViewControls();
    void DrawLibraryPanel();
    void DrawLibraryRows();
    void DrawInspector();
    void DrawBrushPanel(float x0, float y0, float noiseExtra);
    void DrawSectorCheck(float x0, float y0, float noiseExtra);
    void DrawStatusBar();
    // The status line's text with the names in it that translation must leave as they are.
    void SetStatus(const std::wstring& text, const std::vector<std::wstring>& names);
    // The status line as shown: translated around its names and paths.
    std::wstring ShownStatusText() const;
    void DrawFooterLink(const UiRect& rect, const std::wstring& label, bool discordGlyph);
    void DrawLanguageFlag(const UiRect& rect, int languageIndex);
    // The popup menu of the eight languages at the language button; a choice switches the
    // language, translates every open window again and saves the settings.
    void ShowLanguageMenu();
    void UpdateEffectValidation();
    void RenderNextThumbnail();

    // ---- ui: loading window and map favourites ----
    void ShowLoadingProgress(const std::wstring& stepText, const std::wstring& detailText, float progress);
    void LoadMapFavorites(const std::wstring& path = std::wstring());
    bool SaveMapFavorites(const std::wstring& path = std::wstring());
    std::wstring MapFavoritesFile(const std::wstring& path) const;  // the default file for an empty path
    void ToggleMapFavorite(std::size_t mapIndex, bool save);

    // ---- ui: object editing ----
    // The one way onto the undo list: an empty step is dropped (the redo list kept), any
    // other empties the redo list; the oldest step goes beyond kUndoLimit.
    void PushUndoStep(UndoStep step);
    // Drags of the selection (ObjectDragging.cpp): Alt + press on an object, or the
    // inspector's move button; the whole movement is one undo step.
    bool BeginObjectDragAt(int x, int y);
    void BeginGroupDrag();
    void UpdateObjectDrag(int x, int y, bool shiftHeld);
    // Does nothing when no drag runs; a cancel restores positions and the sectors' flags.
    void EndObjectDrag(bool commit);
    // Placement from the library (ObjectPlacement.cpp): one object and one undo step a click.
    void BeginPlacement();
    void PlaceObjectAt(int x, int y);
    void DrawPlacementPreview();
    bool OnObjectInspectorClick(int x, int y);
    // The live selected objects in ascending order: the set may name deleted objects and
    // indices past the end.
    std::vector<std::uint32_t> SelectedObjectIndices() const;
    void CopySelectedObjects();
    void PasteObjects();
    void DeleteSelectedObjects();
    void ApplyTransformField(int field, float value);
    float SelectionTransformValue(int field) const;
    void CommitInspectorValueEntry();
    bool PrimaryIsTree() const;
    void SnapSelectionToGround();
    // The group's mean x, y goes to the point; each object keeps its height above the ground.
    void MoveSelectionKeepingGroundOffset(float x, float y);
    void SelectSameTrees();
    void RandomRotateSelectedTrees();
    void DrawGroupMemberList();
    bool IsNoiseBrushActive() const;
    void SetBrushValueFromSlider(int x);

    // ---- ui: library panel helpers ----
    bool ViewportShowsMap() const;
    int LibraryRowCount() const;
    float LibraryRowHeight() const;
    int LibraryVisibleRows() const;
    void ClampLibraryScroll();
    UiRect LibraryScrollTrackRect() const;
    UiRect LibraryScrollThumbRect() const;
    bool OnLibraryScrollbarPress(int x, int y);
    void DragLibraryScrollThumb(int y);
    void ResizeLibraryRows(int notches, int y);

    // ---- ui: texture catalogue and browser ----
    void ShowTextureLibrary();
    void ShowTextureContextMenu(int x, int y);
    // A single press passes true: with a map open the chosen texture also starts painting.
    bool OnTextureBrowserClick(int x, int y, bool activatePainting);
    void StepTextureCatalogueScan();
    // At most one thumbnail load a frame, for the first visible row that has none.
    void LoadVisibleTextureThumbnails();
    // Paints with the selected texture (a new slot when the map has none for it), or with
    // `toggle` switches painting off again when it was on.
    void ActivateTexturePainting(bool toggle);
    // Asks, then removes a texture folder (textures tab) or an object collection.
    void RemoveFavoritesCollection(const std::wstring& name);
    // Sorts a texture into a folder (empty: out of every folder) and says whether it worked.
    bool MoveTextureToFolder(const std::wstring& path, const std::wstring& folder);
    void ResetTerrainRenderCaches(bool reloadTextures);
    // The texture inspector's slot buttons.
    void AddOrReplaceMapTexture(bool replace);
    void RemoveSelectedMapTextureSlot();
    // Why the map refused a texture: no .dds, no such file, or a full set.
    std::wstring TextureSlotRefusal(const std::wstring& path) const;

    // ---- ui: drawing primitives and text textures ----
    void DrawLine(float x1, float y1, float x2, float y2, D3DCOLOR colour);
    void DrawFilledRect(const UiRect& rect, D3DCOLOR colour);
    // The outline as four strips inside the rectangle.
    void DrawFrameRect(const UiRect& rect, D3DCOLOR colour, float thickness);
    // Draws the texture's used part (0, 0)..(u, v); nothing for a null texture.
    void DrawTexturedQuad(const UiRect& rect, IDirect3DTexture9* texture, float u, float v);
    // The cached texture of the text in the box, made on a miss; null when it cannot be made.
    const TextTexture* GetTextTexture(const std::wstring& text, const RECT& rect, D3DCOLOR colour, UINT flags,
                                      bool small, bool compact);
    // Untranslated: names and codes that must appear as they are.
    void DrawVerbatimText(const std::wstring& text, const RECT& rect, D3DCOLOR colour, UINT flags, bool small,
                          bool compact);
    // Translated around `names` and the paths in the text, which are drawn as written; without
    // prefix processing.
    void DrawUiText(const std::wstring& text, const RECT& rect, D3DCOLOR colour, UINT flags, bool small,
                    bool compact, const std::vector<std::wstring>& names = {});
    void DrawButton(const UiRect& rect, const std::wstring& label, bool active, bool enabled, bool compact,
                    const std::vector<std::wstring>& names = {});
    void DrawUndoRedoButton(const UiRect& rect, bool redo, bool enabled);
    void ReleaseTextTextures();
    // How the translated label fits `width` pixels: in its own font (the small one, or the
    // compact one when `compact`), else in the compact font, else not at all. Without fonts
    // (no device) every label keeps its own font.
    LabelForm FitUiLabel(const std::wstring& label, int width, bool compact);
    // The width of a shown (already translated) text in interface pixels; 0 without the font.
    int UiTextWidth(const std::wstring& shown, UiFontKind kind);
    // Whether a shown text fits the box in the font: one line within the width, or the lines it
    // breaks into (DT_WORDBREAK) or holds within the box. True without the font.
    bool UiTextFits(const std::wstring& shown, const RECT& rect, UINT flags, UiFontKind kind);
    // The font the text is drawn in: its own, or the next smaller one that fits, else compact.
    UiFontKind FittingFontKind(const std::wstring& shown, const RECT& rect, UINT flags, UiFontKind kind);
    // Tests: every translated text as drawn, with its box, flags and font.
    std::function<void(const std::wstring& shown, const RECT& rect, UINT flags, UiFontKind kind)> UiTextDrawnSeam;
    // The translated label as the tooltip of toolbar button `index` over its rectangle; an
    // empty label removes the tip.
    void SetToolbarTip(int index, const std::wstring& label);

    // ---- ui: painted controls ----
    void DrawSliderBar(const UiRect& rect, float value, float minimum, float maximum);
    void DrawInspectorScrollbar();
    void DrawTrashButton(const UiRect& rect);
    void DrawPlaceOnMapButton(const UiRect& rect, bool highlighted);
    void DrawLibraryScrollbar();
    void DrawTextureBrowser();
    void DrawTextureInspector();
    void DrawObjectInspector();

    // ---- effects ----
    void OpenEffectEditor();
    void OnEffectEditorCommand(int controlId, int notification);
    void RenderEffectEditorPreview();
    void ReleaseEffectEditorPreview();
    void RefreshEffectEditor();
    // Replaces the editor's script and preview; on failure both stay as they were.
    bool LoadEffectIntoEditor(const std::wstring& path, std::wstring& message);
    // Writes the loaded script with the adjustment burned in, and scaled MDE copies when the
    // shape changed, each with a backup; then reloads the target.
    bool SaveEffectFromEditor(const std::wstring& target, std::wstring& message);

    // ---- gfx ----
    void OpenGfxStudio();
    void RefreshGfxStudio();
    void OnGfxStudioCommand(int controlId, int notification);
    void OnGfxFilesDropped(HDROP drop, bool fromStudio);
    void ApplyGfxClassBase();
    void RebuildGfxActor();
    void SetUpGfxCapture(bool greenScreen);
    std::unique_ptr<GfxActor> BuildGfxActor(const GfxState& state, std::wstring& error);
    bool EquipGfxFile(int slot, const std::wstring& path);
    void ShowGfxStudioStatus();
    // Commits the edit in progress and ends every brush and the object placement.
    void SwitchOffMapTools();
    void AdvanceGfxClocks(float frameSeconds);
    void AdvanceGfxAnimations();
    void ApplyGfxSpecular();
    bool SetGfxCharacterControls(bool on);
    void UpdateGfxCharacterControls(float frameSeconds, bool moving);
    // Keys in the order Space, 1 .. 6.
    void ProcessGfxKeys(bool keysAllowed, const std::array<bool, 7>& keys);
    bool PlayGfxSkill(int index);
    void DrawGfxActors();
    void LoadMsmRaceData(const std::wstring& file, bool classFolderRule);
    std::wstring GfxPresetsFilePath() const;
    // An empty name saves interactively under the studio's preset name field.
    void SaveGfxPreset(const std::wstring& name);
    void LoadGfxPreset(const std::wstring& name);
    // The automatic preset, after a change of the character; never in capture mode.
    void StoreRecentGfxPreset();
    // NPC catalogue, client root and local figures.
    // Rebuilds the catalogue from an npclist.txt; the count goes to the status line.
    void LoadNpcList(const std::wstring& path);
    // Takes over an existing folder as client root: settings saved, NPC list and race part
    // lists read again, the set-up kept. False, with nothing changed, for anything else.
    bool ApplyGfxClientRoot(const std::wstring& folder);
    // Stands the studio's chosen catalogue entry in the map, east of the camera target.
    void AddGfxFigure();
    void ShowSelectedGfxFigure();

    // ---- gfx: studio refresh, file drops and screenshot (GfxStudioRefresh.cpp, GfxFileDrops.cpp,
    // GfxScreenshot.cpp) ----
    // The motions of the selected figure's folder, as list 977 shows them.
    std::vector<std::wstring> GfxFigureMotions;
    // The preset names and figure motions of the last refresh, read again only after a change.
    GfxRefreshCache GfxRefreshFiles;
    void RefreshGfxPlayback();
    // The open dialog of a GR2 slot 0..4; the chosen file is equipped.
    void ChooseGfxSlotFile(int slot);
    // An existing file; the title and the filter's display names are translated. Empty when
    // the user cancels. `filter` is a list of zero-terminated texts ending with an empty one.
    std::wstring ShowOpenFileDialog(HWND owner, const wchar_t* filter, const wchar_t* title,
                                    const std::wstring& folder);
    // Asks for a PNG file that the next full frame writes from the 3D view.
    void RequestGfxScreenshot();

    // ---- gfx: studio window and pages (GfxStudioWindow.cpp) ----
    // The page is clamped to 0..5 and kept while the studio is closed; nothing while it is.
    void ShowGfxStudioPage(int page);
    // Part of the opening: drops on the studio, the Equipment page's wings and shining slots
    // with the attachment fields, and the Playback page.
    void CreateGfxPlaybackControls();

    // ---- gfx: studio commands (GfxStudioCommands.cpp, GfxPlaybackCommands.cpp) ----
    // True when the Playback page or the Equipment page's wings, shining and attachment
    // controls took the command.
    bool OnGfxPlaybackCommand(int controlId, int notification);
    // The figure at `index` rebuilt with another motion, keeping its place, turn and label;
    // false with the assembly's error as the status text.
    bool ReplaceGfxFigureMotion(int index, const std::wstring& motion);
    // The selected figure to the metres typed in fields 980 and 981, turned by field 982.
    void MoveSelectedGfxFigure();
    // The map view takes over: GFX mode, the character controls and the keyboard focus.
    void FocusGfxPreview();

    // ---- view: shadow bake and map images ----
    // The shadow bake of the active map; false with the reason in `message`.
    bool BakeShadows(std::wstring& message);
    // The sector minimaps, atlas.dds and atlas.sub through the output writer; side 0: the
    // default atlas size. The outcome is the status line; a cancelled window leaves it as it was.
    void ExportMapImages(int requestedSide, bool showOptionsWindow);
    // The whole map from above, its longer side 512 pixels, as top-down A8R8G8B8 rows; false
    // and no pixels when it could not be rendered.
    bool RenderAtlasPreview(std::vector<std::uint32_t>& pixels, int& width, int& height);
    // The atlas options window, modal to the main window; true with the accepted size.
    bool ChooseAtlasSize(int& requestedSide);

    // ---- app: tool windows, continued ----
    void ShowNewMapDialog();
    void ShowHelpWindow();
    void ShowMapToolsPanel();

    // ---- online ----
    void ShowUpdatesWindow();
    void RefreshUpdatesWindow();

    // ---- capture: diagnostic scenarios ----
    void RunEffectBench();
    void RunAttributeBench();
    void RunHeightChecks();
    void RunDefaultChecks();
    void RunSelectionEffectChecks(std::ostream& report);
    void RunEffectChecks();
    void RunNewMapDialogChecks(std::ostream& report);
    void RunWaterShadowChecks(std::ostream& report);
    void RunTerrainViewChecks(std::ostream& report);
    void RunTerrainSeamChecks(std::ostream& report);
    void RunGfxSpecularChecks(std::ostream& report);
    void RunMapBrowserChecks(std::ostream& report);
    void RunAssetBrowserChecks(std::ostream& report);
    void RunFeedbackFixChecks(std::ostream& report);
    void RunObjectDragChecks(std::ostream& report);
    void RunGfxUsabilityChecks(std::ostream& report);
    void RunGfxExtrasChecks(std::ostream& report);
    void RunMapImageChecks(std::ostream& report);
    void RunLocalizedScreenshots();
    void RunResponsiveLayoutChecks();
    // The default checks' continuations, writing into the default report.
    void RunUiChecks(std::ostream& report);
    void RunWorkspaceChecks(std::ostream& report);

    // ---- capture: default and workspace checks, their helpers ----

    // ---- capture: UI checks' sections and helpers ----
    // What the UI checks' sections share: the report, the capture base path and its folder.
    struct UiCheckRun;
private:
    void RunUiHelpChecks(UiCheckRun& run);
    void RunUiTopViewChecks(UiCheckRun& run);
    void RunUiHeaderLayoutChecks(UiCheckRun& run);
    void RunUiInspectorSwitchChecks(UiCheckRun& run);
    void RunUiTextRenderingChecks(UiCheckRun& run);
    void RunUiModelBoundsChecks(UiCheckRun& run);
    // Sections built later; empty until then.
    void RunUiLibraryFixtureChecks(UiCheckRun& run);
    void RunUiLibraryListChecks(UiCheckRun& run);
    // False when no fixture map was made, and nothing after it may run.
    bool RunUiFixtureMapSetUp(UiCheckRun& run);
    void RunUiTextureSlotHistoryChecks(UiCheckRun& run);
    void RunUiScratchFavouritesChecks(UiCheckRun& run);
    void RunUiObjectTabGotoChecks(UiCheckRun& run);
    void RunUiAttributeInputEnvironmentChecks(UiCheckRun& run);
    void RunUiNewMapFavoritesChecks(UiCheckRun& run);
    void RunUiGfxStudioChecks(UiCheckRun& run);
    void RunUiCatalogueEffectsTreesChecks(UiCheckRun& run);
public:

    // ---- capture: effect bench and effect checks, their helpers ----
    // Until the effect check results hold `key`, 10 s at most, updating the validation and
    // dispatching messages meanwhile; whether the key is there at the end.
    bool WaitForEffectValidated(const std::wstring& key);

    // ---- capture: selection, tree tool and effect editor checks, their helpers ----

    // ---- capture: object drag and water and shadow checks, their helpers ----

    // ---- capture: attribute bench and height checks, their helpers ----

    // ---- capture: GFX studio probes and usability checks, their helpers ----

    // ---- capture: terrain view and seam checks, their helpers ----

    // ---- capture: asset browser checks, their helpers ----
    // While set, the object favourites file (and so the catalogue cache beside it) is this
    // file instead of the one beside the program.
    std::wstring ScratchFavoritesFile;
};

// Closes the loading window on every way out of a scope, an exception included.
class LoadingWindowGuard {
public:
    explicit LoadingWindowGuard(EditorApp& app) : app_(app) {}
    ~LoadingWindowGuard() { app_.CloseLoadingWindow(); }
    LoadingWindowGuard(const LoadingWindowGuard&) = delete;
    LoadingWindowGuard& operator=(const LoadingWindowGuard&) = delete;

private:
    EditorApp& app_;
};

// The loading window's procedure: paints the EditorApp's loading state; it cannot be closed.
LRESULT CALLBACK LoadingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The main window's procedure: finds the EditorApp stored with the window.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// True for an "https://" address with a host, no user name or password, and no blank, quote
// or control character.
bool IsHttpsAddress(const std::wstring& address);

// The transform field {1, 5, 3, 4, 2, 0}[row] that an inspector row edits; the row is
// clamped to 0..5 first.
int InspectorRowField(int row);

// A typed inspector value, a comma taken as the decimal point; false for an empty text,
// trailing characters, an overflow, infinity or NaN.
bool ParseInspectorValue(const std::wstring& text, float& value);

// Where mouse x lies along the slider, 0..1; the low end for a slider without width.
float SliderFraction(const UiRect& slider, int x);

// Position of the catalogue entry whose property path is `path`, compared as paths (either
// separator, ASCII case ignored); -1 when none is.
int CataloguePositionOfPath(const AssetCatalogue& catalogue, const std::wstring& path);

// True when the selected texture's catalogue entry is in a folder.
bool SelectedTextureInFolder(const EditorApp& app);

// A button face with a 16 x 16 icon of `kind` (0..16) and a label.
LabelForm DrawIconGlyph(EditorApp& app, const UiRect& rect, const std::wstring& label, int kind, bool active,
                        bool enabled);

}  // namespace qor
