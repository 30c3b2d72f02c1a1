// Reading the client's npclist.txt into the NPC catalogue, and taking over a client root with
// the NPC list and the race data it holds.

#include "editor/gfx/NpcCatalogue.h"

#include <windows.h>

#include <array>
#include <cwchar>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "assets/ExportWork.h"
#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/TextHelpers.h"
#include "core/TranslatedWindows.h"
#include "core/WrittenPaths.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GameTextLine.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

namespace {

constexpr const wchar_t* kNpcBaseFolders[] = {L"npc", L"npc2", L"monster", L"monster2"};
constexpr std::size_t kBaseFolderCount = std::size(kNpcBaseFolders);

// A list names a few folders many times over, or many folders once each. The picks of the
// folder names met last are kept, in a few bytes each and only so many, so that a list of
// distinct names costs no memory for each of them.
constexpr std::size_t kKeptFolderNames = 256;
// Longer names (only a damaged list writes them) are not kept: each would hold its length again.
constexpr std::size_t kLongestKeptFolderName = 1024;
using FolderPicks = std::array<GfxPathPick, kBaseFolderCount>;
// name.gr2, folder name.gr2 and model.gr2.
constexpr std::size_t kModelNameCount = 3;

// Absolute, with dot components and links resolved; false unless an existing folder.
bool CanonicalFolder(const std::wstring& text, std::wstring& canonical) {
    if (text.empty()) return false;
    const DWORD length = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (length == 0) return false;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(text.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length) return false;
    // Only what was written: Wine counts one more for some Unix paths.
    full.resize(std::wcslen(full.c_str()));
    // Checked before the folder is opened to resolve its links: a device name is no folder.
    if (!IsDirectory(full)) return false;
    return FinalPath(full, canonical) && IsDirectory(canonical);
}

}  // namespace

std::vector<NpcCatalogEntry> ReadNpcList(const std::wstring& file, const std::wstring& assetRoot) {
    FolderListings files;
    return ReadNpcList(file, assetRoot, files);
}

std::vector<NpcCatalogEntry> ReadNpcList(const std::wstring& file, const std::wstring& assetRoot,
                                         FolderListings& files) {
    std::vector<NpcCatalogEntry> entries;
    std::unordered_set<std::wstring> taken;
    const WrittenPath root = WrittenPath::ChosenByUser(assetRoot);
    std::array<WrittenPath, kBaseFolderCount> baseFolders;
    for (std::size_t i = 0; i < kBaseFolderCount; ++i) baseFolders[i] = root.Join(kNpcBaseFolders[i]);
    std::unordered_map<std::wstring, FolderPicks> known;
    std::array<WrittenPath, kBaseFolderCount> modelFolders;
    std::wstring lastFolderName;  // whose model folders `modelFolders` holds
    std::array<std::array<WrittenPath, kModelNameCount>, kBaseFolderCount> models;
    std::wstring lastName;  // whose model paths `models` holds, with `lastFolderName`
    LineReader lines(file);
    std::string_view line;
    while (lines.IsOpen() && lines.Next(line)) {
        std::string_view rest = line;
        const std::string_view idToken = NextGameToken(rest);
        const std::string_view nameToken = NextGameToken(rest);
        std::string_view folderToken = NextGameToken(rest);
        if (nameToken.empty() || idToken.front() == '#') continue;
        if (folderToken.empty()) folderToken = nameToken;
        // A name longer than any path names no model.
        if (nameToken.size() > kLongestWindowsPathBytes || folderToken.size() > kLongestWindowsPathBytes) continue;
        const std::wstring name = AnsiToWideWithFallback(nameToken);
        const std::wstring folderName = AnsiToWideWithFallback(folderToken);
        if (name.size() > kLongestWindowsPath || folderName.size() > kLongestWindowsPath) continue;
        // Lists that repeat a name keep the model folders and paths of the line before.
        const bool folderChanged = folderName != lastFolderName;
        if (folderChanged) {
            if (const auto kept = known.find(folderName); kept != known.end()) {
                for (std::size_t i = 0; i < kBaseFolderCount; ++i) {
                    modelFolders[i] = GfxPathOfPick(root, baseFolders[i], folderName, kept->second[i]);
                }
            } else {
                FolderPicks picks;
                for (std::size_t i = 0; i < kBaseFolderCount; ++i) {
                    modelFolders[i] = ResolveGfxPath(files, root, baseFolders[i], folderName, picks[i]);
                }
                if (known.size() >= kKeptFolderNames) known.clear();
                if (folderName.size() <= kLongestKeptFolderName) known.emplace(folderName, picks);
            }
            // A folder written with thousands of dot parts would stand again in every path made of
            // it, and name the models of a shorter one again.
            for (WrittenPath& modelFolder : modelFolders) modelFolder = OpenablePath(files, std::move(modelFolder));
            lastFolderName = folderName;
        }
        // The name and folder fields are judged as joined to each model folder.
        if (folderChanged || name != lastName) {
            const std::wstring fileNames[kModelNameCount] = {name + L".gr2", folderName + L".gr2", L"model.gr2"};
            for (std::size_t i = 0; i < kBaseFolderCount; ++i) {
                for (std::size_t j = 0; j < kModelNameCount; ++j) {
                    models[i][j] = modelFolders[i].NamesFile() ? OpenablePath(files, modelFolders[i].Join(fileNames[j]))
                                                               : WrittenPath();
                }
            }
            lastName = name;
        }
        for (std::size_t i = 0; i < kBaseFolderCount; ++i) {
            for (const WrittenPath& model : models[i]) {
                const std::wstring& path = model.Openable();
                if (path.empty() || !files.IsFile(path) || !taken.insert(ToLowerCase(path)).second) continue;
                entries.push_back(
                    {AnsiToWideWithFallback(idToken) + L" \u00B7 " + name, path, modelFolders[i].Openable()});
                break;
            }
        }
    }
    return entries;
}

