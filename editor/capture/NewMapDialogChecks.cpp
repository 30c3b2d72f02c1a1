// The new-map dialog checks: the hidden dialog in every language, driven through its controls
// and the dialog manager's keys, then one real 1 x 3 project made, refused again under the same
// name, the map open before reopened and the project removed.

#include <windows.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UserSettingsKeeper.h"
#include "editor/capture/WindowCapture.h"
#include "editor/ui/LibraryRecords.h"

namespace qor {

namespace {

// Dialog item ids this check reads and writes. GetDlgItem and SendDlgItemMessage find nothing if
// these differ from the ids the dialog uses.
constexpr int kWidthCombo = 630;
constexpr int kHeightCombo = 631;
constexpr int kNameField = 634;
constexpr int kMessageLabel = 635;
// Marks fixture projects. Removal at the end needs the folder name to start with this prefix.
constexpr wchar_t kFixturePrefix[] = L"qor-newmap-qa-";

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[256] = {};
    // Text longer than 255 characters comes back truncated.
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

bool SameMapFolder(const std::wstring& a, const std::wstring& b) {
    // An empty path never matches, not even another empty path.
    return !a.empty() && !b.empty() && MapFolderKey(a) == MapFolderKey(b);
}

}  // namespace

void EditorApp::RunNewMapDialogChecks(std::ostream& report) {
    const WriteFlagLine flag{report};
    // Creating the map switches the map list to the own maps and saves the settings.
    const UserSettingsKeeper userSettings(*this);
    const std::wstring savedMapFolder = Document.folderPath;
    const std::wstring savedSearch = SearchText;
    const std::wstring savedLanguage = CurrentLanguageCode();

    // Presses Create through the editor's command handler rather than through the dialog manager.
    const auto press = [this]() { OnToolWindowCommand(ToolWindows.newMap, IDOK, 0); };
    // The key as the dialog manager sees it in the name field; true when it took the message.
    const auto key = [this](WPARAM virtualKey) {
        const HWND dialog = ToolWindows.newMap;
        if (dialog == nullptr) return false;
        MSG message{};
        // Addressed to the name field, so IsDialogMessage handles it as typed there: Escape
        // becomes IDCANCEL and Enter the default button.
        message.hwnd = GetDlgItem(dialog, kNameField);
        message.message = WM_KEYDOWN;
        message.wParam = virtualKey;
        message.lParam = 0;
        return IsDialogMessageW(dialog, &message) != FALSE;
    };

    // Checked once, before any dialog: rotation axes inverted and pan axes not.
    flag("fresh_rotate_inverted_pan_normal",
         InvertMouseHorizontal && InvertMouseVertical && !InvertPanHorizontal && !InvertPanVertical);
    for (const wchar_t* code : LanguageCodes) {
        SetLanguage(code);
        OpenNewMapDialogWithSize(2, 2);
        const HWND dialog = ToolWindows.newMap;
        const auto combos = [dialog](UINT message, LRESULT expected) {
            return SendDlgItemMessageW(dialog, kWidthCombo, message, 0, 0) == expected &&
                   SendDlgItemMessageW(dialog, kHeightCombo, message, 0, 0) == expected;
        };
        // Both combos must select entry 1 when opened for 2 x 2, and each must hold 16 choices.
        flag("default_2_by_2", dialog != nullptr && combos(CB_GETCURSEL, 1));
        flag("all_16_axis_choices", dialog != nullptr && combos(CB_GETCOUNT, 16));
        flag("create_button_localized",
             dialog != nullptr && ControlText(dialog, IDOK) == TranslateExact(L"Create map"));
        flag("localized_dialog_capture",
             dialog != nullptr &&
                 CaptureWindowSurfaceToPng(Device, dialog, CapturePath + L".new-map-" + code + L".png"));

        if (dialog != nullptr) {
            // A name reaching outside the folder must be refused: the dialog stays, the message
            // label shows text, and the open map is unchanged.
            SetDlgItemTextW(dialog, kNameField, L"../outside");
            press();
        }
        flag("invalid_name_keeps_dialog_and_map", dialog != nullptr && ToolWindows.newMap == dialog &&
                                                      !ControlText(dialog, kMessageLabel).empty() &&
                                                      Document.folderPath == savedMapFolder);
        const bool escapeHandled = key(VK_ESCAPE);
        flag("escape_cancels_dialog", escapeHandled && ToolWindows.newMap == nullptr);
        flag("cancel_changes_nothing",
             ToolWindows.newMap == nullptr && Document.folderPath == savedMapFolder && SearchText == savedSearch);
        // A dialog that survived Escape is closed so the next language opens a fresh one.
        if (ToolWindows.newMap != nullptr) SendMessageW(ToolWindows.newMap, WM_CLOSE, 0, 0);
    }

    SetLanguage(L"en");
    const std::wstring projects = ProjectsFolder();
    // The tick count makes the name differ between runs. If the folder already exists the check
    // stops rather than touch it.
    const std::wstring fixtureName = FixtureName(kFixturePrefix, GetTickCount64());
    const std::filesystem::path fixture = std::filesystem::path(projects) / fixtureName;
    std::error_code existsError;
    // An unreadable place counts as absent: the creation below then reports what is wrong.
    if (std::filesystem::exists(fixture, existsError)) {
        flag("unique_newmap_fixture", false);
        SetLanguage(savedLanguage);
        return;
    }

    OpenNewMapDialogWithSize(1, 3);
    if (ToolWindows.newMap != nullptr) SetDlgItemTextW(ToolWindows.newMap, kNameField, fixtureName.c_str());
    const bool enterHandled = key(VK_RETURN);
    flag("enter_submits_dialog", enterHandled && ToolWindows.newMap == nullptr);
    // Success means the dialog closed, the open map's folder is <projects>/<name>/map/<name>, and
    // the map is 1 x 3.
    const bool created = ToolWindows.newMap == nullptr &&
                         SameMapFolder(Document.folderPath, (fixture / L"map" / fixtureName).wstring()) &&
                         Document.settings.MapSize.x == 1 && Document.settings.MapSize.y == 3;
    flag("create_1_by_3_opens_new_map", created);
    if (created) {
        // A second project under the same name must be refused: the dialog stays open and the 1 x
        // 3 map stays loaded.
        OpenNewMapDialogWithSize(2, 2);
        if (ToolWindows.newMap != nullptr) {
            SetDlgItemTextW(ToolWindows.newMap, kNameField, fixtureName.c_str());
            press();
        }
        flag("duplicate_name_keeps_original_map",
             ToolWindows.newMap != nullptr && Document.settings.MapSize.x == 1 && Document.settings.MapSize.y == 3);
        if (ToolWindows.newMap != nullptr) SendMessageW(ToolWindows.newMap, WM_CLOSE, 0, 0);
        bool restored = false;
        // The map that was open before is found in the library by folder key. If it is not listed,
        // the flag reports false.
        for (std::size_t index = 0; index < MapLibrary.size(); ++index) {
            if (!SameMapFolder(MapLibrary[index].path, savedMapFolder)) continue;
            restored = OpenLibraryMap(index);
            break;
        }
        flag("original_test_map_restored", restored);
    } else if (ToolWindows.newMap != nullptr) {
        SendMessageW(ToolWindows.newMap, WM_CLOSE, 0, 0);
    }

    // Only the project this run named, and only inside the projects folder.
    if (fixture.parent_path() == std::filesystem::path(projects) &&
        fixture.filename().wstring().rfind(kFixturePrefix, 0) == 0) {
        std::error_code removeError;
        std::filesystem::remove_all(fixture, removeError);
        flag("only_owned_newmap_fixture_removed", !removeError);
    }
    // The language is put back here; the settings keeper restores its part as the function
    // returns.
    SetLanguage(savedLanguage);
}

}  // namespace qor
