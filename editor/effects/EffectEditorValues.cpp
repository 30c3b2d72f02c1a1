// The effect editor's control values and its colour presets file.

#include "editor/effects/EffectEditorValues.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <locale>
#include <sstream>

#include "core/NumberText.h"

namespace qor {

namespace {

// Slider position 0 gives this factor; together with kSliderRange the top position gives 0.05 ×
// 160 = 8.0.
constexpr float kSliderMin = 0.05f;
constexpr double kSliderRange = 160.0;

// std::lround rounds halves away from zero: 0.5 gives 1 and -0.5 gives -1.
int RoundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

// MB_ERR_INVALID_CHARS makes any malformed UTF-8 yield an empty string. MergeEffectColorPresets
// relies on this, because it skips lines with an empty name.
std::wstring Utf8ToWideStrict(const std::string& bytes) {
    if (bytes.empty()) return std::wstring();
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                          nullptr, 0);
    if (count <= 0) return std::wstring();
    std::wstring text(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), text.data(), count);
    return text;
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(count, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), count, nullptr, nullptr);
    return bytes;
}

// A finite value from 0 to 1. NaN and infinities fail the isfinite test.
bool Unit(float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; }

}  // namespace

// Computes 0.05 × 160^(position / 1000). Position 0 gives 0.05, 500 gives about 0.632 and 1000
// gives 8.0. The result is not clamped, so positions outside 0..1000 give factors outside that
// range.
float EffectSliderFactor(int position) {
    return static_cast<float>(
        std::exp(std::log(kSliderRange) * static_cast<double>(position) / kEffectSliderMax + std::log(0.05)));
}

// Inverse of EffectSliderFactor. Factor 1.0 gives ln(20) / ln(160) × 1000 ≈ 590.3, which rounds to
// 590. The clamp keeps out-of-range factors on the slider. A factor of 0 or below produces a
// non-finite log, so it is not covered by the clamp.
int EffectSliderPosition(float factor) {
    const double position = std::log(static_cast<double>(factor) / kSliderMin) / std::log(kSliderRange) * kEffectSliderMax;
    return std::clamp(RoundHalfAway(position), 0, kEffectSliderMax);
}

// Rounds the percentage to a whole number, so 0.055 shows as "6 %".
std::wstring EffectPercentLabel(float factor) {
    return std::to_wstring(RoundHalfAway(static_cast<double>(factor) * 100.0)) + L" %";
}

// Accepts exactly six hex digits in either case. Only one leading '#' is removed, so "##FFFFFF"
// and "" both fail the size check. Example: "#FF8000" gives 1.0, 128/255 ≈ 0.502 and 0.
bool ParseHexColour(const std::wstring& text, float& red, float& green, float& blue) {
    std::wstring digits = text;
    if (!digits.empty() && digits[0] == L'#') digits.erase(0, 1);
    if (digits.size() != 6) return false;
    unsigned value = 0;
    for (wchar_t c : digits) {
        unsigned digit = 0;
        if (c >= L'0' && c <= L'9') {
            digit = static_cast<unsigned>(c - L'0');
        } else if (c >= L'a' && c <= L'f') {
            digit = static_cast<unsigned>(c - L'a' + 10);
        } else if (c >= L'A' && c <= L'F') {
            digit = static_cast<unsigned>(c - L'A' + 10);
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    red = static_cast<float>((value >> 16) & 255u) / 255.0f;
    green = static_cast<float>((value >> 8) & 255u) / 255.0f;
    blue = static_cast<float>(value & 255u) / 255.0f;
    return true;
}

std::wstring FormatHexColour(float red, float green, float blue) {
    // Each component is scaled to 0..255 and clamped, so 0.5 becomes 127.5 → 128 → "80". Values
    // outside 0..1 become 00 or FF.
    auto byte = [](float component) { return std::clamp(RoundHalfAway(component * 255.0), 0, 255); };
    // Room for '#', six digits and the terminating NUL.
    wchar_t text[8];
    std::swprintf(text, 8, L"#%02X%02X%02X", byte(red), byte(green), byte(blue));
    return text;
}

// Hue is read in turns from 0 to 1 and split into six sectors. Because of % 6, hue 1.0 gives
// sector 0, the same as hue 0. Example: hue 0.5 with saturation 1 and value 1 gives h6 = 3 and f =
// 0, which yields (0, 1, 1).
void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue) {
    const float h6 = hue * 6.0f;
    const int sector = static_cast<int>(h6) % 6;
    // f is the position inside the sector and drives the rising component t and the falling
    // component q.
    const float f = h6 - std::floor(h6);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - f * saturation);
    const float t = value * (1.0f - (1.0f - f) * saturation);
    switch (sector) {
        case 0: red = value, green = t, blue = p; break;
        case 1: red = q, green = value, blue = p; break;
        case 2: red = p, green = value, blue = t; break;
        case 3: red = p, green = q, blue = value; break;
        case 4: red = t, green = p, blue = value; break;
        default: red = value, green = p, blue = q; break;
    }
}

