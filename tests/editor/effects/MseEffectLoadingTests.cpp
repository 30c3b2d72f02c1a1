// Effects loaded on a real device: element counts, keys with their defaults and clamps,
// meshes and IFL lists, bounds, the matrix history, blend states and damaged input.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "demo/DemoAssetRoot.h"
#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"
#include "editor/effects/MseEffect.h"
#include "tests/editor/effects/MdeBytes.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

class EffectLoading : public ::testing::Test {
protected:
    // Every test draws on this device; without one the test stops here.
    void SetUp() override { ASSERT_NE(device.Get(), nullptr); }

    // A square texture `size` pixels wide, so that tests can tell textures apart.
    void WriteTexture(const std::wstring& name, int size = 4) {
        ASSERT_TRUE(test::WriteFileBytes(folder / name, EncodeDds(size, size, [](float, float, int, int) {
                                             return Rgba{200, 100, 50, 255};
                                         })));
    }
    void WriteText(const std::wstring& name, const std::string& text) {
        ASSERT_TRUE(test::WriteFileBytes(folder / name, text));
    }
    // Each name, as the script's only mesh, loads nothing.
    void ExpectMeshesMissing(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            MseEffect effect;
            // The name is quoted, so it reaches the loader as written.
            EXPECT_FALSE(Load(effect, "Group Mesh\r\n{\r\nMeshFileName \"" + name + "\"\r\n}\r\n"));
            EXPECT_TRUE(effect.meshElements.empty());
        }
    }
    bool Load(MseEffect& effect, const std::string& script) {
        // test.mse is overwritten on every call, so one effect can be loaded again with different
        // scripts.
        EXPECT_TRUE(test::WriteFileBytes(folder / L"test.mse", script));
        return effect.Load(device.Get(), folder / L"test.mse", folder.Path());
    }
    // One triangle per object from `positions` (three points, file axes).
    void WriteMde(const std::wstring& name, const std::vector<std::string>& textures,
                  std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}) {
        // Per-frame counts and two frames per object.
        test::MdeBytes mde(true, static_cast<std::int32_t>(textures.size()), 2);
        for (const std::string& texture : textures) {
            mde.Object(texture, {});
            for (int frame = 0; frame < 2; ++frame) {
                // Three positions, indices 0, 1, 2, and one coordinate (0.5, 0.5) that all three
                // vertices take.
                mde.Frame(1.0f, {3, 3, 1}, positions, {0, 1, 2}, {0.5f, 0.5f}, {0, 0, 0});
            }
        }
        ASSERT_TRUE(test::WriteFileBytes(folder / name, mde.bytes));
    }

    test::TestDevice device;
    test::TempFolder folder;
};

UINT TextureWidth(IDirect3DTexture9* texture) {
    // The width of mip level 0, which is the size given to WriteTexture.
    D3DSURFACE_DESC description{};
    texture->GetLevelDesc(0, &description);
    return description.Width;
}

std::string ParticleGroup(const std::string& emitterKeys, const std::string& particleKeys,
                          const std::string& groupKeys = "", const std::string& texture = "a.dds") {
    // groupKeys go into the Particle group before its two sub-groups. The texture name lands
    // between quotes on one list line, so a caller can close the quote itself and add more lines.
    return "Group Particle\r\n{\r\n" + groupKeys + "    Group EmitterProperty\r\n    {\r\n" + emitterKeys +
           "    }\r\n"
           "    Group ParticleProperty\r\n    {\r\n" +
           particleKeys + "        List TextureFiles\r\n        {\r\n            \"" + texture +
           "\"\r\n        }\r\n"
           "    }\r\n}\r\n";
}

TEST_F(EffectLoading, NewEffectsAreEmpty) {
    const std::unique_ptr<MseEffect> effect = MakeMseEffect();
    // A new effect has no elements and no textures; long axis 2 and radius 100 are its starting
    // values.
    EXPECT_TRUE(effect->meshElements.empty());
    EXPECT_TRUE(effect->particleElements.empty());
    EXPECT_TRUE(effect->textures.empty());
    EXPECT_FALSE(effect->recordsMotion);
    EXPECT_EQ(effect->adjustment.longAxis, 2);
    EXPECT_FLOAT_EQ(effect->baseDisplayRadius, 100.0f);
}

