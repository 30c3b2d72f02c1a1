#pragma once
// A small asset root that the project makes itself, for a machine without game data and for
// tests: property files with their GR2 models, SPT trees and an effect, every texture as a DDS
// file, the terrain textures with the texture set and the environment that a new map's
// Setting.txt names, and two edited maps. Every byte is generated, the same on every run.

#include <cstdint>
#include <string>

namespace qor {

// The maps, folders directly under the root.
inline constexpr wchar_t kDemoValleyMap[] = L"demo_valley";  // hills, a lake, a village
inline constexpr int kDemoValleySectors = 2;                 // per axis
inline constexpr wchar_t kDemoIslandMap[] = L"demo_island";  // an island in the sea
inline constexpr int kDemoIslandSectors = 1;

// Property ids of the object library; every one is placed on the valley map.
inline constexpr std::uint32_t kDemoHouseId = 10001;
inline constexpr std::uint32_t kDemoTowerId = 10002;
inline constexpr std::uint32_t kDemoRockId = 10003;
inline constexpr std::uint32_t kDemoPineId = 20001;
inline constexpr std::uint32_t kDemoBirchId = 20002;
inline constexpr std::uint32_t kDemoBushId = 20003;
inline constexpr std::uint32_t kDemoCampfireId = 30001;

// Property files under "property"; property\config.txt lists some, the folder walk finds the rest.
inline constexpr int kDemoPropertyFileCount = 7;
inline constexpr int kDemoIndexedPropertyCount = 4;

// Texture slots of textureset\metin2_A1.txt: grass, dirt, rock, sand, meadow.
inline constexpr int kDemoTerrainTextureCount = 5;

// Writes the whole root into `folder`, which must not exist yet or be empty. False with a
// message when it holds anything or a file cannot be written; what was written then stays.
bool WriteDemoAssetRoot(const std::wstring& folder, std::wstring& message);

}  // namespace qor
