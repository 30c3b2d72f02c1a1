// The texture inspector's slot buttons: adding a .dds to the map's texture set, replacing a
// slot's file and removing a slot with a choice of the slot that takes over its cells. The
// list edits and the cell renumbering are the map core's; here the user chooses and is told.

#include <windows.h>
#include <d3dx9.h>

#include <algorithm>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"

namespace qor {

namespace {

// The menu item for slot i carries 5000 + i and SlotOfCommand maps it back, so a three-slot menu
// uses 5000 to 5002.
constexpr UINT kReplaceSlotCommand = 5000;
// The repaint menu's title item has id 0, below this base, so choosing it never maps to a slot.
constexpr UINT kRepaintSlotCommand = 7000;

// Returns the part after the last backslash or slash, so "a/b\c.dds" gives "c.dds"; a path with
// neither is returned whole.
std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Checks the name's last extension without regard to case: "Rock.DDS" passes, while "rock.dds.bak"
// and a bare ".dds", whose dot is at 0, do not.
bool HasDdsExtension(const std::wstring& path) {
    const std::wstring name = FileNameOf(path);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos || dot == 0) return false;
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
    return extension == L".dds";
}

// If GetCursorPos fails, the menus open at the screen origin.
POINT CursorOnScreen() {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    return cursor;
}

// The chosen slot index of a menu whose items are `first` + index, or -1 for a cancel.
int SlotOfCommand(UINT command, UINT first, std::size_t slotCount) {
    // With first 5000 and four slots, 5003 gives 3, while 5004 or 0 give -1.
    if (command < first || command >= first + slotCount) return -1;
    return static_cast<int>(command - first);
}

}  // namespace

// The first two tests repeat what AddOrReplaceMapTexture checks before SetTextureSlot, so a
// refusal that gets past both is reported as a full set.
std::wstring EditorApp::TextureSlotRefusal(const std::wstring& path) const {
    if (!HasDdsExtension(path)) return L"Die Datei ist keine DDS-Datei.";
    if (!IsRegularFile(path)) return L"Die DDS-Datei wurde nicht gefunden.";
    return L"TextureSet ist voll (255 Slots).";
}

void EditorApp::AddOrReplaceMapTexture(bool replace) {
    if (!IsMapLoaded()) {
        StatusText = L"Zuerst eine Map öffnen oder erstellen.";
        return;
    }
    // Stays -1 for an add; for a replace it becomes the chosen 0-based slot, and either value goes
    // to SetTextureSlot.
    int slotIndex = -1;
    if (replace) {
        const HMENU menu = CreatePopupMenu();
        if (menu == nullptr) return;
        for (std::size_t i = 0; i < Document.textureSlots.size(); ++i) {
            const std::wstring file = FileNameOf(Document.textureSlots[i].texturePath.Shown());
            // Items are numbered from 1 for the user, while the command id carries the 0-based
            // index.
            const std::wstring item = L"Slot " + std::to_wstring(i + 1) + L": " + file;
            AppendMenuW(menu, MF_STRING, kReplaceSlotCommand + i, TranslateAroundNames(item, {file}).c_str());
        }
        const UINT command = ChoosePopupMenuCommand(menu, CursorOnScreen());
        DestroyMenu(menu);
        slotIndex = SlotOfCommand(command, kReplaceSlotCommand, Document.textureSlots.size());
        // A cancelled menu ends the command before the file dialog opens.
        if (slotIndex < 0) return;
    }
    std::wstring path;
    const wchar_t* title =
        replace ? L"DDS für den ausgewählten Terrain-Slot ersetzen" : L"DDS zur Map hinzufügen";
    if (!PickOpenFile(L"Terraintexturen (*.dds)", L"*.dds", MainWindow, path, title)) return;

    // An unusable file is told as such: "set full" is only for a full set.
    if (!HasDdsExtension(path) || !IsRegularFile(path)) {
        StatusText = TextureSlotRefusal(path);
        return;
    }
    // Loading the file as a D3D texture shows it can be read before the map is changed; the probe
    // is released at once. Without a device this check is skipped.
    if (Device != nullptr) {
        IDirect3DTexture9* probe = nullptr;
        if (FAILED(D3DXCreateTextureFromFileW(Device, path.c_str(), &probe)) || probe == nullptr) {
            StatusText = L"DDS konnte nicht gelesen werden.";
            return;
        }
        ReleaseInterface(probe);
    }
    // The list edit is the map core's; an empty step counts as a refusal, and nothing is pushed or
    // reset.
    UndoStep step = Document.SetTextureSlot(path, slotIndex);
    if (step.IsEmpty()) {
        StatusText = TextureSlotRefusal(path);
        return;
    }
    // The pending edit is committed before this step is pushed, so the two stay separate entries
    // in the undo order.
    CommitPendingEdit();
    PushUndoStep(std::move(step));

    // The file becomes the selected texture and joins the texture list; painting is switched off,
    // so the user turns it on to apply the texture.
    SelectedTexture = path;
    Textures.AddTexture(path, true);
    const bool remembered = Textures.AddToFolder(path, std::wstring());
    TexturePaintingOn = false;
    ResetTerrainRenderCaches(true);
    RebuildLibraryList();
    StatusText = replace ? L"Slot ersetzt – alle bemalten Flächen dieses Slots verwenden jetzt die neue Textur."
                         : L"DDS zur Map hinzugefügt. Malen anklicken, um sie aufzutragen.";
    // The slot is in the map either way; the user must learn that the texture list will not
    // offer the file next time.
    if (!remembered) StatusText += L" Texturfavoriten konnten nicht gespeichert werden.";
}

