// The live map environment: loading it for the active map with its textures, resetting it,
// and turning it back into the text that the map saves.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9tex.h>
// clang-format on

#include "core/EnvironmentCopies.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/EnvironmentFile.h"

namespace qor {

namespace {

constexpr wchar_t kNoEnvironmentName[] = L"Standard (kein Environment)";

// The folder part of a file path; empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// A folder of the asset root; a bare name when no root is set, never the drive's root.
std::wstring RootFolder(const std::wstring& root, const wchar_t* name) {
    return root.empty() ? std::wstring(name) : JoinPath(root, name);
}

IDirect3DTexture9* CreateTexture(IDirect3DDevice9* device, const std::wstring& path) {
    IDirect3DTexture9* texture = nullptr;
    if (device == nullptr || FAILED(D3DXCreateTextureFromFileW(device, path.c_str(), &texture))) return nullptr;
    return texture;
}

}  // namespace

void EditorApp::ResetEnvironment() {
    for (IDirect3DTexture9*& texture : Environment.SkyboxTextures) ReleaseInterface(texture);
    ReleaseInterface(Environment.WaterTexture);
    Environment = MapEnvironment();
}

void EditorApp::LoadEnvironment(const std::wstring& path) {
    // The file given, else the map's own Environment.msenv, else what Setting.txt names.
    const std::wstring name = AnsiToWideWithFallback(Document.settings.Environment);
    const std::wstring& mapFolder = Document.folderPath;
    std::wstring chosen = path;
    if (chosen.empty()) {
        chosen = ResolveEnvironmentFile(MapRoot, mapFolder, name);
        const std::wstring own = JoinPath(mapFolder, L"Environment.msenv");
        if (!mapFolder.empty() && IsRegularFile(own)) chosen = own;
        if (chosen.empty()) chosen = ResolveEnvironmentFile(MapRoot, RootFolder(MapRoot, L"environment"), name);
    }

    // A live change or import not saved yet lives in the document, with the faces that its text
    // could not name; it is saved into the map folder, so its names resolve from there.
    if (path.empty() && !Document.environmentText.empty()) {
        LoadEnvironmentText(Document.environmentText, chosen, mapFolder, Document.unwritableSkyboxFaces);
        return;
    }
    std::string text;
    if (!chosen.empty() && !ReadWholeFile(chosen, text)) text.clear();
    LoadEnvironmentText(text, chosen, chosen.empty() ? mapFolder : FolderOf(chosen), {});
}

void EditorApp::LoadEnvironmentText(const std::string& text, const std::wstring& chosen, const std::wstring& base,
                                    const std::array<std::wstring, 6>& heldFaces) {
    ResetEnvironment();
    Environment.Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Environment.Material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    Environment.Material.Emissive = {0.22f, 0.22f, 0.22f, 1.0f};
    Environment.SourceText = text;

    const auto setFace = [&](std::size_t index, const std::wstring& file) {
        Environment.SkyboxFaceNames[index] = file;
        ReleaseInterface(Environment.SkyboxTextures[index]);
        Environment.SkyboxTextures[index] = CreateTexture(Device, file);
    };
    ReadEnvironmentText(text, Environment, [&](int face, const std::string& quoted) {
        const std::size_t index = static_cast<std::size_t>(face);
        Environment.SkyboxFaceSourceTexts[index] = quoted;
        const std::wstring resolved = ResolveEnvironmentFile(MapRoot, base, AnsiToWideWithFallback(quoted));
        if (!resolved.empty()) setFace(index, resolved);
    });
    Environment.SkyboxFaceLoadedNames = Environment.SkyboxFaceNames;
    // A face that no text could name stays the file the user chose, and stays changed, so that
    // the next text is refused for it again instead of being written without it.
    for (std::size_t index = 0; index < heldFaces.size(); ++index) {
        if (heldFaces[index].empty()) continue;
        setFace(index, heldFaces[index]);
        Environment.SkyboxFaceSourceTexts[index].clear();
        Environment.SkyboxFaceLoadedNames[index].clear();
    }

    Environment.HasText = !text.empty();
    Environment.DisplayName = text.empty() ? kNoEnvironmentName : chosen.empty() ? L"" : FileNameOf(chosen);
    if (!(Environment.FogFar > Environment.FogNear + 1.0f)) Environment.FogFar = Environment.FogNear + 1.0f;

    const std::wstring water = ResolveEnvironmentFile(MapRoot, RootFolder(MapRoot, L"special"), L"water/01.dds");
    if (!water.empty()) Environment.WaterTexture = CreateTexture(Device, water);
}

// A face keeps the quoted text it was read with while its name is the loaded one and that text
// still finds the file from the map folder, where the text is saved; otherwise it gets the first
// form that does (EnvironmentFaceText), or none and is reported.
std::array<std::string, 6> EditorApp::SkyboxFaceTexts(std::array<std::wstring, 6>* unwritable) const {
    std::array<std::string, 6> texts;
    if (unwritable != nullptr) *unwritable = {};
    for (std::size_t face = 0; face < texts.size(); ++face) {
        const std::wstring& name = Environment.SkyboxFaceNames[face];
        const bool unchanged = name == Environment.SkyboxFaceLoadedNames[face];
        // Unresolved names survive an edit of something else as they were written.
        if (name.empty()) {
            if (unchanged) texts[face] = Environment.SkyboxFaceSourceTexts[face];
            continue;
        }
        const std::string own = unchanged ? Environment.SkyboxFaceSourceTexts[face] : std::string();
        texts[face] = EnvironmentFaceText(name, own, MapRoot, Document.folderPath);
        // A face no text names is left empty and reported, never written as a look-alike.
        if (texts[face].empty() && unwritable != nullptr) (*unwritable)[face] = name;
    }
    return texts;
}

std::string EditorApp::EnvironmentBytes(std::array<std::wstring, 6>* unwritable) const {
    return WriteEnvironmentText(Environment, SkyboxFaceTexts(unwritable));
}

void EditorApp::ApplyLiveEnvironmentChange() {
    Environment.HasText = true;
    std::array<std::wstring, 6> unwritable;
    std::string text = EnvironmentBytes(&unwritable);
    TakeEnvironmentText(Document, std::move(text), MapRoot, unwritable);
    StatusText = L"Environment live geändert (noch nicht gespeichert).";
}

}  // namespace qor
