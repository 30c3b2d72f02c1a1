#pragma once
// Fixtures for the model runtime tests: GR2 bytes written to a temporary file and read back
// through granny2.dll (which takes narrow paths), and the records they share.

#include <memory>
#include <string>

#include "runtimes/granny2/Granny.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

struct GrannyFileCloser {
    void operator()(GrannyFile* file) const { GrannyFreeFile(file); }
};
using GrannyFilePtr = std::unique_ptr<GrannyFile, GrannyFileCloser>;

// The wide path in the ANSI code page, as the programs hand paths to the runtime.
std::string NarrowPath(const std::wstring& path);
// Writes the bytes as a file of the folder and reads it with GrannyReadEntireFile.
GrannyFilePtr ReadGr2Bytes(const TempFolder& folder, const std::string& bytes);

// Skeleton "Body": bone Root at the origin and bone Arm one unit along x under it, with the
// inverse world matrices of that rest pose.
Gr2FileContent::Skeleton MakeRootAndArmSkeleton();
// A key at `time` that places a bone at (x, y, z), turned about z by `turnZ` radians.
Gr2FileContent::Key MakeKey(float time, float x, float y, float z, float turnZ);

}  // namespace qor::test
