// The painted interface, second half: the inspector with its map, object, brush, output and
// sector-check panels, the status bar with the footer links, and the empty-view placeholder.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/UiPalette.h"

namespace qor {

namespace {

// Uses the same truncating float-to-RECT conversion as Painter.cpp.
RECT ToRect(float l, float t, float r, float b) {
    return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

const wchar_t* OnOff(bool on) { return on ? L"AN" : L"AUS"; }

}  // namespace

void EditorApp::DrawInspector() {
    // Nothing is drawn while the right panel is collapsed. The status bar is still drawn by
    // DrawUi.
    if (!RightPanelExpanded) return;
    const float W = static_cast<float>(ClientWidth);
    const float x0 = RightPanelRect.left + 16.0f;
    const float y0 = InspectorContentTop();
    // When the noise brush is shown, everything placed below its extra slider row moves down 58
    // px.
    const float b = NoiseBrushShown ? 58.0f : 0.0f;
    // The lambda gives rows measured from the content top, spanning from x0 to 14 px short of the
    // window edge.
    auto text = [&](float top, float bottom) { return ToRect(x0, y0 + top, W - 14.0f, y0 + bottom); };

    float headingRight = W - 14.0f;
    // The mode buttons appear only on the map and texture tabs, outside GFX mode and with no
    // selection. The heading then ends 4 px before them, and the flag is also passed to
    // DrawUiText.
    const bool modeButtons = (LibraryTab == 0 || LibraryTab == 2) && !GfxMode && Selection.selected.empty();
    if (modeButtons) {
        headingRight = InspectorModeRects[0].left - 4.0f;
        DrawButton(InspectorModeRects[0], L"Terrain", LibraryTab == 0, true, true);
        DrawButton(InspectorModeRects[1], L"Texturen", LibraryTab == 2, true, true);
    }
    DrawUiText(L"INSPEKTOR", ToRect(RightPanelRect.left + 36.0f, 118.0f, headingRight, 147.0f), UiPalette::Text, 0x24,
               modeButtons, false);

    const UiRect clip = InspectorContentRect();
    const RECT scissor = ToRect(clip.left, clip.top, clip.right, clip.bottom);
    // Everything up to the matching disable below is clipped to the inspector's content area.
    Device->SetScissorRect(&scissor);
    Device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);

