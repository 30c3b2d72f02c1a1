// The test banner of capture mode: a GIF named by REVIZER_CAPTURE_BANNER is shown in the
// header strip of the real program's capture, and a file beyond the decoder's limit is refused
// from its size alone.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/online/BannerGif.h"
#include "editor/online/UpdateServer.h"
#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/GifFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Green with a blue square at (1, 1) .. (40, 40).
std::vector<std::uint8_t> TestBannerGif() {
    test::GifFrame frame = test::FullGifFrame(414, 60, 1);
    frame.innerSize = 40;
    frame.inner = 2;
    return test::BuildGif(414, 60, {frame});
}

// Sets a variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        ok_ = SetEnvironmentVariableW(name, value.c_str()) != FALSE;
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    bool ok() const { return ok_; }

private:
    const wchar_t* name_;
    bool ok_ = false;
};

TEST(DivozeMapEditorCapture, ShowsTheCaptureBannerInTheHeaderStrip) {
    TempFolder folder;
    const std::wstring exe = test::CopyEditor(folder.Path());
    const std::wstring gif = folder / L"banner.gif";
    ASSERT_TRUE(test::WriteFileBytes(gif, Text(TestBannerGif())));
    ASSERT_TRUE(CreateDirectoryW((folder / L"capture").c_str(), nullptr));
    const std::wstring capture = folder / L"capture\\banner.png";
    test::EditorRun run;
    {
        const ScopedVariable ui(L"REVIZER_CAPTURE_UI", capture);
        const ScopedVariable banner(L"REVIZER_CAPTURE_BANNER", gif);
        ASSERT_TRUE(ui.ok() && banner.ok());
        run = test::RunEditor(exe, L"");
    }
    EXPECT_EQ(run.exitCode, 0u);
    test::Picture picture;
    ASSERT_TRUE(test::ReadPng(capture, picture));
    ASSERT_EQ(picture.width, 1440);
    ASSERT_EQ(picture.height, 900);

    auto layout = MakeQuietApp();
    layout->ClientWidth = 1440;
    layout->ClientHeight = 900;
    layout->LayoutUi();
    const int left = static_cast<int>(layout->BannerRect.left);
    const int top = static_cast<int>(layout->BannerRect.top);
    ASSERT_EQ(static_cast<int>(layout->BannerRect.right) - left, 414);
    // The frame is copied texel for texel: its colours come out exactly.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[] = {
        {left + 1, top + 1, 0xFF0000FFu},     // the square's first pixel
        {left + 40, top + 40, 0xFF0000FFu},   // and its last
        {left + 41, top + 41, 0xFF00FF00u},
        {left, top, 0xFF00FF00u},             // the picture's corners
        {left + 413, top + 59, 0xFF00FF00u},
        {left + 207, top + 30, 0xFF00FF00u},
        {left - 2, top + 30, 0xFF171D26u},    // the header beside the strip
    };
    for (const Probe& p : probes) EXPECT_EQ(picture.At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// Exactly the decoder's limit is read and shown; one byte more is refused before the file is
// read, so that a huge file (here a sparse 1.5 GiB one, more than a 32-bit process could hold)
// costs nothing.
TEST(CaptureBanner, AFileBeyondTheDecodersLimitIsRefusedUnread) {
    TempFolder folder;
    const std::wstring path = folder / L"banner.gif";
    std::vector<std::uint8_t> bytes = TestBannerGif();
    bytes.resize(kBannerGifMaxBytes, 0);  // trailing bytes after the GIF's end
    ASSERT_TRUE(test::WriteFileBytes(path, Text(bytes)));
    const ScopedVariable variable(L"REVIZER_CAPTURE_BANNER", path);
    ASSERT_TRUE(variable.ok());

    auto app = MakeQuietApp();
    app->PublishCaptureBanner();
    const auto published = app->Banners.Published();
    ASSERT_NE(published, nullptr);
    ASSERT_EQ(published->size(), 1u);
    const BannerImage& image = (*published)[0];
    EXPECT_EQ(image.slot, 1);
    EXPECT_EQ(image.imageAddress, SiteBaseUrl() + L"banner/banner1.gif");
    EXPECT_EQ(image.link, std::wstring(L"https://") + UpdateServerHost());
    EXPECT_EQ(image.label, L"Banner test");
    ASSERT_EQ(image.frames.size(), 1u);
    EXPECT_EQ(image.frames[0].pixels[20 * kBannerWidth + 20], 0xFF0000FFu);

    bytes.push_back(0);
    ASSERT_TRUE(test::WriteFileBytes(path, Text(bytes)));
    auto beyond = MakeQuietApp();
    beyond->PublishCaptureBanner();
    EXPECT_EQ(beyond->Banners.Published(), nullptr);

    {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size{};
        size.QuadPart = 1536LL * 1024 * 1024;
        const bool grown = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
        ASSERT_TRUE(grown);
    }
    auto huge = MakeQuietApp();
    huge->PublishCaptureBanner();
    EXPECT_EQ(huge->Banners.Published(), nullptr);
}

}  // namespace
}  // namespace qor