void EditorApp::RemoveSelectedMapTextureSlot() {
    // The slot is found by comparing paths with SameTexturePath; if several slots match, the last
    // one wins.
    if (!IsMapLoaded() || SelectedTexture.empty()) return;
    const std::vector<TextureSlot>& slots = Document.textureSlots;
    int slotIndex = -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (SameTexturePath(slots[i].texturePath.Shown(), SelectedTexture)) slotIndex = static_cast<int>(i);
    }
    if (slotIndex < 0) {
        StatusText = L"Diese Textur ist kein Map-Slot.";
        return;
    }
    // A map keeps at least one slot, so the last one can only be replaced.
    if (slots.size() < 2) {
        StatusText = L"Mindestens eine Bodentextur muss bleiben; den letzten Slot kannst du ersetzen.";
        return;
    }
    CommitPendingEdit();
    // Brush hover, placement hover and painting are cleared before the menu and the question
    // appear.
    Camera.BrushHover = false;
    Placement.hoverValid = false;
    TexturePaintingOn = false;

    // Cells hold 1-based slot numbers, so slot index 2 is stored as 3.
    const std::uint8_t number = static_cast<std::uint8_t>(slotIndex + 1);
    // Only sectors with heights are searched; a single cell with the number is enough to ask for a
    // replacement.
    const bool painted = std::any_of(Document.sectorGrid.begin(), Document.sectorGrid.end(), [number](const Sector& s) {
        return s.heightPresent && std::find(s.tileGrid.begin(), s.tileGrid.end(), number) != s.tileGrid.end();
    });
    int replacement = -1;
    // When no cell uses the slot, no menu appears and -1 goes to RemoveTextureSlot.
    if (painted) {
        const HMENU menu = CreatePopupMenu();
        if (menu == nullptr) return;
        AppendMenuTranslated(menu, MF_STRING | MF_GRAYED, 0, L"Bemalte Fläche ersetzen durch:");
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // The slot being removed is left out so it cannot take over its own cells; the other
            // items keep their 1-based numbers and their ids.
            if (static_cast<int>(i) == slotIndex) continue;
            const std::wstring file = FileNameOf(slots[i].texturePath.Shown());
            const std::wstring item = L"Slot " + std::to_wstring(i + 1) + L" \u00B7 " + file;
            AppendMenuW(menu, MF_STRING, kRepaintSlotCommand + i, TranslateAroundNames(item, {file}).c_str());
        }
        const UINT command = ChoosePopupMenuCommand(menu, CursorOnScreen());
        DestroyMenu(menu);
        // The id of the skipped slot is never in the menu, so a valid result is never slotIndex.
        replacement = SlotOfCommand(command, kRepaintSlotCommand, slots.size());
        if (replacement < 0) return;
    }
    // Any answer other than Yes leaves the map as it was.
    if (AskUser(L"Map-Textur-Slot entfernen?\nDie DDS-Datei bleibt erhalten. Strg+Z stellt Slot und Boden wieder her.",
                L"Map-Textur entfernen", MB_YESNO | MB_ICONQUESTION, IDNO) != IDYES) {
        return;
    }
    UndoStep step = Document.RemoveTextureSlot(slotIndex, replacement);
    if (step.IsEmpty()) {
        StatusText = L"Slot konnte nicht entfernt werden.";
        return;
    }
    PushUndoStep(std::move(step));
    SelectedTexture.clear();
    // The paint slot goes back to 0 because the old number may no longer name the same texture
    // once the slot is gone.
    Brush.PaintSlot = 0;
    ResetTerrainRenderCaches(true);
    RebuildLibraryList();
    StatusText = L"Map-Slot entfernt (noch nicht gespeichert). DDS bleibt erhalten; Strg+Z: Undo.";
}

}  // namespace qor
