// The job's "asset" step: one catalogue entry's live preview, its size and its picture.

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "core/Translation.h"
#include "editor/app/CommandLine.h"
#include "editor/app/EditorApp.h"
#include "editor/app/JobFile.h"
#include "editor/view/TreeModel.h"

namespace qor {

namespace {

// Lowest zoom a job may set; any zoom of 0.1 or less, including 0 and negatives, becomes 0.1.
constexpr float kMinJobZoom = 0.1f;

// The last entry with the id: entries sharing one are told apart by the one a job names last.
int LastEntryWithId(const AssetCatalogue& catalogue, std::uint32_t id) {
    // Scans from the back, so for ids 5, 7, 5 the id 5 gives index 2; -1 when no entry matches.
    for (std::size_t i = catalogue.entries.size(); i > 0; --i) {
        if (catalogue.entries[i - 1].id == id) return static_cast<int>(i - 1);
    }
    return -1;
}

}  // namespace

// Fields are file, width, height, id, yaw, pitch and zoom, separated by '|'; with fewer than four
// fields there is no id and the step fails reporting id 0.
void EditorApp::RunJobAssetStep(JobRunState& state, const std::wstring& value) {
    const std::vector<std::wstring> fields = SplitJobValue(value);
    JsonValue step;
    BeginJobStep(step, "asset");
    const std::uint32_t id = fields.size() >= 4 ? ParseDecimalId(fields[3]) : 0;
    step.Set("id", JsonValue::FromUnsigned(id));
    // The catalogue is loaded on first use; its status text is not reported in the step.
    if (!Catalogue.loaded) {
        std::wstring status;
        Catalogue.Load(MapRoot, UserFileInExeFolder(UserFileKind::kFavorites), status, false);
    }
    const int position = fields.size() >= 4 ? LastEntryWithId(Catalogue, id) : -1;
    if (position < 0) {
        FinishJobStep(state, step, false, L"Unknown property id " + std::to_wstring(id));
        return;
    }
    {
        const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(position)];
        step.Set("name", JsonWideText(entry.name));
        step.Set("type", JsonWideText(entry.type));
    }
    // Selecting the entry builds its preview; the radius comes from whichever of model, tree or
    // effect preview exists, checked in that order.
    SelectLibraryItem(position);

    float radius = 0.0f;
    if (PreviewModel.IsLoaded()) {
        step.Set("triangles", JsonValue::FromInt(PreviewModel.indexCount / 3));
        radius = PreviewModel.boundingRadius;
    } else if (PreviewTree != nullptr) {
        radius = PreviewTree->radius;
    } else if (PreviewEffect != nullptr) {
        radius = PreviewEffect->DisplayRadius();
    } else {
        FinishJobStep(state, step, false, L"No preview: " + ShownStatusText());
        return;
    }
    // The radius is rounded to a whole number and divided by 100, e.g. 1234.6 gives 12.35.
    step.Set("radius_m", JsonValue::FromNumber(static_cast<double>(std::lround(radius)) / 100.0));

    // Missing or empty fields take the defaults shown here; width and height default to 768.
    PreviewYaw = JobFieldFloat(fields, 4, 0.4f);
    PreviewPitch = JobFieldFloat(fields, 5, -0.18f);
    PreviewZoom = JobFieldFloat(fields, 6, 1.0f);
    if (PreviewZoom <= kMinJobZoom) PreviewZoom = kMinJobZoom;
    const std::wstring file = fields.empty() ? std::wstring() : fields[0];
    step.Set("file", JsonWideText(file));
    std::wstring error;
    const bool rendered =
        RenderJobImage(file, JobFieldWhole(fields, 1, 768), JobFieldWhole(fields, 2, 768), true, error);
    // Previews are released whether or not the image was rendered, and the step records the
    // render's result and error.
    ReleaseAssetPreviews();
    FinishJobStep(state, step, rendered, error);
}

}  // namespace qor
