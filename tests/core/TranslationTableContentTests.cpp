#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/TranslationTable.h"

// The size of the built-in table and the English texts of the messages that the map core,
// the catalogue, the export and the command-line program show.

namespace qor {
namespace {

TEST(TranslationTableContent, HasItsRowsAndKeys) {
    const TranslationTable& table = TranslationTable::Stored();
    const TranslationTableStats& stats = table.Stats();
    // The original 808 rows and 805 keys, three rows for the messages of a save that holds
    // back what it cannot write safely, and two for the texture browser's folder moves.
    EXPECT_EQ(stats.rows, 808u + 3u + 2u);
    EXPECT_EQ(stats.rowsOfEightFields, 578u + 3u + 2u);
    EXPECT_EQ(stats.rowsOfNineFields, 230u);
    EXPECT_EQ(stats.distinctKeys, 805u + 3u + 2u);

    std::size_t shortest = SIZE_MAX;
    std::size_t longest = 0;
    for (const auto& entry : table.Rows()) {
        shortest = std::min(shortest, entry.first.size());
        longest = std::max(longest, entry.first.size());
    }
    EXPECT_GE(shortest, 2u);
    EXPECT_EQ(longest, 188u);
}

TEST(TranslationTableContent, GivesTheEnglishTextsOfTheMessages) {
    const struct {
        const wchar_t* key;
        const wchar_t* english;
    } messages[] = {
        {L"). Das Backup ist erhalten: ", L"). Backup preserved: "},
        {L"Backup fehlgeschlagen; die Originaldatei wurde nicht verändert.",
         L"Backup failed; the original file was not changed."},
        {L"Backup-Unterordner konnte nicht erstellt werden.", L"Could not create the backup subfolder."},
        {L"Datei konnte nicht atomar ersetzt werden (Fehler ", L"Could not replace the file atomically (error "},
        {L"Temporäre Datei konnte nicht vollständig geschrieben werden: ",
         L"Could not write the complete temporary file: "},
        {L"Die Kartengröße muss zwischen 1x1 und 16x16 Sektoren liegen.",
         L"Map size must be between 1x1 and 16x16 sectors."},
        {L"Eine Map mit diesem Namen existiert bereits.", L"A map with this name already exists."},
        {L"Map-Ordner konnte nicht erstellt werden: ", L"Could not create the map folder: "},
        {L"Sektordateien konnten nicht erstellt werden.", L"Could not create the sector files."},
        {L"Setting.txt konnte nicht erstellt werden.", L"Could not create Setting.txt."},
        {L"MapSize in setting.txt ist ungültig oder nicht unterstützt.",
         L"MapSize in setting.txt is invalid or unsupported."},
        {L"setting.txt konnte nicht geöffnet werden.", L"Could not open setting.txt."},
        {L" Sektor(en) gespeichert. Backup: ", L" sector(s) saved. Backup: "},
        {L"Backup-Ordner konnte nicht erstellt werden: ", L"Could not create the backup folder: "},
        {L"Invalid water map; original preserved.", L"Invalid water map; original preserved."},
        {L"Keine Karte geladen.", L"No map loaded."},
        {L"AreaProperty.txt konnte nicht gelesen werden: ", L"Could not read AreaProperty.txt: "},
        {L"Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: ",
         L"The texture path cannot be stored in the ANSI code page: "},
        {L" Sektor(en) nicht gespeichert. Backup: ", L" sector(s) not saved. Backup: "},
        {L"Keine Änderungen zu speichern.", L"No changes to save."},
        {L"Objektblock kann nicht sicher gespeichert werden; Original und Backup bleiben erhalten.",
         L"Cannot save the object block safely; original and backup preserved."},
        {L": height.raw fehlt oder hat eine falsche Größe.", L": height.raw is missing or has the wrong size."},
        {L"Alle Terrainsektoren sind vollständig.", L"All terrain sectors are complete."},
        {L"Damaged DDS headers (black in the game): ", L"Damaged DDS headers (black in the game): "},
        {L"Environment fehlt in setting.txt.", L"Environment is missing from setting.txt."},
        {L"Invalid water.wtr: ", L"Invalid water.wtr: "},
        {L"TextureSet fehlt in setting.txt.", L"TextureSet is missing from setting.txt."},
        {L"Ausgabedatei konnte nicht ersetzt werden; Backup bleibt erhalten.",
         L"Could not replace the output file; backup preserved."},
        {L"Ausgabedatei konnte nicht geschrieben werden.", L"Could not write the output file."},
        {L"Ausgabeordner konnte nicht erstellt werden.", L"Could not create the output folder."},
        {L"Backup fehlgeschlagen; Ausgabe nicht überschrieben.", L"Backup failed; output was not overwritten."},
        {L"Ungültiges Map-Ausgabeziel.", L"Invalid map output destination."},
        {L"Keine Map geladen.", L"No map loaded."},
        {L"ServerAttr konnte nicht komprimiert werden.", L"Could not compress ServerAttr."},
        {L"ServerAttr: attr.atr fehlt oder ist ungültig: ", L"ServerAttr: attr.atr is missing or invalid: "},
        {L"Invalid water.wtr; painting cancelled. Original file preserved.",
         L"Invalid water.wtr; painting cancelled. Original file preserved."},
        {L"Too many water levels in one sector (maximum 255).", L"Too many water levels in one sector (maximum 255)."},
        {L"Verschieben nach", L"Move to"},
        {L"Favoriten", L"Favorites"},
        {L"Längsachse: X · seitlich", L"Length axis: X · sideways"},
        {L"Längsachse: Y · Höhe (Standard)", L"Length axis: Y · height (default)"},
        {L"Längsachse: Z · Tiefe", L"Length axis: Z · depth"},
        {L"Zielordner ist ungültig.", L"The destination folder is invalid."},
        {L" Dateien exportiert, ", L" files exported, "},
        {L" defekte Platzierungen nur im Export entfernt. ", L" broken placements removed only from the export. "},
        {L"Asset-Katalog oder Karte ist ungültig.", L"The asset catalog or map is invalid."},
        {L"Bereinigte Export-Map konnte nicht geschrieben werden.", L"Could not write the cleaned export map."},
        {L"DDS-Header repariert: ", L"DDS headers repaired: "},
        {L"Export nicht vollständig: Map-weite Dateien oder Kopien fehlen. Bitte export_report.txt prüfen. ",
         L"Export incomplete: map-wide files or copies are missing. Check export_report.txt. "},
        {L"Exportbereinigung konnte die kopierte Map nicht laden: ", L"Export cleanup could not load the copied map: "},
        {L"Exportbereinigung: ungültiger Objektblock. Originalmap unverändert.",
         L"Export cleanup: invalid object block. Original map unchanged."},
        {L"Exportbericht konnte nicht geschrieben werden.", L"Could not write the export report."},
        {L"Exportordner konnte nicht erstellt werden.", L"Could not create the export folder."},
        {L"Lowercase export requires a new output folder; existing files were not changed.",
         L"Lowercase export requires a new output folder; existing files were not changed."},
        {L"Output collision with the generated property/config.txt; copied files were not overwritten.",
         L"Output collision with the generated property/config.txt; copied files were not overwritten."},
        {L"Property-Index des Exports konnte nicht geschrieben werden.", L"Could not write the export property index."},
        {L" defekte ausgeblendet. F5 baut den Index neu.", L" broken entries hidden. F5 rebuilds the index."},
        {L" gültige Objekte aus Cache geladen; ", L" valid objects loaded from cache; "},
        {L" gültige Objekte geladen; ", L" valid objects loaded; "},
        {L" mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.",
         L" entries with missing models/SPT hidden. Index cached."},
        {L"Batch extraction cancelled.", L"Batch extraction cancelled."},
        {L"Batch extraction finished.", L"Batch extraction finished."},
        {L"Cancel", L"Cancel"},
        {L"Check batch_report.txt for missing resources.", L"Check batch_report.txt for missing resources."},
        {L"Choose an output folder outside the asset folder.", L"Choose an output folder outside the asset folder."},
        {L"Choose output folder for all maps", L"Choose output folder for all maps"},
        {L"Copy all maps and their referenced resources? Original files will not be deleted. Shared resources may be "
         L"copied into multiple map packages.",
         L"Copy all maps and their referenced resources? Original files will not be deleted. Shared resources may be "
         L"copied into multiple map packages."},
        {L"Extract all maps", L"Extract all maps"},
        {L"Original files are kept. Missing resources are listed in the report.",
         L"Original files are kept. Missing resources are listed in the report."},
        {L"Preparing map extraction...", L"Preparing map extraction..."},
        {L"Cancelling...", L"Cancelling..."},
        {L"Extract current map", L"Extract current map"},
        {L"Ausgabeziel konnte nicht geprüft werden.", L"Could not check the output destination."},
        {L"Backup fehlgeschlagen. Originaldatei bleibt unverändert.", L"Backup failed. Original file unchanged."},
        {L"Das Ausgabeziel ist ein Ordner, keine Datei.", L"The output destination is a folder, not a file."},
        {L"Temporäre Ausgabedatei konnte nicht erstellt werden.", L"Could not create the temporary output file."},
        {L"Ungültiger absoluter Ausgabepfad.", L"Invalid absolute output path."},
        {L"Projektordner konnte nicht erstellt werden.", L"Could not create the project folder."},
    };
    for (const auto& message : messages) {
        const TranslationRow* row = TranslationTable::Stored().Find(message.key);
        ASSERT_NE(row, nullptr) << message.key;
        EXPECT_EQ((*row)[0], message.english) << message.key;
    }
}

}  // namespace
}  // namespace qor
