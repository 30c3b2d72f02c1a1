/*
 * Checks how the CLI context is built from parsed arguments, a fake editor executable and the
 * settings file beside it. The asset root comes from the last --assets value, then DIVOZE_ASSETS,
 * then MapRoot in the settings file, then a default when there is no file, and is normalised
 * lexically. ScopedEnvironment and ScopedCurrentFolder set the process state each case needs and
 * restore it afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/CliContext.h"
#include "core/UserFiles.h"
#include "tests/cli/CliFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::ScopedCurrentFolder;
using qor::cli::test::ScopedEnvironment;
using qor::cli::test::WriteFakeEditor;
using qor::test::TempFolder;
using qor::test::WriteFileBytes;

// Only positionals and options are set, and the command word is fixed to version.
ParsedArgs Args(std::vector<std::pair<std::wstring, std::wstring>> options) {
    ParsedArgs args;
    args.positionals = {L"version"};
    args.options = std::move(options);
    return args;
}

TEST(BuildCliContext, AssetRootComesFromOptionThenVariableThenSettings) {
    TempFolder temp;
    const std::wstring withSettings = temp / L"with";
    const std::wstring editor = WriteFakeEditor(withSettings);
    ASSERT_TRUE(WriteFileBytes(withSettings + L"\\DivozeMapEditor.ini", "[Project]\r\nMapRoot=E:\\from settings\r\n"));
    const std::wstring bare = WriteFakeEditor(temp / L"bare");
    const std::wstring emptyKey = WriteFakeEditor(temp / L"empty");
    ASSERT_TRUE(WriteFileBytes(temp / L"empty\\DivozeMapEditor.ini", "[Project]\r\nMapRoot=\r\n"));

    const struct {
        const wchar_t* editor;
        std::optional<std::wstring> variable;
        std::vector<std::pair<std::wstring, std::wstring>> extra;
        std::wstring expected;
    } cases[] = {
        {editor.c_str(), L"G:\\from env", {{L"--assets", L"F:\\from option"}}, L"F:\\from option"},
        {editor.c_str(), L"G:\\from env", {}, L"G:\\from env"},
        // The last value counts, and an empty one passes on to the next source.
        {editor.c_str(), L"G:\\from env", {{L"--assets", L"F:\\x"}, {L"--assets", L""}}, L"G:\\from env"},
        {editor.c_str(), L"", {}, L"E:\\from settings"},
        {editor.c_str(), std::nullopt, {}, L"E:\\from settings"},
        {bare.c_str(), std::nullopt, {}, L"D:\\vira work"},
        {emptyKey.c_str(), std::nullopt, {}, L""},
        {editor.c_str(), std::nullopt, {{L"--assets", L"rel/./x/../root"}}, L"rel\\root"},
        {editor.c_str(), L"G:/a/../env root", {}, L"G:\\env root"},
        {editor.c_str(),
         std::nullopt,
         {{L"--assets", L"\\\\server\\share\\vira work\\.\\x\\.."}},
         L"\\\\server\\share\\vira work\\"},
    };
    for (const auto& c : cases) {
        // nullopt removes the variable, while an empty string sets it empty and still falls
        // through to the settings file.
        const ScopedEnvironment variable(L"DIVOZE_ASSETS", c.variable);
        auto options = c.extra;
        // --editor is appended after any --assets values, so their order within each case is what
        // gets tested.
        options.emplace_back(L"--editor", c.editor);
        EXPECT_EQ(BuildCliContext(Args(options)).assetRoot, c.expected) << c.expected;
    }
}

// The editor's settings file as a user writes it (code page) and as the editor keeps it
// (UTF-16): the root reads as the editor reads it, every letter kept.
TEST(BuildCliContext, ReadsTheRootFromASettingsFileInEitherEncoding) {
    TempFolder temp;
    const ScopedEnvironment variable(L"DIVOZE_ASSETS", std::nullopt);
    const struct {
        std::string bytes;
        std::wstring root;
    } cases[] = {
        {"; mine\r\n[Project]\r\nMapRoot=D:\\h\xfctte\\vira work\r\n", L"D:\\h\u00fctte\\vira work"},
        {"", L"D:\\root\u5730\u56fe\\vira work"},
        {"", L"D:\\root\uff3cx\\vira work"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Each case gets its own folder, numbered from 1.
        const std::wstring folder = temp / std::to_wstring(++index);
        const std::wstring editor = WriteFakeEditor(folder);
        std::string bytes = c.bytes;
        // An empty byte string marks a UTF-16 case: the text gets a leading byte-order mark and is
        // written as raw wchar_t bytes, which are UTF-16LE on Windows.
        if (bytes.empty()) {
            const std::wstring text = L"\xFEFF; mine\r\n[Project]\r\nMapRoot=" + c.root + L"\r\n";
            bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        }
        ASSERT_TRUE(WriteFileBytes(folder + L"\\DivozeMapEditor.ini", bytes));
        EXPECT_EQ(BuildCliContext(Args({{L"--editor", editor}})).assetRoot, c.root);
    }
}

TEST(BuildCliContext, EditorFolderIsTheEditorsWhenItExists) {
    TempFolder temp;
    const std::wstring editor = WriteFakeEditor(temp / L"ed");
    // The relative --editor paths below resolve inside the temp folder.
    const ScopedCurrentFolder current(temp.Path());

    const CliContext found = BuildCliContext(Args({{L"--editor", L"ed\\sub\\..\\DivozeMapEditor.exe"}}));
    // cliFolder is the running executable's folder here, independent of --editor.
    EXPECT_EQ(found.cliFolder, ExecutableFolder());
    EXPECT_EQ(found.editorExe, editor);
    EXPECT_EQ(found.editorFolder, temp / L"ed");

    // A missing editor still gets an absolute path, but the editor folder falls back to the
    // executable's folder.
    const CliContext missing = BuildCliContext(Args({{L"--editor", L"nothing\\Editor.exe"}}));
    EXPECT_EQ(missing.editorExe, temp / L"nothing\\Editor.exe");
    EXPECT_EQ(missing.editorFolder, ExecutableFolder());

    // Without --editor, the editor is looked for beside the running executable.
    const CliContext standard = BuildCliContext(Args({}));
    EXPECT_EQ(standard.editorExe, ExecutableFolder() + L"\\DivozeMapEditor.exe");
    EXPECT_EQ(standard.editorFolder, ExecutableFolder());
}

// With no variable and only the older-named settings file present, its MapRoot is used and the
// file is renamed to the current name.
TEST(BuildCliContext, ReadsAndRenamesALegacySettingsFile) {
    TempFolder temp;
    const std::wstring editor = WriteFakeEditor(temp.Path());
    ASSERT_TRUE(WriteFileBytes(temp / L"RevizerMapStudio.ini", "[Project]\r\nMapRoot=E:\\legacy\r\n"));
    const ScopedEnvironment variable(L"DIVOZE_ASSETS", std::nullopt);
    EXPECT_EQ(BuildCliContext(Args({{L"--editor", editor}})).assetRoot, L"E:\\legacy");
    EXPECT_TRUE(qor::test::FileExists(temp / L"DivozeMapEditor.ini"));
    EXPECT_FALSE(qor::test::FileExists(temp / L"RevizerMapStudio.ini"));
}

}  // namespace
}  // namespace qor::cli
