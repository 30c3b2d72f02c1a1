#pragma once
// The shadow bake: renders what the placed models and trees cast on the terrain of every
// sector and stages the results in the sectors; saving the map writes them.

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace qor {

class EditorApp;

struct ShadowBakeSectorResult {
    int sectorIndex = 0;
    std::string ddsBytes;
    std::string rawBytes;
};

// Escape pressed in the editor cancels; a key already held at the start does not.
class ShadowBakeCancelCheck {
public:
    ShadowBakeCancelCheck(EditorApp& app, std::wstring& message);
    // True: cancelled, and the message says so.
    bool Poll();

private:
    EditorApp& app_;
    std::wstring& message_;
    bool escapeWasDown_ = false;
};

class ShadowBakeJob {
public:
    ShadowBakeJob(EditorApp& app, std::wstring& message) : app_(app), cancel_(app, message), message_(message) {}
    bool Run();
    std::unordered_set<std::uint32_t> CollectUncachedCasterIds() const;
    bool BeginTarget(IDirect3DSurface9* target, IDirect3DSurface9* depth, int edge);
    void ApplyBaseStates();

private:
    bool PrepareCasters();
    void ReportMissingCasters(const std::unordered_set<std::uint32_t>& missing);
    bool Render(std::vector<ShadowBakeSectorResult>& results);

    EditorApp& app_;
    ShadowBakeCancelCheck cancel_;
    std::wstring& message_;
};

// A DDS file around 512 x 512 DXT1 blocks: the graphics library of the platform cannot save
// DXT1 as DDS, so the 128-byte header is written here.
std::string DxtOneDdsFile(int width, int height, const std::string& blocks);

}  // namespace qor
