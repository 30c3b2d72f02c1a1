// The live map environment: loading it for the active map with its textures, resetting it,
// and turning it back into the text that the map saves.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9tex.h>
// clang-format on

#include "core/FileIo.h"
#include "core/NarrowPaths.h"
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

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

// `path` below `root` as a relative name, or empty when it does not lie below it.
std::wstring BelowRoot(const std::wstring& path, std::wstring root) {
    if (root.empty()) return {};
    if (root.back() != L'\\' && root.back() != L'/') root += L'\\';
    if (path.size() <= root.size() || LowerAscii(path.substr(0, root.size())) != LowerAscii(root)) return {};
    return path.substr(root.size());
}

// The narrow text of a face name: `preferred` when the code page holds it, else the name below
// the asset root, which resolves from anywhere, else its short form. Empty when none does.
std::string FaceNameText(const std::wstring& preferred, const std::wstring& belowRoot, const std::wstring& name) {
    return NarrowNameForFile({preferred, belowRoot}, name);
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
    ResetEnvironment();
    Environment.Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Environment.Material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    Environment.Material.Emissive = {0.22f, 0.22f, 0.22f, 1.0f};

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

    // A live change or import not saved yet lives in the document.
    std::string text;
    if (path.empty() && !Document.environmentText.empty()) {
        text = Document.environmentText;
    } else if (!chosen.empty() && !ReadWholeFile(chosen, text)) {
        text.clear();
    }
    Environment.SourceText = text;

    const std::wstring base = chosen.empty() ? mapFolder : FolderOf(chosen);
    ReadEnvironmentText(text, Environment, [&](int face, const std::string& quoted) {
        const std::size_t index = static_cast<std::size_t>(face);
        Environment.SkyboxFaceSourceTexts[index] = quoted;
        const std::wstring resolved = ResolveEnvironmentFile(MapRoot, base, AnsiToWideWithFallback(quoted));
        if (resolved.empty()) return;
        Environment.SkyboxFaceNames[index] = resolved;
        ReleaseInterface(Environment.SkyboxTextures[index]);
        Environment.SkyboxTextures[index] = CreateTexture(Device, resolved);
    });
    Environment.SkyboxFaceLoadedNames = Environment.SkyboxFaceNames;

    Environment.HasText = !text.empty();
    Environment.DisplayName = text.empty() ? kNoEnvironmentName : chosen.empty() ? L"" : FileNameOf(chosen);
    if (!(Environment.FogFar > Environment.FogNear + 1.0f)) Environment.FogFar = Environment.FogNear + 1.0f;

    const std::wstring water = ResolveEnvironmentFile(MapRoot, RootFolder(MapRoot, L"special"), L"water/01.dds");
    if (!water.empty()) Environment.WaterTexture = CreateTexture(Device, water);
}

// A face keeps the quoted text it was read with while its name is the loaded one, so that
// unresolved names and the file's own spelling survive an edit of something else. Only when
// that text would no longer find its file from the map folder, where the text is saved, does
// a file below the asset root get its path relative to the root, which resolves from anywhere,
// and a file outside the root its full path.
std::array<std::string, 6> EditorApp::SkyboxFaceTexts(std::wstring* unwritable) const {
    std::array<std::string, 6> texts;
    if (unwritable != nullptr) unwritable->clear();
    for (std::size_t face = 0; face < texts.size(); ++face) {
        const std::wstring& name = Environment.SkyboxFaceNames[face];
        const std::string& source = Environment.SkyboxFaceSourceTexts[face];
        const std::wstring belowRoot = BelowRoot(name, MapRoot);
        if (name != Environment.SkyboxFaceLoadedNames[face] || source.empty()) {
            texts[face] = FaceNameText(name, belowRoot, name);
        } else {
            texts[face] = source;
            if (name.empty() || !IsMapLoaded()) continue;
            const std::wstring fromMap =
                ResolveEnvironmentFile(MapRoot, Document.folderPath, AnsiToWideWithFallback(source));
            if (LowerAscii(fromMap) == LowerAscii(name)) continue;
            texts[face] = FaceNameText(belowRoot.empty() ? name : belowRoot, belowRoot, name);
        }
        // A face no text names is left empty and reported, never written as a look-alike.
        if (texts[face].empty() && !name.empty() && unwritable != nullptr && unwritable->empty()) *unwritable = name;
    }
    return texts;
}

std::string EditorApp::EnvironmentBytes(std::wstring* unwritable) const {
    return WriteEnvironmentText(Environment, SkyboxFaceTexts(unwritable));
}

void EditorApp::ApplyLiveEnvironmentChange() {
    Environment.HasText = true;
    Document.environmentText = EnvironmentBytes(&Document.unwritableEnvironmentName);
    Document.environmentChanged = true;
    StatusText = L"Environment live geändert (noch nicht gespeichert).";
}

}  // namespace qor
