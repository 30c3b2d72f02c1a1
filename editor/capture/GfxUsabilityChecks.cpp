// The GFX studio's usability in every interface language: page navigation and contents, labels
// that are translated and fit, icons, bounds and overlap, the attachment options of the
// Equipment page, remove buttons and tooltips, a short window's scrolling and "Focus preview".
//
// Sections: ids | window helpers | the routine.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <algorithm>
#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/GfxLayoutProbes.h"
#include "editor/capture/MapSnapshot.h"
#include "editor/capture/WindowCapture.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxStudioLayout.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

namespace {

// ---- ids ----

constexpr std::array<int, kGfxPageCount> kPageOrder = {0, 4, 1, 5, 2, 3};
// The expected icon kind for each page button, indexed by page number rather than by kPageOrder.
constexpr std::array<int, kGfxPageCount> kPageIcons = {15, 17, 20, 19, 16, 21};
// Two control ids per page; each must show on that page and be hidden on every other page.
constexpr int kPageMarkers[kGfxPageCount][2] = {{950, 993},   {959, 966},  {974, 976},
                                                {1041, 1044}, {954, 1061}, {1051, 1057}};
// Controls that must be visible only on page 0.
constexpr std::array<int, 5> kClientResourceControls = {991, 992, 993, 994, 1094};
constexpr int kFirstSlotCard = 1131;
constexpr int kLastSlotCard = 1136;
constexpr std::array<int, 4> kTopToggles = {940, 941, 942, 943};
constexpr std::array<int, 6> kSlotFileButtons = {954, 956, 957, 1061, 1064, 1067};
// The six slot file buttons plus two more; each must have a tooltip once paths are set.
constexpr std::array<int, 8> kAllFileButtons = {954, 956, 957, 1061, 1064, 1067, 958, 960};
constexpr std::array<int, 6> kSlotCaptions = {1010, 1011, 1012, 1060, 1063, 1066};
constexpr std::array<int, 6> kRemoveButtons = {961, 962, 963, 1062, 1065, 1068};
// Controls of the attachment options, which must all hide when collapsed; kAdvancedEdits names the
// four edits among them.
constexpr std::array<int, 10> kAdvancedControls = {965, 1020, 964, 1069, 1070, 1071, 1072, 1073, 1074, 1076};
constexpr std::array<int, 4> kAdvancedEdits = {965, 1070, 1071, 1073};
// Test texts for the four edits, matched by position in kAdvancedEdits.
constexpr std::array<const wchar_t*, 4> kPendingTexts = {L"QA weapon bone", L"QA wing bone", L"17.5", L"QA armor bone"};
constexpr std::array<int, 6> kAdvancedFitList = {964, 1020, 1069, 1072, 1074, 1076};
// Buttons whose text must fit whenever they are shown; hidden ones are skipped.
constexpr std::array<int, 19> kFitButtons = {952, 961, 962, 963,  964,  968,  969,  970,  973, 975,
                                             978, 979, 983, 1048, 1062, 1065, 1068, 1074, 1130};
// Controls named one by one in the report when a page's fit check fails.
constexpr std::array<int, 32> kClippedList = {940,  941,  942,  943,  952,  961,  962,  963,  964,  968,  969,
                                              970,  973,  975,  978,  979,  983,  1000, 1001, 1002, 1003, 1004,
                                              1005, 1048, 1062, 1065, 1068, 1074, 1090, 1091, 1092, 1130};
constexpr std::array<int, 8> kNpcControls = {975, 977, 978, 979, 980, 981, 982, 983};
// Window height in pixels for the compact scroll checks.
constexpr int kCompactHeight = 540;
constexpr ULONGLONG kBudgetMs = 60000;

// ---- window helpers ----

template <std::size_t N>
bool AllVisible(HWND studio, const std::array<int, N>& ids, bool wanted) {
    // A missing control reads as hidden, so it passes when wanted is false.
    return std::all_of(ids.begin(), ids.end(), [&](int id) { return DialogItemVisible(studio, id) == wanted; });
}

template <std::size_t N>
bool AllEnabled(HWND studio, const std::array<int, N>& ids, bool wanted) {
    return std::all_of(ids.begin(), ids.end(), [&](int id) {
        const HWND control = GetDlgItem(studio, id);
        // A missing control fails whichever state is wanted.
        return control != nullptr && (IsWindowEnabled(control) != FALSE) == wanted;
    });
}

bool Translated(HWND studio, int id) { return ControlShowsTranslation(GetDlgItem(studio, id)); }
bool Fits(HWND studio, int id, bool multiLine = false) { return ControlTextFits(GetDlgItem(studio, id), multiLine); }

bool SlotsAvailable(HWND studio) {
    return AllVisible(studio, kSlotFileButtons, true) && AllEnabled(studio, kSlotFileButtons, true);
}

std::array<std::wstring, 4> AdvancedEditTexts(HWND studio) {
    std::array<std::wstring, 4> texts;
    for (std::size_t i = 0; i < kAdvancedEdits.size(); ++i) {
        texts[i] = ControlWindowText(GetDlgItem(studio, kAdvancedEdits[i]));
    }
    return texts;
}

// Edit i must hold kPendingTexts[i] exactly.
bool HoldsPendingTexts(HWND studio) {
    const std::array<std::wstring, 4> texts = AdvancedEditTexts(studio);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] != kPendingTexts[i]) return false;
    }
    return true;
}

