#pragma once
// A light second reader of the property files for the shadow bake: for the property ids it is
// asked about, every property file that declares one, whether or not its model exists.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/WrittenPaths.h"

namespace qor {

struct PropertyCatalogueEntry {
    std::uint32_t id = 0;
    std::wstring propertyPath;  // full path of the property file
    WrittenPath modelPath;      // resolved; empty when the file names no model
    std::wstring type;          // propertytype as written; empty when absent
};

using PropertyIdSet = std::unordered_set<std::uint32_t>;
// Property id to its files in the order the walk found them.
using PropertyCatalogue = std::unordered_map<std::uint32_t, std::vector<PropertyCatalogueEntry>>;

// Walks the property folder of the asset root breadth first, never through links. Only wanted
// ids appear as keys; an empty wanted set reads nothing.
PropertyCatalogue LoadPropertyCatalogue(const std::wstring& assetRoot, const PropertyIdSet& wantedIds);

// True when the file is a property file whose id (digits only, at most 32 bits) is wanted;
// only then is `entry` filled. A file with an unwanted id is read no further than its id.
bool ReadPropertyCatalogueFile(const std::wstring& path, const std::wstring& assetRoot, const PropertyIdSet& wantedIds,
                               PropertyCatalogueEntry& entry);

// The model file that an unquoted model value (ANSI bytes) names.
WrittenPath ResolveModelPath(std::string_view value, const std::wstring& assetRoot);

// Effects and ambience sounds cast no shadow: true for exactly "effect" or "ambience", ASCII
// case ignored.
bool IsEffectOrAmbienceType(const std::wstring& type);

// The whole file as raw bytes; empty when it cannot be read (and for an empty file).
std::string ReadFileBytes(const std::wstring& path);

}  // namespace qor