    if (LibraryTab == 0) {
        if (IsMapLoaded()) {
            const MapSettings& s = Document.settings;
            DrawVerbatimText(Document.mapName, text(47.0f, 75.0f), UiPalette::Accent, 0x8824, false, false);
            const int primary = Selection.primary;
            // A negative or out-of-range primary index counts as having no object, so the map
            // summary shows instead.
            if (primary < 0 || primary >= static_cast<int>(Document.placedObjects.size())) {
                const std::wstring info = std::to_wstring(s.MapSize.x) + L" x " + std::to_wstring(s.MapSize.y) +
                                          L" Sektoren  |  " + std::to_wstring(Document.TotalObjectCount()) +
                                          L" Objekte\nBase " + std::to_wstring(s.BasePosition.x) + L", " +
                                          std::to_wstring(s.BasePosition.y);
                DrawUiText(info, text(78.0f, 126.0f), UiPalette::Muted, 0, true, false);
            } else {
                const MapObject& object = Document.placedObjects[static_cast<std::size_t>(primary)];
                const AssetEntry* entry = Catalogue.FindById(object.propertyId);
                std::wstring line;
                // With two or more objects selected, the line starts with the count.
                if (Selection.selected.size() >= 2) line = std::to_wstring(Selection.selected.size()) + L" gewählt  •  ";
                // A property id missing from the catalogue shows as "ID n", in the error colour
                // when drawn as text.
                line += entry != nullptr ? entry->name : L"ID " + std::to_wstring(object.propertyId);
                // A multiple selection outside GFX mode becomes a button with a drop-down marker.
                // Otherwise the line is plain text.
                if (Selection.selected.size() < 2 || GfxMode) {
                    DrawVerbatimText(line, text(78.0f, 101.0f), entry != nullptr ? UiPalette::Accent : UiPalette::Error,
                                     0x8024, true, false);
                } else {
                    DrawButton(UiRect{x0, y0 + 78.0f, W - 16.0f, y0 + 101.0f}, line + L"  \u25BE", false, true, true,
                               {entry != nullptr ? entry->name : std::wstring()});
                }
                // The favourite button needs a catalogue entry and a primary that is not a tree.
                if (entry != nullptr && !PrimaryIsTree()) {
                    DrawButton(UiRect{x0, y0 + 103.0f, W - 16.0f, y0 + 130.0f},
                               entry->favorite ? L"\u2605 Bereits gespeichert" : L"\u2606 Objekt zu Favoriten",
                               entry->favorite, true, false);
                }
            }
        } else {
            DrawUiText(L"Wähle links eine Karte aus.", text(54.0f, 112.0f), UiPalette::Muted, 0, true, false);
        }
    } else if (LibraryTab == 2) {
        DrawTextureInspector();
    } else {
        const bool valid = SelectedObjectRow >= 0 && SelectedObjectRow < static_cast<int>(Catalogue.entries.size());
        if (!valid) {
            DrawUiText(L"Wähle links ein gültiges Objekt. Sammlungen stehen über der Objektliste.", text(54.0f, 144.0f),
                       UiPalette::Muted, 0x10, true, false);
        } else {
            const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)];
            DrawVerbatimText(entry.name, text(47.0f, 77.0f), UiPalette::Accent, 0x8824, false, false);
            std::wstring path = entry.modelRelativePath;
            // A path longer than 38 characters keeps its last 35 behind "...", so the result is 38
            // characters long.
            if (path.size() > 38) path = L"..." + path.substr(path.size() - 35);
            const std::wstring collection = FavoritesFolderDisplayName(entry.collection);
            std::wstring details = entry.type + L"  •  ID " + std::to_wstring(entry.id) + L"\n" + path + L"\n" +
                                   (collection.empty() ? L"Keine Sammlung" : L"Sammlung: " + collection) + L"\n\n";
            if (PreviewModel.IsLoaded()) {
                // The triangle count is the index count divided by 3, truncated.
                details += std::to_wstring(PreviewModel.vertexCount) + L" Vertices  •  " +
                           std::to_wstring(PreviewModel.indexCount / 3) + L" Dreiecke";
            } else if (PreviewEffect != nullptr) {
                details += L"Animierte Effekt-Vorschau";
            } else {
                details += L"Datei gültig; für diesen Typ keine Live-Vorschau.";
            }
            DrawUiText(details, text(80.0f, 157.0f), UiPalette::Muted, 0x10, true, false, {path, collection});
            DrawButton(UiRect{x0, y0 + 174.0f, W - 16.0f, y0 + 212.0f},
                       entry.favorite ? L"\u2605 Aus Favoriten entfernen" : L"\u2606 Zu Favoriten hinzufügen",
                       entry.favorite, true, false);
            DrawPlaceOnMapButton(UiRect{x0, y0 + 218.0f, W - 16.0f, y0 + 252.0f}, IsMapLoaded());
            DrawUiText(L"Auf Map platzieren: Linksklick, Q/E dreht, Escape beendet. Favoriten: auf Ordner ziehen oder "
                       L"Rechtsklick. Suche: Namensanfang; *wort* enthält; pfad:wort sucht Ordner; typ:Tree sucht "
                       L"Typen.",
                       text(266.0f, 370.0f), UiPalette::Muted, 0x10, true, false);
        }
    }

    // The GFX text replaces the lower panels on every tab except the object tab. On the texture
    // tab outside GFX mode, nothing is added here.
    if (GfxMode && LibraryTab != 1) {
        const std::wstring gfx = std::wstring(L"GFX-STUDIO aktiv\n\n") + (GreenScreen ? L"Greenscreen AN" : L"Map-Hintergrund") +
                                 L"\n" + std::to_wstring(GfxFigures.size()) +
                                 L" lokale NPCs / Monster\n\nKlasse, Ausrüstung, Frisur, Animationen, Presets und "
                                 L"PNG-Screenshots über GFX oben.\n\nKeine Terrain-Bearbeitung im GFX-Modus.";
        DrawUiText(gfx, ToRect(x0, y0 + 146.0f, W - 16.0f, y0 + 395.0f), UiPalette::Muted, 0x10, true, false);
    } else if (LibraryTab == 0 && !Selection.selected.empty()) {
        DrawObjectInspector();
    } else if (LibraryTab == 0) {
        DrawBrushPanel(x0, y0, b);
    }

    // The scissor test is turned off before the scrollbar, so the scrollbar is not clipped to the
    // content area.
    Device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    DrawInspectorScrollbar();
}

