/*
 * Stores each GFX studio preset as one section of a Windows profile file, one key per GfxState
 * field, with each skin remap list written as a Count key plus indexed Source and Target keys.
 * Writing goes on through every key after a failure and reports in its result whether every key
 * was written. Reading never fails: a missing or malformed value becomes a default or is clamped
 * into its range. Decimal values are written and parsed in the classic C locale so they read back
 * the same everywhere. ListGfxPresetNames finds the sections that carry the preset prefix and
 * returns their names without it.
 */
#include "editor/gfx/GfxPresets.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "core/ProfileFiles.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// A leading decimal integer as wcstoll reads it (saturating); 0 without digits.
long long PresetInteger(const std::wstring& text) {
    // wcstoll skips leading whitespace and ignores trailing text: "12abc" gives 12, while "abc"
    // leaves end at the start and gives 0.
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

int ClampedInteger(const std::wstring& text, int low, int high) {
    // The comparison is done in long long before narrowing, so a huge value clamps instead of
    // wrapping: "9" with 0..6 gives 6, and "-3" gives 0.
    const long long value = PresetInteger(text);
    return static_cast<int>(value < low ? low : (value > high ? high : value));
}

// "%f" of the C library, which the programs never switch from the C locale.
std::wstring FormatWingOffset(float value) {
    wchar_t buffer[64] = {};
    // "%f" writes six decimals, e.g. 12.5 becomes "12.500000".
    std::swprintf(buffer, 64, L"%f", static_cast<double>(value));
    return buffer;
}

// A whole-prefix float as std::stof reads it; 0 for an empty, non-numeric or out-of-range
// text, a finite value clamped to -1000..1000.
float ParseWingOffset(const std::wstring& text) {
    float value = 0.0f;
    try {
        // stof throws invalid_argument or out_of_range; leading whitespace is accepted and
        // trailing text ignored, so "3abc" gives 3.
        value = std::stof(text);
    } catch (const std::exception&) {
        return 0.0f;
    }
    if (!std::isfinite(value)) return 0.0f;
    return value < -1000.0f ? -1000.0f : (value > 1000.0f ? 1000.0f : value);
}

// E.g. "ArmorSkin", "Target", 2 gives "ArmorSkinTarget2".
std::wstring Indexed(const std::wstring& prefix, const wchar_t* part, std::size_t index) {
    return prefix + part + std::to_wstring(index);
}

}  // namespace

// Line breaks and brackets would break the "[section]" header line of the profile file, so "a[b]"
// becomes "a_b_".
std::wstring SanitizeGfxPresetName(std::wstring name) {
    for (wchar_t& c : name) {
        if (c == L'\n' || c == L'\r' || c == L'[' || c == L']') c = L'_';
    }
    return name;
}

// A comma is accepted as the decimal point, so "1,5" reads as 1.5. Values outside 0..3, or text
// with anything but whitespace after the number (e.g. "1.5x"), give the clamped fallback.
float ParseSpecularStrength(const std::wstring& text, float fallback) {
    std::wstring decimal = text;
    for (wchar_t& c : decimal) {
        if (c == L',') c = L'.';
    }
    std::wistringstream stream(decimal);
    stream.imbue(std::locale::classic());
    float value = 0.0f;
    if (!(stream >> value) || !std::isfinite(value) || value < 0.0f || value > 3.0f) {
        return ClampSpecularStrength(fallback);
    }
    stream >> std::ws;
    return stream.eof() ? value : ClampSpecularStrength(fallback);
}

// Always two fixed decimals after clamping, e.g. 0.5 becomes "0.50".
std::wstring FormatPresetStrength(float value) {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed);
    stream.precision(2);
    stream << ClampSpecularStrength(value);
    return stream.str();
}

// A missing key reads as an empty string.
std::wstring ReadPresetValue(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    return ReadProfileText(file, section.c_str(), key.c_str(), L"");
}

void WritePresetValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                      const std::wstring& text, bool& success) {
    // success is only ever set to false, so one failed key marks the whole section as failed.
    if (!WriteProfileTextExactly(file, section.c_str(), key.c_str(), text)) success = false;
}

void ReadPresetSkinList(const std::wstring& file, const std::wstring& section, const std::wstring& prefix,
                        std::vector<SkinRemap>& list) {
    // A negative count means no pairs.
    const int count = ClampedInteger(ReadPresetValue(file, section, prefix + L"Count"), 0, kMaxPresetSkinPairs);
    for (int index = 0; index < count; ++index) {
        const auto i = static_cast<std::size_t>(index);
        std::wstring target = ReadPresetValue(file, section, Indexed(prefix, L"Target", i));
        std::wstring source = ReadPresetValue(file, section, Indexed(prefix, L"Source", i));
        list.push_back({std::move(source), std::move(target)});
    }
}

void WritePresetSkinList(const std::wstring& file, const std::wstring& section, const std::wstring& prefix,
                         const std::vector<SkinRemap>& list, bool& success) {
    // The count is written as the list's full size, but a reader takes at most kMaxPresetSkinPairs
    // pairs.
    WritePresetValue(file, section, prefix + L"Count", std::to_wstring(list.size()), success);
    for (std::size_t i = 0; i < list.size(); ++i) {
        WritePresetValue(file, section, Indexed(prefix, L"Source", i), list[i].Source, success);
        WritePresetValue(file, section, Indexed(prefix, L"Target", i), list[i].Target, success);
    }
}

