/*
 * Checks the granny2.dll that lies in the test program's own folder. The first test reads the
 * DLL's version resource and expects product version 1.0.0.0. The second test loads the DLL and
 * resolves, by exact name, each function that callers import. ProgramFolder supplies the folder
 * for both tests, so the DLL has to be copied next to the test executable.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace qor {
namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    // A null module means the running executable. The returned length leaves out the terminator,
    // so the string below holds only the path characters.
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Cutting at the last separator of either kind removes the file name, so "C:\build\tests.exe"
    // gives "C:\build". With no separator, find_last_of returns npos and substr keeps the whole
    // string.
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// The editor shows the product version of the granny2.dll beside it.
TEST(RuntimeDllTest, Granny2CarriesItsProductVersion) {
    const std::wstring dll = ProgramFolder() + L"\\granny2.dll";
    DWORD ignored = 0;
    // A size of 0 means the file or its version resource could not be read. The second argument
    // only receives a zero and is not used.
    const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(dll.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    // The root block "\" yields a VS_FIXEDFILEINFO that points into `block`, so `block` must
    // outlive `info`.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize));
    ASSERT_NE(info, nullptr);
    // The MS word holds major (high) and minor (low), and the LS word holds build and revision, so
    // these four checks pin 1.0.0.0.
    EXPECT_EQ(HIWORD(info->dwProductVersionMS), 1u);
    EXPECT_EQ(LOWORD(info->dwProductVersionMS), 0u);
    EXPECT_EQ(HIWORD(info->dwProductVersionLS), 0u);
    EXPECT_EQ(LOWORD(info->dwProductVersionLS), 0u);
}

// Callers import the plain names; a decorated or missing export would keep them from loading.
TEST(RuntimeDllTest, Granny2ExportsThePlainNames) {
    HMODULE granny = LoadLibraryW((ProgramFolder() + L"\\granny2.dll").c_str());
    ASSERT_NE(granny, nullptr);
    const char* names[] = {
        "GrannyReadEntireFile",
        "GrannyGetFileInfo",
        "GrannyFreeFile",
        "GrannyGetMeshVertexCount",
        "GrannyGetMeshIndexCount",
        "GrannyGetMeshVertexType",
        "GrannyGetMeshVertices",
        "GrannyCopyMeshVertices",
        "GrannyCopyMeshIndices",
        "GrannyGetMaterialTextureByType",
        "GrannyPNT332VertexType",
        "GrannyInstantiateModel",
        "GrannyFreeModelInstance",
        "GrannyPlayControlledAnimation",
        "GrannyFreeControl",
        "GrannySetControlLoopCount",
        "GrannySetControlEaseIn",
        "GrannySetControlEaseOut",
        "GrannySetModelClock",
        "GrannySampleModelAnimations",
        "GrannyNewLocalPose",
        "GrannyFreeLocalPose",
        "GrannyNewWorldPose",
        "GrannyFreeWorldPose",
        "GrannyBuildWorldPose",
        "GrannyGetWorldPose4x4",
        "GrannyGetWorldPoseComposite4x4Array",
        "GrannyNewMeshBinding",
        "GrannyFreeMeshBinding",
        "GrannyGetMeshBindingToBoneIndices",
        "GrannyNewMeshDeformer",
        "GrannyFreeMeshDeformer",
        "GrannyDeformVertices",
    };
    // GetProcAddress matches the exact text, so a decorated form such as "_Name@8" would give
    // null. The streamed name tells which export is missing.
    for (const char* name : names) EXPECT_NE(GetProcAddress(granny, name), nullptr) << name;
    FreeLibrary(granny);
}

}  // namespace
}  // namespace qor
