/*
 * Turns either the render options or each line of a views file into one editor job: a "map=" line
 * first, then one "render=" line per picture, from above ("top") or from an orbit camera.
 * RenderJob collects the lines and the picture paths together, so the "images" result follows job
 * order. The map is loaded before any view is built because each view centre is checked against
 * the map's size. The --character and --attributes flags become a "0"/"1" suffix that ends every
 * render line.
 */
#include "cli/RenderCommand.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/EditorJob.h"
#include "cli/MapArguments.h"
#include "cli/MapUnits.h"
#include "cli/PathForms.h"
#include "cli/PictureOptions.h"

namespace qor::cli {

namespace {

// These defaults apply only to --orbit given as options. A views file line must give distance and
// pitch itself.
constexpr double kDefaultOrbitDistance = 60;
constexpr double kDefaultOrbitPitch = 35;

// The job under construction: its lines (the map first) and the pictures they write.
struct RenderJob {
    // Refers to the document loaded in RunRenderCommand, which outlives the job.
    const MapDocument& document;
    std::vector<std::wstring> lines;
    std::wstring flagSuffix;  // character flag "|" attribute flag
    // Gets one path per render line. The map line adds none, so it holds one entry fewer than
    // lines.
    JsonValue images = JsonValue::MakeArray();
};

// Metres are scaled before the float cast. For example, 12.5 m becomes 1250 before NumberText
// formats it.
std::wstring Centimetres(double metres) { return NumberText(static_cast<float>(metres * 100.0)); }

std::wstring SizeFields(const PictureSize& size) {
    return std::to_wstring(size.width) + L"|" + std::to_wstring(size.height);
}

// The bounds are inclusive: a centre exactly on the map's edge passes, and any negative coordinate
// is refused.
void CheckViewCentre(const MapDocument& document, double x, double y) {
    if (x < 0 || x > MapWidthMetres(document) || y < 0 || y > MapHeightMetres(document)) {
        ThrowCliError(
            "view centre " + Utf8FromWide(NumberText(x)) + "," + Utf8FromWide(NumberText(y)) + " is outside the map",
            kExitUsage);
    }
}

// Adding the line and its picture together keeps lines and images in step.
void AddRenderLine(RenderJob& job, const std::wstring& picture, std::wstring line) {
    job.lines.push_back(std::move(line));
    job.images.Push(JsonValue::FromText(Utf8FromWide(picture)));
}

// The fields are picture, width, height, "top", x and y in centimetres, view width in centimetres,
// then the flag suffix.
void BuildTopRenderLine(RenderJob& job, const std::wstring& picture, const PictureSize& size, double x, double y,
                        double viewWidth) {
    CheckViewCentre(job.document, x, y);
    // A width of 0, which is the default when --width is absent, passes this check; only negative
    // widths are refused.
    if (viewWidth < 0) ThrowCliError("--width must be positive", kExitUsage);
    AddRenderLine(job, picture,
                  L"render=" + picture + L"|" + SizeFields(size) + L"|top|" + Centimetres(x) + L"|" + Centimetres(y) +
                      L"|" + Centimetres(viewWidth) + L"|" + job.flagSuffix);
}

void BuildOrbitRenderLine(RenderJob& job, const std::wstring& picture, const PictureSize& size, double x, double y,
                          double distance, double pitch, double heading) {
    CheckViewCentre(job.document, x, y);
    // The limits are distance 2..50000 m and pitch 1..89 degrees, both inclusive; heading is not
    // limited.
    if (distance < 2 || distance > 50000 || pitch < 1 || pitch > 89) {
        ThrowCliError("orbit: distance 2..50000 m, pitch 1..89 degrees", kExitUsage);
    }
    AddRenderLine(job, picture,
                  L"render=" + picture + L"|" + SizeFields(size) + L"|orbit|" + Centimetres(x) + L"|" + Centimetres(y) +
                      L"|" + Centimetres(distance) + L"|" + RadiansText(pitch) + L"|" + RadiansText(heading) + L"|" +
                      job.flagSuffix);
}

void AddViewFromOptions(RenderJob& job, const ParsedArgs& args) {
    if (!args.HasOption(L"--out")) ThrowCliError("render needs --out <file.png> (or --views <file>)", kExitUsage);
    const std::wstring picture = PrepareImageOutputPath(args.OptionValue(L"--out"), std::wstring());
    // The default centre is the middle of the map. For example, a 2048 by 1024 m map gives a
    // centre of 1024, 512.
    double x = MapWidthMetres(job.document) * 0.5;
    double y = MapHeightMetres(job.document) * 0.5;
    if (args.HasOption(L"--center")) {
        // Exactly two numbers are required, as X,Y in metres.
        const std::vector<double> centre = ParseNumberList(args.OptionValue(L"--center"), 2, "--center X,Y");
        x = centre[0];
        y = centre[1];
    }
    if (args.HasFlag(L"--orbit")) {
        const double heading = NumberOptionOr(args, L"--heading", 0);
        const double pitch = NumberOptionOr(args, L"--pitch", kDefaultOrbitPitch);
        const double distance = NumberOptionOr(args, L"--distance", kDefaultOrbitDistance);
        // The default size is 1280x720 for an orbit view and 1280x1280 for a top view.
        const PictureSize size = ParseImageSize(args.OptionValue(L"--size"), 1280, 720);
        BuildOrbitRenderLine(job, picture, size, x, y, distance, pitch, heading);
    } else {
        const double viewWidth = NumberOptionOr(args, L"--width", 0);
        const PictureSize size = ParseImageSize(args.OptionValue(L"--size"), 1280, 1280);
        BuildTopRenderLine(job, picture, size, x, y, viewWidth);
    }
}

// One line of a views file: out.png top X Y [WIDTH] [WxH], or out.png orbit X Y DIST PITCH
// HEADING [WxH].
void AddViewFromLine(RenderJob& job, const std::wstring& line, const std::wstring& viewsFolder) {
    const std::vector<std::wstring> words = SplitQuotedWords(line);
    if (words.size() < 4) {
        ThrowCliError(
            "views line needs: out.png top X Y [WIDTH] [WxH] or out.png orbit X Y DIST PITCH HEADING [WxH]: " +
                Utf8FromWide(line),
            kExitUsage);
    }
    const std::wstring picture = PrepareImageOutputPath(words[0], viewsFolder);
    const std::wstring mode = ToLowerCase(words[1]);
    const double x = ParseNumber(words[2], "view x");
    const double y = ParseNumber(words[3], "view y");
    // Gives empty text for a word beyond the end of the line, so an absent size reaches
    // ParseImageSize as empty text.
    const auto word = [&](std::size_t index) { return index < words.size() ? words[index] : std::wstring(); };
    if (mode == L"top") {
        double viewWidth = 0;
        std::wstring sizeText = word(4);
        // A quoted empty fifth word is a width that does not read, not a missing size.
        if (words.size() > 4 && ToLowerCase(sizeText).find(L'x') == std::wstring::npos) {
            // The fifth word is a width unless it contains an x. For example, "a.png top 10 20 50
            // 800x600" gives width 50 and size 800x600, while "a.png top 10 20 800x600" gives
            // width 0 and takes the size from the fifth word.
            viewWidth = ParseNumber(sizeText, "view width");
            sizeText = word(5);
        }
        BuildTopRenderLine(job, picture, ParseImageSize(sizeText, 1280, 1280), x, y, viewWidth);
    } else if (mode == L"orbit") {
        if (words.size() < 7) {
            ThrowCliError("orbit view needs: out.png orbit X Y DISTANCE PITCH HEADING [WxH]", kExitUsage);
        }
        // The words are read heading, then pitch, then distance, so when several are wrong the
        // heading error is the one reported.
        const double heading = ParseNumber(words[6], "heading");
        const double pitch = ParseNumber(words[5], "pitch");
        const double distance = ParseNumber(words[4], "distance");
        BuildOrbitRenderLine(job, picture, ParseImageSize(word(7), 1280, 720), x, y, distance, pitch, heading);
    } else {
        ThrowCliError("view mode must be top or orbit: " + Utf8FromWide(line), kExitUsage);
    }
}

void AddViewsFromFile(RenderJob& job, const ParsedArgs& args) {
    // The views file's own folder is passed to PrepareImageOutputPath for each picture named in
    // the file.
    const std::wstring viewsFile = AbsoluteNormalPath(args.OptionValue(L"--views"));
    const std::wstring viewsFolder = std::filesystem::path(viewsFile).parent_path().wstring();
    for (const std::wstring& line : ReadOperationLines(viewsFile)) AddViewFromLine(job, line, viewsFolder);
    // Checked after the loop, so a file whose lines yield no views is refused before the editor
    // runs.
    if (job.images.items.empty()) ThrowCliError("the views file has no views", kExitUsage);
}

std::wstring Flag(const ParsedArgs& args, const std::wstring& name) { return args.HasFlag(name) ? L"1" : L"0"; }

}  // namespace

// The steps run in this order: load the map (needed for the centre checks), check the asset root,
// build every line, and only then run the editor. When --views is given, --out and the view
// options are not read.
JsonValue RunRenderCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode) {
    const std::wstring argument = RequirePositional(args, 1, "<map>");
    MapDocument document;
    std::wstring folder;
    LoadMapForCommand(folder, context, argument, document, false);
    CheckJobField(context.assetRoot);

    // The map line comes first, and the flag suffix holds the character flag, then the attributes
    // flag.
    RenderJob job{
        document, {L"map=" + JobPath(folder)}, Flag(args, L"--character") + L"|" + Flag(args, L"--attributes")};
    if (args.HasOption(L"--views")) {
        AddViewsFromFile(job, args);
    } else {
        AddViewFromOptions(job, args);
    }
    JsonValue result = RunEditorJob(context, job.lines, args, exitCode);
    // The picture paths are moved into the result after the job has run.
    result.Set("images", std::move(job.images));
    return result;
}

}  // namespace qor::cli
