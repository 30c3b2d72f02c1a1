/*
 * Checks that EnsureUnicodeProfileFile turns a profile file in the code page, UTF-8 with a mark,
 * UTF-16 big-endian or an empty one into a UTF-16 file. The file must read the same through the
 * Windows profile functions afterwards. It also checks that WriteProfileTextExactly stores only
 * values that read back unchanged, and that WriteProfileTextsExactly stores a set of values whole
 * or not at all. The helpers build UTF-16 bytes, dump every section through the system API to
 * compare before and after, read with a sentinel default, and count files to catch temporaries
 * left behind. Each test works in its own TempFolder.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ProfileFiles.h"
#include "tests/support/CodePageNames.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::ReadUtf16FileText;
using test::TempFolder;
using test::WriteFileBytes;

// A file as a user writes it by hand: comments, a line without "=", blanks and quotes around a
// value, an empty line, and bytes that code page 1252 leaves undefined.
constexpr char kHandWritten[] =
    "; settings written by hand\r\n"
    "[Project]\r\n"
    "; the asset root\r\n"
    "MapRoot=D:\\Spiele\\h\xfctte\\vira work\r\n"
    "a line without a key\r\n"
    "  Spaced = \"quoted value\"  \r\n"
    "\r\n"
    "[Output]\r\n"
    "EnvironmentDirectory=E:\\env\r\n"
    "Odd=\x81\x8d\x90\r\n";

// Builds the bytes of a UTF-16 file: the byte order mark, then each wchar_t split into two bytes.
// For example, L'A' (0x0041) becomes 00 41 big-endian and 41 00 little-endian.
std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const wchar_t c : text) {
        // The shift takes the upper byte and the mask the lower; each cast keeps just those 8
        // bits.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Every section with every entry, as the profile functions list them.
std::wstring EverythingAsRead(const std::wstring& file) {
    // The buffer starts all zeros, so if nothing is written the first name is empty and the loop
    // below ends at once.
    std::vector<wchar_t> names(kProfileTextCapacity, L'\0');
    GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), file.c_str());
    std::wstring all;
    // The names come as null-terminated strings ended by an empty one, so each step skips a name
    // and its terminator.
    for (const wchar_t* name = names.data(); *name != L'\0'; name += wcslen(name) + 1) {
        std::vector<wchar_t> entries(kProfileTextCapacity, L'\0');
        // The length leaves out the final terminator, while the nulls between entries stay in the
        // wstring, so comparing two dumps compares every key=value entry of every section.
        const DWORD length =
            GetPrivateProfileSectionW(name, entries.data(), static_cast<DWORD>(entries.size()), file.c_str());
        all += L"[" + std::wstring(name) + L"]" + std::wstring(entries.data(), length) + L"|";
    }
    return all;
}

// The sentinel default tells a missing key apart from one whose value is empty.
std::wstring Read(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    return ReadProfileText(file, section, key, L"<missing>");
}

// Only regular files count, so a temporary left beside settings.ini raises the count above 1.
std::size_t FilesIn(const std::wstring& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
    return count;
}

TEST(UnicodeProfileFile, AFileInAnyOtherEncodingIsConvertedAndReadsAsBefore) {
    // The two CJK characters lie outside code page 1252, so the UTF-16 case carries text the code
    // page cannot hold.
    const std::wstring utf16Text = L"; mine\r\n[Project]\r\nMapRoot=D:\\root\u5730\u56fe\\vira work\r\n";
    const struct {
        const char* encoding;
        std::string bytes;
    } cases[] = {
        {"code page", kHandWritten},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF; mine\r\n[Project]\r\nMapRoot=D:\\root\xE5\x9C\xB0\xE5\x9B\xBE\\vira work\r\n"},
        {"UTF-16 big-endian", Utf16(utf16Text, true)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        // A fresh folder per case keeps the file count in each case independent of the others.
        TempFolder folder;
        const std::wstring file = folder / L"settings.ini";
        ASSERT_TRUE(WriteFileBytes(file, c.bytes));
        // The baseline is what the profile functions read from the original bytes, so the check is
        // on what readers see, not on the raw bytes.
        const std::wstring before = EverythingAsRead(file);

        ASSERT_TRUE(EnsureUnicodeProfileFile(file));
        EXPECT_TRUE(IsUnicodeProfileFile(file));
        EXPECT_EQ(EverythingAsRead(file), before);
        EXPECT_EQ(FilesIn(folder.Path()), 1u);  // no temporary file left
    }

    // The second half checks the converted text itself: comments, the keyless line and the blank
    // line survive, and the bytes undefined in 1252 become the code points of the same value.
    TempFolder folder;
    const std::wstring file = folder / L"settings.ini";
    ASSERT_TRUE(WriteFileBytes(file, kHandWritten));
    ASSERT_TRUE(EnsureUnicodeProfileFile(file));
    // The lines themselves are kept, the ones no key reads too.
    EXPECT_EQ(ReadUtf16FileText(file),
              L"; settings written by hand\r\n[Project]\r\n; the asset root\r\n"
              L"MapRoot=D:\\Spiele\\h\u00fctte\\vira work\r\na line without a key\r\n"
              L"  Spaced = \"quoted value\"  \r\n\r\n[Output]\r\nEnvironmentDirectory=E:\\env\r\n"
              L"Odd=\u0081\u008d\u0090\r\n");
    // The stored quotes and surrounding blanks are still stripped on reading, so conversion leaves
    // the parsing unchanged.
    EXPECT_EQ(Read(file, L"Project", L"Spaced"), L"quoted value");

    // A UTF-16 file is left as it is; a missing one is made with only the mark.
    const std::string converted = ReadFileBytes(file);
    // A second call on a file that is already UTF-16 succeeds and leaves every byte as it was.
    EXPECT_TRUE(EnsureUnicodeProfileFile(file));
    EXPECT_EQ(ReadFileBytes(file), converted);
    EXPECT_TRUE(EnsureUnicodeProfileFile(folder / L"new.ini"));
    // FF FE is the little-endian mark, so a new file starts as UTF-16 with no lines.
    EXPECT_EQ(ReadFileBytes(folder / L"new.ini"), "\xFF\xFE");
}

// Every folder name, written into a converted hand-written file, reads back as written, and the
// user's lines stay.
TEST(UnicodeProfileFile, FoldersOfEveryNameReadBackExactlyFromAConvertedFile) {
    TempFolder folder;
    const std::wstring file = folder / L"settings.ini";
    ASSERT_TRUE(WriteFileBytes(file, kHandWritten));
    ASSERT_TRUE(EnsureUnicodeProfileFile(file));
    for (const test::CodePageName& name : test::kCodePageNames) {
        const std::wstring root = std::wstring(L"D:\\root ") + name.name + L"\\vira work";
        // Each name both replaces an existing key and adds a new key to an existing section.
        EXPECT_TRUE(WriteProfileTextExactly(file, L"Project", L"MapRoot", root)) << root;
        EXPECT_EQ(Read(file, L"Project", L"MapRoot"), root);
        EXPECT_TRUE(WriteProfileTextExactly(file, L"Output", L"New", root)) << root;
        EXPECT_EQ(Read(file, L"Output", L"New"), root);
    }
    // After every write, the user's comment and keyless lines are still present and an untouched
    // key reads as before.
    const std::wstring text = ReadUtf16FileText(file);
    EXPECT_NE(text.find(L"; settings written by hand\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"; the asset root\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"a line without a key\r\n"), std::wstring::npos);
    EXPECT_EQ(Read(file, L"Output", L"EnvironmentDirectory"), L"E:\\env");
}

// A file that cannot be replaced stays in the code page: what it can hold is written, what it
// cannot is refused before anything is written.
TEST(UnicodeProfileFile, AFileThatCannotBeConvertedTakesOnlyWhatItHolds) {
    TempFolder folder;
    const std::wstring file = folder / L"settings.ini";
    ASSERT_TRUE(WriteFileBytes(file, kHandWritten));
    // The handle shares reading and writing but not deletion, so the file can be written in place
    // but not replaced.
    const test::HeldFile held(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(held.Held());
    // Conversion fails, keeps the original bytes and leaves no temporary file.
    EXPECT_FALSE(EnsureUnicodeProfileFile(file));
    EXPECT_EQ(ReadFileBytes(file), kHandWritten);
    EXPECT_EQ(FilesIn(folder.Path()), 1u);

    for (const test::CodePageName& name : test::kCodePageNames) {
        const std::wstring root = std::wstring(L"D:\\") + name.name;
        const std::string bytesBefore = ReadFileBytes(file);
        // The write succeeds exactly for the names that have a narrow form, that is, the ones the
        // code page can hold.
        EXPECT_EQ(WriteProfileTextExactly(file, L"Project", L"MapRoot", root), name.narrow != nullptr) << root;
        if (name.narrow != nullptr) {
            EXPECT_EQ(Read(file, L"Project", L"MapRoot"), root);
        } else {
            // A refused name changes no byte, so the refusal happens before anything is written.
            EXPECT_EQ(ReadFileBytes(file), bytesBefore);
        }
    }
    // A section's name is written in the code page too.
    EXPECT_FALSE(WriteProfileTextExactly(file, L"Preset:\u5730\u56fe", L"Base", L"C:\\b.gr2"));
    EXPECT_EQ(Read(file, L"Preset:\u5730\u56fe", L"Base"), L"<missing>");
}

// Texts that the profile functions would read back otherwise even from a UTF-16 file: the key
// keeps what it held, or stays missing.
TEST(UnicodeProfileFile, AValueThatWouldReadBackOtherwiseIsRefusedAndTheKeyKept) {
    TempFolder folder;
    const std::wstring file = folder / L"settings.ini";
    ASSERT_TRUE(WriteFileBytes(file, kHandWritten));
    ASSERT_TRUE(EnsureUnicodeProfileFile(file));
    // Each value would read back differently. Outer blanks are trimmed and quotes stripped, a line
    // break would start a new line and key, and kProfileTextCapacity characters leave no room for
    // a reader's terminator.
    const std::wstring refused[] = {
        L" D:\\lead",      L"D:\\trail ",
        L"\"D:\\quoted\"", L"D:\\a\r\nMapRoot=D:\\b",
        L"D:\\a\nOther=1", std::wstring(kProfileTextCapacity, L'x'),  // longer than a reader's buffer
    };
    for (const std::wstring& value : refused) {
        // Both an existing key and a missing key are tried: the first keeps its old value, the
        // second stays missing.
        EXPECT_FALSE(WriteProfileTextExactly(file, L"Project", L"MapRoot", value));
        EXPECT_EQ(Read(file, L"Project", L"MapRoot"), L"D:\\Spiele\\h\u00fctte\\vira work");
        EXPECT_FALSE(WriteProfileTextExactly(file, L"Project", L"Missing", value));
        EXPECT_EQ(Read(file, L"Project", L"Missing"), L"<missing>");
    }
    // The value with a line feed did not add an Other key.
    EXPECT_EQ(Read(file, L"Project", L"Other"), L"<missing>");
    EXPECT_NE(ReadUtf16FileText(file).find(L"; the asset root\r\n"), std::wstring::npos);
}

TEST(UnicodeProfileFile, SeveralKeysAreStoredAllOrNone) {
    TempFolder folder;
    const std::wstring file = folder / L"settings.ini";
    ASSERT_TRUE(WriteFileBytes(file, kHandWritten));
    ASSERT_TRUE(EnsureUnicodeProfileFile(file));
    const std::vector<ProfileText> texts = {{L"Project", L"MapRoot", L"D:\\root\u5730\u56fe"},
                                            {L"Output", L"Added", L"E:\\added"},
                                            {L"Output", L"EnvironmentDirectory", L"E:\\x "}};
    // The trailing blank in the third text refuses the whole set, so the first two are not stored
    // either. The count is 2 here and also below when both are stored, so the reads are what show
    // the outcome.
    EXPECT_EQ(WriteProfileTextsExactly(file, texts), 2u);
    EXPECT_EQ(Read(file, L"Project", L"MapRoot"), L"D:\\Spiele\\h\u00fctte\\vira work");
    EXPECT_EQ(Read(file, L"Output", L"Added"), L"<missing>");
    EXPECT_EQ(Read(file, L"Output", L"EnvironmentDirectory"), L"E:\\env");

    // Without the refused text, both values are stored, including the CJK one, which the UTF-16
    // file can hold.
    EXPECT_EQ(WriteProfileTextsExactly(file, {texts[0], texts[1]}), 2u);
    EXPECT_EQ(Read(file, L"Project", L"MapRoot"), L"D:\\root\u5730\u56fe");
    EXPECT_EQ(Read(file, L"Output", L"Added"), L"E:\\added");
}

}  // namespace
}  // namespace qor
