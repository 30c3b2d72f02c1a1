// Files: reading a whole ".gr2" file, its info, its release, and material textures by usage.

#include <windows.h>

#include <memory>
#include <new>

#include "runtimes/common/ModelLayouts.h"
#include "runtimes/granny2/GrannyInternal.h"

namespace {

// The whole file, opened by its narrow name as the file-system code page reads it; false for a
// missing, unreadable or oversized file.
bool ReadWholeFileNarrow(const char* fileName, std::string& bytes) {
    // Sharing read and write lets a file that is open elsewhere still be read. OPEN_EXISTING makes
    // a missing file fail here.
    HANDLE handle = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    // The size is checked against kMaxFileBytes before the buffer is resized, so no larger
    // allocation is attempted.
    bool ok = GetFileSizeEx(handle, &size) && size.QuadPart >= 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= qor::layout::kMaxFileBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t got = 0;
        while (ok && got < bytes.size()) {
            DWORD read = 0;
            // ReadFile may return fewer bytes than asked, so reading repeats. A read of 0 bytes
            // counts as failure, so a file that shrinks ends the loop instead of spinning.
            ok = ReadFile(handle, &bytes[got], static_cast<DWORD>(bytes.size() - got), &read, nullptr) && read > 0;
            got += read;
        }
    }
    // Reached on every path once the handle is open.
    CloseHandle(handle);
    return ok;
}

}  // namespace

extern "C" {

GRANNY_API GrannyFile* GRANNY_CALL GrannyReadEntireFile(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    try {
        auto file = std::make_unique<GrannyFile>();
        // Stored before parsing, because info.FileName is set to point into this string.
        file->fileName = fileName;
        // On failure the unique_ptr deletes the partly filled file together with its arena.
        if (!ReadWholeFileNarrow(fileName, file->bytes) || !qor::granny::ParseGr2File(*file)) return nullptr;
        return file.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

GRANNY_API GrannyFileInfo* GRANNY_CALL GrannyGetFileInfo(GrannyFile* file) {
    // The info lives inside the file object and becomes invalid after GrannyFreeFile.
    return file != nullptr ? &file->info : nullptr;
}

// Frees the bytes and the arena, which invalidates every name and pointer reached through the
// info.
GRANNY_API void GRANNY_CALL GrannyFreeFile(GrannyFile* file) { delete file; }

GRANNY_API GrannyTexture* GRANNY_CALL GrannyGetMaterialTextureByType(const GrannyMaterial* material, int32_t type) {
    if (material == nullptr) return nullptr;
    for (int32_t m = 0; m < material->MapCount; ++m) {
        const GrannyMaterialMap& map = material->Maps[m];
        // The first map with the usage decides: if its material is null, the result is null even
        // when a later map matches.
        if (map.Usage == type) return map.Material != nullptr ? map.Material->Texture : nullptr;
    }
    return nullptr;
}

}  // extern "C"
