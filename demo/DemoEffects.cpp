// The campfire effect of the demo root: one particle group of rising, fading flames.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

// Text of the effect file, with CRLF line ends: one particle group whose emitter loops one-second
// cycles. At 40 emissions a second and 0.9 s of life, about 36 flames are alive at once. Over a
// particle's life its scale shrinks from 1 to 0.3, its green falls from 1 to 0.4, and its alpha
// rises from 0 to 1 over the first 15 % and falls back to 0. The texture is named by bare file
// name, found beside the effect.
constexpr std::string_view kCampfireText =
    "Group Particle\r\n"
    "{\r\n"
    "    StartTime 0.000000\r\n"
    "    List TimeEventPosition\r\n"
    "    {\r\n"
    "        0.000000 0.000000 0.000000 10.000000\r\n"
    "    }\r\n"
    "    Group EmitterProperty\r\n"
    "    {\r\n"
    "        MaxEmissionCount 60\r\n"
    "        CycleLength 1.000000\r\n"
    "        CycleLoopEnable 1\r\n"
    "        LoopCount 0\r\n"
    "        EmitterShape 0\r\n"
    "        EmitterAdvancedType 0\r\n"
    "        EmitterEmitFromEdgeFlag 0\r\n"
    "        EmittingSize 40.000000 40.000000 0.000000\r\n"
    "        EmittingRadius 25.000000\r\n"
    "        EmittingDirection 0.000000 0.000000 0.100000\r\n"
    "        List TimeEventEmittingSize\r\n"
    "        {\r\n"
    "            0.000000 40.000000\r\n"
    "        }\r\n"
    "        List TimeEventEmittingVelocity\r\n"
    "        {\r\n"
    "            0.000000 0.600000\r\n"
    "        }\r\n"
    "        List TimeEventEmissionCountPerSecond\r\n"
    "        {\r\n"
    "            0.000000 40.000000\r\n"
    "        }\r\n"
    "        List TimeEventLifeTime\r\n"
    "        {\r\n"
    "            0.000000 0.900000\r\n"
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
    "        ColorOperationType 4\r\n"
    "        BillboardType 1\r\n"
    "        RotationType 1\r\n"
    "        RotationSpeed 40.000000\r\n"
    "        Gravity -20.000000\r\n"
    "        List TimeEventScaleX\r\n"
    "        {\r\n"
    "            0.000000 1.000000\r\n"
    "            1.000000 0.300000\r\n"
    "        }\r\n"
    "        List TimeEventScaleY\r\n"
    "        {\r\n"
    "            0.000000 1.000000\r\n"
    "            1.000000 0.300000\r\n"
    "        }\r\n"
    "        List TimeEventColorGreen\r\n"
    "        {\r\n"
    "            0.000000 1.000000\r\n"
    "            1.000000 0.400000\r\n"
    "        }\r\n"
    "        List TimeEventAlpha\r\n"
    "        {\r\n"
    "            0.000000 0.000000\r\n"
    "            0.150000 1.000000\r\n"
    "            1.000000 0.000000\r\n"
    "        }\r\n"
    "        List TextureFiles\r\n"
    "        {\r\n"
    "            \"demo_flame.dds\"\r\n"
    "        }\r\n"
    "    }\r\n"
    "}\r\n";

// A soft round glow, white-yellow inside and orange outside, fading out through its alpha.
Rgba FlamePixel(float u, float v, int, int) {
    // Distance from the picture's centre, doubled, so glow is 1 at the centre and 0 from radius
    // 0.5 outward, corners included.
    const float dx = u - 0.5f;
    const float dy = v - 0.5f;
    const float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) * 2.0f);
    // The weight glow² · 1.5 passes 1 when glow exceeds about 0.82, so the core is flat inner
    // colour; at distance 0.25, glow is 0.5, the weight 0.375 and the alpha round(255 · 0.25) =
    // 64.
    Rgba pixel = Blend(Rgba{230, 90, 20}, Rgba{255, 236, 170}, glow * glow * 1.5f);
    pixel.a = static_cast<std::uint8_t>(std::lround(255.0f * glow * glow));
    return pixel;
}

}  // namespace

// Writes the texture beside the effect file that names it. The result of the first write is
// ignored: after a failure the writer refuses every later write, so the returned result covers
// both.
bool WriteDemoEffects(DemoRootWriter& writer) {
    writer.Write("effect/demo/demo_flame.dds", EncodeDds(64, 64, FlamePixel));
    return writer.Write(kDemoCampfireEffect, kCampfireText);
}

}  // namespace qor
