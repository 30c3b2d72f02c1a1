// The effect validator's queue, answers and worker. The lock is held only for bookkeeping,
// never while an effect loads or renders.

#include "editor/effects/EffectValidator.h"

// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <exception>
#include <unordered_set>
#include <utility>

#include "editor/app/ReleaseInterface.h"
#include "editor/effects/MseEffect.h"

namespace qor {

namespace {

// The least gap from the end of one check to the start of the next. For example, a check returning
// at t lets the next one start no earlier than t + 100 ms.
constexpr auto kJobSpacing = std::chrono::milliseconds(100);
// How long an idle worker sleeps on wake_ before pumping messages and looking again, so a missed
// notify delays it at most this long.
constexpr auto kIdleWake = std::chrono::milliseconds(25);
// Size of the hidden window and of the device's back buffer.
constexpr UINT kWindowWidth = 128;
constexpr UINT kWindowHeight = 112;

IDirect3DDevice9* CreateValidatorDevice(IDirect3D9* direct3D, HWND window) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWindowWidth;
    parameters.BackBufferHeight = kWindowHeight;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = FALSE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    // Hardware vertex processing is tried first, then software. Each attempt gets a fresh copy of
    // the parameters because CreateDevice may rewrite them.
    for (const DWORD processing : {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING}) {
        D3DPRESENT_PARAMETERS tried = parameters;
        if (SUCCEEDED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, processing, &tried, &device))) {
            return device;
        }
        device = nullptr;
    }
    return nullptr;
}

// Without a usable device nothing can be judged, and the effect stays listed.
bool CheckEffect(IDirect3DDevice9* device, const EffectValidationJob& job) {
    // A lost or unready device passes, like an exception while probing. Only a failed Load or a
    // false ProbeVisibility gives false.
    if (device == nullptr || FAILED(device->TestCooperativeLevel())) return true;
    try {
        MseEffect effect;
        if (!effect.Load(device, job.msePath, job.assetRoot)) return false;
        return effect.ProbeVisibility(device);
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace

EffectValidator::~EffectValidator() { Stop(); }

void EffectValidator::SetQueue(std::vector<EffectValidationJob> jobs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // After Stop no jobs are taken and no worker is started again.
        if (stopped_) return;
        queue_.clear();
        std::unordered_set<std::wstring> queued;
        for (EffectValidationJob& job : jobs) {
            // The running job's key is skipped so its answer is not produced twice. For example,
            // keys a, b, a while b runs leave only a queued.
            if (job.key == keyInProgress_ || !queued.insert(job.key).second) continue;
            queue_.push_back(std::move(job));
        }
        // The worker starts on the first non-empty queue and lives until Stop; later calls only
        // refill the queue.
        if (!queue_.empty() && !worker_.joinable()) worker_ = std::thread(&EffectValidator::WorkerMain, this);
    }
    wake_.notify_all();
}

std::vector<EffectValidationResult> EffectValidator::TakeResults() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<EffectValidationResult> taken = std::move(results_);
    // A moved-from vector has no promised contents, so it is cleared to be sure the next answers
    // start from empty.
    results_.clear();
    return taken;
}

void EffectValidator::Cancel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The worker compares this with the generation it saw when its job began, so the answer of
        // a check already running is thrown away.
        ++generation_;
        queue_.clear();
        results_.clear();
        keyInProgress_.clear();
    }
    wake_.notify_all();
}

void EffectValidator::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joined outside the lock, because the worker needs the lock to see stopped_ and leave its
    // loop.
    if (worker_.joinable()) worker_.join();
}

void EffectValidator::WorkerMain() {
    // Texture decoding may go through COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HWND window = CreateWindowExW(0, L"STATIC", L"Revizer effect validator", WS_POPUP, 0, 0, kWindowWidth,
                                  kWindowHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    IDirect3D9* direct3D = window != nullptr ? Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
    IDirect3DDevice9* device = direct3D != nullptr ? CreateValidatorDevice(direct3D, window) : nullptr;

    auto nextStart = std::chrono::steady_clock::now();
    for (;;) {
        MSG message;
        // The hidden window belongs to this thread, so its messages are pumped before every turn,
        // also while waiting.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopped_) break;
        // Jobs wait here until the spacing after the last check has passed; wait_for then wakes
        // the loop to try again.
        if (!queue_.empty() && std::chrono::steady_clock::now() >= nextStart) {
            const EffectValidationJob job = std::move(queue_.front());
            queue_.pop_front();
            keyInProgress_ = job.key;
            const std::uint64_t generation = generation_;
            // The lock is released for the check so SetQueue, TakeResults and Cancel never wait on
            // a load or render.
            lock.unlock();

            if (jobObserver) jobObserver(job.key, true);
            const bool ok = CheckEffect(device, job);
            if (jobObserver) jobObserver(job.key, false);

            lock.lock();
            if (generation == generation_) {
                results_.push_back(EffectValidationResult{job.key, ok});
                // Cleared only when no Cancel came in between; Cancel has already cleared it, and
                // a newer value must not be wiped.
                keyInProgress_.clear();
            }
            lock.unlock();
            nextStart = std::chrono::steady_clock::now() + kJobSpacing;
            continue;
        }
        wake_.wait_for(lock, kIdleWake);
    }

    // Released in reverse order of creation: device, then Direct3D, then the window, then COM.
    ReleaseInterface(device);
    ReleaseInterface(direct3D);
    if (window != nullptr) DestroyWindow(window);
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace qor
