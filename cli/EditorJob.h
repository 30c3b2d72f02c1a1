#pragma once
// Pictures, minimaps and the shadow bake need the editor's renderer: the console program
// writes a job file, starts the editor with "--job" and that file, waits, and embeds the
// result object the editor wrote.
//
// Job file: UTF-8 lines ending in CR LF: "result=" + the result file, "assets=" + the asset
// root, then the step lines ("key=field|field|..."), which the editor runs in file order.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// How long a job may run; a time-out message names `seconds`.
struct JobTimeout {
    std::uint32_t seconds = 900;
    std::uint32_t waitMilliseconds = 900000;
};

// From the last "--timeout" value, else 900 s. Fails (exit 1) when it is not a whole number
// or not 10..86400.
JobTimeout ParseJobTimeout(const ParsedArgs& args);

// Fails (exit 1) when the value holds a line break or "|": in a job line it could add steps
// or shift the fields of its own step.
void CheckJobField(const std::wstring& value);
// The path absolute and normal, as every path in a job file is: the editor runs in its own
// folder. Fails as CheckJobField.
std::wstring JobPath(const std::wstring& path);

struct EditorProcessEnd {
    bool timedOut = false;
    std::uint32_t exitCode = 0;  // 4 when it was ended at the time-out
};

// Starts `editorExe` "--job" `jobFile` in the editor's folder and waits up to
// `waitMilliseconds`; then ends it with exit code 4 and waits up to 5 s more. Fails (exit 3)
// when the program cannot be started.
EditorProcessEnd RunEditorProcess(const std::wstring& editorExe, const std::wstring& jobFile,
                                  std::uint32_t waitMilliseconds);

// Runs one job of `stepLines` and returns {"ok": editor exit code 0, "job": the editor's
// result object as it wrote it}; `exitCode` becomes 0 or 3. Fails (exit 3) when the editor is
// missing, cannot be started, runs past the time-out or leaves no complete result object.
JsonValue RunEditorJob(const CliContext& context, const std::vector<std::wstring>& stepLines, const ParsedArgs& args,
                       std::int32_t& exitCode);
// The same with the time-out already chosen.
JsonValue RunEditorJobWithTimeout(const CliContext& context, const std::vector<std::wstring>& stepLines,
                                  const JobTimeout& timeout, std::int32_t& exitCode);

}  // namespace qor::cli
