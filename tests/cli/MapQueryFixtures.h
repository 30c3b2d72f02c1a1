#pragma once
// An asset root with a small object library and maps that the objects, probe and grid tests
// write for themselves.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "core/MapCreation.h"
#include "core/MapModel.h"
#include "core/MapSaving.h"
#include "core/UndoStep.h"
#include "tests/cli/CliFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli::test {

struct MapQueryFixture {
    qor::test::TempFolder temp;
    std::wstring root = temp / L"vira work";
    std::wstring editor = WriteFakeEditor(temp / L"editor");

    // The command words with this root and editor.
    std::vector<std::wstring> Words(std::vector<std::wstring> words) const {
        words.insert(words.end(), {L"--assets", root, L"--editor", editor});
        return words;
    }

    CliRun Run(std::vector<std::wstring> words, const std::vector<std::wstring>& more = {}) const {
        words.insert(words.end(), more.begin(), more.end());
        return RunCompact(Words(words));
    }

    // A new flat map (raw height 10000, tile 1, dry, no attributes) changed by `edit` and saved.
    template <typename Edit>
    void SaveMap(const std::wstring& name, int sizeX, int sizeY, Edit edit) const {
        MapDocument document;
        std::wstring message;
        ASSERT_TRUE(CreateMap(document, root + L"\\" + name, sizeX, sizeY, message)) << message;
        edit(document);
        ASSERT_TRUE(qor::SaveMap(document, message)) << message;
    }

    // Leaves the sector without heights: it loads as missing.
    void RemoveSectorHeights(const std::wstring& name, int sx, int sy) const {
        const std::wstring file = root + L"\\" + name + L"\\" + SectorFolderName(sx, sy) + L"\\height.raw";
        ASSERT_TRUE(DeleteFileW(file.c_str()));
    }
};

// Marks every sector layer changed, so that the save writes it.
inline Sector& Changed(Sector& sector) {
    sector.heightsChanged = sector.tilesChanged = sector.attributesChanged = sector.waterChanged = true;
    sector.unsaved = true;
    return sector;
}

// Places an object at (x, y) in metres.
inline void Place(MapDocument& document, std::uint32_t id, double x, double y) {
    ASSERT_FALSE(document.PlaceObject(id, static_cast<float>(x * 100), static_cast<float>(y * 100), 0.0f).IsEmpty());
}

// The numbers after every "key": in the output, in order.
inline std::vector<std::string> MemberNumbers(const std::string& output, const std::string& key) {
    std::vector<std::string> numbers;
    const std::regex pattern("\"" + key + "\":(-?[0-9.e+]+)");
    for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it) {
        numbers.push_back((*it)[1].str());
    }
    return numbers;
}

struct FailureCase {
    std::vector<std::wstring> words;
    std::int32_t exitCode;
    std::string message;
};

inline std::string ErrorOutput(const std::string& message) { return "{\"ok\":false,\"error\":\"" + message + "\"}\n"; }

// Each case's run fails with its exit code and one error object holding its message.
inline void ExpectFailures(const MapQueryFixture& fixture, const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        const CliRun run = fixture.Run(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(run.output, ErrorOutput(c.message));
    }
}

}  // namespace qor::cli::test
