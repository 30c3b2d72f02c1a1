/*
 * Shared names for the effect editor window: three window class name strings, the numeric ids of
 * its child controls, and the procedures for the editor, canvas and palette windows and for
 * subclassed sliders.
 */
#pragma once
// The effect editor window's classes and control ids.

#include <windows.h>

namespace qor {

constexpr const wchar_t* kEffectEditorClass = L"RevizerEffectEditor";
constexpr const wchar_t* kEffectCanvasClass = L"RevizerEffectCanvas";
constexpr const wchar_t* kEffectPaletteClass = L"RevizerEffectPalette";

// Ids are spread from 1400 to 1490 in groups by purpose. A new control needs a value not already
// used here, since two equal ids could not be told apart.
enum EffectEditorControl : int {
    kEffectHeading = 1400,
    kEffectLoad = 1401,
    kEffectSaveAs = 1402,
    kEffectSave = 1403,
    kEffectFileLine = 1404,
    kEffectSizeSlider = 1410,
    kEffectWidthSlider = 1411,
    kEffectLengthSlider = 1412,
    kEffectPause = 1420,
    kEffectRestart = 1421,
    kEffectFrame = 1422,
    kEffectLongAxis = 1425,
    kEffectSizeValue = 1434,
    kEffectShapeReset = 1437,
    kEffectColourOff = 1438,
    kEffectColourDialog = 1440,
    kEffectHex = 1448,
    kEffectColourState = 1452,
    kEffectPresetList = 1460,
    kEffectPresetSave = 1461,
    kEffectPresetName = 1462,
    kEffectPresetApply = 1463,
    kEffectHueField = 1470,
    kEffectValueBar = 1471,
    kEffectSwatch = 1472,
    kEffectStatus = 1490,
};


LRESULT CALLBACK EffectEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EffectCanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EffectPaletteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The SUBCLASSPROC form taken by the common controls' SetWindowSubclass, with `id` and `data` as
// given when the slider was subclassed.
LRESULT CALLBACK EffectSliderSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR data);

}  // namespace qor
