// Exporting one map with every asset it uses: the entry points of AssetCatalogue, the export
// in its order of stages, the property pass and the starting points from Setting.txt and water.
// The dependency pass, the map folder walks, the clean-up and the report live beside this file.

#include "assets/MapExport.h"

#include <windows.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "assets/AssetCatalogue.h"
#include "assets/ExportCleanup.h"
#include "assets/ExportDependencyPass.h"
#include "assets/ExportMapFolder.h"
#include "assets/ExportReport.h"
#include "assets/ExportWork.h"
#include "assets/ResourcePaths.h"
#include "assets/ResourceReferences.h"
#include "assets/WideText.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// Enough for any plausible burst of exports; past it the last name is used as it is.
constexpr int kMaxFolderNameTries = 10000;
constexpr int kWaterTextureCount = 30;

// A fresh folder for ExportMap. Without lowercase mode it is created here, so that two exports
// in the same second (or at the same time) never share one; a lowercase export must find its
// folder absent and creates it itself.
std::wstring ReserveExportFolder(const std::wstring& targetFolder, const std::wstring& baseName, bool lowercase) {
    std::wstring candidate = JoinPath(targetFolder, baseName);
    for (int attempt = 2; attempt <= kMaxFolderNameTries; ++attempt) {
        if (lowercase ? !PathEntryExists(candidate) : CreateDirectoryW(candidate.c_str(), nullptr) != 0) break;
        if (!lowercase && GetLastError() != ERROR_ALREADY_EXISTS) break;  // the export reports it
        candidate = JoinPath(targetFolder, baseName + L"-" + std::to_wstring(attempt));
    }
    return candidate;
}

// The folders beside a model hold the textures its materials fall back to.
void CopyTexturesBesideModel(ExportWork& work, const std::wstring& modelPath, const std::wstring& canonicalRoot) {
    const std::wstring folder = std::filesystem::path(modelPath).parent_path().wstring();
    if (!work.listedFolders.insert(ExportPathKey(folder)).second) return;
    const std::wstring canonicalFolder = FinalPathOrSelf(folder);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // Found by listing the folder of a catalogued model.
        const WrittenPath file = CataloguedFile(JoinPath(folder, found.cFileName));
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !IsTextureFile(file.Shown()) ||
            !IsRegularFile(file.Openable())) {
            continue;
        }
        const std::wstring relative = RelativeBelow(JoinPath(canonicalFolder, found.cFileName), canonicalRoot);
        if (!relative.empty()) CopyExportFileOnce(work, file, JoinPath(work.assetFolder, relative));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

struct PropertyPass {
    std::unordered_set<std::uint32_t> removedIds;
    std::vector<std::string> propertyIndex;  // index lines of the exported property files
};

// The export name of a property's own file or model: its place under the asset root, or for a
// texture from elsewhere its imported name. Any other file from outside the root is listed
// once and not exported (empty), so that an asset pack cannot pull other local files into a
// package.
std::wstring PropertyFileExportName(ExportWork& work, const std::wstring& file) {
    std::wstring name = ExportNameForSource(file, work.assetRoot, work.nameOverrides);
    if (IsUsableRelativeName(name)) return name;
    // Counted as visited, so that the dependency pass does not list it again.
    if (work.visited.insert(ExportPathKey(file)).second) work.result.missing.push_back(file);
    return {};
}

void ExportProperty(ExportWork& work, const AssetEntry& entry, const std::wstring& canonicalRoot, PropertyPass& pass) {
    ++work.result.usedProperties;
    // An entry held hidden (its cache line names no file) is reported by its model, and nothing
    // of it is looked at.
    if (!entry.modelPresent) {
        if (work.visited.insert(ExportPathKey(entry.modelPath)).second) work.result.missing.push_back(entry.modelPath);
        return;
    }
    const std::wstring propertyName = PropertyFileExportName(work, entry.propertyPath);
    if (!propertyName.empty()) {
        CopyExportFileOnce(work, CataloguedFile(entry.propertyPath), JoinPath(work.assetFolder, propertyName));
        const std::wstring listed = work.lowercase ? LowercaseExportPath(propertyName) : propertyName;
        std::string line = PropertyIndexEntry(listed);
        if (line.empty()) {
            work.result.missing.push_back(L"Cannot list property file in the ANSI code page: " + listed);
        } else {
            pass.propertyIndex.push_back(std::move(line));
        }
    }
    const std::wstring modelName = PropertyFileExportName(work, entry.modelPath);
    if (modelName.empty()) return;
    CopyExportFileOnce(work, CataloguedFile(entry.modelPath), JoinPath(work.assetFolder, modelName));
    work.copiedModels.insert(ExportPathKey(entry.modelPath));
    const std::wstring extension = ToLowerCase(std::filesystem::path(entry.modelPath).extension().wstring());
    if (extension == L".gr2" || extension == L".spt") CopyTexturesBesideModel(work, entry.modelPath, canonicalRoot);
    if (extension == L".gr2" || extension == L".spt" || extension == L".mse" || extension == L".msf" ||
        extension == L".txt") {
        work.queue.push_back(CataloguedFile(entry.modelPath));
    }
}

