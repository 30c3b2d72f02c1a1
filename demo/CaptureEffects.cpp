// The effects of the capture root: particle scripts under the names the scenarios look for,
// scripts of mesh elements read from MDE files, one script whose texture is missing, and the
// loose effect files of the effect editor and the GFX studio.

#include <cmath>
#include <string>
#include <vector>

#include "core/ByteView.h"
#include "demo/CaptureAssetRoot.h"
#include "demo/CaptureRootParts.h"
#include "demo/DemoImages.h"

namespace qor {

namespace {

// A small fountain of particles that rise and fade, drawn with `texture` found beside the script.
std::string ParticleScript(const std::string& texture, float rate) {
    // The rate is cut to a whole number before ".000000" is appended, so 30.0f is written as
    // "30.000000" and a rate of 12.5f would become "12.000000".
    const std::string perSecond = std::to_string(static_cast<int>(rate));
    return "Group Particle\r\n"
           "{\r\n"
           "    StartTime 0.000000\r\n"
           "    Group EmitterProperty\r\n"
           "    {\r\n"
           "        MaxEmissionCount 40\r\n"
           "        CycleLength 1.000000\r\n"
           "        CycleLoopEnable 1\r\n"
           "        EmitterShape 0\r\n"
           "        EmittingRadius 30.000000\r\n"
           "        EmittingDirection 0.000000 0.000000 0.200000\r\n"
           "        List TimeEventEmittingVelocity\r\n"
           "        {\r\n"
           "            0.000000 0.800000\r\n"
           "        }\r\n"
           "        List TimeEventEmissionCountPerSecond\r\n"
           "        {\r\n"
           "            0.000000 " +
           perSecond +
           ".000000\r\n"
           "        }\r\n"
           "        List TimeEventLifeTime\r\n"
           "        {\r\n"
           "            0.000000 1.000000\r\n"
           "        }\r\n"
           "        List TimeEventSizeX\r\n"
           "        {\r\n"
           "            0.000000 50.000000\r\n"
           "        }\r\n"
           "        List TimeEventSizeY\r\n"
           "        {\r\n"
           "            0.000000 50.000000\r\n"
           "        }\r\n"
           "    }\r\n"
           "    Group ParticleProperty\r\n"
           "    {\r\n"
           "        SrcBlendType 5\r\n"
           "        DestBlendType 2\r\n"
           "        BillboardType 1\r\n"
           "        List TimeEventAlpha\r\n"
           "        {\r\n"
           "            0.000000 1.000000\r\n"
           "            1.000000 0.000000\r\n"
           "        }\r\n"
           "        List TextureFiles\r\n"
           "        {\r\n"
           "            \"" +
           texture +
           "\"\r\n"
           "        }\r\n"
           "    }\r\n"
           "}\r\n";
}

// One mesh group whose element comes from `mde`, beside the script.
std::string MeshScript(const std::string& mde) {
    // The MDE name goes into the script as passed, so callers give a bare file name that is meant
    // to lie beside the script.
    return "Group Mesh\r\n"
           "{\r\n"
           "    StartTime 0.000000\r\n"
           "    MeshFileName \"" +
           mde +
           "\"\r\n"
           "    MeshAnimationLoopEnable 1\r\n"
           "    MeshAnimationFrameDelay 0.033000\r\n"
           "    Group MeshElement00\r\n"
           "    {\r\n"
           "        BillboardType 0\r\n"
           "        BlendingEnable 0\r\n"
           "    }\r\n"
           "}\r\n";
}

// An MDE file ("MDEData002") of one object: an upright wheel of `spokes` blades turning over
// four frames, drawn with `texture`.
std::string WheelMde(const std::string& texture, float radius, int spokes) {
    constexpr int kFrames = 4;
    // The length 11 takes the ten signature characters plus the string's terminating NUL, so the
    // header starts with eleven bytes.
    std::string bytes("MDEData002", 11);
    AppendLittleEndian<std::int32_t>(bytes, 1);
    AppendLittleEndian<std::int32_t>(bytes, kFrames);
    bytes.append(32, '\0');
    std::string field = texture;
    // The texture name fills a fixed 128-byte field, padded with zeros; a longer name would be cut
    // to 128 bytes.
    field.resize(128, '\0');
    bytes += field;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::vector<float> positions;
        std::vector<std::int32_t> indices;
        for (int spoke = 0; spoke < spokes; ++spoke) {
            // Spokes are spread evenly, and each frame adds a quarter of one spoke's spacing. With
            // 6 spokes, frame 1 turns the wheel by 2π/24 (15 degrees). After four frames it has
            // moved one full spacing, which looks the same as frame 0, so the looping animation
            // shows no jump.
            const float angle = 6.2831853f * (static_cast<float>(spoke) + frame / static_cast<float>(kFrames)) / spokes;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // The count of vertices before this blade, so the blade's indices point at its own
            // four corners: spoke 2 gets base 8.
            const auto base = static_cast<std::int32_t>(positions.size() / 3);
            // A blade in the x-z plane from the hub outwards, 30 units wide.
            const float corners[4][2] = {{0, -15}, {radius, -15}, {radius, 15}, {0, 15}};
            for (const auto& corner : corners) {
                // Each corner is rotated in the x-z plane about the hub, and the hub is raised to
                // z = radius so the wheel's lowest tip touches z = 0. For spoke 0 in frame 0,
                // corner {radius, -15} lands at x = radius, z = radius - 15.
                positions.push_back(corner[0] * c - corner[1] * s);
                positions.push_back(0.0f);
                positions.push_back(radius + corner[0] * s + corner[1] * c);
            }
            // Both sides, for a picture from any direction.
            for (const std::int32_t i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) indices.push_back(base + i);
        }
        // One texture coordinate per blade corner, shared by every blade through the index list
        // written last.
        const std::vector<float> coordinates = {0, 0, 1, 0, 1, 1, 0, 1};
        bytes.push_back('\0');
        AppendLittleEndian(bytes, 1.0f);
        // Each spoke adds 4 vertices and 12 indices, so 6 spokes give 24 vertices and 72 indices,
        // with 4 texture coordinates.
        AppendLittleEndian(bytes, static_cast<std::int32_t>(positions.size() / 3));
        AppendLittleEndian(bytes, static_cast<std::int32_t>(indices.size()));
        AppendLittleEndian(bytes, static_cast<std::int32_t>(coordinates.size() / 2));
        for (const float value : positions) AppendLittleEndian(bytes, value);
        for (const std::int32_t index : indices) AppendLittleEndian(bytes, index);
        for (const float value : coordinates) AppendLittleEndian(bytes, value);
        // Each blade's vertices start at a multiple of four, so index % 4 is the corner number
        // within the blade, which selects that corner's entry of the four coordinates.
        for (const std::int32_t index : indices) AppendLittleEndian(bytes, index % 4);
    }
    return bytes;
}

std::string GlowTexture(Rgba inner, Rgba outer) {
    return EncodeDds(16, 16, [=](float u, float v, int, int) {
        // Glow is 1 at the texture's centre and falls linearly to 0 at distance 0.5 from it, the
        // middle of each edge. The corners lie about 0.707 away and clamp to 0, so the alpha gives
        // a round, soft spot.
        const float glow = std::fmax(0.0f, 1.0f - std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
        Rgba pixel = Blend(outer, inner, glow);
        pixel.a = static_cast<std::uint8_t>(std::lround(255.0f * glow));
        return pixel;
    });
}

std::string WoodTexture() {
    return EncodeDds(16, 16, [](float u, float v, int, int) {
        return Blend(Rgba{90, 60, 34}, Rgba{150, 108, 64}, TiledNoise(u, v, 2, 2, 71));
    });
}

}  // namespace

// The number counts from 1 and is padded to two digits: index 0 gives "kami_trail_01" and index 44
// gives "kami_trail_45".
std::string CaptureKamiTrailName(int index) {
    const std::string number = std::to_string(index + 1);
    return "kami_trail_" + std::string(number.size() < 2 ? 1 : 0, '0') + number;
}

std::string CaptureKamiTrailEffect(int index) {
    return "effect/capture/kami_trail/" + CaptureKamiTrailName(index) + ".mse";
}

void WriteCaptureParticleEffect(DemoRootWriter& writer, const std::string& script, const char* texture, Rgba colour) {
    // The script's folder is taken with its trailing '/'. If there is no '/', npos + 1 wraps to 0,
    // the folder is empty and the texture goes to the root.
    const std::string folder = script.substr(0, script.find_last_of('/') + 1);
    // The texture is written beside the script, which names it only by its bare file name, so the
    // two must share a folder.
    writer.Write(folder + texture, GlowTexture(Rgba{255, 255, 255}, colour));
    writer.Write(script, ParticleScript(texture, 30.0f));
}

// Each write is attempted even after an earlier one fails; the writer records any failure, and the
// single check at the end reports it.
bool WriteCaptureEffects(DemoRootWriter& writer) {
    WriteCaptureParticleEffect(writer, kCapturePortalEffect, "kami_portal.dds", Rgba{120, 60, 220});
    WriteCaptureParticleEffect(writer, kCaptureKamiEffects[0], "kami_flame.dds", Rgba{230, 90, 20});
    WriteCaptureParticleEffect(writer, kCaptureKamiEffects[1], "kami_smoke.dds", Rgba{110, 110, 120});
    // The trail shares one texture.
    writer.Write("effect/capture/kami_trail/kami_trail.dds", GlowTexture(Rgba{255, 255, 255}, Rgba{60, 180, 120}));
    // All 45 trail scripts point at the one shared texture written above, so they differ only in
    // their file names.
    for (int i = 0; i < kCaptureKamiTrailCount; ++i) {
        writer.Write(CaptureKamiTrailEffect(i), ParticleScript("kami_trail.dds", 30.0f));
    }
    WriteCaptureParticleEffect(writer, kCaptureDecoEffect, "deco00.dds", Rgba{220, 200, 60});
    WriteCaptureParticleEffect(writer, kCaptureDragonfireEffect, "dragonfire.dds", Rgba{200, 40, 20});
    // No texture is written for this script, so its texture file is absent from the root.
    writer.Write(kCaptureMissingTextureEffect, ParticleScript("missing_texture.dds", 30.0f));

    writer.Write("effect/etc/capture_wood.dds", WoodTexture());
    // With 6 blades of radius 200 standing on z = 0, the waterwheel is 400 units tall.
    writer.Write("effect/etc/waterwheel_big.mde", WheelMde("capture_wood.dds", 200.0f, 6));
    writer.Write(kCaptureWaterwheelEffect, MeshScript("waterwheel_big.mde"));
    WriteCaptureParticleEffect(writer, "effect/etc/testwaterfall.mse", "testwaterfall.dds", Rgba{80, 140, 230});

    // The red sword of the effect editor: a mesh from the sura's MDE file.
    writer.Write("3d/sword_red.dds", GlowTexture(Rgba{255, 200, 200}, Rgba{200, 20, 20}));
    // Two blades opposite each other form one straight strip 120 units long, so the "wheel" is a
    // single turning bar.
    writer.Write("3d/sura.mde", WheelMde("sword_red.dds", 60.0f, 2));
    writer.Write("3d/sword_red.mse", MeshScript("sura.mde"));

    // A marker of one flat colour, for pictures that must show where an effect stands.
    writer.Write("effect/capture/capture_marker.dds",
                 EncodeDds(8, 8, [](float, float, int, int) { return Rgba{255, 0, 255}; }));
    // The marker uses radius 300, so it stands 600 units tall in flat magenta, large enough to
    // find in a picture.
    writer.Write("effect/capture/capture_marker.mde", WheelMde("capture_marker.dds", 300.0f, 6));
    writer.Write(kCaptureMarkerEffect, MeshScript("capture_marker.mde"));

    // Weapon and armour shining effects of the GFX studio.
    WriteCaptureParticleEffect(writer, "effect/003_koa_weapon/003_koa.mse", "003_koa.dds", Rgba{60, 200, 240});
    // This script lies under "affect" rather than "effect"; the path is written exactly as given.
    WriteCaptureParticleEffect(writer, "affect/sword_shining.mse", "sword_shining.dds", Rgba{240, 220, 120});
    return !writer.Failed();
}

}  // namespace qor
