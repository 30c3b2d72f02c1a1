// The weapon effect of the effect editor checks: a sword's shine of a few small sparks that
// drift slowly up the blade. Its reach (drift over a whole lifetime) is far larger than what
// is lit early on, so the preview's fit has to zoom in on the visible pixels.

#include <cmath>
#include <string>

#include "demo/CaptureRootParts.h"
#include "demo/DemoImages.h"

namespace qor {

namespace {

std::string SparkTexture() {
    return EncodeDds(16, 16, [](float u, float v, int, int) {
        const float glow = std::fmax(0.0f, 1.0f - std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
        Rgba pixel = Blend(Rgba{120, 150, 255}, Rgba{255, 255, 255}, glow);
        pixel.a = static_cast<std::uint8_t>(std::lround(255.0f * glow));
        return pixel;
    });
}

constexpr char kSwordShineScript[] =
    "Group Particle\r\n"
    "{\r\n"
    "    StartTime 0.000000\r\n"
    "    Group EmitterProperty\r\n"
    "    {\r\n"
    "        MaxEmissionCount 12\r\n"
    "        CycleLength 4.000000\r\n"
    "        CycleLoopEnable 1\r\n"
    "        EmitterShape 0\r\n"
    "        EmittingRadius 6.000000\r\n"
    "        EmittingDirection 0.000000 0.000000 0.100000\r\n"
    "        List TimeEventEmittingVelocity\r\n"
    "        {\r\n"
    "            0.000000 1.000000\r\n"
    "        }\r\n"
    "        List TimeEventEmissionCountPerSecond\r\n"
    "        {\r\n"
    "            0.000000 10.000000\r\n"
    "        }\r\n"
    "        List TimeEventLifeTime\r\n"
    "        {\r\n"
    "            0.000000 4.000000\r\n"
    "        }\r\n"
    "        List TimeEventSizeX\r\n"
    "        {\r\n"
    "            0.000000 60.000000\r\n"
    "        }\r\n"
    "        List TimeEventSizeY\r\n"
    "        {\r\n"
    "            0.000000 60.000000\r\n"
    "        }\r\n"
    "    }\r\n"
    "    Group ParticleProperty\r\n"
    "    {\r\n"
    "        SrcBlendType 5\r\n"
    "        DestBlendType 2\r\n"
    "        BillboardType 1\r\n"
    "        List TimeEventColorRed\r\n"
    "        {\r\n"
    "            0.000000 0.700000\r\n"
    "        }\r\n"
    "        List TimeEventColorGreen\r\n"
    "        {\r\n"
    "            0.000000 0.800000\r\n"
    "        }\r\n"
    "        List TimeEventColorBlue\r\n"
    "        {\r\n"
    "            0.000000 1.000000\r\n"
    "        }\r\n"
    "        List TextureFiles\r\n"
    "        {\r\n"
    "            \"sword_spark.dds\"\r\n"
    "        }\r\n"
    "    }\r\n"
    "}\r\n";

}  // namespace

bool WriteCaptureWeaponEffects(DemoRootWriter& writer) {
    return writer.Write("effect/weapon/sword_spark.dds", SparkTexture()) &&
           writer.Write(kCaptureSwordShineEffect, kSwordShineScript);
}

}  // namespace qor
