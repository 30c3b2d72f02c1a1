/*
 * Reads the picture size and output path options of the render commands, and writes angles for job
 * fields. A size is given as "W" or "WxH". An output path is made absolute, refused when it names
 * a device or does not end in .png, and checked as a job field; then its folder is created.
 */
#include "cli/PictureOptions.h"

#include <filesystem>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/EditorJob.h"
#include "cli/PathForms.h"
#include "core/FileIo.h"

namespace qor::cli {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::int64_t kSmallestSide = 16;
constexpr std::int64_t kLargestSide = 8192;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// "C:\..." or "C:/...", or a network path; "C:name" is relative to that drive's current folder
// and counts as relative here.
bool IsAbsoluteText(const std::wstring& text) {
    if (text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == L':' && IsSeparator(text[2])) return true;
    return text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]);
}

bool IsPictureSide(std::int64_t side) { return side >= kSmallestSide && side <= kLargestSide; }

}  // namespace

PictureSize ParseImageSize(const std::wstring& text, std::int32_t defaultWidth, std::int32_t defaultHeight) {
    if (text.empty()) return {defaultWidth, defaultHeight};
    // Lower-casing lets "640X480" split at the same place as "640x480".
    const std::size_t x = ToLowerCase(text).find(L'x');
    // Both sides are read before either is range-checked.
    const std::int64_t width = ParseWholeNumber(x == std::wstring::npos ? text : text.substr(0, x), "--size");
    // Without an "x" the picture is square: "512" gives 512 by 512.
    const std::int64_t height = x == std::wstring::npos ? width : ParseWholeNumber(text.substr(x + 1), "--size");
    if (!IsPictureSide(width) || !IsPictureSide(height)) {
        ThrowCliError("--size must be between 16x16 and 8192x8192", kExitUsage);
    }
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

std::wstring PrepareImageOutputPath(const std::wstring& text, const std::wstring& baseFolder) {
    // With base "C:\out", a relative "shots\a.png" is placed under C:\out. With an empty base,
    // AbsoluteNormalPath resolves it against the current folder.
    const std::wstring joined = IsAbsoluteText(text) || baseFolder.empty() ? text : JoinPath(baseFolder, text);
    const std::wstring path = AbsoluteNormalPath(joined);
    // Both the joined text and its absolute form are checked for device names.
    RefuseDeviceOutput(joined, path);
    // The extension comparison ignores case, so ".PNG" passes.
    if (ToLowerCase(std::filesystem::path(path).extension().wstring()) != L".png") {
        ThrowCliError("pictures are written as .png: " + Utf8FromWide(text), kExitUsage);
    }
    CheckJobField(path);
    std::error_code ignored;
    // Errors are ignored here, for example when the folder already exists.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return path;
}

double NumberOptionOr(const ParsedArgs& args, const std::wstring& name, double fallback) {
    // The option name, converted to UTF-8, labels the parse error.
    return args.HasOption(name) ? ParseNumber(args.OptionValue(name), Utf8FromWide(name)) : fallback;
}

// 180 degrees gives pi, written out by NumberText.
std::wstring RadiansText(double degrees) { return NumberText(degrees * kPi / 180.0); }

}  // namespace qor::cli
