/*
 * Tests the export command by running it against a map under a temporary asset root and checking
 * the single JSON answer it prints. DemoExportFixture writes the demo asset root before each run.
 * The helpers below find a member by plain substring search between its key and the key written
 * after it, so they depend on the order in which the answer's members are written. The tests cover
 * argument and library failures, a full successful export, and a failed export whose missing list
 * is cut short.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "demo/DemoAssetRoot.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::JsonString;
using qor::cli::test::MapQueryFixture;
using qor::test::FileExists;
using qor::test::WriteFileBytes;

struct DemoExportFixture : MapQueryFixture {
    // The export target inside the fixture's temp folder; the tests pass it as --out and expect
    // the run's directory to lie beneath it.
    std::wstring out = temp / L"out";

    DemoExportFixture() {
        std::wstring message;
        // EXPECT rather than ASSERT, since a constructor cannot return from the test; a failed
        // write is reported with its message converted to UTF-8.
        EXPECT_TRUE(WriteDemoAssetRoot(root, message)) << Utf8FromWide(message);
    }
};

// The path as it stands inside a JSON string.
std::string Escaped(const std::wstring& path) {
    const std::string quoted = JsonString(path);
    // JsonString returns the quoted form, so dropping the first and last characters leaves the
    // escaped body, as it appears inside a longer error message.
    return quoted.substr(1, quoted.size() - 2);
}

// The raw text of a member that the run writes before `next` (std::regex recurses per character
// and overflows the stack on an answer this long).
std::string MemberText(const std::string& output, const std::string& key, const std::string& next) {
    const std::string start = "\"" + key + "\":";
    const std::size_t begin = output.find(start);
    // The search for the next key starts at begin; when begin is npos this find also yields npos,
    // so both misses fall to the empty return.
    const std::size_t end = output.find(",\"" + next + "\":", begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    // The raw JSON value between the colon and the comma, quotes and escapes included; for
    // {"files":12,"properties":7} with key files and next properties it is 12.
    return output.substr(begin + start.size(), end - begin - start.size());
}

// The export folder the run names, read back from its "directory" member.
std::wstring ExportDirectory(const std::string& output) {
    std::string text = MemberText(output, "directory", "files");
    if (text.size() < 2) return {};
    // Drops the surrounding quotes of the JSON string.
    text = text.substr(1, text.size() - 2);
    // Collapses each escaped backslash pair into one; restarting at at + 1 skips the backslash
    // just kept, so four backslashes become two. Only this escape is undone.
    for (std::size_t at = text.find("\\\\"); at != std::string::npos; at = text.find("\\\\", at + 1)) text.erase(at, 1);
    return WideFromUtf8(text);
}

TEST(ExportCommand, ChecksItsArgumentsBeforeLoadingTheLibrary) {
    MapQueryFixture fixture;  // an asset root without a property folder
    fixture.SaveMap(L"m", 1, 1, [](MapDocument&) {});
    const std::wstring out = fixture.temp / L"out";
    // Each case stops at a different check: no --out gives exit 1, an unknown map gives 2, and a
    // real map without a property folder gives 2 for the object library, so --out and the map are
    // checked before the library is loaded.
    qor::cli::test::ExpectFailures(
        fixture, {
                     {{L"export", L"m"}, 1, "export needs --out <folder>"},
                     {{L"export", L"nowhere", L"--out", out},
                      2,
                      "map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
                     {{L"export", L"m", L"--out", out},
                      2,
                      "object library not found: " + Escaped(fixture.root + L"\\property") +
                          " (set --assets to your vira work folder)"},
                 });
}

TEST(ExportCommand, ExportsTheDemoMapWithItsAssets) {
    DemoExportFixture fixture;
    const auto run = fixture.Run({L"export", kDemoValleyMap, L"--out", fixture.out});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::wstring directory = ExportDirectory(run.output);
    // rfind at position 0 is a prefix test: the directory must be a subfolder of out, not out
    // itself.
    ASSERT_EQ(directory.rfind(fixture.out + L"\\", 0), 0u) << run.output;
    // Every member in its place; only the counts of the demo's own files are left open.
    const std::string files = MemberText(run.output, "files", "properties");
    // atoi of the raw member text; non-numeric text gives 0 and fails here.
    EXPECT_GT(std::atoi(files.c_str()), 0) << run.output;
    // message is the last member, so a fake "end" key is appended to give MemberText a boundary;
    // everything after "message": up to the real end, closing brace included, lands in message.
    const std::string message = MemberText(run.output + ",\"end\":", "message", "end");
    // Rebuilding the whole answer from its own variable parts pins member order and every fixed
    // value: 7 properties, no removed placements, nothing missing, and the report inside the
    // export directory.
    EXPECT_EQ(run.output, "{\"ok\":true,\"directory\":" + JsonString(directory) + ",\"files\":" + files +
                              ",\"properties\":7,\"removed_broken_placements\":0,\"dds_headers_repaired\":" +
                              MemberText(run.output, "dds_headers_repaired", "missing_count") +
                              ",\"missing_count\":0,\"missing\":[],\"report\":" +
                              JsonString(directory + L"\\export_report.txt") + ",\"message\":" + message);
    EXPECT_EQ(message.rfind("\"", 0), 0u);
    EXPECT_TRUE(FileExists(directory + L"\\export_report.txt"));
}

TEST(ExportCommand, FailedExportAnswersTheWholeResultWithExit2) {
    DemoExportFixture fixture;
    fixture.SaveMap(L"holes", 1, 1, [](MapDocument&) {});
    // The map's own texture set names 150 files that are nowhere.
    std::string textureSet;
    // 150 quoted file names, one per CRLF line, none of which exists.
    for (int i = 0; i < 150; ++i) textureSet += "\"gone_" + std::to_string(i) + ".dds\"\r\n";
    ASSERT_TRUE(WriteFileBytes(fixture.root + L"\\holes\\TextureSet.txt", textureSet));

    const auto run = fixture.Run({L"export", L"holes", L"--out", fixture.out});
    // A failed export still answers the full result with ok false rather than an error object.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("{\"ok\":false,\"directory\":"), std::string::npos) << run.output;
    // The trailing comma keeps 150 from matching the start of a longer number.
    EXPECT_NE(run.output.find("\"missing_count\":150,"), std::string::npos) << run.output;
    const std::string list = MemberText(run.output, "missing", "report");
    std::size_t entries = 0;
    for (std::size_t at = list.find("gone_"); at != std::string::npos; at = list.find("gone_", at + 1)) ++entries;
    // missing_count reports all 150, while the list holds only 100 names; each name contains
    // "gone_" once, so counting occurrences counts entries.
    EXPECT_EQ(entries, 100u);
}

}  // namespace
}  // namespace qor::cli
