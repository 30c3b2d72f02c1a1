// The texture inspector's slot buttons on an in-memory map, with the menus, the dialog and the
// question answered by the test.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// Test rig around one app: a flat two-by-one document whose slots point at "1.dds", "2.dds" and so
// on in a temporary folder, a texture browser opened on that folder, and the popup menu, yes/no
// question and file dialog replaced by lambdas that record what was shown and give the answers set
// below. The constructor writes no DDS files, so only the slot paths exist.
struct SlotMap {
    test::TempFolder folder;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
    // Text of each item of the last popup menu in order; greyed items carry an "(off) " prefix so
    // tests can tell the disabled heading from choices.
    std::vector<std::wstring> menuItems;
    // Returned by the popup lambda; the default 0 acts as a cancelled menu, as the refusal test
    // shows when a painted slot keeps its place.
    UINT menuAnswer = 0;
    int questions = 0;
    // Path the file dialog hands back; left empty, the dialog reports a cancel.
    std::wstring chosenFile;

    explicit SlotMap(int slots) {
        app->Document = test::MakeFlatDocument(2, 1);
        for (int i = 0; i < slots; ++i) {
            app->Document.textureSlots.emplace_back().texturePath =
                WrittenPath::ChosenByUser(folder / (std::to_wstring(i + 1) + L".dds"));
        }
        // The browser's favourites file sits in the temporary folder, so the add test can block it
        // by making a directory of that name.
        app->Textures.Open(folder.Path(), folder / L"DivozeTextureFavorites.txt", false, false);
        app->PopupMenuSeam = [this](HMENU menu, POINT) {
            menuItems.clear();
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[256] = {};
                // Item text is read into a fixed 256-character buffer, which is enough for the
                // "Slot n · name" labels used here.
                GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                menuItems.push_back(std::wstring((state & MF_GRAYED) != 0 ? L"(off) " : L"") + text);
            }
            return menuAnswer;
        };
        app->AskUserSeam = [this](const std::wstring&, const wchar_t*, UINT) {
            ++questions;
            return IDYES;
        };
        app->OpenFileSeam = [this](const std::wstring&, std::wstring& path) {
            path = chosenFile;
            return !chosenFile.empty();
        };
    }
    // Cells of the first sector store one-based slot numbers; the removal test traces how they are
    // renumbered.
    Sector::TileGrid& Tiles() { return app->Document.sectorGrid[0].tileGrid; }
};

TEST(RemoveMapTextureSlot, TheRepaintChoiceRenumbersTheCellsAndOneUndoRestoresThem) {
    SlotMap m(6);
    const std::vector<std::uint8_t> painted = {1, 2, 3, 4, 5, 6};
    std::copy(painted.begin(), painted.end(), m.Tiles().begin());
    m.app->SelectedTexture = m.folder / L"2.dds";
    m.app->TexturePaintingOn = true;
    m.app->Camera.BrushHover = true;
    m.app->Placement.hoverValid = true;
    // Repaint menu commands are 7000 plus the zero-based slot index, so 7004 picks slot 5 for the
    // cells of the removed slot 2.
    m.menuAnswer = 7000 + 4;  // slot 5
    m.app->RemoveSelectedMapTextureSlot();
    // Removing a slot must drop both hover states so the view shows no brush or placement preview
    // for a slot that no longer exists.
    EXPECT_FALSE(m.app->Camera.BrushHover);
    EXPECT_FALSE(m.app->Placement.hoverValid);

    // Six items: one heading plus the five slots other than the one being removed (1, 3, 4, 5, 6),
    // so index 4 is slot 5.
    ASSERT_EQ(m.menuItems.size(), 6u);
    EXPECT_EQ(m.menuItems[0].rfind(L"(off) ", 0), 0u);  // the heading, shown translated
    EXPECT_EQ(m.menuItems[4], L"Slot 5 \u00B7 5.dds");
    EXPECT_EQ(m.questions, 1);
    // Cell 2 is repainted with slot 5 and every slot above 2 moves down by one: {1,2,3,4,5,6}
    // becomes {1,5→4,3→2,4→3,5→4,6→5}.
    EXPECT_EQ(std::vector<std::uint8_t>(m.Tiles().begin(), m.Tiles().begin() + 6),
              (std::vector<std::uint8_t>{1, 4, 2, 3, 4, 5}));
    EXPECT_EQ(m.app->Document.textureSlots.size(), 5u);
    EXPECT_TRUE(m.app->SelectedTexture.empty());
    EXPECT_FALSE(m.app->TexturePaintingOn);
    EXPECT_EQ(m.app->StatusText, L"Map-Slot entfernt (noch nicht gespeichert). DDS bleibt erhalten; Strg+Z: Undo.");
    // The renumbered cells and the removed slot are a single undo step, so one Undo restores both.
    ASSERT_EQ(m.app->UndoList.size(), 1u);
    m.app->Undo();
    EXPECT_EQ(std::vector<std::uint8_t>(m.Tiles().begin(), m.Tiles().begin() + 6), painted);
    EXPECT_EQ(m.app->Document.textureSlots.size(), 6u);
}

