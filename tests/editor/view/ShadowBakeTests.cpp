// The shadow bake on a real device: what it stages, what saving writes, and what a missing
// caster leaves behind.

#include <d3dx9.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

// Reads one 16-bit texel from a 256 by 256 raw shadow map stored little-endian, low byte first;
// column 3 of row 1 starts at byte (1 * 256 + 3) * 2 = 518. The caller must keep column and row
// within 0..255 and the string at 131072 bytes.
std::uint16_t RawPixel(const std::string& raw, int column, int row) {
    const std::size_t at = (static_cast<std::size_t>(row) * 256 + static_cast<std::size_t>(column)) * 2;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(raw[at]) |
                                      (static_cast<unsigned char>(raw[at + 1]) << 8));
}

// Each test gets a fresh device and a temporary folder holding a box model and a one-sector flat
// map that is already open. Helpers place casters with kBox and measure positions with SectorEdge.
class ShadowBake : public testing::Test {
protected:
    // The object id that SetUp registers for the box model through UseBoxCatalogue; the tests
    // place it with PlaceObject.
    static constexpr std::uint32_t kBox = 7;

    void SetUp() override {
        // A fatal failure here stops SetUp, and googletest then skips the test body, so no test
        // runs without a device or an open map.
        ASSERT_TRUE(h.app->CreateDevice());
        ASSERT_TRUE(test::UseBoxCatalogue(h.app->Catalogue, folder / L"box.gr2", kBox));
        // The expected bake messages name this same temporary folder as the resource folder.
        h.app->MapRoot = folder.Path();
        test::ViewMapSpec spec;
        // Every height corner is 2000, so the terrain is flat and only placed objects can cast
        // shadows.
        spec.height = [](int, int) { return std::uint16_t{2000}; };
        mapFolder = test::WriteViewMap(folder.Path(), L"flat", spec);
        // The library holds only this map, so index 0 below opens it.
        h.app->MapLibrary = {{mapFolder, L"flat"}};
        ASSERT_TRUE(h.app->OpenLibraryMap(0));
    }
    // Runs after a failed test too, so device resources are released on every test.
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    // Writes another map beside the first and opens it in its place; `edit` may change its
    // files before it is opened.
    void OpenOtherMap(const std::wstring& name, const test::ViewMapSpec& spec,
                      const std::function<void(const std::wstring&)>& edit = nullptr) {
        // The edit callback runs after the files are written but before the map opens, so a
        // deleted or replaced file is what the load sees.
        const std::wstring other = test::WriteViewMap(folder.Path(), name, spec);
        if (edit) edit(other);
        h.app->MapLibrary = {{other, name}};
        ASSERT_TRUE(h.app->OpenLibraryMap(0));
    }

    // The sector's edge in world units.
    float SectorEdge() const { return static_cast<float>(h.app->Document.settings.CellScale) * 128.0f; }

    // The harness owns the EditorApp under test, and every test goes through h.app.
    InputHarness h;
    // Temporary folder that holds the model, the property files, the maps and the saved shadow
    // files.
    TempFolder folder;
    // Folder of the flat map that SetUp opened.
    std::wstring mapFolder;
};

// With no casters the bake stages a fully lit sector, and saving writes both files. The raw file
// is 256 * 256 * 2 = 131072 bytes. The DDS is a 128-byte header plus 128 * 128 DXT1 blocks of 8
// bytes, 131200 bytes in all.
TEST_F(ShadowBake, FlatEmptySectorSavesWhiteFilesD3dxLoadsBack) {
    std::wstring message;
    ASSERT_TRUE(h.app->BakeShadows(message)) << WideToUtf8(message);
    const Sector& sector = h.app->Document.sectorGrid[0];
    // The bake only stages results and marks the sector. Nothing reaches disk until SaveActiveMap.
    EXPECT_TRUE(sector.shadowChanged);
    EXPECT_TRUE(sector.unsaved);
    ASSERT_TRUE(h.app->SaveActiveMap(false));

    const std::string raw = test::ReadFileBytes(sector.sectorFolder + L"\\shadowmap.raw");
    ASSERT_EQ(raw.size(), 131072u);
    // White in RGB565 is 0xFFFF, so every byte of a shadow-free map is 0xFF.
    EXPECT_EQ(raw, std::string(131072, '\xFF'));

    const std::string dds = test::ReadFileBytes(sector.sectorFolder + L"\\shadowmap.dds");
    ASSERT_EQ(dds.size(), 131200u);
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = nullptr;
    // D3DX_DEFAULT_NONPOW2 and one mip level load the file at its own size with no filtering, so
    // info reports exactly what the file header declares.
    ASSERT_HRESULT_SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(
        h.app->Device, dds.data(), static_cast<UINT>(dds.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
        D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &texture));
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    EXPECT_EQ(info.Width, 512u);
    EXPECT_EQ(info.Height, 512u);
    EXPECT_EQ(info.MipLevels, 1u);
    // Releases the system-memory texture that the load created.
    ReleaseInterface(texture);
}

