// The map view: the frame time of one close orbit view over a 16 x 16-sector map and over a
// 2 x 2 map with the same terrain around the camera (their ratio shows whether a frame costs
// what is on screen or what the map holds), building every sector mesh of the 16 x 16 map
// against LoadMap of it, and the peak private memory with that map open and drawn. Run by
// hand; prints the figures.

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapFolderFiles.h"
#include "core/MapLoading.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

constexpr int kFrames = 20;
constexpr int kRounds = 5;
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    unsigned long error = 0;
    return qor::WriteWholeFile(path, bytes, qor::WriteMode::kTruncateAndFlush, error);
}

void AppendLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 256 x 256 24-bit checker BMP.
std::string CheckerBmp(std::uint32_t a, std::uint32_t b) {
    constexpr int kSide = 256;
    std::string out = "BM";
    AppendLittle(out, 54 + kSide * kSide * 3, 4);
    AppendLittle(out, 0, 4);
    AppendLittle(out, 54, 4);
    AppendLittle(out, 40, 4);
    AppendLittle(out, kSide, 4);
    AppendLittle(out, kSide, 4);
    AppendLittle(out, 1, 2);
    AppendLittle(out, 24, 2);
    for (int i = 0; i < 6; ++i) AppendLittle(out, 0, 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) AppendLittle(out, ((x / 32 + y / 32) % 2 == 0) ? a : b, 3);
    }
    return out;
}

// A map of `sectors` x `sectors` with rolling hills and three texture slots in patches; the
// terrain at a world point is the same whatever the map's size.
bool WriteMap(const std::wstring& folder, int sectors, const std::vector<std::wstring>& textures) {
    qor::MapDocument document;
    std::wstring message;
    if (!qor::CreateMap(document, folder, sectors, sectors, message)) {
        std::fwprintf(stderr, L"could not create the map: %ls\n", message.c_str());
        return false;
    }
    for (int sx = 0; sx < sectors; ++sx) {
        for (int sy = 0; sy < sectors; ++sy) {
            qor::Sector::HeightGrid heights{};
            for (int ly = -1; ly <= qor::kSectorCells + 1; ++ly) {
                for (int lx = -1; lx <= qor::kSectorCells + 1; ++lx) {
                    const double x = sx * qor::kSectorCells + lx;
                    const double y = sy * qor::kSectorCells + ly;
                    heights[qor::Sector::HeightIndex(lx, ly)] =
                        static_cast<std::uint16_t>(6000 + 3000 * std::sin(x * 0.05) * std::cos(y * 0.07));
                }
            }
            qor::Sector::TileGrid tiles{};
            for (int ty = 0; ty < qor::kTileGridSide; ++ty) {
                for (int tx = 0; tx < qor::kTileGridSide; ++tx) {
                    const int x = sx * 256 + tx - 1;
                    const int y = sy * 256 + ty - 1;
                    tiles[ty * qor::kTileGridSide + tx] = static_cast<std::uint8_t>(1 + ((x / 48 + y / 40) % 3 + 3) % 3);
                }
            }
            const std::wstring sector = qor::JoinPath(folder, qor::SectorFolderName(sx, sy));
            if (!WriteBytes(qor::JoinPath(sector, L"height.raw"), qor::HeightFileBytes(heights)) ||
                !WriteBytes(qor::JoinPath(sector, L"tile.raw"), qor::TileFileBytes(tiles))) {
                return false;
            }
        }
    }
    std::vector<qor::TextureSlot> slots;
    for (const std::wstring& texture : textures) {
        qor::TextureSlot slot;
        slot.texturePath = texture;
        slots.push_back(slot);
    }
    std::string text;
    return qor::BuildTextureSetText(slots, text) && WriteBytes(qor::JoinPath(folder, L"TextureSet.txt"), text);
}

struct Target {
    IDirect3DSurface9* colour = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* copy = nullptr;
};

// One frame into the target, read back so that the renderer has finished it.
void DrawFrame(qor::EditorApp& app, const Target& target) {
    IDirect3DDevice9* device = app.Device;
    device->SetRenderTarget(0, target.colour);
    device->SetDepthStencilSurface(target.depth);
    device->BeginScene();
    app.RenderMapView();
    device->EndScene();
    device->GetRenderTargetData(target.colour, target.copy);
    // Reading the copy waits for the renderer's own thread to finish the frame.
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(target.copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) target.copy->UnlockRect();
}

bool OpenMap(qor::EditorApp& app, const std::wstring& folder) {
    app.MapLibrary.push_back({folder, std::filesystem::path(folder).filename().wstring()});
    if (!app.OpenLibraryMap(app.MapLibrary.size() - 1)) {
        std::fwprintf(stderr, L"could not open %ls: %ls\n", folder.c_str(), app.StatusText.c_str());
        return false;
    }
    return true;
}

