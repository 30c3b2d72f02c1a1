/*
 * Wraps the shared text converters for the console program and reads the user's operation and view
 * files. ReadOperationLines gets the bytes through ReadWholeFile, which strips a UTF-8 byte order
 * mark, then splits and filters the lines before decoding each one as UTF-8.
 */
#include "cli/CliText.h"

#include <windows.h>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor::cli {

std::string Utf8FromWide(const std::wstring& text) { return WideToUtf8(text); }

std::wstring WideFromUtf8(const std::string& text) { return DecodeCodePage(CP_UTF8, text); }

std::wstring WideFromAnsi(const std::string& text) { return DecodeCodePage(CP_ACP, text); }

std::vector<std::wstring> SplitQuotedWords(const std::wstring& line, std::vector<bool>* quoted) {
    std::vector<std::wstring> words;
    std::wstring word;
    bool started = false;
    bool wordQuoted = false;
    bool inQuotes = false;
    // endWord pushes only a started word, so runs of blanks add nothing. A quote marks the word
    // started even with no characters in it: `a "" b` gives three words, the middle one empty.
    const auto endWord = [&] {
        if (started) {
            words.push_back(word);
            if (quoted) quoted->push_back(wordQuoted);
        }
        word.clear();
        started = false;
        wordQuoted = false;
    };
    for (const wchar_t c : line) {
        if (c == L'"') {
            inQuotes = !inQuotes;
            started = true;
            wordQuoted = true;
        } else if (inQuotes || (c != L' ' && c != L'\t')) {
            word += c;
            started = true;
        } else {
            endWord();
        }
    }
    if (inQuotes) ThrowCliError("missing closing quote in: " + Utf8FromWide(line), kExitUsage);
    endWord();
    return words;
}

std::string ReadWholeFile(const std::wstring& path) {
    std::string bytes;
    if (!qor::ReadWholeFile(path, bytes)) ThrowCliError("cannot read " + Utf8FromWide(path), kExitFailed);
    // Only a text of at least three bytes can start with the three-byte mark.
    if (bytes.size() > 2 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    return bytes;
}

std::vector<std::wstring> ReadOperationLines(const std::wstring& path) {
    const std::string bytes = ReadWholeFile(path);
    std::vector<std::wstring> lines;
    for (const TextLine& line : SplitLinesKeepingEnds(bytes)) {
        std::string_view text = line.text;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const std::size_t first = text.find_first_not_of(" \t");
        // A line of only blanks gives npos and is skipped; "  # note" is a comment too, because
        // the test is on the first non-blank character.
        if (first == std::string_view::npos || text[first] == '#') continue;
        lines.push_back(WideFromUtf8(std::string(text.substr(first))));
    }
    return lines;
}

}  // namespace qor::cli