// A box in the middle of the sector darkens a small patch under it to the caster grey; the
// light comes from the west and south, so the patch leans east and north of the box.
TEST_F(ShadowBake, OneBoxCastsAGreyPatch) {
    // Half the sector edge on both axes puts the box at texel 128, 128 of the 256-texel map.
    const float s = SectorEdge();
    h.app->Document.PlaceObject(kBox, 0.5f * s, 0.5f * s, 0.0f);
    std::wstring message;
    ASSERT_TRUE(h.app->BakeShadows(message)) << WideToUtf8(message);
    // Reads the staged bytes directly; this test does not save.
    const std::string& raw = h.app->Document.sectorGrid[0].shadowRawBytes;
    ASSERT_EQ(raw.size(), 131072u);
    int grey = 0;
    int eastSum = 0;
    int northSum = 0;
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const std::uint16_t pixel = RawPixel(raw, column, row);
            // Lit texels are skipped. Every other texel counts toward the bounds and the lean
            // below.
            if (pixel == 0xFFFF) continue;
            // Fully covered texels come out as the flat 0x808080 grey.
            if ((pixel >> 11) <= 17) ++grey;
            // Each shaded texel adds its offset from the centre. North is toward row 0, hence 128
            // - row, and a sum of at least zero means the patch does not lean west or south.
            eastSum += column - 128;
            northSum += 128 - row;
            // Every shaded texel lies within 11 texels of the centre on each axis.
            EXPECT_LT(std::abs(column - 128), 12) << column << "," << row;
            EXPECT_LT(std::abs(row - 128), 12) << column << "," << row;
        }
    }
    EXPECT_GT(grey, 0);
    EXPECT_GE(eastSum, 0);
    EXPECT_GE(northSum, 0);
    // The top five bits are red. Grey 0x80 becomes 0x80 >> 3 = 16, so the texel under the box's
    // centre is fully covered.
    EXPECT_EQ(RawPixel(raw, 128, 128) >> 11, 16) << std::hex << RawPixel(raw, 128, 128);
}

