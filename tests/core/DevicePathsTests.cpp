// Which paths reach a Windows device instead of a file.

#include <gtest/gtest.h>

#include <string>

#include "core/DevicePaths.h"

namespace qor {
namespace {

// Reserved names count in any component, in any case, with an extension, blanks before it, a colon
// or a trailing dot. The superscript digits count as port numbers. A one-character drive prefix,
// even a blank or a colon, does not hide them, and each device namespace prefix counts even with
// nothing after it.
TEST(NamesWindowsDevice, ReservedNamesInAnyComponentAndDeviceNamespaces) {
    const wchar_t* const devices[] = {
        L"NUL", L"con", L"Aux", L"PRN", L"COM1", L"com9", L"LPT1", L"lpt0", L"COM0", L"CONIN$", L"conout$",
        L"COM\u00B9", L"LPT\u00B3",
        // With an extension, blanks before it, a colon or a trailing dot.
        L"NUL.txt", L"con.tar.gz", L"NUL .png", L"NUL:", L"CON.",
        // In any component, with either separator.
        L"x\\CON", L"C:\\maps\\NUL\\server_attr", L"out/aux/a.png", L"C:NUL", L"\\\\server\\share\\com1.dds",
        // After any one character that the system reads as a drive.
        L"1:con", L"1:nul.dds", L" :aux", L"::com1.dds", L"~:conin$", L"\u00E4:PRN",
        // Device namespaces.
        L"\\\\.\\NUL", L"\\\\.\\", L"\\\\.", L"//./C:/out", L"\\\\.\\C:\\out\\a.png", L"\\??\\C:\\out",
        L"\\\\?\\GLOBALROOT\\Device\\Null", L"\\\\?\\Volume{0}\\out", L"\\\\?\\"};
    for (const wchar_t* path : devices) EXPECT_TRUE(NamesWindowsDevice(path)) << path;

    const wchar_t* const files[] = {L"",
                                    L"C:\\maps\\console.txt",
                                    L"CONFIG",
                                    L"nul_x.png",
                                    L"NULL",
                                    L"COM10",
                                    L"LPT",
                                    L"COMA",
                                    L"AUX1",
                                    L"C:\\a.NUL",
                                    L"my con\\a.png",
                                    L"C:\\out\\.\\x",
                                    L"..\\out",
                                    L"\\\\server\\share\\x.png",
                                    L"\\\\?\\C:\\out\\a.png",
                                    L"\\\\?\\UNC\\server\\share\\a.png",
                                    L"C:\\$NUL",
                                    L"CON$",
                                    L"CONIN"};
    for (const wchar_t* path : files) EXPECT_FALSE(NamesWindowsDevice(path)) << path;
}

// A path names no file when it holds a NUL anywhere or reaches a device, also through a .. step; a
// UNC share path, an ordinary path and the empty path do not.
TEST(NamesNoFile, ANulOrADeviceButNotANetworkPath) {
    using namespace std::string_literals;
    const struct {
        std::wstring path;
        bool noFile;
    } cases[] = {{L"C:\\root\\a.dds\0\\..\\b.dds"s, true},
                 {L"\0"s, true},
                 {L"C:\\root\\con.dds", true},
                 {L"C:\\root\\x\\..\\aux.mse", true},
                 {L"com1.spt", true},
                 {L"\\\\host\\share\\x.dds", false},
                 {L"C:\\root\\a.dds", false},
                 {L"", false},
                 {L"C:\\root\\conx.dds", false}};
    for (const auto& test : cases) {
        EXPECT_EQ(NamesNoFile(test.path), test.noFile) << test.path.c_str();
        // HoldsNul must agree with a plain search for a NUL; the failure message prints c_str,
        // which shows only the text before the first NUL.
        EXPECT_EQ(HoldsNul(test.path), test.path.find(L'\0') != std::wstring::npos) << test.path.c_str();
    }
}

}  // namespace
}  // namespace qor
