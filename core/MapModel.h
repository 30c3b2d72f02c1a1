#pragma once
// The in-memory form of one map folder. A plain value: it owns everything it holds,
// copies and moves member by member, and knows nothing of who holds it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/WrittenPaths.h"

namespace qor {

struct UndoStep;  // core/UndoStep.h

// Grid sizes of one sector (see Sector).
constexpr int kSectorCells = 128;        // height cells per sector side
constexpr int kHeightGridSide = 131;     // vertices -1..129
constexpr int kTileGridSide = 258;       // tiles 0..257, two per cell, border ring
constexpr int kAttributeGridSide = 256;  // two per cell, no border
constexpr int kWaterGridSide = 128;      // one per cell
constexpr int kMaxMapSectors = 64;       // per axis, for a map that loads
constexpr int kMaxTextureSlots = 255;    // tile value 0 means no texture

constexpr std::uint8_t kAttributeBlock = 1;
constexpr std::uint8_t kAttributeWater = 2;
constexpr std::uint8_t kAttributeNoPvp = 4;

struct IntPair {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Values of Setting.txt.
struct MapSettings {
    std::int32_t CellScale = 200;  // world units per height cell
    float HeightScale = 0.5f;      // world height per raw height unit
    std::int32_t ViewRadius = 128;
    IntPair MapSize;  // sectors along x and y
    IntPair BasePosition;
    std::string TextureSet;  // as written, ANSI code page
    std::string Environment;
};

struct Sector {
    using HeightGrid = std::array<std::uint16_t, kHeightGridSide * kHeightGridSide>;
    using TileGrid = std::array<std::uint8_t, kTileGridSide * kTileGridSide>;
    using AttributeGrid = std::array<std::uint8_t, kAttributeGridSide * kAttributeGridSide>;
    using WaterGrid = std::array<std::int32_t, kWaterGridSide * kWaterGridSide>;

    std::int32_t sectorX = 0;
    std::int32_t sectorY = 0;
    std::wstring sectorFolder;
    std::wstring heightRawPath;
    HeightGrid heightGrid{};  // local vertex (lx, ly) at (ly + 1) * 131 + (lx + 1)
    TileGrid tileGrid{};
    AttributeGrid attributeGrid{};
    bool attributesPresent = false;
    bool attributesChanged = false;
    bool attributeOverlayStale = false;
    bool heightPresent = false;
    bool tilesPresent = false;
    bool unsaved = false;
    bool heightsChanged = false;
    bool tilesChanged = false;
    bool objectsChanged = false;
    WaterGrid waterLevels;  // -1 = no water
    bool waterFileUsable = true;
    bool waterChanged = false;
    bool shadowChanged = false;
    std::string shadowDdsBytes;
    std::string shadowRawBytes;
    std::string areaDataText;  // AreaData.txt exactly as loaded
    std::int32_t nextBlockNumber = 0;
    bool meshRebuildNeeded = false;
    std::int32_t objectCount = 0;
    std::uint16_t minRawHeight = 0;
    std::uint16_t maxRawHeight = 0;

    Sector() { waterLevels.fill(-1); }

    static int HeightIndex(int lx, int ly) { return (ly + 1) * kHeightGridSide + (lx + 1); }
};

struct MapObject {
    std::uint32_t propertyId = 0;
    float worldX = 0.0f;
    float worldHeight = 0.0f;  // includes heightBias
    float worldY = 0.0f;       // positive; the file stores -y
    float tiltX = 0.0f;
    float tiltY = 0.0f;
    float heading = 0.0f;
    float heightBias = 0.0f;
    std::int32_t currentSectorX = 0;
    std::int32_t currentSectorY = 0;
    bool isNew = false;
    bool modified = false;
    bool deleted = false;
    std::int32_t blockSectorX = -1;
    std::int32_t blockSectorY = -1;
    std::int32_t blockOffset = 0;
    std::int32_t blockLength = 0;  // 0 when the block had no closing line
    std::string blockText;
};

struct TextureSlot {
    // As TextureSet.txt names it, or as the user chose it.
    WrittenPath texturePath;
    std::array<float, 4> floatParams{4.0f, 4.0f, 0.0f, 0.0f};  // scale u, v; offset u, v
    std::array<std::int32_t, 3> intParams{0, 0, 0};
    // The bytes between the quotes that TextureSet.txt named it by; none for a file the user
    // chose. A save writes them back while they still name texturePath.
    std::optional<std::string> writtenText = std::nullopt;
};

enum MapIssueLevel : std::int32_t { kIssueInfo = 0, kIssueWarning = 1, kIssueError = 2 };

struct MapIssue {
    std::int32_t issueLevel = kIssueInfo;
    std::wstring issueText;
};

// A number never handed out before: documents and their copies carry one for the state of
// their objects, so a cache over the objects knows when to rebuild.
std::uint64_t NewObjectsRevision();

class MapDocument {
public:
    std::wstring folderPath;
    std::wstring mapName;
    MapSettings settings;
    std::vector<Sector> sectorGrid;  // x-major: (sx, sy) at sx * MapSize.y + sy
    std::vector<MapIssue> loadIssues;
    std::vector<MapObject> placedObjects;  // only appended to; deleted objects stay flagged
    // Renewed whenever placedObjects changes; whoever writes placedObjects directly renews it.
    std::uint64_t objectsRevision = NewObjectsRevision();
    std::vector<TextureSlot> textureSlots;
    bool textureSlotsChanged = false;
    // The asset root LoadTextureSet read the slots with: a save writes each slot in a form that
    // resolves under it to the slot's file.
    std::wstring textureSetRoot;
    std::string environmentText;
    bool environmentChanged = false;
    // The text of the copy that Setting.txt names (environment\revizer_<hash>.msenv below the map
    // folder), its face names resolving from there; empty: environmentText serves both.
    std::string environmentCopyText;
    // Per skybox face, a file that no text names where the environment is saved: the texts leave
    // it empty (""), and the save refuses while any is set, naming it. Kept beside the text so
    // that a reload of the text cannot turn the refused face into an empty one.
    std::array<std::wstring, 6> unwritableSkyboxFaces;

