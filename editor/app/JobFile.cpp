/*
 * Reads a job file as key=value lines, splits a value into '|' separated fields and reads numbers
 * from them, then collects each step's outcome as JSON and writes the result file. A step is
 * started by BeginJobStep, filled with Set calls and handed to FinishJobStep, which moves it into
 * state.steps and clears state.allOk on failure. JobResultText then serialises that shared state
 * with an optional map name, and WriteJobResultFile writes the text through a temporary file and a
 * rename.
 */
#include "editor/app/JobFile.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "assets/WideText.h"
#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor {

// Blank lines, lines starting with '#' and lines without '=' are skipped; the key is the text
// before the first '=', so "a=b=c" gives key "a" and value "b=c", with no trimming of spaces.
std::vector<JobEntry> ParseJobEntries(std::string_view bytes) {
    std::vector<JobEntry> entries;
    for (const TextLine& textLine : SplitLinesKeepingEnds(bytes)) {
        std::string_view line = textLine.text;
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        entries.push_back({std::string(line.substr(0, equals)), Utf8ToWide(line.substr(equals + 1))});
    }
    return entries;
}

// An unreadable file yields empty bytes, which ParseJobEntries turns into no entries.
std::string ReadJobFileBytes(const std::wstring& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) bytes.clear();
    return bytes;
}

std::vector<std::wstring> SplitJobValue(const std::wstring& value) {
    std::vector<std::wstring> fields;
    // An empty value has no fields, yet "a|" has two, "a" and an empty one, and "a||b" has three.
    if (value.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = value.find(L'|', start);
        fields.push_back(value.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    return fields;
}

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The length of the decimal number at the start of the text (sign, digits, point, digits,
// exponent), 0 when there is none. Hexadecimal, "inf" and "nan" are not numbers here.
std::size_t DecimalNumberLength(const std::wstring& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == L'.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // A sign or point without digits is no number, so "-" and "." give 0; an exponent counts only
    // with digits after it, so "1e" has length 1 and "2e+5x" length 4.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

float JobFieldFloat(const std::vector<std::wstring>& fields, std::size_t index, float fallback) {
    if (index >= fields.size() || fields[index].empty()) return fallback;
    const std::size_t length = DecimalNumberLength(fields[index]);
    // Text that starts with no number gives 0, not the fallback, which only a missing or empty
    // field gets; e.g. "12.5px" reads as 12.5 and "abc" as 0.
    if (length == 0) return 0.0f;
    // Only ASCII remains, so a narrow copy parses the same in the program's "C" locale.
    const std::string number(fields[index].begin(), fields[index].begin() + static_cast<std::ptrdiff_t>(length));
    return std::strtof(number.c_str(), nullptr);
}

int JobFieldWhole(const std::vector<std::wstring>& fields, std::size_t index, int fallback) {
    // Truncates toward zero and clamps to the int range: "3.9" gives 3, "-2.7" gives -2, "1e20"
    // gives the int maximum.
    const double value = std::trunc(static_cast<double>(JobFieldFloat(fields, index, static_cast<float>(fallback))));
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

JsonValue JsonWideText(const std::wstring& text) { return JsonValue::FromText(WideToUtf8(text)); }

// Replaces whatever step held with a new object whose "step" key names the kind of step.
void BeginJobStep(JsonValue& step, const std::string& key) {
    step = JsonValue::MakeObject();
    step.Set("step", JsonValue::FromText(key));
}

// A failure without text still records "failed" as its error; a success records a message only
// when there is text.
void FinishJobStep(JobRunState& state, JsonValue& step, bool success, const std::wstring& text) {
    step.Set("ok", JsonValue::FromBool(success));
    if (!success) {
        step.Set("error", JsonWideText(text.empty() ? L"failed" : text));
        state.allOk = false;
    } else if (!text.empty()) {
        step.Set("message", JsonWideText(text));
    }
    // The step is moved into the list, so the caller's step must not be used after this.
    state.steps.Push(std::move(step));
}

std::string JobResultText(const JobRunState& state, const std::wstring& mapName) {
    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(state.allOk));
    if (!mapName.empty()) result.Set("map", JsonWideText(mapName));
    // The steps appear in the order FinishJobStep received them, after "ok" and the optional map
    // name.
    result.Set("steps", state.steps);
    std::string text;
    result.Serialize(text, 0, false);
    text += '\n';
    return text;
}

bool WriteJobResultFile(const std::wstring& path, std::string_view text) {
    if (path.empty()) return false;
    // The console program may read the result the moment the editor ends: it must find the
    // old file or the whole new one, never a half-written one.
    const std::wstring temporary = path + L".qor-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    unsigned long error = 0;
    // The temporary name includes the process id, so two editors writing to the same path use
    // different files; on any failure the temporary is deleted and false is returned.
    if (!WriteWholeFile(temporary, text, WriteMode::kTruncateAndFlush, error) ||
        !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace qor