void EditorApp::LoadNpcList(const std::wstring& path) {
    NpcCatalogue = ReadNpcList(path, MapRoot);
    StatusText = std::to_wstring(NpcCatalogue.size()) + L" lokale NPC/Monster aus npclist.txt gefunden.";
}

bool EditorApp::ApplyGfxClientRoot(const std::wstring& folder) {
    std::wstring canonical;
    std::wstring refusal;
    if (!CanonicalFolder(folder, canonical)) {
        refusal = L"Client-root: bitte einen vorhandenen entpackten Ordner wählen.";
    } else {
        // Into the settings file first: a folder that would read back as another is refused.
        StoreSettingTexts({{L"Project", L"ClientRoot", canonical}}, refusal);
    }
    if (!refusal.empty()) {
        StatusText = refusal;
        if (GfxStudio.window != nullptr) {
            SetDlgItemTextTranslated(GfxStudio.window, kGfxClientRootStatus, StatusText.c_str());
        }
        return false;
    }
    ClientRoot = canonical;
    SaveSettings();

    NpcCatalogue.clear();
    const std::wstring npcList = JoinPath(ClientRoot, L"npclist.txt");
    const bool hasNpcList = IsRegularFile(npcList);
    if (hasNpcList) LoadNpcList(npcList);

    // The race data may name another base model; here only the part lists are wanted.
    const GfxState kept = Gfx;
    GfxArmorParts.clear();
    GfxHairParts.clear();
    const std::wstring raceFile =
        JoinPath(ClientRoot, std::wstring(GfxClassName(Gfx.Race)) + (Gfx.Female ? L"_w.msm" : L"_m.msm"));
    if (IsRegularFile(raceFile)) LoadMsmRaceData(raceFile, false);
    Gfx = kept;

    StatusText = hasNpcList ? L"Root gespeichert \u00B7 " + std::to_wstring(NpcCatalogue.size()) + L" NPCs \u00B7 " +
                                  std::to_wstring(GfxArmorParts.size()) + L" Rüstungen \u00B7 " +
                                  std::to_wstring(GfxHairParts.size()) + L" Frisuren"
                            : L"Root gespeichert, aber npclist.txt fehlt in diesem Ordner.";
    if (GfxStudio.window != nullptr) {
        SetDlgItemTextW(GfxStudio.window, kGfxClientRootField, ClientRoot.c_str());
        SetDlgItemTextTranslated(GfxStudio.window, kGfxClientRootStatus, StatusText.c_str());
        RefreshGfxStudio();
    }
    return true;
}

}  // namespace qor
