#include "tests/support/MapFixtures.h"

namespace qor::test {

MapDocument MakeFlatDocument(int sizeX, int sizeY, std::uint16_t height, const std::wstring& folder) {
    MapDocument document;
    document.folderPath = folder;
    document.mapName = folder.substr(folder.find_last_of(L'\\') + 1);
    document.settings.MapSize = {sizeX, sizeY};
    document.sectorGrid.reserve(static_cast<std::size_t>(sizeX) * sizeY);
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

}  // namespace qor::test
