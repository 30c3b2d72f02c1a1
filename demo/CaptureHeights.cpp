// Collision floors of the capture root: the arena's walkable floor as an ".mdatr" file beside
// its model, so the ground the character and the camera stand on there comes from native
// collision data, as the bridges' decks do.

#include <cstdint>
#include <string>

#include "core/ByteView.h"
#include "demo/CaptureAssetRoot.h"
#include "demo/CaptureRootParts.h"

namespace qor {

namespace {

constexpr float kArenaFloorHalfSide = 1500.0f;  // the floor box of the arena model

}  // namespace

std::string FlatAttributeFile(const char* name, float halfX, float halfY, float height) {
    std::string bytes("AttributeData", 14);
    AppendLittleEndian<std::uint32_t>(bytes, 0);  // no collision shapes
    AppendLittleEndian<std::uint32_t>(bytes, 1);
    std::string recordName = name;
    recordName.resize(32, '\0');
    bytes += recordName;
    AppendLittleEndian<std::uint32_t>(bytes, 6);
    const float corners[6][2] = {{-halfX, -halfY}, {halfX, -halfY}, {halfX, halfY},
                                 {-halfX, -halfY}, {halfX, halfY},  {-halfX, halfY}};
    for (const auto& corner : corners) {
        AppendLittleEndian(bytes, corner[0]);
        AppendLittleEndian(bytes, corner[1]);
        AppendLittleEndian(bytes, height);
    }
    return bytes;
}

bool WriteCaptureHeights(DemoRootWriter& writer) {
    std::string floor(kCaptureArenaModel);
    floor.replace(floor.size() - 4, 4, ".mdatr");
    return writer.Write(floor, FlatAttributeFile("floor", kArenaFloorHalfSide, kArenaFloorHalfSide,
                                                 kCaptureArenaFloorHeight));
}

}  // namespace qor
