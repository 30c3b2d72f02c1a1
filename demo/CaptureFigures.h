#pragma once
// Box-built figures of the client trees of the capture and demo roots: meshes of boxes, the
// characters' skeleton, skinned parts bound to its bones, the motions that move it, their
// textures and the race data that name them. Model space is z up in world units.

#include <array>
#include <string>
#include <vector>

#include "demo/DemoImages.h"
#include "demo/DemoRootWriter.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace qor {

struct Box {
    std::array<float, 3> low;
    std::array<float, 3> high;
};

inline constexpr int kBoxTriangles = 12;

// Six faces of four corners each, wound counter-clockwise seen from outside; every vertex is
// bound fully to the mesh's first bone binding when `bound`.
void AppendBox(Gr2FileContent::Mesh& mesh, const Box& box, bool bound);
// Without a bone, a rigid mesh of no bone bindings.
Gr2FileContent::Mesh BoxMesh(const char* name, const std::vector<Box>& boxes, const char* bone);

// The bones of every character, in this order: the hips "Bip01" 90 units up, the spine, the
// head, the weapon bone "equip_right" beside the right hand, and the two hands.
Gr2FileContent::Skeleton CharacterSkeleton(const char* name);

// A character file: the skeleton, meshes of boxes each bound fully to one bone, and per mesh
// one material of its texture when it names one (found beside the file).
struct FigurePart {
    const char* mesh;
    std::vector<Box> boxes;
    const char* bone;
    const char* texture = nullptr;  // diffuse
    const char* opacity = nullptr;  // a second texture as opacity map: the part is alpha tested
};
std::string CharacterFile(const char* name, const std::vector<FigurePart>& parts);

// A looping motion of the character skeleton over `duration` seconds, five keys per bone: at
// the second and fourth key the spine leans by `lean` (quaternion x), the hips move by
// `hipsForward` per key along -y and bob up by `hipsBob`, and the right hand lifts by `reach`.
struct FigureMotion {
    float duration = 1.0f;
    float lean = 0.0f;
    float hipsForward = 0.0f;
    float hipsBob = 0.0f;
    float reach = 0.0f;
};
std::string CharacterMotion(const char* name, const FigureMotion& motion);

// The character's body and hair, its idle and run motions, its attack and the one-handed
// sword's combo.
inline constexpr Box kCaptureBodyBox{{-25, -15, 0}, {25, 15, 150}};
inline constexpr Box kCaptureHairBox{{-14, -14, 150}, {14, 14, 185}};
inline constexpr FigureMotion kCaptureWaitMotion{1.0f, 0.17f};
inline constexpr FigureMotion kCaptureRunMotion{1.0f, 0.0f, 40.0f, 12.0f};
inline constexpr FigureMotion kCaptureAttackMotion{0.8f, 0.3f, 0.0f, 0.0f, 30.0f};
inline constexpr FigureMotion kCaptureComboMotions[2] = {{0.7f, 0.25f, 0.0f, 0.0f, 35.0f},
                                                         {0.7f, -0.25f, 0.0f, 0.0f, 25.0f}};

// Metal plates in `colour` with rivets, a 32 x 32 DDS file.
std::string PlateTexture(Rgba colour, std::uint32_t seed);

// A path relative to the root as the game's files write it: below "D:\vira work", with
// backslashes between folders.
std::string GamePath(const std::string& relative);

// Race data of a class folder ("pc/warrior"): the base model (a file name in the folder), the
// armour shapes by item id with their models in the folder, and the hair "hair/hair_01_01.gr2".
struct RaceShape {
    int id;
    std::string model;
    std::string sourceSkin;  // a skin the shape swaps for the target, or empty
    std::string targetSkin;
};
std::string RaceDataText(const std::string& classFolder, const std::string& body, const std::vector<RaceShape>& shapes);

// An NPC figure in `folder` ("npc/blacksmith"): its model "<name>.gr2" on the character
// skeleton and its idle motion "wait.gr2".
void WriteNpcFigure(DemoRootWriter& writer, const std::string& folder, const char* name, const Box& box);

}  // namespace qor
