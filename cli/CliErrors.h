#pragma once
// How the console program fails: every failure is thrown as a cli::Error and turned into one
// JSON error object by the dispatcher.

#include <cstdint>
#include <string>

namespace qor::cli {

// The process exit code.
enum CliExitCode : std::int32_t {
    kExitOk = 0,
    kExitUsage = 1,      // wrong usage: parser, option check, unknown command, values out of range
    kExitFailed = 2,     // failed, nothing was saved
    kExitJobFailed = 3,  // the editor job failed
};

// Thrown by value, caught by reference. The edit command rewrites the message and throws again.
struct Error {
    std::string message;  // UTF-8
    std::int32_t exitCode = kExitFailed;
};

[[noreturn]] void ThrowCliError(const std::string& messageUtf8, std::int32_t exitCode);

// A message made of fixed source texts, which are translated into the current language, and
// variable parts (paths, map names, numbers, user words), which are kept exactly: translating
// a whole message would also turn a folder named like a word of the table into that word's
// translation.
class Message {
public:
    Message& Fixed(const std::wstring& sourceText);
    Message& Value(const std::wstring& text);
    const std::wstring& Text() const { return text_; }

private:
    std::wstring text_;
};

[[noreturn]] void ThrowCliErrorWide(const Message& message, std::int32_t exitCode);

}  // namespace qor::cli