void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value) {
    // Example: (1, 0.5, 0) gives value 1 and saturation 1. The red branch then gives h = 0.5, and
    // dividing by 6 gives hue ≈ 0.083.
    const float high = std::max({red, green, blue});
    const float low = std::min({red, green, blue});
    value = high;
    if (high > 0.0f) saturation = (high - low) / high;
    const float d = high - low;
    // Colours closer to grey than this keep their previous hue, so the palette does not jump when
    // saturation reaches zero.
    if (d > 0.00001f) {
        float h = 0.0f;
        if (red == high) {
            h = (green - blue) / d;
        } else if (green == high) {
            h = (blue - red) / d + 2.0f;
        } else {
            h = (red - green) / d + 4.0f;
        }
        h /= 6.0f;
        // The red branch can go negative, for example a magenta-like red whose blue exceeds its
        // green; adding one turn brings it into 0..1.
        if (h < 0.0f) h += 1.0f;
        hue = h;
    }
}

std::vector<EffectColorPreset> BuiltInEffectColorPresets() {
    return {{L"T\u00fcrkis", 0.12f, 0.81f, 0.62f}, {L"Feuer", 1.0f, 0.24f, 0.06f},   {L"Eis", 0.12f, 0.65f, 1.0f},
            {L"Violett", 0.66f, 0.28f, 1.0f},      {L"Gold", 1.0f, 0.77f, 0.2f},      {L"Wei\u00df", 1.0f, 1.0f, 1.0f}};
}

// At most 64 characters and no tab or line break. A tab or line break would break the one-line,
// tab-separated format of the presets file.
bool IsValidEffectPresetName(const std::wstring& name) {
    return !name.empty() && name.size() <= 64 && name.find_first_of(L"\t\r\n") == std::wstring::npos;
}

// Matching is by exact name, so names that differ only in case are kept as separate presets.
void PutEffectColorPreset(std::vector<EffectColorPreset>& presets, const std::wstring& name, float red, float green,
                          float blue) {
    for (EffectColorPreset& preset : presets) {
        if (preset.name == name) {
            preset.red = red, preset.green = green, preset.blue = blue;
            return;
        }
    }
    presets.push_back({name, red, green, blue});
}

// Each line is a name, a tab and three numbers. Splitting is on '\n' only, so the '\r' written by
// FormatEffectColorPresets stays at the end of the numbers and is ignored after the third value.
// Bad lines are skipped silently, so one broken line does not lose the rest.
void MergeEffectColorPresets(const std::string& bytes, std::vector<EffectColorPreset>& presets) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::wstring name = Utf8ToWideStrict(line.substr(0, tab));
        if (name.empty() || name.size() > 64) continue;
        // The classic locale makes the decimal point '.' whatever the user's locale is, which
        // matches what FormatEffectColorPresets writes.
        std::istringstream numbers(CapNumberRuns(std::string_view(line).substr(tab + 1)));
        numbers.imbue(std::locale::classic());
        float red = 0.0f, green = 0.0f, blue = 0.0f;
        if (!(numbers >> red >> green >> blue)) continue;
        if (!Unit(red) || !Unit(green) || !Unit(blue)) continue;
        PutEffectColorPreset(presets, name, red, green, blue);
    }
}

// Nine significant digits are enough for a float to read back to the same value, so a save and
// reload keeps preset colours exactly.
std::string FormatEffectColorPresets(const std::vector<EffectColorPreset>& presets) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(9);
    for (const EffectColorPreset& preset : presets) {
        out << WideToUtf8(preset.name) << '\t' << preset.red << ' ' << preset.green << ' ' << preset.blue << "\r\n";
    }
    return out.str();
}

// h is half the visible height at the camera distance for the preview's 45° vertical field of
// view, so h / height × 2 is world units per pixel. A box centred on the canvas, for example x
// 100..299 and y 87..286, gives right = up = 0. That box's zoomFactor is max(200/280, 200/260) ≈
// 0.769, which brings the camera closer.
bool FrameEffectBounds(int minX, int maxX, int minY, int maxY, float distance, EffectFraming& framing) {
    if (maxX <= minX || maxY <= minY) return false;
    const float h = std::tan(3.14159265f / 8.0f) * distance;
    const float w1 = static_cast<float>(kEffectCanvasWidth - 1);
    const float h1 = static_cast<float>(kEffectCanvasHeight - 1);
    const float height = static_cast<float>(kEffectCanvasHeight);
    framing.right = (static_cast<float>(minX + maxX) - w1) * h / height;
    // Canvas y grows downward, so the sign is flipped for the camera's up axis.
    framing.up = (h1 - static_cast<float>(minY + maxY)) * h / height;
    framing.zoomFactor = std::max(static_cast<float>(maxX - minX + 1) / 280.0f, static_cast<float>(maxY - minY + 1) / 260.0f);
    return true;
}

}  // namespace qor
