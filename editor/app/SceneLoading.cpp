// The models of the open map's scene, one per property id, and the map-view character.

#include <algorithm>
#include <filesystem>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// The path's extension is lower-cased before comparing, so "TREE.SPT" matches L".spt"; the
// argument must be given in lower case.
bool HasExtension(const std::wstring& path, const wchar_t* extension) {
    return ToLowerCase(std::filesystem::path(path).extension().native()) == extension;
}

// One property id into the cache: its model, tree or effect, or the failed set.
void LoadSceneModel(EditorApp& app, std::uint32_t id) {
    // A missing catalogue entry and a failed load both land in failedIds, so LoadSceneObjects
    // skips that id until ClearSceneModels empties the set.
    const AssetEntry* entry = app.Catalogue.FindById(id);
    if (entry == nullptr || !app.CacheSceneModel(id, *entry)) app.SceneModels.failedIds.insert(id);
}

}  // namespace

// The loader is chosen by extension (.mse effect, .spt tree, .gr2 model); any other extension
// returns false. modelLoads counts every attempt, failed ones included.
bool EditorApp::CacheSceneModel(std::uint32_t id, const AssetEntry& entry) {
    SceneModelCache& cache = SceneModels;
    if (HasExtension(entry.modelPath, L".mse")) {
        std::unique_ptr<MseEffect> effect = MakeMseEffect();
        ++cache.modelLoads;
        if (!effect->Load(Device, entry.modelPath, MapRoot)) return false;
        cache.effects.emplace(id, std::move(effect));
        return true;
    }
    if (HasExtension(entry.modelPath, L".spt")) {
        std::unique_ptr<TreeModel> tree = MakeTreeModel();
        ++cache.modelLoads;
        if (!tree->Load(Device, entry.modelPath, entry.propertyPath)) return false;
        cache.trees.emplace(id, std::move(tree));
        return true;
    }
    if (HasExtension(entry.modelPath, L".gr2")) {
        auto model = std::make_unique<Gr2Model>();
        std::wstring error;
        ++cache.modelLoads;
        if (!model->Load(Device, entry.modelPath, error)) {
            // Only the first error beginning with kGr2PathUnreadable is kept in pathError; later
            // ones leave it as it is.
            if (cache.pathError.empty() && error.rfind(kGr2PathUnreadable, 0) == 0) cache.pathError = error;
            return false;
        }
        model->LoadAttributeMesh(entry.modelPath);
        cache.models.emplace(id, std::move(model));
        return true;
    }
    return false;
}

// Drops the failed set together with the models, so the next LoadSceneObjects tries previously
// failed ids again.
void EditorApp::ClearSceneModels() {
    SceneModels.models.clear();
    SceneModels.trees.clear();
    SceneModels.effects.clear();
    SceneModels.placedTrees = 0;
    SceneModels.placedEffects = 0;
    SceneModels.failedIds.clear();
    SceneModels.pathError.clear();
    SceneModels.collision.Invalidate();
}

void EditorApp::LoadSceneObjects(bool clearFirst) {
    // Without clearFirst, cached and failed ids stay and only ids not seen yet are loaded; counts
    // and collision data are reset either way.
    if (clearFirst) ClearSceneModels();
    SceneModels.placedTrees = 0;
    SceneModels.placedEffects = 0;
    SceneModels.collision.Invalidate();
    // Without a device or a loaded catalogue nothing loads and both counts stay zero.
    if (Device == nullptr || !Catalogue.loaded) return;

    // Progress is looked at every 16th object and shown at most every 80 ms.
    std::uint64_t progressDeadline = TickCount() + 80;
    const std::size_t objectCount = Document.placedObjects.size();
    std::size_t count = 0;
    for (const MapObject& object : Document.placedObjects) {
        ++count;
        if (Loading.window != nullptr && count % 16 == 0 && TickCount() >= progressDeadline) {
            // The bar runs from 0.70 to 0.98; e.g. object 800 of 1000 gives 0.70 + 800 × 0.28 /
            // 1000 = 0.924.
            const float fraction =
                0.70f + static_cast<float>(count) * 0.28f / static_cast<float>(std::max<std::size_t>(objectCount, 1));
            ShowLoadingProgress(Document.mapName, L"Loading objects and effects...", fraction);
            progressDeadline = TickCount() + 80;
        }
        // Deleted objects still advance the progress count but are never loaded.
        if (object.deleted) continue;
        const std::uint32_t id = object.propertyId;
        // Each property id is loaded at most once however many objects share it.
        if (SceneModels.models.count(id) != 0 || SceneModels.trees.count(id) != 0 ||
            SceneModels.effects.count(id) != 0 || SceneModels.failedIds.count(id) != 0) {
            continue;
        }
        LoadSceneModel(*this, id);
    }
    CountPlacedInstances();
    if (IsMapLoaded()) ClampCameraTarget();
}

void EditorApp::CountPlacedInstances() {
    SceneModels.placedTrees = 0;
    SceneModels.placedEffects = 0;
    for (const MapObject& object : Document.placedObjects) {
        if (object.deleted) continue;
        // One step per placed object, so two objects with the same tree id count 2.
        if (SceneModels.trees.count(object.propertyId) != 0) ++SceneModels.placedTrees;
        if (SceneModels.effects.count(object.propertyId) != 0) ++SceneModels.placedEffects;
    }
}

void EditorApp::LoadMapCharacter() {
    // The previous character is released first, so a failed load leaves none.
    CharacterHair.Release();
    CharacterBody.Release();
    CharacterLoaded = false;
    if (Device == nullptr || MapRoot.empty()) return;

    // "pc" is tried before "pc2"; the first folder whose warrior.gr2 loads is the one used.
    for (const wchar_t* folder : {L"pc", L"pc2"}) {
        const std::wstring bodyFolder = JoinPath(JoinPath(MapRoot, folder), L"warrior");
        std::wstring error;
        if (!CharacterBody.Load(Device, JoinPath(bodyFolder, L"warrior.gr2"), error)) continue;
        CharacterBody.SetupAnimation(JoinPath(bodyFolder, L"general\\wait.gr2"),
                                     JoinPath(bodyFolder, L"general\\run.gr2"));
        // Hair files are tried in order; one that loads but will not bind to the body's skeleton
        // is released before the next. CharacterLoaded is set only when hair is bound.
        for (const wchar_t* hair : {L"hair\\hair_01_01.gr2", L"hair\\hair_01.gr2"}) {
            if (CharacterHair.Load(Device, JoinPath(bodyFolder, hair), error) &&
                CharacterHair.BindToSkeleton(CharacterBody, nullptr)) {
                CharacterLoaded = true;
                break;
            }
            CharacterHair.Release();
        }
        return;  // no further body once one has loaded, even without hair
    }
}

}  // namespace qor
