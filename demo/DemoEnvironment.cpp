// environment\_2nd.msenv, the environment a new map's Setting.txt names, with its sky faces,
// and the water texture the map view draws water with.

#include <cmath>
#include <string_view>

#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

// Light from the south-west, late morning; a light haze; the sky faces beside the file.
constexpr std::string_view kEnvironmentText =
    "ScriptType EnvrionmentData\r\n"
    "ScriptVersion 1.0000\r\n"
    "Group DirectionalLight\r\n"
    "{\r\n"
    "    direction -0.450000 0.400000 -0.800000 \r\n"
    "    Group Background\r\n"
    "    {\r\n"
    "        enable 1\r\n"
    "        diffuse 1.000000 0.960000 0.880000 1.000000 \r\n"
    "        ambient 0.320000 0.340000 0.380000 1.000000 \r\n"
    "    }\r\n"
    "    Group Character\r\n"
    "    {\r\n"
    "        enable 1\r\n"
    "        diffuse 1.000000 1.000000 1.000000 1.000000 \r\n"
    "        ambient 0.350000 0.350000 0.350000 1.000000 \r\n"
    "    }\r\n"
    "}\r\n"
    "Group Material\r\n"
    "{\r\n"
    "    diffuse 1.000000 1.000000 1.000000 1.000000 \r\n"
    "    ambient 1.000000 1.000000 1.000000 1.000000 \r\n"
    "    emissive 0.200000 0.200000 0.200000 1.000000 \r\n"
    "}\r\n"
    "Group Fog\r\n"
    "{\r\n"
    "    enable 1\r\n"
    "    neardistance 12000.000000 \r\n"
    "    fardistance 60000.000000 \r\n"
    "    color 0.720000 0.800000 0.900000 1.000000 \r\n"
    "}\r\n"
    "Group Filter\r\n"
    "{\r\n"
    "    enable 0\r\n"
    "    color 0.500000 0.300000 0.300000 0.000000 \r\n"
    "    alphasrc 1\r\n"
    "    alphadest 2\r\n"
    "}\r\n"
    "Group SkyBox\r\n"
    "{\r\n"
    "    btexturerendermode 1\r\n"
    "    scale 3500.000000 3500.000000 3500.000000 \r\n"
    "    frontfacefilename \"demo_sky_side.dds\"\r\n"
    "    backfacefilename \"demo_sky_side.dds\"\r\n"
    "    leftfacefilename \"demo_sky_side.dds\"\r\n"
    "    rightfacefilename \"demo_sky_side.dds\"\r\n"
    "    topfacefilename \"demo_sky_top.dds\"\r\n"
    "    bottomfacefilename \"demo_sky_bottom.dds\"\r\n"
    "}\r\n";

// Side length of all three sky faces.
constexpr int kSkySide = 64;
// Alpha of these colours is the Rgba default, 255.
constexpr Rgba kZenith{74, 128, 204};
constexpr Rgba kHorizon{196, 218, 236};
constexpr Rgba kCloud{246, 248, 252};

// Noise at or below 0.55 leaves the sky unchanged; at amount 1 the cloud is full from 0.55 + 1/3,
// about 0.88, while at amount 0.5 it never exceeds a weight of 0.675.
Rgba Clouds(Rgba sky, float u, float v, float amount) {
    const float cloud = TiledNoise(u, v, 3, 4, 41);
    return Blend(sky, kCloud, (cloud - 0.55f) * 3.0f * amount);
}

}  // namespace

bool WriteDemoEnvironment(DemoRootWriter& writer) {
    // The SkyBox group names its faces by bare file name, so they are written into the same
    // environment folder.
    writer.Write("environment/_2nd.msenv", kEnvironmentText);
    // v runs from the top of a side face down to the horizon.
    writer.Write("environment/demo_sky_side.dds", EncodeDds(kSkySide, kSkySide, [](float u, float v, int, int) {
                     // The v² weight keeps the upper part close to the zenith colour (a quarter of
                     // the way to the horizon at v = 0.5), and the cloud amount 1 - v thins the
                     // clouds to nothing at the horizon.
                     return Clouds(Blend(kZenith, kHorizon, v * v), u, v, 1.0f - v);
                 }));
    // The top face has full clouds over the zenith colour, from the same noise as the sides; one
    // side file serves all four sides.
    writer.Write("environment/demo_sky_top.dds",
                 EncodeDds(kSkySide, kSkySide, [](float u, float v, int, int) { return Clouds(kZenith, u, v, 1.0f); }));
    // One flat colour: 60 % of the way from the horizon colour to dark grey gives {114, 129, 142}.
    writer.Write("environment/demo_sky_bottom.dds", EncodeDds(kSkySide, kSkySide, [](float, float, int, int) {
                     return Blend(kHorizon, Rgba{60, 70, 80}, 0.6f);
                 }));
    // Half-transparent water, with alpha from 150 to 190; ripple noise at or below 0.3 gives the
    // darker colour, at or above 0.8 the lighter. The last write's result also reports any failure
    // before it.
    return writer.Write("special/water/01.dds", EncodeDds(64, 64, [](float u, float v, int, int) {
                            const float ripple = TiledNoise(u, v, 4, 4, 51);
                            return Blend(Rgba{24, 72, 110, 150}, Rgba{90, 150, 180, 190}, (ripple - 0.3f) * 2.0f);
                        }));
}

}  // namespace qor
