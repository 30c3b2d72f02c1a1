// The terrain textures and textureset\metin2_A1.txt, the texture set a new map's Setting.txt names.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/MapFolderFiles.h"
#include "demo/DemoAssetRoot.h"
#include "demo/DemoImages.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

constexpr int kTerrainSide = 128;

struct TerrainTexture {
    const char* file;
    Rgba dark;
    Rgba light;
    int cells;  // coarseness of the noise
    std::uint32_t seed;
    bool ridged;   // dark cracks where the noise is far from its middle
    bool flowers;  // yellow and white specks
};

// In slot order; the maps paint by slot number.
const TerrainTexture kTerrainTextures[kDemoTerrainTextureCount] = {
    {"terrain/demo_grass.dds", {62, 98, 38}, {112, 150, 62}, 4, 11, false, false},
    {"terrain/demo_dirt.dds", {98, 74, 52}, {152, 122, 86}, 6, 12, false, false},
    {"terrain/demo_rock.dds", {96, 94, 90}, {170, 166, 156}, 3, 13, true, false},
    {"terrain/demo_sand.dds", {190, 170, 124}, {228, 210, 164}, 8, 14, false, false},
    {"terrain/demo_meadow.dds", {78, 112, 40}, {128, 164, 70}, 5, 15, false, true},
};

Rgba TerrainPixel(const TerrainTexture& texture, float u, float v, int x, int y) {
    float t = TiledNoise(u, v, texture.cells, 5, texture.seed);
    if (texture.ridged) t = 1.0f - std::fabs(2.0f * t - 1.0f);
    Rgba pixel = Blend(texture.dark, texture.light, (t - 0.25f) * 2.0f);
    const std::uint32_t speck = PixelHash(x, y, texture.seed) % 211;
    if (texture.flowers && speck < 3) return speck == 0 ? Rgba{236, 222, 90} : Rgba{238, 238, 232};
    if (speck < 20) pixel = Blend(pixel, texture.dark, 0.35f);
    return pixel;
}

}  // namespace

bool WriteDemoTerrainTextures(DemoRootWriter& writer) {
    std::vector<TextureSlot> slots;
    for (const TerrainTexture& texture : kTerrainTextures) {
        writer.Write(texture.file, EncodeDds(kTerrainSide, kTerrainSide, [&](float u, float v, int x, int y) {
                         return TerrainPixel(texture, u, v, x, y);
                     }));
        TextureSlot entry;
        // The form the game's own sets use: every reader, the export too, finds it under the asset root.
        std::string written = "d:\\vira work\\" + std::string(texture.file);
        std::replace(written.begin(), written.end(), '/', '\\');
        entry.texturePath = TextureSlotFile(written, writer.Root());
        entry.writtenText = std::move(written);
        slots.push_back(entry);
    }
    std::string text;
    if (!BuildTextureSetText(slots, writer.Root(), text)) return writer.Fail(L"Could not build the texture set.");
    return writer.Write("textureset/metin2_A1.txt", text);
}

}  // namespace qor
