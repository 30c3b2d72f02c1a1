/*
 * Tests that ValidateNewMap accepts a name and size by returning true with an empty error, or
 * rejects them by returning false with exactly one message. The cases also fix the order of
 * checks: size first, then the name's shape, then names reserved by Windows.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/NewMapName.h"

namespace qor {
namespace {

// Each axis takes 1 to 16 inclusive: (1, 16) passes, while 0 or 17 on either axis fails.
constexpr const wchar_t* kSizeMessage = L"Map size must be between 1 and 16 sectors on each axis.";
// Shape covers length 1 to 96, path and wildcard characters, control characters, leading or
// trailing spaces and a trailing dot: "forest." fails, "for.est" passes.
constexpr const wchar_t* kNameMessage =
    L"Enter a map name (1\u201396 characters), without path separators or leading/trailing spaces.";
// Case is ignored and an extension doesn't help ("Nul.map", "LPT9.x"), but "com0", "com10" and
// "console" stay allowed.
constexpr const wchar_t* kReservedMessage = L"This name is reserved by Windows. Choose a different map name.";

TEST(NewMapName, ChecksSizeFirstThenShapeThenReservedNames) {
    struct Case {
        std::wstring name;
        unsigned x, y;
        const wchar_t* error;  // null: accepted
    };
    const Case cases[] = {
        {L"forest", 1, 16, nullptr},
        {L"forest", 0, 4, kSizeMessage},
        {L"forest", 4, 17, kSizeMessage},
        {L"", 0, 0, kSizeMessage},  // the size is checked first
        {L"", 4, 4, kNameMessage},
        {std::wstring(96, L'a'), 4, 4, nullptr},
        {std::wstring(97, L'a'), 4, 4, kNameMessage},
        {L" forest", 4, 4, kNameMessage},
        {L"forest ", 4, 4, kNameMessage},
        {L"forest.", 4, 4, kNameMessage},
        {L"for.est", 4, 4, nullptr},
        {L"a\\b", 4, 4, kNameMessage},
        {L"a/b", 4, 4, kNameMessage},
        {L"a:b", 4, 4, kNameMessage},
        {L"a*b", 4, 4, kNameMessage},
        {L"a?b", 4, 4, kNameMessage},
        {L"a|b", 4, 4, kNameMessage},
        {L"a\"b", 4, 4, kNameMessage},
        {L"a<b>", 4, 4, kNameMessage},
        {std::wstring(L"a\x1f"
                      L"b"),
         4, 4, kNameMessage},
        {L"\u00e4rger", 4, 4, nullptr},
        {L"con", 4, 4, kReservedMessage},
        {L"Nul.map", 4, 4, kReservedMessage},
        {L"com1", 4, 4, kReservedMessage},
        {L"LPT9.x", 4, 4, kReservedMessage},
        {L"com0", 4, 4, nullptr},
        {L"com10", 4, 4, nullptr},
        {L"console", 4, 4, nullptr},
    };
    for (const Case& c : cases) {
        // The error starts non-empty, so a pass shows that ValidateNewMap clears it on success.
        std::wstring error = L"left over";
        const bool ok = ValidateNewMap(c.name, c.x, c.y, error);
        EXPECT_EQ(ok, c.error == nullptr) << testing::PrintToString(c.name);
        EXPECT_EQ(error, c.error ? c.error : L"") << testing::PrintToString(c.name);
    }
}

}  // namespace
}  // namespace qor
