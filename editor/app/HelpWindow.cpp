// The help window: three pages of shortcuts, each a heading and a list twice and a footnote.

#include <windows.h>

#include <algorithm>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// Page radio buttons 1110 to 1112 follow this id in page order, so button 1111 shows page 1.
constexpr int kFirstPageButton = 1110;
// The close button's id comes right after the third page button.
constexpr int kCloseButton = 1113;
// Text controls 1120 to 1124 take a page's five blocks in order: block i goes to id 1120 + i.
constexpr int kFirstTextBlock = 1120;

// Blocks 1120..1124 of one page: heading, list, heading, list, footnote. List lines are a
// key, a tab and its meaning, or a line without a key.
struct HelpPage {
    // ShowHelpPage sets all five blocks for every page, so switching pages replaces every text of
    // the previous one.
    const wchar_t* blocks[5];
};

// Indexes 0, 1 and 2 belong to the buttons "Navigation", "Bearbeiten" and "Maps & GFX";
// ShowHelpPage clamps to exactly three pages and loops over three buttons, so a fourth page would
// need changes there too.
const HelpPage kHelpPages[] = {
    {{L"KAMERA & CHARAKTER",
      L"RMB\tKamera drehen · Draufsicht: verschieben\nMMB\tGedrückt halten und ziehen: Fokus verschieben\nRad\tZoom · "
      L"auch in der Draufsicht\nW A S D\tKameraabhängig laufen\nShift\tBeim Laufen schneller bewegen\nF / G\tDraufsicht "
      L"/ Grid · Char über Checkbox anzeigen\nMausachsen im Zahnrad-Menü: Drehen und Verschieben separat",
      L"AUSWAHL & OBERFLÄCHE",
      L"LMB\tObjekt anklicken oder Auswahlrahmen ziehen\nShift + LMB\tRahmen auf freier Fläche\nStrg + LMB\tObjekt "
      L"hinzufügen / abwählen\nEscape / V\tPinsel aus, zurück zur Auswahl\nF6 / F7 / Tab\tLinkes Panel / rechtes Panel "
      L"/ beide Panels\nStrg + Rad\tListenvorschau vergrößern oder verkleinern\nStrg + F\tSuchen · F3: Wireframe · M: "
      L"fehlende Assets",
      L"RMB = rechte Maustaste · MMB = Mausrad drücken · LMB = linke Maustaste.\nPinsel starten ausgeschaltet. "
      L"Favoritensterne ändern nur die Listen."}},
    {{L"OBJEKTE & EFFEKTE",
      L"Links wählen, Platzieren aktivieren, auf den Boden klicken\nQ / E / Escape\tVorschau drehen / Platzieren "
      L"beenden\nAlt + LMB\tObjekt direkt verschieben\nStrg + C / V\tGruppe kopieren / einfügen, auch zwischen "
      L"Tabs\nEntf / Del\tAusgewählte Objekte entfernen\nStrg + Z / Y\tUndo / Redo · Pfeil-Buttons neben "
      L"Karten-Tabs\nShift + Ziehen\tBeim Verschieben nur die Höhe ändern",
      L"TERRAIN, TEXTUREN & ATTRIBUTE",
      L"1 / 2 / 3 / 4 / 5\tUp / Down / Smooth / Plateau / Noise\nRadius / Stärke per Slider · Noise: 1–32 Löcher pro "
      L"Radius\nDDS auswählen: Boden malen wird automatisch aktiv\nTextur-Inspektor: DDS hinzufügen, ersetzen oder "
      L"Slot entfernen\nBlock = Rot · Water = Blau · zusammen = Violett\nNo-PVP = Gelb, separat · Radieren entfernt "
      L"ausgewählte Bits\nPapierkorb am Ordner: Sammlung entfernen, Quelldateien behalten",
      L"Transform-Schritte: 1 / 10 / 100 / 1000 cm · Shift: grob · Strg: fein.\nBäume: Gleiche Bäume wählen → Random "
      L"drehen. Strg+Z macht alles rückgängig."}},
    {{L"KARTEN & SPEICHERN",
      L"Ressourcen / Own Maps: Asset-Maps / eigene Projekte\nStern: Favorit · × im Map-Tab: schließen (mit "
      L"Speicherabfrage)\nEnter\tNeue Map öffnen: Größe wählen, Namen eingeben\nNeue Größe: Breite / Höhe unabhängig "
      L"von 1 bis 16 Sektoren\nStrg + S\tAktuelle Map mit Backup speichern\nDraufsicht: Atlas + Minimaps speichern · "
      L"Rad / + / −: Zoom\nAuto-Save: alle zwei Minuten, beim Programmstart AUS",
      L"GFX, EFFEKTE & ENVIRONMENT",
      L"GFX: Klasse, Geschlecht, Rüstung, Frisur, Waffe und Animation\nClient-root wählen: npclist.txt und Klassen-MSM "
      L"von dort laden\nCharakter und Ausrüstung als Preset speichern / wieder laden\nNPCs / Monster lokal platzieren; "
      L"nicht in der Map gespeichert\nEffekteditor: MSE laden · Länge / Breite · Palette / Presets\nEnvironment: .env / "
      L".msenv laden · Licht, Fog, Skybox, Filter\nMap extrahieren: benötigte Assets nach exports kopieren",
      L"Zahnrad: Asset-Ordner, Mausspiegelung und eigene Ausgabeordner.\nWerkzeuge links: ServerAttr, Attribute und "
      L"Goto · Dateien mit Backup.\nQuelldateien bleiben beim Browsen und beim Laden eines Environments erhalten."}},
};