bool WriteGfxPresetSection(const std::wstring& file, const std::wstring& section, const GfxState& state) {
    bool success = true;
    const auto write = [&](const wchar_t* key, const std::wstring& text) {
        WritePresetValue(file, section, key, text, success);
    };
    write(L"Race", std::to_wstring(state.Race));
    write(L"Female", state.Female ? L"1" : L"0");
    write(L"Base", state.Base);
    write(L"Armor", state.Armor);
    write(L"Hair", state.Hair);
    write(L"Weapon", state.Weapon);
    write(L"Animation", state.Animation);
    // Bone names are kept as ANSI text in the state and widened for the file; ReadGfxPresetSection
    // narrows them back with WideToAnsi.
    write(L"Bone", AnsiToWideWithFallback(state.Bone));
    WritePresetSkinList(file, section, L"ArmorSkin", state.ArmorSkins, success);
    WritePresetSkinList(file, section, L"HairSkin", state.HairSkins, success);
    write(L"ArmorSpecular", FormatPresetStrength(state.ArmorSpecular));
    write(L"WeaponSpecular", FormatPresetStrength(state.WeaponSpecular));
    // The speed goes through the strength format, and ReadGfxPresetSection reads it back with the
    // strength parser.
    write(L"AnimationSpeed", FormatPresetStrength(state.AnimationSpeed));
    write(L"SkillGroup", std::to_wstring(state.SkillGroup));
    write(L"SkillGrade", std::to_wstring(state.SkillGrade));
    write(L"MotionMode", std::to_wstring(state.MotionMode));
    write(L"Wings", state.Wings);
    write(L"WeaponShining", state.WeaponShining);
    write(L"ArmorShining", state.ArmorShining);
    write(L"WingBone", AnsiToWideWithFallback(state.WingBone));
    write(L"ArmorShiningBone", AnsiToWideWithFallback(state.ArmorShiningBone));
    write(L"WingOffset", FormatWingOffset(state.WingOffset));
    return success;
}

GfxState ReadGfxPresetSection(const std::wstring& file, const std::wstring& section) {
    const auto read = [&](const wchar_t* key) { return ReadPresetValue(file, section, key); };
    GfxState state;
    state.Race = ClampedInteger(read(L"Race"), 0, kGfxRaceCount - 1);
    state.Female = PresetInteger(read(L"Female")) != 0;
    // Presets older than the strength keys load with reflections off.
    state.ArmorSpecular = ParseSpecularStrength(read(L"ArmorSpecular"), 0.0f);
    state.WeaponSpecular = ParseSpecularStrength(read(L"WeaponSpecular"), 0.0f);
    const std::wstring speed = read(L"AnimationSpeed");
    // An absent key means normal speed, 1.0. A value the strength parser rejects, e.g. "5" outside
    // 0..3, becomes 0 before ClampAnimationSpeed.
    state.AnimationSpeed = speed.empty() ? 1.0f : ClampAnimationSpeed(ParseSpecularStrength(speed, 0.0f));
    state.SkillGroup = ClampedInteger(read(L"SkillGroup"), 0, 1);
    state.SkillGrade = ClampedInteger(read(L"SkillGrade"), 0, 3);
    state.MotionMode = ClampedInteger(read(L"MotionMode"), 0, 6);
    state.Wings = read(L"Wings");
    state.WeaponShining = read(L"WeaponShining");
    state.ArmorShining = read(L"ArmorShining");
    const std::wstring wingBone = read(L"WingBone");
    if (!wingBone.empty()) state.WingBone = WideToAnsi(wingBone);
    // Both an empty wing bone and "Bip01 Spine2" are replaced by "Bip01".
    if (state.WingBone.empty() || state.WingBone == "Bip01 Spine2") state.WingBone = "Bip01";
    state.ArmorShiningBone = WideToAnsi(read(L"ArmorShiningBone"));
    if (state.ArmorShiningBone.empty()) state.ArmorShiningBone = "Bip01";
    state.WingOffset = ParseWingOffset(read(L"WingOffset"));
    state.Base = read(L"Base");
    state.Armor = read(L"Armor");
    state.Hair = read(L"Hair");
    state.Weapon = read(L"Weapon");
    state.Animation = read(L"Animation");
    state.Bone = WideToAnsi(read(L"Bone"));
    ReadPresetSkinList(file, section, L"ArmorSkin", state.ArmorSkins);
    ReadPresetSkinList(file, section, L"HairSkin", state.HairSkins);
    return state;
}

std::vector<std::wstring> ListGfxPresetNames(const std::wstring& file) {
    // GetPrivateProfileSectionNamesW fills the buffer with NUL-separated names ending in an extra
    // NUL and returns the characters copied. A list longer than kProfileTextCapacity is cut short.
    std::vector<wchar_t> buffer(kProfileTextCapacity, L'\0');
    const DWORD length =
        GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    std::vector<std::wstring> names;
    const std::wstring prefix = kGfxPresetSectionPrefix;
    // The walk stops at the returned length, at the buffer's end, or at the empty name that ends
    // the list.
    for (std::size_t at = 0; at < length && at < buffer.size() && buffer[at] != L'\0';) {
        const std::wstring section(buffer.data() + at);
        // The prefix must match exactly, including case; only the part after it is returned as the
        // preset name.
        if (section.compare(0, prefix.size(), prefix) == 0) names.push_back(section.substr(prefix.size()));
        at += section.size() + 1;
    }
    return names;
}

}  // namespace qor
