/*
 * Fills the run's CliContext from the parsed options, the environment and the editor's settings
 * file, in a fixed order. The console program's folder comes first, then the editor program.
 * Whether that program exists decides the editor folder. The asset root comes last, because its
 * settings-file fallback is read from that editor folder.
 */
#include "cli/CliContext.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include "cli/PathForms.h"
#include "core/FileIo.h"
#include "core/UserFiles.h"

namespace qor::cli {

namespace {

constexpr wchar_t kEditorProgramName[] = L"DivozeMapEditor.exe";

// The variable's value; empty when it is unset or does not fit the buffer.
std::wstring AssetsVariable() {
    // When the buffer is too small, GetEnvironmentVariableW returns the size it needs, which is at
    // least the buffer size, so the check below treats such a value like an unset one.
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"DIVOZE_ASSETS", buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return std::wstring();
    return std::wstring(buffer.data(), length);
}

}  // namespace

CliContext BuildCliContext(const ParsedArgs& args) {
    CliContext context;
    context.cliFolder = ExecutableFolder();
    context.editorExe = args.HasOption(L"--editor") ? AbsoluteNormalPath(args.OptionValue(L"--editor"))
                                                    : JoinPath(context.cliFolder, kEditorProgramName);
    context.editorFolder = IsRegularFile(context.editorExe)
                               ? std::filesystem::path(context.editorExe).parent_path().wstring()
                               : context.cliFolder;

    std::wstring root = args.OptionValue(L"--assets");
    if (root.empty()) root = AssetsVariable();
    if (root.empty()) root = ReadMapRootSetting(UserFilePath(context.editorFolder, UserFileKind::kSettings));
    context.assetRoot = LexicallyNormalPath(root);
    return context;
}

}  // namespace qor::cli