    // The first face of unwritableSkyboxFaces that is set; empty when none is.
    std::wstring FirstUnwritableSkyboxFace() const;

    MapDocument() = default;
    MapDocument(const MapDocument&) = default;
    MapDocument& operator=(const MapDocument&) = default;
    // A moved-from document is left empty, not merely "valid".
    MapDocument(MapDocument&& other) noexcept;
    MapDocument& operator=(MapDocument&& other) noexcept;

    void Reset();

    Sector* SectorAt(int sx, int sy);
    const Sector* SectorAt(int sx, int sy) const;

    float WorldSizeX() const;
    float WorldSizeY() const;
    bool ContainsPoint(float x, float y) const;

    std::uint16_t RawHeightAtVertex(int vx, int vy) const;
    float TerrainHeightAt(float x, float y) const;

    void UpdateSectorHeightRange(Sector& sector) const;
    float HighestTerrainHeight() const;
    int PresentSectorCount() const;
    int TotalObjectCount() const;
    int UnsavedChangeCount() const;

    // Fills textureSlots from the map's TextureSet.txt, else from the file that Setting.txt
    // names under the asset root; does nothing when slots are already held. Reports nothing:
    // a file that cannot be read leaves no slots.
    void LoadTextureSet(const std::wstring& assetRoot);

    // Edits. Each changes the document at once, marks the sectors it touched and returns
    // the applied step; a refused edit changes nothing and returns an empty step.
    // Steps: UndoStep.cpp. Radii are in height cells, positions in world units.
    void ApplyUndoStep(const UndoStep& step, bool redo);
    // TerrainBrush.cpp
    UndoStep TerrainBrush(float x, float y, float radius, float amount, int mode, float target, bool square, int holes);
    // PaintBrushes.cpp
    UndoStep PaintTexture(float x, float y, float radius, std::uint8_t slot, bool square);
    UndoStep PaintAttributes(float x, float y, float radius, std::uint8_t bits, bool erase, bool square);
    UndoStep ResetAttributes();
    // Only this edit words its refusal, in `message` (emptied first).
    UndoStep PaintWater(float x, float y, float radius, std::uint32_t level, bool erase, bool square,
                        std::wstring& message);
    // ObjectOperations.cpp; index lists are sorted and freed of duplicates first.
    UndoStep PlaceObject(std::uint32_t propertyId, float x, float y, float heading);
    UndoStep InsertObjectGroup(const std::vector<MapObject>& objects);
    UndoStep RemoveObjects(const std::vector<std::uint32_t>& indices);
    UndoStep GroundObjects(const std::vector<std::uint32_t>& indices);
    UndoStep MoveObjects(const std::vector<std::uint32_t>& indices, float targetX, float targetY);
    UndoStep SetObjectsTransform(const std::vector<std::uint32_t>& indices, int field, float value);
    UndoStep RandomizeObjectRotation(const std::vector<std::uint32_t>& indices, std::uint32_t seed);
    // TextureSlotOperations.cpp; slot indices are 0-based, -1 adds or means no replacement.
    UndoStep SetTextureSlot(const std::wstring& texturePath, int slotIndex);
    UndoStep RemoveTextureSlot(int slotIndex, int replacementIndex);
};

// "%03d%03d" of column and row: the name of a sector's folder.
std::wstring SectorFolderName(int sx, int sy);

}  // namespace qor
