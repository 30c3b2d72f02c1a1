/*
 * Reads and corrects the pitch-or-linear-size field and the flags of a DDS header.
 * InspectDdsHeader checks the fixed fields and computes the value that field should hold.
 * RepairDdsHeader rewrites the flags and that field from the inspection. CheckDdsFile reads the
 * first 128 bytes from disk, inspects them and, unless it is only checking, writes the repaired
 * bytes back at offset zero. Pixel data is never read or written.
 */
#include "core/DdsHeader.h"

#include <windows.h>

#include <algorithm>

#include "core/ByteView.h"
#include "core/FileIo.h"

namespace qor {

namespace {

constexpr size_t kHeaderBytes = kDdsHeaderBytes;  // magic and the 124-byte header

constexpr size_t kMagicOffset = 0;
constexpr size_t kSizeOffset = 4;
constexpr size_t kFlagsOffset = 8;
constexpr size_t kHeightOffset = 12;
constexpr size_t kWidthOffset = 16;
constexpr size_t kPitchOffset = 20;
constexpr size_t kMipCountOffset = 28;
constexpr size_t kPixelFormatSizeOffset = 76;
constexpr size_t kPixelFormatFlagsOffset = 80;
constexpr size_t kFourCcOffset = 84;
constexpr size_t kRgbBitCountOffset = 88;

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;

constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kFlagLinearSize = 0x80000;

constexpr uint32_t kPixelFourCc = 0x4;
// Alpha pixels, alpha, RGB, YUV, luminance: any of them means an uncompressed layout.
constexpr uint32_t kPixelUncompressedMask = 0x20243;

// Gives zero for a field past the end. InspectDdsHeader tests the size before any other read, so
// its reads stay inside the bytes.
uint32_t ReadU32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    ByteView(bytes).U32(offset, value);
    return value;
}

// Bytes per 4x4 block. Zero marks a FourCC this code cannot size, and InspectDdsHeader then leaves
// it unsupported.
uint32_t BlockSizeOf(const std::string& fourCc) {
    if (fourCc == "DXT1") return 8;
    if (fourCc == "DXT2" || fourCc == "DXT3" || fourCc == "DXT4" || fourCc == "DXT5") return 16;
    return 0;
}

}  // namespace

DdsHeaderInfo InspectDdsHeader(const std::string& bytes) {
    DdsHeaderInfo info;
    if (bytes.size() < kHeaderBytes || ReadU32(bytes, kMagicOffset) != kMagic ||
        ReadU32(bytes, kSizeOffset) != kHeaderSize || ReadU32(bytes, kPixelFormatSizeOffset) != kPixelFormatSize) {
        return info;
    }

    info.isDds = true;
    info.headerFlags = ReadU32(bytes, kFlagsOffset);
    info.height = ReadU32(bytes, kHeightOffset);
    info.width = ReadU32(bytes, kWidthOffset);
    info.storedPitchOrLinearSize = ReadU32(bytes, kPitchOffset);
    info.mipCount = ReadU32(bytes, kMipCountOffset);
    // A zero dimension still counts as DDS but stays unsupported.
    if (info.width == 0 || info.height == 0) return info;

    const uint32_t pixelFlags = ReadU32(bytes, kPixelFormatFlagsOffset);
    const bool pitchFlag = (info.headerFlags & kFlagPitch) != 0;
    // 64-bit so that huge dimensions cannot wrap into a small, wrong size.
    uint64_t expected = 0;
    bool ok = false;

    if (pixelFlags & kPixelFourCc) {
        // formatText is filled in even for a FourCC that is then rejected.
        info.formatText = bytes.substr(kFourCcOffset, 4);
        const uint32_t blockSize = BlockSizeOf(info.formatText);
        if (blockSize == 0) return info;
        info.blockCompressed = true;
        // For example, DXT1 at 256x128 gives 64 by 32 blocks, so 64*32*8 = 16384 bytes; a 2x2
        // image still takes one whole block.
        const uint64_t blocksWide = std::max<uint64_t>(1, (uint64_t{info.width} + 3) / 4);
        const uint64_t blocksHigh = std::max<uint64_t>(1, (uint64_t{info.height} + 3) / 4);
        expected = blocksWide * blocksHigh * blockSize;
        // Block formats need exactly this linear size and no pitch flag.
        ok = !pitchFlag && info.storedPitchOrLinearSize == expected;
    } else {
        const uint32_t bitCount = ReadU32(bytes, kRgbBitCountOffset);
        if ((pixelFlags & kPixelUncompressedMask) == 0 || bitCount < 8 || bitCount > 32 || bitCount % 8 != 0) {
            return info;
        }
        info.formatText = std::to_string(bitCount) + " bit";
        // Bytes per pixel times width: 32 bit at width 100 gives 400.
        expected = uint64_t{bitCount / 8} * info.width;
        // Without the pitch flag the stored field is not judged. With it, any pitch of at least
        // one row passes, which allows padded rows.
        ok = !pitchFlag || info.storedPitchOrLinearSize >= expected;
    }

    // A size the header field cannot hold is not one this code can repair to.
    if (expected > UINT32_MAX) return info;
    info.supported = true;
    info.headerOk = ok;
    info.expectedPitchOrLinearSize = static_cast<uint32_t>(expected);
    return info;
}