TEST_F(ShadowBake, MissingCasterIsReportedAndNothingIsStaged) {
    // Id 999 is not in the catalogue, and the sector starts with no staged shadow.
    h.app->Document.PlaceObject(999, 1000.0f, 1000.0f, 0.0f);
    // Cleared so the check at the end shows the failed bake did not mark the sector.
    h.app->Document.sectorGrid[0].unsaved = false;
    std::wstring message;
    EXPECT_FALSE(h.app->BakeShadows(message));
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // this text.
    EXPECT_EQ(message.rfind(L"Shadow bake stopped. Existing shadowmaps were not changed.\n\nResource folder: " +
                                folder.Path() + L"\n\nMissing or unreadable shadow casters: 1\n\nProperty ID: 999\n"
                                                L"Property: ?\nModel: ?\nSector: 0 / 0\nReason: Property was not "
                                                L"found in the object library.\n\nDiagnostic report: ",
                            0),
              0u)
        << WideToUtf8(message);
    const std::wstring tail = L"\n\nRestore the listed resources in your selected vira work folder and try again.";
    ASSERT_GT(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    // 19 is the length of "Diagnostic report: ". The report path runs from there up to the fixed
    // closing sentence.
    const std::size_t at = message.find(L"Diagnostic report: ") + 19;
    const std::wstring reportPath = message.substr(at, message.size() - tail.size() - at);
    const std::string report = test::ReadFileBytes(reportPath);
    EXPECT_NE(report.find("Divoze Map Editor - shadow bake diagnostics\nMap: "), std::string::npos) << report;
    // The report orders fields differently from the message and leaves unknown names empty rather
    // than "?". The placement at world 1000, 1000 appears as game coordinates 10 / 10.
    EXPECT_NE(report.find("Property ID: 999\nProperty: \nModel: \nReason: Property was not found in the object "
                          "library.\nSector: 0 / 0\nGame coordinates X / Y: 10 / 10\n"),
              std::string::npos)
        << report;
    // Removes the report file this bake wrote.
    DeleteFileW(reportPath.c_str());
    const Sector& sector = h.app->Document.sectorGrid[0];
    // A stopped bake leaves the sector as it was: not changed, not unsaved, and with no staged
    // bytes.
    EXPECT_FALSE(sector.shadowChanged);
    EXPECT_FALSE(sector.unsaved);
    EXPECT_TRUE(sector.shadowRawBytes.empty());
}

// The device states a frame sets and the bake changes, as bytes.
std::string DeviceOutputState(IDirect3DDevice9* device) {
    std::string bytes;
    // Appends the raw bytes of each queried state, so two snapshots compare equal only if every
    // field matches.
    const auto add = [&](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); };
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    add(&viewport, sizeof(viewport));
    for (D3DTRANSFORMSTATETYPE kind : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        D3DMATRIX matrix{};
        device->GetTransform(kind, &matrix);
        add(&matrix, sizeof(matrix));
    }
    for (D3DRENDERSTATETYPE state : {D3DRS_AMBIENT, D3DRS_LIGHTING, D3DRS_FILLMODE, D3DRS_CULLMODE, D3DRS_ZENABLE,
                                     D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE}) {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        add(&value, sizeof(value));
    }
    IDirect3DSurface9* target = nullptr;
    device->GetRenderTarget(0, &target);
    // The pointer value identifies the bound surface. GetRenderTarget adds a reference, which is
    // why it is released right after.
    add(&target, sizeof(target));
    ReleaseInterface(target);
    return bytes;
}

// States no frame of the editor would leave, so a frame inside the bake shows.
void SetUnusualOutputState(IDirect3DDevice9* device) {
    // Viewport at 3, 5, sized 100 by 80, with a depth range of 0.25 to 0.75.
    const D3DVIEWPORT9 viewport{3, 5, 100, 80, 0.25f, 0.75f};
    device->SetViewport(&viewport);
    D3DXMATRIX matrix;
    D3DXMatrixTranslation(&matrix, 1.0f, 2.0f, 3.0f);
    // The same translation by 1, 2, 3 goes into world, view and projection.
    for (D3DTRANSFORMSTATETYPE kind : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) device->SetTransform(kind, &matrix);
    device->SetRenderState(D3DRS_AMBIENT, 0x12345678);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
}

// However a bake ends, the device is left as it was found: finished after the library refresh
// found the caster, stopped by a caster still missing after the refresh, cancelled, finished
// with every caster at hand. The refresh must not draw a frame whose states the bake keeps.
TEST_F(ShadowBake, EveryEndLeavesTheDeviceAsFound) {
    // The catalogue only knows kBox. Crate exists only as a property file, so baking it needs the
    // library refresh.
    constexpr std::uint32_t kCrate = 8;  // on disk only: found by the refresh
    // Both property files name box.gr2, so the crate, once found, casts like the box.
    for (const auto& [file, id] : {std::pair{L"box.prb", kBox}, std::pair{L"crate.prb", kCrate}}) {
        ASSERT_TRUE(test::WriteFileBytes(folder / (std::wstring(L"property\\") + file),
                                         "YPRT\r\n" + std::to_string(id) +
                                             "\r\npropertytype building\r\nbuildingfile \"box.gr2\"\r\n"));
    }
    // Keeps the harness's own key seam so that every key except Escape behaves as before.
    const auto keys = h.app->KeyHeldSeam;
    bool cancel = false;
    int escapePolls = 0;
    // When cancel is set, the first Escape poll reads as released and every later poll as held.
    // That looks like a fresh press after the bake has started.
    h.app->KeyHeldSeam = [&](int key) { return key == VK_ESCAPE ? cancel && escapePolls++ > 0 : keys(key); };
    struct Case {
        const char* name;
        std::uint32_t placed;
        bool cancel;
        bool baked;
    } cases[] = {
        {"finished: caster found by the refresh", kCrate, false, true},
        {"stopped: caster missing after the refresh", 999, false, false},
        {"cancelled", kBox, true, false},
        {"finished: every caster at hand", kBox, false, true},
    };
    const float s = SectorEdge();
    MapDocument& document = h.app->Document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks all earlier placements deleted, so each case bakes only its own caster.
        for (MapObject& object : document.placedObjects) object.deleted = true;
        document.PlaceObject(c.placed, 0.5f * s, 0.5f * s, 0.0f);
        // A normal frame comes first, and then the unusual states are set on top of it, so any
        // frame drawn during the bake would change the snapshot.
        h.app->RenderFrame();
        SetUnusualOutputState(h.app->Device);
        const std::string before = DeviceOutputState(h.app->Device);
        cancel = c.cancel;
        // Restarts the poll count so that each case's first Escape poll again reads as released.
        escapePolls = 0;
        std::wstring message;
        EXPECT_EQ(h.app->BakeShadows(message), c.baked) << WideToUtf8(message);
        EXPECT_TRUE(DeviceOutputState(h.app->Device) == before);
        // Only a stopped bake writes a report. Its path ends at the next newline, before the
        // closing sentence.
        const std::size_t report = message.find(L"Diagnostic report: ");
        if (report != std::wstring::npos) {
            DeleteFileW(message.substr(report + 19, message.find(L'\n', report) - report - 19).c_str());
        }
    }
}

