#pragma once
// What the GFX studio's refresh keeps between two refreshes: the saved preset names and the
// motion listing of a folder, each with the file times it was read at, so that a refresh reads
// the presets file or walks a folder again only after it changed. Also the path rules by which
// the studio finds the current entry of a list.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/gfx/GfxState.h"

namespace qor {

// Last write time and size of a file or folder; a missing one has `exists` false.
struct GfxFileStamp {
    bool exists = false;
    std::uint64_t writeTime = 0;
    std::uint64_t size = 0;
    bool operator==(const GfxFileStamp& other) const {
        return exists == other.exists && writeTime == other.writeTime && size == other.size;
    }
};
GfxFileStamp StampOfGfxFile(const std::wstring& path);

// The preset names of one presets file, read again only when the file's stamp changed.
struct GfxPresetNameCache {
    bool valid = false;
    std::wstring file;
    GfxFileStamp stamp;
    std::vector<std::wstring> names;
    int reads = 0;  // how often the file was read, for tests
    const std::vector<std::wstring>& Names(const std::wstring& presetsFile);
};

// ListGfxMotions of one folder, walked again only when the folder or one of the subfolders the
// last walk saw changed: adding or removing an entry changes its folder's write time.
struct GfxMotionListCache {
    bool valid = false;
    std::wstring folder;
    std::vector<std::pair<std::wstring, GfxFileStamp>> stamps;  // the folder first
    std::vector<std::wstring> motions;
    int walks = 0;  // how often the folder was walked, for tests
    const std::vector<std::wstring>& Motions(const std::wstring& folder);
};

struct GfxRefreshCache {
    GfxPresetNameCache presets;
    GfxMotionListCache figureMotions;
};

// Equal as file-system paths: root and elements equal, either slash, repeated separators as
// one, letter case significant.
bool SameGfxPath(const std::wstring& a, const std::wstring& b);
// Same number of pairs, each source and target the same path, in order.
bool SameGfxSkins(const std::vector<SkinRemap>& a, const std::vector<SkinRemap>& b);
// The path relative to the folder by the lexical rule; empty when the roots differ.
std::wstring GfxPathRelativeTo(const std::wstring& path, const std::wstring& folder);
// Index of the last entry equal to `path`, or 0 when none is.
int LastGfxPathIndex(const std::vector<std::wstring>& list, const std::wstring& path);

}  // namespace qor
