#pragma once
// Timing helpers shared by the benchmark programs.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace qor::bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The middle value: steadier than the mean when Wine or the machine hiccups.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A folder name under the temporary folder, private to this run.
inline std::wstring BenchmarkWorkFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"divoze-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
}

}  // namespace qor::bench
