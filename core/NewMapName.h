#pragma once
// The check of a new map's name and size, made before anything is created.

#include <string>

namespace qor {

// False with the reason in `error` when the size is outside 1..16 sectors on an axis, or the
// name cannot be a folder name (empty, over 96 characters, blanks at either end, a dot at the
// end, a character Windows forbids in names) or is a device name reserved by Windows. Creates
// and touches nothing; `error` is cleared first.
bool ValidateNewMap(const std::wstring& name, unsigned sizeX, unsigned sizeY, std::wstring& error);

}  // namespace qor
