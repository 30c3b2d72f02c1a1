// The texture names inside GR2 files: where they lead on disk, the skin-like test of material
// and file names, and the DXT1 punch-through test that turns alpha testing on.

#include <filesystem>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"
#include "editor/view/Gr2Model.h"

namespace qor {

namespace {

// Bounds the recursion of FindMaterialTexture: a material reached at a depth above 8 yields null,
// so a chain of maps that leads back to an earlier material still ends.
constexpr int kMaxMaterialDepth = 8;

// The "vira work" folder that holds the model: the model path itself or its nearest parent
// whose last element is that name; empty when the walk reaches a root.
std::filesystem::path ViraWorkFolder(const std::filesystem::path& modelPath) {
    // Walks from the model path up through its parents, for example C:\A\Vira Work\maps\m.gr2,
    // then maps, then Vira Work, which is returned as C:\A\Vira Work.
    std::filesystem::path current = modelPath;
    while (!current.empty()) {
        // Compared in lower case, so a folder written "Vira Work" or "VIRA WORK" also matches.
        if (ToLowerCase(current.filename().native()) == L"vira work") return current;
        const std::filesystem::path parent = current.parent_path();
        // The parent of a root is the root itself, so this stops the walk there instead of looping
        // forever.
        if (parent == current) break;
        current = parent;
    }
    return std::filesystem::path();
}

// `path`, made from `text` of a model file, when it may be looked at; else empty.
std::wstring FromModelText(const std::wstring& text, std::wstring path) {
    return WrittenPath::FromText(text, WorkFolderAnchor::kNotAnchored, std::move(path)).Openable();
}

}  // namespace

// Returns the path as given when it is a regular file, else the same path with a .dds extension
// when that file exists; for example rock.tga, when missing, becomes rock.dds. A path that already
// ends in .dds, in any case, gets no second try, and an empty path returns empty without touching
// the disk.
std::wstring ExistingFileOrDds(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    if (IsRegularFile(path)) return path;
    std::filesystem::path dds(path);
    if (ToLowerCase(dds.extension().native()) == L".dds") return std::wstring();
    dds.replace_extension(L".dds");
    return IsRegularFile(dds.native()) ? dds.native() : std::wstring();
}

std::wstring ResolveModelTexturePath(const std::wstring& modelPath, const char* textureName) {
    // A null or empty name returns empty before any disk access.
    if (textureName == nullptr || textureName[0] == '\0') return std::wstring();
    std::wstring name = AnsiToWideWithFallback(textureName);
    // Forward slashes become backslashes, so the last-separator search and the joins below see
    // only one kind of separator.
    for (wchar_t& c : name) {
        if (c == L'/') c = L'\\';
    }
    // The name is judged as the model wrote it: a share or device is never opened as written,
    // only remapped into the model's own folders by the part of it that is joined there.
    std::wstring found;
    if (!(found = ExistingFileOrDds(FromModelText(name, name))).empty()) return found;

    // Tries are made in order and the first existing file wins: the name as written, its tail
    // under the vira work folder, its bare file name beside the model, and then the whole relative
    // name under the vira work folder.
    const std::filesystem::path viraWork = ViraWorkFolder(std::filesystem::path(modelPath));
    const std::size_t inside = AfterWorkFolderStart(name);
    // The second try needs both a vira work folder above the model and a position from
    // AfterWorkFolderStart. The part of the name from that position is joined below the folder,
    // and the result is judged together with the original text as anchored.
    if (!viraWork.empty() && inside != std::wstring::npos) {
        const std::wstring below = JoinPath(viraWork.native(), name.substr(inside));
        const WrittenPath candidate = WrittenPath::FromText(name, WorkFolderAnchor::kAnchored, below);
        if (!(found = ExistingFileOrDds(candidate.Openable())).empty()) return found;
    }

    // For example a\b\rock.tga gives rock.tga, and a name without a backslash is used whole. A
    // name ending in a backslash gives an empty file name, which skips the third try.
    const std::size_t slash = name.find_last_of(L'\\');
    const std::wstring fileName = slash == std::wstring::npos ? name : name.substr(slash + 1);
    const std::wstring modelFolder = std::filesystem::path(modelPath).parent_path().native();
    if (!fileName.empty() &&
        !(found = ExistingFileOrDds(FromModelText(fileName, JoinPath(modelFolder, fileName)))).empty()) {
        return found;
    }

    // Only relative names are joined under the vira work folder; absolute ones skip this last try.
    if (!viraWork.empty() && !std::filesystem::path(name).is_absolute()) {
        if (!(found = ExistingFileOrDds(FromModelText(name, JoinPath(viraWork.native(), name)))).empty()) return found;
    }
    return std::wstring();
}

// Searches depth first: the material's own Texture wins, otherwise the first map whose material
// leads to a texture. Results, null ones included, are stored in search.found under (material,
// depth), so a material reached again at the same depth is not walked a second time.
GrannyTexture* FindMaterialTexture(const GrannyMaterial* material, int depth, MaterialTextureSearch& search) {
    if (material == nullptr || depth > kMaxMaterialDepth) return nullptr;
    if (material->Texture != nullptr) return material->Texture;
    const auto known = search.found.find({material, depth});
    if (known != search.found.end()) return known->second;
    GrannyTexture* texture = nullptr;
    // Stops at the first texture found, and a null Maps array counts as having no maps.
    for (int i = 0; texture == nullptr && i < material->MapCount && material->Maps != nullptr; ++i) {
        texture = FindMaterialTexture(material->Maps[i].Material, depth + 1, search);
    }
    search.found.emplace(std::make_pair(material, depth), texture);
    return texture;
}

// Each call starts with a fresh search, so stored results last only for this one lookup.
GrannyTexture* FindMaterialTexture(const GrannyMaterial* material, int depth) {
    MaterialTextureSearch search;
    return FindMaterialTexture(material, depth, search);
}

// Splits the text into runs of ASCII letters and lowercases them. The name matches only when a
// whole run equals one of the listed words: Body_Skin01 gives the runs body and skin and matches,
// while skinny and Eyeball do not. Digits, punctuation and non-ASCII letters all end a run.
bool IsSkinLikeName(std::wstring_view text) {
    static const wchar_t* const kWords[] = {L"face", L"skin", L"flesh", L"eye", L"eyes", L"mouth", L"teeth"};
    std::wstring run;
    const auto runMatches = [&run] {
        for (const wchar_t* word : kWords) {
            if (run == word) return true;
        }
        return false;
    };
    // The loop runs one step past the end and feeds in a '\0' there, so the last run is tested
    // too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const wchar_t c = i < text.size() ? text[i] : L'\0';
        if (c >= L'A' && c <= L'Z') {
            run.push_back(static_cast<wchar_t>(c - L'A' + L'a'));
        } else if (c >= L'a' && c <= L'z') {
            run.push_back(c);
        } else {
            if (runMatches()) return true;
            run.clear();
        }
    }
    return false;
}

