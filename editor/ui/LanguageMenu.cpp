// The language button's menu and flag: switching the interface language and translating the
// open windows again, and the flag pictures as textures of the painted header.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/LanguagePicker.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Control id looked up among the effect editor's children; when GetDlgItem finds no such child the
// refill returns without touching anything.
constexpr int kEffectAxisComboId = 1425;
constexpr D3DCOLOR kFlagFrame = 0xFF4C5F71;

// Its items are plain list texts, not labelled windows, so the combo is filled again.
void RefillEffectAxisCombo(const EffectEditorState& editor) {
    const HWND combo = GetDlgItem(editor.window, kEffectAxisComboId);
    if (combo == nullptr) return;
    // The chosen index is read before the reset and set again afterwards, so the same position
    // stays chosen; this only holds while the three items keep their order.
    const LRESULT selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const wchar_t* item : {L"L\u00E4ngsachse: X \u00B7 seitlich", L"L\u00E4ngsachse: Z \u00B7 Tiefe",
                                L"L\u00E4ngsachse: Y \u00B7 H\u00F6he (Standard)"}) {
        const std::wstring text = Translate(item);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    if (editor.canvas != nullptr) InvalidateRect(editor.canvas, nullptr, TRUE);
}

}  // namespace

void EditorApp::ShowLanguageMenu() {
    const HMENU menu = CreateLanguageMenu();
    if (menu == nullptr) return;
    // The menu drops from the button's lower left corner.
    POINT at{static_cast<LONG>(LanguageButtonRect.left), static_cast<LONG>(LanguageButtonRect.bottom)};
    // The button rectangle is in client coordinates and the popup point must be in screen
    // coordinates; without a main window the point is used unconverted.
    if (MainWindow != nullptr) ClientToScreen(MainWindow, &at);
    const UINT command = ChoosePopupMenuCommand(menu, at);
    DestroyMenu(menu);
    // Language commands form one block of ids: kLanguageMenuFirstId + 2, for example, picks
    // LanguageCodes[2]; any command outside the block leaves the language unchanged.
    if (command < kLanguageMenuFirstId || command >= kLanguageMenuFirstId + kLanguageCount) return;

    SetLanguage(LanguageCodes[command - kLanguageMenuFirstId]);
    // Cached text textures are dropped before the windows are retranslated, so painted labels are
    // built again in the new language.
    ReleaseTextTextures();
    for (HWND window : {MainWindow, ToolWindows.mapTools, ToolWindows.environment, ToolWindows.newMap, ToolWindows.help,
                        ToolWindows.settings, GfxStudio.window, EffectEditor.window, UpdatesWindow}) {
        // Null handles of closed windows are skipped first, and IsWindow skips handles whose
        // windows were already destroyed.
        if (window != nullptr && IsWindow(window)) RetranslateWindowTree(window);
    }
    RefreshGfxStudio();
    if (EffectEditor.window != nullptr && IsWindow(EffectEditor.window)) RefillEffectAxisCombo(EffectEditor);
    SaveSettings();
    if (MainWindow != nullptr) InvalidateRect(MainWindow, nullptr, FALSE);
}

void EditorApp::DrawLanguageFlag(const UiRect& rect, int languageIndex) {
    const std::wstring code = LanguageCodeUpper(languageIndex);
    // No flag is drawn for an index without a code or before a device exists.
    if (code.empty() || Device == nullptr) return;
    // Each language's flag texture is built once and is then found in the text texture cache under
    // this key.
    const std::wstring key = L"@language-flag-" + code;
    const TextTexture* entry = TextTextures.Find(key);
    if (entry == nullptr) {
        IDirect3DTexture9* texture = nullptr;
        // A 32 × 32 texture in the managed pool, which Direct3D 9 restores by itself after a
        // device reset.
        if (FAILED(Device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr))) return;
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
            texture->Release();
            return;
        }
        const std::vector<std::uint32_t> flag = PaintLanguageFlag(languageIndex);
        auto* bytes = static_cast<std::uint8_t*>(locked.pBits);
        for (int row = 0; row < 32; ++row) {
            // Rows are stepped by Pitch rather than by 32 pixels, because the rows of a locked
            // surface can be padded.
            std::uint8_t* line = bytes + static_cast<std::ptrdiff_t>(row) * locked.Pitch;
            if (row < kLanguageFlagHeight) {
                std::memcpy(line, flag.data() + row * kLanguageFlagWidth, kLanguageFlagWidth * sizeof(std::uint32_t));
            } else {
                std::memset(line, 0, 32 * sizeof(std::uint32_t));  // transparent below the flag
            }
        }
        texture->UnlockRect(0);
        // The quad samples the full width and v up to 0.625, that is the top 20 of the 32 rows.
        entry = TextTextures.Insert(key, TextTexture{texture, 1.0f, 0.625f});
    }
    DrawTexturedQuad(rect, entry->texture, entry->u, entry->v);
    DrawFrameRect(rect, kFlagFrame, 1.0f);
}

}  // namespace qor
