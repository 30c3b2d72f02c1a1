/*
 * Turns the text of a banner list into checked entries. ParseBannerList requires the marker as the
 * whole first line, then gives each later line to ParseLine, which splits it with SplitEightFields
 * and checks the fields through IsAllowedBannerImageUrl, IsAllowedLink and IsValidShownPart. The
 * set of slots already taken passes from ParseBannerList into every ParseLine call, so the first
 * accepted line for a slot wins. Numbers are read in the classic locale, so "0,5" is never a
 * number.
 */
#include "editor/online/BannerFeed.h"

// windows.h first: winhttp.h builds on it.
// clang-format off
#include <windows.h>
#include <winhttp.h>
// clang-format on

#include <cmath>
#include <locale>
#include <set>
#include <sstream>

#include "editor/online/UpdateReply.h"
#include "editor/online/UpdateServer.h"

namespace qor {
namespace {

// The whole field must be the number (leading white space and a sign are the stream's own).
template <typename T>
bool ReadWholeNumber(const std::string& field, T& value) {
    std::istringstream stream(field);
    stream.imbue(std::locale::classic());
    stream >> value;
    if (stream.fail()) return false;
    // Reading to the end sets eof, so peek reports eof only when nothing followed the number: "12"
    // passes, "12 " and "12px" fail.
    return stream.peek() == std::char_traits<char>::eof();
}

// Accepts exactly eight fields with a non-empty eighth: "1\ta\t\tL\t0\t0\t1\t1" gives eight fields
// with an empty link, while seven fields or two trailing TABs refuse the line.
bool SplitEightFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t begin = 0;
    while (fields.size() < 8) {
        const std::size_t tab = line.find('\t', begin);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(begin));
            begin = line.size();
            break;
        }
        fields.push_back(line.substr(begin, tab - begin));
        begin = tab + 1;
        if (fields.size() == 8) {
            // One TAB after the eighth field is tolerated, nothing more.
            return begin == line.size() && !fields[7].empty();
        }
    }
    return fields.size() == 8 && !fields[7].empty() && begin == line.size();
}

bool ParseLine(const std::string& line, const std::set<int>& slotsTaken, BannerListEntry& entry) {
    std::vector<std::string> fields;
    if (!SplitEightFields(line, fields)) return false;
    int slot = 0;
    // Slots run from 1 to 12, each once; the caller adds a slot to slotsTaken only after the whole
    // line is accepted.
    if (!ReadWholeNumber(fields[0], slot) || slot < 1 || slot > 12 || slotsTaken.count(slot) != 0) return false;
    entry.slot = slot;
    entry.imageAddress = StrictUtf8ToWide(fields[1]);
    entry.link = StrictUtf8ToWide(fields[2]);
    entry.label = StrictUtf8ToWide(fields[3]);
    if (entry.label.empty() || entry.label.size() > 100) return false;
    if (!IsAllowedBannerImageUrl(entry.imageAddress)) return false;
    // An empty link field means no link; a non-empty one must convert to a non-empty string and
    // pass IsAllowedLink, whose parts are not kept here.
    if (!fields[2].empty()) {
        UrlParts parts;
        if (entry.link.empty() || !IsAllowedLink(entry.link, parts)) return false;
    }
    float numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!ReadWholeNumber(fields[4 + i], numbers[i])) return false;
    }
    if (!IsValidShownPart(numbers[0], numbers[1], numbers[2], numbers[3])) return false;
    entry.u = numbers[0];
    entry.v = numbers[1];
    entry.w = numbers[2];
    entry.h = numbers[3];
    return true;
}

}  // namespace

std::vector<BannerListEntry> ParseBannerList(std::string_view text) {
    std::vector<BannerListEntry> entries;
    // Text over the limit gives no entries at all, not its first part.
    if (text.size() > kBannerListMaxBytes) return entries;
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    std::string line;
    if (!std::getline(stream, line) || line != kBannerListMarker) return entries;
    std::set<int> slotsTaken;
    // Stops after twelve accepted entries; refused lines do not count toward that limit.
    while (entries.size() < kBannerListMaxEntries && std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        BannerListEntry entry;
        if (!ParseLine(line, slotsTaken, entry)) continue;
        slotsTaken.insert(entry.slot);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool IsAllowedLink(const std::wstring& url, UrlParts& parts) {
    if (url.empty() || url.size() > 2048) return false;
    if (url.find_first_of(L"\r\n\t ") != std::wstring::npos) return false;
    URL_COMPONENTS components{};
    components.dwStructSize = sizeof(components);
    // A length of -1 with a null pointer makes WinHttpCrackUrl point each component into `url` and
    // set its length.
    components.dwSchemeLength = static_cast<DWORD>(-1);
    components.dwHostNameLength = static_cast<DWORD>(-1);
    components.dwUserNameLength = static_cast<DWORD>(-1);
    components.dwPasswordLength = static_cast<DWORD>(-1);
    components.dwUrlPathLength = static_cast<DWORD>(-1);
    components.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &components)) return false;
    // An explicit other port such as ":8443" fails even with HTTPS.
    if (components.nScheme != INTERNET_SCHEME_HTTPS || components.nPort != 443) return false;
    if (components.lpszHostName == nullptr || components.dwHostNameLength == 0) return false;
    if (components.dwUserNameLength != 0 || components.dwPasswordLength != 0) return false;
    // `parts` is written only after every check passed; a missing path or query leaves that part
    // empty.
    parts.host.assign(components.lpszHostName, components.dwHostNameLength);
    parts.path.assign(components.lpszUrlPath != nullptr ? components.lpszUrlPath : L"",
                      components.lpszUrlPath != nullptr ? components.dwUrlPathLength : 0);
    parts.extra.assign(components.lpszExtraInfo != nullptr ? components.lpszExtraInfo : L"",
                       components.lpszExtraInfo != nullptr ? components.dwExtraInfoLength : 0);
    return true;
}

bool IsAllowedBannerImageUrl(const std::wstring& url) {
    UrlParts parts;
    if (!IsAllowedLink(url, parts)) return false;
    const std::wstring host = UpdateServerHost();
    if (parts.host != host && parts.host != L"www." + host) return false;
    const std::wstring prefix = L"/banner/banner";
    const std::wstring suffix = L".gif";
    const std::wstring& path = parts.path;
    if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::wstring number = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    // The path must be longer than prefix and suffix together, so `number` is never empty; one or
    // two digits, no leading zero: "banner7.gif" gives 7 and passes, "banner07" and "banner13"
    // fail. The query is not checked.
    if (number.size() > 2 || number[0] == L'0') return false;
    int n = 0;
    for (wchar_t c : number) {
        if (c < L'0' || c > L'9') return false;
        n = n * 10 + (c - L'0');
    }
    return n >= 1 && n <= 12;
}

bool IsValidShownPart(float u, float v, float w, float h) {
    if (!std::isfinite(u) || !std::isfinite(v) || !std::isfinite(w) || !std::isfinite(h)) return false;
    // The 1.00001 bound lets a sum such as 0.3 + 0.7 pass when float rounding puts it just above
    // 1.
    return u >= 0.0f && v >= 0.0f && w >= 0.001f && h >= 0.001f && u + w <= 1.00001f && v + h <= 1.00001f;
}

}  // namespace qor
