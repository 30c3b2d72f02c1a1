// The object transform inspector: six rows that edit the whole selection, its buttons, the
// tree tools and the group member list; and the brush sliders' mouse mapping. Every change
// goes through one map operation and becomes one undo step.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/UiPalette.h"

namespace qor {

namespace {

// At most this many members of the group list are drawn and hit-tested at once;
// SelectedObjectListFirstRow scrolls this window over the rest.
constexpr int kShownMembers = 8;
constexpr D3DCOLOR kTitleColour = 0xFFDDE3EB;
constexpr D3DCOLOR kLabelColour = 0xFF91A0B3;
constexpr D3DCOLOR kListCaptionColour = 0xFF18C79B;
constexpr D3DCOLOR kListBackground = 0xFF0E141C;
constexpr UINT kSingleLine = DT_SINGLELINE | DT_VCENTER;
// The four step sizes offered below the rows. The chosen one is stored in InspectorTransformStep,
// and the ± buttons of the position and height fields use it.
constexpr float kSteps[4] = {1.0f, 10.0f, 100.0f, 1000.0f};
// Labels by row, top to bottom. InspectorRowField maps each row to the field it edits, so this
// order and that table must change together.
const wchar_t* const kRowLabels[6] = {L"Höhe", L"Drehung", L"Schräge X", L"Schräge Y", L"Position Y", L"Position X"};

// Each edge is truncated toward zero to fill the RECT that the text calls take.
RECT ToRect(float l, float t, float r, float b) {
    return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

// Inclusive at both ends, so a pixel on a shared border goes to whichever range is tested first.
bool Within(float v, float low, float high) { return v >= low && v <= high; }

// Formats with one decimal, so 12.345 becomes "12.3". The result is both the shown value and the
// starting text when typing begins.
std::wstring OneDecimal(float value) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.1f", static_cast<double>(value));
    return buffer;
}

// Round half away from zero, as the sliders promise.
int RoundAway(float value) { return static_cast<int>(std::lround(value)); }

// The inspector's columns and rows, from the right panel and the scroll offset.
struct InspectorGrid {
    // x0 and x1 are the inner left and right edges and mid is their centre. y0 is the content top.
    // Every hit test and drawing offset below is measured from these.
    float x0, x1, mid, y0;
    // Six rows, 36 pixels apart and starting 174 below the top, each 32 tall. Row 5 ends at y0 +
    // 386, above the step label at y0 + 397.
    float RowTop(int row) const { return y0 + 174.0f + 36.0f * static_cast<float>(row); }
    // Four step buttons with three 6-pixel gaps fill the column, so 4w + 18 = x1 - x0. A 218-pixel
    // column gives w = 50.
    float StepWidth() const { return (x1 - x0 - 18.0f) / 4.0f; }
};

// Insets 16 pixels from both edges of the right panel. The grid is rebuilt on each draw and click,
// so it always follows the current panel rectangle.
InspectorGrid GridOf(const EditorApp& app) {
    const float x0 = app.RightPanelRect.left + 16.0f;
    const float x1 = app.RightPanelRect.right - 16.0f;
    return InspectorGrid{x0, x1, (x0 + x1) / 2.0f, app.InspectorContentTop()};
}

// A catalogue entry counts as a tree when its type reads "tree" in any letter case or its model
// file ends in .spt. A null entry never does.
bool IsTreeEntry(const AssetEntry* entry) {
    return entry != nullptr && (ToLowerCase(entry->type) == L"tree" || LowerExtension(entry->modelPath) == L".spt");
}

}  // namespace

// Row 0 edits field 1 (worldHeight), row 1 field 5 (heading), rows 2 and 3 the tilts, row 4 worldY
// and row 5 worldX. Rows outside 0..5 are clamped instead of read past the table.
int InspectorRowField(int row) {
    static const int kFields[6] = {1, 5, 3, 4, 2, 0};
    return kFields[std::clamp(row, 0, 5)];
}

// A comma is accepted as the decimal separator, so "1,5" yields 1.5. Text with no number, trailing
// characters such as "12a", out-of-range values, infinities and NaN are rejected. value is written
// only on success.
bool ParseInspectorValue(const std::wstring& text, float& value) {
    std::wstring copy = text;
    std::replace(copy.begin(), copy.end(), L',', L'.');
    const wchar_t* begin = copy.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const float parsed = std::wcstof(begin, &end);
    if (end == begin || errno == ERANGE || *end != L'\0' || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// Maps a mouse x to 0..1 along the slider. With left 100 and right 300, x = 150 gives 0.25, and
// any x outside the track clamps to 0 or 1.
float SliderFraction(const UiRect& slider, int x) {
    const float width = slider.right - slider.left;
    // A collapsed panel leaves the slider without width: the low end, not a division by zero.
    if (!(width > 0.0f)) return 0.0f;
    return std::clamp((static_cast<float>(x) - slider.left) / width, 0.0f, 1.0f);
}

// Fields 0 to 2 show the mean over the live selection, so two objects at worldX 10 and 30 read 20.
// Fields 3 and up show the value of the lowest selected index. An empty selection reads 0.
float EditorApp::SelectionTransformValue(int field) const {
    const std::vector<std::uint32_t> indices = SelectedObjectIndices();
    if (indices.empty()) return 0.0f;
    // Every field outside 0 to 4 reads heading.
    const auto value = [field](const MapObject& o) {
        switch (field) {
            case 0: return o.worldX;
            case 1: return o.worldHeight;
            case 2: return o.worldY;
            case 3: return o.tiltX;
            case 4: return o.tiltY;
            default: return o.heading;
        }
    };
    if (field >= 3) return value(Document.placedObjects[indices.front()]);
    // Summed in double so that a large selection loses less precision before the division.
    double sum = 0.0;
    for (const std::uint32_t index : indices) sum += value(Document.placedObjects[index]);
    return static_cast<float>(sum / static_cast<double>(indices.size()));
}

// Sets one field on every live selected object as a single undo step. An empty step pushes nothing
// and only reports in the status line.
void EditorApp::ApplyTransformField(int field, float value) {
    EndObjectDrag(false);
    CommitPendingEdit();
    UndoStep step = Document.SetObjectsTransform(SelectedObjectIndices(), field, value);
    if (step.IsEmpty()) {
        StatusText = L"Keine Änderung oder die Objektgruppe würde die Map verlassen.";
        return;
    }
    PushUndoStep(std::move(step));
    StatusText = L"Objekt-Transform geändert. Strg+Z: rückgängig; Strg+S: speichern.";
}

// Ends typing and applies the typed value to the field being typed. Does nothing when no field is
// being typed.
void EditorApp::CommitInspectorValueEntry() {
    if (TypedInspectorField < 0) return;
    const int field = TypedInspectorField;
    // Cleared before parsing, so a rejected entry also ends typing and its text is dropped.
    TypedInspectorField = -1;
    float value = 0.0f;
    if (!ParseInspectorValue(TypedText, value)) {
        StatusText = L"Ungültiger Wert. Bitte eine Zahl eingeben.";
        return;
    }
    ApplyTransformField(field, value);
}

// Grounds the whole selection as one undo step. An empty step returns without a status message.
void EditorApp::SnapSelectionToGround() {
    EndObjectDrag(false);
    CommitPendingEdit();
    UndoStep step = Document.GroundObjects(SelectedObjectIndices());
    if (step.IsEmpty()) return;
    PushUndoStep(std::move(step));
    StatusText = L"Objekt(e) auf die Bodenhöhe an ihrem Standort gesetzt. Strg+Z: rückgängig.";
}

// Moves the group to x, y as one undo step. An empty step leaves every object where it was and
// reports that the group must fit the map.
void EditorApp::MoveSelectionKeepingGroundOffset(float x, float y) {
    EndObjectDrag(false);
    CommitPendingEdit();
    UndoStep step = Document.MoveObjects(SelectedObjectIndices(), x, y);
    if (step.IsEmpty()) {
        StatusText = L"Die gesamte Objektgruppe muss auf die Map passen.";
        return;
    }
    PushUndoStep(std::move(step));
    StatusText = L"Objektgruppe verschoben; Bodenabstand bleibt erhalten. Strg+Z: rückgängig.";
}

// Needs a tree as primary. Selects every undeleted object with the same property id. When the
// reference entry has a model path, it also selects tree entries that share that path under
// another id. The primary always matches itself, so it stays selected.
void EditorApp::SelectSameTrees() {
    if (!PrimaryIsTree()) return;
    EndObjectDrag(false);
    CommitInspectorValueEntry();
    CommitPendingEdit();
    // FindById needs the catalogue, so it is loaded on demand.
    if (!Catalogue.loaded) ReloadAssetCatalogue(false);
    const std::uint32_t id = Document.placedObjects[static_cast<std::size_t>(Selection.primary)].propertyId;
    const AssetEntry* reference = Catalogue.FindById(id);
    const bool byModel = reference != nullptr && !reference->modelPath.empty();
    Selection.selected.clear();
    for (std::size_t i = 0; i < Document.placedObjects.size(); ++i) {
        const MapObject& object = Document.placedObjects[i];
        if (object.deleted) continue;
        bool same = object.propertyId == id;
        if (!same && byModel) {
            const AssetEntry* entry = Catalogue.FindById(object.propertyId);
            same = IsTreeEntry(entry) && SameTexturePath(entry->modelPath, reference->modelPath);
        }
        if (same) Selection.selected.insert(static_cast<std::int32_t>(i));
    }
    // After the new selection, the group list is closed and placement and every brush mode are
    // switched off.
    SelectedObjectListOpen = false;
    Placement.placing = false;
    AttributeBrushOn = false;
    TexturePaintingOn = false;
    TerrainBrushOn = false;
    StatusText = std::to_wstring(Selection.selected.size()) +
                 L" gleiche Bäume ausgewählt (auch gleiche SPT-Datei mit anderer Property-ID).";
}

// Only selected trees are passed on, known either by a loaded tree model or by their catalogue
// entry. Other selected objects keep their heading. With no trees the step is empty and nothing
// happens.
void EditorApp::RandomRotateSelectedTrees() {
    if (GfxMode || !IsMapLoaded()) return;
    EndObjectDrag(false);
    CommitInspectorValueEntry();
    CommitPendingEdit();
    std::vector<std::uint32_t> trees;
    for (const std::uint32_t index : SelectedObjectIndices()) {
        const std::uint32_t id = Document.placedObjects[index].propertyId;
        if (SceneModels.trees.count(id) != 0 || IsTreeEntry(Catalogue.FindById(id))) trees.push_back(index);
    }
    // The seed is the XOR of the low 32 bits of two clock readings.
    const std::uint32_t seed = static_cast<std::uint32_t>(SteadyNanoseconds()) ^ static_cast<std::uint32_t>(TickCount());
    UndoStep step = Document.RandomizeObjectRotation(trees, seed);
    if (step.IsEmpty()) return;
    PushUndoStep(std::move(step));
    StatusText = std::to_wstring(trees.size()) +
                 L" Bäume einzeln zufällig gedreht · Position/Höhe unverändert · Strg+Z: alles rückgängig.";
}

// Returns true when the click is used. The click is left unhandled outside the inspector or right
// panel, in GfxMode, while placing, on another library tab, with a collapsed panel or with no live
// selection.
bool EditorApp::OnObjectInspectorClick(int x, int y) {
    if (!RectContains(InspectorContentRect(), x, y) || GfxMode || Placement.placing || LibraryTab != 0 ||
        !RightPanelExpanded || !RectContains(RightPanelRect, x, y)) {
        return false;
    }
    const std::vector<std::uint32_t> live = SelectedObjectIndices();
    if (live.empty()) return false;
    const InspectorGrid g = GridOf(*this);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float y0 = g.y0;

    // The open list is tested first because its rows lie over the tree buttons and the transform
    // rows. A click anywhere else closes the list and then reaches the controls beneath.
    if (SelectedObjectListOpen) {
        const int count = static_cast<int>(SelectedObjectListMembers.size());
        const int shown = std::min(kShownMembers, count);
        for (int i = 0; i < shown; ++i) {
            const float top = y0 + 131.0f + 34.0f * static_cast<float>(i);
            if (!Within(fx, g.x0, g.x1) || !Within(fy, top, top + 31.0f)) continue;
            CommitInspectorValueEntry();
            const int position = SelectedObjectListFirstRow + i;
            // Guards against a scroll offset that leaves fewer members than shown rows. Picking a
            // member makes it the only selected object and the primary.
            if (position < count) {
                const int member = SelectedObjectListMembers[static_cast<std::size_t>(position)];
                Selection.selected.clear();
                Selection.selected.insert(member);
                Selection.primary = member;
            }
            SelectedObjectListOpen = false;
            StatusText = L"Ein Objekt aus der Gruppe ausgewählt.";
            return true;
        }
        SelectedObjectListOpen = false;
    }
    // The group line opens the member list only when more than one object is selected. It copies
    // the live indices, so later selection changes do not alter the list.
    if (Within(fx, g.x0, g.x1) && Within(fy, y0 + 78.0f, y0 + 101.0f) && Selection.selected.size() > 1) {
        CommitInspectorValueEntry();
        SelectedObjectListMembers.assign(live.begin(), live.end());
        SelectedObjectListFirstRow = 0;
        SelectedObjectListOpen = true;
        return true;
    }
    // These hit boxes match the tree buttons and the favourite star, which are drawn only when the
    // primary is a tree.
    if (PrimaryIsTree()) {
        if (Within(fy, y0 + 103.0f, y0 + 130.0f) && Within(fx, g.x0, g.mid - 4.0f)) {
            SelectSameTrees();
            return true;
        }
        if (Within(fy, y0 + 103.0f, y0 + 130.0f) && Within(fx, g.mid + 4.0f, g.x1)) {
            RandomRotateSelectedTrees();
            return true;
        }
        if (Within(fx, g.x1 - 27.0f, g.x1) && Within(fy, y0 + 139.0f, y0 + 165.0f)) {
            AddSelectedMapObjectToFavorites();
            return true;
        }
    }
    // Clicking the value box starts typing, prefilled with the shown value, and ReplaceOnNextKey
    // makes the first key replace that text. The 4-pixel gap between − and + belongs to neither
    // button.
    for (int row = 0; row < 6; ++row) {
        const float ry = g.RowTop(row);
        if (!Within(fy, ry, ry + 32.0f)) continue;
        const int field = InspectorRowField(row);
        if (Within(fx, g.x0 + 91.0f, g.x1 - 53.0f)) {
            CommitInspectorValueEntry();
            TypedInspectorField = field;
            ReplaceOnNextKey = true;
            SearchActive = false;
            TypedText = OneDecimal(SelectionTransformValue(field));
            return true;
        }
        const bool minus = Within(fx, g.x1 - 48.0f, g.x1 - 26.0f);
        if (minus || Within(fx, g.x1 - 22.0f, g.x1)) {
            // Shift wins over Ctrl when both are held.
            const float multiplier = KeyIsDown(VK_SHIFT) ? 10.0f : (KeyIsDown(VK_CONTROL) ? 0.1f : 1.0f);
            CommitInspectorValueEntry();
            // Position and height fields move by the chosen step size, tilt and heading fields by
            // 5. With step 10 and Shift held, + adds 100.
            const float step = (field <= 2 ? InspectorTransformStep : 5.0f) * multiplier;
            ApplyTransformField(field, SelectionTransformValue(field) + (minus ? -step : step));
            return true;
        }
    }
    // Picking a step size only sets InspectorTransformStep; no object changes.
    if (Within(fy, y0 + 421.0f, y0 + 449.0f)) {
        const float w = g.StepWidth();
        for (int k = 0; k < 4; ++k) {
            const float left = g.x0 + static_cast<float>(k) * (w + 6.0f);
            if (!Within(fx, left, left + w)) continue;
            CommitInspectorValueEntry();
            InspectorTransformStep = kSteps[k];
            return true;
        }
    }
    // The left half copies and the right half pastes; mid itself counts as left.
    if (Within(fy, y0 + 459.0f, y0 + 489.0f) && Within(fx, g.x0, g.x1)) {
        CommitInspectorValueEntry();
        if (fx <= g.mid) {
            CopySelectedObjects();
        } else {
            PasteObjects();
        }
        return true;
    }
    if (Within(fy, y0 + 499.0f, y0 + 531.0f) && Within(fx, g.x0, g.x1)) {
        CommitInspectorValueEntry();
        if (fx <= g.mid) {
            // The left half starts a group drag and captures the mouse, so the window keeps
            // receiving the mouse input even outside it. The right half moves the group to the
            // camera target's x and z.
            BeginGroupDrag();
            ObjectDrag.buttonHeld = true;
            if (MainWindow != nullptr) SetCapture(MainWindow);
        } else {
            MoveSelectionKeepingGroundOffset(Camera.Target.x, Camera.Target.z);
        }
        return true;
    }
    // The ground, delete and deselect rows span the full width.
    if (Within(fx, g.x0, g.x1)) {
        if (Within(fy, y0 + 541.0f, y0 + 573.0f)) {
            CommitInspectorValueEntry();
            SnapSelectionToGround();
            return true;
        }
        if (Within(fy, y0 + 583.0f, y0 + 615.0f)) {
            CommitInspectorValueEntry();
            DeleteSelectedObjects();
            return true;
        }
        if (Within(fy, y0 + 625.0f, y0 + 657.0f)) {
            CommitInspectorValueEntry();
            Selection.selected.clear();
            Selection.primary = -1;
            return true;
        }
    }
    // Clicks from y0 + 137 down are swallowed even on empty space; clicks above that which hit
    // nothing return false.
    return fy >= y0 + 137.0f;
}

// Every offset here mirrors a hit box in OnObjectInspectorClick, so a change to one must be made
// in the other.
void EditorApp::DrawObjectInspector() {
    const InspectorGrid g = GridOf(*this);
    const float x0 = g.x0, x1 = g.x1, mid = g.mid, y0 = g.y0;
    const bool tree = PrimaryIsTree();
    if (tree) {
        DrawIconGlyph(*this, UiRect{x0, y0 + 103.0f, mid - 4.0f, y0 + 130.0f}, L"Gleiche Bäume", 15, false, true);
        DrawIconGlyph(*this, UiRect{mid + 4.0f, y0 + 103.0f, x1, y0 + 130.0f}, L"Random drehen", 16, false, true);
    }
    DrawUiText(L"OBJEKT-TRANSFORM", ToRect(x0, y0 + 141.0f, x1, y0 + 167.0f), kTitleColour, kSingleLine, false, false);
    if (tree) {
        const AssetEntry* entry = Catalogue.FindById(Document.placedObjects[static_cast<std::size_t>(Selection.primary)].propertyId);
        const bool favourite = entry != nullptr && entry->favorite;
        DrawButton(UiRect{x1 - 27.0f, y0 + 139.0f, x1, y0 + 165.0f}, favourite ? L"\u2605" : L"\u2606", favourite,
                   true, false);
    }
    for (int row = 0; row < 6; ++row) {
        const float ry = g.RowTop(row);
        const int field = InspectorRowField(row);
        DrawUiText(kRowLabels[row], ToRect(x0, ry, x0 + 90.0f, ry + 32.0f), kLabelColour, kSingleLine, false, false);
        // While a field is being typed, its box shows the typed text with a bar as cursor instead
        // of the current value.
        const bool typing = TypedInspectorField == field;
        DrawButton(UiRect{x0 + 91.0f, ry, x1 - 53.0f, ry + 30.0f},
                   typing ? TypedText + L"|" : OneDecimal(SelectionTransformValue(field)), typing, true, false);
        DrawButton(UiRect{x1 - 48.0f, ry, x1 - 26.0f, ry + 32.0f}, L"\u2212", false, true, false);
        DrawButton(UiRect{x1 - 22.0f, ry, x1, ry + 32.0f}, L"+", false, true, false);
    }
    DrawUiText(L"Schritt (cm) · Strg: fein / Shift: ×10", ToRect(x0, y0 + 397.0f, x1, y0 + 417.0f), kLabelColour,
               kSingleLine, true, false);
    const float w = g.StepWidth();
    // The selected step is found by exact float compare, which holds because both sides come from
    // kSteps.
    for (int k = 0; k < 4; ++k) {
        const float left = x0 + static_cast<float>(k) * (w + 6.0f);
        DrawButton(UiRect{left, y0 + 421.0f, left + w, y0 + 449.0f}, std::to_wstring(static_cast<int>(kSteps[k])),
                   InspectorTransformStep == kSteps[k], true, false);
    }
    DrawButton(UiRect{x0, y0 + 459.0f, mid - 4.0f, y0 + 489.0f}, L"Kopieren · Strg+C", false, true, false);
    DrawButton(UiRect{mid + 4.0f, y0 + 459.0f, x1, y0 + 489.0f}, L"Einfügen · Strg+V", false,
               !Clipboard.objects.empty(), false);
    DrawButton(UiRect{x0, y0 + 499.0f, mid - 4.0f, y0 + 531.0f},
               ObjectDrag.dragging ? L"\u2194 An der Maus" : L"\u2194 Verschieben", ObjectDrag.dragging, true, false);
    // A circled plus for the crosshair: DejaVu Sans, Wine's own fallback, has it; the crosshair
    // sign is in Symbola alone, which a prefix without the linked fonts draws as a box.
    DrawButton(UiRect{mid + 4.0f, y0 + 499.0f, x1, y0 + 531.0f}, L"\u2295 Zum Char", false, true, false);
    DrawButton(UiRect{x0, y0 + 541.0f, x1, y0 + 573.0f}, L"\u2193 Auf Boden setzen", false, true, false);
    DrawButton(UiRect{x0, y0 + 583.0f, x1, y0 + 615.0f}, L"\u00D7 Entfernen (Entf)", false, true, false);
    DrawButton(UiRect{x0, y0 + 625.0f, x1, y0 + 657.0f}, L"Auswahl aufheben", false, true, false);
    // The hint is shown only when the panel leaves room below y0 + 669, and it is cut off 12
    // pixels above the panel bottom.
    const float hintBottom = std::min(y0 + 716.0f, RightPanelRect.bottom - 12.0f);
    if (hintBottom > y0 + 669.0f) {
        DrawUiText(L"Rad: Wert ändern · Strg: fein · Shift: grob\nVerschieben: Shift halten = Höhe ändern.\nStrg+Z/Y: "
                   L"Undo / Redo.",
                   ToRect(x0, y0 + 669.0f, x1, hintBottom), kLabelColour, DT_WORDBREAK, true, false);
    }
    // Drawn last so the open list paints over the rows beneath it.
    DrawGroupMemberList();
}

// The layout matches the list's hit test: rows 34 pixels apart from y0 + 131, each 31 tall, under
// a caption band from y0 + 100.
void EditorApp::DrawGroupMemberList() {
    if (!SelectedObjectListOpen) return;
    const InspectorGrid g = GridOf(*this);
    const int count = static_cast<int>(SelectedObjectListMembers.size());
    const int n = std::min(kShownMembers, count);
    DrawFilledRect(UiRect{g.x0 - 3.0f, g.y0 + 100.0f, g.x1 + 3.0f, g.y0 + 133.0f + 34.0f * static_cast<float>(n)},
                   kListBackground);
    DrawUiText(L"Ein Objekt wählen · Rad scrollt", ToRect(g.x0 + 8.0f, g.y0 + 103.0f, g.x1 - 8.0f, g.y0 + 128.0f),
               kListCaptionColour, kSingleLine, true, false);
    for (int i = 0; i < n; ++i) {
        const int position = SelectedObjectListFirstRow + i;
        if (position >= count) break;
        const int m = SelectedObjectListMembers[static_cast<std::size_t>(position)];
        // Members whose index no longer exists in the object list are skipped instead of read.
        if (m < 0 || static_cast<std::size_t>(m) >= Document.placedObjects.size()) continue;
        const std::uint32_t id = Document.placedObjects[static_cast<std::size_t>(m)].propertyId;
        const AssetEntry* entry = Catalogue.FindById(id);
        const float top = g.y0 + 131.0f + 34.0f * static_cast<float>(i);
        // Labels count from 1, so index 0 shows as #1. The label falls back to the property id
        // when no catalogue entry exists, and the primary is highlighted.
        DrawButton(UiRect{g.x0, top, g.x1, top + 31.0f},
                   L"#" + std::to_wstring(m + 1) + L" · " + (entry != nullptr ? entry->name : std::to_wstring(id)),
                   m == Selection.primary, true, false, {entry != nullptr ? entry->name : std::wstring()});
    }
}

// True only for brush tool 4 with the terrain brush on and library tab 0. The water and attribute
// brushes, placement and GfxMode must be off, and nothing may be selected.
bool EditorApp::IsNoiseBrushActive() const {
    return TerrainBrushOn && Brush.Tool == 4 && LibraryTab == 0 && !WaterBrushOn && !AttributeBrushOn &&
           !Placement.placing && !GfxMode &&
           Selection.selected.empty();
}

// DraggedSlider 1 sets the radius from 1 to 64, 3 sets the hole count from 1 to 32, and any other
// value sets the strength from 1 to 100. A quarter of the radius track gives 1 + 63 · 0.25 =
// 16.75, stored as 17.
void EditorApp::SetBrushValueFromSlider(int x) {
    const UiRect& slider = DraggedSlider == 1 ? RadiusSliderRect : DraggedSlider == 3 ? HolesSliderRect : StrengthSliderRect;
    const float t = SliderFraction(slider, x);
    if (DraggedSlider == 1) {
        Brush.Radius = static_cast<float>(RoundAway(1.0f + 63.0f * t));
    } else if (DraggedSlider == 3) {
        Brush.NoiseHoles = static_cast<unsigned>(RoundAway(1.0f + 31.0f * t));
    } else {
        Brush.Strength = static_cast<float>(RoundAway(1.0f + 99.0f * t));
    }
}

}  // namespace qor
