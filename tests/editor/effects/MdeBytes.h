#pragma once
// MDE files for tests, written field by field: "MDEData002" with counts per frame, or
// "EffectData" with counts per object.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteView.h"

namespace qor::test {

struct MdeBytes {
    MdeBytes(bool perFrameCounts, std::int32_t objects, std::int32_t frames) : perFrame(perFrameCounts) {
        bytes = perFrame ? "MDEData002" : "EffectData";
        bytes.push_back('\0');
        AppendLittleEndian(bytes, objects);
        AppendLittleEndian(bytes, frames);
    }

    // `counts` (vertices, indices, texture coordinates) are written here only for "EffectData".
    void Object(const std::string& texture, const std::vector<std::int32_t>& counts) {
        bytes.append(32, 'n');
        std::string field = texture;
        field.resize(128, '\0');
        bytes += field;
        if (!perFrame) Ints(counts);
    }

    void Frame(float visibility, const std::vector<std::int32_t>& counts, const std::vector<float>& positions,
               const std::vector<std::int32_t>& positionIndices, const std::vector<float>& coordinates,
               const std::vector<std::int32_t>& coordinateIndices) {
        if (perFrame) bytes.push_back('\0');
        AppendLittleEndian(bytes, visibility);
        if (perFrame) Ints(counts);
        Floats(positions);
        Ints(positionIndices);
        Floats(coordinates);
        Ints(coordinateIndices);
    }

    // A "MDEData002" frame of one position and one coordinate that every index names.
    void ZeroFrame(std::int32_t indices) {
        Frame(1.0f, {1, indices, 1}, {0, 0, 0}, {}, {}, {});
        bytes.append(static_cast<std::size_t>(indices) * 4, '\0');
        Floats({0, 0});
        bytes.append(static_cast<std::size_t>(indices) * 4, '\0');
    }

    void Ints(const std::vector<std::int32_t>& values) {
        for (std::int32_t value : values) AppendLittleEndian(bytes, value);
    }
    void Floats(const std::vector<float>& values) {
        for (float value : values) AppendLittleEndian(bytes, value);
    }

    bool perFrame;
    std::string bytes;
};

}  // namespace qor::test
