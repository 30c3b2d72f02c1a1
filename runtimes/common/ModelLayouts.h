#pragma once
// Fixed values of the project's own ".gr2" and ".spt" file layouts, shared by the readers in the
// two runtime DLLs and by the fixture writer. docs/model-file-layouts.md describes the layouts.

#include <cstddef>
#include <cstdint>

namespace qor::layout {

constexpr char kGr2Magic[4] = {'Q', 'G', 'R', '2'};
constexpr char kSptMagic[4] = {'Q', 'S', 'P', 'T'};
constexpr std::uint32_t kGr2Version = 1;
constexpr std::uint32_t kSptVersion = 1;

// Magic, version and string table size.
constexpr std::size_t kHeaderBytes = 12;
// A name reference that names nothing (distinct from an empty name).
constexpr std::uint32_t kNoName = 0xFFFFFFFFu;
// Model files are outside input; larger files are refused before they are read.
constexpr std::size_t kMaxFileBytes = 128u * 1024u * 1024u;

// GR2 records of fixed size.
constexpr std::size_t kGr2TransformBytes = 40;                          // position 3, orientation 4, scale 3
constexpr std::size_t kGr2BoneBytes = 4 + 4 + kGr2TransformBytes + 64;  // name, parent, local, inverse world
constexpr std::size_t kGr2VertexBytes = 12 + 12 + 8 + 4 + 16;           // P, N, UV, 4 bone indices, 4 weights
constexpr std::size_t kGr2KeyBytes = 4 + kGr2TransformBytes;            // time, transform
constexpr std::size_t kGr2GroupBytes = 12;
constexpr std::size_t kBonesPerVertex = 4;
constexpr std::uint32_t kGr2MeshHasTopology = 1;

// SPT records.
constexpr std::uint32_t kSptHasNormals = 1;
constexpr std::uint32_t kSptHasTexCoords = 2;
constexpr std::size_t kSptLeafBytes = 12 + 8 + 16;  // centre, width and height, texture rectangle
// Strip indices are 16 bits wide.
constexpr std::uint32_t kSptMaxVertices = 65536;
// Indices of all strips of one set together: each becomes up to three drawn vertices in the
// editor, so a tree of a few bytes per index must not grow into gigabytes there. Real trees
// use some thousands.
constexpr std::uint32_t kSptMaxStripIndices = 262144;

}  // namespace qor::layout
