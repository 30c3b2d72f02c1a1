// Reading an effect script into a document, the tokeniser with byte offsets, and the check
// that decides whether a text is an effect script at all.

#include "editor/effects/MseDocument.h"

#include <algorithm>
#include <utility>

#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

bool IsTokenBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Calls `each(start, end)` for the tokens of text[start, end). Returns false when a quote
// stays open; the tokens before it have been handed out.
template <typename Each>
bool ForEachToken(std::string_view text, std::size_t start, std::size_t end, Each each) {
    std::size_t at = start;
    while (true) {
        while (at < end && IsTokenBlank(text[at])) ++at;
        if (at >= end || text[at] == '#') return true;
        if (text[at] == '/' && at + 1 < end && text[at + 1] == '/') return true;
        std::size_t tokenEnd = at;
        if (text[at] == '"') {
            tokenEnd = text.find('"', at + 1);
            if (tokenEnd == std::string_view::npos || tokenEnd >= end) return false;
            ++tokenEnd;
        } else {
            while (tokenEnd < end && !IsTokenBlank(text[tokenEnd])) ++tokenEnd;
        }
        each(at, tokenEnd);
        at = tokenEnd;
    }
}

// The tokens of text[start, end), at most `keep` of them, though the whole line is checked for
// an open quote. A full line is counted first, so that its list takes no spare room: one line
// can hold millions of tokens.
bool CutTokens(std::string_view text, std::size_t start, std::size_t end, std::size_t keep,
               std::vector<MseToken>& tokens) {
    if (keep == kAllMseTokens) {
        std::size_t count = 0;
        ForEachToken(text, start, end, [&count](std::size_t, std::size_t) { ++count; });
        tokens.reserve(count);
    }
    return ForEachToken(text, start, end, [&](std::size_t from, std::size_t to) {
        if (tokens.size() < keep) {
            tokens.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from),
                              text.substr(from, to - from)});
        }
    });
}

bool IsEffectGroupLine(const MseLine& line) {
    if (line.tokens.size() < 2 || ToLowerNarrow(line.tokens[0].text) != "group") return false;
    const std::string name = ToLowerNarrow(line.tokens[1].text);
    return name == "particle" || name == "mesh";
}

// The lines one at a time; `visit` may take the line's contents.
template <typename Visit>
bool ScanMseLines(std::string_view text, Visit visit, bool* wellFormed, std::size_t keep) {
    std::vector<std::string> open;
    std::string pending;
    bool namePending = false;
    bool ok = true;
    MseLine line;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        line.start = static_cast<std::uint32_t>(start);
        line.end = static_cast<std::uint32_t>(end);
        start = end;
        line.tokens.clear();
        line.block.clear();
        if (!CutTokens(text, line.start, line.end, keep, line.tokens)) ok = false;
        if (!open.empty()) line.block = open.back();
        if (!line.tokens.empty()) {
            const std::string first = ToLowerNarrow(line.tokens[0].text);
            if (first == "group" || first == "list") {
                if (line.tokens.size() < 2 || namePending) {
                    ok = false;
                } else {
                    pending = ToLowerNarrow(line.tokens[1].text);
                    namePending = true;
                }
            } else if (first == "{") {
                if (!namePending) {
                    ok = false;
                } else {
                    open.push_back(std::move(pending));
                    pending.clear();
                    namePending = false;
                    line.block = open.back();
                }
            } else if (first == "}") {
                if (open.empty()) {
                    ok = false;
                } else {
                    open.pop_back();
                }
            }
        }
        if (!visit(line)) return false;
    }
    if (wellFormed != nullptr) *wellFormed = ok && open.empty() && !namePending;
    return true;
}

}  // namespace

bool VisitMseLines(std::string_view text, const std::function<bool(const MseLine&)>& visit, bool* wellFormed,
                   std::size_t keep) {
    return ScanMseLines(text, [&visit](MseLine& line) { return visit(line); }, wellFormed, keep);
}

std::vector<MseLine> TokenizeMse(std::string_view text, bool* wellFormed) {
    std::vector<MseLine> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    ScanMseLines(
        text,
        [&lines](MseLine& line) {
            lines.push_back(std::move(line));
            return true;
        },
        wellFormed, kAllMseTokens);
    return lines;
}

bool MseDocument::Read(const std::wstring& path, std::wstring& message) {
    std::string bytes;
    if (!ReadWholeFileAtMost(path, kMseMaxFileBytes, bytes) || bytes.empty()) {
        message = L"MSE-Datei nicht lesbar, leer oder zu groß.";
        return false;
    }
    if (!SetText(std::move(bytes), message)) return false;
    sourcePath = path;
    return true;
}

bool MseDocument::SetText(std::string newText, std::wstring& message) {
    bool wellFormed = false;
    bool hasEffectGroup = false;
    // A NUL refuses the text before anything is cut (a UTF-16 file is full of them), and the
    // block structure needs no more than the first two tokens of a line.
    if (newText.find('\0') == std::string::npos) {
        VisitMseLines(
            newText,
            [&hasEffectGroup](const MseLine& line) {
                hasEffectGroup = hasEffectGroup || IsEffectGroupLine(line);
                return true;
            },
            &wellFormed, 2);
    }
    if (!wellFormed || !hasEffectGroup) {
        message = L"Keine gültige MSE-Datei: Effektgruppen oder Klammern fehlen.";
        return false;
    }
    text = std::move(newText);
    sourcePath.clear();
    message.clear();
    return true;
}

}  // namespace qor
