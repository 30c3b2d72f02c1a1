/*
 * Runs the create command. It parses the map name and --size, and ValidateNewMap refuses bad names
 * or sizes. It then makes the parent folder and has CreateMap write the new map into the target
 * folder. The result reports the created map's size, ground height and settings, read back from
 * the filled document.
 */
#include "cli/CreateCommand.h"

#include <filesystem>
#include <system_error>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/MapUnits.h"
#include "cli/PathForms.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/NewMapName.h"

namespace qor::cli {

namespace {

// A count outside 1..16 becomes 0, so that the name check reports the size instead of a
// huge or negative number wrapping into the range.
unsigned SectorCount(const std::wstring& text) {
    const std::int64_t count = ParseWholeNumber(text, "--size");
    return count >= 1 && count <= kMaxNewMapSectors ? static_cast<unsigned>(count) : 0;
}

std::wstring ParentFolder(const std::wstring& path) { return std::filesystem::path(path).parent_path().wstring(); }

JsonValue TextJson(const std::wstring& text) { return JsonValue::FromText(Utf8FromWide(text)); }

}  // namespace

JsonValue RunCreateCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    const std::wstring name = RequirePositional(args, 1, "<name>");
    if (!args.HasOption(L"--size")) {
        ThrowCliError("create needs --size WxH (sectors, 1..16 each; one sector = 256 m)", kExitUsage);
    }
    // "4X8" and "4x8" are the same after lower-casing; "4" alone has no x and gives a 4 by 4 map.
    const std::wstring size = ToLowerCase(args.OptionValue(L"--size"));
    const std::size_t cross = size.find(L'x');
    const unsigned sizeX = SectorCount(cross == std::wstring::npos ? size : size.substr(0, cross));
    const unsigned sizeY = cross == std::wstring::npos ? sizeX : SectorCount(size.substr(cross + 1));

    std::wstring refusal;
    if (!ValidateNewMap(name, sizeX, sizeY, refusal)) ThrowCliErrorWide(Message().Fixed(refusal), kExitUsage);

    // Without --in the map goes to <editor folder>\projects\<name>\map\<name>; with --in it goes
    // to <in>\<name>.
    const std::wstring folder =
        args.HasOption(L"--in")
            ? JoinPath(AbsoluteNormalPath(args.OptionValue(L"--in")), name)
            : JoinPath(JoinPath(JoinPath(JoinPath(context.editorFolder, L"projects"), name), L"map"), name);

    // A device in the path is refused before any folder is made.
    const bool device =
        NamesWindowsDevice(folder) || (args.HasOption(L"--in") && NamesWindowsDevice(args.OptionValue(L"--in")));
    std::error_code error;
    // Only the parent is created here; the map folder itself is left to CreateMap. A failure is
    // kept in error rather than thrown.
    if (!device) std::filesystem::create_directories(std::filesystem::path(ParentFolder(folder)), error);
    MapDocument document;
    std::wstring message;
    if (device || error || !IsDirectory(ParentFolder(folder)) ||
        !CreateMap(document, folder, static_cast<int>(sizeX), static_cast<int>(sizeY), message)) {
        // A folder failure leaves message empty, so a fixed German source text fills in. Fixed
        // passes it through Translate like the other source texts.
        if (message.empty()) message = L"Projektordner konnte nicht erstellt werden.";
        ThrowCliErrorWide(Message().Fixed(message), kExitFailed);
    }

    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(true));
    result.Set("map", TextJson(name));
    result.Set("path", TextJson(folder));
    result.Set("size_m", PointJson(MapWidthMetres(document), MapHeightMetres(document)));
    // The ground is sampled at (100, 100) in the document's coordinates and divided by 100 to give
    // the metres that the ground_m key names.
    const double ground = document.TerrainHeightAt(100.0f, 100.0f) / 100.0;
    result.Set("ground_m", JsonValue::FromNumber(RoundToStep(ground, 0.01)));
    result.Set("texture_set", TextJson(WideFromAnsi(document.settings.TextureSet)));
    result.Set("environment", TextJson(WideFromAnsi(document.settings.Environment)));
    return result;
}

}  // namespace qor::cli