// The three radio buttons split the 720-pixel width into 232-pixel cells at x 16, 260 and 504 with
// 12-pixel gaps; every text block spans the same 720 pixels.
constexpr ToolControlRow kHelpControls[] = {
    {L"BUTTON", 1110, L"Navigation", 16, 16, 232, 34, BS_AUTORADIOBUTTON},
    {L"BUTTON", 1111, L"Bearbeiten", 260, 16, 232, 34, BS_AUTORADIOBUTTON},
    {L"BUTTON", 1112, L"Maps & GFX", 504, 16, 232, 34, BS_AUTORADIOBUTTON},
    {L"STATIC", 1120, L"", 16, 68, 720, 28, 0},
    {L"STATIC", 1121, L"", 16, 100, 720, 184, 0},
    {L"STATIC", 1122, L"", 16, 300, 720, 28, 0},
    {L"STATIC", 1123, L"", 16, 332, 720, 184, 0},
    // Three lines of footnote need more than 48 px: the block takes the gaps above and below.
    {L"STATIC", 1124, L"", 16, 522, 720, 62, 0},
    {L"BUTTON", kCloseButton, L"Schließen", 546, 592, 190, 32, BS_PUSHBUTTON},
};

}  // namespace

// Reuses one window: an existing one is shown again outside capture and job modes and brought
// forward; unlike the environment window it needs no loaded map.
void EditorApp::ShowHelpWindow() {
    if (ToolWindows.help != nullptr) {
        if (!IsCaptureMode() && !IsJobMode()) ShowWindow(ToolWindows.help, SW_SHOW);
        SetForegroundWindow(ToolWindows.help);
        return;
    }
    // Falls back to the running program's module handle when no instance was stored.
    HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    RegisterToolWindowClass(instance, kHelpClass);
    // Set while controls are created and cleared before the first page is filled, also when
    // creation fails.
    FillingControls = true;
    // 760 by 666 pixels, owned by the main window, with this app passed as the creation parameter.
    const HWND window =
        CreateWindowTranslated(WS_EX_TOOLWINDOW, kHelpClass, L"Divoze Map Editor · Hilfe", WS_CAPTION | WS_SYSMENU,
                               CW_USEDEFAULT, CW_USEDEFAULT, 760, 666, MainWindow, nullptr, instance, this);
    if (window == nullptr) {
        FillingControls = false;
        return;
    }
    ToolWindows.help = window;
    ApplyToolWindowChrome(window);
    // The text blocks are created empty; ShowHelpPage fills them.
    CreateToolControls(window, kHelpControls);
    FillingControls = false;
    // A newly built window opens on page 0; a reused one keeps the page it showed.
    ShowHelpPage(0);
    if (!IsCaptureMode() && !IsJobMode()) ShowWindow(window, SW_SHOW);
}

// Switches pages by checking one radio button and rewriting all five blocks; does nothing while no
// help window exists.
void EditorApp::ShowHelpPage(int page) {
    const HWND window = ToolWindows.help;
    if (window == nullptr) return;
    // Out-of-range pages go to the nearest one: 5 shows page 2, -1 shows page 0.
    page = std::clamp(page, 0, 2);
    for (int button = 0; button < 3; ++button) {
        // Each button is set explicitly, so the checked button matches the page even when the call
        // does not come from a click.
        CheckDlgButton(window, kFirstPageButton + button, button == page ? BST_CHECKED : BST_UNCHECKED);
    }
    const HelpPage& shown = kHelpPages[page];
    for (int block = 0; block < 5; ++block) {
        // Help texts go through the translating setter, unlike the file names in the environment
        // window.
        SetDlgItemTextTranslated(window, kFirstTextBlock + block, shown.blocks[block]);
    }
}

}  // namespace qor
