#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/ResourcePaths.h"
#include "assets/ResourceReferences.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

// Two spellings of one path give one key, so a texture shared by many meshes is examined once;
// a path with a NUL keeps its own.
std::wstring VisitKey(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return ToLowerCase(LexicallyNormalPath(path));
}

// The names the file holds; false when it is a model or tree that its runtime cannot read.
bool CollectNames(const std::wstring& path, const std::wstring& extension, std::vector<std::string>& names) {
    if (extension == L".gr2") return ReadGr2TextureNames(path, names);
    if (extension == L".spt") return ReadSptTextureNames(path, names);
    if (extension == L".mde") {
        names = ReadMdeTextureNames(path);
    } else if (extension == L".ifl") {
        names = ReadIflEntries(path);
    } else if (extension == L".mse" || extension == L".msf" || extension == L".msa" || extension == L".txt") {
        names = ScanQuotedReferences(path);
    }
    return true;
}

}  // namespace

std::vector<std::wstring> AssetCatalogue::FindMissingDependencies(const AssetEntry& entry) const {
    // An entry whose model the catalogue did not find (or that its cache holds hidden, naming no
    // file) is not looked at again.
    if (!entry.modelPresent) return {entry.modelPath};
    std::vector<std::wstring> missing;
    std::unordered_set<std::wstring> visited;
    std::vector<WrittenPath> work = {CataloguedFile(entry.propertyPath), CataloguedFile(entry.modelPath)};
    std::vector<std::string> names;
    // By index: the list grows while it is walked.
    for (std::size_t i = 0; i < work.size(); ++i) {
        const WrittenPath written = work[i];
        if (!visited.insert(VisitKey(written.Shown())).second) continue;
        // A name that names no file is never looked at, only reported.
        if (!IsRegularFile(written.Openable())) {
            missing.push_back(written.Shown());
            continue;
        }
        const std::wstring& path = written.Openable();
        const std::wstring extension = LowerCaseExtension(path);
        names.clear();
        if (!CollectNames(path, extension, names)) {
            missing.push_back(path);
            continue;
        }
        for (const std::string& name : names) {
            if (!name.empty()) work.push_back(ResolveNamedFile(name, root, path, extension == L".spt"));
        }
    }
    return missing;
}

}  // namespace qor