TEST_F(EffectLoading, TheDemoCampfireLoads) {
    std::wstring message;
    const std::wstring root = folder / L"root";
    // The narrowing copy of the message only feeds the failure output.
    ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << std::string(message.begin(), message.end());
    std::wstring script = root + L"\\";
    // The effect's path inside the asset root uses '/', which is turned into backslashes here.
    for (const char* c = kDemoCampfireEffect; *c != 0; ++c) script.push_back(*c == '/' ? L'\\' : *c);
    MseEffect effect;
    ASSERT_TRUE(effect.Load(device.Get(), script, root));
    EXPECT_TRUE(effect.meshElements.empty());
    ASSERT_EQ(effect.particleElements.size(), 1u);
    const MseParticleElement& flame = effect.particleElements[0];
    EXPECT_EQ(flame.maxEmissionCount, 60);
    EXPECT_EQ(flame.textures.size(), 1u);
    EXPECT_FLOAT_EQ(flame.lifetime, 0.9f);
    EXPECT_FLOAT_EQ(flame.sizeX, 60.0f);
    EXPECT_FLOAT_EQ(flame.gravity, -20.0f);
    EXPECT_EQ(flame.alphaEvents.size(), 3u);
    EXPECT_FLOAT_EQ(flame.position[2], 10.0f);
}

TEST_F(EffectLoading, AnImageNamedOnManyLinesMakesOnlyAFewTextures) {
    // Thousands of lines of one image: each made a texture of its own, one device texture per
    // line. The first few still do; the others share the first.
    WriteTexture(L"a.dds");
    WriteTexture(L"b.dds", 8);
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += i % 2 == 0 ? "\"a.dds\"\r\n" : "A.DDS\r\n";
    MseEffect effect;
    // The quotes in the argument split the list into lines: "b.dds", then 3,000 lines alternating
    // "a.dds" and A.DDS, then missing.dds, then "b.dds" again.
    ASSERT_TRUE(Load(effect, ParticleGroup("", "", "", "b.dds\"\r\n" + lines + "            missing.dds\r\n\"b.dds")));
    ASSERT_EQ(effect.particleElements.size(), 1u);
    const std::vector<IDirect3DTexture9*>& frames = effect.particleElements[0].textures;
    // 1 + 3,000 + 1 frames: frames 0 and 3001 are b, and frames 1 to 3000 are a.
    ASSERT_EQ(frames.size(), 3002u);  // the missing image is left out
    EXPECT_EQ(effect.textures.size(), 6u);  // b twice, a four times
    // The two b lines get two textures, even though they name one image.
    EXPECT_NE(frames[0], frames[3001]);
    // The last frame is b's 8-pixel texture.
    EXPECT_EQ(TextureWidth(frames[3001]), 8u);
    // Each of the first four a lines gets its own texture; A.DDS without quotes names the same
    // image.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_NE(frames[i], frames[i + 1]);
    // From the fifth a line on, every frame is the first a texture.
    for (std::size_t i = 5; i < 3001; ++i) ASSERT_EQ(frames[i], frames[1]) << i;
}

