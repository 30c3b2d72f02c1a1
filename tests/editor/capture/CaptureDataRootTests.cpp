// The capture data root read back through the editor's own readers: the catalogue entries the
// scenarios look for, the capture map, the bridges' decks, the effects and the warrior.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/AssetCatalogue.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/MapLoading.h"
#include "core/MapModel.h"
#include "demo/CaptureAssetRoot.h"
#include "editor/effects/MseEffect.h"
#include "editor/view/Gr2Model.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

// Every path in these tests is joined under the capture data root, so the checks follow the root
// wherever it lies.
std::wstring InRoot(const std::wstring& relative) { return JoinPath(test::CaptureDataRoot(), relative); }

// The favourites file lives in a fresh temporary folder, so no favourites from an earlier run
// reach the catalogue under test.
TEST(CaptureDataRoot, CatalogueHoldsTheNamedEntries) {
    test::TempFolder folder;
    AssetCatalogue catalogue;
    std::wstring status;
    catalogue.Load(test::CaptureDataRoot(), folder / L"DivozeFavorites.txt", status, true);

    struct Wanted {
        std::uint32_t id;
        const wchar_t* name;
        const wchar_t* type;
    } const wanted[] = {
        {kCaptureArenaId, L"colosseum_base", L"Building"},  {kCaptureObjB01Id, L"0007_obj_b01", L"Building"},
        {kCaptureTowerId, L"capture_tower", L"Building"},   {kCaptureTreeIds[0], L"capture_birch", L"Tree"},
        {kCaptureTreeIds[1], L"capture_bush", L"Tree"},     {kCapturePortalId, L"kami_portal", L"effect"},
        {kCaptureWaterwheelId, L"waterwheel_big", L"effect"}, {kCaptureDecoId, L"deco00", L"effect"},
        {kCaptureDragonfireId, L"dragonfire_grass_2", L"effect"},
    };
    // Each wanted id must resolve to an entry of the listed name and type whose model file was
    // found; ASSERT stops the test at a missing id before the null entry is read.
    for (const Wanted& w : wanted) {
        const AssetEntry* entry = catalogue.FindById(w.id);
        ASSERT_NE(entry, nullptr) << w.id;
        EXPECT_EQ(entry->name, w.name);
        EXPECT_EQ(entry->type, w.type);
        EXPECT_TRUE(entry->modelPresent) << WideToUtf8(entry->modelPath);
    }
    // One pass over all entries: objB01 counts entries with that id, and rfind(prefix, 0) == 0 is
    // a prefix test, so das and kami count names that start with those letters (kami only among
    // effects).
    int objB01 = 0, das = 0, kami = 0;
    for (const AssetEntry& entry : catalogue.entries) {
        objB01 += entry.id == kCaptureObjB01Id;
        das += entry.name.rfind(L"das", 0) == 0;
        kami += entry.name.rfind(L"kami", 0) == 0 && entry.type == L"effect";
    }
    // The second property file of the same id is dropped.
    EXPECT_EQ(objB01, 1);
    // The copy's property file does exist on disk, so the count of one above shows that the
    // duplicate id was dropped, not that the file was absent.
    EXPECT_TRUE(IsRegularFile(InRoot(L"property\\capture_z\\0007_obj_b01_copy.prb")));
    EXPECT_GE(das, 1);
    EXPECT_GE(kami, 3);
    // An id that the root does not hold yields null rather than some other entry.
    EXPECT_EQ(catalogue.FindById(kCaptureUnknownId), nullptr);
}

TEST(CaptureDataRoot, CaptureMapLoadsWithWhatTheScenariosUse) {
    MapDocument map;
    std::wstring message;
    // The map size is in sectors, square, and the same constant drives the sector loop below.
    ASSERT_TRUE(LoadMap(map, InRoot(kCaptureMap), message)) << WideToUtf8(message);
    EXPECT_EQ(map.settings.MapSize.x, kCaptureMapSectors);
    EXPECT_EQ(map.settings.MapSize.y, kCaptureMapSectors);
    // The texture slots come from the texture set read from the root; their count must match the
    // constant exactly.
    map.LoadTextureSet(test::CaptureDataRoot());
    ASSERT_EQ(static_cast<int>(map.textureSlots.size()), kCaptureMapTextureSlots);
    // Named in the game's form, so that a copy of the root finds them.
    for (const TextureSlot& slot : map.textureSlots)
        EXPECT_TRUE(IsRegularFile(slot.texturePath.Openable())) << WideToUtf8(slot.texturePath.Shown());
    // The raw bytes of TextureSet.txt are checked, so the paths are tested as stored rather than
    // as resolved: no Z: drive path, and the clay texture in its game path.
    const std::string set = test::ReadFileBytes(InRoot(std::wstring(kCaptureMap) + L"\\TextureSet.txt"));
    EXPECT_EQ(set.find("Z:"), std::string::npos) << set;
    EXPECT_NE(set.find("d:\\vira work\\terrainmaps\\field\\capture_clay.DDS"), std::string::npos) << set;
    // The object total must equal what DescribeCaptureMap reports, which the scenario summary test
    // also compares against.
    EXPECT_EQ(map.TotalObjectCount(), DescribeCaptureMap().objects);
    EXPECT_TRUE(IsRegularFile(InRoot(Utf8ToWide(map.settings.Environment))));
    // Every sector folder of the kCaptureMapSectors by kCaptureMapSectors grid needs a
    // shadowmap.dds and a shadowmap.raw of exactly 131072 bytes.
    for (int sx = 0; sx < kCaptureMapSectors; ++sx) {
        for (int sy = 0; sy < kCaptureMapSectors; ++sy) {
            const std::wstring sector = InRoot(std::wstring(kCaptureMap) + L"\\" + SectorFolderName(sx, sy));
            EXPECT_TRUE(IsRegularFile(sector + L"\\shadowmap.dds"));
            EXPECT_EQ(test::ReadFileBytes(sector + L"\\shadowmap.raw").size(), 131072u);
        }
    }
    // The small map must load too; message is reused and only shown on failure.
    MapDocument small;
    EXPECT_TRUE(LoadMap(small, InRoot(kCaptureSmallMap), message)) << WideToUtf8(message);
}

