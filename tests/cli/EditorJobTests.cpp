// Editor jobs against the stand-in editor: the job file it is given, how it is started and
// waited for, and what becomes of its result.

#include <gtest/gtest.h>
#include <windows.h>

#include "cli/CliArgs.h"
#include "cli/Dispatch.h"
#include "cli/EditorJob.h"
#include "cli/JsonSyntax.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/cli/StandInEditorFixture.h"

namespace qor::cli {
namespace {

using qor::cli::test::ErrorOf;
using qor::cli::test::StandInEditor;

// Builds a context whose asset root lies in the StandInEditor's temp folder as vira work; the job
// file's assets line is checked against this path.
CliContext ContextFor(const StandInEditor& editor) {
    CliContext context;
    context.cliFolder = editor.temp.Path();
    context.editorFolder = editor.folder;
    context.editorExe = editor.exe;
    context.assetRoot = editor.temp / L"vira work";
    return context;
}

// Gives the same limit in seconds and in milliseconds to wait: Seconds(900) gives 900 and 900000.
JobTimeout Seconds(std::uint32_t seconds) { return {seconds, seconds * 1000}; }

TEST(EditorJob, WritesTheJobFileStartsTheEditorAndEmbedsItsResult) {
    StandInEditor editor;
    editor.Control(0);
    // The long map name checks that pretty output still leaves the editor's object on one line.
    const std::string object =
        "{\"ok\":true,\"map\":\"C:\\\\maps\\\\a folder name that makes the envelope wrap\",\"steps\":[{\"step\":"
        "\"map\",\"ok\":true}]}";
    // Trailing line breaks and blanks are not part of the object; a byte order mark is dropped.
    editor.Result("\xEF\xBB\xBF" + object + "\r\n \r\n");
    // -1 shows whether the call set the exit code.
    std::int32_t exitCode = -1;
    const JsonValue result = RunEditorJobWithTimeout(
        ContextFor(editor), {L"map=C:\\maps\\d\u00e9j\u00e0 vu", L"shadows=1"}, Seconds(900), exitCode);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(JsonText(result, false), "{\"ok\":true,\"job\":" + object + "}");
    // Pretty output keeps the editor's object as it wrote it.
    EXPECT_EQ(JsonText(result, true), "{\n  \"ok\": true,\n  \"job\": " + object + "\n}");

    // The job file as the StandInEditor received it: CRLF line ends, the result path first, then
    // the asset root, then the given lines in order with the map path in UTF-8.
    const std::string job = editor.Received(L"received-job.txt");
    ASSERT_FALSE(job.empty());
    EXPECT_EQ(job.substr(job.size() - 2), "\r\n");
    const std::vector<std::string> lines = qor::cli::test::JobLines(job);
    ASSERT_EQ(lines.size(), 4u);
    // The result file lies in the job folder, named job-<process id>-... and ending in .json.
    const std::string stem = Utf8FromWide(editor.jobFolder) + "\\job-" + std::to_string(GetCurrentProcessId()) + "-";
    EXPECT_EQ(lines[0].rfind("result=" + stem, 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), ".json");
    EXPECT_EQ(lines[1], "assets=" + Utf8FromWide(editor.temp / L"vira work"));
    EXPECT_EQ(lines[2], "map=C:\\maps\\d\xC3\xA9j\xC3\xA0 vu");
    EXPECT_EQ(lines[3], "shadows=1");

    // Both paths quoted, so the blanks in them survive; the editor runs in its own folder.
    const std::string jobFile = lines[0].substr(7, lines[0].size() - 7 - 5) + ".txt";
    EXPECT_EQ(editor.Received(L"received-command-line.txt"),
              "\"" + Utf8FromWide(editor.exe) + "\" --job \"" + jobFile + "\"");
    EXPECT_EQ(editor.Received(L"received-folder.txt"), Utf8FromWide(editor.folder));
    // The missing job folder was made, and both job files are gone again.
    EXPECT_TRUE(editor.JobFolderIsEmpty());
}

TEST(EditorJob, WhatTheEditorLeavesDecidesTheOutcome) {
    const char* noResult = "the editor job ended without a result (exit code ";
    const char* noResultEnd = "); DirectX 9 or the map may have failed to load";
    // Each case starts a new StandInEditor with an exit code and an optional result. Every outcome
    // here ends in exit code 3, and the job folder must be empty afterwards.
    const struct {
        int editorExit;
        const char* result;  // null: the editor writes none
        std::int32_t exitCode;
        std::string output;  // the job's JSON, or the error message
    } cases[] = {
        // Failed steps: the editor's report is embedded with "ok" false.
        {2, "{\"ok\":false,\"steps\":[{\"step\":\"shadows\",\"ok\":false,\"error\":\"failed\"}]}", 3,
         "{\"ok\":false,\"job\":{\"ok\":false,\"steps\":[{\"step\":\"shadows\",\"ok\":false,\"error\":\"failed\"}]}}"},
        {0, nullptr, 3, std::string(noResult) + "0" + noResultEnd},
        {1, nullptr, 3, std::string(noResult) + "1" + noResultEnd},
        {0, " {\"ok\":true}", 3, std::string(noResult) + "0" + noResultEnd},
        // Cut short or followed by more: embedding it would break the console's own JSON.
        {0, "{\"ok\":true,\"steps\":[", 3, std::string(noResult) + "0" + noResultEnd},
        {0, "{\"ok\":true}\r\n{\"ok\":false}", 3, std::string(noResult) + "0" + noResultEnd},
        {7, "[]", 3, std::string(noResult) + "7" + noResultEnd},
    };
    for (const auto& c : cases) {
        StandInEditor editor;
        editor.Control(c.editorExit);
        if (c.result) editor.Result(c.result);
        std::int32_t exitCode = -1;
        std::string output;
        // A job that fails throws Error; its message and exit code take the place of the output.
        try {
            output =
                JsonText(RunEditorJobWithTimeout(ContextFor(editor), {L"shadows=1"}, Seconds(900), exitCode), false);
        } catch (const Error& error) {
            output = error.message;
            exitCode = error.exitCode;
        }
        EXPECT_EQ(exitCode, c.exitCode) << c.output;
        EXPECT_EQ(output, c.output);
        EXPECT_TRUE(editor.JobFolderIsEmpty()) << c.output;
    }
}

TEST(EditorJob, ResultMustBeOneWholeObject) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"{}", true},
        {"{\"a\":[1,-2.5e+3,0.5,true,false,null,\"\\u00e9\\n\\\"\"],\"b\":{\"c\":{}}}", true},
        {"{\"a\" : 1 }\t\r\n", true},
        {"{\"a\":\"d\xC3\xA9j\xC3\xA0\"}", true},
        {"", false},
        {"[]", false},
        {" {}", false},
        {"{}}", false},
        {"{\"a\":1,}", false},
        {"{\"a\"}", false},
        {"{a:1}", false},
        {"{\"a\":01}", false},
        {"{\"a\":1.}", false},
        {"{\"a\":tru}", false},
        {"{\"a\":\"x\ny\"}", false},  // a raw line break inside a string
        {"{\"a\":\"\\x\"}", false},   // an unknown escape
        {"{\"a\":\"\xC3\"}", false},  // not UTF-8
        {"{\"a\":\"x}", false},       // an open string
    };
    // A single object with optional trailing blanks is accepted. Not accepted: a leading blank, an
    // array, trailing text, a trailing comma, a leading zero, a bare trailing dot and malformed
    // strings.
    for (const auto& c : cases) EXPECT_EQ(IsSingleJsonObject(c.text), c.accepted) << c.text;
    // A NUL byte after the object counts as trailing text.
    EXPECT_FALSE(IsSingleJsonObject(std::string_view("{}\0", 3)));

    // 100000 nested arrays are refused while 200 are accepted, so nesting depth is limited
    // somewhere in between.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(IsSingleJsonObject(deep));
    const std::string nested = "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_TRUE(IsSingleJsonObject(nested));
}

