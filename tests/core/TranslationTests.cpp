/*
 * Tests the translation layer. TranslationTable::Parse builds keyed rows and counts from
 * '|'-separated lines. A Translator replaces keys inside a text with the chosen language's field
 * and caches the texts it scans. The free functions do the same on the stored table, with one
 * shared language and cache. The TranslationLanguage fixture sets that shared language to English
 * before and after each test, so no test sees another test's setting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Translation.h"
#include "core/TranslationTable.h"

namespace qor {
namespace {

TEST(TranslationTableParse, AppliesTheFieldRules) {
    // Each line is split at '|', and one trailing '|' is ignored, as the Bar and Nine rows show.
    // Lines that start with '#', blank lines, lines with an empty key, and lines with a field
    // count other than eight or nine are skipped. A row of eight fields uses the key as its German
    // text; a row of nine gives German as its third field. Keys keep their spaces, and a repeated
    // key keeps its first row.
    const TranslationTable table = TranslationTable::Parse(
        L"# Comment|with|nine|fields|like|a|real|row|here\n"
        L"\n"
        L"Neue Map|New map|tr1|ro1|pl1|pt1|es1|fr1\n"
        L"Tree|Tree|Baum|tr2|ro2|pl2|pt2|es2|fr2\n"
        L" Lead: | en |de||ro3|pl3|pt3|es3|fr3|\n"
        L"Bar|en4|tr4|ro4|pl4|pt4|es4|fr4|\n"
        L"Nine|en5|de5|tr5|ro5|pl5|pt5|es5||\n"
        L"Too|few|fields\n"
        L"Ten|1|2|3|4|5|6|7|8|9\n"
        L"|en|de|tr|ro|pl|pt|es|fr\n"
        L"Neue Map|Second|tr|ro|pl|pt|es|fr\n"
        L"Last|en6|tr6|ro6|pl6|pt6|es6|fr6");

    const struct {
        const wchar_t* key;
        TranslationRow row;
    } cases[] = {
        {L"Neue Map", {L"New map", L"Neue Map", L"tr1", L"ro1", L"pl1", L"pt1", L"es1", L"fr1"}},
        {L"Tree", {L"Tree", L"Baum", L"tr2", L"ro2", L"pl2", L"pt2", L"es2", L"fr2"}},
        {L" Lead: ", {L" en ", L"de", L"", L"ro3", L"pl3", L"pt3", L"es3", L"fr3"}},
        {L"Bar", {L"en4", L"Bar", L"tr4", L"ro4", L"pl4", L"pt4", L"es4", L"fr4"}},
        {L"Nine", {L"en5", L"de5", L"tr5", L"ro5", L"pl5", L"pt5", L"es5", L""}},
        {L"Last", {L"en6", L"Last", L"tr6", L"ro6", L"pl6", L"pt6", L"es6", L"fr6"}},
    };
    for (const auto& c : cases) {
        const TranslationRow* row = table.Find(c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(*row, c.row) << c.key;
    }
    for (const wchar_t* ignored : {L"# Comment", L"Too", L"Ten", L"", L"Lead:", L" Lead:"}) {
        EXPECT_EQ(table.Find(ignored), nullptr) << ignored;
    }

    const TranslationTableStats& stats = table.Stats();
    EXPECT_EQ(stats.rows, 7u);  // the second "Neue Map" row counts as a row, not as a key
    // Eight fields: both Neue Map rows, Bar and Last. Nine fields: Tree, Lead and Nine.
    EXPECT_EQ(stats.rowsOfEightFields, 4u);
    EXPECT_EQ(stats.rowsOfNineFields, 3u);
    EXPECT_EQ(stats.distinctKeys, 6u);
    // Rows() holds one entry per distinct key, so the 7 rows give 6 entries.
    EXPECT_EQ(table.Rows().size(), 6u);
}

TEST(TranslationTableParse, KeepsCarriageReturnsAndBlanksInFields) {
    // Lines end with LF alone, so a CR belongs to the last field.
    const TranslationTable table = TranslationTable::Parse(L"Key|en|tr|ro|pl|pt|es|fr\r\n\n\n");
    ASSERT_NE(table.Find(L"Key"), nullptr);
    EXPECT_EQ((*table.Find(L"Key"))[7], L"fr\r");
    // An empty text parses to zero rows instead of failing, just as the trailing blank lines above
    // add none.
    EXPECT_EQ(TranslationTable::Parse(L"").Stats().rows, 0u);
}

TEST(TranslationTableStored, HoldsTheRowsWithTheirNonAsciiTexts) {
    const TranslationRow* row = TranslationTable::Stored().Find(L"Neue Map");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ((*row)[3], L"Hart\u0103 nou\u0103");
    const TranslationRow* tree = TranslationTable::Stored().Find(L"Tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ((*tree)[2], L"A\u011Fa\u00E7");
}

// A small table whose English column differs from every key.
const TranslationTable& FixtureTable() {
    // Static, so it is parsed once and every Translator shares it by reference; 'x' is a
    // one-character key, and 'Water height: ' is a key that ends in a space.
    static const TranslationTable table = TranslationTable::Parse(
        L"Auswahl|Selection|tr|ro|pl|pt|es|fr\n"
        L"Auswahl aufheben|Deselect|tr|ro|pl|pt|es|fr\n"
        L"Water height: |Water height: |Wasserh\u00F6he: |tr|ro|pl|pt|es|fr\n"
        L"Gr\u00F6\u00DFe|Size|tr|ro|pl|pt|es|fr\n"
        L"-Map|-card|tr|ro|pl|pt|es|fr\n"
        L"x|ex|tr|ro|pl|pt|es|fr\n");
    return table;
}

TEST(Translator, ReplacesKeysLongestFirstAtWordBoundaries) {
    Translator translator(FixtureTable());
    // A letter right after 'Water height: ' does not block the match, because the key's last
    // character is a space.
    ASSERT_TRUE(translator.SetLanguage(L"de"));
    EXPECT_EQ(translator.Translate(L"Water height: 12"), L"Wasserh\u00F6he: 12");
    EXPECT_EQ(translator.Translate(L"Water height: abc"), L"Wasserh\u00F6he: abc");
    ASSERT_TRUE(translator.SetLanguage(L"en"));

    // These cases pin down the boundary rule. A letter, ASCII or not, that touches a key's letter
    // edge blocks the match; a digit, punctuation or a middle dot does not. A key edge that is not
    // a letter, as in '-Map', matches next to anything. Longer keys are tried first, so 'Auswahl
    // aufheben' wins over 'Auswahl'.
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"Auswahl aufheben!", L"Deselect!"},
        {L"Auswahlen", L"Auswahlen"},
        {L"Auswahl, bitte", L"Selection, bitte"},
        {L"XAuswahl", L"XAuswahl"},
        {L"1Auswahl 2", L"1Selection 2"},
        {L"\u00E9Auswahl", L"\u00E9Auswahl"},
        {L"Auswahl\u011F", L"Auswahl\u011F"},
        {L"Auswahl\u00B7Gr\u00F6\u00DFe", L"Selection\u00B7Size"},
        {L"Gr\u00F6\u00DFen", L"Gr\u00F6\u00DFen"},
        {L"\u00C4Gr\u00F6\u00DFe", L"\u00C4Gr\u00F6\u00DFe"},
        {L"Neue-Map", L"Neue-card"},
        {L"x y", L"x y"},  // one-character keys are only whole-text keys
        {L"Auswahl Auswahl aufheben Auswahl", L"Selection Deselect Selection"},
    };
    for (const auto& c : cases) EXPECT_EQ(translator.Translate(c.text), c.expected) << c.text;
    EXPECT_EQ(translator.Translate(L"x"), L"ex");
}

TEST(Translator, CachesScannedTextsButNotWholeKeys) {
    Translator translator(FixtureTable());
    // An empty text, or a text that is a whole key, is answered without storing anything.
    EXPECT_EQ(translator.Translate(L""), L"");
    EXPECT_EQ(translator.Translate(L"Auswahl"), L"Selection");
    EXPECT_EQ(translator.Translate(L"Gr\u00F6\u00DFe"), L"Size");
    EXPECT_EQ(translator.CacheSize(), 0u);

    // A scanned text is stored even when no key was found in it, so these two texts give a size of
    // 2.
    EXPECT_EQ(translator.Translate(L"no key here"), L"no key here");
    EXPECT_EQ(translator.Translate(L"Auswahl!"), L"Selection!");
    EXPECT_EQ(translator.CacheSize(), 2u);
    // TranslateExact matches only the whole text, so a key inside a longer text is left alone.
    EXPECT_EQ(translator.TranslateExact(L"Auswahl!"), L"Auswahl!");
    EXPECT_EQ(translator.TranslateExact(L"Auswahl"), L"Selection");

    ASSERT_TRUE(translator.SetLanguage(L"tr"));
    // A successful language change empties the cache, so 'Auswahl!' is scanned again and picks up
    // the 'tr' field.
    EXPECT_EQ(translator.CacheSize(), 0u);
    EXPECT_EQ(translator.Translate(L"Auswahl!"), L"tr!");
}

class TranslationLanguage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetLanguage(L"en")); }
    void TearDown() override { SetLanguage(L"en"); }
};

TEST_F(TranslationLanguage, AcceptsOnlyExactCodesAndEmptiesTheCache) {
    EXPECT_EQ(Translate(L"Tree!"), L"Tree!");
    EXPECT_EQ(TranslationCacheSize(), 1u);
    // Codes must match exactly: wrong case, a trailing space, an empty code and a longer code are
    // all refused. A refused code keeps language index 0 and the cached text.
    for (const wchar_t* code : {L"DE", L"", L"de ", L"deu", L"german"}) {
        EXPECT_FALSE(SetLanguage(code)) << code;
        EXPECT_EQ(CurrentLanguageIndex(), 0);
        EXPECT_EQ(TranslationCacheSize(), 1u);
    }
    EXPECT_TRUE(SetLanguage(L"de"));
    EXPECT_EQ(CurrentLanguageIndex(), 1);
    EXPECT_STREQ(CurrentLanguageCode(), L"de");
    EXPECT_EQ(TranslationCacheSize(), 0u);
    EXPECT_EQ(Translate(L"Tree!"), L"Baum!");
    EXPECT_EQ(Translate(L"Pause animation"), L"Pause");
    EXPECT_EQ(TranslateExact(L"Tree"), L"Baum");

    for (int i = 0; i < kLanguageCount; ++i) {
        EXPECT_TRUE(SetLanguage(LanguageCodes[i]));
        EXPECT_EQ(CurrentLanguageIndex(), i);
    }
    EXPECT_EQ(Translate(L"Keine Karte geladen."), L"Aucune carte charg\u00E9e.");
}

TEST_F(TranslationLanguage, EmptiesTheCacheBeforeStoringThe2050thText) {
    for (int i = 1; i <= 2049; ++i) Translate(L"count " + std::to_wstring(i));
    EXPECT_EQ(TranslationCacheSize(), 2049u);
    // The 2050th distinct text finds 2049 already stored, so the cache is emptied before that text
    // is stored, leaving 1. Repeating the text hits the cache. These counts assume the cache
    // starts empty.
    EXPECT_EQ(Translate(L"count 2050"), L"count 2050");
    EXPECT_EQ(TranslationCacheSize(), 1u);
    Translate(L"count 2050");
    EXPECT_EQ(TranslationCacheSize(), 1u);
}

TEST_F(TranslationLanguage, TranslatesOnlyTheDisplayNamesOfAFileFilter) {
    ASSERT_TRUE(SetLanguage(L"de"));
    // The explicit length of 34 keeps the embedded NULs: display name, pattern, display name,
    // pattern, then a double NUL. Only display names are translated, so the pattern 'Tree' stays
    // and the second display 'Tree' becomes 'Baum'.
    const std::wstring filter(L"Neue Map (*.dds)\0Tree\0Tree\0*.spt\0\0", 34);
    EXPECT_EQ(TranslateFileFilter(filter.c_str()), std::wstring(L"Neue Map (*.dds)\0Tree\0Baum\0*.spt\0\0", 34));
    ASSERT_TRUE(SetLanguage(L"tr"));
    // Passed as a pointer, the filter ends at its double NUL, and the result keeps it: 19 + 1 + 5
    // + 1 + 1 = 27 characters.
    EXPECT_EQ(TranslateFileFilter(L"Neue Map (*.dds)\0*.dds\0"), std::wstring(L"Yeni harita (*.dds)\0*.dds\0\0", 27));
    // An empty or null filter yields a single NUL.
    EXPECT_EQ(TranslateFileFilter(L""), std::wstring(1, L'\0'));
    EXPECT_EQ(TranslateFileFilter(nullptr), std::wstring(1, L'\0'));
}

TEST_F(TranslationLanguage, TranslatesOnlyTheBuiltInFavoritesFolderName) {
    // Only the exact name 'Favoriten' is translated; any other key, or the same name in another
    // case, is shown as given.
    EXPECT_EQ(FavoritesFolderDisplayName(L"Neue Map"), L"Neue Map");
    EXPECT_EQ(FavoritesFolderDisplayName(L"Favoriten"), TranslateExact(L"Favoriten"));
    EXPECT_EQ(FavoritesFolderDisplayName(L"favoriten"), L"favoriten");
}

// Only the fixed text of a message is translated: names and paths that hold words of the
// table are shown as written.
TEST_F(TranslationLanguage, MessagesKeepNamesAndPathsAsWritten) {
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> names;
        const wchar_t* shown;
    } cases[] = {
        {L"Änderungen an 'Karten' vor dem Schließen speichern?",
         {L"Karten"},
         L"Changes to 'Karten': save before closing?"},
        {L"Ungespeicherte Änderungen in Tab 2: Texturen\nSpeichern vor dem Beenden?",
         {L"Texturen"},
         L"Unsaved changes in tab 2: Texturen\nSave before exiting?"},
        // A path runs to the end of its line...
        {L"4 Sektor(en) gespeichert. Backup: C:\\Karten\\Favoriten\\_revizer_backup\\1\nKarten",
         {},
         L"4 sector(s) saved. Backup: C:\\Karten\\Favoriten\\_revizer_backup\\1\nMaps"},
        {L"Karten: \\\\server\\Texturen", {}, L"Maps: \\\\server\\Texturen"},
        {L"Karten: d:/Favoriten", {}, L"Maps: d:/Favoriten"},
        // ...or to the quote that opened it.
        {L"Karten 'C:\\Karten' Karten", {}, L"Maps 'C:\\Karten' Maps"},
        // No path: a drive letter inside a word, or without a separator.
        {L"Karten C: Karten", {}, L"Maps C: Maps"},
        {L"Karten", {L""}, L"Maps"},
    };
    // The third field of each case is what the English setting shows. An empty string in the names
    // list is ignored, and a drive letter counts with either separator, as 'd:/' shows.
    for (const auto& c : cases) EXPECT_EQ(TranslateAroundNames(c.text, c.names), c.shown) << c.text;
}

}  // namespace
}  // namespace qor
