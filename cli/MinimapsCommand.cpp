/*
 * Checks the minimaps options, then hands the work to an editor job. The job's fields name the map
 * folder and then the output folder and atlas edge joined by "|". With neither option given, the
 * second field reads "minimaps=|0".
 */
#include "cli/MinimapsCommand.h"

#include <filesystem>
#include <string>

#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/EditorJob.h"
#include "cli/MapArguments.h"
#include "cli/PathForms.h"

namespace qor::cli {

namespace {

constexpr std::int64_t kSmallestEdge = 64;
constexpr std::int64_t kLargestEdge = 4096;

}  // namespace

JsonValue RunMinimapsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode) {
    const std::wstring folder = JobPath(ResolveMapArgument(context, RequirePositional(args, 1, "<map>")));
    // Empty: the editor writes into the map folder.
    const std::wstring output = args.HasOption(L"--out") ? JobPath(args.OptionValue(L"--out")) : std::wstring();
    if (!output.empty()) RefuseDeviceOutput(args.OptionValue(L"--out"), output);
    // An edge of 0 means --edge was not given, and it is passed on as 0. Any other value must lie
    // in 64..4096.
    const std::int64_t edge = args.HasOption(L"--edge") ? ParseWholeNumber(args.OptionValue(L"--edge"), "--edge") : 0;
    if (edge != 0 && (edge < kSmallestEdge || edge > kLargestEdge)) {
        ThrowCliError("--edge must be 64..4096 pixels (longest atlas side)", kExitUsage);
    }
    CheckJobField(context.assetRoot);
    if (!output.empty()) {
        std::error_code ignored;
        // Creates the output folder before the job runs. Any failure here is ignored.
        std::filesystem::create_directories(std::filesystem::path(output), ignored);
    }
    return RunEditorJob(context, {L"map=" + folder, L"minimaps=" + output + L"|" + std::to_wstring(edge)}, args,
                        exitCode);
}

}  // namespace qor::cli