TEST_F(EffectLoading, ParticleKeysWithDefaultsAndClamps) {
    WriteTexture(L"a.dds");
    MseEffect effect;
    ASSERT_TRUE(Load(effect,
                     "Group Particle\r\n{\r\n"
                     "    StartTime 0.5\r\n"
                     "    List TimeEventPosition\r\n    {\r\n        0 1 2 3\r\n    }\r\n"
                     "    Group EmitterProperty\r\n    {\r\n"
                     "        MaxEmissionCount 5000\r\n"
                     "        LoopCount 1e9\r\n"
                     "        EmitterShape 1e20\r\n"
                     "        EmitterAdvancedType -1e20\r\n"
                     "        CycleLength 0\r\n"
                     "        EmittingSize 1 2 3\r\n"
                     "        List TimeEventLifeTime\r\n        {\r\n            0 100\r\n        }\r\n"
                     "        List TimeEventEmissionCountPerSecond\r\n        {\r\n"
                     "            1 -5\r\n            0 3000\r\n        }\r\n"
                     "    }\r\n"
                     "    Group ParticleProperty\r\n    {\r\n"
                     "        TexAniDelay -1\r\n"
                     "        BillboardType 3.9\r\n"
                     "        SrcBlendType 1e10\r\n"
                     "        RotationType 9\r\n"
                     "        TexAniType -2\r\n"
                     "        ColorOperationType 40\r\n"
                     "        Gravity 7\r\n"
                     "        AirResistance 0.5\r\n"
                     "        List TextureFiles\r\n        {\r\n"
                     "            \"a.dds\"\r\n            missing.dds\r\n            a.dds\r\n"
                     "        }\r\n"
                     "    }\r\n}\r\n"));
    ASSERT_EQ(effect.particleElements.size(), 1u);
    const MseParticleElement& e = effect.particleElements[0];
    EXPECT_FLOAT_EQ(e.startTime, 0.5f);
    // The first line of TimeEventPosition, "0 1 2 3", gives the position (1, 2, 3), kept in the
    // script's axes.
    EXPECT_FLOAT_EQ(e.position[0], 1.0f);
    EXPECT_FLOAT_EQ(e.position[2], 3.0f);
    EXPECT_EQ(e.maxEmissionCount, 5000);
    // 1e9 is capped at 100,000.
    EXPECT_EQ(e.loopCount, 100000);
    // Saturating conversion: 1e20 gives INT_MAX and -1e20 gives INT_MIN, and the element keeps
    // these values.
    EXPECT_EQ(e.emitterShape, INT_MAX);
    EXPECT_EQ(e.emitterAdvancedType, INT_MIN);
    // 0 is raised to 0.001.
    EXPECT_FLOAT_EQ(e.cycleLength, 0.001f);
    EXPECT_FLOAT_EQ(e.emittingSize[1], 2.0f);
    EXPECT_FLOAT_EQ(e.lifetime, 60.0f);  // the first value is clamped, the list keeps 100
    ASSERT_EQ(e.lifetimeEvents.size(), 1u);
    EXPECT_FLOAT_EQ(e.lifetimeEvents[0].value, 100.0f);
    EXPECT_FLOAT_EQ(e.emissionRate, 0.0f);  // the first line as written is (1, -5)
    EXPECT_FLOAT_EQ(e.emissionRateAtStart, 0.0f);
    ASSERT_EQ(e.emissionRateEvents.size(), 2u);
    // The events are ordered by time: (0, 3000) comes first with 3000 lowered to 2,000, then (1,
    // -5) with -5 raised to 0.
    EXPECT_FLOAT_EQ(e.emissionRateEvents[0].value, 2000.0f);
    EXPECT_FLOAT_EQ(e.emissionRateEvents[1].value, 0.0f);
    // -1 is raised to 0.001, as CycleLength is.
    EXPECT_FLOAT_EQ(e.textureFrameDelay, 0.001f);
    // 3.9 is truncated to 3.
    EXPECT_EQ(e.billboardType, 3);
    // Kept as converted, like EmitterShape. The destination is not in the script and stays 2.
    EXPECT_EQ(e.blendSource, INT_MAX);
    EXPECT_EQ(e.blendDestination, 2);
    // These three are pulled into range: 9 becomes 4, -2 becomes 0 and 40 becomes 26.
    EXPECT_EQ(e.rotationType, 4);
    EXPECT_EQ(e.textureAnimationType, 0);
    EXPECT_EQ(e.colorOperation, 26);
    EXPECT_FLOAT_EQ(e.gravity, 7.0f);
    ASSERT_EQ(e.airResistanceEvents.size(), 1u);
    // A single AirResistance value becomes one event.
    EXPECT_FLOAT_EQ(e.airResistanceEvents[0].value, 0.5f);
    // sizeX and velocity are not in the script; these are their defaults.
    EXPECT_FLOAT_EQ(e.sizeX, 20.0f);
    EXPECT_FLOAT_EQ(e.velocity, 1.0f);
    EXPECT_TRUE(e.cycleLoopEnabled);
    EXPECT_EQ(e.emissionState.nextSpawnIndex, 1u);
    ASSERT_EQ(e.textures.size(), 2u);  // the same image twice is two textures
    EXPECT_NE(e.textures[0], e.textures[1]);
    // missing.dds makes no texture.
    EXPECT_EQ(effect.textures.size(), 2u);
}

