#include "core/MapSaving.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/AreaDataBlocks.h"
#include "core/AsciiCase.h"
#include "core/CheckedFiles.h"
#include "core/EnvironmentFaceNames.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"

// Sections: replacing one file; stamp and hash; the save's steps; SaveMap.

namespace qor {

namespace fs = std::filesystem;

// --- Replacing one file ---

namespace {

bool Fail(SaveContext& context, unsigned long error, std::wstring message) {
    context.errorCode = error;
    context.message = std::move(message);
    return false;
}

}  // namespace

bool ReplaceFileWithBackup(SaveContext& context, const std::wstring& target, std::string_view bytes) {
    const fs::path relative =
        fs::path(target).lexically_normal().lexically_relative(fs::path(context.mapFolder).lexically_normal());
    // A target outside the map folder has no place in the backup folder.
    if (relative.empty() || *relative.begin() == L"..") {
        return Fail(context, ERROR_BAD_PATHNAME, L"Backup fehlgeschlagen; die Originaldatei wurde nicht verändert.");
    }
    const fs::path copy = fs::path(context.backupFolder) / relative;

    std::error_code error;
    fs::create_directories(copy.parent_path(), error);
    if (error) {
        return Fail(context, static_cast<unsigned long>(error.value()),
                    L"Backup-Unterordner konnte nicht erstellt werden.");
    }

    // Only a target's first replacement in a save is backed up, so that the backup holds
    // the content from before the save (and no copy of a file the save itself created).
    // Paths differing in case name one file (Setting.txt and setting.txt).
    const std::wstring copyKey = FoldAscii(copy.wstring());
    if (context.backedUp.insert(copyKey).second && IsRegularFileOrThrow(target) &&
        !CopyFileW(target.c_str(), copy.c_str(), TRUE)) {
        context.backedUp.erase(copyKey);
        return Fail(context, GetLastError(), L"Backup fehlgeschlagen; die Originaldatei wurde nicht verändert.");
    }

    const std::wstring temporary = target + L".qor.tmp";
    unsigned long writeError = 0;
    if (!WriteWholeFile(temporary, bytes, WriteMode::kTruncateAndFlush, writeError)) {
        DeleteFileW(temporary.c_str());
        return Fail(context, writeError, L"Temporäre Datei konnte nicht vollständig geschrieben werden: " + target);
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = GetLastError();
        DeleteFileW(temporary.c_str());
        return Fail(context, moveError,
                    L"Datei konnte nicht atomar ersetzt werden (Fehler " + std::to_wstring(moveError) +
                        L"). Das Backup ist erhalten: " + target);
    }
    return true;
}

// --- Stamp and hash ---

std::wstring MakeSaveStamp() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t stamp[64];
    std::swprintf(stamp, 64, L"%04u%02u%02u-%02u%02u%02u-%llu", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                  now.wSecond, static_cast<unsigned long long>(GetTickCount64()));
    return stamp;
}

std::uint32_t MapFolderHash(const std::wstring& path) {
    std::uint32_t hash = 2166136261u;
    for (wchar_t unit : path) hash = (hash ^ static_cast<std::uint16_t>(FoldAscii(unit))) * 16777619u;
    return hash;
}

// --- The save's steps ---

