#pragma once
// The GFX studio's controls: the tables of every control with its kind, text, place and icon,
// the six slot cards of the Equipment page, and which controls belong to which page.

#include <windows.h>

#include <string>
#include <vector>

namespace qor {

inline constexpr wchar_t kGfxStudioClass[] = L"RevizerGFX";

constexpr int kGfxPageCount = 6;
constexpr int kGfxFirstPageButton = 1000;
constexpr int kGfxFramePanel = 1093;
constexpr int kGfxPageTitle = 1091;
constexpr int kGfxPageHint = 1092;
constexpr int kGfxStatusLine = 990;
constexpr int kGfxFocusPreview = 1090;
constexpr int kGfxAttachmentToggle = 1130;
constexpr int kGfxEquipmentNote = 1075;
constexpr int kGfxClassList = 950;
constexpr int kGfxGenderList = 951;
constexpr int kGfxClientRootField = 993;
constexpr int kGfxWeaponBoneField = 965;
constexpr int kGfxEquipmentPage = 4;

// Control ids shared by the studio's pages, commands and refresh.
constexpr int kGfxModeBox = 940;
constexpr int kGfxGreenScreenBox = 941;
constexpr int kGfxShowCharacterBox = 942;
constexpr int kGfxPauseBox = 943;
constexpr int kGfxArmorList = 953;
constexpr int kGfxHairList = 955;
constexpr int kGfxMotionList = 959;
constexpr int kGfxPresetNameField = 966;
constexpr int kGfxPresetList = 967;
constexpr int kGfxSavePreset = 968;
constexpr int kGfxLoadPreset = 969;
constexpr int kGfxNpcList = 974;
constexpr int kGfxAddNpc = 975;
constexpr int kGfxFigureList = 976;
constexpr int kGfxFigureMotionList = 977;
constexpr int kGfxFigureX = 980;
constexpr int kGfxFigureY = 981;
constexpr int kGfxFigureTurn = 982;
constexpr int kGfxLastFigureControl = 983;
constexpr int kGfxClientRootStatus = 994;
constexpr int kGfxArmorSlider = 1041;
constexpr int kGfxArmorLabel = 1042;
constexpr int kGfxWeaponSlider = 1044;
constexpr int kGfxWeaponLabel = 1045;
constexpr int kGfxResetReflections = 1048;
constexpr int kGfxSpeedSlider = 1051;
constexpr int kGfxSpeedLabel = 1052;
constexpr int kGfxControlsBox = 1053;
constexpr int kGfxControlsNote = 1054;
constexpr int kGfxSkillGroupList = 1057;
constexpr int kGfxMotionModeList = 1058;
constexpr int kGfxSkillGradeList = 1059;
constexpr int kGfxWingBoneField = 1070;
constexpr int kGfxWingOffsetField = 1071;
constexpr int kGfxArmorShiningBoneField = 1073;
constexpr int kGfxApplyAttachments = 1074;
constexpr int kGfxFirstSkillLine = 1080;
// The skill lines from kGfxFirstSkillLine on, on the Playback page.
constexpr int kGfxSkillLineCount = 6;

// The page title (control 1091) and hint (control 1092) of a page 0..5.
const wchar_t* GfxPageTitle(int page);
const wchar_t* GfxPageHint(int page);

// The controls of page 0..5, or with kGfxAttachmentOptions the attachment options of the
// Equipment page; built once.
constexpr int kGfxAttachmentOptions = kGfxPageCount;
const std::vector<int>& GfxPageControls(int list);

// The frame panel, the four switches, the six page buttons, the page title, hint, status line
// and focus button, and the controls of pages 0 to 3 and of the Equipment page's armour, hair
// and weapon slots with the weapon bone fields.
void CreateGfxStudioControls(HWND studio);
// The Equipment page's wings and shining slots and attachment option fields, and page 5.
void CreateGfxEquipmentAndPlaybackControls(HWND studio);
// The six slot cards behind their titles, choose and remove buttons and lists, at the bottom of
// the z-order; the attachment toggle; the frame panel and focus button put back at the bottom.
void LayoutGfxSlotCards(HWND studio);

// Replaces the items of a drop-down list in order, selects `selection` (outside the list: no
// selection) and makes its dropped list `droppedWidth` px wide (0: the width is left as it is).
void FillComboBox(HWND dialog, int controlId, const std::vector<std::wstring>& texts, int selection,
                  int droppedWidth = 560);

}  // namespace qor
