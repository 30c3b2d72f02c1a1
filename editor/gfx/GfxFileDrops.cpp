// GFX files dropped on the map view or the studio, each equipped through a menu of the slots
// that its type fits; the studio's GR2 slot dialogs and the open-file dialog they share.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "editor/gfx/GfxFileDrops.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxPaths.h"

namespace qor {

namespace {

// One row of the drop menu: its text, and whether .gr2 and .mse files may go into that slot.
struct SlotMenuRow {
    const wchar_t* text;
    bool gr2;
    bool mse;
};
// By slot: base, armour, hair, weapon, animation, wings, weapon shining, armour shining.
const SlotMenuRow kSlotMenu[] = {
    {L"Basis-Char \u00b7 GR2", true, false},
    {L"R\u00dcSTUNG / KOST\u00dcM", true, false},
    {L"FRISUR", true, false},
    {L"WAFFE \u00b7 am Waffen-Bone befestigt", true, false},
    {L"ANIMATION", true, false},
    {L"Wings", true, true},
    {L"Weapon shining", false, true},
    {L"Armor shining", false, true},
};

// The dialogs of the GR2 choose buttons, by slot 0..4.
struct SlotDialogRow {
    const wchar_t* title;
    bool inItemFolder;  // else the folder of the base model
};
// Indexed by slot 0..4. Only the weapon dialog opens in the asset root's item folder.
const SlotDialogRow kSlotDialogs[] = {
    {L"Basis-Charakter (GR2 mit Skelett)", false},
    {L"R\u00fcstung / Kost\u00fcm GR2", false},
    {L"Frisur GR2", false},
    {L"Waffe GR2", true},
    {L"Charakter-Animation GR2", false},
};

// Text and pattern strings, each ending in a null, as the Win32 open-file filter format requires.
// The literal supplies the final closing null.
constexpr wchar_t kGr2Filter[] = L"Granny (*.gr2)\0*.gr2\0";
// Buffer length, in characters, for one dropped path.
constexpr DWORD kDroppedNameCapacity = 32768;

bool InsideView(const UiRect& view, POINT point) {
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    // Points on the edges count as inside.
    return view.left <= x && x <= view.right && view.top <= y && y <= view.bottom;
}

}  // namespace

// Returns the lower-cased last extension with its dot, or empty. Everything from the first colon
// on is cut off, "." and ".." have no extension, and a dot at the start does not count: "Hair.GR2"
// gives ".gr2", while ".gr2" gives empty.
std::wstring GfxDropExtension(const std::wstring& path) {
    std::wstring name = FileNameOfPath(path);
    const std::size_t colon = name.find(L':');
    if (colon != std::wstring::npos) name.resize(colon);
    if (name == L"." || name == L"..") return {};
    const std::size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos || dot == 0) return {};
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
    return extension;
}

const wchar_t* GfxSlotMenuText(int slot) {
    // Any slot outside the menu gets empty text.
    return slot >= 0 && slot < static_cast<int>(std::size(kSlotMenu)) ? kSlotMenu[slot].text : L"";
}

// A .gr2 file fits slots 0..5 and an .mse file fits slots 5..7, so the wings slot accepts both.
// Any other extension fits no slot.
std::vector<int> GfxSlotsForExtension(const std::wstring& extension) {
    const bool gr2 = extension == L".gr2";
    const bool mse = extension == L".mse";
    std::vector<int> slots;
    for (int slot = 0; slot < static_cast<int>(std::size(kSlotMenu)); ++slot) {
        if ((gr2 && kSlotMenu[slot].gr2) || (mse && kSlotMenu[slot].mse)) slots.push_back(slot);
    }
    return slots;
}

GfxSlotDialog GfxSlotFileDialog(int slot, const std::wstring& basePath, const std::wstring& assetRoot) {
    // An out-of-range slot gives an empty dialog, which ChooseGfxSlotFile treats as nothing to
    // open.
    if (slot < 0 || slot >= static_cast<int>(std::size(kSlotDialogs))) return {};
    const SlotDialogRow& row = kSlotDialogs[slot];
    return {row.title, row.inItemFolder ? JoinPath(assetRoot, L"item") : FolderOfPath(basePath)};
}

void EditorApp::OnGfxFilesDropped(HDROP drop, bool fromStudio) {
    if (drop == nullptr) return;
    POINT point{};
    DragQueryPoint(drop, &point);
    const bool accepted = fromStudio || InsideView(ViewportRect, point);
    // Querying index 0xFFFFFFFF returns the file count, which is capped here at
    // kMaxDroppedGfxFiles.
    const UINT count = std::min(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), static_cast<UINT>(kMaxDroppedGfxFiles));
    std::vector<std::wstring> files;
    std::vector<wchar_t> buffer(kDroppedNameCapacity, L'\0');
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, buffer.data(), kDroppedNameCapacity);
        // The copied length is held below the buffer size.
        files.emplace_back(buffer.data(), std::min<std::size_t>(length, kDroppedNameCapacity - 1));
    }
    // All names are copied first, because DragFinish releases the drop. It runs even when the drop
    // is then rejected.
    DragFinish(drop);

    if (!accepted || !IsMapLoaded()) {
        StatusText = Translate(L"Drop GFX files into the viewport of an open map.");
        return;
    }
    // The studio opens first. Then each file asks in turn, through its own menu at the cursor.
    OpenGfxStudio();
    for (const std::wstring& file : files) {
        const std::vector<int> slots = GfxSlotsForExtension(GfxDropExtension(file));
        if (slots.empty()) continue;
        const HMENU menu = CreatePopupMenu();
        if (menu == nullptr) continue;
        // The file's name heads the menu as a title: inactive, yet not greyed.
        AppendMenuW(menu, MF_STRING | MF_DISABLED, 0, FileNameOfPath(file).c_str());
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        // Commands are slot + 1, leaving 0 free. Only 1..8 equip anything, as checked below.
        for (int slot : slots) AppendMenuTranslated(menu, MF_STRING, static_cast<UINT_PTR>(slot) + 1, GfxSlotMenuText(slot));
        POINT cursor{};
        GetCursorPos(&cursor);
        const UINT command = ChoosePopupMenuCommand(menu, cursor, TPM_RIGHTBUTTON);
        DestroyMenu(menu);
        if (command >= 1 && command <= std::size(kSlotMenu)) EquipGfxFile(static_cast<int>(command) - 1, file);
    }
}

void EditorApp::ChooseGfxSlotFile(int slot) {
    const GfxSlotDialog dialog = GfxSlotFileDialog(slot, Gfx.Base, MapRoot);
    if (dialog.title == nullptr) return;
    const std::wstring path = ShowOpenFileDialog(GfxStudio.window, kGr2Filter, dialog.title, dialog.folder);
    // An empty path means the dialog gave no file, so nothing is equipped.
    if (!path.empty()) EquipGfxFile(slot, path);
}

std::wstring EditorApp::ShowOpenFileDialog(HWND owner, const wchar_t* filter, const wchar_t* title,
                                           const std::wstring& folder) {
    const std::wstring translatedFilter = TranslateFileFilter(filter);
    // The filter and title are translated before the dialog is shown; a null title becomes empty
    // text.
    const std::wstring translatedTitle = Translate(title != nullptr ? title : L"");
    std::wstring path;
    if (!ChooseFile(owner, false, translatedFilter.c_str(), nullptr, folder, path, translatedTitle.c_str())) return {};
    return path;
}

}  // namespace qor