// Escape held when the bake starts does not cancel it; a fresh press in the editor does,
// and then nothing is staged.
TEST_F(ShadowBake, EscapeHeldAtTheStartIsIgnoredAFreshPressCancels) {
    // Wraps the original key seam; only Escape is altered.
    const auto keys = h.app->KeyHeldSeam;
    int escapePolls = 0;
    bool heldFromStart = true;
    h.app->KeyHeldSeam = [&](int key) {
        if (key != VK_ESCAPE) return keys(key);
        // While heldFromStart is true, Escape reads as held on every poll and the counter does not
        // move. Once it is false, the first poll reads released and later ones held.
        return heldFromStart || escapePolls++ > 0;
    };
    std::wstring message;
    // Escape held from before the start does not cancel, so this bake finishes.
    EXPECT_TRUE(h.app->BakeShadows(message)) << WideToUtf8(message);
    Sector& sector = h.app->Document.sectorGrid[0];
    // Clears what the first bake staged, so the checks below only see the second bake.
    sector.shadowChanged = sector.unsaved = false;
    sector.shadowRawBytes.clear();

    heldFromStart = false;
    EXPECT_FALSE(h.app->BakeShadows(message));
    EXPECT_EQ(message, L"Shadow bake cancelled. Existing shadowmaps were not changed.");
    EXPECT_FALSE(sector.shadowChanged);
    EXPECT_FALSE(sector.unsaved);
    EXPECT_TRUE(sector.shadowRawBytes.empty());
}

// The limit counts sectors with heights only: 768 of them pass it (here to be cancelled at
// once), 769 are refused before anything starts.
TEST_F(ShadowBake, TheSectorLimitCountsSectorsWithHeights) {
    const auto keys = h.app->KeyHeldSeam;
    int escapePolls = 0;
    // The first Escape poll reads released and the second held, so any bake that passes the size
    // check cancels at once.
    h.app->KeyHeldSeam = [&](int key) { return key == VK_ESCAPE ? escapePolls++ > 0 : keys(key); };
    struct Case {
        int withHeights;
        int withoutHeights;
        const wchar_t* message;
    } cases[] = {
        {768, 2, L"Shadow bake cancelled. Existing shadowmaps were not changed."},
        {769, 0, L"Map is too large for a safe shadow bake (maximum 768 sectors)."},
    };
    std::vector<Sector>& sectors = h.app->Document.sectorGrid;
    const Sector first = sectors[0];
    for (const Case& c : cases) {
        // Replaces the grid with copies of the opened sector: 770 sectors in the first case, of
        // which 768 keep heights.
        sectors.assign(static_cast<std::size_t>(c.withHeights + c.withoutHeights), first);
        // Only the leading sectors lose their heights, so the last sector always has heights.
        for (int i = 0; i < c.withoutHeights; ++i) sectors[static_cast<std::size_t>(i)].heightPresent = false;
        escapePolls = 0;
        std::wstring message;
        EXPECT_FALSE(h.app->BakeShadows(message));
        EXPECT_EQ(message, c.message) << c.withHeights;
        // Whether refused or cancelled, the last sector is never staged.
        EXPECT_FALSE(sectors.back().shadowChanged);
    }
    // Puts back the single opened sector before the fixture tears down.
    sectors.assign(1, first);
}

