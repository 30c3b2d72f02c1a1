/*
 * Checks DDS header inspection, in-memory header repair, and the file-level check and repair
 * against hand-built 128-byte headers. Helpers write little-endian fields at the DDS header
 * offsets. One table of cases drives both the inspection test and the repair test: for each header
 * it gives what InspectDdsHeader should report and which flags RepairDdsHeader should leave. The
 * file tests write a header followed by pixel bytes into a temporary folder and call CheckDdsFile
 * in check-only and in repair mode. They check the status it returns and the info it fills, and
 * that the file changes only when a repair is reported.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/DdsHeader.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// Header flag bits written at offset 8. In the repair cases a compressed header ends with
// kLinearSize and without kPitch, and an uncompressed one ends with kPitch. kMipMapCount is added
// only in the nine-mip case.
constexpr uint32_t kPitch = 0x8;
constexpr uint32_t kMipMapCount = 0x20000;
constexpr uint32_t kLinearSize = 0x80000;
constexpr uint32_t kBasicFlags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format

// Pixel-format flag bits written at offset 80: a FourCC code, RGB, or luminance.
constexpr uint32_t kFourCcFlag = 0x4;
constexpr uint32_t kRgbFlag = 0x40;
constexpr uint32_t kLuminanceFlag = 0x20000;

// Writes value little-endian over four bytes the string already holds, so offset + 4 must not pass
// its size.
void PutU32(std::string& bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Casting through unsigned char first keeps a byte such as 0xFF from sign-extending into
        // the high bits before the shift.
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

// A 128-byte DDS start: magic and header, with unrelated fields filled so that
// a repair touching more than flags and size shows up.
std::string MakeHeader(uint32_t width, uint32_t height, uint32_t flags, uint32_t pitch, uint32_t mips,
                       uint32_t pixelFlags, const char* fourCc, uint32_t bitCount) {
    std::string bytes(128, '\0');
    // Each reserved byte holds its own offset (32 to 75), so the byte-by-byte comparison after a
    // repair notices any write there.
    for (size_t i = 32; i < 76; ++i) bytes[i] = static_cast<char>(i);  // reserved area
    bytes.replace(0, 4, "DDS ");
    // 124 is the header size that inspection accepts; the "header size 128" case changes only this
    // field and must be rejected.
    PutU32(bytes, 4, 124);
    PutU32(bytes, 8, flags);
    PutU32(bytes, 12, height);
    PutU32(bytes, 16, width);
    PutU32(bytes, 20, pitch);
    PutU32(bytes, 28, mips);
    // Pixel-format size; the "pixel format size 0" case changes only this field and must make the
    // input not DDS.
    PutU32(bytes, 76, 32);
    PutU32(bytes, 80, pixelFlags);
    // Copies exactly four characters of the code; uncompressed headers pass nullptr and leave the
    // field zero.
    if (fourCc) bytes.replace(84, 4, fourCc, 4);
    PutU32(bytes, 88, bitCount);
    PutU32(bytes, 108, 0x1000);  // caps
    return bytes;
}

// Block-compressed header: the size argument lands in the pitch/linear-size field at offset 20,
// the FourCC flag is set and the bit count is zero.
std::string Compressed(const char* fourCc, uint32_t width, uint32_t height, uint32_t flags, uint32_t linearSize,
                       uint32_t mips = 1) {
    return MakeHeader(width, height, kBasicFlags | flags, linearSize, mips, kFourCcFlag, fourCc, 0);
}

// Uncompressed header with height fixed at 16 and one mip, so only width and bit count decide the
// expected pitch; for example, 100 pixels at 32 bits gives 400.
std::string Uncompressed(uint32_t bits, uint32_t width, uint32_t flags, uint32_t pitch,
                         uint32_t pixelFlags = kRgbFlag) {
    return MakeHeader(width, 16, kBasicFlags | flags, pitch, 1, pixelFlags, nullptr, bits);
}

// Takes the bytes by value, so the shared good header can be varied in one field while the
// original stays intact.
std::string WithU32(std::string bytes, size_t offset, uint32_t value) {
    PutU32(bytes, offset, value);
    return bytes;
}

// expected is the size InspectDdsHeader should compute: ceil(w/4)*ceil(h/4) blocks of 8 bytes for
// DXT1 or 16 for DXT2 to DXT5, so DXT1 5x3 gives 2*1*8 = 16, and width*bits/8 otherwise. It is 0
// where the size is unsupported, and repairedFlags is 0 where no repair is expected.
struct HeaderCase {
    const char* name;
    std::string bytes;
    bool isDds;
    bool supported;
    bool blockCompressed;
    bool headerOk;
    uint32_t expected;
    std::string formatText;
    // After RepairDdsHeader (only looked at when the header is supported and damaged).
    uint32_t repairedFlags;
};

// A compressed row counts as damaged when its linear size is too small or when the pitch flag is
// set, even with the right size. An uncompressed pitch passes when it is at least the expected
// value or when the pitch flag is absent. The overflow rows would need 16384*16384*16 = 2^32
// bytes, 2^30*8 = 2^33 bytes or 2^30*4 = 2^32 bytes, none of which fits the 32-bit field.
std::vector<HeaderCase> HeaderCases() {
    // The sound DXT1 header: 64*64 blocks of 8 bytes gives 32768. The not-DDS rows are cut or
    // patched from it.
    const std::string goodDxt1 = Compressed("DXT1", 256, 256, kLinearSize, 32768);
    return {
        {"DXT1 256x256 correct", goodDxt1, true, true, true, true, 32768, "DXT1", 0},
        {"DXT1 linear size 0", Compressed("DXT1", 256, 256, kLinearSize, 0), true, true, true, false, 32768, "DXT1",
         kBasicFlags | kLinearSize},
        {"DXT1 linear size 0 with 9 mips", Compressed("DXT1", 256, 256, kLinearSize, 0, 9), true, true, true, false,
         32768, "DXT1", kBasicFlags | kLinearSize | kMipMapCount},
        {"DXT5 with pitch flag", Compressed("DXT5", 256, 256, kPitch, 1024), true, true, true, false, 65536, "DXT5",
         kBasicFlags | kLinearSize},
        {"DXT5 right size but pitch flag", Compressed("DXT5", 256, 256, kPitch | kLinearSize, 65536), true, true, true,
         false, 65536, "DXT5", kBasicFlags | kLinearSize},
        {"DXT3 1x1 is one block", Compressed("DXT3", 1, 1, kLinearSize, 16), true, true, true, true, 16, "DXT3", 0},
        {"DXT1 5x3 is two blocks", Compressed("DXT1", 5, 3, kLinearSize, 16), true, true, true, true, 16, "DXT1", 0},
        {"DXT2 uses 16-byte blocks", Compressed("DXT2", 8, 4, kLinearSize, 1), true, true, true, false, 32, "DXT2",
         kBasicFlags | kLinearSize},
        {"DXT4 uses 16-byte blocks", Compressed("DXT4", 8, 4, kLinearSize, 32), true, true, true, true, 32, "DXT4", 0},
        {"32 bit pitch 400", Uncompressed(32, 100, kPitch, 400), true, true, false, true, 400, "32 bit", 0},
        {"32 bit pitch 399", Uncompressed(32, 100, kPitch, 399), true, true, false, false, 400, "32 bit",
         kBasicFlags | kPitch},
        {"32 bit larger pitch", Uncompressed(32, 100, kPitch, 512), true, true, false, true, 400, "32 bit", 0},
        {"32 bit without pitch flag", Uncompressed(32, 100, 0, 7), true, true, false, true, 400, "32 bit", 0},
        {"24 bit", Uncompressed(24, 10, kPitch, 0), true, true, false, false, 30, "24 bit", kBasicFlags | kPitch},
        {"8 bit luminance", Uncompressed(8, 7, kPitch, 7, kLuminanceFlag), true, true, false, true, 7, "8 bit", 0},
        {"12 bit", Uncompressed(12, 100, kPitch, 0), true, false, false, false, 0, "", 0},
        {"40 bit", Uncompressed(40, 100, kPitch, 0), true, false, false, false, 0, "", 0},
        {"no format bits", Uncompressed(32, 100, kPitch, 0, 0), true, false, false, false, 0, "", 0},
        {"ATI2", Compressed("ATI2", 256, 256, kLinearSize, 0), true, false, false, false, 0, "ATI2", 0},
        {"DX10", Compressed("DX10", 256, 256, kLinearSize, 0), true, false, false, false, 0, "DX10", 0},
        {"zero width", Compressed("DXT1", 0, 256, kLinearSize, 0), true, false, false, false, 0, "", 0},
        // Sizes beyond 32 bits would wrap into a wrong small value.
        {"DXT5 65536x65536", Compressed("DXT5", 65536, 65536, kLinearSize, 0), true, false, true, false, 0, "DXT5", 0},
        {"DXT1 width near 2^32", Compressed("DXT1", 0xFFFFFFFE, 4, kLinearSize, 8), true, false, true, false, 0, "DXT1",
         0},
        {"32 bit width 2^30", Uncompressed(32, 0x40000000, kPitch, 0), true, false, false, false, 0, "32 bit", 0},
        {"100 bytes", goodDxt1.substr(0, 100), false, false, false, false, 0, "", 0},
        {"127 bytes", goodDxt1.substr(0, 127), false, false, false, false, 0, "", 0},
        {"empty", std::string(), false, false, false, false, 0, "", 0},
        {"wrong magic", WithU32(goodDxt1, 0, 0x20534443), false, false, false, false, 0, "", 0},
        {"header size 128", WithU32(goodDxt1, 4, 128), false, false, false, false, 0, "", 0},
        {"pixel format size 0", WithU32(goodDxt1, 76, 0), false, false, false, false, 0, "", 0},
    };
}

// For DDS input the raw header fields must come back exactly as stored, damaged or not; for any
// other input the info keeps its zero state.
TEST(DdsHeader, InspectReportsFormatAndExpectedSize) {
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.name);
        const DdsHeaderInfo info = InspectDdsHeader(c.bytes);
        EXPECT_EQ(info.isDds, c.isDds);
        EXPECT_EQ(info.supported, c.supported);
        EXPECT_EQ(info.blockCompressed, c.blockCompressed);
        EXPECT_EQ(info.headerOk, c.headerOk);
        EXPECT_EQ(info.expectedPitchOrLinearSize, c.expected);
        EXPECT_EQ(info.formatText, c.formatText);
        if (c.isDds) {
            EXPECT_EQ(info.width, GetU32(c.bytes, 16));
            EXPECT_EQ(info.height, GetU32(c.bytes, 12));
            EXPECT_EQ(info.mipCount, GetU32(c.bytes, 28));
            EXPECT_EQ(info.headerFlags, GetU32(c.bytes, 8));
            EXPECT_EQ(info.storedPitchOrLinearSize, GetU32(c.bytes, 20));
        } else {
            EXPECT_EQ(info.width, 0u);
            EXPECT_EQ(info.headerFlags, 0u);
        }
    }
}

TEST(DdsHeader, RepairChangesOnlyFlagsAndSizeOfDamagedHeaders) {
    const std::string pixels = "\x01\x02\x03pixel data that must stay";
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.name);
        // Pixel bytes are appended only to inputs of at least 128 bytes, so the shorter ones stay
        // too short to be DDS.
        const std::string before = c.bytes.size() >= 128 ? c.bytes + pixels : c.bytes;
        std::string bytes = before;
        // A repair is expected exactly for supported headers that inspection finds damaged; every
        // other input must come back byte for byte.
        const bool needsRepair = c.supported && !c.headerOk;
        EXPECT_EQ(RepairDdsHeader(bytes), needsRepair);
        if (!needsRepair) {
            EXPECT_EQ(bytes, before);
            continue;
        }
        ASSERT_EQ(bytes.size(), before.size());
        EXPECT_EQ(GetU32(bytes, 8), c.repairedFlags);
        EXPECT_EQ(GetU32(bytes, 20), c.expected);
        // Only the flags at bytes 8 to 11 and the size at 20 to 23 may differ; the reserved bytes
        // and the appended pixels must match.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if ((i >= 8 && i < 12) || (i >= 20 && i < 24)) continue;
            ASSERT_EQ(bytes[i], before[i]) << "byte " << i;
        }
        // The repaired header must pass inspection, which ties the repair rules to the inspection
        // rules.
        EXPECT_TRUE(InspectDdsHeader(bytes).headerOk);
    }
}

class DdsFileTest : public ::testing::Test {
protected:
    // readOnly sets the attribute only after the bytes are written, so the write itself can
    // succeed.
    std::wstring Write(const wchar_t* name, const std::string& bytes, bool readOnly = false) {
        const std::wstring path = folder_ / name;
        EXPECT_TRUE(test::WriteFileBytes(path, bytes));
        if (readOnly) {
            EXPECT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        return path;
    }

    static std::string Read(const std::wstring& path) {
        // A vanished file reads as a marker text, so the comparison for the empty file cannot pass
        // by accident.
        return test::FileExists(path) ? test::ReadFileBytes(path) : "<missing>";
    }

    test::TempFolder folder_;
};

// Pixel data placed after the 128-byte header, to see that file repairs leave it in place.
const std::string kPixels(300, '\x5A');

TEST_F(DdsFileTest, CheckOnlyReportsDamageAndLeavesFileUnchanged) {
    // DXT5 256x256 needs 65536, but this header stores 1024 under the pitch flag.
    const std::string damaged = Compressed("DXT5", 256, 256, kPitch, 1024) + kPixels;
    const std::wstring path = Write(L"damaged.dds", damaged);
    DdsHeaderInfo info;
    EXPECT_EQ(CheckDdsFile(path, true, &info), DdsFileStatus::HeaderDamaged);
    EXPECT_TRUE(info.isDds);
    EXPECT_EQ(info.storedPitchOrLinearSize, 1024u);
    EXPECT_EQ(info.expectedPitchOrLinearSize, 65536u);
    EXPECT_EQ(Read(path), damaged);
}

TEST_F(DdsFileTest, RepairRewritesOnlyTheHeader) {
    // Nine mips and a zero linear size, so the repair must write 32768 and add the mipmap-count
    // flag.
    const std::string damaged = Compressed("DXT1", 256, 256, kLinearSize, 0, 9) + kPixels;
    const std::wstring path = Write(L"repair.dds", damaged);
    EXPECT_EQ(CheckDdsFile(path, false), DdsFileStatus::HeaderRepaired);

    // Compares the file on disk with the in-memory repair of the same bytes, so both paths must
    // produce the same header.
    std::string expected = damaged;
    ASSERT_TRUE(RepairDdsHeader(expected));
    const std::string after = Read(path);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(after.substr(128), kPixels);

    DdsHeaderInfo info;
    // A second check finds nothing left to repair.
    EXPECT_EQ(CheckDdsFile(path, false, &info), DdsFileStatus::HeaderOk);
    EXPECT_EQ(info.storedPitchOrLinearSize, 32768u);
}

TEST_F(DdsFileTest, FilesThatNeedNoRepairAreLeftAlone) {
    const struct {
        const wchar_t* name;
        std::string bytes;
        DdsFileStatus status;
    } cases[] = {
        {L"ok.dds", Compressed("DXT1", 256, 256, kLinearSize, 32768) + kPixels, DdsFileStatus::HeaderOk},
        {L"short.dds", Compressed("DXT1", 256, 256, kLinearSize, 0).substr(0, 100), DdsFileStatus::NotDds},
        {L"empty.dds", std::string(), DdsFileStatus::NotDds},
        {L"ati2.dds", Compressed("ATI2", 256, 256, kPitch, 0) + kPixels, DdsFileStatus::UnsupportedFormat},
        {L"12bit.dds", Uncompressed(12, 100, kPitch, 0) + kPixels, DdsFileStatus::UnsupportedFormat},
    };
    // Each file is checked in both modes; each time the status must match and the file must stay
    // unchanged. The ATI2 header stays unsupported even though its pitch flag is set.
    for (const auto& c : cases) {
        const std::wstring path = Write(c.name, c.bytes);
        for (bool checkOnly : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, checkOnly " << checkOnly);
            EXPECT_EQ(CheckDdsFile(path, checkOnly), c.status);
            EXPECT_EQ(Read(path), c.bytes);
        }
    }
}

TEST_F(DdsFileTest, FileThatCannotBeWrittenCanBeCheckedButNotRepaired) {
    // Another program holding the file open for reading only is what a read-only file
    // looks like to a root user under Wine, where the read-only attribute does not bind.
    const auto holdForReading = [](const std::wstring& path) {
        // Read access with read-only sharing, so any later open for writing is refused whether or
        // not the read-only attribute binds.
        return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    const std::string damaged = Compressed("DXT5", 64, 64, kPitch, 0) + kPixels;
    const std::wstring damagedPath = Write(L"damaged-ro.dds", damaged, true);
    HANDLE held = holdForReading(damagedPath);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CheckDdsFile(damagedPath, true), DdsFileStatus::HeaderDamaged);
    // Repair mode must fail with FileError, and the damaged bytes must stay as they were.
    EXPECT_EQ(CheckDdsFile(damagedPath, false), DdsFileStatus::FileError);
    CloseHandle(held);
    EXPECT_EQ(Read(damagedPath), damaged);

    const std::wstring okPath = Write(L"ok-ro.dds", Compressed("DXT1", 4, 4, kLinearSize, 8), true);
    held = holdForReading(okPath);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CheckDdsFile(okPath, true), DdsFileStatus::HeaderOk);
    // Repair mode reports FileError even for a sound header that would need no change, once the
    // file cannot be opened for writing.
    EXPECT_EQ(CheckDdsFile(okPath, false), DdsFileStatus::FileError);
    CloseHandle(held);
}

TEST_F(DdsFileTest, MissingFileIsAnErrorAndClearsInfo) {
    // The fields set here are stale values; a failed open must reset them.
    DdsHeaderInfo info;
    info.isDds = true;
    info.formatText = "stale";
    EXPECT_EQ(CheckDdsFile(folder_ / L"missing.dds", true, &info), DdsFileStatus::FileError);
    EXPECT_FALSE(info.isDds);
    EXPECT_EQ(info.formatText, "");
    EXPECT_EQ(CheckDdsFile(folder_ / L"missing.dds", false), DdsFileStatus::FileError);
    EXPECT_EQ(CheckDdsFile(folder_.Path(), true), DdsFileStatus::FileError);  // a folder, not a file
}

}  // namespace
}  // namespace qor