TEST(RemoveMapTextureSlot, RefusalsCancelsAndTheLaterDuplicate) {
    {
        SlotMap m(1);
        m.app->SelectedTexture = m.folder / L"1.dds";
        m.app->RemoveSelectedMapTextureSlot();
        EXPECT_EQ(m.app->StatusText, L"Mindestens eine Bodentextur muss bleiben; den letzten Slot kannst du ersetzen.");
        m.app->SelectedTexture = m.folder / L"elsewhere.dds";
        m.app->RemoveSelectedMapTextureSlot();
        EXPECT_EQ(m.app->StatusText, L"Diese Textur ist kein Map-Slot.");
    }
    {
        // Slot 1 painted: a cancelled repaint menu removes nothing but stops painting.
        SlotMap m(3);
        // A painted cell of slot 1 brings up the repaint menu, which answers 0 here.
        m.Tiles()[0] = 1;
        m.app->SelectedTexture = m.folder / L"1.dds";
        m.app->TexturePaintingOn = true;
        m.app->RemoveSelectedMapTextureSlot();
        EXPECT_EQ(m.app->Document.textureSlots.size(), 3u);
        EXPECT_FALSE(m.app->TexturePaintingOn);
        EXPECT_EQ(m.questions, 0);
    }
    {
        // The same file in slots 1 and 3, none painted: no menu, the later slot goes.
        SlotMap m(3);
        m.app->Document.textureSlots[2].texturePath = WrittenPath::ChosenByUser(m.folder / L"1.dds");
        // Upper-case extension on purpose: the slot lookup still matches "1.dds".
        m.app->SelectedTexture = m.folder / L"1.DDS";
        m.app->RemoveSelectedMapTextureSlot();
        // No menu, because no cell uses the slot and there is nothing to repaint.
        EXPECT_TRUE(m.menuItems.empty());
        ASSERT_EQ(m.app->Document.textureSlots.size(), 2u);
        // Slot 3, the later duplicate, was removed, so slot 2 stays at index 1.
        EXPECT_EQ(m.app->Document.textureSlots[1].texturePath.Shown(), m.folder / L"2.dds");
    }
}

