// The GFX studio's refresh: every control rewritten from the editor's GFX members, the rules
// that enable them and their tooltips. The studio holds no state of its own.
//
// Sections: stamps and caches | path rules | refresh | playback | selected figure.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "editor/gfx/GfxStudioRefresh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxControls.h"
#include "editor/gfx/GfxPaths.h"
#include "editor/gfx/GfxPresets.h"
#include "editor/gfx/GfxStudioLayout.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

namespace fs = std::filesystem;

// ---- stamps and caches ----

GfxFileStamp StampOfGfxFile(const std::wstring& path) {
    // An empty path, or one the system cannot read, yields the default stamp. Folders work too,
    // which GfxMotionListCache relies on.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
    GfxFileStamp stamp;
    stamp.exists = true;
    // The two 32-bit halves of the write time and of the size are joined into 64-bit numbers, with
    // the high word shifted left by 32.
    stamp.writeTime = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return stamp;
}

// Reads again only when the cache is empty, the path differs as a string, or the file's time or
// size changed. A missing file gives an empty list without reading. reads counts each reload.
const std::vector<std::wstring>& GfxPresetNameCache::Names(const std::wstring& presetsFile) {
    const GfxFileStamp now = StampOfGfxFile(presetsFile);
    if (valid && file == presetsFile && stamp == now) return names;
    names = now.exists ? ListGfxPresetNames(presetsFile) : std::vector<std::wstring>();
    file = presetsFile;
    stamp = now;
    valid = true;
    ++reads;
    return names;
}

// The list stays cached while the folder string is the same and the folder and each of its direct
// subfolders keep their stamps. Otherwise the stamps are taken again and ListGfxMotions runs
// again, which walks counts.
const std::vector<std::wstring>& GfxMotionListCache::Motions(const std::wstring& wanted) {
    const bool unchanged = valid && folder == wanted &&
                           std::all_of(stamps.begin(), stamps.end(), [](const auto& entry) {
                               return StampOfGfxFile(entry.first) == entry.second;
                           });
    if (unchanged) return motions;
    // Stamped before the walk, so that a change during it is seen by the next refresh.
    folder = wanted;
    stamps.clear();
    stamps.emplace_back(wanted, StampOfGfxFile(wanted));
    // The listing reaches one level down: each subfolder's own time tells of its entries.
    std::error_code error;
    // An empty path or one that is not a folder keeps only its own stamp. Errors end the walk
    // through error codes rather than exceptions.
    if (!wanted.empty() && fs::is_directory(wanted, error)) {
        for (fs::directory_iterator it(wanted, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code typeError;
            // Only subfolders are stamped; an entry whose type cannot be read is skipped.
            if (it->is_directory(typeError)) {
                const std::wstring sub = it->path().wstring();
                stamps.emplace_back(sub, StampOfGfxFile(sub));
            }
        }
    }
    motions = ListGfxMotions(wanted);
    valid = true;
    ++walks;
    return motions;
}

// ---- path rules ----

bool SameGfxPath(const std::wstring& a, const std::wstring& b) { return fs::path(a) == fs::path(b); }

// Equal only when both lists have the same length and the same sources and targets pairwise, in
// the same order.
bool SameGfxSkins(const std::vector<SkinRemap>& a, const std::vector<SkinRemap>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SkinRemap& x, const SkinRemap& y) {
        return SameGfxPath(x.Source, y.Source) && SameGfxPath(x.Target, y.Target);
    });
}

// Lexical, without touching the disk: folder C:\a and path C:\a\b\run.msa give b\run.msa. When no
// relative path exists, for example on another drive, the result is empty.
std::wstring GfxPathRelativeTo(const std::wstring& path, const std::wstring& folder) {
    return fs::path(path).lexically_relative(fs::path(folder)).wstring();
}

// Searches from the end, so the last of several equal paths wins. No match, and an empty list,
// both give 0, the first item.
int LastGfxPathIndex(const std::vector<std::wstring>& list, const std::wstring& path) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (SameGfxPath(list[i], path)) return static_cast<int>(i);
    }
    return 0;
}

