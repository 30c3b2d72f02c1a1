#pragma once
// Whether a source text of the interface is translated in the current language.

#include <string>

#include "core/Translation.h"

namespace qor {

// Never empty, and in every language but English different from its source text.
inline bool TextLocalized(const std::wstring& code, const std::wstring& source) {
    if (TranslateExact(source).empty()) return false;
    return code == L"en" || TranslateExact(source) != source;
}

}  // namespace qor
