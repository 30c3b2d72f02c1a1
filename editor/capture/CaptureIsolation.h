#pragma once
// Where a capture run may write: scenarios that save maps or fixtures work only when the
// capture path lies in the program's own folder (the settings file beside it), so a capture run
// can never reach a user's files.

#include <string>

namespace qor {

// The capture path without its last element.
std::wstring CaptureFolderOf(const std::wstring& capturePath);

// The capture path is set and its folder is the folder of the settings file.
bool CaptureFolderHoldsSettings(const std::wstring& capturePath);

}  // namespace qor
