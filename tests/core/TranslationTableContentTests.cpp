/*
 * Checks the built-in TranslationTable in three ways. The first covers its row, field and key
 * counts and its key lengths; the second, the English column for a list of message keys. The third
 * scans the editor, core and assets sources and makes sure no wide literal, once shown in English,
 * still holds a word that only the table's German texts use. For each file the scan chains
 * FromUtf8, WideLiterals (with Unescape) and LowerWords. It then runs every literal through a
 * Translator set to English and collects a report line for each offender.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/TranslationTable.h"
#include "tests/support/ConsoleRun.h"

// The size of the built-in table and the English texts of the messages that the map core,
// the catalogue, the export and the command-line program show.

namespace qor {
namespace {

TEST(TranslationTableContent, HasItsRowsAndKeys) {
    const TranslationTable& table = TranslationTable::Stored();
    const TranslationTableStats& stats = table.Stats();
    // The original 808 rows and 805 keys, three rows for the messages of a save that holds
    // back what it cannot write safely, two for the texture browser's folder moves, and 33 for
    // texts of the interface that had none (two of them English), one for a GR2 file whose
    // path Granny cannot be given, one for a skybox face the environment cannot name, and one
    // for a folder the settings file cannot keep.
    EXPECT_EQ(stats.rows, 808u + 3u + 2u + 33u + 1u + 1u + 1u);
    EXPECT_EQ(stats.rowsOfEightFields, 578u + 3u + 2u + 31u + 1u + 1u + 1u);
    EXPECT_EQ(stats.rowsOfNineFields, 230u + 2u);
    EXPECT_EQ(stats.distinctKeys, 805u + 3u + 2u + 33u + 1u + 1u + 1u);

    // Keys are entry.first; the loop finds the shortest and longest key in characters, expecting
    // none under two and the longest at exactly 188.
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
        {L"Skybox-Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: ",
         L"The skybox texture path cannot be stored in the ANSI code page: "},
        {L"Der Ordner lässt sich nicht unverändert in der Einstellungsdatei speichern: ",
         L"The folder cannot be stored unchanged in the settings file: "},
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
        {L"Map-Export abgeschlossen", L"Map export complete"},
        {L"Entf / Del", L"Del"},  // not "Del / Del"
        {L"Ordner konnte nicht erstellt werden: ", L"Could not create the folder: "},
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
    // Find returns null for a key with no row, and field 0 of a row is the English text; several
    // keys are already English and must map to themselves.
    for (const auto& message : messages) {
        const TranslationRow* row = TranslationTable::Stored().Find(message.key);
        ASSERT_NE(row, nullptr) << message.key;
        EXPECT_EQ((*row)[0], message.english) << message.key;
    }
}

// ---- The English interface holds no German --------------------------------------------------

std::wstring FromUtf8(const std::string& bytes) {
    // Empty input returns early, because a zero length makes MultiByteToWideChar fail and report
    // zero.
    if (bytes.empty()) return {};
    // Two calls: the first, with no buffer, returns the needed count of UTF-16 units, and the
    // second fills a string sized to exactly that count.
    std::wstring text(static_cast<std::size_t>(
                          MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        static_cast<int>(text.size()));
    return text;
}

// Tells a wide prefix apart from the last letter of a longer name, so L" only opens a wide literal
// when the L starts a token.
bool IsIdentifierCharacter(wchar_t c) { return std::iswalnum(static_cast<std::wint_t>(c)) != 0 || c == L'_'; }

std::wstring Unescape(const std::wstring& body) {
    std::wstring text;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != L'\\' || i + 1 == body.size()) {
            text += body[i];
            continue;
        }
        const wchar_t c = body[++i];
        if (c == L'n') {
            text += L'\n';
        } else if (c == L't') {
            text += L'\t';
        } else if (c == L'u' && i + 4 < body.size()) {
            // The check i + 4 < size above makes sure the four hex digits after the u exist before
            // they are parsed, and i then skips past them.
            text += static_cast<wchar_t>(std::stoul(body.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            text += c;  // \\, \", \'
        }
    }
    return text;
}

// The wide literals of a source text, adjacent ones joined as the compiler joins them;
// comments, narrow and raw strings and characters are passed over.
std::vector<std::wstring> WideLiterals(const std::wstring& source) {
    std::vector<std::wstring> found;
    std::wstring current;
    bool open = false;
    // close flushes the literal being joined, if one is open, into found. Any token other than
    // whitespace, a comment or another wide literal calls it, so L"a" L"b" yields one entry "ab"
    // while L"a" + L"b" yields two.
    const auto close = [&] {
        if (open) found.push_back(Unescape(current));
        current.clear();
        open = false;
    };
    const std::size_t n = source.size();
    std::size_t i = 0;
    // Returns the index of the closing quote, skipping each backslash together with the character
    // after it so that \" does not end the literal; it stops early at a newline or at the end,
    // clamped to n.
    const auto quotedEnd = [&](std::size_t from, wchar_t quote) {
        std::size_t j = from;
        while (j < n && source[j] != quote && source[j] != L'\n') j += source[j] == L'\\' ? 2 : 1;
        return std::min(j, n);
    };
    while (i < n) {
        const wchar_t c = source[i];
        const wchar_t next = i + 1 < n ? source[i + 1] : L'\0';
        // Comments are skipped without calling close, so wide literals split only by a comment are
        // still joined into one.
        if (c == L'/' && next == L'/') {
            i = std::min(source.find(L'\n', i), n);
        } else if (c == L'/' && next == L'*') {
            const std::size_t end = source.find(L"*/", i + 2);
            i = end == std::wstring::npos ? n : end + 2;
        } else if (std::iswspace(static_cast<std::wint_t>(c)) != 0) {
            ++i;
        } else if (c == L'"' && i > 0 && source[i - 1] == L'R') {
            // A quote right after R opens a raw string: the text between the quote and the first (
            // builds the terminator )delim", and everything up to it is skipped. A prefix LR also
            // ends here, since L and R each fall to the last branch first, so raw literals are
            // never collected.
            close();
            const std::size_t paren = source.find(L'(', i);
            const std::wstring terminator = L")" + source.substr(i + 1, paren - i - 1) + L"\"";
            const std::size_t end = paren == std::wstring::npos ? std::wstring::npos : source.find(terminator, paren);
            i = end == std::wstring::npos ? n : end + terminator.size();
        } else if (c == L'L' && next == L'"' && (i == 0 || !IsIdentifierCharacter(source[i - 1]))) {
            // The body between the quotes is appended unresolved, since close unescapes the whole
            // joined text; i then moves past the closing quote.
            const std::size_t end = quotedEnd(i + 2, L'"');
            current += source.substr(i + 2, end - i - 2);
            open = true;
            i = end + 1;
        } else if (c == L'"' || (c == L'\'' && (i == 0 || !std::iswxdigit(static_cast<std::wint_t>(source[i - 1]))))) {
            close();
            i = quotedEnd(i + 1, c) + 1;
        } else {
            close();
            ++i;
        }
    }
    close();
    return found;
}