TEST(EditorJob, EndsAnEditorThatRunsPastTheTimeOut) {
    StandInEditor editor;
    // The StandInEditor runs past the 200 ms wait given to RunEditorProcess, which ends it and
    // reports exit code 4.
    editor.Control(0, 60000);
    editor.Result("{\"ok\":true}");

    const EditorProcessEnd end = RunEditorProcess(editor.exe, editor.temp / L"job.txt", 200);
    EXPECT_TRUE(end.timedOut);
    EXPECT_EQ(end.exitCode, 4u);

    // The result the editor wrote before it was ended does not count.
    std::int32_t exitCode = -1;
    const Error error = ErrorOf([&] {
        // JobTimeout{10, 200}: the message names 10 s, while the actual wait is only 200 ms, so
        // the test ends quickly.
        RunEditorJobWithTimeout(ContextFor(editor), {L"shadows=1"}, JobTimeout{10, 200}, exitCode);
    });
    EXPECT_EQ(error.exitCode, 3);
    EXPECT_EQ(error.message, "the editor job did not finish within 10 s (use --timeout)");
    EXPECT_TRUE(editor.JobFolderIsEmpty());
}

TEST(EditorJob, TimeoutOption) {
    // Without --timeout the job waits 900 s.
    EXPECT_EQ(ParseJobTimeout(ParseArguments({L"bake-shadows"})).seconds, 900u);
    EXPECT_EQ(ParseJobTimeout(ParseArguments({L"bake-shadows"})).waitMilliseconds, 900000u);
    for (const auto& [text, seconds] : {std::pair{L"10", 10u}, std::pair{L"86400", 86400u}}) {
        // With --timeout given twice, the last one counts; both ends of 10..86400 are accepted.
        const JobTimeout timeout = ParseJobTimeout(ParseArguments({L"x", L"--timeout", L"5", L"--timeout", text}));
        EXPECT_EQ(timeout.seconds, seconds);
        EXPECT_EQ(timeout.waitMilliseconds, seconds * 1000);
    }
    const struct {
        const wchar_t* text;
        std::string message;
    } refused[] = {
        {L"9", "--timeout must be 10..86400 seconds"},  {L"0", "--timeout must be 10..86400 seconds"},
        {L"-5", "--timeout must be 10..86400 seconds"}, {L"86401", "--timeout must be 10..86400 seconds"},
        {L"10.5", "--timeout must be a whole number"},  {L"soon", "--timeout: 'soon' is not a number"},
    };
    // Each refused value is a usage error with exit code 1.
    for (const auto& c : refused) {
        const Error error = ErrorOf([&] { ParseJobTimeout(ParseArguments({L"x", L"--timeout", c.text})); });
        EXPECT_EQ(error.exitCode, 1);
        EXPECT_EQ(error.message, c.message);
    }
}

