#pragma once
// Sets the interface language for one test and puts English back afterwards.

#include "core/Translation.h"

namespace qor::test {

class LanguageScope {
public:
    explicit LanguageScope(const wchar_t* code) { SetLanguage(code); }
    ~LanguageScope() { SetLanguage(L"en"); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

}  // namespace qor::test