// Fully inside the client area as it is scrolled now.
bool InsideClient(HWND studio, std::initializer_list<int> ids) {
    RECT client{};
    GetClientRect(studio, &client);
    return std::all_of(ids.begin(), ids.end(), [&](int id) {
        const HWND control = GetDlgItem(studio, id);
        if (control == nullptr) return false;
        const RECT rect = ControlRectInParent(studio, control);
        // Only the top and bottom are checked against the current client area; a missing control
        // fails.
        return rect.top >= 0 && rect.bottom <= client.bottom;
    });
}

std::wstring TooltipText(const GfxStudioLayout* layout, int id) {
    if (layout == nullptr) return {};
    const auto found = layout->tooltipTexts.find(id);
    // Empty for a null layout or for an id with no tooltip entry.
    return found != layout->tooltipTexts.end() ? found->second : std::wstring();
}

bool HasTooltipWindow(const GfxStudioLayout* layout) { return layout != nullptr && layout->tooltip != nullptr; }

void SetEditTexts(HWND studio, const std::array<const wchar_t*, 4>& texts) {
    for (std::size_t i = 0; i < kAdvancedEdits.size(); ++i) SetDlgItemTextW(studio, kAdvancedEdits[i], texts[i]);
}

}  // namespace

// ---- the routine ----

