/*
 * Resolves the map argument to a job path and hands the editor a job that bakes shadows and then
 * saves.
 */
#include "cli/BakeShadowsCommand.h"

#include "cli/EditorJob.h"
#include "cli/MapArguments.h"

namespace qor::cli {

JsonValue RunBakeShadowsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode) {
    const std::wstring folder = JobPath(ResolveMapArgument(context, RequirePositional(args, 1, "<map>")));
    return RunEditorJob(context, {L"map=" + folder, L"shadows=1", L"save=1"}, args, exitCode);
}

}  // namespace qor::cli
