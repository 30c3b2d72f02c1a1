#pragma once
// The picture size and picture path options of the render commands.

#include <cstdint>
#include <string>

#include "cli/CliArgs.h"

namespace qor::cli {

struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// "" gives the defaults; "512" is 512 x 512; "640x480" (or "640X480") is width x height.
// Fails (exit 1) on a side that is not a whole number or not 16..8192.
PictureSize ParseImageSize(const std::wstring& text, std::int32_t defaultWidth, std::int32_t defaultHeight);

// The absolute, normal path of a picture to be written: a relative text is taken against
// `baseFolder` when one is given, else against the current folder. Fails (exit 1) unless it
// ends in ".png" and is fit for a job line. Creates the picture's folder (errors are left to
// the editor's render step to report).
std::wstring PrepareImageOutputPath(const std::wstring& text, const std::wstring& baseFolder);

// The number given with the option `name`, else `fallback`. Fails (exit 1) on a value that is
// not a number.
double NumberOptionOr(const ParsedArgs& args, const std::wstring& name, double fallback);

// Degrees as radians, written for a job field.
std::wstring RadiansText(double degrees);

}  // namespace qor::cli
