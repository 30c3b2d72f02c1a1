/*
 * Loads one map and collects UTF-8 errors and warnings from five checks, run in this order: the
 * load report, texture files, the environment file, placed property ids against the object
 * library, and DDS headers under the map folder. The texts keep the order in which the checks find
 * them. "valid" is true only when no error was found; warnings never change it.
 */
#include "cli/ValidateCommand.h"

#include <map>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "cli/AssetRootPaths.h"
#include "cli/CliText.h"
#include "cli/DdsTargets.h"
#include "cli/MapCommandStart.h"
#include "cli/MapUnits.h"
#include "cli/ObjectLibrary.h"
#include "core/DdsHeader.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/WrittenPaths.h"

namespace qor::cli {

namespace {

// Enough damaged files named for a repair decision; the rest are only counted.
constexpr std::size_t kNamedDamagedDdsLimit = 50;

// UTF-8 texts, in the order the checks find them.
struct Findings {
    // Any entry here makes the map invalid.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// The load report without its information lines; the DDS summary is replaced by the
// per-file check below.
void ReportLoadIssues(const MapDocument& document, Findings& findings) {
    // Load issues starting with this text are skipped, because CheckDdsHeaders names each damaged
    // file instead.
    const std::wstring ddsSummary = L"Damaged DDS headers";
    for (const MapIssue& issue : document.loadIssues) {
        // Information lines are dropped. Error-level issues become errors and every other level
        // becomes a warning, after translation.
        if (issue.issueLevel == kIssueInfo || issue.issueText.compare(0, ddsSummary.size(), ddsSummary) == 0) continue;
        std::string text = Utf8FromWide(Translate(issue.issueText));
        (issue.issueLevel == kIssueError ? findings.errors : findings.warnings).push_back(std::move(text));
    }
}

void CheckTextures(const CliContext& context, const MapDocument& document, Findings& findings) {
    // With no texture slots, one error names the texture set and the asset root, and no slot is
    // checked.
    if (document.textureSlots.empty()) {
        findings.errors.push_back(
            "TextureSet could not be loaded: " + Utf8FromWide(WideFromAnsi(document.settings.TextureSet)) +
            " (asset root " + Utf8FromWide(context.assetRoot) + ")");
        return;
    }
    for (std::size_t i = 0; i < document.textureSlots.size(); ++i) {
        const WrittenPath& file = document.textureSlots[i].texturePath;
        // Slots are numbered from 1 in the message, so slot index 0 is reported as "texture 1".
        if (!IsRegularFile(file.Openable())) {
            findings.errors.push_back("texture " + std::to_string(i + 1) + " missing: " + Utf8FromWide(file.Shown()));
        }
    }
}

// A map's own Environment.msenv wins over what Setting.txt names. A value that names no file
// is reported missing without any candidate being asked about.
void CheckEnvironment(const CliContext& context, const MapDocument& document, const std::wstring& folder,
                      Findings& findings) {
    const std::wstring name = WideFromAnsi(document.settings.Environment);
    // An empty name, or an Environment.msenv in the map folder, ends the check with nothing
    // reported.
    if (name.empty() || IsRegularFile(JoinPath(folder, L"Environment.msenv"))) return;
    // Three places are asked in order: the asset root path for the name, the map folder, and the
    // asset root's environment folder. The first regular file found ends the check.
    const std::wstring candidates[] = {
        AssetRootPath(context, name),
        JoinPath(folder, name),
        JoinPath(JoinPath(context.assetRoot, L"environment"), name),
    };
    for (const std::wstring& candidate : candidates) {
        if (IsRegularFile(WrittenPath::FromText(name, WorkFolderAnchor::kAnchored, candidate).Openable())) return;
    }
    findings.warnings.push_back("environment file not found: " + Utf8FromWide(name));
}

void CheckObjectIds(const MapDocument& document, const AssetCatalogue& library, Findings& findings) {
    // Keying by id gives one error per unknown id, in ascending order, with its placement count.
    // For example, id 77 placed three times gives a single "(3 placements)" error.
    std::map<std::uint32_t, std::size_t> unknown;  // ascending ids
    // Only live objects are checked.
    for (const std::uint32_t index : LiveObjectIndices(document)) {
        const std::uint32_t id = document.placedObjects[index].propertyId;
        if (!library.FindById(id)) ++unknown[id];
    }
    for (const auto& [id, count] : unknown) {
        findings.errors.push_back("unknown property id " + std::to_string(id) + " (" + std::to_string(count) +
                                  " placements): not in the object library, the game cannot show it");
    }
}

std::wstring PathBelow(const DdsTarget& target) {
    const std::wstring& file = target.file;
    // A file under its base is shown without the base and the separators after it. For example,
    // base C:\m and file C:\m\tex\a.dds give tex\a.dds. A file outside the base, or one equal to
    // it, is shown in full.
    if (file.compare(0, target.base.size(), target.base) != 0) return file;
    const std::size_t start = file.find_first_not_of(L"\\/", target.base.size());
    return start == std::wstring::npos ? file : file.substr(start);
}

void CheckDdsHeaders(const std::wstring& folder, Findings& findings) {
    std::size_t damaged = 0;
    // Only DDS files collected from the map folder are checked.
    for (const DdsTarget& target : CollectDdsTargets({folder})) {
        if (CheckDdsFile(target.file, true) != DdsFileStatus::HeaderDamaged) continue;
        // Only the first 50 damaged files are named. For example, 53 damaged files give 50 named
        // errors and "... 3 more".
        if (++damaged <= kNamedDamagedDdsLimit) {
            findings.errors.push_back("damaged DDS header (black/empty in the game): " +
                                      Utf8FromWide(PathBelow(target)));
        }
    }
    if (damaged > kNamedDamagedDdsLimit) {
        findings.errors.push_back("... " + std::to_string(damaged - kNamedDamagedDdsLimit) +
                                  " more damaged DDS headers");
    }
    // A single warning carries the repair command, however many files are damaged.
    if (damaged > 0) {
        findings.warnings.push_back("repair DDS headers with: DivozeCli dds fix \"" + Utf8FromWide(folder) +
                                    "\" (or export the map)");
    }
}

JsonValue TextArray(const std::vector<std::string>& texts) {
    JsonValue array = JsonValue::MakeArray();
    for (const std::string& text : texts) array.Push(JsonValue::FromText(text));
    return array;
}

}  // namespace

JsonValue RunValidateCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    const MapDocument document = LoadMapOfCommand(context, args, true);
    const std::wstring& folder = document.folderPath;

    Findings findings;
    ReportLoadIssues(document, findings);
    CheckTextures(context, document, findings);
    CheckEnvironment(context, document, folder, findings);
    AssetCatalogue library;
    // Both --no-catalog and a failed library load lead to the same warning instead of an id check,
    // and neither adds an error.
    if (!args.HasFlag(L"--no-catalog") && LoadObjectLibrary(context, library, false)) {
        CheckObjectIds(document, library, findings);
    } else {
        findings.warnings.push_back("object library not checked (asset root without property folder)");
    }
    CheckDdsHeaders(folder, findings);

    JsonValue result = OkResultForMap(document);
    result.Set("valid", JsonValue::FromBool(findings.errors.empty()));
    result.Set("errors", TextArray(findings.errors));
    result.Set("warnings", TextArray(findings.warnings));
    return result;
}

}  // namespace qor::cli