bool RepairDdsHeader(std::string& bytes) {
    const DdsHeaderInfo info = InspectDdsHeader(bytes);
    if (!info.supported || info.headerOk) return false;

    uint32_t flags = info.headerFlags;
    if (info.blockCompressed) {
        // A pitch flag on a block-compressed format makes the texture show black.
        flags &= ~kFlagPitch;
        flags |= kFlagLinearSize;
    }
    // The mip-count flag is only ever added, never cleared.
    if (info.mipCount > 1) flags |= kFlagMipMapCount;
    StoreLittleEndian<uint32_t>(bytes, kFlagsOffset, flags);
    // For uncompressed formats this field, plus perhaps the mip flag, is all that changes.
    StoreLittleEndian<uint32_t>(bytes, kPitchOffset, info.expectedPitchOrLinearSize);
    return true;
}

DdsFileStatus CheckDdsFile(const std::wstring& path, bool checkOnly, DdsHeaderInfo* info) {
    if (info) *info = DdsHeaderInfo{};

    FileHandle file = OpenExistingFile(path, !checkOnly);
    if (!file.Valid()) return DdsFileStatus::FileError;

    std::string bytes(kHeaderBytes, '\0');
    size_t total = 0;
    if (!ReadUpTo(file.Get(), bytes.data(), kHeaderBytes, total)) return DdsFileStatus::FileError;
    // A file shorter than 128 bytes leaves a short buffer, which InspectDdsHeader reports as not
    // DDS.
    bytes.resize(total);

    const DdsHeaderInfo found = InspectDdsHeader(bytes);
    if (info) *info = found;
    if (!found.isDds) return DdsFileStatus::NotDds;
    if (!found.supported) return DdsFileStatus::UnsupportedFormat;
    if (found.headerOk) return DdsFileStatus::HeaderOk;
    if (checkOnly) return DdsFileStatus::HeaderDamaged;

    // The status checks above ensure the header is supported and not ok, so this always changes
    // the bytes.
    RepairDdsHeader(bytes);
    // Rewinds after the read so that the header goes back over the bytes it came from.
    if (SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return DdsFileStatus::FileError;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD put = 0;
        if (!WriteFile(file.Get(), bytes.data() + written, static_cast<DWORD>(bytes.size() - written), &put, nullptr) ||
            put == 0) {
            return DdsFileStatus::FileError;
        }
        written += put;
    }
    // The repair is reported only once the data has been flushed to the disk.
    if (!FlushFileBuffers(file.Get())) return DdsFileStatus::FileError;
    return DdsFileStatus::HeaderRepaired;
}

}  // namespace qor
