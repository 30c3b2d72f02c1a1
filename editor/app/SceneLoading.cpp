// The models of the open map's scene, one per property id, and the map-view character.

#include <filesystem>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

bool HasExtension(const std::wstring& path, const wchar_t* extension) {
    return ToLowerCase(std::filesystem::path(path).extension().native()) == extension;
}

}  // namespace

void EditorApp::ClearSceneModels() {
    SceneModels.models.clear();
    SceneModels.trees.clear();
    SceneModels.placedTrees = 0;
    SceneModels.placedEffects = 0;
    SceneModels.failedIds.clear();
    SceneModels.collision.Invalidate();
}

void EditorApp::LoadSceneObjects(bool clearFirst) {
    if (clearFirst) ClearSceneModels();
    SceneModels.placedTrees = 0;
    SceneModels.placedEffects = 0;
    SceneModels.collision.Invalidate();
    if (Device == nullptr || !Catalogue.loaded) return;

    for (const MapObject& object : Document.placedObjects) {
        if (object.deleted) continue;
        const std::uint32_t id = object.propertyId;
        if (SceneModels.models.count(id) != 0 || SceneModels.trees.count(id) != 0 ||
            SceneModels.failedIds.count(id) != 0) {
            continue;
        }
        const AssetEntry* entry = Catalogue.FindById(id);
        if (entry == nullptr) {
            SceneModels.failedIds.insert(id);
            continue;
        }
        if (HasExtension(entry->modelPath, L".spt")) {
            std::unique_ptr<TreeModel> tree = MakeTreeModel();
            ++SceneModels.modelLoads;
            if (tree->Load(Device, entry->modelPath, entry->propertyPath)) {
                SceneModels.trees.emplace(id, std::move(tree));
            } else {
                SceneModels.failedIds.insert(id);
            }
            continue;
        }
        // Effects (".mse") join the cache with their own loader.
        if (HasExtension(entry->modelPath, L".mse")) continue;
        if (!HasExtension(entry->modelPath, L".gr2")) {
            SceneModels.failedIds.insert(id);
            continue;
        }
        auto model = std::make_unique<Gr2Model>();
        std::wstring error;
        ++SceneModels.modelLoads;
        if (model->Load(Device, entry->modelPath, error)) {
            model->LoadAttributeMesh(entry->modelPath);
            SceneModels.models.emplace(id, std::move(model));
        } else {
            SceneModels.failedIds.insert(id);
        }
    }
    for (const MapObject& object : Document.placedObjects) {
        if (!object.deleted && SceneModels.trees.count(object.propertyId) != 0) ++SceneModels.placedTrees;
    }
    if (IsMapLoaded()) ClampCameraTarget();
}

void EditorApp::LoadMapCharacter() {
    CharacterHair.Release();
    CharacterBody.Release();
    CharacterLoaded = false;
    if (Device == nullptr || MapRoot.empty()) return;

    for (const wchar_t* folder : {L"pc", L"pc2"}) {
        const std::wstring bodyFolder = JoinPath(JoinPath(MapRoot, folder), L"warrior");
        std::wstring error;
        if (!CharacterBody.Load(Device, JoinPath(bodyFolder, L"warrior.gr2"), error)) continue;
        CharacterBody.SetupAnimation(JoinPath(bodyFolder, L"general\\wait.gr2"),
                                     JoinPath(bodyFolder, L"general\\run.gr2"));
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