TEST(CaptureDataRoot, ModelsEffectsAndTheWarriorLoad) {
    test::TestDevice device;
    ASSERT_NE(device.Get(), nullptr);
    std::wstring error;

    // The bridges' decks stand above their feet; the loose model has no deck file.
    Gr2Model bridge;
    const std::wstring bridgePath = InRoot(L"object\\capture\\bridge_01.gr2");
    // The deck comes from an attribute file beside the model; fromAttributeFile shows that
    // LoadAttributeMesh found it.
    ASSERT_TRUE(bridge.Load(device.Get(), bridgePath, error)) << WideToUtf8(error);
    bridge.LoadAttributeMesh(bridgePath);
    EXPECT_TRUE(bridge.attributeMesh.fromAttributeFile);
    float height = 0.0f;
    // The height found at (0, 0) must come within 0.5 of the deck height constant.
    ASSERT_TRUE(bridge.CollisionHeightAt(0.0f, 0.0f, D3DXVECTOR3(0, 0, 0), 0, 0, 0, height));
    EXPECT_NEAR(height, kCaptureBridgeDeckHeight, 0.5f);

    Gr2Model tower;
    ASSERT_TRUE(tower.Load(device.Get(), InRoot(L"object\\capture\\capture_tower.gr2"), error));
    // A NaN or zero radius would fail here, so the tower's bounds are really computed.
    EXPECT_TRUE(std::isfinite(tower.boundingRadius));
    EXPECT_GT(tower.boundingRadius, 0.0f);
    // No attribute file exists beside the loose model, yet its load still succeeds, so a missing
    // attribute file is no load error.
    EXPECT_FALSE(IsRegularFile(InRoot(L"no-mdatr-qa.mdatr")));
    Gr2Model loose;
    EXPECT_TRUE(loose.Load(device.Get(), InRoot(L"no-mdatr-qa.gr2"), error));

    // The warrior's motions move it and its hair binds to its skeleton.
    Gr2Model warrior, hair;
    ASSERT_TRUE(warrior.Load(device.Get(), InRoot(L"pc\\warrior\\warrior.gr2"), error));
    // The wait motion is set up first and the run motion is then played from time 0.
    ASSERT_TRUE(warrior.SetupAnimation(InRoot(L"pc\\warrior\\general\\wait.gr2"), L""));
    ASSERT_TRUE(warrior.PlayAnimationFile(InRoot(L"pc\\warrior\\general\\run.gr2"), 0.0f, true));
    D3DXMATRIX start, later;
    ASSERT_TRUE(warrior.GetBoneMatrix("Bip01", start));
    // After half a unit of animation, the hip bone's translation row (_41, _42, _43) must have
    // moved by more than 10 in summed absolute distance.
    warrior.Animate(0.5f, false);
    ASSERT_TRUE(warrior.GetBoneMatrix("Bip01", later));
    EXPECT_GT(std::fabs(start._41 - later._41) + std::fabs(start._42 - later._42) + std::fabs(start._43 - later._43), 10.0f) << "the run moves the hips";
    ASSERT_TRUE(hair.Load(device.Get(), InRoot(L"pc\\warrior\\hair\\hair_01_01.gr2"), error));
    // Binding fills error on failure, which is printed with the check.
    EXPECT_TRUE(hair.BindToSkeleton(warrior, &error)) << WideToUtf8(error);
    D3DXMATRIX hand;
    // The right-hand equip bone must exist on the warrior's skeleton.
    EXPECT_TRUE(warrior.GetBoneMatrix("equip_right", hand));

    struct EffectCase {
        const wchar_t* file;
        bool meshes;
        bool particles;
    } const effects[] = {
        {L"effect\\etc\\waterwheel_big.mse", true, false}, {L"3d\\sword_red.mse", true, false},
        {kCaptureMarkerEffectPath, true, false},
        {L"effect\\capture\\kami_portal.mse", false, true}, {L"effect\\etc\\testwaterfall.mse", false, true},
        {L"effect\\003_koa_weapon\\003_koa.mse", false, true},
        {L"effect\\capture\\broken_texture.mse", false, false},  // its only texture is missing
    };
    // Each effect is loaded fresh, and only the emptiness of its mesh and particle lists is
    // compared. The broken-texture case expects both lists to be empty.
    for (const EffectCase& c : effects) {
        MseEffect effect;
        effect.Load(device.Get(), InRoot(c.file), test::CaptureDataRoot());
        EXPECT_EQ(!effect.meshElements.empty(), c.meshes) << WideToUtf8(c.file);
        EXPECT_EQ(!effect.particleElements.empty(), c.particles) << WideToUtf8(c.file);
    }
}

}  // namespace
}  // namespace qor
