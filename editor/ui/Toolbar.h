#pragma once
// The toolbar's buttons: index (also the icon kind), label and base width in pixels.

namespace qor {

struct ToolbarButton {
    int index;
    const wchar_t* label;
    float width;
};

// Scaled together to fit the header.
constexpr ToolbarButton kHeaderRowButtons[] = {
    {1, L"Neue Map", 116.0f},  {4, L"Speichern", 122.0f}, {5, L"Map extrahieren", 154.0f}, {8, L"Draufsicht", 126.0f},
    {12, L"GFX", 84.0f},       {14, L"Effekteditor", 152.0f}, {9, L"Hilfe", 96.0f},
};
// The library tabs and the tools, never scaled.
constexpr ToolbarButton kBandRowButtons[] = {
    {2, L"Karten", 116.0f},
    {3, L"Objekte", 124.0f},
    {13, L"Effekte", 116.0f},
    {11, L"Werkzeuge", 142.0f},
};
constexpr int kToolbarButtonCount = 15;
constexpr int kUndoButton = 6;
constexpr int kRedoButton = 7;
constexpr int kLanguageMenuButton = 0;

}  // namespace qor
