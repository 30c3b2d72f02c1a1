#pragma once
// The game's binary effect meshes (MDE): objects of indexed frames, read from memory with a
// bounds check on every field and expanded to plain triangle lists in the editor's Y-up axes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

// The vertex layout given to the device: XYZ | DIFFUSE | TEX1, 24 bytes.
struct EffectVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t diffuse = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(EffectVertex) == 24, "the device reads 24-byte vertices");

struct MdeFrame {
    float visibility = 0.0f;             // not above 0: the frame draws nothing
    std::vector<EffectVertex> vertices;  // every three form a triangle
};

// The frames of one MDE object, read-only and shared: every element made from one object of
// one file holds the same frames, so an effect that names a large file many times keeps it
// once. Reads like a vector.
class MdeFrames {
public:
    MdeFrames() = default;
    explicit MdeFrames(std::vector<MdeFrame> frames)
        : frames_(std::make_shared<const std::vector<MdeFrame>>(std::move(frames))) {}

    std::size_t size() const { return frames_ ? frames_->size() : 0; }
    bool empty() const { return size() == 0; }
    const MdeFrame& operator[](std::size_t index) const { return (*frames_)[index]; }
    const MdeFrame* begin() const { return frames_ ? frames_->data() : nullptr; }
    const MdeFrame* end() const { return frames_ ? frames_->data() + frames_->size() : nullptr; }

private:
    std::shared_ptr<const std::vector<MdeFrame>> frames_;
};

struct MdeObject {
    std::string textureName;  // as stored, cut at its first zero byte
    std::vector<MdeFrame> frames;
};

inline constexpr std::uint64_t kMdeMaxFileBytes = 64ull * 1024 * 1024;
inline constexpr std::int32_t kMdeMaxObjects = 128;
inline constexpr std::int32_t kMdeMaxFrames = 4096;
inline constexpr std::int32_t kMdeMaxVertices = 1000000;
inline constexpr std::int32_t kMdeMaxIndices = 3000000;
inline constexpr std::int32_t kMdeMaxTextureCoordinates = 1000000;
inline constexpr std::int64_t kMdeMaxIndexTotal = 8000000;

// False, with `objects` empty, on any damage: an unknown magic, a count out of range, an
// index outside its array, or data shorter than the counts require.
bool ReadMdeObjects(std::string_view bytes, std::vector<MdeObject>& objects);

}  // namespace qor