TEST_F(EffectLoading, LoopCountValues) {
    WriteTexture(L"a.dds");
    struct Case {
        const char* value;
        int expected;
    };
    // No number, NaN and negative values give 0; 99.9 is truncated to 99; 1e9 is capped.
    const Case cases[] = {{"abc", 0}, {"nan", 0}, {"-5", 0}, {"99.9", 99}, {"1e9", 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MseEffect effect;
        ASSERT_TRUE(Load(effect, ParticleGroup(std::string("LoopCount ") + c.value + "\r\n", "")));
        EXPECT_EQ(effect.particleElements[0].loopCount, c.expected);
    }
}

TEST_F(EffectLoading, BoundsAndRadius) {
    WriteTexture(L"a.dds");
    MseEffect effect;
    // Lifetime 1, velocity 0, sizes 20: a box of +-20 around the origin.
    ASSERT_TRUE(Load(effect, ParticleGroup("List TimeEventEmittingVelocity\r\n{\r\n0 0\r\n}\r\n", "")));
    // Half the box's diagonal: sqrt(20^2 + 20^2 + 20^2) = 20 * sqrt(3), about 34.64.
    EXPECT_NEAR(effect.baseDisplayRadius, 20.0f * std::sqrt(3.0f), 0.001f);
    EXPECT_FLOAT_EQ(effect.boundsCentre.x, 0.0f);

    // Position (1, 2, 3) in script axes is (1, 3, -2) in the editor's.
    ASSERT_TRUE(Load(effect, ParticleGroup("List TimeEventEmittingVelocity\r\n{\r\n0 0\r\n}\r\n", "",
                                           "List TimeEventPosition\r\n{\r\n0 1 2 3\r\n}\r\n")));
    EXPECT_FLOAT_EQ(effect.boundsCentre.x, 1.0f);
    EXPECT_FLOAT_EQ(effect.boundsCentre.y, 3.0f);
    EXPECT_FLOAT_EQ(effect.boundsCentre.z, -2.0f);

    // No finite point: the reset values stay.
    ASSERT_TRUE(Load(effect, ParticleGroup("List TimeEventSizeX\r\n{\r\n0 inf\r\n}\r\n", "")));
    EXPECT_FLOAT_EQ(effect.baseDisplayRadius, 100.0f);
    EXPECT_FLOAT_EQ(effect.boundsCentre.x, 0.0f);

    // A mesh whose vertices are one point: radius 10, centre at the point in editor axes.
    WriteMde(L"point.mde", {"a.dds"}, {4, 5, 6, 4, 5, 6, 4, 5, 6});
    // An unquoted file name works too.
    ASSERT_TRUE(Load(effect, "Group Mesh\r\n{\r\nMeshFileName point.mde\r\n}\r\n"));
    // A single point gives a radius of 10, not 0.
    EXPECT_FLOAT_EQ(effect.baseDisplayRadius, 10.0f);
    // (4, 5, 6) in file axes is (4, 6, -5).
    EXPECT_FLOAT_EQ(effect.boundsCentre.x, 4.0f);
    EXPECT_FLOAT_EQ(effect.boundsCentre.y, 6.0f);
    EXPECT_FLOAT_EQ(effect.boundsCentre.z, -5.0f);
}

TEST_F(EffectLoading, MeshGroupsAndTheirElementSubGroups) {
    WriteTexture(L"a.dds", 4);
    WriteTexture(L"b.dds", 8);
    WriteMde(L"three.mde", {"missing.dds", "a.dds", "b.dds"});
    MseEffect effect;
    // Mesh00 is not an effect group, so only the plain Mesh group makes elements.
    ASSERT_TRUE(Load(effect,
                     "Group Mesh00\r\n{\r\n    MeshFileName three.mde\r\n}\r\n"
                     "Group Mesh\r\n{\r\n"
                     "    MeshFileName \"three.mde\"\r\n"
                     "    StartTime 2\r\n"
                     "    MeshAnimationFrameDelay 0\r\n"
                     "    MeshAnimationLoopCount 1e9\r\n"
                     "    MeshAnimationLoopEnable 0\r\n"
                     "    List TimeEventPosition\r\n    {\r\n        0 1 2 3\r\n    }\r\n"
                     "    Group MeshElement00\r\n    {\r\n"
                     "        BlendingEnable 1\r\n"
                     "        BlendingSrcType 2\r\n"
                     "        ColorFactor 0.5 0.5 0.5\r\n"
                     "        BillboardType 7\r\n"
                     "        ColorOperationType 1\r\n"
                     "        TextureAnimationFrameDelay 0\r\n"
                     "        TextureAnimationLoopEnable 0\r\n"
                     "        List TimeEventAlpha\r\n        {\r\n            1 0\r\n            0 1\r\n        }\r\n"
                     "    }\r\n"
                     "    Group MeshElement01\r\n    {\r\n"
                     "        ColorFactor 0.1 0.2 0.3 0.4\r\n"
                     "    }\r\n"
                     "}\r\n"));
    // The first object has no texture: the sub-groups apply to the second and third.
    ASSERT_EQ(effect.meshElements.size(), 2u);
    const MseMeshElement& first = effect.meshElements[0];
    const MseMeshElement& second = effect.meshElements[1];
    ASSERT_EQ(first.textures.size(), 1u);
    EXPECT_EQ(TextureWidth(first.textures[0]), 4u);
    EXPECT_EQ(TextureWidth(second.textures[0]), 8u);
    ASSERT_EQ(first.frames.size(), 2u);
    // Both frames of the mesh are kept, three vertices each.
    EXPECT_EQ(first.frames[1].vertices.size(), 3u);
    // The Mesh group's own keys reach every element: 0 is raised to 0.001, 1e9 is capped at
    // 100,000, and LoopEnable 0 turns looping off.
    for (const MseMeshElement& e : effect.meshElements) {
        EXPECT_FLOAT_EQ(e.startTime, 2.0f);
        EXPECT_FLOAT_EQ(e.meshFrameDelay, 0.001f);
        EXPECT_EQ(e.meshLoopCount, 100000);
        EXPECT_FALSE(e.meshLoopEnabled);
        EXPECT_FLOAT_EQ(e.position[1], 2.0f);
        EXPECT_EQ(e.positionEvents.size(), 1u);
    }
    EXPECT_TRUE(first.blendingEnabled);
    EXPECT_EQ(first.blendSource, 2);
    // Not in the script: a mesh element's default destination is 6, unlike a particle's 2.
    EXPECT_EQ(first.blendDestination, 6);
    EXPECT_FLOAT_EQ(first.colorFactor[0], 1.0f);  // three numbers are not enough
    // 7 is pulled down to 3.
    EXPECT_EQ(first.billboardType, 3);
    // 1 is raised to 2.
    EXPECT_EQ(first.colorOperation, 2);
    EXPECT_FLOAT_EQ(first.textureFrameDelay, 0.001f);
    EXPECT_FALSE(first.textureLoopEnabled);
    ASSERT_EQ(first.alphaEvents.size(), 2u);
    // Events are ordered by time, so (0, 1) comes before (1, 0).
    EXPECT_FLOAT_EQ(first.alphaEvents[0].value, 1.0f);
    // MeshElement01 sets only a colour factor; everything else is a default.
    EXPECT_FALSE(second.blendingEnabled);
    // Four numbers are enough, unlike the three above.
    EXPECT_FLOAT_EQ(second.colorFactor[3], 0.4f);
    EXPECT_FLOAT_EQ(second.textureFrameDelay, 0.02f);
    EXPECT_EQ(second.colorOperation, 4);
}

TEST_F(EffectLoading, IflListsGiveTexturesInOrder) {
    WriteTexture(L"lists\\t4.dds", 4);
    WriteTexture(L"lists\\t8.dds", 8);
    WriteTexture(L"lists\\sub\\t16.dds", 16);
    // Names in the list are looked up next to the list file. The blank line and missing.dds are
    // left out, "/" works as a separator, and sub/t16.tga loads sub\t16.dds.
    WriteText(L"lists\\fire.ifl", "t4.dds\r\n\r\nt8.dds\nmissing.dds\nsub/t16.tga");
    // The mesh object's texture name is the list itself.
    WriteMde(L"anim.mde", {"lists/fire.ifl"});
    MseEffect effect;
    ASSERT_TRUE(Load(effect, "Group Mesh\r\n{\r\nMeshFileName anim.mde\r\n}\r\n"));
    ASSERT_EQ(effect.meshElements.size(), 1u);
    const std::vector<IDirect3DTexture9*>& textures = effect.meshElements[0].textures;
    // The textures come in the list's order.
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(TextureWidth(textures[0]), 4u);
    EXPECT_EQ(TextureWidth(textures[1]), 8u);
    EXPECT_EQ(TextureWidth(textures[2]), 16u);
}

// Without sharing, forty copies of a 3-million-index mesh would need about 2.9 GB.
TEST_F(EffectLoading, AMeshFileNamedManyTimesIsReadOnce) {
    WriteTexture(L"a.dds");
    test::MdeBytes mde(true, 1, 1);
    mde.Object("a.dds", {});
    // One frame of 3,000,000 indices.
    mde.ZeroFrame(3000000);
    ASSERT_TRUE(test::WriteFileBytes(folder / L"big.mde", mde.bytes));
    // Puts a file in folder sub, so that sub\..\BIG.mde passes through a folder that exists.
    WriteText(L"sub\\keep.txt", "x");
    std::string script;
    for (int i = 0; i < 40; ++i) {
        script += "Group Mesh\r\n{\r\nMeshFileName ";
        // Every odd group names big.mde by another spelling: into a folder and back out, in
        // capitals.
        script += i % 2 == 0 ? "big.mde" : "sub\\..\\BIG.mde";
        script += "\r\n}\r\n";
    }
    MseEffect effect;
    ASSERT_TRUE(Load(effect, script));
    ASSERT_EQ(effect.meshElements.size(), 40u);
    // One texture serves all forty elements.
    EXPECT_EQ(effect.textures.size(), 1u);
    EXPECT_EQ(effect.meshElements[39].frames[0].vertices.size(), 3000000u);
    // Every element's frames start at the same address, so the one mesh that was read is shared.
    EXPECT_EQ(effect.meshElements[0].frames.begin(), effect.meshElements[39].frames.begin());
}

TEST_F(EffectLoading, ReloadingReplacesEverything) {
    WriteTexture(L"a.dds");
    MseEffect effect;
    // Set before loading, to show that a reload keeps it.
    effect.recordsMotion = true;
    ASSERT_TRUE(Load(effect, ParticleGroup("", "")));
    effect.adjustment.size = 3.0f;
    // A history entry that the next load must remove.
    effect.matrixHistory.push_back({1.0f, D3DXMATRIX()});
    ASSERT_TRUE(Load(effect, ParticleGroup("", "") + ParticleGroup("", "")));
    EXPECT_EQ(effect.particleElements.size(), 2u);
    EXPECT_EQ(effect.textures.size(), 2u);  // the first load's texture is released
    EXPECT_TRUE(effect.matrixHistory.empty());
    // The adjustment is reset to its starting size of 1.
    EXPECT_FLOAT_EQ(effect.adjustment.size, 1.0f);
    // recordsMotion is kept across loads.
    EXPECT_TRUE(effect.recordsMotion);
    // No effect group: the load fails and leaves the effect empty, with the radius back at 100.
    EXPECT_FALSE(Load(effect, "Group Nothing\r\n{\r\n}\r\n"));
    EXPECT_TRUE(effect.particleElements.empty());
    EXPECT_FLOAT_EQ(effect.baseDisplayRadius, 100.0f);
}

TEST_F(EffectLoading, DamagedScriptsAndMeshesLoadPartlyOrNotAtAll) {
    WriteTexture(L"a.dds");
    WriteMde(L"good.mde", {"a.dds"});
    // Header counts only, with no object bytes.
    std::string damaged = test::MdeBytes(true, 1, 1).bytes;  // the object itself is missing
    WriteText(L"short.mde", damaged);
    // One byte over kMdeMaxFileBytes.
    WriteText(L"huge.mde", std::string(kMdeMaxFileBytes + 1, 'M'));
    const std::string particle = ParticleGroup("", "");
    std::string garbage;
    // 4,096 computed bytes that do not form a script.
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) >> 3));

    struct Case {
        const char* what;
        std::string script;
        std::size_t meshes;
        std::size_t particles;
    };
    // A cut script still yields its particle. A Particle group with only an emitter group makes
    // nothing, while the full group after it does. Meshes that are short, too large, not MDE data,
    // or named by a network path are dropped, and a good mesh next to a bad one still loads.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"binary garbage", garbage, 0, 0},
        {"unclosed braces", particle.substr(0, particle.size() - 10), 0, 1},
        {"no particle description", "Group Particle\r\n{\r\nGroup EmitterProperty\r\n{\r\n}\r\n}\r\n" + particle, 0, 1},
        {"no texture that loads", ParticleGroup("", "", "", "x.dds"), 0, 0},
        {"mesh without a file name", "Group Mesh\r\n{\r\n}\r\n", 0, 0},
        {"short mesh", "Group Mesh\r\n{\r\nMeshFileName short.mde\r\n}\r\n" + particle, 0, 1},
        {"mesh over 64 MiB", "Group Mesh\r\n{\r\nMeshFileName huge.mde\r\n}\r\n", 0, 0},
        {"the script as its own mesh", "Group Mesh\r\n{\r\nMeshFileName test.mse\r\n}\r\n", 0, 0},
        {"network mesh", "Group Mesh\r\n{\r\nMeshFileName \\\\localhost\\c$\\good.mde\r\n}\r\n", 0, 0},
        {"good and bad meshes",
         "Group Mesh\r\n{\r\nMeshFileName short.mde\r\n}\r\nGroup Mesh\r\n{\r\nMeshFileName good.mde\r\n}\r\n", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MseEffect effect;
        // Load succeeds when at least one element was made.
        EXPECT_EQ(Load(effect, c.script), c.meshes + c.particles > 0);
        EXPECT_EQ(effect.meshElements.size(), c.meshes);
        EXPECT_EQ(effect.particleElements.size(), c.particles);
    }
    MseEffect missing;
    // A script that does not exist fails.
    EXPECT_FALSE(missing.Load(device.Get(), folder / L"none.mse", folder.Path()));

    // A mesh named by a device, or by a name cut at a NUL before an existing mesh, is missing;
    // "x.mde", which the system would open for the cut name, is a good mesh too.
    WriteMde(L"x.mde", {"a.dds"});
    ExpectMeshesMissing(test::NamesOfNoFile(".mde", "good.mde"));
}

