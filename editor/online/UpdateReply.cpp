/*
 * Validates the update server's reply strictly: a marker line naming one of two forms, then at
 * most one tab-separated record and only empty lines after it. LineCursor splits at LF,
 * SplitAtTabs splits the record, StrictUtf8ToWide converts fields, and ParseVersionTriple checks
 * the version that UpdateStateForReply compares with the program's own. Any deviation rejects the
 * whole reply and leaves reply empty.
 */
#include "editor/online/UpdateReply.h"

#include <regex>
#include <vector>

#include "editor/online/UpdateServer.h"

namespace qor {

namespace {

constexpr std::string_view kMarker1 = "PELLWICK_UPDATE 1";
constexpr std::string_view kMarker2 = "PELLWICK_UPDATE 2";

// Hands out the text line by line, split at LF alone.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        // For "a\n" it yields "a" then ends; for "" it yields one empty line; for "a\n\n" it
        // yields "a" and then one empty line.
        if (position_ > text_.size() || (position_ == text_.size() && !atStart_)) return false;
        const std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) {
            line = text_.substr(position_);
            // Moving one past the end marks the last unterminated line as consumed.
            position_ = text_.size() + 1;
            return true;
        }
        line = text_.substr(position_, end - position_);
        position_ = end + 1;
        atStart_ = false;
        return true;
    }
    // True when every line still to come is empty.
    bool RestIsEmpty() {
        std::string_view line;
        while (Next(line)) {
            if (!line.empty()) return false;
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    // An empty text still holds one (empty) line; a final LF ends the last line without
    // beginning another.
    bool atStart_ = true;
};

std::vector<std::string_view> SplitAtTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        // A trailing tab yields a final empty field, and an empty line yields one empty field.
        start = tab + 1;
    }
}

}  // namespace

std::wstring StrictUtf8ToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        unsigned length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            // Lead bytes 0x80 to 0xC1 and 0xF5 upwards are refused; 0xC0 and 0xC1 could only start
            // overlong forms.
            return std::wstring();
        }
        if (bytes.size() - i < length) return std::wstring();
        for (unsigned k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::wstring();
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, values above U+10FFFF and surrogate code points are refused; any error
        // returns an empty string, which callers must treat as invalid.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::wstring();
        if (code >= 0x10000) {
            // U+1F600 becomes 0xF600 after subtracting, giving the pair 0xD83D 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(code));
        }
        i += length;
    }
    return out;
}

bool ParseVersionTriple(const std::wstring& text, std::array<unsigned, 3>& numbers) {
    static const std::wregex pattern(LR"((0|[1-9][0-9]{0,4})\.(0|[1-9][0-9]{0,4})\.(0|[1-9][0-9]{0,4}))",
                                     std::regex::ECMAScript);
    std::wsmatch match;
    // Each part is 0 or up to five digits without a leading zero, so 1.02.3 fails; 99999 passes
    // the pattern but fails the range check below.
    if (!std::regex_match(text, match, pattern)) return false;
    std::array<unsigned, 3> read{};
    for (int k = 0; k < 3; ++k) {
        unsigned value = 0;
        for (wchar_t digit : match[k + 1].str()) value = value * 10 + static_cast<unsigned>(digit - L'0');
        if (value > 65535) return false;
        read[k] = value;
    }
    numbers = read;
    return true;
}

int UpdateStateForReply(const UpdateReply& reply) {
    std::array<unsigned, 3> announced{};
    std::array<unsigned, 3> own{};
    if (!ParseVersionTriple(reply.version, announced) || !ParseVersionTriple(kProgramVersion, own)) return 2;
    // std::array compares lexicographically, so 1.10.0 is newer than 1.9.5; an unreadable version
    // counts as up to date.
    return announced > own ? 3 : 2;
}

bool ParseUpdateReply(std::string_view bytes, UpdateReply& reply) {
    reply = UpdateReply();
    if (bytes.size() > kUpdateReplyMaxBytes || bytes.find('\0') != std::string_view::npos) return false;
    LineCursor lines(bytes);
    std::string_view marker;
    if (!lines.Next(marker)) return false;
    const bool secondForm = marker == kMarker2;
    if (marker != kMarker1 && !secondForm) return false;

    std::string_view record;
    // A marker line alone is a valid reply with no version and no notice.
    if (!lines.Next(record)) return true;
    if (record.empty()) return lines.RestIsEmpty();

    const std::vector<std::string_view> fields = SplitAtTabs(record);
    // The second form has version, site address and notice; the first has five fields, of which
    // only the first and last are read.
    if (fields.size() != (secondForm ? 3u : 5u)) return false;
    UpdateReply read;
    read.version = StrictUtf8ToWide(fields.front());
    read.notice = StrictUtf8ToWide(fields.back());
    std::array<unsigned, 3> numbers{};
    if (!ParseVersionTriple(read.version, numbers)) return false;
    // The notice limit applies to its raw UTF-8 bytes, not to the converted length.
    if (read.notice.empty() || fields.back().size() > kUpdateNoticeMaxBytes) return false;
    if (read.notice.find_first_of(L"\r\n\t") != std::wstring::npos) return false;
    // In the second form the middle field must equal the site base address exactly.
    if (secondForm && StrictUtf8ToWide(fields[1]) != SiteBaseUrl()) return false;
    if (!lines.RestIsEmpty()) return false;
    reply = std::move(read);
    return true;
}

}  // namespace qor
