#pragma once
// The report files of capture mode: one key, "=", a value and a line feed per line.

#include <fstream>
#include <ios>
#include <ostream>
#include <string>

namespace qor {

// Writes "key=1" or "key=0" and a line feed into the report it holds.
struct WriteFlagLine {
    std::ostream& report;
    void operator()(const char* key, bool flag) const { report << key << '=' << (flag ? '1' : '0') << '\n'; }
};

// A report opened anew (an existing file is truncated), which other processes may read and
// write while it is open. Text mode turns every line feed into CR LF; `flushEach` flushes after
// every insertion. A file that cannot be created gives a failed stream whose writes are lost.
std::ofstream OpenReportStream(const std::wstring& path, bool textMode, bool flushEach);

}  // namespace qor