TEST(EditorJob, FailsBeforeTheEditorRuns) {
    StandInEditor editor;
    editor.Control(0);
    editor.Result("{}");
    std::int32_t exitCode = -1;

    CliContext missing = ContextFor(editor);
    missing.editorExe = editor.temp / L"no editor\\DivozeMapEditor.exe";
    // A missing editor gives exit code 3, and the message shows the path that was looked for.
    Error error = ErrorOf([&] { RunEditorJobWithTimeout(missing, {L"shadows=1"}, Seconds(900), exitCode); });
    EXPECT_EQ(error.exitCode, 3);
    EXPECT_EQ(error.message, "DivozeMapEditor.exe not found: " + Utf8FromWide(missing.editorExe) +
                                 " (put DivozeCli.exe next to it or use --editor)");

    // A line break or "|" in the asset root would add steps; nothing is written then.
    for (const std::wstring root : {L"C:\\vira\r\nsave=1", L"C:\\vira|work"}) {
        CliContext context = ContextFor(editor);
        context.assetRoot = root;
        error = ErrorOf([&] { RunEditorJobWithTimeout(context, {L"shadows=1"}, Seconds(900), exitCode); });
        EXPECT_EQ(error.exitCode, 1);
        EXPECT_EQ(error.message,
                  "a path for an editor job must not contain a line break or '|': " + Utf8FromWide(root));
    }
    // The same check applies to the job's own lines, and the job folder is never made.
    error =
        ErrorOf([&] { RunEditorJobWithTimeout(ContextFor(editor), {L"map=C:\\m\nsave=1"}, Seconds(900), exitCode); });
    EXPECT_EQ(error.exitCode, 1);
    EXPECT_FALSE(qor::test::FileExists(editor.jobFolder));

    // A file where the job folder belongs.
    ASSERT_TRUE(qor::test::WriteFileBytes(editor.jobFolder, "in the way"));
    // The job file cannot be written when a file holds the job folder's name. The result is exit
    // code 3, the editor never starts and the exit code keeps -1.
    error = ErrorOf([&] { RunEditorJobWithTimeout(ContextFor(editor), {L"shadows=1"}, Seconds(900), exitCode); });
    EXPECT_EQ(error.exitCode, 3);
    EXPECT_EQ(error.message.rfind("cannot write the job file " + Utf8FromWide(editor.jobFolder) + "\\job-", 0), 0u)
        << error.message;
    EXPECT_FALSE(editor.Started());
    EXPECT_EQ(exitCode, -1);
}

TEST(EditorJob, AProgramThatCannotStartLeavesNoJobFile) {
    StandInEditor editor;
    // A two-byte file holding only MZ cannot be started. The start failure gives exit code 3 and
    // leaves the job folder empty.
    ASSERT_TRUE(qor::test::WriteFileBytes(editor.exe, "MZ"));
    std::int32_t exitCode = -1;
    const Error error =
        ErrorOf([&] { RunEditorJobWithTimeout(ContextFor(editor), {L"shadows=1"}, Seconds(900), exitCode); });
    EXPECT_EQ(error.exitCode, 3);
    EXPECT_EQ(error.message.rfind("could not start DivozeMapEditor.exe (error ", 0), 0u) << error.message;
    EXPECT_TRUE(editor.JobFolderIsEmpty());
}

}  // namespace
}  // namespace qor::cli
