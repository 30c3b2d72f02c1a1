/*
 * Builds map test inputs in memory. MakeFlatDocument fills a MapDocument with one present sector
 * per grid cell, all at a single height. TextureSetText writes set file text with CRLF line ends
 * and fixed numbers for each slot.
 */
#include "tests/support/MapFixtures.h"

#include <cstdio>

namespace qor::test {

MapDocument MakeFlatDocument(int sizeX, int sizeY, std::uint16_t height, const std::wstring& folder) {
    MapDocument document;
    document.folderPath = folder;
    // Takes the text after the last backslash, so C:\maps\t gives t. With no backslash, npos + 1
    // wraps to 0 and the whole folder becomes the name.
    document.mapName = folder.substr(folder.find_last_of(L'\\') + 1);
    document.settings.MapSize = {sizeX, sizeY};
    document.sectorGrid.reserve(static_cast<std::size_t>(sizeX) * sizeY);
    // Sectors are added column by column, so sector (sx, sy) sits at index sx * sizeY + sy.
    for (int sx = 0; sx < sizeX; ++sx) {
        for (int sy = 0; sy < sizeY; ++sy) {
            Sector& sector = document.sectorGrid.emplace_back();
            sector.sectorX = sx;
            sector.sectorY = sy;
            sector.sectorFolder = folder + L"\\" + SectorFolderName(sx, sy);
            sector.heightRawPath = sector.sectorFolder + L"\\height.raw";
            sector.heightGrid.fill(height);
            sector.heightPresent = true;
            document.UpdateSectorHeightRange(sector);
        }
    }
    return document;
}

std::string TextureSetText(const std::vector<std::string>& slotTexts) {
    std::string text = "TextureSet\r\n\r\nTextureCount " + std::to_string(slotTexts.size()) + "\r\n";
    for (std::size_t i = 0; i < slotTexts.size(); ++i) {
        char number[8];
        // Slots are numbered from 001 in order, so the third slot becomes Start Texture003 and End
        // Texture003.
        std::snprintf(number, sizeof number, "%03u", static_cast<unsigned>(i + 1));
        text += std::string("Start Texture") + number + "\r\n    \"" + slotTexts[i] +
                "\"\r\n    4.000000\r\n    4.000000\r\n    0.000000\r\n    0.000000\r\n    0\r\n    0\r\n    0\r\n" +
                "End Texture" + number + "\r\n";
    }
    return text;
}

}  // namespace qor::test
