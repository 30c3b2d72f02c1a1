// The shadow bake: a 2 x 2 and a 4 x 4 map with the same casters in every sector (three GR2
// models and three trees of the demo root, and an effect that casts nothing), baked in one
// run. The time per sector should not grow with the map (ratio at most 1.2, although every
// object is offered to every sector's light); the staged bytes per sector are reported, with
// what the 768-sector limit bounds. Run by hand; prints the figures.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "core/MapCreation.h"
#include "core/MapSaving.h"
#include "demo/DemoAssetRoot.h"
#include "editor/app/EditorApp.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

constexpr int kRounds = 5;
constexpr int kLimitSectors = 768;
constexpr float kSectorEdge = 25600.0f;

// Where each sector gets its casters, in world units from its north-west corner.
struct Placement {
    std::uint32_t id;
    float x, y, heading;
};
constexpr Placement kPerSector[] = {
    {qor::kDemoHouseId, 6400.0f, 6400.0f, 0.0f},      {qor::kDemoTowerId, 12800.0f, 19200.0f, 30.0f},
    {qor::kDemoRockId, 19200.0f, 8000.0f, 75.0f},     {qor::kDemoPineId, 9000.0f, 16000.0f, 0.0f},
    {qor::kDemoBirchId, 17000.0f, 14000.0f, 0.0f},    {qor::kDemoBushId, 4000.0f, 21000.0f, 0.0f},
    {qor::kDemoCampfireId, 12800.0f, 12800.0f, 0.0f},
};

bool WriteMapWithCasters(const std::wstring& folder, int sectors) {
    qor::MapDocument document;
    std::wstring message;
    if (!qor::CreateMap(document, folder, sectors, sectors, message)) {
        std::fwprintf(stderr, L"could not create %ls: %ls\n", folder.c_str(), message.c_str());
        return false;
    }
    for (int sx = 0; sx < sectors; ++sx) {
        for (int sy = 0; sy < sectors; ++sy) {
            for (const Placement& p : kPerSector) {
                document.PlaceObject(p.id, sx * kSectorEdge + p.x, sy * kSectorEdge + p.y, p.heading);
            }
        }
    }
    if (!qor::SaveMap(document, message)) {
        std::fwprintf(stderr, L"could not save %ls: %ls\n", folder.c_str(), message.c_str());
        return false;
    }
    return true;
}

struct MapFigures {
    int sectors = 0;
    double msPerSector = 0.0;
    double stagedBytesPerSector = 0.0;
};

// Opens the map, bakes it kRounds times and measures the median bake; false with a message
// when it cannot be opened or a bake fails.
bool Measure(qor::EditorApp& app, std::size_t libraryIndex, MapFigures& figures) {
    if (!app.OpenLibraryMap(libraryIndex)) {
        std::fwprintf(stderr, L"could not open the map: %ls\n", app.StatusText.c_str());
        return false;
    }
    figures.sectors = app.Document.PresentSectorCount();
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        std::wstring message;
        if (!app.BakeShadows(message)) {
            std::fwprintf(stderr, L"the bake failed: %ls\n", message.c_str());
            return false;
        }
        times.push_back(MsSince(start));
    }
    std::uint64_t staged = 0;
    for (const qor::Sector& sector : app.Document.sectorGrid) {
        staged += sector.shadowDdsBytes.size() + sector.shadowRawBytes.size();
    }
    figures.msPerSector = Median(times) / figures.sectors;
    figures.stagedBytesPerSector = static_cast<double>(staged) / figures.sectors;
    return true;
}

}  // namespace

int wmain() {
    const std::wstring work = qor::bench::BenchmarkWorkFolder(L"bake");
    const std::wstring root = work + L"\\root";
    std::wstring message;
    if (!qor::WriteDemoAssetRoot(root, message)) {
        std::fwprintf(stderr, L"demo root: %ls\n", message.c_str());
        return 1;
    }
    const std::wstring small = root + L"\\bake_2x2";
    const std::wstring large = root + L"\\bake_4x4";
    if (!WriteMapWithCasters(small, 2) || !WriteMapWithCasters(large, 4)) return 1;

    auto app = std::make_unique<qor::EditorApp>();
    app->JobPath = work + L"\\benchmark.job";  // quiet: no boxes, no loading window, no settings written
    app->MainWindow = CreateWindowExW(0, L"STATIC", L"bake benchmark", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (app->MainWindow == nullptr || !app->CreateDevice()) {
        std::fwprintf(stderr, L"no Direct3D 9 device\n");
        return 1;
    }
    app->MapRoot = root;
    // The staged shadows of the first map are dropped when the second one opens.
    app->AskUserSeam = [](const std::wstring&, const wchar_t*, UINT) { return IDNO; };
    std::wstring status;
    app->Catalogue.Load(root, work + L"\\DivozeFavorites.txt", status, true);
    app->MapLibrary.push_back({small, L"bake_2x2"});
    app->MapLibrary.push_back({large, L"bake_4x4"});

    MapFigures smallFigures, largeFigures;
    const bool measured = Measure(*app, 0, smallFigures) && Measure(*app, 1, largeFigures);
    if (measured) {
        const int perSector = static_cast<int>(sizeof kPerSector / sizeof kPerSector[0]);
        std::printf(
            "objects per sector %d (one an effect), casters cached %zu models + %zu trees, median of %d bakes\n",
            perSector, app->SceneModels.models.size(), app->SceneModels.trees.size(), kRounds);
        for (const MapFigures* f : {&smallFigures, &largeFigures}) {
            std::printf("%2d sectors: %.1f ms per sector, staged %.0f bytes per sector\n", f->sectors, f->msPerSector,
                        f->stagedBytesPerSector);
        }
        const double ratio = largeFigures.msPerSector / smallFigures.msPerSector;
        std::printf("time per sector, 4 x 4 against 2 x 2: ratio %.2f (target at most 1.2): %s\n", ratio,
                    ratio <= 1.2 ? "ok" : "OVER");
        std::printf("at the %d-sector limit: staged %.1f MiB, about %.0f s at this speed\n", kLimitSectors,
                    largeFigures.stagedBytesPerSector * kLimitSectors / (1024.0 * 1024.0),
                    largeFigures.msPerSector * kLimitSectors / 1000.0);
    }

    app->ReleaseDeviceResources();
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
    app.reset();
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return measured ? 0 : 1;
}
