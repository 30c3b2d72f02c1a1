/*
 * Provides helpers for the model runtime tests. GR2 bytes are written to a temporary file and read
 * back through GrannyReadEntireFile under an ANSI-code-page path. A two-bone skeleton and single
 * animation keys are built in memory.
 */
#include "tests/runtimes/RuntimeTestFiles.h"

#include <windows.h>

#include <cmath>

namespace qor::test {

std::string NarrowPath(const std::wstring& path) {
    // The first call passes no buffer and returns the bytes needed. The length is given
    // explicitly, so no terminator is counted and the second call fills the string in place.
    const int size =
        WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), &narrow[0], size, nullptr, nullptr);
    return narrow;
}

GrannyFilePtr ReadGr2Bytes(const TempFolder& folder, const std::string& bytes) {
    const std::wstring path = folder / L"model.gr2";
    // Returns null without calling the runtime when the file cannot be written.
    if (!WriteFileBytes(path, bytes)) return nullptr;
    return GrannyFilePtr(GrannyReadEntireFile(NarrowPath(path).c_str()));
}

Gr2FileContent::Skeleton MakeRootAndArmSkeleton() {
    Gr2FileContent::Skeleton skeleton;
    skeleton.name = "Body";
    skeleton.bones.resize(2);
    skeleton.bones[0].name = "Root";
    skeleton.bones[1].name = "Arm";
    skeleton.bones[1].parent = 0;
    skeleton.bones[1].local.position[0] = 1.0f;
    // Must run after every bone's parent and local position are set, because the inverse world
    // matrices are derived from them.
    SetRestInverseWorld(skeleton);
    return skeleton;
}

Gr2FileContent::Key MakeKey(float time, float x, float y, float z, float turnZ) {
    Gr2FileContent::Key key;
    key.time = time;
    key.transform.position[0] = x, key.transform.position[1] = y, key.transform.position[2] = z;
    // A rotation about z as a quaternion (0, 0, sin(t/2), cos(t/2)), e.g. turnZ = pi gives z 1 and
    // w about 0.
    key.transform.orientation[2] = std::sin(turnZ / 2.0f);
    key.transform.orientation[3] = std::cos(turnZ / 2.0f);
    return key;
}

}  // namespace qor::test
