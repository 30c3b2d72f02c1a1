#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qor {

// What the fixed 128 bytes at the start of a DDS file (magic and header) say.
// Pixel data is never looked at.
struct DdsHeaderInfo {
    bool isDds = false;
    bool supported = false;        // a format whose pitch or linear size can be computed
    bool blockCompressed = false;  // DXT1 to DXT5
    bool headerOk = false;         // no repair needed
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 0;
    uint32_t headerFlags = 0;
    uint32_t storedPitchOrLinearSize = 0;
    uint32_t expectedPitchOrLinearSize = 0;
    std::string formatText;  // FourCC characters, or e.g. "32 bit"
};

enum class DdsFileStatus : int {
    NotDds = 0,
    HeaderOk = 1,
    HeaderDamaged = 2,  // check only; nothing written
    HeaderRepaired = 3,
    UnsupportedFormat = 4,
    FileError = 5,  // opening, reading or writing failed
};

// The magic and the header: the bytes that InspectDdsHeader and RepairDdsHeader look at.
constexpr std::size_t kDdsHeaderBytes = 128;

// bytes: the start of a DDS file or a whole one.
DdsHeaderInfo InspectDdsHeader(const std::string& bytes);

// Corrects flags and pitch or linear size in place; true when something changed.
bool RepairDdsHeader(std::string& bytes);

// Reads the first 128 bytes of the file and, unless checkOnly, writes a repaired
// header back over them. info (when given) receives the inspection result.
DdsFileStatus CheckDdsFile(const std::wstring& path, bool checkOnly, DdsHeaderInfo* info = nullptr);

}  // namespace qor