TEST(AddOrReplaceMapTexture, SaysWhyAFileIsRefusedAndAddsOneUndoStep) {
    struct Case {
        int slots;
        const wchar_t* file;  // in the temporary folder; "" = the dialog cancelled
        bool mapOpen;
        const wchar_t* status;
    };
    // Each case runs on a fresh rig with the painting flag on. Only a successful add changes the
    // slots, the undo list and the selection.
    const Case cases[] = {
        {2, L"new.dds", false, L"Zuerst eine Map öffnen oder erstellen."},
        {2, L"", true, L"Bereit"},
        {2, L"image.png", true, L"Die Datei ist keine DDS-Datei."},
        {2, L"missing.dds", true, L"Die DDS-Datei wurde nicht gefunden."},
        {255, L"new.dds", true, L"TextureSet ist voll (255 Slots)."},
        {2, L"new.dds", true, L"DDS zur Map hinzugefügt. Malen anklicken, um sie aufzutragen."},
    };
    for (const Case& c : cases) {
        SlotMap m(c.slots);
        // "missing.dds" is left unwritten so the not-found case has a real path to check.
        for (const wchar_t* name : {L"new.dds", L"image.png"}) ASSERT_TRUE(test::WriteFileBytes(m.folder / name, "DDS "));
        // Clearing the folder path makes the app treat no map as open.
        if (!c.mapOpen) m.app->Document.folderPath.clear();
        if (*c.file != 0) m.chosenFile = m.folder / c.file;
        m.app->TexturePaintingOn = true;
        m.app->AddOrReplaceMapTexture(false);
        EXPECT_EQ(m.app->StatusText, c.status) << c.file;
        // Success is read from the status prefix, which the last case and only that case shares.
        const bool added = std::wstring(c.status).rfind(L"DDS zur Map", 0) == 0;
        EXPECT_EQ(m.app->UndoList.size(), added ? 1u : 0u) << c.file;
        EXPECT_EQ(m.app->Document.textureSlots.size(), static_cast<std::size_t>(c.slots + (added ? 1 : 0)));
        if (!added) continue;
        EXPECT_EQ(m.app->SelectedTexture, m.chosenFile);
        EXPECT_FALSE(m.app->TexturePaintingOn);
        // Adding a texture lists it once in the browser and marks it as a favourite.
        ASSERT_EQ(m.app->Textures.entries.size(), 1u);
        EXPECT_TRUE(m.app->Textures.entries[0].favourite);
    }

    {
        // The slot is added though the favourites file cannot be written, and the user is told.
        SlotMap m(2);
        // A directory with the favourites file's name makes that save fail while the slot is still
        // added.
        ASSERT_TRUE(CreateDirectoryW((m.folder / L"DivozeTextureFavorites.txt").c_str(), nullptr));
        ASSERT_TRUE(test::WriteFileBytes(m.folder / L"new.dds", "DDS "));
        m.chosenFile = m.folder / L"new.dds";
        m.app->AddOrReplaceMapTexture(false);
        EXPECT_EQ(m.app->Document.textureSlots.size(), 3u);
        EXPECT_EQ(m.app->StatusText,
                  L"DDS zur Map hinzugefügt. Malen anklicken, um sie aufzutragen. "
                  L"Texturfavoriten konnten nicht gespeichert werden.");
    }

    // Replacing slot 2 of a full set keeps the count; a cancelled slot menu asks for no file.
    SlotMap m(255);
    ASSERT_TRUE(test::WriteFileBytes(m.folder / L"new.dds", "DDS "));
    m.chosenFile = m.folder / L"new.dds";
    // menuAnswer is still 0, so the slot menu is cancelled after listing all 255 slots, and no
    // file is asked for.
    m.app->AddOrReplaceMapTexture(true);
    EXPECT_EQ(m.menuItems.size(), 255u);
    EXPECT_EQ(m.app->UndoList.size(), 0u);
    // Replace menu commands are 5000 plus the zero-based slot index, so 5001 is slot 2.
    m.menuAnswer = 5000 + 1;
    m.app->AddOrReplaceMapTexture(true);
    EXPECT_EQ(m.app->Document.textureSlots[1].texturePath.Shown(), m.chosenFile);
    EXPECT_EQ(m.app->Document.textureSlots.size(), 255u);
    EXPECT_EQ(m.app->StatusText,
              L"Slot ersetzt – alle bemalten Flächen dieses Slots verwenden jetzt die neue Textur.");
}

}  // namespace
}  // namespace qor
