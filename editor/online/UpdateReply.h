#pragma once
// The update server's reply: its strict reader and the version compare. Whatever breaks a
// rule is refused whole, never repaired.

#include <array>
#include <string>
#include <string_view>

namespace qor {

// Version and notice of the reply's record; both empty when the reply carried none.
struct UpdateReply {
    std::wstring version;
    std::wstring notice;
};

constexpr std::size_t kUpdateReplyMaxBytes = 16384;
constexpr std::size_t kUpdateNoticeMaxBytes = 3000;

// `reply` is emptied first; false when any rule of the reply format fails.
bool ParseUpdateReply(std::string_view bytes, UpdateReply& reply);
// "major.minor.patch" without leading zeros, each number at most 65535.
bool ParseVersionTriple(const std::wstring& text, std::array<unsigned, 3>& numbers);
// 3 when the reply announces a version above this program's, else 2 (equal, older or none).
int UpdateStateForReply(const UpdateReply& reply);
// Strict UTF-8 (no overlong forms, surrogates or code points above U+10FFFF) to UTF-16;
// anything invalid gives an empty text.
std::wstring StrictUtf8ToWide(std::string_view bytes);

}  // namespace qor
