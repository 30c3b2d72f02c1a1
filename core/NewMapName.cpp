/*
 * Checks a proposed new map's name and size before anything is created. ValidateNewMap tests the
 * size range first, then the folder-name shape, then the reserved device names, and puts only the
 * first failure into `error`.
 */
#include "core/NewMapName.h"

#include <string_view>

#include "core/MapCreation.h"

namespace qor {

namespace {

bool HasFolderNameShape(const std::wstring& name) {
    // The limit counts UTF-16 units, so a name with characters outside the BMP reaches 96 sooner.
    if (name.empty() || name.size() > 96) return false;
    if (name.front() == L' ' || name.back() == L' ' || name.back() == L'.') return false;
    for (const wchar_t c : name) {
        if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) return false;
    }
    return true;
}

wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// CON, PRN, AUX, NUL, COM1..COM9 and LPT1..LPT9, also with an extension after them.
bool IsReservedDeviceName(const std::wstring& name) {
    // The stem ends at the first dot, so "con.txt" and "Com1.map" become CON and COM1 after
    // upper-casing and are refused, while "CONSOLE" and "COM10" pass.
    std::wstring stem = name.substr(0, name.find(L'.'));
    for (wchar_t& c : stem) c = UpperAscii(c);
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

}  // namespace

bool ValidateNewMap(const std::wstring& name, unsigned sizeX, unsigned sizeY, std::wstring& error) {
    error.clear();
    const unsigned maxSectors = static_cast<unsigned>(kMaxNewMapSectors);
    if (sizeX < 1 || sizeX > maxSectors || sizeY < 1 || sizeY > maxSectors) {
        error = L"Map size must be between 1 and 16 sectors on each axis.";
    } else if (!HasFolderNameShape(name)) {
        error = L"Enter a map name (1\u201396 characters), without path separators or leading/trailing spaces.";
    } else if (IsReservedDeviceName(name)) {
        error = L"This name is reserved by Windows. Choose a different map name.";
    }
    return error.empty();
}

}  // namespace qor
