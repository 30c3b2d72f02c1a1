// The demo root's small client in the GFX studio: with the demo root as asset root and its
// client folder as client root, a new user's studio shows the warrior with the race data's
// parts, the sword in his hand and the NPC list's smith.

#include <gtest/gtest.h>

#include <memory>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "demo/DemoAssetRoot.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

TEST(DemoClient, TheStudioShowsTheWarriorWithSwordArmourHairAndAnNpc) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    test::TempFolder folder;
    const std::wstring root = folder / L"vira work";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << WideToUtf8(message);

    std::unique_ptr<EditorApp> app = MakeQuietApp();
    device.Get()->AddRef();  // the application releases its device
    app->Device = device.Get();
    app->MapRoot = root;
    app->SettingsFolder = folder.Path();
    app->GfxPresetsFile = folder / L"DivozeGfxPresets.ini";
    ASSERT_TRUE(app->ApplyGfxClientRoot(JoinPath(root, L"client")));
    EXPECT_EQ(app->NpcCatalogue.size(), 1u);

    app->Gfx = GfxState();
    app->ApplyGfxClassBase();
    ASSERT_TRUE(app->GfxCharacter) << WideToUtf8(app->StatusText);
    EXPECT_TRUE(app->GfxCharacter->HairModel) << "the class folder's hair";
    ASSERT_EQ(app->GfxArmorParts.size(), 1u);
    ASSERT_EQ(app->GfxHairParts.size(), 1u);

    // What a user picks first: the armour of the list and the sword.
    app->Gfx.Armor = app->GfxArmorParts[0].ModelFile;
    app->Gfx.Weapon = JoinPath(root, L"item\\weapon\\sword_01.gr2");
    app->RebuildGfxActor();
    ASSERT_TRUE(app->GfxCharacter);
    EXPECT_EQ(app->GfxCharacter->State.Armor, app->GfxArmorParts[0].ModelFile) << WideToUtf8(app->StatusText);
    EXPECT_TRUE(app->GfxCharacter->ArmorModel);
    EXPECT_TRUE(app->GfxCharacter->WeaponModel);
    EXPECT_NE(app->GfxCharacter->BaseModel->deformHash, 0u) << "posed by its idle motion";
}

}  // namespace
}  // namespace qor
