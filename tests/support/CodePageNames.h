#pragma once
// Folder names that a save or an export may have to write into a game file, with the bytes each
// must be written as in code page 1252 (the test prefix's). Where a name has none, a best-fit
// conversion would still give a look-alike: '\' for a fullwidth backslash, '/' for a
// division slash, '.' for a fullwidth full stop, so that the text names another file or, through
// ".." or a leading "\\", another place. Such a name must be refused.

namespace qor::test {

struct CodePageName {
    const wchar_t* name;
    const char* narrow;  // null: no text names it
};

inline constexpr CodePageName kCodePageNames[] = {
    {L"demo_valley", "demo_valley"},
    {L"demo_h\u00fctte",
     "demo_h\xfc"
     "tte"},
    {L"demo\uff3cvalley", nullptr},
    {L"demo\u2215valley", nullptr},
    {L"dv\uff3c\uff0e\uff0e\uff3c\uff0e\uff0e\uff3coutside", nullptr},
    {L"\uff3c\uff3c127.0.0.1\uff3cshare", nullptr},  // best fit: a network path
    {L"demo\u5730\u56fe", nullptr},
};

}  // namespace qor::test
