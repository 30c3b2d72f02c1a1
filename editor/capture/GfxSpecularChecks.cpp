// The GFX studio's reflections page: its two strength sliders and where they show, that they
// reach the armour and the weapon of a real character, the page's labels and page buttons in
// every language, presets with and without the strength keys, the reset button, and rendered
// pictures of the armour and weapon with the sphere map off, on and off again, and of the
// armour's skin-like parts, which the reflection must leave alone.
//
// Sections: ids | window helpers | pictures | the routine.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/GfxLayoutProbes.h"
#include "editor/capture/WindowCapture.h"
#include "editor/gfx/GfxActor.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioPages.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// ---- ids ----

constexpr int kSpecularPage = 3;
// Page buttons have consecutive ids from kGfxFirstPageButton, so this is the fourth button, and
// loops up to it cover pages 0 to 3.
constexpr int kSpecularButton = kGfxFirstPageButton + kSpecularPage;
// Ids of the armour and weapon title labels whose text must match the translated titles.
constexpr int kArmorTitle = 1040;
constexpr int kWeaponTitle = 1043;
// The preset is saved under this name and read back from the matching section of the presets file.
constexpr wchar_t kPresetName[] = L"Specular QA";
constexpr wchar_t kPresetSection[] = L"Preset:Specular QA";

// Each target is paired with a slider position; the checks pass only if the studio turns position
// 35 into 0.35 and position 170 into 1.7.
constexpr float kArmorTarget = 0.35f;
constexpr int kArmorPosition = 35;
constexpr float kWeaponTarget = 1.7f;
constexpr int kWeaponPosition = 170;
// kPictureStrength is used for the sphere-map pictures, and kFaceStrength for the skin and alpha
// parts, whose pixels must not change at all.
constexpr float kPictureStrength = 1.7f;
constexpr float kFaceStrength = 3.0f;
// Tolerance for Near: a value within 0.001 of the target counts as equal.
constexpr float kTolerance = 0.001f;

// Pictures must hold 512 by 512 pixels; in ColourDifferences and the visible-pixel count,
// kColourMask keeps only the low 24 bits of each pixel.
constexpr std::size_t kPicturePixels = 512u * 512u;
constexpr std::uint32_t kColourMask = 0x00FFFFFFu;
constexpr std::uint32_t kBackground = 0x00111820u;
// A picture must differ in, or show, more than 10 pixels: 11 passes and 10 fails.
constexpr int kMinimumPixels = 10;

bool Near(float value, float target) { return std::fabs(value - target) < kTolerance; }

// ---- window helpers ----

// What a user's drag ends with: the position set, then the studio told as the trackbar does.
void PokeTrackbar(HWND studio, int id, int position) {
    const HWND trackbar = GetDlgItem(studio, id);
    // TRUE makes the trackbar redraw; setting the position alone does not notify the parent.
    SendMessageW(trackbar, TBM_SETPOS, TRUE, position);
    // The trackbar handle goes in lParam so the studio can tell which slider moved.
    SendMessageW(studio, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(trackbar));
}

std::wstring DialogText(HWND studio, int id) {
    wchar_t text[256] = {};
    // Any text longer than 255 characters is cut short.
    GetDlgItemTextW(studio, id, text, 256);
    return text;
}