using EffectLoadingOnAShare = EffectLoading;

// A mesh on the share, and a texture there, named in a network form: missing, never loaded.
TEST_F(EffectLoadingOnAShare, MeshesAndTexturesNamedOnTheShareAreMissing) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    // Without a share the test is skipped, not failed.
    if (!share) GTEST_SKIP() << "no test share";
    WriteTexture(L"a.dds");
    WriteMde(L"good.mde", {"a.dds"});
    // The same mesh and texture that load from the folder.
    ASSERT_TRUE(CopyFileW((folder / L"good.mde").c_str(), (share->Local() + L"\\good.mde").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((folder / L"a.dds").c_str(), (share->Local() + L"\\a.dds").c_str(), FALSE));
    // Each network form of the mesh's name is refused.
    ExpectMeshesMissing(test::NetworkForms(*share, "good.mde"));
    for (const std::string& form : test::NetworkForms(*share, "a.dds")) {
        SCOPED_TRACE(form);
        // A local mesh whose object names the texture on the share. That texture counts as
        // missing, so the object makes no element.
        WriteMde(L"named.mde", {form});
        MseEffect effect;
        EXPECT_FALSE(Load(effect, "Group Mesh\r\n{\r\nMeshFileName named.mde\r\n}\r\n"));
        EXPECT_TRUE(effect.meshElements.empty());
    }
}

