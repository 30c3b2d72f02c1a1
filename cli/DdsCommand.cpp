/*
 * Runs the dds command over the targets that CollectDdsTargets finds. ExamineTarget checks each
 * header, counts valid and non-DDS files, and lists unsupported, unreadable and damaged ones. In
 * fix mode it first backs up each damaged file, unless --no-backup is given, and then rewrites the
 * file's header. All state of one run lives in a DdsRun, and the result reports the counts, the
 * capped lists and the backup folders.
 */
#include "cli/DdsCommand.h"

#include <windows.h>

#include <filesystem>
#include <set>
#include <system_error>

#include "assets/MapExport.h"
#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/DdsTargets.h"
#include "core/DdsHeader.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"

namespace qor::cli {

namespace {

// Caps that keep the answer readable on a whole client folder; the counts stay complete.
constexpr std::size_t kDamagedListLimit = 500;
constexpr std::size_t kUnsupportedListLimit = 200;

JsonValue TextJson(const std::wstring& text) { return JsonValue::FromText(Utf8FromWide(text)); }

JsonValue TextArray(const std::vector<std::wstring>& texts) {
    JsonValue array = JsonValue::MakeArray();
    for (const std::wstring& text : texts) array.Push(TextJson(text));
    return array;
}

// The file's path below its base; the targets are built by joining the two.
std::wstring RelativeToBase(const DdsTarget& target) {
    // If the file does not start with its base, the whole path is kept. The slashes after the base
    // are skipped so that JoinPath receives a relative part: file C:\m\tex\a.dds with base C:\m
    // gives tex\a.dds.
    std::size_t start = target.file.compare(0, target.base.size(), target.base) == 0 ? target.base.size() : 0;
    while (start < target.file.size() && (target.file[start] == L'\\' || target.file[start] == L'/')) ++start;
    return target.file.substr(start);
}

struct DdsRun {
    bool fix = false;
    bool backup = true;
    std::wstring backupFolderName;  // <stamp>-dds, one for the whole run
    std::uint64_t valid = 0;
    std::uint64_t notDds = 0;
    std::uint64_t repaired = 0;
    JsonValue damaged = JsonValue::MakeArray();
    std::vector<std::wstring> unsupported;
    std::vector<std::wstring> failed;
    std::set<std::wstring> backupFolders;  // ordered by UTF-16 code units
};

// Stops the whole run when the copy cannot be made: the file is then left as it was.
void BackUp(const DdsTarget& target, DdsRun& run) {
    // The backup sits under the target's own base, so files from two folder arguments go to two
    // backup roots, and each root is recorded in backupFolders.
    const std::wstring root = JoinPath(JoinPath(target.base, L"_revizer_backup"), run.backupFolderName);
    const std::wstring copy = JoinPath(root, RelativeToBase(target));
    // Folders are never made along a device path.
    const bool device = NamesWindowsDevice(copy);
    std::error_code error;
    if (!device) std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), error);
    // This check comes before any rewrite, because ExamineTarget repairs a file only after BackUp
    // returns.
    if (device || error || !CopyFileOver(target.file, copy)) {
        ThrowCliError("backup failed for " + Utf8FromWide(target.file) + "; nothing was changed for this file",
                      kExitFailed);
    }
    run.backupFolders.insert(root);
}

void ExamineTarget(const DdsTarget& target, DdsRun& run) {
    DdsHeaderInfo info;
    // Statuses other than the four handled below, such as a damaged header, break out of the
    // switch and go on to the damaged entry, which reads the info this call filled.
    switch (CheckDdsFile(target.file, true, &info)) {
        case DdsFileStatus::HeaderOk:
            ++run.valid;
            return;
        case DdsFileStatus::NotDds:
            ++run.notDds;
            return;
        case DdsFileStatus::UnsupportedFormat:
            if (run.unsupported.size() < kUnsupportedListLimit) run.unsupported.push_back(target.file);
            return;
        case DdsFileStatus::FileError:
            run.failed.push_back(target.file);
            return;
        default:
            break;
    }
    JsonValue entry = JsonValue::MakeObject();
    entry.Set("file", TextJson(target.file));
    entry.Set("format", JsonValue::FromText(info.formatText));
    entry.Set("size", JsonValue::FromText(std::to_string(info.width) + "x" + std::to_string(info.height)));
    entry.Set("stored", JsonValue::FromUnsigned(info.storedPitchOrLinearSize));
    entry.Set("expected", JsonValue::FromUnsigned(info.expectedPitchOrLinearSize));
    if (run.fix) {
        if (run.backup) BackUp(target, run);
        // The second call passes false, and the file counts as repaired only on HeaderRepaired.
        // Any other status puts the file into failed, which turns ok to false.
        const bool repaired = CheckDdsFile(target.file, false) == DdsFileStatus::HeaderRepaired;
        entry.Set("repaired", JsonValue::FromBool(repaired));
        if (repaired) {
            ++run.repaired;
        } else {
            run.failed.push_back(target.file);
        }
    }
    // Files past the cap are still examined and repaired; only their entries are dropped.
    if (run.damaged.items.size() < kDamagedListLimit) run.damaged.Push(std::move(entry));
}

// Counts go out as JSON numbers, which are exact up to 2^53.
JsonValue Count(std::uint64_t count) { return JsonValue::FromNumber(static_cast<double>(count)); }

}  // namespace

JsonValue RunDdsCommand(const CliContext&, const ParsedArgs& args, std::int32_t&) {
    const std::wstring action = ToLowerCase(RequirePositional(args, 1, "dds action (check or fix)"));
    if (action != L"check" && action != L"fix") ThrowCliError("dds action must be check or fix", kExitUsage);
    // positionals[0] is the command word and [1] the action, so at least one path must follow.
    if (args.positionals.size() < 3) {
        ThrowCliError("dds " + Utf8FromWide(action) + " needs files or folders", kExitUsage);
    }
    const std::vector<DdsTarget> targets =
        CollectDdsTargets(std::vector<std::wstring>(args.positionals.begin() + 2, args.positionals.end()));

    DdsRun run;
    run.fix = action == L"fix";
    run.backup = !args.HasFlag(L"--no-backup");
    // One timestamped folder name serves the whole run, so all backups of a run share it below
    // each base.
    run.backupFolderName = ExportTimestampText() + L"-dds";
    for (const DdsTarget& target : targets) ExamineTarget(target, run);

    JsonValue result = JsonValue::MakeObject();
    // ok is false when any file could not be read or repaired; damaged files alone, in check mode,
    // leave it true.
    result.Set("ok", JsonValue::FromBool(run.failed.empty()));
    result.Set("mode", TextJson(action));
    result.Set("files", Count(targets.size()));
    result.Set("valid", Count(run.valid));
    result.Set("damaged_count", Count(run.damaged.items.size()));
    if (run.fix) result.Set("repaired", Count(run.repaired));
    result.Set("damaged", std::move(run.damaged));
    if (!run.unsupported.empty()) result.Set("unsupported", TextArray(run.unsupported));
    if (run.notDds) result.Set("not_dds", Count(run.notDds));
    if (!run.failed.empty()) result.Set("failed", TextArray(run.failed));
    // backup lists each distinct root once, in the set's order.
    if (run.fix && !run.backupFolders.empty()) {
        result.Set("backup", TextArray(std::vector<std::wstring>(run.backupFolders.begin(), run.backupFolders.end())));
    }
    result.Set("note",
               JsonValue::FromText("damaged = dwPitchOrLinearSize/flags the Metin2 client cannot read (black or empty "
                                   "texture); pixels are never changed"));
    return result;
}

}  // namespace qor::cli