void EditorApp::DrawBrushPanel(float x0, float y0, float b) {
    const float W = static_cast<float>(ClientWidth);
    auto line = [&](float top, float bottom) { return ToRect(x0, y0 + top, W - 16.0f, y0 + bottom); };
    DrawUiText(WaterBrushOn ? L"WATER BRUSH" : L"TERRAIN-PINSEL",
               ToRect(x0, y0 + 133.0f, SelectModeRect.left - 3.0f, y0 + 158.0f), UiPalette::Text, 0x24, true, false);
    // "Auswahl" is active only while no terrain, attribute or water brush is on.
    DrawButton(SelectModeRect, AttributeBrushOn ? L"Attr aus" : L"Auswahl",
               !TerrainBrushOn && !AttributeBrushOn && !WaterBrushOn, true, false);
    static const wchar_t* const kTools[5] = {L"\u2191  Up", L"\u2193  Down", L"\u2248  Smooth", L"\u25AC  Plateau",
                                             L"\u25A6  Noise / Schlaglöcher"};
    // Each tool button is active when the terrain brush is on and its index equals Brush.Tool.
    for (int i = 0; i < 5; ++i) DrawButton(BrushToolRects[static_cast<std::size_t>(i)], kTools[i], TerrainBrushOn && Brush.Tool == i, true, false);
    DrawUiText(L"Radius: " + std::to_wstring(static_cast<int>(Brush.Radius)) + L" Zellen", line(290.0f, 313.0f),
               UiPalette::Muted, 0x20, true, false);
    std::wstring second;
    // The second line shows water settings first, then attribute settings, and falls back to the
    // terrain strength.
    if (WaterBrushOn) {
        second = WaterErase ? L"Erase water" : L"Water height: " + std::to_wstring(WaterHeight);
    } else if (AttributeBrushOn) {
        second = (AttributeErase ? L"Attr Eraser · Bits " : L"Attr Edit · Bits ") + std::to_wstring(AttributeOverlayBits);
    } else {
        second = L"Stärke: " + std::to_wstring(static_cast<int>(Brush.Strength));
    }
    DrawUiText(second, line(340.0f, 364.0f), UiPalette::Muted, 0x20, true, false);
    // The slider ranges are 1 to 64 for radius, 1 to 100 for strength and 1 to 32 for holes.
    DrawSliderBar(RadiusSliderRect, Brush.Radius, 1.0f, 64.0f);
    DrawSliderBar(StrengthSliderRect, Brush.Strength, 1.0f, 100.0f);
    if (NoiseBrushShown) {
        DrawUiText(L"Löcher pro Radius: " + std::to_wstring(Brush.NoiseHoles), line(390.0f, 413.0f), UiPalette::Muted,
                   0x20, true, false);
        DrawSliderBar(HolesSliderRect, static_cast<float>(Brush.NoiseHoles), 1.0f, 32.0f);
    }
    DrawButton(BrushShapeRects[0], L"Kreis", Brush.Shape == 0, true, false);
    DrawButton(BrushShapeRects[1], L"Rechteck", Brush.Shape == 1, true, false);
    DrawButton(OutputToggleRects[0], std::wstring(L"Shadow output  ") + OnOff(ShowShadows), ShowShadows, true, false);
    DrawButton(OutputToggleRects[1], std::wstring(L"Water output  ") + OnOff(ShowWater), ShowWater, true, false);
    DrawButton(OutputToggleRects[2], std::wstring(L"Environment  ") + OnOff(ShowEnvironment), ShowEnvironment, true,
               false);
    DrawButton(OutputToggleRects[3], ShowTerrain ? L"Terrain display ON" : L"Terrain display OFF", ShowTerrain, true,
               false);
    DrawButton(ShowCharacterRect, ShowCharacter ? L"\u2611 Char anzeigen" : L"\u2610 Char anzeigen", ShowCharacter,
               true, false);
    std::wstring scene = Environment.DisplayName.empty() ? L"Standard (kein Environment)" : Environment.DisplayName;
    scene += L"\n" + std::to_wstring(SceneModels.placedTrees) + L" Bäume | " + std::to_wstring(SceneModels.placedEffects) +
             L" Effekte\n" + std::to_wstring(ShadowSectorCount) + L" Schatten | " + std::to_wstring(WaterQuadCount) +
             L" Wasserzellen\n" + (CharacterBody.currentAnimation >= 0 ? L"Char animiert" : L"Idle fehlt");
    if (CharacterHair.IsLoaded()) scene += L" + Frisur";
    // The scene summary starts at 636 px and moves down by b when the noise row is shown.
    DrawUiText(scene, ToRect(x0, y0 + 636.0f + b, W - 14.0f, y0 + 702.0f + b), UiPalette::Muted, 0x8000, false, true,
               {Environment.DisplayName});
    DrawSectorCheck(x0, y0, b);
}

