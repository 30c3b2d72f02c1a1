/*
 * Reports the program version and the editor, asset root and user folder paths of this run, with
 * file-system checks for whether the editor program exists and whether the asset root holds a
 * "property" folder. It reads only the context and never throws.
 */
#include "cli/VersionCommand.h"

#include "cli/CliText.h"
#include "cli/HelpText.h"
#include "core/FileIo.h"

namespace qor::cli {

JsonValue RunVersionCommand(const CliContext& context, const ParsedArgs&, std::int32_t&) {
    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(true));
    result.Set("version", JsonValue::FromCString(kCliVersion));
    result.Set("editor", JsonValue::FromText(Utf8FromWide(context.editorExe)));
    result.Set("editor_found", JsonValue::FromBool(IsRegularFile(context.editorExe)));
    result.Set("asset_root", JsonValue::FromText(Utf8FromWide(context.assetRoot)));
    // The asset root counts as found only when it has a "property" folder, not merely when the
    // root folder exists.
    result.Set("asset_root_found", JsonValue::FromBool(IsDirectory(JoinPath(context.assetRoot, L"property"))));
    result.Set("user_files", JsonValue::FromText(Utf8FromWide(context.editorFolder)));
    result.Set("projects", JsonValue::FromText(Utf8FromWide(JoinPath(context.editorFolder, L"projects"))));
    return result;
}

}  // namespace qor::cli