void EditorApp::RunGfxUsabilityChecks(std::ostream& report) {
    UsabilityTotals totals;
    // Every flag goes through WriteUsabilityFlag, so the shared totals count it.
    auto flag = [&](const std::string& key, bool value) { WriteUsabilityFlag(report, totals, key, value); };
    const bool isolated =
        !CapturePath.empty() && NamesSameFile(FolderOfPath(SettingsFilePath()), FolderOfPath(CapturePath));
    flag("isolated_configuration", isolated);
    flag("map_loaded", IsMapLoaded());
    // The routine runs only when the settings file's folder is the capture path's folder and a map
    // is loaded; both facts are flagged before the routine stops.
    if (!isolated || !IsMapLoaded()) return;

    // Start time, capture path, language and a snapshot of the map are kept for the budget, the
    // file names and the restores at the end.
    const ULONGLONG start = GetTickCount64();
    const std::wstring capturePath = CapturePath;
    const std::wstring startLanguage = CurrentLanguageCode();
    const MapSnapshot savedMap = SnapshotOf(Document);
    OpenGfxStudio();
    const HWND studio = GfxStudio.window;
    flag("window_created", studio != nullptr);
    if (studio == nullptr) return;
    auto click = [&](int id) { OnGfxStudioCommand(id, BN_CLICKED); };
    auto advancedShown = [&](bool wanted) { return AllVisible(studio, kAdvancedControls, wanted); };

    // English hints are read once per page before the language loop, and each later non-English
    // page must show a different hint.
    SetLanguage(L"en");
    std::array<std::wstring, kGfxPageCount> englishHints;
    for (int page : kPageOrder) {
        ShowGfxStudioPage(page);
        englishHints[static_cast<std::size_t>(page)] = ControlWindowText(GetDlgItem(studio, kGfxPageHint));
    }
    ShowGfxStudioPage(kGfxEquipmentPage);
    flag("advanced_collapsed_by_default", !GfxStudio.attachmentOptions && advancedShown(false));
    flag("six_equipment_slots_available_when_collapsed", SlotsAvailable(studio));
    flag("scroll_layout_installed", GetPropW(studio, kGfxLayoutProperty) != nullptr);
    bool twoRows = true;
    // kPageOrder forms two rows of three. Positions 1, 2, 4 and 5 must sit right of the previous
    // button at the same top, and positions 3 to 5 must sit below the button three places earlier
    // at the same left. For j=4, page 2 is compared with page 5 beside it and with page 4 above
    // it.
    for (std::size_t j = 0; j < kPageOrder.size(); ++j) {
        const RECT r = ControlRectInParent(studio, GetDlgItem(studio, kGfxFirstPageButton + kPageOrder[j]));
        if (j != 0 && j != 3) {
            const RECT previous =
                ControlRectInParent(studio, GetDlgItem(studio, kGfxFirstPageButton + kPageOrder[j - 1]));
            twoRows = twoRows && r.left > previous.right && r.top == previous.top;
        }
        if (j >= 3) {
            const RECT above = ControlRectInParent(studio, GetDlgItem(studio, kGfxFirstPageButton + kPageOrder[j - 3]));
            twoRows = twoRows && r.top > above.bottom && r.left == above.left;
        }
    }
    flag("workflow_two_rows_of_three", twoRows);

    // For each language, the routine retranslates the tree, refreshes the studio and visits the
    // pages in kPageOrder.
    for (const wchar_t* language : LanguageCodes) {
        SetLanguage(language);
        RetranslateWindowTree(studio);
        RefreshGfxStudio();
        const std::string code = WideToAnsi(language);
        for (int page : kPageOrder) {
            click(kGfxFirstPageButton + page);
            const std::string s = code + "_page_" + std::to_string(page);
            // Navigation passes when the clicked page is current, all six buttons are visible, and
            // only that page's button is checked.
            bool navigation = GfxStudio.page == page;
            bool labels = true;
            bool fits = true;
            for (int p = 0; p < kGfxPageCount; ++p) {
                const int id = kGfxFirstPageButton + p;
                navigation = navigation && DialogItemVisible(studio, id) &&
                             (SendDlgItemMessageW(studio, id, BM_GETCHECK, 0, 0) == BST_CHECKED) == (p == page);
                labels = labels && Translated(studio, id) &&
                         ButtonIconKind(GetDlgItem(studio, id)) == kPageIcons[static_cast<std::size_t>(p)];
                fits = fits && Fits(studio, id);
            }
            // Contents pass when the attachment options are collapsed, each page's markers show
            // only on that page, the resource controls show only on page 0, and the slot cards
            // show only on Equipment.
            bool contents = advancedShown(false);
            for (int p = 0; p < kGfxPageCount; ++p) {
                for (int id : kPageMarkers[p]) contents = contents && DialogItemVisible(studio, id) == (p == page);
            }
            contents = contents && AllVisible(studio, kClientResourceControls, page == 0);
            // The loop starts one id below the first slot card, so that id must also follow the
            // Equipment page.
            for (int id = kFirstSlotCard - 1; id <= kLastSlotCard; ++id) {
                contents = contents && DialogItemVisible(studio, id) == (page == kGfxEquipmentPage);
            }
            for (int id : kTopToggles) {
                labels = labels && Translated(studio, id);
                fits = fits && Fits(studio, id);
            }
            for (int id : {kGfxPageTitle, kGfxPageHint, kGfxFocusPreview}) {
                labels = labels && DialogItemVisible(studio, id) && Translated(studio, id);
            }
            // The page hint is measured as wrapped text; the title and the focus button are
            // measured as single lines.
            fits = fits && Fits(studio, kGfxPageTitle) && Fits(studio, kGfxPageHint, true) &&
                   Fits(studio, kGfxFocusPreview);
            for (int id : kFitButtons) fits = fits && (!DialogItemVisible(studio, id) || Fits(studio, id));
            flag("navigation_" + s, navigation);
            flag("page_contents_" + s, contents);
            flag("localized_labels_and_icons_" + s, labels);
            // Controls are named one by one only after the combined fit check has failed; the hint
            // is measured wrapped here as well.
            if (!fits) {
                for (int id : kClippedList) {
                    if (DialogItemVisible(studio, id) && !Fits(studio, id, id == kGfxPageHint)) {
                        report << "gfx_usability_text_clipped: " << s << ' ' << id << '\n';
                    }
                }
            }
            flag("text_fits_with_icons_" + s, fits);
            // English passes outright; every other language needs a hint that differs from the
            // English one.
            flag("helper_translated_" + s, code == "en" || ControlWindowText(GetDlgItem(studio, kGfxPageHint)) !=
                                                               englishHints[static_cast<std::size_t>(page)]);
            // This call adds its own two flags to the same totals.
            ProbeLayoutBoundsAndOverlap(report, totals, studio, s);
            flag("capture_" + s,
                 CaptureWindowToPng(Device, studio,
                                    capturePath + L".gfx-page-" + std::to_wstring(page) + L"-" + language + L".png"));
        }

        ShowGfxStudioPage(kGfxEquipmentPage);
        const std::string e = code + "_equipment_advanced";
        const GfxStudioLayout* layout = GfxStudioLayoutOf(studio);
        bool cards = true;
        // All six cards must be shown and must carry the decoration property that keeps them out
        // of the overlap test.
        for (int id = kFirstSlotCard; id <= kLastSlotCard; ++id) {
            cards = cards && DialogItemVisible(studio, id) && GetPropW(GetDlgItem(studio, id), kDecorationProperty) != nullptr;
        }
        flag("slot_cards_visible_" + e, cards);
        flag("advanced_starts_collapsed_" + e, !GfxStudio.attachmentOptions && advancedShown(false));
        flag("equipment_slot_captions_fit_" + e, std::all_of(kSlotCaptions.begin(), kSlotCaptions.end(), [&](int id) {
                 return DialogItemVisible(studio, id) && Translated(studio, id) && Fits(studio, id);
             }));
        // Icon-only remove buttons must still carry translated text that fits, and each must have
        // a tooltip.
        flag("icon_only_removes_have_accessible_labels_" + e,
             HasTooltipWindow(layout) && std::all_of(kRemoveButtons.begin(), kRemoveButtons.end(), [&](int id) {
                 return DialogItemVisible(studio, id) && GetPropW(GetDlgItem(studio, id), kIconOnlyProperty) != nullptr &&
                        Translated(studio, id) && Fits(studio, id) && !TooltipText(layout, id).empty();
             }));

        // The state and the edit texts are saved so the pending edits can be shown as not applied
        // and then undone.
        const GfxState before(Gfx);
        const std::array<std::wstring, 4> keptTexts = AdvancedEditTexts(studio);
        // The pending texts are written while the options are collapsed, before the first expand.
        SetEditTexts(studio, kPendingTexts);
        click(kGfxAttachmentToggle);
        flag("advanced_expands_" + e, GfxStudio.attachmentOptions && advancedShown(true) && SlotsAvailable(studio));
        bool advancedFits = Translated(studio, kGfxAttachmentToggle) && Fits(studio, kGfxAttachmentToggle);
        for (int id : kAdvancedFitList) advancedFits = advancedFits && (!DialogItemVisible(studio, id) || Fits(studio, id));
        flag("advanced_text_fits_" + e, advancedFits);
        ProbeLayoutBoundsAndOverlap(report, totals, studio, e);

        click(kGfxAttachmentToggle);
        // Collapsing and expanding again must keep the edits in the fields without applying them:
        // the four values in Gfx must still equal the saved state.
        bool toggleKeeps = !GfxStudio.attachmentOptions && advancedShown(false) && HoldsPendingTexts(studio);
        click(kGfxAttachmentToggle);
        toggleKeeps = toggleKeeps && GfxStudio.attachmentOptions && advancedShown(true) && HoldsPendingTexts(studio) &&
                      Gfx.Bone == before.Bone && Gfx.WingBone == before.WingBone &&
                      Gfx.WingOffset == before.WingOffset && Gfx.ArmorShiningBone == before.ArmorShiningBone;
        flag("advanced_toggle_preserves_pending_edits_" + e, toggleKeeps);
        // Leaving for page 0 must hide the options, and coming back must find them still open with
        // the edits.
        ShowGfxStudioPage(0);
        const bool hiddenElsewhere = advancedShown(false);
        ShowGfxStudioPage(kGfxEquipmentPage);
        flag("advanced_navigation_preserves_pending_edits_" + e, hiddenElsewhere && GfxStudio.attachmentOptions &&
                                                                     advancedShown(true) && SlotsAvailable(studio) &&
                                                                     HoldsPendingTexts(studio));
        // The original edit texts are put back before the scroll and capture checks.
        for (std::size_t i = 0; i < kAdvancedEdits.size(); ++i) {
            SetDlgItemTextW(studio, kAdvancedEdits[i], keptTexts[i].c_str());
        }
        // Scrolled to the bottom, the four attachment fields and Focus preview must be fully in
        // view.
        SendMessageW(studio, WM_VSCROLL, SB_BOTTOM, 0);
        flag("advanced_bottom_controls_reachable_" + e,
             InsideClient(studio, {kGfxWeaponBoneField, kGfxWingBoneField, kGfxWingOffsetField,
                                   kGfxArmorShiningBoneField, kGfxFocusPreview}));
        flag("advanced_capture_" + e,
             CaptureWindowToPng(Device, studio, capturePath + L".gfx-equipment-advanced-" + language + L".png"));
        // The options are collapsed again, so the next language starts from the default.
        click(kGfxAttachmentToggle);
        flag("advanced_collapses_again_" + e,
             !GfxStudio.attachmentOptions && advancedShown(false) && SlotsAvailable(studio));
    }
    SetLanguage(L"en");
    RetranslateWindowTree(studio);

    {
        // The equipment paths, NPC catalogue and selected figure are saved here and restored at
        // the end of this block.
        const GfxState keptState(Gfx);
        const std::vector<NpcCatalogEntry> keptCatalogue = NpcCatalogue;
        const int keptFigure = SelectedGfxFigure;
        const std::array<std::wstring*, 6> slotPaths = {&Gfx.Armor, &Gfx.Hair,          &Gfx.Weapon,
                                                        &Gfx.Wings, &Gfx.WeaponShining, &Gfx.ArmorShining};
        // With all six slots empty, no catalogue and no selection, the remove buttons and NPC
        // actions must be disabled.
        for (std::wstring* path : slotPaths) path->clear();
        NpcCatalogue.clear();
        SelectedGfxFigure = -1;
        RefreshGfxStudio();
        flag("empty_equipment_remove_disabled", AllEnabled(studio, kRemoveButtons, false));
        flag("empty_npc_actions_disabled", AllEnabled(studio, kNpcControls, false));
        // Each slot gets the base model's path, so every remove button must enable, and the first
        // slot's tooltip must equal that path exactly.
        for (std::wstring* path : slotPaths) *path = Gfx.Base;
        RefreshGfxStudio();
        flag("loaded_equipment_remove_enabled", AllEnabled(studio, kRemoveButtons, true));
        const GfxStudioLayout* layout = GfxStudioLayoutOf(studio);
        flag("full_file_paths_have_tooltips",
             HasTooltipWindow(layout) &&
                 std::all_of(kAllFileButtons.begin(), kAllFileButtons.end(),
                             [&](int id) { return !TooltipText(layout, id).empty(); }) &&
                 TooltipText(layout, kSlotFileButtons[0]) == Gfx.Base);
        Gfx = keptState;
        NpcCatalogue = keptCatalogue;
        SelectedGfxFigure = keptFigure;
        RefreshGfxStudio();
    }

    RECT kept{};
    GetWindowRect(studio, &kept);
    constexpr UINT kResize = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Only the height changes, to 540; width, position and z-order stay as they were.
    SetWindowPos(studio, nullptr, 0, 0, kept.right - kept.left, kCompactHeight, kResize);
    ShowGfxStudioPage(kGfxEquipmentPage);
    ProbeLayoutBoundsAndOverlap(report, totals, studio, "compact_equipment");
    SendMessageW(studio, WM_VSCROLL, SB_BOTTOM, 0);
    const GfxStudioLayout* layout = GfxStudioLayoutOf(studio);
    // A positive offset shows the short window actually scrolls; the footer and status line must
    // then be in view.
    flag("compact_footer_scrolls_into_view",
         layout != nullptr && layout->scrollOffset > 0 && InsideClient(studio, {kGfxFocusPreview, kGfxStatusLine}));
    flag("compact_capture", CaptureWindowToPng(Device, studio, capturePath + L".compact-scrolled.png"));
    SendMessageW(studio, WM_VSCROLL, SB_TOP, 0);
    layout = GfxStudioLayoutOf(studio);
    flag("compact_scroll_returns_to_top", layout != nullptr && layout->scrollOffset == 0);
    SetWindowPos(studio, nullptr, 0, 0, kept.right - kept.left, kept.bottom - kept.top, kResize);

    // The main window is shown without activation for the focus test, and hidden again only if it
    // was hidden before.
    const bool mainWasVisible = MainWindow != nullptr && IsWindowVisible(MainWindow);
    ShowWindow(MainWindow, SW_SHOWNOACTIVATE);
    // Preview mode, the character and search are each set opposite to what Focus preview must
    // produce.
    GfxMode = false;
    GfxCharacterShown = false;
    SetGfxCharacterControls(false);
    SearchActive = true;
    click(kGfxFocusPreview);
    flag("focus_preview_targets_keyboard_window", MainWindow != nullptr && GetFocus() == MainWindow && !SearchActive);
    flag("focus_preview_enables_eligible_character",
         GfxMode && GfxCharacterShown && GfxCharacterControls && GfxControlsWanted);
    if (!mainWasVisible) ShowWindow(MainWindow, SW_HIDE);

    // The map document is compared with the snapshot taken before the studio was opened.
    flag("map_data_unchanged", MapUnchanged(savedMap, Document));
    flag("within_60_second_budget", GetTickCount64() - start < kBudgetMs);

    // The start language and page 0 are restored before the totals line is written; elapsed time
    // is printed whether or not the budget flag passed.
    SetLanguage(startLanguage);
    RetranslateWindowTree(studio);
    RefreshGfxStudio();
    ShowGfxStudioPage(0);
    report << "gfx_usability_total_checks: " << totals.lines << "; passed=" << (totals.passed ? 1 : 0)
           << "; elapsed_ms=" << (GetTickCount64() - start) << '\n';
    report.flush();
}

}  // namespace qor
