/*
 * Builds the thrown cli::Error values: Message collects translated fixed parts and verbatim values
 * in call order, and the wide form converts the collected text to UTF-8 before throwing.
 */
#include "cli/CliErrors.h"

#include "cli/CliText.h"
#include "core/Translation.h"

namespace qor::cli {

void ThrowCliError(const std::string& messageUtf8, std::int32_t exitCode) { throw Error{messageUtf8, exitCode}; }

Message& Message::Fixed(const std::wstring& sourceText) {
    text_ += Translate(sourceText);
    return *this;
}

Message& Message::Value(const std::wstring& text) {
    text_ += text;
    return *this;
}

void ThrowCliErrorWide(const Message& message, std::int32_t exitCode) {
    ThrowCliError(Utf8FromWide(message.Text()), exitCode);
}

}  // namespace qor::cli
