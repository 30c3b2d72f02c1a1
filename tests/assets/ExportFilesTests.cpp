/*
 * Tests for copying one file into a map export through CopyExportFile, with an ExportCopyContext
 * that ties together the cancel check, the result record, the lowercase switch and the registry of
 * lowercase names. Each copy either writes under the output root and counts in filesCopied, or is
 * refused and usually leaves a line in result.missing. In lowercase mode the destination path is
 * lowercased, a name already registered is never overwritten, and IFL and mse text has the texture
 * names in it lowercased. DDS headers with a zero linear size are repaired in the copy. A last
 * test, run only under a CTest fixture, checks that links do not carry a copy outside the root.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "assets/ExportFiles.h"
#include "assets/MapExport.h"
#include "core/ByteView.h"
#include "core/FileIo.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;
using Lines = std::vector<std::wstring>;

// --- Copying into the export ---------------------------------------------------------------

// A source folder and the output root "Out" of one export.
class ExportCopy : public ::testing::Test {
protected:
    // The output folder is set before any copy, because every destination is checked against this
    // root.
    ExportCopy() { result.outputFolder = out; }

    // Writes the source file under Sources and returns its path; EXPECT rather than ASSERT, so a
    // failed write is reported but the test goes on.
    std::wstring Source(const std::wstring& relative, const std::string& bytes) const {
        const std::wstring path = JoinPath(sources, relative);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    std::wstring Out(const std::wstring& relative) const { return JoinPath(out, relative); }
    // Every source is passed as a path the user chose, wrapped by WrittenPath::ChosenByUser.
    bool Copy(const std::wstring& source, const std::wstring& destination) {
        return CopyExportFile(context, WrittenPath::ChosenByUser(source), destination);
    }

    TempFolder folder;
    const std::wstring sources = folder / L"Sources";
    const std::wstring out = folder / L"Out";
    // Empty at first; MissingNetworkAndCancelledSources sets it to a function that always asks to
    // cancel.
    std::function<bool()> cancel;
    bool lowercase = false;
    LowercaseNameRegistry registry;
    MapExportResult result;
    // Declared after the members it is built from, so they are initialised first. Tests set
    // lowercase and cancel after construction and the copy sees the change, so the context uses
    // these members and does not keep its own values.
    ExportCopyContext context{cancel, result, lowercase, registry};
};

// Without lowercase the destination path stays as given, a second copy replaces the first one's
// bytes, and both copies count.
TEST_F(ExportCopy, WithoutLowercaseCopiesAsNamedAndOverwrites) {
    const std::wstring source = Source(L"Set.TXT", "Texture \"Grass.DDS\"\r\n");
    EXPECT_TRUE(Copy(source, Out(L"vira work\\Set.TXT")));
    ASSERT_TRUE(WriteFileBytes(source, "Texture \"Rock.DDS\"\r\n"));
    EXPECT_TRUE(Copy(source, Out(L"vira work\\Set.TXT")));
    EXPECT_EQ(ReadFileBytes(Out(L"vira work\\Set.TXT")), "Texture \"Rock.DDS\"\r\n");
    EXPECT_EQ(result.filesCopied, 2);
    EXPECT_TRUE(result.missing.empty());
    EXPECT_EQ(ExportDestinationPath(context, Out(L"A\\B.DDS")), Out(L"A\\B.DDS"));
}

// In lowercase mode the whole destination path is lowercased, "Vira Work" included. A second,
// different source that maps to the same lowercase name is refused as a collision and the first
// file's bytes stay.
TEST_F(ExportCopy, LowercaseNamesNeverOverwriteAndCatchCollisions) {
    lowercase = true;
    const std::wstring first = Source(L"one\\Tree\\A.DDS", "first");
    const std::wstring second = Source(L"two\\tree\\a.dds", "second");
    const std::wstring target = Out(L"vira work\\tree\\a.dds");
    EXPECT_EQ(ExportDestinationPath(context, Out(L"Vira Work\\Tree\\A.DDS")), target);

    EXPECT_TRUE(Copy(first, Out(L"Vira Work\\Tree\\A.DDS")));
    EXPECT_FALSE(Copy(second, Out(L"vira work\\tree\\a.dds")));
    // The same file again, also under another spelling, is in place already: no copy, no count.
    EXPECT_TRUE(Copy(first, Out(L"vira work\\TREE\\a.dds")));
    // This names the first source with other letter case and a "." step. It counts as the same
    // file already in place, so the call succeeds without a copy.
    EXPECT_TRUE(Copy(JoinPath(sources, L"ONE\\tree\\.\\a.dds"), Out(L"Vira Work\\Tree\\A.DDS")));
    EXPECT_EQ(ReadFileBytes(target), "first");

    // A file that was there before the export registered its name is left alone.
    ASSERT_TRUE(WriteFileBytes(Out(L"vira work\\old.dds"), "old"));
    EXPECT_FALSE(Copy(second, Out(L"Vira Work\\Old.DDS")));
    EXPECT_EQ(ReadFileBytes(Out(L"vira work\\old.dds")), "old");
    // A registered name whose copy has gone is not copied again.
    ASSERT_TRUE(DeleteFileW(target.c_str()));
    EXPECT_FALSE(Copy(first, Out(L"Vira Work\\Tree\\A.DDS")));

    // Only the first copy is counted. The missing list keeps the refusals in call order: the
    // collision, the file that was there before the export, then the registered name whose copy
    // was deleted.
    EXPECT_EQ(result.filesCopied, 1);
    EXPECT_EQ(result.missing, (Lines{L"Lowercase filename collision: " + target,
                                     L"Output already exists: " + Out(L"vira work\\old.dds"),
                                     L"Lowercase filename collision: " + target}));
}

// Refused destinations: two climbs above Out with "..", a file beside Out, a name with an
// alternate data stream suffix, a root of another drive, and Out itself. Each leaves exactly one
// "Unsafe destination:" line.
TEST_F(ExportCopy, DestinationsOutsideTheOutputRootAreRefused) {
    const std::wstring source = Source(L"x.dds", "x");
    const std::wstring destinations[] = {
        Out(L"..\\Escaped.dds"), Out(L"a\\..\\..\\Escaped.dds"),
        folder / L"Escaped.dds", Out(L"a\\b.dds:stream"),
        L"C:\\Escaped.dds",      out,
    };
    for (const std::wstring& destination : destinations) {
        result.missing.clear();
        EXPECT_FALSE(Copy(source, destination)) << destination;
        EXPECT_EQ(result.missing, (Lines{L"Unsafe destination: " + destination}));
    }
    EXPECT_FALSE(FileExists(folder / L"Escaped.dds"));
    EXPECT_FALSE(FileExists(L"C:\\Escaped.dds"));
    EXPECT_EQ(result.filesCopied, 0);
}

// Sources that are absent, on a network share or a folder are refused, and each is listed by its
// bare source path with no prefix.
TEST_F(ExportCopy, MissingNetworkAndCancelledSources) {
    const std::wstring present = Source(L"x.dds", "x");
    const std::wstring absent = JoinPath(sources, L"absent.dds");
    const std::wstring network = L"\\\\server\\share\\x.dds";
    EXPECT_FALSE(Copy(absent, Out(L"a.dds")));
    EXPECT_FALSE(Copy(network, Out(L"b.dds")));
    EXPECT_FALSE(Copy(sources, Out(L"c.dds")));  // a folder
    EXPECT_EQ(result.missing, (Lines{absent, network, sources}));

    // With cancel returning true, the copy fails and sets cancelled. It adds no missing line and
    // writes no file.
    cancel = [] { return true; };
    EXPECT_FALSE(Copy(present, Out(L"x.dds")));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.missing.size(), 3u);
    EXPECT_FALSE(FileExists(Out(L"x.dds")));
}

// A DXT1 header whose linear size is 0: the repair writes 8 x 8 / 16 blocks x 8 bytes = 32.
std::string DamagedDds() {
    // The four-byte magic comes first; the 31 little-endian words after it make the 124-byte
    // header.
    std::string bytes = "DDS ";
    // The fifth word of the table lands at byte 20, the linear size the repair fills in, and it is
    // 0 here.
    const std::uint32_t header[31] = {124, 0x81007, 8, 8, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 4, 0x31545844};
    for (std::uint32_t value : header) AppendLittleEndian(bytes, value);
    // Overwrites word 26 of the header, at byte 4 + 4 * 26 = 108.
    StoreLittleEndian(bytes, 4 + 4 * 26, std::uint32_t{0x1000});  // caps
    // The 32 payload bytes match the size the repair is expected to write.
    return bytes + std::string(32, '\x55');
}

// The repaired list names the destination as it was passed, relative to the output root and in its
// own case, while the file is written under the lowercase path. The source keeps its damaged
// bytes.
TEST_F(ExportCopy, RepairsDdsHeadersInTheCopyOnly) {
    lowercase = true;
    const std::wstring source = Source(L"Bad.DDS", DamagedDds());
    EXPECT_TRUE(Copy(source, Out(L"vira work\\Tex\\Bad.DDS")));
    EXPECT_EQ(result.repairedDdsHeaders, (Lines{L"vira work\\Tex\\Bad.DDS"}));
    EXPECT_EQ(ReadFileBytes(source), DamagedDds());
    const std::string copy = ReadFileBytes(Out(L"vira work\\tex\\bad.dds"));
    ByteView view(copy);
    std::uint32_t linearSize = 0;
    // Reads the linear size back from byte 20 of the copy; it must now be 32.
    ASSERT_TRUE(view.U32(20, linearSize));
    EXPECT_EQ(linearSize, 32u);
    EXPECT_EQ(result.filesCopied, 1);
}

// Shown by the cases: in the IFL file the name line is lowercased but the line starting with "#"
// is not. In the mse file the quoted name is lowercased but the text after ";" is not. Text
// holding a NUL byte and the gr2 file are copied unchanged. Every output name goes through
// LowercaseExportPath, and every source keeps its bytes.
TEST_F(ExportCopy, LowercaseModeRewritesTextDependenciesOnly) {
    lowercase = true;
    const std::string binaryText("Texture \"A.DDS\"\0", 16);
    const struct {
        std::wstring name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {L"Water.IFL", "Water01.DDS\r\n# Frame.DDS\r\n", "water01.dds\r\n# Frame.DDS\r\n"},
        {L"Fire.mse", "Texture \"Flame.DDS\" ; Old.DDS\n", "Texture \"flame.dds\" ; Old.DDS\n"},
        {L"Binary.txt", binaryText, binaryText},
        {L"Mesh.gr2", "Texture \"A.DDS\"", "Texture \"A.DDS\""},
    };
    for (const auto& c : cases) {
        const std::wstring source = Source(c.name, c.bytes);
        EXPECT_TRUE(Copy(source, Out(c.name))) << c.name;
        EXPECT_EQ(ReadFileBytes(Out(LowercaseExportPath(c.name))), c.expected) << c.name;
        EXPECT_EQ(ReadFileBytes(source), c.bytes);
    }
    EXPECT_EQ(result.filesCopied, 4);
    EXPECT_TRUE(result.missing.empty());
}

// Host links made by the CTest fixture export_link_fixture: Out\link leads to the folder
// outside beside Out, Out\flink to the file outside\f.txt.
TEST(ExportCopyLinks, NoCopyOrFolderGoesThroughALinkOutOfTheExport) {
    // The CTest fixture passes its folder in this variable; without it the test skips instead of
    // failing.
    const char* fixture = std::getenv("DIVOZE_EXPORT_LINK_FIXTURE");
    if (fixture == nullptr) GTEST_SKIP() << "runs as the CTest test export_link_copy";
    // Each byte of the variable is widened to one wchar_t.
    const std::wstring base(fixture, fixture + std::char_traits<char>::length(fixture));
    const std::wstring out = JoinPath(base, L"Out");
    const std::wstring outside = JoinPath(base, L"outside");
    TempFolder sources;
    const std::wstring source = sources / L"x.dds";
    ASSERT_TRUE(WriteFileBytes(source, "new"));

    // Both modes run against the same links, each with its own registry and result. So a name
    // registered in the first pass cannot affect the second.
    for (bool lowercase : {false, true}) {
        std::function<bool()> cancel;
        LowercaseNameRegistry registry;
        MapExportResult result;
        result.outputFolder = out;
        ExportCopyContext context{cancel, result, lowercase, registry};
        // Two destinations go through the folder link, one of them a level deeper, and one is the
        // file link itself.
        const std::wstring throughLinks[] = {JoinPath(out, L"link\\x.dds"), JoinPath(out, L"link\\sub\\x.dds"),
                                             JoinPath(out, L"flink")};
        for (const std::wstring& destination : throughLinks) {
            EXPECT_FALSE(CopyExportFile(context, WrittenPath::ChosenByUser(source), destination)) << destination;
        }
        // A plain subfolder of Out is still accepted, so the refusals above come from the links
        // and not from the root.
        EXPECT_TRUE(CopyExportFile(context, WrittenPath::ChosenByUser(source),
                                   JoinPath(out, lowercase ? L"inside\\lower.dds" : L"inside\\x.dds")));
        EXPECT_EQ(result.filesCopied, 1);
        // The exact refusal lines are compared only in the mode that keeps names as given.
        if (!lowercase) {
            EXPECT_EQ(result.missing,
                      (Lines{L"Unsafe destination: " + throughLinks[0], L"Unsafe destination: " + throughLinks[1],
                             L"Unsafe destination: " + throughLinks[2]}));
        }
    }
    // Nothing reached the outside folder: no copied file, no created subfolder, and f.txt keeps
    // its bytes.
    EXPECT_FALSE(FileExists(JoinPath(outside, L"x.dds")));
    EXPECT_FALSE(IsDirectory(JoinPath(outside, L"sub")));
    EXPECT_EQ(ReadFileBytes(JoinPath(outside, L"f.txt")), "outside\n");
}

}  // namespace
}  // namespace qor
