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

MseToken MakeToken(std::string_view text, std::size_t start, std::size_t end) {
    return MseToken{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start),
                    std::string(text.substr(start, end - start))};
}

// The tokens of text[start, end). Returns false when a quote stays open; the tokens before
// it are kept.
bool CutTokens(std::string_view text, std::size_t start, std::size_t end, std::vector<MseToken>& tokens) {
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
        tokens.push_back(MakeToken(text, at, tokenEnd));
        at = tokenEnd;
    }
}

bool IsEffectGroupLine(const MseLine& line) {
    if (line.tokens.size() < 2 || ToLowerNarrow(line.tokens[0].text) != "group") return false;
    const std::string name = ToLowerNarrow(line.tokens[1].text);
    return name == "particle" || name == "mesh";
}

}  // namespace

bool VisitMseLines(std::string_view text, const std::function<bool(const MseLine&)>& visit, bool* wellFormed) {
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
        if (!CutTokens(text, line.start, line.end, line.tokens)) ok = false;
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

std::vector<MseLine> TokenizeMse(std::string_view text, bool* wellFormed) {
    std::vector<MseLine> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    VisitMseLines(
        text,
        [&lines](const MseLine& line) {
            lines.push_back(line);
            return true;
        },
        wellFormed);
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
    VisitMseLines(
        newText,
        [&hasEffectGroup](const MseLine& line) {
            hasEffectGroup = hasEffectGroup || IsEffectGroupLine(line);
            return true;
        },
        &wellFormed);
    if (!wellFormed || !hasEffectGroup || newText.find('\0') != std::string::npos) {
        message = L"Keine gültige MSE-Datei: Effektgruppen oder Klammern fehlen.";
        return false;
    }
    text = std::move(newText);
    sourcePath.clear();
    message.clear();
    return true;
}

}  // namespace qor
