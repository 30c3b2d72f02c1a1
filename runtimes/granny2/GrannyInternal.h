#pragma once
// What the parts of granny2.dll share: the file object with its arena, the parser, the vertex
// field helpers and bone-name matching.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtimes/granny2/Granny.h"

namespace qor::granny {

// Zero-filled arrays that live as long as the arena; pointers into them never move.
class Arena {
public:
    template <typename T>
    T* Array(std::size_t count) {
        if (count == 0) return nullptr;
        T* items = new T[count]();
        blocks_.emplace_back(items, [](void* block) { delete[] static_cast<T*>(block); });
        return items;
    }

private:
    std::vector<std::shared_ptr<void>> blocks_;
};

}  // namespace qor::granny

struct GrannyFile {
    std::string fileName;
    std::string bytes;  // names point into its string table
    GrannyFileInfo info{};
    qor::granny::Arena arena;
};

namespace qor::granny {

// Fills file.info from file.bytes; false for anything that is not a complete file of the layout.
bool ParseGr2File(GrannyFile& file);

// The layout of vertices as stored in meshes: position, normal, texture coordinates, four bone
// indices and four weights.
extern const GrannyVertexType kMeshVertexType;

// One vertex with every field a layout can hold; absent fields stay 0.
struct VertexFields {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
    std::uint8_t bones[4] = {};
    float weights[4] = {};
};
// True when the layout's fields lie inside its stride and it has a position.
bool IsUsableVertexType(const GrannyVertexType& type);
VertexFields ReadVertex(const GrannyVertexType& type, const void* vertices, std::size_t index);
void WriteVertex(const GrannyVertexType& type, const VertexFields& fields, void* vertices, std::size_t index);

// Bone names match without regard to ASCII case; a missing name matches nothing. Holds the
// first of each name, so that matching many names stays linear even in a hostile file.
class BoneNameIndex {
public:
    void Add(const char* name, std::int32_t index);  // a later equal name is ignored
    std::int32_t Find(const char* name) const;       // -1 when absent

private:
    std::unordered_map<std::string, std::int32_t> first_;
};

}  // namespace qor::granny
