#pragma once
// The fixture folders and maps that the checks make for themselves: their unique names, and
// their removal, which touches only a folder the checks can tell as their own.

#include <cstdint>
#include <string>

namespace qor {

// `prefix` + the process id + "-" + `tick` (the editor's tick count), both unsigned decimal.
std::wstring FixtureName(const wchar_t* prefix, std::uint64_t tick);

// Same path after normalising separators, dots and ASCII case.
bool SamePath(const std::wstring& a, const std::wstring& b);

// Whether `folder` lies directly in `parent` and its name begins with `prefix`: only such a
// folder is a fixture the checks may remove.
bool IsOwnedFixture(const std::wstring& folder, const std::wstring& parent, const wchar_t* prefix);

// Removes an owned fixture folder recursively; false when the removal reported an error.
bool RemoveFixtureFolder(const std::wstring& folder);

}  // namespace qor
