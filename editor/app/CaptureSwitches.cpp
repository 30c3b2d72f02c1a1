// The capture and diagnostic switches read at start-up: the map to open (in every mode) and,
// in capture mode with a map open, the scenario switches.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cwchar>
#include <sstream>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "editor/app/CommandLine.h"
#include "editor/app/EditorApp.h"
#include "editor/online/BannerGif.h"
#include "editor/online/UpdateServer.h"

namespace qor {

namespace {

constexpr std::size_t kMapValueSize = 32768;

// Set also when empty: only the variable's presence counts.
bool SwitchSet(const wchar_t* name) { return GetEnvironmentVariableW(name, nullptr, 0) != 0; }

// A report beside the capture: created anew, readable and writable by other processes while
// it is open.
void WriteCaptureReport(const std::wstring& path, const std::string& text) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The quick map report: what the scene cache holds for the open map.
void WriteQuickMapReport(const EditorApp& app) {
    std::ostringstream report;
    report << "loaded_models=" << app.SceneModels.models.size() << '\n';
    report << "failed_or_missing_properties=" << app.SceneModels.failedIds.size() << '\n';
    report << "objects=" << app.Document.TotalObjectCount() << '\n';
    for (const auto& [id, model] : app.SceneModels.models) {
        report << "model_" << id << "_triangles=" << model->indexCount / 3 << '\n';
    }
    WriteCaptureReport(app.CapturePath + L".map.txt", report.str());
}

}  // namespace

void EditorApp::PublishCaptureBanner() {
    std::wstring path;
    if (!ReadEnvironmentValue(L"REVIZER_CAPTURE_BANNER", kMapValueSize, path) || path.empty()) return;
    // A file beyond the decoder's limit is refused before it is read, not read whole first.
    std::string text;
    if (!ReadWholeFileAtMost(path, kBannerGifMaxBytes, text)) return;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    BannerListEntry entry;
    entry.slot = 1;
    entry.imageAddress = SiteBaseUrl() + L"banner/banner1.gif";
    entry.link = std::wstring(L"https://") + UpdateServerHost();
    entry.label = L"Banner test";
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    BannerImage image;
    const bool decoded = DecodeBannerGif(bytes, entry, image);
    if (comReady) CoUninitialize();
    if (!decoded) return;
    std::vector<BannerImage> list;
    list.push_back(std::move(image));
    Banners.Publish(std::move(list));
}

void EditorApp::OpenCaptureMap() {
    std::wstring value;
    if (!ReadEnvironmentValue(L"REVIZER_CAPTURE_MAP", kMapValueSize, value)) return;
    value = ToLowerCase(value);
    for (std::size_t index = 0; index < MapLibrary.size(); ++index) {
        const std::wstring& path = MapLibrary[index].path;
        if (ToLowerCase(path) == value || ToLowerCase(std::filesystem::path(path).filename().wstring()) == value) {
            OpenLibraryMap(index);
            return;
        }
    }
}

// The default character of the set-up's class with the sample sword when the client has it,
// seen from close by; the next full frame saves the 3D view.
void EditorApp::SetUpGfxCapture(bool greenScreen) {
    Gfx = GfxState();
    ApplyGfxClassBase();
    const std::wstring sword = (std::filesystem::path(MapRoot) / L"item\\weapon\\sword_01.gr2").wstring();
    if (IsRegularFile(sword)) {
        Gfx.Weapon = sword;
        RebuildGfxActor();
    }
    GfxMode = true;
    GreenScreen = greenScreen;
    LibraryTab = 0;
    Camera.TopView = false;
    Camera.Distance = 650.0f;
    Camera.Pitch = 0.1f;
    Camera.Yaw = -0.3415928f;
    AdvanceGfxAnimations();
    PendingScreenshotPath = CapturePath + L".gfx.png";
}

void EditorApp::RunCaptureSwitches() {
    if (!IsMapLoaded()) return;
    std::wstring value;
    if (ReadEnvironmentValue(L"REVIZER_CAPTURE_CAMERA", 256, value)) {
        std::wistringstream numbers(value);
        numbers >> Camera.Target.x >> Camera.Target.z >> Camera.Distance >> Camera.Pitch >> Camera.Yaw;
        ClampCameraTarget();
    }
    if (ReadEnvironmentValue(L"REVIZER_CAPTURE_TIME", 64, value)) Camera.SceneTime = std::wcstof(value.c_str(), nullptr);
    if (ReadEnvironmentValue(L"REVIZER_CAPTURE_GFX", 64, value)) SetUpGfxCapture(value == L"green");
    if (SwitchSet(L"REVIZER_EFFECT_BENCH")) {
        RunEffectBench();
    } else if (SwitchSet(L"REVIZER_ATTRIBUTE_BENCH")) {
        RunAttributeBench();
    } else if (SwitchSet(L"REVIZER_CAPTURE_HEIGHT_CHECKS")) {
        RunHeightChecks();
    } else if (!SwitchSet(L"REVIZER_CAPTURE_QUICK")) {
        RunDefaultChecks();
    }
    if (SwitchSet(L"REVIZER_CAPTURE_QUICK")) WriteQuickMapReport(*this);
}

}  // namespace qor
