// Output paths that name a Windows device: every command that writes or creates files refuses
// them with one error object before anything is made.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "core/MapCreation.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/StandInEditorFixture.h"

namespace qor::cli {
namespace {

using qor::cli::test::RunCompact;
using qor::test::WriteFileBytes;

// Every file and folder below `folder` (relative paths), with the file contents.
void Snapshot(const std::wstring& folder, const std::wstring& relative, std::map<std::wstring, std::string>& entries) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        const std::wstring child = relative.empty() ? name : relative + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            entries[child + L"\\"];
            Snapshot(path, child, entries);
        } else {
            entries[child] = qor::test::ReadFileBytes(path);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A map "forest", an object library, the stand-in editor (never started here) and a folder
// "work" that is the current folder of the runs, so that relative paths stay inside the test.
struct DeviceFixture {
    qor::cli::test::StandInEditor editor;
    std::wstring root = editor.temp / L"vira work";
    std::wstring work = editor.temp / L"work";

    DeviceFixture() {
        MapDocument document;
        std::wstring message;
        EXPECT_TRUE(CreateMap(document, root + L"\\forest", 1, 1, message)) << Utf8FromWide(message);
        test::WritePropertyFile(root, L"property/house.prb", 5, "House", "Building", "buildingfile", "object/house.gr2");
        CreateDirectoryW(work.c_str(), nullptr);
    }

    std::vector<std::wstring> Words(std::vector<std::wstring> words) const {
        words.insert(words.end(), {L"--assets", root, L"--editor", editor.exe});
        return words;
    }

    // Everything below the test's folder but the editor's, whose library cache a run may write.
    std::map<std::wstring, std::string> Files() const {
        std::map<std::wstring, std::string> entries;
        Snapshot(editor.temp.Path(), L"", entries);
        for (auto it = entries.begin(); it != entries.end();) {
            it = it->first.rfind(L"editor folder\\", 0) == 0 ? entries.erase(it) : std::next(it);
        }
        return entries;
    }
};

TEST(DeviceOutputPaths, EveryWritingCommandRefusesThemBeforeCreatingAnything) {
    DeviceFixture fixture;
    const qor::cli::test::ScopedCurrentFolder current(fixture.work);
    const std::wstring views = fixture.editor.temp / L"views.txt";
    const std::vector<std::wstring> devices = {
        L"NUL",    L"CON",      L"AUX",     L"COM1",      L"LPT1",         L"CONIN$",         L"NUL.txt",
        L"x\\CON", L"x\\NUL.png", L"Con/y", fixture.work + L"\\sub\\NUL", L"\\\\.\\NUL", L"\\\\.\\"};
    const std::string cannotWrite = "{\"ok\":false,\"error\":\"cannot write ";
    const struct {
        std::vector<std::wstring> words;  // "<device>" stands for the path
        std::string start;                // of the answer
        std::string contains;
    } commands[] = {
        {{L"server-attr", L"forest", L"--out", L"<device>"}, cannotWrite, ""},
        {{L"render", L"forest", L"--out", L"<device>"}, cannotWrite, ""},
        {{L"render", L"forest", L"--views", views}, cannotWrite, ""},
        {{L"render-asset", L"5", L"--out", L"<device>"}, cannotWrite, ""},
        {{L"minimaps", L"forest", L"--out", L"<device>"}, cannotWrite, ""},
        {{L"create", L"m", L"--size", L"1", L"--in", L"<device>"},
         "{\"ok\":false,\"error\":\"Could not create the project folder.\"}",
         ""},
        {{L"export", L"forest", L"--out", L"<device>"},
         "{\"ok\":false,\"directory\":\"\",\"files\":0,",
         "\"message\":\"The destination folder is invalid.\"}"},
    };
    const std::map<std::wstring, std::string> before = fixture.Files();
    for (const auto& command : commands) {
        for (const std::wstring& device : devices) {
            SCOPED_TRACE(Utf8FromWide(command.words[0] + L" " + device));
            ASSERT_TRUE(WriteFileBytes(views, Utf8FromWide(device) + " top 1 2\r\n"));
            std::vector<std::wstring> words = command.words;
            for (std::wstring& word : words) {
                if (word == L"<device>") word = device;
            }
            const auto run = RunCompact(fixture.Words(words));
            EXPECT_EQ(run.exitCode, 2) << run.output;
            EXPECT_EQ(run.output.rfind(command.start, 0), 0u) << run.output;
            EXPECT_NE(run.output.find(command.contains), std::string::npos) << run.output;
            // One object on one line.
            EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
        }
    }
    std::map<std::wstring, std::string> after = fixture.Files();
    after.erase(L"views.txt");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fixture.editor.Started());
}

}  // namespace
}  // namespace qor::cli