// Width of the text in the font the kit draws it with, or -1 without a device context.
int TextWidth(const ThemedTextDraw& draw) {
    // A memory context compatible with the screen is enough to measure text in the kit's font;
    // size starts zeroed, so a failed measure gives 0.
    const HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return -1;
    const HGDIOBJ old = SelectObject(dc, draw.font);
    SIZE size{};
    GetTextExtentPoint32W(dc, draw.text.c_str(), static_cast<int>(draw.text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// Every page button 0..3 shows its whole text beside its icon, in the size the kit fits it to;
// one line for each that does not.
bool TabsFit(std::ostream& report, HWND studio, const std::string& language) {
    bool all = true;
    for (int id = kGfxFirstPageButton; id <= kSpecularButton; ++id) {
        const std::vector<ThemedTextDraw> texts = ThemedTextsOf(GetDlgItem(studio, id));
        // A button passes only when it has exactly one text draw and the kit reports that draw as
        // fitting.
        if (texts.size() == 1 && ThemedTextFits(texts[0])) continue;
        all = false;
        // The -1 returned without a context is reported as 0; with no text draw at all, both
        // numbers are 0.
        const int measured = texts.empty() ? 0 : std::max(TextWidth(texts[0]), 0);
        const int available = texts.empty() ? 0 : static_cast<int>(texts[0].room.right - texts[0].room.left);
        report << "specular_tab_width_" << language << '_' << id << ": text " << measured << ", available "
               << available << '\n';
    }
    return all;
}

float PresetStrength(const std::wstring& file, const wchar_t* key) {
    wchar_t value[64] = {};
    // Reads up to 63 characters from the QA preset's section; a missing key gives an empty string,
    // which is parsed with 0.0f as the fallback.
    GetPrivateProfileStringW(kPresetSection, key, L"", value, 64, file.c_str());
    return ParseSpecularStrength(value, 0.0f);
}

bool ModelStrengths(const GfxActor* actor, float armor, float weapon, bool exact) {
    // Both models must be loaded; otherwise the result is false.
    if (actor == nullptr || !actor->ArmorModel || !actor->WeaponModel) return false;
    const float a = actor->ArmorModel->sphereMap.strength;
    const float w = actor->WeaponModel->sphereMap.strength;
    // An exact compare is used for values the code sets outright, such as 0 and 1; slider results
    // go through Near.
    return exact ? a == armor && w == weapon : Near(a, armor) && Near(w, weapon);
}

// ---- pictures ----

std::size_t ColourDifferences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Empty or mismatched pictures count as no change, which then fails the pixel-change flag.
    if (a.empty() || a.size() != b.size()) return 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) changed += ((a[i] ^ b[i]) & kColourMask) != 0 ? 1 : 0;
    return changed;
}

// The model with the sphere map off, on and off again: the reflection must show and leave no
// trace once it is switched off.
void CompareSpecularPictures(std::ostream& report, IDirect3DDevice9* device, const std::wstring& assetRoot,
                             Gr2Model& model, const std::wstring& base, const std::string& part) {
    // The files sit beside the capture path and are named by part, such as base +
    // ".armor-specular-on.png".
    const std::wstring prefix = base + L"." + Utf8ToWide(part) + L"-specular-";
    const std::wstring paths[3] = {prefix + L"off.png", prefix + L"on.png", prefix + L"off-again.png"};
    const float strengths[3] = {0.0f, kPictureStrength, 0.0f};
    bool rendered = true;
    // The loop stops at the first failed set or render, and no picture is read after that.
    for (int i = 0; i < 3 && rendered; ++i) {
        rendered = model.SetSphereMap(device, assetRoot, strengths[i]) && RenderPreviewToPng(device, model, paths[i]);
    }
    // The model is left with its sphere map off whether or not rendering succeeded.
    model.SetSphereMap(device, assetRoot, 0.0f);
    std::vector<std::uint32_t> pixels[3];
    if (rendered) {
        for (int i = 0; i < 3; ++i) pixels[i] = ReadPngPixels(device, paths[i]);
    }
    const std::size_t changed = ColourDifferences(pixels[0], pixels[1]);
    report << "specular_" << part << "_pixel_change="
           << (rendered && pixels[0].size() == kPicturePixels && changed > kMinimumPixels ? 1 : 0) << '\n';
    // The off-again picture must equal the first one exactly, including the top byte of each
    // pixel.
    report << "specular_" << part << "_off_restores_pixels=" << (!pixels[0].empty() && pixels[0] == pixels[2] ? 1 : 0)
           << '\n';
    report << "specular_" << part << "_changed_pixels: " << changed << '\n';
}

// The armour's skin-like and alpha parts alone, without and with a strong reflection.
void CheckFacePictures(std::ostream& report, IDirect3DDevice9* device, const std::wstring& assetRoot, Gr2Model& armor,
                       const std::wstring& base) {
    const std::wstring off = base + L".face-specular-off.png";
    const std::wstring on = base + L".face-specular-on.png";
    // The chain short-circuits: once a step fails, later steps do not run and nothing is read.
    const bool rendered = armor.SetSphereMap(device, assetRoot, 0.0f) && RenderSkinAlphaSubsetsToPng(device, armor, off) &&
                          armor.SetSphereMap(device, assetRoot, kFaceStrength) &&
                          RenderSkinAlphaSubsetsToPng(device, armor, on);
    std::vector<std::uint32_t> offPixels;
    std::vector<std::uint32_t> onPixels;
    if (rendered) {
        offPixels = ReadPngPixels(device, off);
        onPixels = ReadPngPixels(device, on);
    }
    int visible = 0;
    // A pixel counts as showing material when its low 24 bits differ from kBackground.
    for (std::uint32_t pixel : offPixels) visible += (pixel & kColourMask) != kBackground ? 1 : 0;
    report << "specular_face_material_is_visible="
           << (rendered && offPixels.size() == kPicturePixels && visible > kMinimumPixels ? 1 : 0) << '\n';
    // The strong reflection must leave every one of these pixels unchanged.
    report << "specular_face_pixels_stay_unchanged=" << (!offPixels.empty() && offPixels == onPixels ? 1 : 0) << '\n';
}

}  // namespace