namespace {

// ---- refresh ----

// The drop-down lists of the playback page keep their own width.
constexpr int kOwnWidth = 0;

// The six slots of the Equipment page, in card order.
struct EquipmentSlot {
    // A member pointer into GfxState, read as Gfx.*path.
    std::wstring GfxState::*path;
    int chooseId;
    int removeId;
    const wchar_t* title;
    bool removeEnabledByRefresh;  // the wings and shining slots are enabled by the playback part
};
// In the card order of kSlotCards in GfxStudioPages.cpp, with the same choose and remove ids.
const EquipmentSlot kEquipmentSlots[] = {
    {&GfxState::Armor, 954, 961, L"Armor / costume", true},
    {&GfxState::Hair, 956, 962, L"Hair", true},
    {&GfxState::Weapon, 957, 963, L"Weapon", true},
    {&GfxState::Wings, 1061, 1062, L"Wings", false},
    {&GfxState::WeaponShining, 1064, 1065, L"Weapon shining", false},
    {&GfxState::ArmorShining, 1067, 1068, L"Armor shining", false},
};

// Controls whose tooltip is the full path of a state field.
struct PathTooltip {
    int id;
    std::wstring GfxState::*path;
};
// (The armour, hair and weapon buttons get theirs with their slots.)
const PathTooltip kPathTooltips[] = {{958, &GfxState::Base}, {960, &GfxState::Animation}};

// Formats into a 64-character buffer: "%.2fx" with 1.5 gives 1.50x, and "%f" with 0.5 gives
// 0.500000.
std::wstring Formatted(const wchar_t* format, double value) {
    wchar_t text[64] = {};
    std::swprintf(text, std::size(text), format, value);
    return text;
}

void SetSlider(HWND studio, int id, float value) {
    // Positions are in hundredths: 1.25 becomes 125, which fits the 0..300 and 10..200 ranges set
    // at creation.
    SendDlgItemMessageW(studio, id, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::lround(value * 100.0f)));
}

void Enable(HWND studio, int id, bool on) { EnableWindow(GetDlgItem(studio, id), on ? TRUE : FALSE); }