// Each used id once; broken ones are left out of a single-map export and listed.
PropertyPass ExportProperties(const AssetCatalogue& catalogue, ExportWork& work, const std::set<std::uint32_t>& usedIds,
                              bool packageMode) {
    PropertyPass pass;
    const std::wstring canonicalRoot = FinalPathOrSelf(catalogue.root);
    for (const std::uint32_t id : usedIds) {
        if (work.Cancelled()) break;
        const AssetEntry* entry = catalogue.FindById(id);
        if (entry == nullptr) {
            (packageMode ? work.result.missing : work.result.removedDependencies)
                .push_back(L"Property-ID " + std::to_wstring(id));
            if (!packageMode) pass.removedIds.insert(id);
            continue;
        }
        if (!packageMode) {
            const std::vector<std::wstring> missing = catalogue.FindMissingDependencies(*entry);
            if (!missing.empty()) {
                pass.removedIds.insert(id);
                for (const std::wstring& file : missing) {
                    work.result.removedDependencies.push_back(L"Property " + std::to_wstring(id) + L" \u00B7 " + file);
                }
                continue;
            }
        }
        ExportProperty(work, *entry, canonicalRoot, pass);
    }
    return pass;
}

// The texture set and environment that Setting.txt names; the map's own copy of either takes
// the place of the asset root's file and is exported under the name Setting.txt gives.
void QueueSettingFiles(ExportWork& work, const std::wstring& mapFolder) {
    std::wstring settingFile = JoinPath(mapFolder, L"Setting.txt");
    if (!IsRegularFile(settingFile)) settingFile = JoinPath(mapFolder, L"setting.txt");
    std::string bytes;
    if (!ReadWholeFile(settingFile, bytes)) return;
    for (const TextLine& line : SplitLinesKeepingEnds(bytes)) {
        const std::string trimmed = TrimWhitespace(line.text);
        const std::size_t keyEnd = trimmed.find_first_of(" \t");
        const std::string key = ToLowerNarrow(std::string_view(trimmed).substr(0, keyEnd));
        const std::string value =
            keyEnd == std::string::npos ? std::string() : TrimQuotedValue(std::string_view(trimmed).substr(keyEnd));
        if (value.empty() || (key != "textureset" && key != "environment")) continue;
        WrittenPath resolved = ResolveResourcePath(value, work.assetRoot, L"");
        // A name that is no file is reported; the map's own copy is not exported under it.
        if (!resolved.NamesFile()) {
            work.queue.push_back(resolved);
            continue;
        }
        const std::wstring own = JoinPath(mapFolder, key == "textureset" ? L"TextureSet.txt" : L"Environment.msenv");
        if (IsRegularFile(own)) {
            work.nameOverrides[ExportPathKey(own)] = PlaceBelowRoot(resolved.Shown(), work.assetRoot);
            resolved = WrittenPath::ChosenByUser(own);
        }
        if (key == "textureset") work.textureSets.insert(ExportPathKey(resolved.Shown()));
        if (key == "environment" && !IsRegularFile(resolved.Openable())) {
            // Joined whole, so that a value with a root of its own replaces the asset root.
            const std::wstring text = AnsiToWideWithFallback(value);
            resolved = WrittenPath::FromText(text, WorkFolderAnchor::kNotAnchored,
                                             (std::filesystem::path(work.assetRoot) / L"environment" / text).wstring());
        }
        work.queue.push_back(std::move(resolved));
    }
}

void QueueWaterTextures(ExportWork& work) {
    const std::wstring folder = JoinPath(JoinPath(work.assetRoot, L"special"), L"water");
    for (int n = 1; n <= kWaterTextureCount; ++n) {
        wchar_t name[16];
        swprintf(name, 16, L"%02d.dds", n);
        const WrittenPath path = WrittenPath::ChosenByUser(JoinPath(folder, name));
        if (IsRegularFile(path.Openable())) work.queue.push_back(path);
    }
}

