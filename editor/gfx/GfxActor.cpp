/*
 * Tears down a GFX actor in a fixed order and finds the motion GR2 files of a class folder.
 * ListGfxMotions walks the folder and its direct subfolders and keeps regular .gr2 files that have
 * a .msa beside them or carry a motion word in their name. FindDefaultGfxMotion tries three fixed
 * names before falling back to the first entry of that sorted list.
 */
#include "editor/gfx/GfxActor.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "core/FileIo.h"

namespace qor {

namespace fs = std::filesystem;

GfxActor::~GfxActor() {
    // Effects and parts before the base: bound parts point into the base's pose.
    ActiveEffects.clear();
    WeaponShiningEffect.reset();
    ArmorShiningEffect.reset();
    WingEffect.reset();
    WingModel.reset();
    WeaponModel.reset();
    HairModel.reset();
    ArmorModel.reset();
    BaseModel.reset();
}

std::unique_ptr<Gr2Model> MakeGr2Model() { return std::make_unique<Gr2Model>(); }

void DestroyGfxActor(std::unique_ptr<GfxActor>& actor) { actor.reset(); }

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The extension check ignores case, and the stem is lower-cased before the word search, so
// "Attack01.gr2" counts as a motion even without a .msa.
bool IsMotionFile(const fs::path& path) {
    if (Lower(path.extension().wstring()) != L".gr2") return false;
    fs::path script = path;
    script.replace_extension(L".msa");
    if (IsRegularFile(script.wstring())) return true;
    const std::wstring stem = Lower(path.stem().wstring());
    for (const wchar_t* word : {L"wait", L"run", L"walk", L"attack", L"damage", L"dead", L"skill", L"combo"}) {
        if (stem.find(word) != std::wstring::npos) return true;
    }
    return false;
}

}  // namespace

std::vector<std::wstring> ListGfxMotions(const std::wstring& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return {};
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // An error from opening the folder or from any step ends the walk, and what was found so far
    // is kept.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Entries at depth 1 are still visited, but the walk does not descend into them, so only
        // the folder and its direct subfolders are searched.
        if (it.depth() >= 1) it.disable_recursion_pending();
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsMotionFile(it->path())) found.push_back(it->path());
    }
    // Sorting makes front() of the result a fixed choice for FindDefaultGfxMotion.
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> paths;
    paths.reserve(found.size());
    for (const fs::path& path : found) paths.push_back(path.wstring());
    return paths;
}

std::wstring FindDefaultGfxMotion(const std::wstring& folder) {
    if (folder.empty()) return {};
    const fs::path root(folder);
    for (const wchar_t* name : {L"general/wait.gr2", L"wait.gr2", L"00.gr2"}) {
        fs::path candidate = root / name;
        // make_preferred turns the forward slash in general/wait.gr2 into the platform separator
        // before the path is returned.
        if (IsRegularFile(candidate.wstring())) return candidate.make_preferred().wstring();
    }
    const std::vector<std::wstring> motions = ListGfxMotions(folder);
    return motions.empty() ? std::wstring() : motions.front();
}

}  // namespace qor
