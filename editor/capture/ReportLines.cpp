// Report streams of capture mode.

#include "editor/capture/ReportLines.h"

#include <filesystem>

namespace qor {

std::ofstream OpenReportStream(const std::wstring& path, bool textMode, bool flushEach) {
    // The runtime opens files without denying other processes any access.
    std::ios::openmode mode = std::ios::out | std::ios::trunc;
    if (!textMode) mode |= std::ios::binary;
    std::ofstream report(std::filesystem::path(path), mode);
    if (flushEach) report << std::unitbuf;
    return report;
}

}  // namespace qor