// The median time of one frame of the close view at the world point (25600, 25600).
double CloseViewFrameMs(qor::EditorApp& app, const Target& target, int& sectorsDrawn) {
    app.Camera.Target = D3DXVECTOR3(25600.0f, 0.0f, 25600.0f);
    app.ClampCameraTarget();
    app.Camera.Distance = 3500.0f;
    app.Camera.Pitch = 0.9f;
    app.Camera.Yaw = 0.78f;
    for (int i = 0; i < 3; ++i) DrawFrame(app, target);  // masks are built on the first
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = Clock::now();
        DrawFrame(app, target);
        times.push_back(MsSince(start));
    }
    sectorsDrawn = app.TerrainSectorsDrawn;
    return Median(times);
}

double PeakPrivateMb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return static_cast<double>(counters.PeakPagefileUsage) / (1024.0 * 1024.0);
}

}  // namespace

int wmain() {
    const std::wstring work = qor::bench::BenchmarkWorkFolder(L"view");
    const std::wstring large = work + L"\\large";
    const std::wstring small = work + L"\\small";
    std::vector<std::wstring> textures;
    const std::uint32_t colours[3][2] = {{0x2E8B57, 0xF0E68C}, {0x1E3A8A, 0xF97316}, {0x6B7280, 0xE5E7EB}};
    std::filesystem::create_directories(work);
    for (int i = 0; i < 3; ++i) {
        textures.push_back(work + L"\\texture" + std::to_wstring(i) + L".bmp");
        if (!WriteBytes(textures.back(), CheckerBmp(colours[i][0], colours[i][1]))) return 1;
    }
    if (!WriteMap(large, 16, textures) || !WriteMap(small, 2, textures)) return 1;

    auto app = std::make_unique<qor::EditorApp>();
    app->JobPath = work + L"\\benchmark.job";  // a job's quiet: no boxes, no settings written
    app->MainWindow = CreateWindowExW(0, L"STATIC", L"view benchmark", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (app->MainWindow == nullptr || !app->CreateDevice()) {
        std::fwprintf(stderr, L"no Direct3D 9 device\n");
        return 1;
    }
    app->ViewportRect = qor::UiRect{0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    Target target;
    IDirect3DDevice9* device = app->Device;
    if (FAILED(device->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                          &target.colour, nullptr)) ||
        FAILED(device->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                 &target.depth, nullptr)) ||
        FAILED(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &target.copy,
                                                   nullptr))) {
        std::fwprintf(stderr, L"no render target\n");
        return 1;
    }

    // The 16 x 16 map opened and drawn, as the editor does; the peak is taken then.
    if (!OpenMap(*app, large)) return 1;
    int largeDrawn = 0;
    const double largeFrameMs = CloseViewFrameMs(*app, target, largeDrawn);
    const double peakMb = PeakPrivateMb();

    std::vector<double> load, build;
    for (int round = 0; round < kRounds; ++round) {
        qor::MapDocument document;
        std::wstring message;
        auto start = Clock::now();
        qor::LoadMap(document, large, message);
        load.push_back(MsSince(start));
        app->ReleaseSectorMeshes();
        start = Clock::now();
        app->BuildTerrainMeshes();
        build.push_back(MsSince(start));
    }

    if (!OpenMap(*app, small)) return 1;
    int smallDrawn = 0;
    const double smallFrameMs = CloseViewFrameMs(*app, target, smallDrawn);

    std::wprintf(L"close orbit view, %u x %u, medians of %d frames:\n", kWidth, kHeight, kFrames);
    std::wprintf(L"  16 x 16 map: %8.2f ms per frame, %d sectors drawn\n", largeFrameMs, largeDrawn);
    std::wprintf(L"   2 x 2 map:  %8.2f ms per frame, %d sectors drawn\n", smallFrameMs, smallDrawn);
    std::wprintf(L"  ratio:       %8.2f (at most 1.3)\n", largeFrameMs / smallFrameMs);
    std::wprintf(L"16 x 16 map, medians of %d rounds:\n", kRounds);
    std::wprintf(L"  LoadMap:                     %8.1f ms\n", Median(load));
    std::wprintf(L"  every sector mesh and mask:  %8.1f ms (%.2f x LoadMap)\n", Median(build),
                 Median(build) / Median(load));
    std::wprintf(L"peak private memory with the 16 x 16 map open and drawn: %.0f MB (at most 1536)\n", peakMb);

    qor::ReleaseInterface(target.copy);
    qor::ReleaseInterface(target.depth);
    qor::ReleaseInterface(target.colour);
    app->ReleaseDeviceResources();
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return 0;
}
