/*
 * Reads the X screen into a ScreenShot and counts pixels by colour. TakeScreenShot finds the
 * screen file's host path in DIVOZE_SCREEN_FILE and turns it into a Windows path through Wine's
 * wine_get_dos_file_name. It then reads the file whole and hands the bytes to ReadXwd, which
 * checks the xwd header and unpacks each pixel to 0xRRGGBB. CountOtherThan and CountOf compare a
 * rectangle of the shot with a colour, channel by channel.
 */
#include "tests/support/ScreenShot.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"

namespace qor::test {

namespace {

// xwd header fields are 32-bit big-endian words; `at` must leave four bytes to read.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Compares blue, green and red and ignores the top byte: 0x102030 against 0x122030 fails at
// tolerance 1 and passes at 2.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int x = static_cast<int>((a >> shift) & 255u);
        const int y = static_cast<int>((b >> shift) & 255u);
        if (std::abs(x - y) > tolerance) return false;
    }
    return true;
}

}  // namespace

// Points outside the shot read as 0xFFFFFFFF, so any part of the area that lies off screen counts
// as white.
int ScreenShot::CountOtherThan(const RECT& area, std::uint32_t colour, int tolerance) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) count += Near(At(x, y), colour, tolerance) ? 0 : 1;
    }
    return count;
}

int ScreenShot::CountOf(const RECT& area, std::uint32_t colour, int tolerance) const {
    // Area size minus the differing pixels: a 10 x 10 area with 3 other pixels gives 97.
    return (area.right - area.left) * (area.bottom - area.top) - CountOtherThan(area, colour, tolerance);
}

bool ReadXwd(const std::string& bytes, ScreenShot& shot, std::string& error) {
    // 100 bytes is the fixed header, fields 0 to 24.
    if (bytes.size() < 100) {
        error = "xwd file too short";
        return false;
    }
    const auto field = [&bytes](int index) { return BigEndian32(bytes, static_cast<std::size_t>(index) * 4); };
    // Header fields by index: 0 header size, 2 pixmap format (2 is ZPixmap), 4 and 5 the size, 7
    // byte order, 11 bits per pixel, 12 bytes per line, 14 to 16 the masks, 19 the colour map
    // entries.
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const std::uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || redMask != 0xFF0000u || greenMask != 0xFF00u || blueMask != 0xFFu) {
        error = "unexpected xwd layout";
        return false;
    }
    // Pixels start after the header and the colour map, at 12 bytes an entry: a 100-byte header
    // with 256 entries puts them at 3172.
    const std::size_t start = static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(colours) * 12;
    if (bytes.size() < start + static_cast<std::size_t>(bytesPerLine) * height) {
        error = "xwd file cut short";
        return false;
    }
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    // 3 or 4 bytes per pixel; each row start comes from bytesPerLine, so any padding at a row's
    // end is skipped.
    const std::size_t step = bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::size_t row = start + static_cast<std::size_t>(y) * bytesPerLine;
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + row + x * step);
            // LSBFirst stores blue first; MSBFirst starts with the unused byte of 32-bit pixels.
            const std::uint32_t value =
                byteOrder == 0 ? (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0]
                               : (static_cast<std::uint32_t>(p[step - 3]) << 16) | (p[step - 2] << 8) | p[step - 1];
            shot.pixels[static_cast<std::size_t>(y) * width + x] = value;
        }
    }
    return true;
}

bool TakeScreenShot(ScreenShot& shot, std::string& error) {
    wchar_t hostPath[1024] = {};
    // The call returns 0 when the variable is unset and the size it needs when the value does not
    // fit, so both cases are refused.
    const DWORD length = GetEnvironmentVariableW(L"DIVOZE_SCREEN_FILE", hostPath, 1024);
    if (length == 0 || length >= 1024) {
        error = "DIVOZE_SCREEN_FILE is not set (run the tests through scripts/with-wine.sh)";
        return false;
    }
    using Convert = wchar_t*(__cdecl*)(const char*);
    // Looked up at run time; where kernel32 has no such export the pointer is null and the shot
    // fails below.
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    const std::string host(hostPath, hostPath + length);
    wchar_t* dos = convert != nullptr ? convert(host.c_str()) : nullptr;
    if (dos == nullptr) {
        error = "no Windows path for " + host;
        return false;
    }
    // Copied before the buffer Wine returned is freed on the process heap.
    const std::wstring file = dos;
    HeapFree(GetProcessHeap(), 0, dos);
    // Xvfb updates the file as it draws: what is read is what the screen shows at that moment.
    return ReadXwd(ReadFileBytes(file), shot, error);
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    // Treats the RECT as two POINTs and maps both corners from client to screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace qor::test
