#pragma once
// GR2 fixtures for the model tests, written with the project's model writer: a flat quad, a
// skinned body with its animations, hairs that bind or do not, and a small box for pictures.

#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace qor::test {

// Writes the content's bytes to `path` (folders made as needed).
bool WriteGr2(const std::wstring& path, const Gr2FileContent& content);

// One mesh of two triangles in the x-y plane (z up), 2 x 2 units around the origin, with one
// group over both triangles that uses material binding 0 when `materials` names any.
Gr2FileContent MakeQuadModel(const std::vector<std::int32_t>& materialBindings = {});

// Skeleton Root + Arm (Arm one unit along x); the mesh's far vertices hang on Arm, the near
// ones on Root. One model with that skeleton.
Gr2FileContent MakeSkinnedBody();
// An animation file: the Arm bone turns about z from 0 to `turn` radians over `duration` s.
Gr2FileContent MakeArmAnimation(float duration, float turn);
// A hair whose mesh is bound to the named bones, with its own Root + Arm skeleton.
Gr2FileContent MakeHair(const std::vector<std::string>& boneNames);

// A box mesh from corner `low` to corner `high`, each face with its own normal, without groups.
Gr2FileContent::Mesh MakeBoxMesh(const std::string& name, const float low[3], const float high[3]);
// A box of 200 x 100 x 60 units with its faces in two groups (material bindings 0 and 1), for
// previews.
Gr2FileContent MakeBoxModel();
// Writes the box to `path` and makes the catalogue hold it alone, loaded, as "box" under `id`.
bool UseBoxCatalogue(AssetCatalogue& catalogue, const std::wstring& path, std::uint32_t id);

}  // namespace qor::test
