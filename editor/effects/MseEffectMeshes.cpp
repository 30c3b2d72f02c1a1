// The effect's meshes and textures: MDE files with their texture or IFL texture list.

#include <d3dx9tex.h>

#include <exception>
#include <filesystem>
#include <iterator>

#include "core/AsciiCase.h"
#include "core/FileIo.h"
#include "editor/effects/EffectAssetPaths.h"
#include "editor/effects/MseEffect.h"

namespace qor {

namespace {

// The first four references to one image each create a texture; the fifth and later get the first
// one.
constexpr std::size_t kMaxTexturesPerImage = 4;

// One key for the spellings of one path ("a\b\..\c.mde", "A/C.MDE").
std::wstring AssetFileKey(const std::wstring& path) {
    // The first call asks for the size, including the terminator. A `written` count as large as
    // `needed` means the result did not fit, and the plain path is folded instead.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return FoldAscii(path);
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return FoldAscii(path);
    full.resize(written);
    return FoldAscii(full);
}

}  // namespace

bool MseEffect::LoadMde(IDirect3DDevice9* device, const std::wstring& mdePath, const std::wstring& assetRoot,
                        const MseMeshElement& meshTemplate) {
    try {
        // Different spellings share one key, so a file named by several groups is read once. A
        // file that gave no objects is stored empty, so it is not tried again in the same load.
        const std::wstring key = AssetFileKey(mdePath);
        auto found = mdeFilesRead_.find(key);
        if (found == mdeFilesRead_.end())
            found = mdeFilesRead_.emplace(key, ReadMdeFile(device, mdePath, assetRoot)).first;
        const std::vector<LoadedMdeObject>& objects = found->second;
        if (objects.empty()) return false;

        // The elements are built apart first, so an exception while copying frames leaves
        // meshElements untouched.
        std::vector<MseMeshElement> made;
        made.reserve(objects.size());
        for (const LoadedMdeObject& object : objects) {
            MseMeshElement element = meshTemplate;
            element.frames = object.frames;
            element.textures = object.textures;
            made.push_back(std::move(element));
        }
        // Reserved first, so that the moves below cannot fail half-way.
        meshElements.reserve(meshElements.size() + made.size());
        meshElements.insert(meshElements.end(), std::make_move_iterator(made.begin()),
                            std::make_move_iterator(made.end()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The objects of the file that got a texture; none when the file cannot be read or is damaged.
std::vector<MseEffect::LoadedMdeObject> MseEffect::ReadMdeFile(IDirect3DDevice9* device, const std::wstring& mdePath,
                                                               const std::wstring& assetRoot) {
    std::vector<MdeObject> objects;
    {
        std::string bytes;
        // This gives none when the file is unreadable, too large for kMdeMaxFileBytes, or not
        // parsed. The bytes are freed before any texture loads.
        if (!ReadWholeFileAtMost(mdePath, kMdeMaxFileBytes, bytes) || !ReadMdeObjects(bytes, objects)) return {};
    }
    const std::wstring mdeFolder = std::filesystem::path(mdePath).parent_path().native();
    std::vector<LoadedMdeObject> loaded;
    for (MdeObject& object : objects) {
        LoadedMdeObject made;
        const std::filesystem::path resolved = ResolveEffectAssetPath(assetRoot, mdeFolder, object.textureName);
        if (resolved.extension().native() == L".ifl") {
            std::string list;
            // A list that cannot be read leaves `list` empty, so the object gets no textures from
            // it.
            ReadWholeFile(resolved.native(), list);
            const std::wstring listFolder = resolved.parent_path().native();
            std::size_t start = 0;
            while (start < list.size()) {
                // Lines are split on LF only, and any CR stays in the reference passed on. List
                // entries resolve against the list's own folder.
                const std::size_t lf = list.find('\n', start);
                const std::size_t stop = lf == std::string::npos ? list.size() : lf;
                const std::string_view line = std::string_view(list).substr(start, stop - start);
                start = lf == std::string::npos ? list.size() : lf + 1;
                if (IDirect3DTexture9* texture = LoadTexture(device, assetRoot, listFolder, line)) {
                    made.textures.push_back(texture);
                }
            }
        } else if (IDirect3DTexture9* texture = LoadTexture(device, assetRoot, mdeFolder, object.textureName)) {
            made.textures.push_back(texture);
        }
        // An object with no texture is dropped, so fewer elements than objects may come back.
        if (made.textures.empty()) continue;
        made.frames = MdeFrames(std::move(object.frames));
        loaded.push_back(std::move(made));
    }
    return loaded;
}

IDirect3DTexture9* MseEffect::LoadTexture(IDirect3DDevice9* device, const std::wstring& assetRoot,
                                          const std::wstring& baseFolder, std::string_view reference) {
    if (device == nullptr) return nullptr;
    // The key is the base folder plus the raw reference text. An empty result, meaning nothing was
    // found, is cached too.
    auto byReference = texturesByReference_.find({baseFolder, std::string(reference)});
    if (byReference == texturesByReference_.end()) {
        const std::wstring resolved = ResolveEffectAssetPath(assetRoot, baseFolder, CleanValueText(reference));
        byReference =
            texturesByReference_.emplace(std::make_pair(baseFolder, std::string(reference)), resolved).first;
    }
    const std::wstring& path = byReference->second;
    if (path.empty()) return nullptr;
    ImageTextures& image = texturesByFile_[AssetFileKey(path)];
    // After one failed creation, every later reference to that image returns null without another
    // try.
    if (image.failed) return nullptr;
    if (image.made.size() >= kMaxTexturesPerImage) return image.made.front();
    IDirect3DTexture9* created = nullptr;
    if (FAILED(D3DXCreateTextureFromFileW(device, path.c_str(), &created)) || created == nullptr) {
        image.failed = true;
        return nullptr;
    }
    OwnedTexture owned(created);
    textures.push_back(std::move(owned));  // on failure `owned` still releases it
    image.made.push_back(created);
    return created;
}

}  // namespace qor
