#include "core/NumberText.h"

#include <cstdlib>

namespace qor {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string CapNumberRuns(std::string_view text) {
    // Sized to what is kept: a block the size of a long number would cost more than reading it.
    std::size_t kept = 0;
    std::size_t run = 0;
    for (char c : text) {
        run = IsDigit(c) ? run + 1 : 0;
        if (run <= kMaxNumberChars) ++kept;
    }
    std::string capped;
    capped.reserve(kept);
    run = 0;
    for (char c : text) {
        run = IsDigit(c) ? run + 1 : 0;
        if (run <= kMaxNumberChars) capped.push_back(c);
    }
    return capped;
}

float ReadCappedFloat(std::string_view text, std::size_t& consumed) {
    const std::string window(text.substr(0, kMaxNumberChars));
    char* end = nullptr;
    const float value = std::strtof(window.c_str(), &end);
    consumed = static_cast<std::size_t>(end - window.c_str());
    if (consumed == window.size()) {
        while (consumed < text.size() && IsDigit(text[consumed])) ++consumed;
    }
    return value;
}

}  // namespace qor