namespace {

// One new folder per save. Two saves within one tick would share a stamp, and the second
// would then put its copies beside the first one's: wait for the next tick instead.
bool CreateBackupFolder(SaveContext& context) {
    const std::wstring parent = JoinPath(context.mapFolder, L"_revizer_backup");
    std::error_code error;
    fs::create_directories(fs::path(parent), error);
    for (int attempt = 0; !error; ++attempt) {
        context.backupFolder = JoinPath(parent, MakeSaveStamp());
        if (CreateDirectoryW(context.backupFolder.c_str(), nullptr)) return true;
        const DWORD created = GetLastError();
        if (created != ERROR_ALREADY_EXISTS || attempt > 1000) {
            error = std::error_code(static_cast<int>(created), std::system_category());
        } else {
            Sleep(1);
        }
    }
    context.errorCode = static_cast<unsigned long>(error.value());
    context.message = L"Backup-Ordner konnte nicht erstellt werden: " + ErrorText(error);
    return false;
}

// Setting.txt, else setting.txt. The text is empty when neither exists; one that exists
// but cannot be read fails, since writing over it would lose every other setting.
bool ReadSettingsForSave(SaveContext& context, std::wstring& path, std::string& text) {
    path = JoinPath(context.mapFolder, L"Setting.txt");
    if (!IsRegularFileOrThrow(path)) path = JoinPath(context.mapFolder, L"setting.txt");
    text.clear();
    if (IsRegularFileOrThrow(path) && !ReadWholeFile(path, text)) {
        return Fail(context, GetLastError(), L"setting.txt konnte nicht geöffnet werden.");
    }
    return true;
}

// Writes `fileText` to the map folder's `fileName` and points the key of Setting.txt at `value`.
// The file that the value names is written too, below the map folder, where the value finds it
// from the map (an export places it under the asset root): a saved map never names a missing file.
// `copyText` goes to the file that the Setting.txt value names, `fileText` to the map folder's own.
bool SaveSettingFile(SaveContext& context, const wchar_t* fileName, std::string_view fileText,
                     std::string_view copyText, const char* key, const std::string& value) {
    if (!ReplaceFileWithBackup(context, JoinPath(context.mapFolder, fileName), fileText)) return false;
    std::wstring named(value.begin(), value.end());  // the value is ASCII
    named = JoinPath(context.mapFolder, named);
    std::error_code error;
    fs::create_directories(fs::path(named).parent_path(), error);
    if (error) {
        return Fail(context, static_cast<unsigned long>(error.value()),
                    L"Ordner konnte nicht erstellt werden: " + fs::path(named).parent_path().wstring());
    }
    if (!ReplaceFileWithBackup(context, named, copyText)) return false;
    std::wstring settingsPath;
    std::string settings;
    return ReadSettingsForSave(context, settingsPath, settings) &&
           ReplaceFileWithBackup(context, settingsPath, ReplaceSettingValue(settings, key, value));
}

bool SaveWater(SaveContext& context, const Sector& sector) {
    std::string water;
    if (!WriteWaterFile(sector, water)) return Fail(context, 0, L"Invalid water map; original preserved.");
    if (!ReplaceFileWithBackup(context, JoinPath(sector.sectorFolder, L"water.wtr"), water)) return false;

    std::wstring propertyPath = JoinPath(sector.sectorFolder, L"AreaProperty.txt");
    if (!IsRegularFileOrThrow(propertyPath)) {
        propertyPath = JoinPath(sector.sectorFolder, L"areaproperty.txt");
        if (!IsRegularFileOrThrow(propertyPath)) return true;
    }
    std::string properties;
    // Rewriting a file that could not be read would keep only the NumWater line.
    if (!ReadWholeFile(propertyPath, properties)) {
        return Fail(context, GetLastError(), L"AreaProperty.txt konnte nicht gelesen werden: " + propertyPath);
    }
    const int levelCount = static_cast<std::uint8_t>(water[6]);
    return ReplaceFileWithBackup(context, propertyPath, UpdateNumWaterText(properties, levelCount));
}

// Every changed file of the sector except AreaData.txt.
bool SaveSectorGrids(SaveContext& context, const Sector& sector) {
    const std::wstring& folder = sector.sectorFolder;
    if (sector.waterChanged && !SaveWater(context, sector)) return false;
    if (sector.shadowChanged &&
        !(ReplaceFileWithBackup(context, JoinPath(folder, L"shadowmap.dds"), sector.shadowDdsBytes) &&
          ReplaceFileWithBackup(context, JoinPath(folder, L"shadowmap.raw"), sector.shadowRawBytes))) {
        return false;
    }
    if (sector.heightsChanged &&
        !ReplaceFileWithBackup(context, sector.heightRawPath, HeightFileBytes(sector.heightGrid))) {
        return false;
    }
    if (sector.tilesChanged &&
        !ReplaceFileWithBackup(context, JoinPath(folder, L"tile.raw"), TileFileBytes(sector.tileGrid))) {
        return false;
    }
    return !sector.attributesChanged ||
           ReplaceFileWithBackup(context, JoinPath(folder, L"attr.atr"), AttributeFileBytes(sector.attributeGrid));
}

bool SaveSectorObjects(SaveContext& context, const MapDocument& document, const Sector& sector) {
    std::string text;
    if (!RebuildAreaDataText(document, sector, text, context.message)) return Fail(context, 0, context.message);
    return ReplaceFileWithBackup(context, AreaDataWritePath(sector.sectorFolder), text);
}

void ClearSavedGridFlags(Sector& sector) {
    sector.heightsChanged = false;
    sector.tilesChanged = false;
    sector.attributesChanged = false;
    sector.waterChanged = false;
    sector.shadowChanged = false;
    std::string().swap(sector.shadowDdsBytes);
    std::string().swap(sector.shadowRawBytes);
}

// Sectors whose AreaData.txt this save must leave alone: the changed sectors without
// height.raw, which are never written, and every sector that exchanged an object with
// one of them. Writing only one side of a move would leave the object in both files, or
// in neither.
std::vector<bool> ObjectFilesHeldBack(const MapDocument& document) {
    const auto& sectors = document.sectorGrid;
    std::vector<bool> held(sectors.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        held[i] = sectors[i].unsaved && !sectors[i].heightPresent;
        any = any || held[i];
    }
    const auto indexOf = [&document](int sx, int sy) -> std::ptrdiff_t {
        const Sector* sector = document.SectorAt(sx, sy);
        return sector == nullptr ? -1 : sector - document.sectorGrid.data();
    };
    for (bool grew = any; grew;) {
        grew = false;
        for (const MapObject& object : document.placedObjects) {
            if (object.isNew || object.deleted) continue;
            const std::ptrdiff_t from = indexOf(object.blockSectorX, object.blockSectorY);
            const std::ptrdiff_t to = indexOf(object.currentSectorX, object.currentSectorY);
            if (from < 0 || to < 0 || held[from] == held[to]) continue;
            held[from] = held[to] = true;
            grew = true;
        }
    }
    return held;
}

// What the sector pass could not write.
struct Unsaved {
    int saved = 0;
    int sectors = 0;
    const Sector* firstWithoutHeights = nullptr;
};

// Writes the changed sectors in grid order; false when a step failed (the save stops).
bool SaveSectors(SaveContext& context, MapDocument& document, Unsaved& unsaved) {
    const std::vector<bool> heldBack = ObjectFilesHeldBack(document);
    for (std::size_t i = 0; i < document.sectorGrid.size(); ++i) {
        Sector& sector = document.sectorGrid[i];
        if (!sector.unsaved) continue;
        // Without height.raw the grids in memory were never read: writing them would make
        // up terrain, so the sector's changes stay unsaved and are reported.
        if (!sector.heightPresent) {
            if (unsaved.firstWithoutHeights == nullptr) unsaved.firstWithoutHeights = &sector;
            ++unsaved.sectors;
            continue;
        }
        if (!SaveSectorGrids(context, sector)) return false;
        const bool objectsWait = sector.objectsChanged && heldBack[i];
        if (sector.objectsChanged && !objectsWait && !SaveSectorObjects(context, document, sector)) return false;
        ClearSavedGridFlags(sector);
        if (objectsWait) {
            ++unsaved.sectors;
        } else {
            sector.objectsChanged = false;
            sector.unsaved = false;
            ++unsaved.saved;
        }
    }
    return true;
}

}  // namespace

