// The attribute bench: how long the map view takes to draw the attribute overlay, to pick the
// terrain and to paint and undo an attribute stroke, and whether an unchanged frame uploads
// overlay textures again. Timings go into the ".perf.txt" report; nothing is judged here.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <vector>

#include "core/UndoStep.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/ReportLines.h"

namespace qor {

namespace {

constexpr int kOverlayRepetitions = 11;
constexpr int kPickRepetitions = 25;
constexpr int kStrokeRepetitions = 11;
constexpr float kStrokeRadius = 64.0f;  // height cells

// A skipped draw (BeginScene failed) still counts with its short duration.
void DrawOverlayOnce(EditorApp& app) {
    if (FAILED(app.Device->BeginScene())) return;
    app.DrawAttributeOverlay();
    app.Device->EndScene();
}

// Times repetitions of one step and writes "<prefix>_median_ms=<median>": the element at
// count / 2 of the sorted durations, so the 6th of 11 and the 13th of 25.
class WriteMedianTiming {
public:
    explicit WriteMedianTiming(std::ostream& report) : report_(report) {}

    void OverlayDraw(const char* prefix, EditorApp& app, int count) {
        Time(prefix, count, [&app] { DrawOverlayOnce(app); });
    }

    void TerrainPick(const char* prefix, EditorApp& app, int count, int x, int y) {
        Time(prefix, count, [&app, x, y] {
            D3DXVECTOR3 point;
            app.PickTerrainPoint(x, y, point);
        });
    }

    // A water stroke at the camera target's ground position, undone at once.
    void AttributeStroke(const char* prefix, EditorApp& app, int count) {
        const float x = app.Camera.Target.x;
        const float z = app.Camera.Target.z;
        Time(prefix, count, [&app, x, z] {
            const UndoStep step = app.Document.PaintAttributes(x, z, kStrokeRadius, kAttributeWater, false, false);
            app.Document.ApplyUndoStep(step, false);
        });
    }

private:
    template <typename Step>
    void Time(const char* prefix, int count, Step step) {
        std::vector<double> durations;
        durations.reserve(static_cast<std::size_t>(std::max(count, 1)));
        for (int i = 0; i < std::max(count, 1); ++i) {
            const auto start = std::chrono::steady_clock::now();
            step();
            const auto end = std::chrono::steady_clock::now();
            durations.push_back(
                static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
                1000000.0);
        }
        std::sort(durations.begin(), durations.end());
        report_ << prefix << "_median_ms=" << durations[durations.size() / 2] << '\n';
    }

    std::ostream& report_;
};

struct AttributeFlags {
    bool attributesChanged;
    bool unsaved;
};

}  // namespace

void EditorApp::RunAttributeBench() {
    if (Device == nullptr || !IsMapLoaded()) return;
    std::ofstream report = OpenReportStream(CapturePath + L".perf.txt", true, false);
    AttributeOverlayOn = true;

    // One frame of the map view first: its overlay pass builds the textures of the sectors shown.
    UpdateViewMatrices();
    RebuildDirtySectorMeshes();
    if (SUCCEEDED(Device->BeginScene())) {
        RenderMapView();
        Device->EndScene();
    }
    report << "sectors=" << Document.sectorGrid.size() << '\n';
    report << "camera_distance=" << Camera.Distance << '\n';

    WriteMedianTiming timing(report);
    timing.OverlayDraw("attribute_overlay_cpu", *this, kOverlayRepetitions);

    const std::uint64_t uploadsBefore = OverlayUploadCount;
    DrawOverlayOnce(*this);
    report << "unchanged_frame_mask_uploads=" << (OverlayUploadCount - uploadsBefore) << '\n';

    const int pickX = static_cast<int>((ViewportRect.left + ViewportRect.right) / 2.0f);
    const int pickY = static_cast<int>((ViewportRect.top + ViewportRect.bottom) / 2.0f);
    timing.TerrainPick("terrain_pick", *this, kPickRepetitions, pickX, pickY);

    // The strokes are undone at once, but they mark their sectors: the flags go back to what
    // they were, so changes the map had before the bench still count as unsaved.
    std::vector<AttributeFlags> flags;
    flags.reserve(Document.sectorGrid.size());
    for (const Sector& sector : Document.sectorGrid) flags.push_back({sector.attributesChanged, sector.unsaved});
    timing.AttributeStroke("attribute_paint_undo", *this, kStrokeRepetitions);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        Document.sectorGrid[i].attributesChanged = flags[i].attributesChanged;
        Document.sectorGrid[i].unsaved = flags[i].unsaved;
    }
}

}  // namespace qor