// A sector without heights is neither baked, nor counted for the progress, nor written.
TEST_F(ShadowBake, SectorsWithoutHeightsAreSkipped) {
    test::ViewMapSpec spec;
    // Three sectors in a row along x. The middle one, 1, 0, is the one left without heights.
    spec.sectorsX = 3;
    // An all-black raw map. Saving must leave it as it is.
    const std::string dark(131072, '\0');
    OpenOtherMap(L"gap", spec, [&](const std::wstring& map) {
        // Deletes the middle sector's height file and gives it a dark shadow map before the map is
        // opened.
        const std::wstring sector = map + L"\\" + SectorFolderName(1, 0);
        ASSERT_TRUE(DeleteFileW((sector + L"\\height.raw").c_str()));
        ASSERT_TRUE(test::WriteFileBytes(sector + L"\\shadowmap.raw", dark));
    });
    std::vector<Sector>& sectors = h.app->Document.sectorGrid;
    ASSERT_EQ(sectors.size(), 3u);
    ASSERT_FALSE(sectors[1].heightPresent);
    // Only the two sectors with heights are present.
    ASSERT_EQ(h.app->Document.PresentSectorCount(), 2);
    // Cleared so that only the bake can set unsaved.
    for (Sector& sector : sectors) sector.unsaved = false;

    // The cancel check polls Escape right after each progress step.
    std::set<float> progress;
    const auto keys = h.app->KeyHeldSeam;
    // Records the loading progress at each Escape poll during the bake.
    h.app->KeyHeldSeam = [&](int key) {
        if (key == VK_ESCAPE && h.app->Loading.detailText == L"Recalculating shadowmaps...") {
            progress.insert(h.app->Loading.progress);
        }
        return keys(key);
    };
    std::wstring message;
    ASSERT_TRUE(h.app->BakeShadows(message)) << WideToUtf8(message);
    // Two present sectors give progress steps of 0/2 and 1/2. A counted third sector would give
    // thirds.
    EXPECT_EQ(progress, (std::set<float>{0.0f, 0.5f}));
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(sectors[i].shadowRawBytes.size(), 131072u) << i;
        EXPECT_TRUE(sectors[i].shadowChanged && sectors[i].unsaved) << i;
    }
    EXPECT_TRUE(sectors[1].shadowRawBytes.empty() && sectors[1].shadowDdsBytes.empty());
    EXPECT_FALSE(sectors[1].shadowChanged || sectors[1].unsaved);
    ASSERT_TRUE(h.app->SaveActiveMap(false));
    EXPECT_TRUE(test::FileExists(sectors[2].sectorFolder + L"\\shadowmap.dds"));
    // Saving leaves the dark raw file of the skipped sector untouched and writes no DDS for it.
    EXPECT_EQ(test::ReadFileBytes(sectors[1].sectorFolder + L"\\shadowmap.raw"), dark);
    EXPECT_FALSE(test::FileExists(sectors[1].sectorFolder + L"\\shadowmap.dds"));
}