TEST_F(EffectLoading, BlendNumbersBecomeDeviceStates) {
    struct Case {
        int source;
        int destination;
        DWORD expectedSource;
        DWORD expectedDestination;
    };
    // Sources 12 and 13 each set both states as a pair, one the reverse of the other. The other
    // sources from 1 to 11 in these cases pass through, while 0 and INT_MIN give 5. A destination
    // of 0, 12 or INT_MAX gives 6, while 1, 2 and 9 pass through unless source 12 or 13 sets the
    // pair.
    const Case cases[] = {
        {12, 2, 5, 6}, {13, 2, 6, 5}, {0, 0, 5, 6}, {2, 12, 2, 6}, {11, 1, 11, 1}, {INT_MIN, INT_MAX, 5, 6},
        {1, 9, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << ", " << c.destination);
        // Each case sets the states, then reads them back from the device.
        ApplyBlendTypes(device.Get(), c.source, c.destination);
        DWORD source = 0;
        DWORD destination = 0;
        device.Get()->GetRenderState(D3DRS_SRCBLEND, &source);
        device.Get()->GetRenderState(D3DRS_DESTBLEND, &destination);
        EXPECT_EQ(source, c.expectedSource);
        EXPECT_EQ(destination, c.expectedDestination);
    }
}

