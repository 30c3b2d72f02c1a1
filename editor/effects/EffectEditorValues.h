#pragma once
// The effect editor's values as its controls show them: the slider scale, the hex colour, HSV
// and the colour presets with their file. Free of windows so that tests can check them alone.

#include <string>
#include <vector>

namespace qor {

// Slider positions 0..1000 map to factors 0.05..8.0 on a logarithmic scale.
constexpr int kEffectSliderMax = 1000;
float EffectSliderFactor(int position);
int EffectSliderPosition(float factor);
// "100 %" for 1.0.
std::wstring EffectPercentLabel(float factor);

// Six hex digits with one optional leading "#"; false for anything else.
bool ParseHexColour(const std::wstring& text, float& red, float& green, float& blue);
// "#RRGGBB", upper case.
std::wstring FormatHexColour(float red, float green, float blue);

void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue);
// Leaves the hue of a grey and the saturation of black as they were.
void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value);

struct EffectColorPreset {
    std::wstring name;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

std::vector<EffectColorPreset> BuiltInEffectColorPresets();
bool IsValidEffectPresetName(const std::wstring& name);
// Lines of the presets file merged into `presets`: a known name changes its colour in place.
void MergeEffectColorPresets(const std::string& bytes, std::vector<EffectColorPreset>& presets);
std::string FormatEffectColorPresets(const std::vector<EffectColorPreset>& presets);
// Replaces the colour of the preset of that name or appends one.
void PutEffectColorPreset(std::vector<EffectColorPreset>& presets, const std::wstring& name, float red, float green,
                          float blue);

// How a framing frame moves the camera, from the bounds of the content pixels of the canvas.
struct EffectFraming {
    float right = 0.0f;  // along the camera's right axis
    float up = 0.0f;     // along the camera's up axis
    float zoomFactor = 1.0f;
};
constexpr int kEffectCanvasWidth = 400;
constexpr int kEffectCanvasHeight = 374;
// False when the content is no wider or no higher than one pixel.
bool FrameEffectBounds(int minX, int maxX, int minY, int maxY, float distance, EffectFraming& framing);

}  // namespace qor