bool WritePropertyIndex(ExportWork& work, const std::vector<std::string>& propertyIndex) {
    const std::wstring folder = JoinPath(work.assetFolder, L"property");
    CreateFolderInside(work.result.outputFolder, folder);  // a folder that is missing makes the write below fail
    const std::wstring file = JoinPath(folder, L"config.txt");
    if (work.lowercase && PathEntryExists(file)) {
        work.result.message =
            L"Output collision with the generated property/config.txt; copied files were not overwritten.";
        return false;
    }
    if (!ReplaceExportFile(work.result.outputFolder, file, PropertyIndexText(propertyIndex))) {
        work.result.message = L"Property-Index des Exports konnte nicht geschrieben werden.";
        return false;
    }
    return true;
}

}  // namespace

std::wstring ExportTimestampText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    wchar_t text[32] = {};
    std::wcsftime(text, 32, L"%Y%m%d-%H%M%S", &local);
    return text;
}

void AssetCatalogue::ExportMap(MapExportResult& result, const std::wstring& mapFolder, const std::wstring& targetFolder,
                               bool lowercase) const {
    static const std::function<bool()> kNeverCancel;
    if (!IsDirectory(targetFolder)) {
        result = MapExportResult{};
        result.message = L"Zielordner ist ungültig.";
        return;
    }
    std::wstring name = LastPathComponent(mapFolder) + L"_export_" + ExportTimestampText();
    if (lowercase) name = LowercaseExportPath(name + L"-" + std::to_wstring(GetTickCount64()));
    // An export that is refused at once must not leave an empty folder behind.
    const std::wstring outputRoot = loaded && IsDirectory(mapFolder)
                                        ? ReserveExportFolder(targetFolder, name, lowercase)
                                        : JoinPath(targetFolder, name);
    ExportMapInto(result, mapFolder, outputRoot, false, kNeverCancel, lowercase);
}

void AssetCatalogue::ExportMapPackage(MapExportResult& result, const std::wstring& mapFolder,
                                      const std::wstring& packageFolder, const std::function<bool()>& cancel,
                                      bool lowercase) const {
    if (PathEntryExists(packageFolder)) {
        result = MapExportResult{};
        result.message = L"Batch output already exists.";
        return;
    }
    ExportMapInto(result, mapFolder, packageFolder, true, cancel, lowercase);
}

void AssetCatalogue::ExportMapInto(MapExportResult& result, const std::wstring& mapFolder,
                                   const std::wstring& outputRoot, bool packageMode,
                                   const std::function<bool()>& cancel, bool lowercase) const {
    result = MapExportResult{};
    if (!loaded || !IsDirectory(mapFolder)) {
        result.message = L"Asset-Katalog oder Karte ist ungültig.";
        return;
    }
    result.outputFolder = outputRoot;
    const std::wstring mapName = LastPathComponent(mapFolder);
    const std::wstring mapOutputFolder =
        JoinPath(JoinPath(outputRoot, L"map"), lowercase ? LowercaseExportPath(mapName) : mapName);
    if (lowercase && PathEntryExists(outputRoot)) {
        result.message = L"Lowercase export requires a new output folder; existing files were not changed.";
        return;
    }
    // No folder is made along a device path or one cut short at a NUL.
    const bool device = NamesNoFile(mapOutputFolder);
    std::error_code error;
    if (!device) std::filesystem::create_directories(std::filesystem::path(mapOutputFolder), error);
    if (device || error || !IsDirectory(mapOutputFolder)) {
        result.message = L"Exportordner konnte nicht erstellt werden.";
        return;
    }
    ExportWork work(root, outputRoot, lowercase, cancel, result);

    CopyMapFolder(work, mapFolder, mapOutputFolder);
    if (result.cancelled) return;
    const MapFolderUsage usage = ScanMapFolderUsage(mapFolder, outputRoot);
    const PropertyPass properties = ExportProperties(*this, work, usage.usedIds, packageMode);
    QueueSettingFiles(work, mapFolder);
    if (usage.hasWater) QueueWaterTextures(work);
    if (result.cancelled) return;

    RunDependencyPass(work);
    if (!packageMode && !properties.removedIds.empty() &&
        !RemoveBrokenPlacements(mapOutputFolder, properties.removedIds, result)) {
        return;
    }
    if (!WritePropertyIndex(work, properties.propertyIndex)) return;
    if (!ReplaceExportFile(outputRoot, JoinPath(outputRoot, L"export_report.txt"),
                           ExportReportText(result, mapName, lowercase))) {
        result.message = L"Exportbericht konnte nicht geschrieben werden.";
        return;
    }
    result.ok = !result.cancelled && result.missing.empty();
    result.message = ExportSummaryMessage(result);
}

}  // namespace qor