D3DXMATRIX Moved(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

TEST(EffectMatrixHistory, MatrixAtTimes) {
    MseEffect effect;
    const D3DXMATRIX current = Moved(9, 9, 9);
    EXPECT_FLOAT_EQ(effect.MatrixAt(1.0f, current)._41, 9.0f);  // no history: the current matrix

    effect.matrixHistory.push_back({0.0f, Moved(2, 0, 0)});
    // One sample is used for every time: before it, at it and after it.
    for (float t : {-5.0f, 0.0f, 5.0f}) EXPECT_FLOAT_EQ(effect.MatrixAt(t, current)._41, 2.0f);

    // Halfway between a plain and a turned, scaled, moved matrix.
    D3DXMATRIX scaling, turning, end;
    D3DXMatrixScaling(&scaling, 3, 3, 3);
    D3DXMatrixRotationY(&turning, D3DX_PI / 2);
    D3DXMatrixMultiply(&end, &scaling, &turning);
    end._41 = 10.0f;
    effect.matrixHistory.clear();
    effect.matrixHistory.push_back({0.0f, Moved(0, 0, 0)});
    effect.matrixHistory.push_back({1.0f, end});
    // Scale, rotation and translation are blended separately: scale 1 to 3 gives 2, 0 to 90
    // degrees gives 45, and x from 0 to 10 gives 5.
    const D3DXMATRIX half = effect.MatrixAt(0.5f, current);
    EXPECT_NEAR(half._41, 5.0f, 1e-4f);
    D3DXVECTOR3 scale, move;
    D3DXQUATERNION turn;
    ASSERT_EQ(D3DXMatrixDecompose(&scale, &turn, &move, &half), D3D_OK);
    EXPECT_NEAR(scale.x, 2.0f, 1e-4f);
    EXPECT_NEAR(turn.y, 0.382683f, 1e-4f);  // 45 degrees about Y
    // After the last sample, its matrix is used.
    EXPECT_FLOAT_EQ(effect.MatrixAt(2.0f, current)._41, 10.0f);

    // Two samples at the same time: the older one's matrix at that time.
    effect.matrixHistory.clear();
    effect.matrixHistory.push_back({1.0f, Moved(1, 0, 0)});
    effect.matrixHistory.push_back({1.0f, Moved(2, 0, 0)});
    EXPECT_FLOAT_EQ(effect.MatrixAt(1.0f, current)._41, 1.0f);

    // A matrix that cannot be decomposed: only the translation moves.
    D3DXMATRIX flat;
    ZeroMemory(&flat, sizeof flat);
    effect.matrixHistory.clear();
    effect.matrixHistory.push_back({0.0f, flat});
    effect.matrixHistory.push_back({2.0f, Moved(4, 8, 0)});
    const D3DXMATRIX quarter = effect.MatrixAt(0.5f, current);
    // Time 0.5 of the span 0 to 2 is a quarter, and (4, 8) * 0.25 = (1, 2).
    EXPECT_FLOAT_EQ(quarter._41, 1.0f);
    EXPECT_FLOAT_EQ(quarter._42, 2.0f);
    // The rest stays the zero of the earlier matrix.
    EXPECT_FLOAT_EQ(quarter._11, 0.0f);
    // ClearMatrixHistory empties the history.
    effect.ClearMatrixHistory();
    EXPECT_TRUE(effect.matrixHistory.empty());
}

}  // namespace
}  // namespace qor
