// The readers of files that map makers pass around, fed damaged inputs that once cost them
// time or memory far beyond their size: each input once and at ten times its size. For every
// reader it prints the times (fastest of five), their ratio (at most 15 is linear enough) and
// the largest heap growth during a read as a multiple of the input's bytes, held against the
// bound a row states (rows without one are only measured). Run by hand; an
// argument runs only the rows whose name holds it ("long", "favourite"), a second one sets the
// larger scale (10 by default; 100 tells a real superlinear cost from noise).

// clang-format off
#include <windows.h>
#include <d3d9.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "core/AreaDataBlocks.h"
#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "editor/effects/GroupText.h"
#include "editor/effects/MseDocument.h"
#include "editor/effects/MseEffect.h"
#include "editor/effects/SpawnSchedule.h"
#include "editor/effects/TimeEvents.h"
#include "editor/gfx/MsmRaceData.h"
#include "editor/gfx/NpcCatalogue.h"
#include "editor/ui/MapFavoriteSet.h"
#include "editor/ui/TextureCatalogue.h"
#include "editor/view/EnvironmentFile.h"
#include "editor/view/Gr2Model.h"
#include "editor/view/TreeModel.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"
#include "runtimes/modelwriter/SptFileWriter.h"
#include "tests/support/ReaderShapes.h"

// ---- heap accounting: every allocation of this program through operator new ----

namespace {
std::atomic<std::size_t> g_heapNow{0};
std::atomic<std::size_t> g_heapPeak{0};
constexpr std::size_t kHeader = 16;  // keeps the block aligned as malloc would

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = g_heapNow += size;
    std::size_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Free(void* pointer) {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    g_heapNow -= *static_cast<std::size_t*>(block);
    std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer); }

