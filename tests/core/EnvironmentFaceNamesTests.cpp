// Skybox face names through their one resolution: each chosen file is written in a form that
// the environment's reader, from where each copy of the script lies, resolves to that same file,
// or it is refused; and a script taken from another folder keeps naming the files it named.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnvironmentFaceNames.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "tests/support/CodePageNames.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Two client folders and a root below a folder named "vira work", each with a
// demo_sky_top.dds of its own pixels; a map whose folders hold files of the same names as the
// root's, where a name that is right only to the byte would find them instead.
class EnvironmentFaces : public testing::Test {
protected:
    void SetUp() override {
        for (const std::wstring& file :
             {root_ + L"\\environment\\demo_sky_top.dds", other_, innerRoot_ + L"\\environment\\demo_sky_top.dds",
              map_ + L"\\sky_top.dds", beside_, map_ + L"\\environment\\demo_sky_top.dds",
              map_ + L"\\environment\\sky_top.dds", exportMap_ + L"\\sky_top.dds"}) {
            ASSERT_TRUE(WriteFileBytes(file, WideToAnsi(file)));  // each file its own pixels
        }
    }

    // Every folder that a copy of the map's environment is written to.
    std::vector<std::wstring> CopyFolders() const { return {map_, map_ + L"\\environment", exportMap_}; }

    // The face text for `file` in a script in `folder` reads back there as that very file, or
    // there is none.
    void ExpectReadsBackOrRefused(const std::wstring& root, const std::wstring& file, bool writable) {
        for (const std::wstring& folder : CopyFolders()) {
            SCOPED_TRACE(WideToAnsi(folder));
            const std::string text = EnvironmentFaceText(file, std::string(), root, folder);
            if (!writable) {
                EXPECT_EQ(text, "");
                continue;
            }
            ASSERT_NE(text, "");
            const std::wstring read = ResolveEnvironmentFile(root, folder, AnsiToWideWithFallback(text));
            EXPECT_TRUE(NamesSameFile(read, file)) << text << " read as " << WideToAnsi(read);
            EXPECT_EQ(ReadFileBytes(read), ReadFileBytes(file)) << text;
        }
    }

    TempFolder temp_;
    std::wstring root_ = temp_ / L"client\\vira work";
    std::wstring other_ = temp_ / L"other\\vira work\\environment\\demo_sky_top.dds";
    std::wstring innerRoot_ = temp_ / L"outer\\vira work\\inner";
    std::wstring map_ = temp_ / L"maps\\m";
    std::wstring exportMap_ = temp_ / L"exports\\m";
    std::wstring beside_ = temp_ / L"imported\\beside.dds";
};

TEST_F(EnvironmentFaces, EachChosenFileReadsBackFromEveryCopyOrIsRefused) {
    struct Row {
        const char* what;
        std::wstring root;
        std::wstring file;
        bool writableWithoutShortForms;
    };
    std::vector<Row> rows = {
        {"under the root", root_, root_ + L"\\environment\\demo_sky_top.dds", true},
        {"another client folder", root_, other_, true},
        {"root below a folder named vira work", innerRoot_, innerRoot_ + L"\\environment\\demo_sky_top.dds", true},
        {"in the map folder", root_, map_ + L"\\sky_top.dds", true},
        {"beside an imported environment", root_, beside_, true},
    };
    for (const test::CodePageName& name : test::kCodePageNames) {
        const std::wstring file = root_ + L"\\" + name.name + L"\\front.dds";
        ASSERT_TRUE(WriteFileBytes(file, "front of " + WideToAnsi(file)));
        rows.push_back({"a name of the code page table", root_, file, name.narrow != nullptr});
    }
    for (const bool shortForms : {false, true}) {
        // Under this Wine every existing file has a short form; a Windows volume may have none.
        const test::ScopedShortPathSource source(shortForms ? nullptr : &test::NoShortPath);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ": " + WideToAnsi(row.file) + (shortForms ? " (short forms)" : ""));
            ExpectReadsBackOrRefused(row.root, row.file, shortForms || row.writableWithoutShortForms);
        }
    }
}

// A face whose own bytes still name its file keeps them; bytes that name another file from
// where the copy lies do not.
TEST_F(EnvironmentFaces, OwnBytesAreKeptOnlyWhereTheyStillNameTheFile) {
    const std::wstring top = root_ + L"\\environment\\demo_sky_top.dds";
    const std::string own = "D:\\Vira Work\\environment\\demo_sky_top.tga";  // read as the root's .dds
    EXPECT_EQ(EnvironmentFaceText(top, own, root_, map_), own);
    // From the map folder "environment\demo_sky_top.dds" is the decoy beside the map.
    EXPECT_EQ(EnvironmentFaceText(top, "environment\\demo_sky_top.dds", root_, map_), WideToAnsi(top));
    EXPECT_EQ(EnvironmentFaceText(map_ + L"\\sky_top.dds", "sky_top.dds", root_, map_), "sky_top.dds");
    EXPECT_EQ(EnvironmentFaceText(map_ + L"\\sky_top.dds", "sky_top.dds", root_, exportMap_),
              WideToAnsi(map_ + L"\\sky_top.dds"));
}

TEST_F(EnvironmentFaces, AScriptTakenFromAnotherFolderNamesTheSameFilesFromTheNewOne) {
    const std::string head = "Group SkyBox\r\n{\r\n";
    const std::string kept =
        "    topfacefilename \"d:\\vira work\\environment\\demo_sky_top.dds\"\r\n"
        "    leftfacefilename \"gone.dds\"\r\n"
        "    # frontfacefilename \"beside.dds\"\r\n"
        "    List Stars\r\n    {\r\n        frontfacefilename \"beside.dds\"\r\n    }\r\n"
        "}\r\n";
    const std::string text = head + "\tFrontFaceFileName \"beside.dds\" \r\n" + kept;

    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    const RelocatedEnvironment moved = RelocateEnvironmentText(text, root_, temp_ / L"imported", map_);
    EXPECT_EQ(moved.text, head + "\tFrontFaceFileName \"" + WideToAnsi(beside_) + "\" \r\n" + kept);
    EXPECT_EQ(moved.FirstRefused(), L"");

    // A file that no text names from the new folder is left out, and said.
    const std::wstring unnamed = temp_ / L"imp\u5730\u56fe\\beside.dds";
    ASSERT_TRUE(WriteFileBytes(unnamed, "x"));
    const RelocatedEnvironment refused = RelocateEnvironmentText(text, root_, temp_ / L"imp\u5730\u56fe", map_);
    EXPECT_EQ(refused.text, head + "\tFrontFaceFileName \"\" \r\n" + kept);
    EXPECT_EQ(refused.refusedFaces[0], unnamed);
    EXPECT_EQ(refused.FirstRefused(), unnamed);
}

}  // namespace
}  // namespace qor