// ---- the routine ----

void EditorApp::RunGfxSpecularChecks(std::ostream& report) {
    auto flag = [&](const char* key, bool value) { report << key << '=' << (value ? 1 : 0) << '\n'; };
    const std::wstring presets = GfxPresetsFilePath();
    // The routine writes a preset: only into a presets file that belongs to the capture run.
    flag("specular_owned_preset_fixture", !CapturePath.empty() && IsPathInsideFolder(presets, FolderOfPath(CapturePath)));
    // The flag above and this guard test the same condition, so the report shows why the routine
    // stopped.
    if (CapturePath.empty() || !IsPathInsideFolder(presets, FolderOfPath(CapturePath))) return;

    OpenGfxStudio();
    const HWND studio = GfxStudio.window;
    bool tabs = studio != nullptr;
    // The loop stops at the first missing page button among the four; a missing studio fails at
    // once.
    for (int id = kGfxFirstPageButton; id <= kSpecularButton && tabs; ++id) tabs = GetDlgItem(studio, id) != nullptr;
    flag("specular_four_gfx_tabs", tabs);
    if (!tabs) return;
    // Buttons are driven through the studio's command handler, the same way a click reaches it.
    auto click = [&](int id) { OnGfxStudioCommand(id, BN_CLICKED); };

    click(kSpecularButton);
    // The reflections page must show both sliders and hide the character page's lists.
    flag("specular_page_exposes_both_sliders",
         GfxStudio.page == kSpecularPage && DialogItemVisible(studio, kGfxArmorSlider) &&
             DialogItemVisible(studio, kGfxWeaponSlider) && !DialogItemVisible(studio, kGfxClassList) &&
             !DialogItemVisible(studio, kGfxMotionList) && !DialogItemVisible(studio, kGfxNpcList));
    click(kGfxFirstPageButton);
    flag("specular_sliders_hide_on_character_tab", DialogItemVisible(studio, kGfxClassList) &&
                                                       !DialogItemVisible(studio, kGfxArmorSlider) &&
                                                       !DialogItemVisible(studio, kGfxWeaponSlider));

    GfxState state;
    state.Base = JoinPath(MapRoot, L"pc\\warrior\\warrior_novice.gr2");
    state.Armor = JoinPath(MapRoot, L"pc\\warrior\\warrior_4-1.gr2");
    state.Weapon = JoinPath(MapRoot, L"item\\weapon\\sword_01.gr2");
    state.Animation = JoinPath(MapRoot, L"pc\\warrior\\general\\wait.gr2");
    std::wstring error;
    // Real models are loaded from MapRoot: a base body, an armour, a sword and a wait animation.
    // On failure, the loader's error is written and the routine ends.
    std::unique_ptr<GfxActor> built = BuildGfxActor(state, error);
    flag("specular_real_equipment_loaded", built != nullptr);
    if (!built) {
        report << "specular_load_error: " << WideToUtf8(error) << '\n';
        return;
    }
    // The new actor replaces the current one only after it has loaded; the old actor is destroyed
    // first.
    Gfx = state;
    DestroyGfxActor(GfxCharacter);
    GfxCharacter = std::move(built);
    GfxPaused = true;
    RefreshGfxStudio();
    click(kSpecularButton);
    // The two sliders get different values, so a handler that copied one slider into the other
    // would fail the next flag.
    PokeTrackbar(studio, kGfxArmorSlider, kArmorPosition);
    PokeTrackbar(studio, kGfxWeaponSlider, kWeaponPosition);
    flag("specular_live_sliders_keep_independent_values",
         Near(Gfx.ArmorSpecular, kArmorTarget) && Near(Gfx.WeaponSpecular, kWeaponTarget));
    flag("specular_live_sliders_reach_both_renderers", ModelStrengths(GfxCharacter.get(), kArmorTarget, kWeaponTarget, false));

    const std::wstring startLanguage = CurrentLanguageCode();
    // For each language, the routine retranslates the tree, compares the three labels exactly,
    // checks that the page buttons fit, and captures a PNG for that language.
    for (const wchar_t* language : LanguageCodes) {
        SetLanguage(language);
        RetranslateWindowTree(studio);
        const std::string code = WideToUtf8(language);
        const bool labels = DialogText(studio, kSpecularButton) == TranslateExact(L"Specular") &&
                            DialogText(studio, kArmorTitle) == TranslateExact(L"Armor reflections") &&
                            DialogText(studio, kWeaponTitle) == TranslateExact(L"Weapon reflections");
        report << "specular_labels_" << code << '=' << (labels ? 1 : 0) << '\n';
        const bool fit = TabsFit(report, studio, code);
        report << "specular_tabs_fit_" << code << '=' << (fit ? 1 : 0) << '\n';
        const bool captured =
            CaptureWindowToPng(Device, studio, CapturePath + L".gfx-specular-" + language + L".png");
        report << "specular_capture_" << code << '=' << (captured ? 1 : 0) << '\n';
    }
    // The start language is restored before the preset is saved.
    SetLanguage(startLanguage);
    RetranslateWindowTree(studio);

    // The name field is the studio's own way to save under a name; a name passed in is the
    // automatic preset, which capture mode never writes.
    auto savePreset = [&] {
        SetDlgItemTextW(studio, kGfxPresetNameField, kPresetName);
        SaveGfxPreset(L"");
    };
    savePreset();
    // The saved file must hold both strengths as the sliders left them.
    flag("specular_preset_stores_both_strengths", Near(PresetStrength(presets, L"ArmorSpecular"), kArmorTarget) &&
                                                      Near(PresetStrength(presets, L"WeaponSpecular"), kWeaponTarget));

    // The sliders are zeroed first, so loading must bring back 0.35 and 1.7 and move the sliders
    // back to 35 and 170.
    PokeTrackbar(studio, kGfxArmorSlider, 0);
    PokeTrackbar(studio, kGfxWeaponSlider, 0);
    LoadGfxPreset(kPresetName);
    flag("specular_preset_roundtrip",
         GfxCharacter != nullptr && Near(Gfx.ArmorSpecular, kArmorTarget) && Near(Gfx.WeaponSpecular, kWeaponTarget) &&
             SendDlgItemMessageW(studio, kGfxArmorSlider, TBM_GETPOS, 0, 0) == kArmorPosition &&
             SendDlgItemMessageW(studio, kGfxWeaponSlider, TBM_GETPOS, 0, 0) == kWeaponPosition);

    // A null value deletes a key, which leaves a preset without reflection settings; loading it
    // must turn both reflections fully off.
    const bool deleted = WritePrivateProfileStringW(kPresetSection, L"ArmorSpecular", nullptr, presets.c_str()) &&
                         WritePrivateProfileStringW(kPresetSection, L"WeaponSpecular", nullptr, presets.c_str());
    LoadGfxPreset(kPresetName);
    flag("specular_legacy_preset_keeps_reflections_off", deleted && Gfx.ArmorSpecular == 0.0f &&
                                                              Gfx.WeaponSpecular == 0.0f &&
                                                              ModelStrengths(GfxCharacter.get(), 0.0f, 0.0f, true));

    // Reset must set exactly 1.0 on both strengths, in the state and on both models.
    click(kGfxResetReflections);
    flag("specular_reset_restores_default_strengths", Gfx.ArmorSpecular == 1.0f && Gfx.WeaponSpecular == 1.0f &&
                                                          ModelStrengths(GfxCharacter.get(), 1.0f, 1.0f, true));

    // The sphere-map pictures need both models; the face pictures need only the armour.
    if (GfxCharacter && GfxCharacter->ArmorModel && GfxCharacter->WeaponModel) {
        CompareSpecularPictures(report, Device, MapRoot, *GfxCharacter->ArmorModel, CapturePath, "armor");
        CompareSpecularPictures(report, Device, MapRoot, *GfxCharacter->WeaponModel, CapturePath, "weapon");
    }
    if (GfxCharacter && GfxCharacter->ArmorModel) {
        CheckFacePictures(report, Device, MapRoot, *GfxCharacter->ArmorModel, CapturePath);
    }

    // The sliders are set back and the preset is saved again, so the presets file ends with the
    // two strength keys that the legacy check deleted.
    PokeTrackbar(studio, kGfxArmorSlider, kArmorPosition);
    PokeTrackbar(studio, kGfxWeaponSlider, kWeaponPosition);
    savePreset();
    // The studio is left showing the reflections page.
    ShowGfxStudioPage(kSpecularPage);
    report.flush();
}

}  // namespace qor