namespace {

using qor::bench::Clock;
using qor::bench::MsSince;

// One prepared input: its size in bytes and the read of it.
struct Input {
    std::size_t bytes = 0;
    std::function<void()> read;
};

struct Reader {
    const char* name;
    std::function<Input(int scale)> make;
    double heapBound = 0.0;  // the most heap growth a byte of input may cost; 0: not judged
};

std::wstring g_work;
IDirect3DDevice9* g_device = nullptr;

bool Write(const std::wstring& name, const std::string& bytes) {
    unsigned long error = 0;
    return qor::WriteWholeFile(g_work + L"\\" + name, bytes, qor::WriteMode::kTruncateAndFlush, error);
}

using qor::test::RepeatText;

// A 4 x 4 24-bit BMP.
std::string TinyBmp() {
    std::string out = "BM";
    const auto little = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    little(54 + 48, 4);
    little(0, 4);
    little(54, 4);
    little(40, 4);
    little(4, 4);
    little(4, 4);
    little(1, 2);
    little(24, 2);
    for (int i = 0; i < 6; ++i) little(0, 4);
    out.append(48, '\x7F');
    return out;
}

std::string ParticleScript(const std::string& rateLines, const std::string& textureLines) {
    return "Group Particle\r\n{\r\n    Group EmitterProperty\r\n    {\r\n        MaxEmissionCount 200\r\n"
           "        List TimeEventEmissionCountPerSecond\r\n        {\r\n" +
           rateLines +
           "        }\r\n    }\r\n    Group ParticleProperty\r\n    {\r\n        List TextureFiles\r\n        {\r\n" +
           textureLines + "        }\r\n    }\r\n}\r\n";
}

// A material whose maps all lead back to itself, `maps` times.
Input SelfMappingMaterial(int scale) {
    qor::Gr2FileContent content;
    qor::Gr2FileContent::Material material;
    material.name = std::string("loop");
    for (int i = 0; i < 16 * scale; ++i) material.maps.push_back({0, 0});
    content.materials.push_back(material);
    qor::Gr2FileContent::Mesh mesh;
    mesh.name = std::string("quad");
    for (int i = 0; i < 4; ++i) {
        qor::Gr2FileContent::Vertex vertex;
        vertex.position[0] = static_cast<float>(i % 2);
        vertex.position[1] = static_cast<float>(i / 2);
        mesh.vertices.push_back(vertex);
    }
    mesh.indices = {0, 1, 2, 2, 1, 3};
    mesh.groups.push_back({0, 0, 2});
    mesh.materialBindings = {0};
    content.meshes.push_back(mesh);
    const std::string bytes = qor::EncodeGr2File(content);
    Write(L"loop.gr2", bytes);
    return {bytes.size(), [] {
                qor::Gr2Model model;
                std::wstring error;
                model.Load(g_device, g_work + L"\\loop.gr2", error);
            }};
}

// An effect of thousands of emission-rate events, its schedule brought to five seconds.
Input EmissionEvents(int scale) {
    std::string lines;
    for (int i = 0; i < 3000 * scale; ++i) {
        lines += "            " + std::to_string(i / (3000.0 * scale)) + " " + std::to_string(50 + i % 7) + "\r\n";
    }
    auto text = std::make_shared<std::string>(ParticleScript(lines, ""));
    return {text->size(), [text] {
                const qor::GroupTextNode root = qor::ParseGroupText(*text);
                std::vector<qor::MseTimeEvent> events;
                qor::ReadTimeEvents(root.children[0].children[0], "timeeventemissioncountpersecond", events);
                qor::SpawnSchedule schedule;
                const qor::EmissionSettings settings{events, 1.0f, 10.0f, true, 0};
                schedule.Update(settings, {}, 1.0f, 200, 5.0f);
            }};
}

// An environment nested a few thousand groups deep with a key in each, read and written.
Input NestedEnvironment(int scale) {
    const std::size_t depth = 2000 * static_cast<std::size_t>(scale);
    auto text = std::make_shared<std::string>(RepeatText("Group Fog\r\n{\r\nEnable 1\r\n", depth) +
                                              RepeatText("}\r\n", depth));
    return {text->size(), [text] {
                qor::MapEnvironment environment;
                qor::ReadEnvironmentText(*text, environment, [](int, const std::string&) {});
                environment.SourceText = *text;
                qor::WriteEnvironmentText(environment, {});
            }};
}

std::string LongNumber(int scale) { return "1." + std::string(100000 * static_cast<std::size_t>(scale), '5'); }

Input SettingNumber(int scale) {
    auto text = std::make_shared<std::string>("CellScale 200\r\nHeightScale " + LongNumber(scale) + "\r\n");
    return {text->size(), [text] {
                qor::MapSettings settings;
                std::wstring message;
                qor::ParseMapSettings(*text, settings, message);
            }};
}

Input AreaDataNumber(int scale) {
    auto text = std::make_shared<std::string>("ObjectCount 1\r\nStart Object 0\r\n    " + LongNumber(scale) +
                                              " 2 3\r\n    1\r\n    0#0#0\r\n    0\r\nEnd Object\r\n");
    return {text->size(), [text] {
                qor::MapDocument document;
                auto sector = std::make_unique<qor::Sector>();
                sector->areaDataText = *text;
                qor::ParseAreaDataText(document, *sector);
            }};
}

Input EnvironmentNumber(int scale) {
    auto text = std::make_shared<std::string>("Group Fog\r\n{\r\nNearDistance " + LongNumber(scale) + "\r\n}\r\n");
    return {text->size(), [text] {
                qor::MapEnvironment environment;
                qor::ReadEnvironmentText(*text, environment, [](int, const std::string&) {});
            }};
}

Input EffectNumber(int scale) {
    auto text = std::make_shared<std::string>(ParticleScript("            0 " + LongNumber(scale) + "\r\n", ""));
    return {text->size(), [text] {
                const qor::GroupTextNode root = qor::ParseGroupText(*text);
                std::vector<qor::MseTimeEvent> events;
                qor::ReadTimeEvents(root.children[0].children[0], "timeeventemissioncountpersecond", events);
            }};
}

// A tree of one long branch strip.
Input LongStrip(int scale) {
    qor::SptFileContent content;
    content.size = 10.0f;
    content.box[3] = content.box[4] = content.box[5] = 1.0f;
    for (int i = 0; i < 4; ++i) {
        qor::SptFileContent::Vertex vertex;
        vertex.position[0] = static_cast<float>(i % 2);
        vertex.position[2] = static_cast<float>(i / 2);
        content.branches.vertices.push_back(vertex);
    }
    std::vector<std::uint16_t> strip(20000 * static_cast<std::size_t>(scale));
    for (std::size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<std::uint16_t>(i % 4);
    content.branches.strips.push_back(strip);
    const std::string bytes = qor::EncodeSptFile(content);
    Write(L"strip.spt", bytes);
    return {bytes.size(), [] {
                const auto tree = qor::MakeTreeModel();
                tree->Load(nullptr, g_work + L"\\strip.spt", std::wstring());
            }};
}

// An effect that names one image on thousands of lines.
Input TextureLines(int scale) {
    const std::string script =
        ParticleScript("            0 10\r\n", RepeatText("            \"spark.bmp\"\r\n", 1000 * scale));
    Write(L"lines.mse", script);
    return {script.size(), [] {
                const auto effect = qor::MakeMseEffect();
                effect->Load(g_device, g_work + L"\\lines.mse", g_work);
            }};
}

// The effect editor's document of a text, checked and, when taken, patched with a new size.
Input EffectDocumentOf(std::string script) {
    auto text = std::make_shared<std::string>(std::move(script));
    return {text->size(), [text] {
                qor::MseDocument document;
                std::wstring message;
                if (!document.SetText(*text, message)) return;
                qor::EffectAdjustment adjustment;
                adjustment.size = 2.0f;
                adjustment.colorOverride = true;
                document.ApplyAdjustment(adjustment);
            }};
}

Input EffectDocument(int scale) {
    return EffectDocumentOf("Group Particle\n{\n" + RepeatText("x\n", 500000 * scale) + "}\n");
}
Input EffectDocumentLine(int scale) { return EffectDocumentOf(qor::test::MseOneLineTokens(scale)); }

// A map favourites file whose one line holds 80,000 path parts (ten times as many at the larger
// scale) between two ordinary lines.
Input FavouritePath(int scale) {
    std::string text = "C:\\maps\\first\r\nC:\\maps";
    for (int i = 0; i < 80000 * scale; ++i) text += (i % 3 == 2) ? "\\.." : "\\part";
    text += "\r\nC:\\maps\\last\r\n";
    Write(L"map-favourites.txt", text);
    return {text.size(), [] { qor::ReadMapFavoritesFile(g_work + L"\\map-favourites.txt"); }};
}

// A list naming the same NPC folder on every line, and race data of as many parts.
Input NpcList(int scale) {
    std::string list;
    for (int i = 0; i < 10000 * scale; ++i) list += std::to_string(i) + "\twolf\twolf\r\n";
    Write(L"npclist.txt", list);
    return {list.size(), [] { qor::ReadNpcList(g_work + L"\\npclist.txt", g_work); }};
}

Input RaceData(int scale) {
    std::string text = "BaseModelFileName \"base.gr2\"\r\n";
    const std::string group =
        "Group ShapeData\r\n{\r\n    PathName \"pc\\\\warrior\"\r\n    Model \"armor.gr2\"\r\n"
        "    SourceSkin \"a.dds\"\r\n    TargetSkin \"b.dds\"\r\n}\r\n";
    text += RepeatText(group, 2000 * static_cast<std::size_t>(scale));
    Write(L"race.msm", text);
    return {text.size(), [] { qor::ReadMsmRaceData(g_work + L"\\race.msm", false, g_work, g_work + L"\\base.gr2"); }};
}

// Texture favourites of many folders and many missing textures.
Input TextureFavourites(int scale) {
    std::string text;
    for (int i = 0; i < 3000 * scale; ++i) {
        text += "@folder\tfolder" + std::to_string(i) + "\r\n";
        text += "folder" + std::to_string(i) + "\tterrainmaps\\gone" + std::to_string(i % 100) + ".dds\r\n";
    }
    Write(L"texture-favourites.txt", text);
    return {text.size(), [] {
                qor::TextureCatalogue catalogue;
                catalogue.Open(g_work, g_work + L"\\texture-favourites.txt", false, true);
            }};
}

// A text written to the work folder and read by `read` from there.
Input FileInput(const wchar_t* name, const std::string& text, void (*read)(const std::wstring& path)) {
    Write(name, text);
    const std::wstring path = g_work + L"\\" + name;
    return {text.size(), [read, path] { read(path); }};
}

void ReadRaceData(const std::wstring& path) { qor::ReadMsmRaceData(path, true, g_work, g_work + L"\\base.gr2"); }
void ReadNpcs(const std::wstring& path) { qor::ReadNpcList(path, g_work); }

Input RaceDataLongFolder(int scale) {
    return FileInput(L"race-folder.msm", qor::test::RaceDataLongFolderSkins(scale), ReadRaceData);
}
// A folder of thousands of dot parts that leads back to the base folder, which holds the model.
Input RaceDataDottedFolder(int scale) {
    return FileInput(L"race-dotted.msm", qor::test::RaceDataDottedFolderSkins(scale, "base.gr2"), ReadRaceData);
}
// A long folder that does not exist, in a group whose model is found below the asset root.
Input RaceDataMissingFolderModel(int scale) {
    return FileInput(L"race-missing-folder.msm",
                     qor::test::RaceDataLongFolderSkins(scale, 30000, "D:\\Vira Work\\pc\\warrior\\warrior_4-1.gr2"),
                     ReadRaceData);
}
Input RaceDataQuotes(int scale) {
    return FileInput(L"race-quotes.msm", qor::test::RaceDataQuotedPath(scale), ReadRaceData);
}
Input RaceDataBases(int scale) {
    return FileInput(L"race-bases.msm", qor::test::RaceDataBaseModels(scale), ReadRaceData);
}
Input NpcNames(int scale) { return FileInput(L"npc-names.txt", qor::test::NpcListDistinctNames(scale), ReadNpcs); }
Input NpcRepeated(int scale) { return FileInput(L"npc-repeated.txt", qor::test::NpcListRepeatedName(scale), ReadNpcs); }
Input RaceDataTrimmed(int scale) {
    return FileInput(L"race-trimmed.msm", qor::test::RaceDataTrimmedFolders(scale), ReadRaceData);
}
Input NpcTrimmed(int scale) { return FileInput(L"npc-trimmed.txt", qor::test::NpcListTrimmedFolders(scale), ReadNpcs); }
Input NpcToken(int scale) { return FileInput(L"npc-token.txt", qor::test::NpcListLongToken(scale), ReadNpcs); }

// Read as the effect editor opens a file, and refused: a UTF-16 text is full of NUL bytes.
void ReadEffectDocument(const std::wstring& path) {
    qor::MseDocument document;
    std::wstring message;
    document.Read(path, message);
}
Input EffectDocumentUtf16(int scale) {
    return FileInput(L"utf16.mse", qor::test::MseUtf16OneLine(scale), ReadEffectDocument);
}

struct Figures {
    double ms = 0.0;
    double heapPerByte = 0.0;
};

Figures Measure(const Input& input) {
    std::vector<double> times;
    std::size_t grown = 0;
    for (int round = 0; round < 5; ++round) {
        const std::size_t before = g_heapNow.load();
        g_heapPeak = before;
        const Clock::time_point start = Clock::now();
        input.read();
        times.push_back(MsSince(start));
        grown = std::max(grown, g_heapPeak.load() - before);
    }
    // The fastest round: the machine's other work only ever adds to a time.
    return {*std::min_element(times.begin(), times.end()), static_cast<double>(grown) / static_cast<double>(input.bytes)};
}

IDirect3DDevice9* MakeDevice() {
    const HWND window = CreateWindowExW(0, L"STATIC", L"reader benchmark", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (window == nullptr || direct3D == nullptr) return nullptr;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &parameters,
                                      &device))) {
        return nullptr;
    }
    return device;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    g_work = qor::bench::BenchmarkWorkFolder(L"readers");
    CreateDirectoryW(g_work.c_str(), nullptr);
    g_device = MakeDevice();
    if (g_device == nullptr || !Write(L"spark.bmp", TinyBmp()) || !Write(L"base.gr2", "x")) {
        std::fwprintf(stderr, L"no device or work folder\n");
        return 1;
    }
    CreateDirectoryW((g_work + L"\\npc").c_str(), nullptr);
    CreateDirectoryW((g_work + L"\\npc\\wolf").c_str(), nullptr);
    Write(L"npc\\wolf\\wolf.gr2", "x");
    Write(L"npc\\wolf\\model.gr2", "x");
    for (const wchar_t* folder : {L"\\pc", L"\\pc\\warrior"}) CreateDirectoryW((g_work + folder).c_str(), nullptr);
    Write(L"pc\\warrior\\warrior_4-1.gr2", "x");

