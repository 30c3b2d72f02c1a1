/*
 * Turns the map argument into a map folder and loads it. ResolveMapArgument tries four places in
 * order and returns the first that IsMapFolder accepts: the argument as a path, a folder under the
 * asset root, a project under the editor's projects folder, and finally a folder found by name
 * through FindMapByName. LoadMapForCommand builds on it and turns a load failure into a CLI error
 * with kExitFailed.
 */
#include "cli/MapArguments.h"

#include <string_view>
#include <utility>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/PathForms.h"
#include "core/FileIo.h"
#include "core/MapFolderScan.h"
#include "core/MapLoading.h"

namespace qor::cli {

namespace {

std::wstring ProjectsFolder(const CliContext& context) { return JoinPath(context.editorFolder, L"projects"); }

// The first map folder of the 'maps' list whose last component matches, or empty.
std::wstring FindMapByName(const CliContext& context, const std::wstring& argument) {
    const std::wstring name = ToLowerCase(MapFolderName(argument));
    if (name.empty()) return std::wstring();
    // The asset root is scanned with depth 1 and the projects folder with depth 4, in that order,
    // so a name in the asset root wins over a project with the same name.
    for (const auto& [root, depth] : {std::pair{context.assetRoot, 1}, std::pair{ProjectsFolder(context), 4}}) {
        for (const std::wstring& folder : ScanMapFolders(root, depth)) {
            // Compares lower-cased last components, so Map_A2 and map_a2 match.
            if (ToLowerCase(MapFolderName(folder)) == name) return folder;
        }
    }
    return std::wstring();
}

}  // namespace

std::wstring MapFolderName(const std::wstring& folder) {
    std::wstring_view view(folder);
    while (!view.empty() && (view.back() == L'\\' || view.back() == L'/')) view.remove_suffix(1);
    const std::size_t separator = view.find_last_of(L"\\/");
    // With no separator, the whole trimmed text is the name. A text made only of separators gives
    // an empty name, which FindMapByName treats as no match.
    return std::wstring(separator == std::wstring_view::npos ? view : view.substr(separator + 1));
}

std::wstring ResolveMapArgument(const CliContext& context, const std::wstring& argument) {
    // An existing folder path is made absolute; the later hits are joined from known roots and
    // only normalised.
    if (IsMapFolder(argument)) return AbsoluteNormalPath(argument);
    const std::wstring underRoot = JoinPath(context.assetRoot, argument);
    if (IsMapFolder(underRoot)) return LexicallyNormalPath(underRoot);
    // For the argument a2, this tries <editor folder>\projects\a2\map\a2.
    const std::wstring project = JoinPath(JoinPath(JoinPath(ProjectsFolder(context), argument), L"map"), argument);
    if (IsMapFolder(project)) return LexicallyNormalPath(project);
    const std::wstring byName = FindMapByName(context, argument);
    if (!byName.empty()) return LexicallyNormalPath(byName);
    ThrowCliError(
        "map not found: " + Utf8FromWide(argument) + " (give the map folder or a name listed by 'DivozeCli maps')",
        kExitFailed);
}

std::wstring LoadMapForCommand(std::wstring& resolvedFolder, const CliContext& context, const std::wstring& argument,
                               MapDocument& document, bool loadTextureSet) {
    // Resolving happens before loading, so an unknown name fails with the not-found message rather
    // than a load message.
    resolvedFolder = ResolveMapArgument(context, argument);
    std::wstring message;
    if (!LoadMap(document, resolvedFolder, message)) {
        ThrowCliErrorWide(Message().Fixed(L"Map could not be loaded: ").Fixed(message), kExitFailed);
    }
    if (loadTextureSet) document.LoadTextureSet(context.assetRoot);
    return resolvedFolder;
}

}  // namespace qor::cli