void EditorApp::DrawSectorCheck(float x0, float y0, float b) {
    const float W = static_cast<float>(ClientWidth);
    const float panelBottom = RightPanelRect.bottom;
    // The heading is drawn only if its bottom lies more than 12 px above the panel bottom.
    if (y0 + 729.0f + b < panelBottom - 12.0f) {
        DrawUiText(L"SEKTOR-CHECK", ToRect(x0, y0 + 707.0f + b, W - 14.0f, y0 + 729.0f + b), UiPalette::Text, 0x24,
                   true, false);
    }
    if (!IsMapLoaded()) return;
    const int sx = Document.settings.MapSize.x;
    const int sy = Document.settings.MapSize.y;
    const float top = y0 + 733.0f + b;
    const float available = RightPanelRect.right - x0 - 18.0f;
    float start = top;
    // The grid is drawn only for at most 33 rows, so each row can get at least 3 px within the 100
    // px height.
    if (3 * sy <= 100) {
        // The cell size is the floor of the smallest of: the available width per column, 100 px
        // per row, and 22 px. Example: 8 x 8 sectors with 250 px available gives min(31.25, 12.5,
        // 22), so 12 px.
        const float cell = std::floor(std::min({available / static_cast<float>(std::max(sx, 1)),
                                                100.0f / static_cast<float>(std::max(sy, 1)), 22.0f}));
        if (cell > 0.0f) {
            for (int gx = 0; gx < sx; ++gx) {
                for (int gy = 0; gy < sy; ++gy) {
                    // Sectors are stored column by column (gx * sy + gy). Indices past the grid's
                    // size are skipped.
                    const std::size_t index = static_cast<std::size_t>(gx) * static_cast<std::size_t>(sy) +
                                              static_cast<std::size_t>(gy);
                    if (index >= Document.sectorGrid.size()) continue;
                    const Sector& sector = Document.sectorGrid[index];
                    // A missing height shows as an error, even when the sector is also unsaved.
                    const D3DCOLOR colour = !sector.heightPresent ? UiPalette::Error
                                            : sector.unsaved     ? UiPalette::Warning
                                                                 : UiPalette::Active;
                    const float l = x0 + static_cast<float>(gx) * cell;
                    const float t = top + static_cast<float>(gy) * cell;
                    DrawFilledRect(UiRect{l, t, l + cell - 1.0f, t + cell - 1.0f}, colour);
                }
            }
            // The summary moves below the grid with an 8 px gap. When no grid is drawn, it starts
            // at the grid's top.
            start = top + static_cast<float>(sy) * cell + 8.0f;
        }
    }
    int errors = 0;
    for (const MapIssue& issue : Document.loadIssues) errors += issue.issueLevel == kIssueError ? 1 : 0;
    std::wstring summary =
        std::to_wstring(Document.PresentSectorCount()) + L" / " + std::to_wstring(sx * sy) + L" vollständig";
    if (errors > 0) summary += L"  •  " + std::to_wstring(errors) + L" Fehler";
    const float bottom = std::min(start + 22.0f, panelBottom - 4.0f);
    // The summary is drawn only if at least 14 px fit above the panel bottom minus 4.
    if (bottom - start >= 14.0f) {
        DrawUiText(summary, ToRect(x0, start, W - 14.0f, bottom), errors > 0 ? UiPalette::Error : UiPalette::Muted, 0x24,
                   false, true);
    }
}