// Each 8-byte DXT1 block holds two 5:6:5 colours, followed by 32 bits of 2-bit texel indices. Only
// a block whose first colour is not greater than its second is in three-colour mode, and there
// index 3 means transparent. The first such texel found inside the image returns true.
bool HasDxt1PunchThrough(const std::uint8_t* blocks, int rowPitch, int width, int height) {
    // Rounded up: a width of 6 gives 2 block columns, and a height of 1 gives 1 block row.
    const int blockRows = (height + 3) / 4;
    const int blockColumns = (width + 3) / 4;
    for (int by = 0; by < blockRows; ++by) {
        // rowPitch is the distance in bytes between block rows, which may exceed 8 bytes times the
        // block columns.
        const std::uint8_t* row = blocks + static_cast<std::ptrdiff_t>(by) * rowPitch;
        for (int bx = 0; bx < blockColumns; ++bx) {
            const std::uint8_t* block = row + static_cast<std::ptrdiff_t>(bx) * 8;
            const unsigned colour0 = block[0] | (block[1] << 8);
            const unsigned colour1 = block[2] | (block[3] << 8);
            if (colour0 > colour1) continue;
            const std::uint32_t bits = static_cast<std::uint32_t>(block[4]) | (static_cast<std::uint32_t>(block[5]) << 8) |
                                       (static_cast<std::uint32_t>(block[6]) << 16) |
                                       (static_cast<std::uint32_t>(block[7]) << 24);
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    // Skips texels of edge blocks that lie outside the image. For a width of 6,
                    // block column 1 covers x from 4 to 7, so c = 2 and c = 3 are ignored.
                    if (bx * 4 + c >= width || by * 4 + r >= height) continue;
                    // The texel at column c and row r has its index at bit 2 * (4r + c); for
                    // example r = 1, c = 2 reads bits 12 and 13.
                    if (((bits >> (8 * r + 2 * c)) & 3u) == 3u) return true;
                }
            }
        }
    }
    return false;
}

// Looks only at mip level 0 and only at DXT1 textures. A null texture, a failed query or a failed
// lock all give false, and level 0 is unlocked again after the read-only scan.
bool HasDxt1PunchThrough(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_DXT1) return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)) || locked.pBits == nullptr) return false;
    const bool found = HasDxt1PunchThrough(static_cast<const std::uint8_t*>(locked.pBits), locked.Pitch,
                                           static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    texture->UnlockRect(0);
    return found;
}

}  // namespace qor