// Splits text into runs of letters, lowercased, and keeps runs of three or more: "Neue Map" gives
// neue and map, while "1x1" gives nothing.
std::vector<std::wstring> LowerWords(const std::wstring& text) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // A sentinel space one past the end flushes the last word.
        const wchar_t c = i < text.size() ? text[i] : L' ';
        if (std::iswalpha(static_cast<std::wint_t>(c)) != 0) {
            word += static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
            continue;
        }
        if (word.size() >= 3) words.push_back(word);
        word.clear();
    }
    return words;
}

// Every wide literal of the editor, the map core and the catalogue, shown in English: none may
// keep a word that only the German texts of the table use. Such a word means a text without a
// row, or a row that a longer text hides.
TEST(TranslationTableContent, TheEnglishInterfaceKeepsNoGermanWord) {
    const TranslationTable& table = TranslationTable::Stored();
    std::unordered_set<std::wstring> english;
    for (const auto& entry : table.Rows()) {
        // Column 0 is the English text and column 1 the German one; a word counts as German-only
        // when no English text in the whole table uses it.
        for (const std::wstring& word : LowerWords(entry.second[0])) english.insert(word);
    }
    std::unordered_set<std::wstring> germanOnly;
    for (const auto& entry : table.Rows()) {
        for (const std::wstring& word : LowerWords(entry.second[1])) {
            if (english.count(word) == 0) germanOnly.insert(word);
        }
    }
    // Words that English uses as well, and literals that are never shown (keys and prefixes that
    // files and the search box hold).
    for (const wchar_t* word : {L"greenscreen", L"rendering", L"header"}) germanOnly.erase(word);
    // The text rendering check draws a German sample in every language on purpose; "das" is the
    // name prefix the library checks type into the search box.
    const std::unordered_set<std::wstring> unshown = {L"favoriten",    L"monster", L"monster2",    L"pfad:", L"typ:",
                                                      L"environments", L"das",
                                                      L"Karten \u00B7 Plateau \u00B7 Gr\u00F6\u00DFe / St\u00E4rke"};
    // A German-only set of more than 100 words guards against a word set too small for the scan to
    // mean anything.
    ASSERT_GT(germanOnly.size(), 100u);

    Translator translator(table);
    ASSERT_TRUE(translator.SetLanguage(L"en"));
    // The source tree is found from the DIVOZE_SOURCE_ROOT macro, passed through
    // test::WindowsBuildPath.
    const std::filesystem::path root(test::WindowsBuildPath(DIVOZE_SOURCE_ROOT));
    std::size_t literals = 0;
    std::wstring untranslated;
    for (const wchar_t* folder : {L"editor", L"core", L"assets"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::wstring extension = entry.path().extension().wstring();
            const std::wstring name = entry.path().filename().wstring();
            // Only .cpp and .h files are read, and the two named files are skipped by name.
            if ((extension != L".cpp" && extension != L".h") || name == L"TranslationTableText.cpp" ||
                name == L"LanguagePicker.cpp") {
                continue;
            }
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(entry.path().wstring(), bytes)) << entry.path();
            for (const std::wstring& literal : WideLiterals(FromUtf8(bytes))) {
                ++literals;
                // Entries of unshown are matched against the whole literal, not against its words,
                // which is why a full text can stand among them.
                if (unshown.count(literal) != 0) continue;
                // Each literal is shown as the English interface would show it; at its first
                // German-only word, one report line names the file, the literal and the shown
                // text, and break keeps it to one line per literal.
                const std::wstring shown = translator.Translate(literal);
                for (const std::wstring& word : LowerWords(shown)) {
                    if (germanOnly.count(word) == 0) continue;
                    untranslated += name + L": \"" + literal + L"\" -> \"" + shown + L"\"\n";
                    break;
                }
            }
        }
    }
    // More than 1000 literals proves that the folders were found and read, so an empty report
    // carries weight.
    EXPECT_GT(literals, 1000u);
    // The report is converted to UTF-8 in two calls, one sizing and one filling; the length -1
    // includes the terminator, so report ends with a '\0'.
    std::string report(static_cast<std::size_t>(
                           WideCharToMultiByte(CP_UTF8, 0, untranslated.c_str(), -1, nullptr, 0, nullptr, nullptr)),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, untranslated.c_str(), -1, report.data(), static_cast<int>(report.size()), nullptr,
                        nullptr);
    EXPECT_TRUE(untranslated.empty()) << report;
}

}  // namespace
}  // namespace qor