    const Reader readers[] = {
        {"GR2 material mapping to itself", SelfMappingMaterial},
        {"MSE emission-rate events", EmissionEvents},
        {"environment nested groups", NestedEnvironment},
        {"Setting.txt long number", SettingNumber},
        {"AreaData.txt long number", AreaDataNumber},
        {"environment long number", EnvironmentNumber},
        {"effect text long number", EffectNumber},
        {"SPT long strip", LongStrip},
        {"MSE texture lines", TextureLines},
        {"effect document lines", EffectDocument},
        {"favourite path parts", FavouritePath},
        {"NPC list lines", NpcList},
        {"race data groups", RaceData},
        {"texture favourites lines", TextureFavourites},
        // The bounds: the text itself (the document takes a copy), a skin's few records, and
        // a line's tokens (a view and two offsets each, for tokens of two bytes).
        {"race data long folder skins", RaceDataLongFolder, 8.0},
        {"race data dotted folder skins", RaceDataDottedFolder, 8.0},
        {"race data missing folder, model", RaceDataMissingFolderModel, 8.0},
        {"race data quoted special path", RaceDataQuotes, 8.0},
        {"race data distinct base models", RaceDataBases, 8.0},
        {"race data trimmed folder names", RaceDataTrimmed, 8.0},
        {"NPC list distinct names", NpcNames, 8.0},
        {"NPC list repeated names", NpcRepeated, 8.0},
        {"NPC list long token", NpcToken, 8.0},
        {"NPC list trimmed folder names", NpcTrimmed, 8.0},
        {"effect document one long line", EffectDocumentLine, 16.0},
        {"effect document UTF-16 line", EffectDocumentUtf16, 2.0},
    };
    const int scale = argc > 2 ? std::max(2, _wtoi(argv[2])) : 10;
    std::printf("%-34s %10s %10s %8s%-2d %7s %9s %8s%-2d\n", "reader", "bytes 1x", "ms 1x", "ms ", scale, "ratio",
                "heap/B 1x", "heap/B ", scale);
    bool linear = true;
    for (const Reader& reader : readers) {
        // An argument runs only the rows whose name holds it.
        if (argc > 1 &&
            std::wstring(reader.name, reader.name + std::strlen(reader.name)).find(argv[1]) == std::wstring::npos) {
            continue;
        }
        const Input once = reader.make(1);
        const Figures small = Measure(once);
        const Input scaled = reader.make(scale);
        const Figures large = Measure(scaled);
        const double ratio = large.ms / std::max(small.ms, 0.001);
        // Inputs read in well under a millisecond time mostly the clock.
        const bool fine = ratio <= 1.5 * scale || large.ms < 5.0;
        const bool lean = reader.heapBound == 0.0 ||
                          std::max(small.heapPerByte, large.heapPerByte) <= reader.heapBound;
        linear = linear && fine && lean;
        std::printf("%-34s %10zu %10.2f %10.2f %7.1f %9.1f %9.1f%s%s\n", reader.name, once.bytes, small.ms, large.ms,
                    ratio, small.heapPerByte, large.heapPerByte, fine ? "" : "  NOT LINEAR",
                    lean ? "" : "  TOO MUCH MEMORY");
    }
    g_device->Release();
    return linear ? 0 : 2;
}
