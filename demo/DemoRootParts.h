#pragma once
// The parts of the demo asset root, in the order they are written: the maps come last, since
// they read the texture set and place the objects of the property files.

#include <cstdint>
#include <string>
#include <vector>

#include "demo/DemoRootWriter.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace qor {

// Model files, relative to the root; the property files name them, and each model names its
// textures by bare file name, found beside it.
inline constexpr char kDemoHouseModel[] = "object/demo/demo_house.gr2";
inline constexpr char kDemoTowerModel[] = "object/demo/demo_tower.gr2";
inline constexpr char kDemoRockModel[] = "object/demo/demo_rock.gr2";
inline constexpr char kDemoPineModel[] = "tree/demo/demo_pine.spt";
inline constexpr char kDemoBirchModel[] = "tree/demo/demo_birch.spt";
inline constexpr char kDemoBushModel[] = "tree/demo/demo_bush.spt";
inline constexpr char kDemoCampfireEffect[] = "effect/demo/demo_campfire.mse";

// Heights of the trees as modelled, which their property files repeat with a variance.
inline constexpr float kDemoPineHeight = 1400.0f;
inline constexpr float kDemoBirchHeight = 1250.0f;
inline constexpr float kDemoBushHeight = 280.0f;

// One property file: its relative name, its id and the lines it holds.
struct DemoProperty {
    const char* file;
    std::uint32_t id;
    const char* name;
    const char* type;
    const char* modelKey;
    const char* model;
    float treeHeight;  // 0 for objects that are no trees
    bool indexed;      // listed by property\config.txt
};

// The text of a property file: "YPRT", the id, the model line, name and type, and for trees
// their size, variance and seed.
std::string DemoPropertyText(const DemoProperty& property);

// A model file of one mesh on a skeleton of one bone, "Root", with one material per texture,
// each using its texture as the diffuse map; the mesh's groups address those materials.
std::string OneBoneModelFile(const char* name, const std::vector<const char*>& textures,
                             const Gr2FileContent::Mesh& mesh);

// Makes the folder of a new root, or accepts an empty one; false with a message otherwise.
bool PrepareRootFolder(const std::wstring& folder, std::wstring& message);

// Each returns false when a write failed; the writer holds the message.
bool WriteDemoTerrainTextures(DemoRootWriter& writer);  // terrain DDS files and the texture set
bool WriteDemoEnvironment(DemoRootWriter& writer);      // environment file, sky and water textures
bool WriteDemoBuildings(DemoRootWriter& writer);        // the GR2 models and their textures
bool WriteDemoTrees(DemoRootWriter& writer);            // the SPT trees and their textures
bool WriteDemoEffects(DemoRootWriter& writer);          // the effect and its texture
bool WriteDemoProperties(DemoRootWriter& writer);       // property files and property\config.txt
bool WriteDemoMaps(DemoRootWriter& writer);
// The warrior of the GFX studio, a sword and the client folder with race data and an NPC list.
inline constexpr char kDemoClientFolder[] = "client";
bool WriteDemoClient(DemoRootWriter& writer);

}  // namespace qor
