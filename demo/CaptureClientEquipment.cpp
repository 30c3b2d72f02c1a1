// The equipment of the GFX client tree: the warrior's armour with a face and alpha-tested
// eyes, the female warrior's three armour shapes, one armour for every other class and
// gender, the wings, the armour's shining effect and the sphere map of the reflections.

#include <cmath>
#include <string>

#include "demo/CaptureFigures.h"
#include "demo/CaptureRootParts.h"

namespace qor {

namespace {

constexpr Box kTorso{{-28, -18, 40}, {28, 18, 135}};
constexpr Box kFace{{-10, -17, 152}, {10, -14, 174}};
constexpr Box kEyes{{-9, -18, 162}, {9, -17, 167}};
constexpr Box kSkirt{{-30, -20, 10}, {30, 20, 45}};
constexpr Box kShoulders[2] = {{{-40, -14, 118}, {-20, 14, 138}}, {{20, -14, 118}, {40, 14, 138}}};

std::string FaceTexture() {
    return EncodeDds(16, 16, [](float u, float v, int, int) {
        const bool eye = v > 0.3f && v < 0.45f && (std::fabs(u - 0.3f) < 0.08f || std::fabs(u - 0.7f) < 0.08f);
        return eye ? Rgba{40, 30, 30} : Rgba{222, 176, 146};
    });
}

// Eyes between lashes that are cut out: only the diffuse texture's alpha is tested, the
// opacity map marks the part as alpha tested. Named as eyes, the part is skin-like too, so
// that the reflections leave it alone like the face.
std::string EyesTexture() {
    return EncodeDds(16, 4, [](float u, float, int x, int y) {
        const bool eye = std::fabs(u - 0.25f) < 0.15f || std::fabs(u - 0.75f) < 0.15f;
        Rgba pixel = eye ? Rgba{50, 90, 140} : Rgba{40, 30, 30};
        if (!eye && (x + y) % 2 == 1) pixel.a = 0;
        return pixel;
    });
}

std::string EyesOpacity() {
    return EncodeDds(16, 4, [](float u, float, int x, int y) {
        const bool eye = std::fabs(u - 0.25f) < 0.15f || std::fabs(u - 0.75f) < 0.15f;
        const std::uint8_t level = eye || (x + y) % 2 == 0 ? 255 : 0;
        return Rgba{level, level, level};
    });
}

// A dim sky over a lighter horizon with one glint, as a polished surface shows it; dim, so
// that the additive passes brighten the metal without washing it out.
std::string SphereMapTexture() {
    return EncodeDds(64, 64, [](float u, float v, int, int) {
        const float glint = std::exp(-((u - 0.35f) * (u - 0.35f) + (v - 0.3f) * (v - 0.3f)) * 30.0f);
        const Rgba sky = Blend(Rgba{8, 12, 20}, Rgba{40, 44, 52}, v);
        return Blend(sky, Rgba{170, 170, 160}, glint);
    });
}

struct Shape {
    int id;
    std::vector<Box> boxes;
    Rgba colour;
};

}  // namespace

bool WriteCaptureClientEquipment(DemoRootWriter& writer) {
    writer.Write("special/spheremap.dds", SphereMapTexture());

    writer.Write("pc/warrior/warrior_4-1.dds", PlateTexture(Rgba{110, 112, 120}, 91));
    writer.Write("pc/warrior/warrior_face.dds", FaceTexture());
    writer.Write("pc/warrior/warrior_eyes.dds", EyesTexture());
    writer.Write("pc/warrior/warrior_eyes_alpha.dds", EyesOpacity());
    writer.Write(kCaptureWarriorArmor,
                 CharacterFile("warrior_4-1", {{"armor", {kTorso, kShoulders[0], kShoulders[1]}, "Bip01 Spine", "warrior_4-1.dds"},
                                               {"face", {kFace}, "Bip01 Head", "warrior_face.dds"},
                                               {"eyes", {kEyes}, "Bip01 Head", "warrior_eyes.dds",
                                                "warrior_eyes_alpha.dds"}}));

    const Shape shapes[] = {{kCaptureFemaleWarriorArmorIds[0], {kTorso}, Rgba{90, 110, 150}},
                            {kCaptureFemaleWarriorArmorIds[1], {kTorso, kSkirt}, Rgba{150, 130, 70}},
                            {kCaptureFemaleWarriorArmorIds[2], {kTorso, kShoulders[0], kShoulders[1]}, Rgba{80, 130, 90}}};
    for (const Shape& shape : shapes) {
        const std::string name = "warrior_" + std::to_string(shape.id);
        const std::string texture = name + ".dds";
        writer.Write("pc2/warrior/" + texture, PlateTexture(shape.colour, static_cast<std::uint32_t>(shape.id)));
        writer.Write("pc2/warrior/" + name + ".gr2",
                     CharacterFile(name.c_str(), {{"armor", shape.boxes, "Bip01 Spine", texture.c_str()}}));
    }
    // The skin variant that the race data swaps in for the second shape.
    writer.Write("pc2/warrior/warrior_45212_red.dds", PlateTexture(Rgba{160, 60, 50}, 45213));

    for (int race = 1; race < 4; ++race) {
        for (const bool female : {false, true}) {
            const std::string name = std::string(kCaptureClassNames[race]) + "_4-1";
            const std::string folder = CaptureClassFolder(race, female) + "/";
            const Rgba colour{static_cast<std::uint8_t>(70 + 30 * race), 100, static_cast<std::uint8_t>(160 - 30 * race)};
            writer.Write(folder + name + ".dds", PlateTexture(colour, static_cast<std::uint32_t>(race)));
            writer.Write(folder + name + ".gr2",
                         CharacterFile(name.c_str(), {{"armor", {kTorso}, "Bip01 Spine", (name + ".dds").c_str()}}));
        }
    }

    writer.Write("pc/warrior/wings/wing01.dds", PlateTexture(Rgba{220, 220, 235}, 17));
    writer.Write(kCaptureWingsModel,
                 CharacterFile("wing01", {{"wings", {{{-70, 22, 60}, {-4, 26, 160}}, {{4, 22, 60}, {70, 26, 160}}},
                                           "Bip01 Spine", "wing01.dds"}}));
    WriteCaptureParticleEffect(writer, kCaptureArmorShiningEffect, "costume.dds", Rgba{200, 120, 255});
    return !writer.Failed();
}

}  // namespace qor
