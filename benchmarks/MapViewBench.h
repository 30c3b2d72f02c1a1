#pragma once
// Map folders and an off-screen target for the benchmarks of the map view: a map of rolling
// hills in three texture patches, opened the way the editor opens a library map, and frames
// drawn into a render target and read back.

// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"

namespace qor::bench {

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    unsigned long error = 0;
    return qor::WriteWholeFile(path, bytes, qor::WriteMode::kTruncateAndFlush, error);
}

inline void AppendLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 256 x 256 24-bit checker BMP.
inline std::string CheckerBmp(std::uint32_t a, std::uint32_t b) {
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
// A map larger than a new map may be is made as one of a single sector, whose files every
// further sector copies, with the larger size in Setting.txt.
inline bool WriteMap(const std::wstring& folder, int sectors, const std::vector<std::wstring>& textures) {
    qor::MapDocument document;
    std::wstring message;
    const int created = std::min(sectors, qor::kMaxNewMapSectors) == sectors ? sectors : 1;
    if (!qor::CreateMap(document, folder, created, created, message)) {
        std::fwprintf(stderr, L"could not create the map: %ls\n", message.c_str());
        return false;
    }
    if (created != sectors) {
        const std::wstring settings = qor::JoinPath(folder, L"Setting.txt");
        std::string text;
        const std::string size = std::to_string(sectors) + "\t" + std::to_string(sectors);
        if (!qor::ReadWholeFile(settings, text) ||
            !WriteBytes(settings, qor::ReplaceSettingValue(text, "MapSize", size))) {
            return false;
        }
        const std::filesystem::path first = qor::JoinPath(folder, qor::SectorFolderName(0, 0));
        for (int sx = 0; sx < sectors; ++sx) {
            for (int sy = 0; sy < sectors; ++sy) {
                if (sx == 0 && sy == 0) continue;
                std::error_code error;
                std::filesystem::copy(first, qor::JoinPath(folder, qor::SectorFolderName(sx, sy)),
                                      std::filesystem::copy_options::recursive, error);
                if (error) return false;
            }
        }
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
                    tiles[ty * qor::kTileGridSide + tx] =
                        static_cast<std::uint8_t>(1 + ((x / 48 + y / 40) % 3 + 3) % 3);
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
        slot.texturePath = qor::WrittenPath::ChosenByUser(texture);
        slots.push_back(slot);
    }
    std::string text;
    return qor::BuildTextureSetText(slots, {}, text) && WriteBytes(qor::JoinPath(folder, L"TextureSet.txt"), text);
}

struct Target {
    IDirect3DSurface9* colour = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* copy = nullptr;
};

// One frame into the target, read back so that the renderer has finished it.
inline void DrawFrame(qor::EditorApp& app, const Target& target) {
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

inline bool OpenMap(qor::EditorApp& app, const std::wstring& folder) {
    app.MapLibrary.push_back({folder, std::filesystem::path(folder).filename().wstring()});
    if (!app.OpenLibraryMap(app.MapLibrary.size() - 1)) {
        std::fwprintf(stderr, L"could not open %ls: %ls\n", folder.c_str(), app.StatusText.c_str());
        return false;
    }
    return true;
}

// The close orbit view of the benchmarks, by default looking at the world point (25600, 25600):
// the corner of four sectors on every benchmark map.
inline void SetCloseView(EditorApp& app, float x = 25600.0f, float depth = 25600.0f) {
    app.Camera.TopView = false;
    app.Camera.Target = D3DXVECTOR3(x, 0.0f, depth);
    app.ClampCameraTarget();
    app.Camera.Distance = 3500.0f;
    app.Camera.Pitch = 0.9f;
    app.Camera.Yaw = 0.78f;
}

// A render target, its depth surface and a system-memory copy of `width` x `height`; false
// when the device cannot make them.
inline bool MakeTarget(IDirect3DDevice9* device, UINT width, UINT height, Target& target) {
    return SUCCEEDED(device->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                &target.colour, nullptr)) &&
           SUCCEEDED(device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                       &target.depth, nullptr)) &&
           SUCCEEDED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                         &target.copy, nullptr));
}

inline void ReleaseTarget(Target& target) {
    ReleaseInterface(target.copy);
    ReleaseInterface(target.depth);
    ReleaseInterface(target.colour);
}

// The three checker textures of the benchmark maps, written into `work`.
inline bool WriteBenchmarkTextures(const std::wstring& work, std::vector<std::wstring>& textures) {
    const std::uint32_t colours[3][2] = {{0x2E8B57, 0xF0E68C}, {0x1E3A8A, 0xF97316}, {0x6B7280, 0xE5E7EB}};
    std::filesystem::create_directories(work);
    for (int i = 0; i < 3; ++i) {
        textures.push_back(work + L"\\texture" + std::to_wstring(i) + L".bmp");
        if (!WriteBytes(textures.back(), CheckerBmp(colours[i][0], colours[i][1]))) return false;
    }
    return true;
}

// A benchmark run of the map view: a work folder with the 16 x 16 map ("large") and the
// 2 x 2 map ("small"), a quiet application object with a device, and a render target of the
// viewport's size. Everything goes at the end of the run.
struct MapViewRun {
    std::wstring work;
    std::wstring large;
    std::wstring small;
    std::unique_ptr<EditorApp> app;
    Target target;

    // False, with a message on stderr, when the maps, the device or the target fail.
    bool Start(const std::wstring& name, UINT width, UINT height) {
        work = BenchmarkWorkFolder(name);
        large = work + L"\\large";
        small = work + L"\\small";
        std::vector<std::wstring> textures;
        if (!WriteBenchmarkTextures(work, textures) || !WriteMap(large, 16, textures) ||
            !WriteMap(small, 2, textures)) {
            return false;
        }
        app = std::make_unique<EditorApp>();
        app->JobPath = work + L"\\benchmark.job";  // a job's quiet: no boxes, no settings written
        app->MainWindow = CreateWindowExW(0, L"STATIC", name.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
        if (app->MainWindow == nullptr || !app->CreateDevice()) {
            std::fwprintf(stderr, L"no Direct3D 9 device\n");
            return false;
        }
        app->ViewportRect = UiRect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
        if (!MakeTarget(app->Device, width, height, target)) {
            std::fwprintf(stderr, L"no render target\n");
            return false;
        }
        return true;
    }

    ~MapViewRun() {
        ReleaseTarget(target);
        if (app != nullptr) {
            app->ReleaseDeviceResources();
            if (app->MainWindow != nullptr) DestroyWindow(app->MainWindow);
            app->MainWindow = nullptr;
        }
        std::error_code ignored;
        if (!work.empty()) std::filesystem::remove_all(work, ignored);
    }
};

}  // namespace qor::bench
