/*
 * Implements MapDocument's members. Moves leave the source reset with a fresh objects revision.
 * Reset also releases the large vectors' memory. Sectors are looked up by their x-major index with
 * bounds checks. The world extent is MapSize x CellScale x 128. Terrain height is bilinear
 * interpolation of raw vertex heights, which may cross sector borders, scaled by HeightScale. The
 * remaining members count over the sectors.
 */
#include "core/MapModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace qor {

namespace {

// Sectors x CellScale x 128 as the 32-bit integer the map's extent is defined as; computed
// wide so that a nonsense CellScale from a file wraps instead of overflowing.
int MapExtent(int sectors, int cellScale) {
    // For example, 64 sectors x 200 x 128 gives 1,638,400. A product beyond 32 bits is cut to its
    // low 32 bits before becoming int.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(sectors) * cellScale * kSectorCells));
}

}  // namespace

std::uint64_t NewObjectsRevision() {
    // The counter is atomic, so callers on different threads still get distinct numbers; the first
    // number handed out is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

MapDocument::MapDocument(MapDocument&& other) noexcept
    : folderPath(std::move(other.folderPath)),
      mapName(std::move(other.mapName)),
      settings(std::move(other.settings)),
      sectorGrid(std::move(other.sectorGrid)),
      loadIssues(std::move(other.loadIssues)),
      placedObjects(std::move(other.placedObjects)),
      objectsRevision(other.objectsRevision),
      textureSlots(std::move(other.textureSlots)),
      textureSlotsChanged(other.textureSlotsChanged),
      textureSetRoot(std::move(other.textureSetRoot)),
      environmentText(std::move(other.environmentText)),
      environmentChanged(other.environmentChanged),
      environmentCopyText(std::move(other.environmentCopyText)),
      unwritableSkyboxFaces(std::move(other.unwritableSkyboxFaces)) {
    // The source is reset after its members are taken. It is left without a map and with a new
    // revision, distinct from the one that moved out.
    other.Reset();
}

MapDocument& MapDocument::operator=(MapDocument&& other) noexcept {
    // On a self-move, the Reset below would otherwise wipe the document's own content.
    if (this != &other) {
        folderPath = std::move(other.folderPath);
        mapName = std::move(other.mapName);
        settings = std::move(other.settings);
        sectorGrid = std::move(other.sectorGrid);
        loadIssues = std::move(other.loadIssues);
        placedObjects = std::move(other.placedObjects);
        objectsRevision = other.objectsRevision;
        textureSlots = std::move(other.textureSlots);
        textureSlotsChanged = other.textureSlotsChanged;
        textureSetRoot = std::move(other.textureSetRoot);
        environmentText = std::move(other.environmentText);
        environmentChanged = other.environmentChanged;
        environmentCopyText = std::move(other.environmentCopyText);
        unwritableSkyboxFaces = std::move(other.unwritableSkyboxFaces);
        other.Reset();
    }
    return *this;
}

void MapDocument::Reset() {
    folderPath.clear();
    mapName.clear();
    settings = MapSettings{};
    // Give the memory back: a closed 64 x 64 map would otherwise keep about 1 GB.
    std::vector<Sector>().swap(sectorGrid);
    loadIssues.clear();
    std::vector<MapObject>().swap(placedObjects);
    objectsRevision = NewObjectsRevision();
    textureSlots.clear();
    textureSlotsChanged = false;
    textureSetRoot.clear();
    environmentText.clear();
    environmentChanged = false;
    environmentCopyText.clear();
    unwritableSkyboxFaces = {};
}

std::wstring MapDocument::FirstUnwritableSkyboxFace() const {
    for (const std::wstring& file : unwritableSkyboxFaces) {
        if (!file.empty()) return file;
    }
    return {};
}

Sector* MapDocument::SectorAt(int sx, int sy) {
    // The non-const overload forwards to the const one, so both share the same bounds checks.
    return const_cast<Sector*>(static_cast<const MapDocument*>(this)->SectorAt(sx, sy));
}

const Sector* MapDocument::SectorAt(int sx, int sy) const {
    if (sx < 0 || sy < 0 || sx >= settings.MapSize.x || sy >= settings.MapSize.y) return nullptr;
    // For example, with MapSize.y 3, sector (1, 2) is at index 1 * 3 + 2 = 5.
    const std::size_t index =
        static_cast<std::size_t>(sx) * static_cast<std::size_t>(settings.MapSize.y) + static_cast<std::size_t>(sy);
    // The grid can hold fewer sectors than MapSize implies, and such a lookup also returns null.
    if (index >= sectorGrid.size()) return nullptr;
    return &sectorGrid[index];
}

float MapDocument::WorldSizeX() const { return static_cast<float>(MapExtent(settings.MapSize.x, settings.CellScale)); }

float MapDocument::WorldSizeY() const { return static_cast<float>(MapExtent(settings.MapSize.y, settings.CellScale)); }

bool MapDocument::ContainsPoint(float x, float y) const {
    const int maxX = MapExtent(settings.MapSize.x, settings.CellScale);
    const int maxY = MapExtent(settings.MapSize.y, settings.CellScale);
    return x >= 0.0f && y >= 0.0f && x <= static_cast<float>(maxX) && y <= static_cast<float>(maxY);
}

std::uint16_t MapDocument::RawHeightAtVertex(int vx, int vy) const {
    const int maxVx = settings.MapSize.x * kSectorCells;
    const int maxVy = settings.MapSize.y * kSectorCells;
    vx = std::clamp(vx, 0, std::max(0, maxVx));
    vy = std::clamp(vy, 0, std::max(0, maxVy));
    // A vertex on a sector boundary belongs to the sector after it, except at the far edge. With
    // MapSize.x 2, vx 256 gives 256 / 128 = 2, which is clamped to sector 1 with local lx 128; the
    // height grid stores that vertex. With MapSize 0, sx becomes -1, SectorAt returns null, and
    // the result is 0.
    const int sx = std::min(settings.MapSize.x - 1, vx / kSectorCells);
    const int sy = std::min(settings.MapSize.y - 1, vy / kSectorCells);
    const Sector* sector = SectorAt(sx, sy);
    // Missing sectors and sectors without heights read as raw height 0.
    if (sector == nullptr || !sector->heightPresent) return 0;
    return sector->heightGrid[Sector::HeightIndex(vx - sx * kSectorCells, vy - sy * kSectorCells)];
}

float MapDocument::TerrainHeightAt(float x, float y) const {
    const float maxX = WorldSizeX();
    const float maxY = WorldSizeY();
    // Written so that NaN fails every test and returns 0.
    if (!(x >= 0.0f) || !(y >= 0.0f) || x > maxX || y > maxY) return 0.0f;
    // Positions are converted to height-cell units. For example, with CellScale 200, x = 300 gives
    // fx 1.5, gx 1 and tx 0.5.
    const float fx = x / static_cast<float>(settings.CellScale);
    const float fy = y / static_cast<float>(settings.CellScale);
    const int gx = static_cast<int>(std::floor(fx));
    const int gy = static_cast<int>(std::floor(fy));
    // At the far edge the next vertex is clamped to the last one, so the interpolation uses that
    // vertex twice.
    const int gx1 = std::min(settings.MapSize.x * kSectorCells, gx + 1);
    const int gy1 = std::min(settings.MapSize.y * kSectorCells, gy + 1);
    const float h00 = RawHeightAtVertex(gx, gy);
    const float h01 = RawHeightAtVertex(gx, gy1);
    const float h10 = RawHeightAtVertex(gx1, gy);
    const float h11 = RawHeightAtVertex(gx1, gy1);
    const float tx = fx - static_cast<float>(gx);
    const float ty = fy - static_cast<float>(gy);
    // Interpolation runs along x first, then along y. For example, h00 10000, h10 10200 and tx 0.5
    // give 10100, which HeightScale 0.5 turns into 5050.
    const float a = h00 + (h10 - h00) * tx;
    const float b = h01 + (h11 - h01) * tx;
    return (a + (b - a) * ty) * settings.HeightScale;
}

void MapDocument::UpdateSectorHeightRange(Sector& sector) const {
    // A sector without heights gets the range 0..0, so it never raises HighestTerrainHeight.
    if (!sector.heightPresent) {
        sector.minRawHeight = 0;
        sector.maxRawHeight = 0;
        return;
    }
    std::uint16_t lo = 65535;
    std::uint16_t hi = 0;
    // Both loops run from 0 to 128 inclusive: the 129 vertices the sector owns, leaving out the
    // border ring at -1 and 129.
    for (int ly = 0; ly <= kSectorCells; ++ly) {
        const std::uint16_t* row = &sector.heightGrid[Sector::HeightIndex(0, ly)];
        for (int lx = 0; lx <= kSectorCells; ++lx) {
            lo = std::min(lo, row[lx]);
            hi = std::max(hi, row[lx]);
        }
    }
    sector.minRawHeight = lo;
    sector.maxRawHeight = hi;
}

float MapDocument::HighestTerrainHeight() const {
    std::uint16_t highest = 0;
    // This reads each sector's stored maxRawHeight, which is only current after
    // UpdateSectorHeightRange has run for that sector.
    for (const Sector& sector : sectorGrid) highest = std::max(highest, sector.maxRawHeight);
    return static_cast<float>(highest) * settings.HeightScale;
}

int MapDocument::PresentSectorCount() const {
    return static_cast<int>(
        std::count_if(sectorGrid.begin(), sectorGrid.end(), [](const Sector& s) { return s.heightPresent; }));
}

int MapDocument::TotalObjectCount() const {
    int total = 0;
    for (const Sector& sector : sectorGrid) total += sector.objectCount;
    return total;
}

int MapDocument::UnsavedChangeCount() const {
    // One is counted per unsaved sector, plus one each for changed texture slots and a changed
    // environment.
    int count = static_cast<int>(
        std::count_if(sectorGrid.begin(), sectorGrid.end(), [](const Sector& s) { return s.unsaved; }));
    if (textureSlotsChanged) ++count;
    if (environmentChanged) ++count;
    return count;
}

std::wstring SectorFolderName(int sx, int sy) {
    wchar_t name[32];
    // For example, sector (3, 12) gives the name "003012".
    std::swprintf(name, 32, L"%03d%03d", sx, sy);
    return name;
}

}  // namespace qor