// --- SaveMap ---

bool SaveMap(MapDocument& document, std::wstring& message) {
    if (document.folderPath.empty()) {
        message = L"Keine Karte geladen.";
        return false;
    }
    const int changeCount = document.UnsavedChangeCount();
    if (changeCount == 0) {
        message = L"Keine Änderungen zu speichern.";
        return true;
    }
    // Refused before anything is written: a '?' or a look-alike in a saved path would lose the
    // texture, or name another file.
    std::string textureSetText;
    std::size_t badSlot = 0;
    if (document.textureSlotsChanged &&
        !BuildTextureSetText(document.textureSlots, document.textureSetRoot, textureSetText, &badSlot)) {
        message = L"Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: " +
                  document.textureSlots[badSlot].texturePath.Shown();
        return false;
    }
    const std::wstring unwritableFace = document.FirstUnwritableSkyboxFace();
    if (document.environmentChanged && !unwritableFace.empty()) {
        message = kUnwritableSkyboxFace + unwritableFace;
        return false;
    }

    SaveContext context;
    context.mapFolder = document.folderPath;
    const auto stop = [&] {
        message = context.message;
        return false;
    };
    if (!CreateBackupFolder(context)) return stop();

    if (document.environmentChanged) {
        const std::string value =
            "environment\\revizer_" + std::to_string(MapFolderHash(document.folderPath)) + ".msenv";
        // The copy lies in another folder: its face names are its own (see environmentCopyText).
        const std::string& copy =
            document.environmentCopyText.empty() ? document.environmentText : document.environmentCopyText;
        if (!SaveSettingFile(context, L"Environment.msenv", document.environmentText, copy, "Environment", value)) {
            return stop();
        }
        document.settings.Environment = value;
        document.environmentChanged = false;
    }
    if (document.textureSlotsChanged) {
        const std::wstring normal = fs::path(document.folderPath).lexically_normal().wstring();
        const std::string value = "textureset\\revizer_" + std::to_string(MapFolderHash(normal)) + ".txt";
        if (!SaveSettingFile(context, L"TextureSet.txt", textureSetText, textureSetText, "TextureSet", value))
            return stop();
        document.settings.TextureSet = value;
        document.textureSlotsChanged = false;
    }

    Unsaved unsaved;
    if (!SaveSectors(context, document, unsaved)) return stop();
    if (unsaved.firstWithoutHeights != nullptr) {
        const Sector& sector = *unsaved.firstWithoutHeights;
        message = L"Sektor " + SectorFolderName(sector.sectorX, sector.sectorY) +
                  L": height.raw fehlt oder hat eine falsche Größe. " + std::to_wstring(unsaved.sectors) +
                  L" Sektor(en) nicht gespeichert. Backup: " + context.backupFolder;
        return false;
    }
    // The count is of sectors: the environment and the texture set are no sectors.
    message = std::to_wstring(unsaved.saved) + L" Sektor(en) gespeichert. Backup: " + context.backupFolder;
    return true;
}

}  // namespace qor
