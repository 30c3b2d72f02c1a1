#pragma once
// The job file that DivozeCli writes for a headless editor run, and the result file that
// the run writes back. The runner itself is EditorApp::RunJob (JobRunner.cpp).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"

namespace qor {

// One "key=value" line of a job file, in file order.
struct JobEntry {
    std::string key;     // the bytes before the first "=", compared exactly
    std::wstring value;  // the rest, decoded from UTF-8, untrimmed
};

// Lines split at LF with one CR dropped; empty lines, "#" comments and lines without "=" are
// skipped.
std::vector<JobEntry> ParseJobEntries(std::string_view bytes);

// The whole job file as bytes; empty when it is missing or cannot be read.
std::string ReadJobFileBytes(const std::wstring& path);

// The value split at every "|": an empty value gives no fields, "a||b" an empty middle field
// and "a|" an empty last one.
std::vector<std::wstring> SplitJobValue(const std::wstring& value);

// `fallback` for a missing or empty field; otherwise the decimal number the field begins
// with (point as separator, trailing text ignored), 0 when it begins with none.
float JobFieldFloat(const std::vector<std::wstring>& fields, std::size_t index, float fallback);
// JobFieldFloat truncated toward zero, saturated to the int range so that a huge field
// cannot overflow the conversion.
int JobFieldWhole(const std::vector<std::wstring>& fields, std::size_t index, int fallback);

// What one run has reported so far.
struct JobRunState {
    std::wstring resultPath;
    bool allOk = true;
    bool mapLoaded = false;
    JsonValue steps = JsonValue::MakeArray();
};

// A step object that begins with "step": key.
void BeginJobStep(JsonValue& step, const std::string& key);
// Adds "ok" and "error" (a failure; "failed" when the text is empty) or "message" (a success
// with a text), appends the step to the run's list and clears allOk on failure.
void FinishJobStep(JobRunState& state, JsonValue& step, bool success, const std::wstring& text);

// The result object in one compact line with its LF: "ok", "map" when `mapName` is not empty,
// "steps".
std::string JobResultText(const JobRunState& state, const std::wstring& mapName);
// Writes the text as it is into a temporary file beside the path and moves it over the path;
// false (and no file left behind) when that fails.
bool WriteJobResultFile(const std::wstring& path, std::string_view text);

// A JSON string of wide text (unpaired surrogates become U+FFFD).
JsonValue JsonWideText(const std::wstring& text);

}  // namespace qor
