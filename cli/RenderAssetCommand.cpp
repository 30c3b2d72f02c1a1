/*
 * Builds one "asset=" editor line from a property id and camera options, runs it as an editor job
 * and adds the picture path to the job's result. Every option is checked before the editor starts:
 * first the id, then --out and the asset root, then picture size, heading, pitch and zoom. The
 * line's fields are, in order: picture, width, height, id, heading, pitch and zoom.
 */
#include "cli/RenderAssetCommand.h"

#include <string>
#include <utility>

#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/EditorJob.h"
#include "cli/PictureOptions.h"

namespace qor::cli {

namespace {

// The id is read as a 64-bit number, so a value above the unsigned 32-bit range is refused here
// rather than wrapped.
constexpr std::int64_t kLargestPropertyId = 0xFFFFFFFFLL;

}  // namespace

JsonValue RunRenderAssetCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode) {
    const std::int64_t id = ParseWholeNumber(RequirePositional(args, 1, "<id>"), "property id");
    // The id 0 is refused as well as negative ids.
    if (id <= 0 || id > kLargestPropertyId) ThrowCliError("invalid property id", kExitUsage);
    if (!args.HasOption(L"--out")) ThrowCliError("render-asset needs --out <file.png>", kExitUsage);
    CheckJobField(context.assetRoot);
    const std::wstring picture = PrepareImageOutputPath(args.OptionValue(L"--out"), std::wstring());
    const PictureSize size = ParseImageSize(args.OptionValue(L"--size"), 768, 768);

    // The defaults are heading 23 and pitch 10. Both go through RadiansText when the line is
    // built, and zoom goes through NumberText.
    const double heading = NumberOptionOr(args, L"--heading", 23);
    const double pitch = NumberOptionOr(args, L"--pitch", 10);
    const double zoom = NumberOptionOr(args, L"--zoom", 1);
    if (zoom < 0.1 || zoom > 20 || pitch < -89 || pitch > 89) {
        ThrowCliError("--zoom 0.1..20, --pitch -89..89", kExitUsage);
    }
    // The editor's pitch turns the other way round.
    const std::wstring line = L"asset=" + picture + L"|" + std::to_wstring(size.width) + L"|" +
                              std::to_wstring(size.height) + L"|" + std::to_wstring(id) + L"|" + RadiansText(heading) +
                              L"|" + RadiansText(-pitch) + L"|" + NumberText(zoom);
    // The job holds only this line and loads no map. The result is whatever RunEditorJob returns,
    // with "image" added.
    JsonValue result = RunEditorJob(context, {line}, args, exitCode);
    result.Set("image", JsonValue::FromText(Utf8FromWide(picture)));
    return result;
}

}  // namespace qor::cli