void EditorApp::SetStatus(const std::wstring& text, const std::vector<std::wstring>& names) {
    StatusText = text;
    StatusNamesText = text;
    // Both the text and a second copy of it are stored with the names. A later change to
    // StatusText that bypasses this method no longer matches the copy.
    StatusNames = names;
}

std::wstring EditorApp::ShownStatusText() const {
    // The names are used only while the text still matches the copy stored with them, so stale
    // names never apply to a newer text.
    return TranslateAroundNames(StatusText, StatusText == StatusNamesText ? StatusNames : std::vector<std::wstring>());
}

void EditorApp::DrawStatusBar() {
    const float W = static_cast<float>(ClientWidth);
    const UiRect& bar = StatusBarRect;
    DrawFilledRect(bar, UiPalette::Band);
    DrawLine(0.0f, bar.top, W, bar.top, UiPalette::Border);
    // DT_NOPREFIX keeps '&' in status text literal. The text stops 12 px before the first footer
    // link.
    DrawVerbatimText(ShownStatusText(), ToRect(12.0f, bar.top, DiscordLinkRect.left - 12.0f, bar.bottom),
                     UiPalette::Muted, 0x8024 | DT_NOPREFIX, true, false);
    std::wstring right;
    if (IsMapLoaded()) {
        const IntPair& base = Document.settings.BasePosition;
        // Camera target coordinates are divided by 100 and truncated, so 12345 becomes 123.
        right = L"Base " + std::to_wstring(base.x) + L", " + std::to_wstring(base.y) + L" cm | Lokal " +
                std::to_wstring(static_cast<int>(Camera.Target.x / 100.0f)) + L" x " +
                std::to_wstring(static_cast<int>(Camera.Target.z / 100.0f));
    } else {
        right = L"DX9  •  Granny " + GrannyStatus;
    }
    DrawFooterLink(DiscordLinkRect, L"Discord", true);
    DrawFooterLink(WebsiteLinkRect, L"Website", false);
    // State 3, copied during DrawToolbar, swaps the right-hand text for the update button.
    if (PaintedUpdateState == 3) {
        DrawButton(UpdateButtonRect, L"Update available", true, true, false);
    } else {
        DrawUiText(right, ToRect(WebsiteLinkRect.right + 12.0f, bar.top, W - 12.0f, bar.bottom), UiPalette::Muted,
                   0x8026, false, true);
    }
    // Blending is left off once the status bar, the last UI element, has been drawn.
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void EditorApp::DrawFooterLink(const UiRect& rect, const std::wstring& label, bool discordGlyph) {
    POINT cursor{-1, -1};
    // Without a window, or if the cursor position cannot be read, the cursor stays at -1, -1.
    // Hover then requires a window.
    if (MainWindow != nullptr && GetCursorPos(&cursor)) ScreenToClient(MainWindow, &cursor);
    const float px = static_cast<float>(cursor.x), py = static_cast<float>(cursor.y);
    const bool hover = MainWindow != nullptr && px >= rect.left && px <= rect.right && py >= rect.top && py <= rect.bottom;
    const D3DCOLOR colour = hover ? UiPalette::LinkHover : UiPalette::Link;
    const float x = rect.left + 3.0f;
    const float cy = (rect.top + rect.bottom) / 2.0f;
    if (discordGlyph) {
        static const float kOutline[12][2] = {{0, 4},  {1, -3}, {4, -5},  {6, -4}, {9, -4}, {11, -5},
                                              {14, -3}, {15, 4}, {11, 6}, {9, 4},  {6, 4},  {4, 6}};
        for (int i = 0; i < 12; ++i) {
            // The index wraps with modulo 12, so the last point joins back to the first and the
            // outline closes.
            const int j = (i + 1) % 12;
            DrawLine(x + kOutline[i][0], cy + kOutline[i][1], x + kOutline[j][0], cy + kOutline[j][1], colour);
        }
        DrawFilledRect(UiRect{x + 4.0f, cy - 1.0f, x + 6.0f, cy + 2.0f}, colour);
        DrawFilledRect(UiRect{x + 9.0f, cy - 1.0f, x + 11.0f, cy + 2.0f}, colour);
    } else {
        constexpr float kStep = 6.2831853f / 24.0f;
        for (int i = 0; i < 24; ++i) {
            const float a = kStep * static_cast<float>(i), c = a + kStep;
            DrawLine(x + 7.0f + 7.0f * std::cos(a), cy + 7.0f * std::sin(a), x + 7.0f + 7.0f * std::cos(c),
                     cy + 7.0f * std::sin(c), colour);
        }
        DrawLine(x, cy, x + 14.0f, cy, colour);
        DrawLine(x + 7.0f, cy - 7.0f, x + 7.0f, cy + 7.0f, colour);
        for (float dx : {-3.5f, 3.5f}) DrawLine(x + 7.0f + dx, cy - 6.0f, x + 7.0f + dx, cy + 6.0f, colour);
    }
    // With an empty label only the glyph is drawn, which is how the banner placeholder uses it.
    if (label.empty()) return;
    DrawUiText(label, ToRect(rect.left + 25.0f, rect.top, rect.right, rect.bottom), colour, 0x24, false, true);
    // The underline appears only while hovered and starts under the label, 25 px in.
    if (hover) DrawLine(rect.left + 25.0f, rect.bottom - 4.0f, rect.right - 6.0f, rect.bottom - 4.0f, colour);
}

void EditorApp::DrawViewportPlaceholder() {
    if (Device == nullptr) return;
    // This can run without DrawUi, so it sets the 2D states itself and turns blending back off at
    // the end.
    SetUiDrawingStates();
    const float cx = (ViewportRect.left + ViewportRect.right) / 2.0f;
    const float cy = (ViewportRect.top + ViewportRect.bottom) / 2.0f;
    // The box is 420 x 160 px, centred in the viewport.
    const UiRect box{cx - 210.0f, cy - 80.0f, cx + 210.0f, cy + 80.0f};
    DrawFilledRect(box, UiPalette::Placeholder);
    DrawFrameRect(box, UiPalette::Border, 1.0f);
    DrawUiText(L"Divoze Map Editor", ToRect(box.left, box.top + 22.0f, box.right, box.top + 56.0f), UiPalette::Accent,
               0x25, false, false);
    const wchar_t* hint = L"Links ein GR2-Objekt für die 3D-Vorschau wählen. Bäume sind im Tab Tree · SPT.";
    // The map tab's hint takes priority, then effects, then trees. The object hint set above is
    // the default.
    if (LibraryTab == 0) {
        hint = L"Map-Ordner wählen oder links eine gefundene Karte anklicken.";
    } else if (EffectsOnlyFilter) {
        hint = L"Links einen MSE-Effekt wählen. Mausrad zoomt, Rechtsdrag dreht die animierte Vorschau.";
    } else if (TreesOnlyFilter) {
        hint = L"Links einen SPT-Baum für die 3D-Vorschau wählen. Rad: Zoom · Rechtsdrag: drehen.";
    }
    DrawUiText(hint, ToRect(box.left + 24.0f, box.top + 69.0f, box.right - 24.0f, box.bottom), UiPalette::Muted, 0x11,
               true, false);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

}  // namespace qor