// Four ids that cast nothing, one of them placed twice, among a good box and an effect whose
// file is gone: the message names the first three ids with their reasons, the report file
// every placement, and effects are never missing casters.
TEST_F(ShadowBake, MissingCastersNameThreeIdsAndReportEveryPlacement) {
    // Writes a property file that starts with YPRT, then the id, then the given lines.
    const auto property = [&](const std::wstring& file, std::uint32_t id, const std::string& lines) {
        ASSERT_TRUE(test::WriteFileBytes(folder / (L"property\\" + file),
                                         "YPRT\r\n" + std::to_string(id) + "\r\n" + lines));
    };
    property(L"box.prb", kBox, "propertytype building\r\nbuildingfile \"box.gr2\"\r\n");
    property(L"gone.prb", 501, "propertytype building\r\nbuildingfile \"object/gone.gr2\"\r\n");
    property(L"broken.prb", 502, "propertytype building\r\nbuildingfile \"object/broken.gr2\"\r\n");
    property(L"statue.prb", 503, "propertytype building\r\nbuildingfile \"object/statue.obj\"\r\n");
    property(L"fire.prb", 600, "propertytype effect\r\neffectfile \"effect\\fire.mse\"\r\n");
    // The broken model exists but holds text. The gone model is never written, so it is missing.
    ASSERT_TRUE(test::WriteFileBytes(folder / L"object\\broken.gr2", "not a model"));
    // An .obj model file; the report gives its reason as an unsupported static model format.
    ASSERT_TRUE(test::WriteFileBytes(folder / L"object\\statue.obj", "v 0 0 0\n"));

    const float s = SectorEdge();
    MapDocument& document = h.app->Document;
    // Seven placements: the four failing ids, with 501 placed twice, plus the effect and the good
    // box. The message counts 4 failing ids but spells out only 501, 502 and 999.
    for (std::uint32_t id : {501u, 502u, 999u, 503u, 600u, static_cast<std::uint32_t>(kBox), 501u}) {
        document.PlaceObject(id, 0.3f * s, 0.6f * s, 0.0f);
    }
    std::wstring message;
    EXPECT_FALSE(h.app->BakeShadows(message));
    // Paths are joined with a forward slash, as the property file declares them.
    const std::wstring gone = folder / L"object/gone.gr2";
    const std::wstring broken = folder / L"object/broken.gr2";
    const std::wstring expected =
        L"Shadow bake stopped. Existing shadowmaps were not changed.\n\nResource folder: " + folder.Path() +
        L"\n\nMissing or unreadable shadow casters: 4"
        L"\n\nProperty ID: 501\nProperty: " + (folder / L"property\\gone.prb") + L"\nModel: " + gone +
        L"\nSector: 0 / 0\nReason: Model file is missing."
        L"\n\nProperty ID: 502\nProperty: " + (folder / L"property\\broken.prb") + L"\nModel: " + broken +
        L"\nSector: 0 / 0\nReason: Model could not be loaded."
        L"\n\nProperty ID: 999\nProperty: ?\nModel: ?\nSector: 0 / 0\nReason: Property was not found in the "
        L"object library.\n\nDiagnostic report: ";
    EXPECT_EQ(message.substr(0, expected.size()), expected);
    const std::size_t at = message.find(L"Diagnostic report: ");
    ASSERT_NE(at, std::wstring::npos) << WideToUtf8(message);
    // The report path ends at the next newline.
    const std::size_t end = message.find(L"\n", at);
    const std::wstring reportPath = message.substr(at + 19, end - at - 19);
    const std::string report = test::ReadFileBytes(reportPath);
    DeleteFileW(reportPath.c_str());

    // Collects every Property ID value in report order. 13 is the length of "Property ID: ".
    std::vector<std::string> ids;
    for (std::size_t found = report.find("Property ID: "); found != std::string::npos;
         found = report.find("Property ID: ", found + 1)) {
        ids.push_back(report.substr(found + 13, report.find('\n', found) - found - 13));
    }
    // One entry per failing placement, so 501 appears twice. The box and the effect do not appear.
    EXPECT_EQ(ids, (std::vector<std::string>{"501", "502", "999", "503", "501"})) << report;
    const std::string statue = "Property ID: 503\nProperty: " + WideToUtf8(folder / L"property\\statue.prb") +
                               "\nModel: " + WideToUtf8(folder / L"object/statue.obj") +
                               "\nReason: Unsupported static model format.\nSector: 0 / 0\n";
    EXPECT_NE(report.find(statue), std::string::npos) << report;
    // Without a library entry the declared file is listed, with the model it names.
    EXPECT_NE(report.find("Declared property: " + WideToUtf8(folder / L"property\\gone.prb") + " -> " +
                          WideToUtf8(gone) + "\n"),
              std::string::npos)
        << report;
    // The effect's file is absent too, yet it is never reported as a caster.
    EXPECT_EQ(report.find("Property ID: 600"), std::string::npos) << report;
    // A stopped bake stages nothing for the sector.
    EXPECT_TRUE(document.sectorGrid[0].shadowRawBytes.empty());
    EXPECT_FALSE(document.sectorGrid[0].shadowChanged);
}

}  // namespace
}  // namespace qor
