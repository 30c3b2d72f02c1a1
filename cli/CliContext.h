#pragma once

#include <string>

#include "cli/CliArgs.h"

namespace qor::cli {

// The paths of one run, built once by the dispatcher before a command runs and never changed.
struct CliContext {
    std::wstring cliFolder;  // folder of the running console program
    // Folder of the editor program when that exists, else cliFolder: where the settings file,
    // the object library's list files and the "projects" folder are.
    std::wstring editorFolder;
    std::wstring assetRoot;  // lexically normal, not made absolute
    std::wstring editorExe;  // the program that runs editor jobs
};

// The asset root is the first non-empty of "--assets", DIVOZE_ASSETS and the MapRoot of the
// editor's settings file (whose default is "D:\vira work"). Never fails: a missing editor or
// asset root shows only when a command needs it.
CliContext BuildCliContext(const ParsedArgs& args);

}  // namespace qor::cli
