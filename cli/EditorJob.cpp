/*
 * Runs one editor job from start to end. The asset root and the step lines are checked for
 * characters that would break the line format, then written to a newly named job file in the
 * temporary folder. The editor is started with that file and waited for. Afterwards the result
 * file named in the job is read and both files are deleted. Only a result that is a single JSON
 * object is embedded, as raw text beside an ok flag. A time-out kills the editor and fails, as
 * does a missing result; the editor's exit code decides between kExitOk and kExitJobFailed.
 */
#include "cli/EditorJob.h"

#include <windows.h>

#include <filesystem>

#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/JsonSyntax.h"
#include "cli/PathForms.h"
#include "core/FileIo.h"

namespace qor::cli {

namespace {

// Bounds of --timeout in seconds: ten seconds up to one day.
constexpr std::int64_t kShortestTimeout = 10;
constexpr std::int64_t kLongestTimeout = 86400;
// Exit code given to a killed editor; GetExitCodeProcess then reports it.
constexpr UINT kTerminatedExitCode = 4;
// After the kill, waits at most this long for the process to end.
constexpr DWORD kGraceMilliseconds = 5000;

void RequireEditorProgram(const CliContext& context) {
    if (!IsRegularFile(context.editorExe)) {
        ThrowCliError("DivozeMapEditor.exe not found: " + Utf8FromWide(context.editorExe) +
                          " (put DivozeCli.exe next to it or use --editor)",
                      kExitJobFailed);
    }
}

bool HasLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

std::wstring TemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    // The buffer holds MAX_PATH characters plus the terminator. A longer path, or a failure, gives
    // an empty folder.
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

struct JobFiles {
    std::wstring job;
    std::wstring result;
};

JobFiles NameJobFiles() {
    const std::wstring folder = JoinPath(TemporaryFolder(), L"DivozeCli");
    std::error_code ignored;
    // Errors are ignored here; a folder that could not be made shows up as a failed write of the
    // job file.
    std::filesystem::create_directories(std::filesystem::path(folder), ignored);
    // The process id and the tick count keep two runs apart; the .txt job and the .json result
    // share the stem.
    const std::wstring stem = L"job-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(static_cast<unsigned long long>(GetTickCount64()));
    return {JoinPath(folder, stem + L".txt"), JoinPath(folder, stem + L".json")};
}

// The whole file in one write; old content is replaced.
bool WriteJobFile(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file; other processes may read it meanwhile.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    DWORD written = 0;
    // Checked before the cast so that a size above MAXDWORD is never truncated; a short write also
    // fails.
    return bytes.size() <= MAXDWORD &&
           WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::string JobFileText(const std::wstring& resultPath, const std::wstring& assetRoot,
                        const std::vector<std::wstring>& stepLines) {
    // Every path is UTF-8 and every line ends in CR LF, the last step included.
    std::string text = "result=" + Utf8FromWide(resultPath) + "\r\nassets=" + Utf8FromWide(assetRoot) + "\r\n";
    for (const std::wstring& line : stepLines) text += Utf8FromWide(line) + "\r\n";
    return text;
}

// The result file without the line breaks and blanks at its end; empty when there is none.
std::string ReadJobResult(const std::wstring& path) {
    if (!IsRegularFile(path)) return std::string();
    std::string text = ReadWholeFile(path);
    // Trims CR, LF and space from the end only; a file of nothing else becomes empty.
    const std::size_t end = text.find_last_not_of("\r\n ");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace

JobTimeout ParseJobTimeout(const ParsedArgs& args) {
    JobTimeout timeout;
    // Without --timeout, the struct's defaults stand.
    if (!args.HasOption(L"--timeout")) return timeout;
    const std::int64_t seconds = ParseWholeNumber(args.OptionValue(L"--timeout"), "--timeout");
    if (seconds < kShortestTimeout || seconds > kLongestTimeout) {
        ThrowCliError("--timeout must be 10..86400 seconds", kExitUsage);
    }
    timeout.seconds = static_cast<std::uint32_t>(seconds);
    // The longest time-out, 86,400 s, gives 86,400,000 ms, which fits in 32 bits.
    timeout.waitMilliseconds = timeout.seconds * 1000;
    return timeout;
}

void CheckJobField(const std::wstring& value) {
    if (HasLineBreak(value) || value.find(L'|') != std::wstring::npos) {
        ThrowCliError("a path for an editor job must not contain a line break or '|': " + Utf8FromWide(value),
                      kExitUsage);
    }
}

std::wstring JobPath(const std::wstring& path) {
    CheckJobField(path);
    return AbsoluteNormalPath(path);
}

EditorProcessEnd RunEditorProcess(const std::wstring& editorExe, const std::wstring& jobFile,
                                  std::uint32_t waitMilliseconds) {
    // Both paths are quoted so that spaces survive; the string stays non-const because
    // CreateProcessW may write into the command line.
    std::wstring commandLine = L"\"" + editorExe + L"\" --job \"" + jobFile + L"\"";
    const std::wstring folder = std::filesystem::path(editorExe).parent_path().wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(editorExe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        const DWORD error = GetLastError();
        ThrowCliError("could not start DivozeMapEditor.exe (error " + std::to_string(error) + ")", kExitJobFailed);
    }
    // Only the process handle is needed, for the wait and the exit code.
    CloseHandle(process.hThread);
    EditorProcessEnd end;
    if (WaitForSingleObject(process.hProcess, waitMilliseconds) == WAIT_TIMEOUT) {
        end.timedOut = true;
        TerminateProcess(process.hProcess, kTerminatedExitCode);
        WaitForSingleObject(process.hProcess, kGraceMilliseconds);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    end.exitCode = exitCode;
    return end;
}

JsonValue RunEditorJob(const CliContext& context, const std::vector<std::wstring>& stepLines, const ParsedArgs& args,
                       std::int32_t& exitCode) {
    RequireEditorProgram(context);
    return RunEditorJobWithTimeout(context, stepLines, ParseJobTimeout(args), exitCode);
}

JsonValue RunEditorJobWithTimeout(const CliContext& context, const std::vector<std::wstring>& stepLines,
                                  const JobTimeout& timeout, std::int32_t& exitCode) {
    RequireEditorProgram(context);
    const std::wstring assetRoot = JobPath(context.assetRoot);
    for (const std::wstring& line : stepLines) {
        if (HasLineBreak(line))
            ThrowCliError("a job line must not contain a line break: " + Utf8FromWide(line), kExitUsage);
    }

    const JobFiles files = NameJobFiles();
    if (!WriteJobFile(files.job, JobFileText(files.result, assetRoot, stepLines))) {
        ThrowCliError("cannot write the job file " + Utf8FromWide(files.job), kExitJobFailed);
    }
    EditorProcessEnd end;
    // At this point only the job file exists, so a failed start deletes it and rethrows the same
    // error.
    try {
        end = RunEditorProcess(context.editorExe, files.job, timeout.waitMilliseconds);
    } catch (const Error&) {
        DeleteFileW(files.job.c_str());
        throw;
    }
    // Read before both files are deleted. The deletions run whether the job timed out, failed or
    // left a result.
    const std::string resultText = ReadJobResult(files.result);
    DeleteFileW(files.job.c_str());
    DeleteFileW(files.result.c_str());

    if (end.timedOut) {
        ThrowCliError("the editor job did not finish within " + std::to_string(timeout.seconds) + " s (use --timeout)",
                      kExitJobFailed);
    }
    // Anything but one whole object would break the JSON that the console prints around it.
    if (!IsSingleJsonObject(resultText)) {
        ThrowCliError("the editor job ended without a result (exit code " + std::to_string(end.exitCode) +
                          "); DirectX 9 or the map may have failed to load",
                      kExitJobFailed);
    }
    // Any non-zero editor exit maps to kExitJobFailed, even though a result object came back.
    exitCode = end.exitCode == 0 ? kExitOk : kExitJobFailed;
    JsonValue job;
    // The result text, just checked by IsSingleJsonObject, is stored verbatim as a Raw value.
    job.kind = JsonKind::Raw;
    job.text = resultText;
    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(end.exitCode == 0));
    result.Set("job", std::move(job));
    return result;
}

}  // namespace qor::cli
