#pragma once
// The presets file of the GFX studio (DivozeGfxPresets.ini): named character set-ups, one
// section "Preset:<name>" each, read and written through the Windows profile functions.

#include <string>
#include <vector>

#include "editor/gfx/GfxState.h"

namespace qor {

// The preset written automatically after every change of the character.
constexpr const wchar_t* kRecentGfxPreset = L"Zuletzt verwendet";
constexpr const wchar_t* kGfxPresetSectionPrefix = L"Preset:";
// A save first copies the file to "<file>.backup-<tick>".
constexpr const wchar_t* kGfxPresetBackupInfix = L".backup-";
// No set-up has more skin pairs; a larger count in the file is cut to it.
constexpr int kMaxPresetSkinPairs = 64;

// The name with every line break, "[" and "]" replaced by "_".
std::wstring SanitizeGfxPresetName(std::wstring name);

// A strength in 0..3: the text with "," read as ".", wholly one number in range (white space
// around it allowed); anything else gives the clamped fallback.
float ParseSpecularStrength(const std::wstring& text, float fallback);
// The strength clamped to 0..3 (not finite: 0) with two decimals, e.g. "1.00".
std::wstring FormatPresetStrength(float value);

// The key's text (at most 32,767 characters), empty when the key or the section is missing.
std::wstring ReadPresetValue(const std::wstring& file, const std::wstring& section, const std::wstring& key);
// Clears `success` when the write fails or the key would not read back as `text` (it then
// keeps what it held: WriteProfileTextExactly); never sets it.
void WritePresetValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                      const std::wstring& text, bool& success);
// One skin list under "ArmorSkin" or "HairSkin": <prefix>Count, <prefix>Source<i>, <prefix>Target<i>.
void ReadPresetSkinList(const std::wstring& file, const std::wstring& section, const std::wstring& prefix,
                        std::vector<SkinRemap>& list);
void WritePresetSkinList(const std::wstring& file, const std::wstring& section, const std::wstring& prefix,
                         const std::vector<SkinRemap>& list, bool& success);

// Every key of the state into the section, in the file's key order; false when a write failed
// (the other keys are still written).
bool WriteGfxPresetSection(const std::wstring& file, const std::wstring& section, const GfxState& state);
// The state a section describes, numbers clamped; a missing key or section gives the fallbacks.
GfxState ReadGfxPresetSection(const std::wstring& file, const std::wstring& section);

// The names of the saved presets, in file order.
std::vector<std::wstring> ListGfxPresetNames(const std::wstring& file);

}  // namespace qor