void Check(HWND studio, int id, bool on) { CheckDlgButton(studio, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Translates each text, in order, into a new list.
std::vector<std::wstring> Translated(std::initializer_list<const wchar_t*> texts) {
    std::vector<std::wstring> out;
    for (const wchar_t* text : texts) out.push_back(Translate(text));
    return out;
}

// The placeholder, then one label per part; the selection is 1 + the first part with the
// state's model and skin list, or the placeholder.
void FillPartList(HWND studio, int id, const wchar_t* placeholder, const std::vector<MsmPart>& parts,
                  const std::wstring& model, const std::vector<SkinRemap>& skins) {
    // Example: with three parts where the second and third both match, the selection is 2, because
    // the first match wins. If none matches, the selection stays 0, the placeholder.
    std::vector<std::wstring> labels{Translate(placeholder)};
    int selection = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        labels.push_back(parts[i].Label);
        if (selection == 0 && SameGfxPath(parts[i].ModelFile, model) && SameGfxSkins(parts[i].Skins, skins)) {
            selection = static_cast<int>(i) + 1;
        }
    }
    FillComboBox(studio, id, labels, selection);
}

// Keeps order and count, so index i of the shown list is index i of motions; this lets the result
// of LastGfxPathIndex select the matching combo item.
std::vector<std::wstring> RelativeTo(const std::vector<std::wstring>& motions, const std::wstring& folder) {
    std::vector<std::wstring> shown;
    shown.reserve(motions.size());
    for (const std::wstring& motion : motions) shown.push_back(GfxPathRelativeTo(motion, folder));
    return shown;
}

// Sets the filling flag for a scope, so that the messages of the refilling are ignored.
class FillingScope {
public:
    // The destructor sets false rather than the earlier value, so an inner scope that ends clears
    // the flag for an outer one as well.
    explicit FillingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FillingScope() { flag_ = false; }
    FillingScope(const FillingScope&) = delete;
    FillingScope& operator=(const FillingScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// Does nothing without a studio window. The filling scope covers the whole refresh,
// RefreshGfxPlayback included.
void EditorApp::RefreshGfxStudio() {
    const HWND studio = GfxStudio.window;
    if (studio == nullptr) return;
    FillingScope filling(FillingControls);

    SetSlider(studio, kGfxArmorSlider, ClampSpecularStrength(Gfx.ArmorSpecular));
    SetSlider(studio, kGfxWeaponSlider, ClampSpecularStrength(Gfx.WeaponSpecular));
    // Numbers: the labels forget their source text, so a change of language keeps them.
    SetDlgItemTextVerbatim(studio, kGfxArmorLabel, FormatPresetStrength(Gfx.ArmorSpecular).c_str());
    SetDlgItemTextVerbatim(studio, kGfxWeaponLabel, FormatPresetStrength(Gfx.WeaponSpecular).c_str());

    // Gfx.Race and Gfx.Female pick the selections; a race outside 0..3 leaves the class list with
    // none.
    FillComboBox(studio, kGfxClassList, Translated({L"Krieger", L"Sura", L"Ninja", L"Schamane"}), Gfx.Race);
    FillComboBox(studio, kGfxGenderList, Translated({L"M\u00e4nnlich", L"Weiblich"}), Gfx.Female ? 1 : 0);
    Check(studio, 940, GfxMode);
    Check(studio, 941, GreenScreen);
    Check(studio, 942, GfxCharacterShown);
    Check(studio, 943, GfxPaused);
    SendDlgItemMessageW(studio, kGfxClassList, CB_SETCURSEL, static_cast<WPARAM>(Gfx.Race), 0);
    SendDlgItemMessageW(studio, kGfxGenderList, CB_SETCURSEL, Gfx.Female ? 1 : 0, 0);
    SetDlgItemTextW(studio, kGfxWeaponBoneField, AnsiToWideWithFallback(Gfx.Bone).c_str());

    FillPartList(studio, kGfxArmorList, L"MSM-R\u00fcstung ausw\u00e4hlen...", GfxArmorParts, Gfx.Armor,
                 Gfx.ArmorSkins);
    FillPartList(studio, kGfxHairList, L"MSM-Frisur ausw\u00e4hlen...", GfxHairParts, Gfx.Hair, Gfx.HairSkins);
    const std::wstring baseFolder = FolderOfPath(Gfx.Base);
    // Motions are shown relative to the base model's folder; the selected item is the last entry
    // equal to Gfx.Animation, else the first.
    FillComboBox(studio, kGfxMotionList, RelativeTo(GfxMotions, baseFolder),
                 LastGfxPathIndex(GfxMotions, Gfx.Animation));

    // The cache reads the presets file again only when its stamp changed. Selection 0 picks the
    // first name, or none when there are no names.
    GfxPresetNames = GfxRefreshFiles.presets.Names(GfxPresetsFilePath());
    FillComboBox(studio, kGfxPresetList, GfxPresetNames, 0);

    std::vector<std::wstring> labels;
    labels.reserve(NpcCatalogue.size());
    for (const NpcCatalogEntry& entry : NpcCatalogue) labels.push_back(entry.Label);
    FillComboBox(studio, kGfxNpcList, labels, 0);
    labels.clear();
    // A null figure still gets an empty line, so the list index and SelectedGfxFigure keep
    // matching GfxFigures.
    for (const auto& figure : GfxFigures) labels.push_back(figure ? figure->Label : std::wstring());
    FillComboBox(studio, kGfxFigureList, labels, SelectedGfxFigure);

    // True only for an index inside GfxFigures that holds a figure; -1 or a null entry gives
    // false.
    const bool figureSelected =
        SelectedGfxFigure >= 0 && static_cast<std::size_t>(SelectedGfxFigure) < GfxFigures.size() &&
        GfxFigures[static_cast<std::size_t>(SelectedGfxFigure)] != nullptr;
    if (figureSelected) {
        const std::wstring folder = FolderOfPath(GfxFigures[static_cast<std::size_t>(SelectedGfxFigure)]->State.Base);
        GfxFigureMotions = GfxRefreshFiles.figureMotions.Motions(folder);
        // Selects the first motion; ShowSelectedGfxFigure selects the figure's own animation
        // instead.
        FillComboBox(studio, kGfxFigureMotionList, RelativeTo(GfxFigureMotions, folder), 0);
    } else {
        FillComboBox(studio, kGfxFigureMotionList, {}, 0);
    }

    RefreshGfxPlayback();

    // Armor, hair and weapon get button text, tooltips and the remove button's state here; the
    // other three slots get only text and tooltips.
    for (const EquipmentSlot& slot : kEquipmentSlots) {
        const std::wstring& path = Gfx.*slot.path;
        if (path.empty()) {
            // An empty slot shows the translated prompt, and a set slot shows its file name with
            // the full path as its tooltip.
            SetDlgItemTextTranslated(studio, slot.chooseId, L"Browse file...");
        } else {
            // A file name is the user's, not a text of the program.
            SetDlgItemTextVerbatim(studio, slot.chooseId, FileNameOfPath(path).c_str());
        }
        SetGfxTooltip(studio, slot.chooseId, path);
        SetGfxTooltip(studio, slot.removeId, Translate(L"Entfernen") + L": " + Translate(slot.title));
        if (slot.removeEnabledByRefresh) Enable(studio, slot.removeId, !path.empty());
    }

    // Saving needs a character, loading needs a stored name, and adding an NPC needs a catalogue
    // and a loaded map.
    Enable(studio, kGfxSavePreset, GfxCharacter != nullptr);
    Enable(studio, kGfxLoadPreset, !GfxPresetNames.empty());
    Enable(studio, kGfxAddNpc, !NpcCatalogue.empty() && IsMapLoaded());
    // Ids 977..983, meaning the figure's motion list, remove, animation, X, Y, turn and move
    // controls, follow the selection together.
    for (int id = kGfxFigureMotionList; id <= kGfxLastFigureControl; ++id) Enable(studio, id, figureSelected);

    for (const PathTooltip& tip : kPathTooltips) SetGfxTooltip(studio, tip.id, Gfx.*tip.path);
    SetGfxTooltip(studio, kGfxClientRootField, ClientRoot);
    SetGfxTooltip(studio, kGfxFocusPreview, Translate(L"Return to the map viewport to use WASD, Space and 1-6."));
    SetGfxTooltip(studio, kGfxAttachmentToggle,
                  Translate(L"Attachment options affect the preview only. Source files stay unchanged."));
}

// ---- playback ----

void EditorApp::RefreshGfxPlayback() {
    // Sets no filling flag itself; inside RefreshGfxStudio it runs under that function's scope.
    const HWND studio = GfxStudio.window;
    if (studio == nullptr) return;

    // The slider gets the clamped speed and the label the stored speed, so 1.5 reads 1.50x.
    SetSlider(studio, kGfxSpeedSlider, ClampAnimationSpeed(Gfx.AnimationSpeed));
    SetDlgItemTextVerbatim(studio, kGfxSpeedLabel, Formatted(L"%.2fx", Gfx.AnimationSpeed).c_str());
    Check(studio, kGfxControlsBox, GfxCharacterControls);
    // The box is enabled only when controls are available and a character exists; the note's text
    // switches with availability.
    Enable(studio, kGfxControlsBox, GfxControlsAvailable && GfxCharacter != nullptr);
    SetDlgItemTextTranslated(studio, kGfxControlsNote,
                             GfxControlsAvailable
                                 ? L"WASD: move. Space: attack. 1-6: skills. No target required."
                                 : L"Controls require complete pc / pc2 character and motion resources.");

    // kOwnWidth skips CB_SETDROPPEDWIDTH. The group texts 1 and 2 are not translated, and a group
    // outside 0..1 leaves no selection.
    FillComboBox(studio, kGfxSkillGroupList, {L"1", L"2"}, Gfx.SkillGroup, kOwnWidth);
    FillComboBox(studio, kGfxMotionModeList,
                 Translated({L"Automatic", L"general", L"onehand_sword", L"twohand_sword", L"dualhand_sword", L"bow",
                             L"fan / bell"}),
                 Gfx.MotionMode, kOwnWidth);
    FillComboBox(studio, kGfxSkillGradeList, Translated({L"Normal", L"M", L"G", L"P"}), Gfx.SkillGrade, kOwnWidth);

    // Wings and both shining slots, which RefreshGfxStudio does not enable, are enabled here when
    // they hold a file.
    for (const EquipmentSlot& slot : kEquipmentSlots) {
        if (slot.removeEnabledByRefresh) continue;
        const std::wstring& path = Gfx.*slot.path;
        Enable(studio, slot.removeId, !path.empty());
        SetGfxTooltip(studio, slot.chooseId, path);
    }
    SetDlgItemTextW(studio, kGfxWingBoneField, AnsiToWideWithFallback(Gfx.WingBone).c_str());
    SetDlgItemTextW(studio, kGfxArmorShiningBoneField, AnsiToWideWithFallback(Gfx.ArmorShiningBone).c_str());
    // %f prints six decimals, so 0.5 shows as 0.500000.
    SetDlgItemTextW(studio, kGfxWingOffsetField, Formatted(L"%f", Gfx.WingOffset).c_str());

    const std::wstring baseFolder = FolderOfPath(Gfx.Base);
    // Race and group are clamped only for GfxSkillName; LoadSkillMotion receives the stored
    // values.
    const int race = std::clamp(Gfx.Race, 0, kGfxRaceCount - 1);
    const int group = std::clamp(Gfx.SkillGroup, 0, 1);
    for (int k = 0; k < kGfxSkillLineCount; ++k) {
        const MsaMotion motion =
            LoadSkillMotion(MapRoot, baseFolder, Gfx.Race, Gfx.SkillGroup, k, Gfx.SkillGrade, &GfxMotionScripts);
        // Line k reads k + 1, a colon and the skill name. A skill whose motion has no file gets a
        // dash and the translated Missing, as in "3: name — Missing".
        std::wstring line = std::to_wstring(k + 1) + L": " + AnsiToWideWithFallback(GfxSkillName(race, group, k));
        if (motion.MotionFile.empty()) line += L" \u2014 " + Translate(L"Missing");
        SetDlgItemTextTranslated(studio, kGfxFirstSkillLine + k, line.c_str());
    }
}

// ---- selected figure ----

void EditorApp::ShowSelectedGfxFigure() {
    // Returns for an index outside GfxFigures or a null entry, leaving the controls as they are.
    if (SelectedGfxFigure < 0 || static_cast<std::size_t>(SelectedGfxFigure) >= GfxFigures.size()) return;
    const GfxActor* figure = GfxFigures[static_cast<std::size_t>(SelectedGfxFigure)].get();
    if (figure == nullptr) return;
    const HWND studio = GfxStudio.window;
    // Enabled before the filling scope starts, so only the refill below runs with its messages
    // ignored.
    for (int id = kGfxFigureMotionList; id <= kGfxLastFigureControl; ++id) Enable(studio, id, true);
    FillingScope filling(FillingControls);
    const std::wstring folder = FolderOfPath(figure->State.Base);
    GfxFigureMotions = GfxRefreshFiles.figureMotions.Motions(folder);
    // Unlike RefreshGfxStudio, this selects the figure's current animation (the last equal path),
    // else the first motion.
    FillComboBox(studio, kGfxFigureMotionList, RelativeTo(GfxFigureMotions, folder),
                 LastGfxPathIndex(GfxFigureMotions, figure->State.Animation));
    // Position[0] and Position[2] are shown as X and Y, each divided by 100, so 12345 becomes
    // 123.450000; the yaw is shown as stored.
    SetDlgItemTextW(studio, kGfxFigureX, Formatted(L"%f", figure->Position[0] / 100.0).c_str());
    SetDlgItemTextW(studio, kGfxFigureY, Formatted(L"%f", figure->Position[2] / 100.0).c_str());
    SetDlgItemTextW(studio, kGfxFigureTurn, Formatted(L"%f", figure->Yaw).c_str());
}

}  // namespace qor
