// Picking placed objects on the graphics card and the highlight of the selection, on a real
// device: boxes in front of a ridge and one behind it, seen from a fixed camera; clicks and
// box selections go through the main window's messages.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/effects/MseEffect.h"
#include "editor/view/ObjectPicking.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/BackBufferPixels.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

constexpr std::uint32_t kBox = 7;
// Object indices in placing order.
constexpr int kFront = 0, kBehindRidge = 1, kLeft = 2, kRight = 3, kNoModel = 4, kDeleted = 5;

class ObjectPicking : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.app->CreateDevice());
        ASSERT_TRUE(test::UseBoxCatalogue(h.app->Catalogue, folder / L"box.gr2", kBox));  // 200 x 60 x 100, y up

        // A ridge 2000 units high across the map at z 10800..11600; flat ground elsewhere.
        test::ViewMapSpec spec;
        spec.height = [](int, int y) { return std::uint16_t(y >= 54 && y <= 58 ? 4000 : 0); };
        h.app->MapLibrary = {{test::WriteViewMap(folder.Path(), L"ridge", spec), L"ridge"}};
        ASSERT_TRUE(h.app->OpenLibraryMap(0));

        MapDocument& map = h.app->Document;
        const float places[6][2] = {{12800, 13000}, {12800, 9000},  {11600, 13400},
                                    {14000, 13400}, {12000, 14200}, {13600, 14200}};
        for (int i = 0; i < 6; ++i) map.PlaceObject(i == kNoModel ? 4242 : kBox, places[i][0], places[i][1], 0.0f);
        ASSERT_EQ(map.placedObjects.size(), 6u);
        map.placedObjects[kDeleted].deleted = true;
        h.app->LoadSceneObjects(false);
        ASSERT_EQ(h.app->SceneModels.models.size(), 1u);
        LookAcrossTheRidge();
    }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    // Low over the front boxes towards the ridge, which hides the box behind it.
    void LookAcrossTheRidge() { Aim(D3DXVECTOR3(12800, 100, 11000), 0.15f); }
    void Aim(const D3DXVECTOR3& target, float pitch) {
        ViewCamera& camera = h.app->Camera;
        camera.TopView = false;
        camera.Target = target;
        camera.Yaw = 0.0f;  // the eye is south of the target, looking north
        camera.Pitch = pitch;
        camera.Distance = 6000.0f;
        h.app->UpdateViewMatrices();
    }

    // Where the middle of the box's upper half lands on the client area.
    POINT Projected(int index) const {
        const MapObject& object = h.app->Document.placedObjects[static_cast<std::size_t>(index)];
        const UiRect& v = h.app->ViewportRect;
        const D3DVIEWPORT9 viewport{static_cast<DWORD>(v.left), static_cast<DWORD>(v.top),
                                    static_cast<DWORD>(v.right - v.left), static_cast<DWORD>(v.bottom - v.top), 0, 1};
        const D3DXVECTOR3 centre(object.worldX, object.worldHeight + 15.0f, object.worldY);
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &centre, &viewport, &h.app->Camera.Projection, &h.app->Camera.View, nullptr);
        return POINT{static_cast<LONG>(std::lround(screen.x)), static_cast<LONG>(std::lround(screen.y))};
    }

    test::TempFolder folder;
    InputHarness h;
};

TEST_F(ObjectPicking, APickAtAnObjectsCentreFindsItUnlessAHillDeletionOrMissingModelHidesIt) {
    struct Case {
        int object;
        int expected;
    };
    const Case cases[] = {{kFront, kFront},  {kLeft, kLeft},       {kRight, kRight},
                          {kBehindRidge, -1}, {kNoModel, -1}, {kDeleted, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const POINT p = Projected(c.object);
        ASSERT_TRUE(h.app->PointInViewport(p.x, p.y)) << p.x << ", " << p.y;
        EXPECT_EQ(h.app->PickObjectAt(p.x, p.y), c.expected);
    }
    const UiRect& v = h.app->ViewportRect;
    EXPECT_EQ(h.app->PickObjectsInRect(v.left, v.top, v.right, v.bottom), (IdSet{kFront, kLeft, kRight}));

    // Seen from above, the ridge no longer stands in the way.
    Aim(D3DXVECTOR3(12800, 100, 9000), 1.4f);
    const POINT p = Projected(kBehindRidge);
    EXPECT_EQ(h.app->PickObjectAt(p.x, p.y), kBehindRidge);
}

TEST_F(ObjectPicking, BoxSelectionsPickWhatTheyCoverAndCtrlKeepsTheEarlierSelection) {
    const POINT front = Projected(kFront), right = Projected(kRight), left = Projected(kLeft);
    // A box from below-right of the right box to above-left of the front box, on empty ground.
    const POINT from{right.x + 40, std::max(front.y, right.y) + 40};
    const POINT to{front.x - 40, std::min(front.y, right.y) - 40};
    ASSERT_LT(left.x, to.x - 40) << "the left box stays outside";
    ASSERT_EQ(h.app->PickObjectAt(from.x, from.y), -1);
    ASSERT_EQ(h.app->PickObjectAt(to.x, to.y), -1);

    h.Click(left.x, left.y);
    EXPECT_EQ(h.app->Selection.selected, IdSet{kLeft});
    EXPECT_EQ(h.app->Selection.primary, kLeft);
    EXPECT_EQ(h.app->StatusText, L"1 Map-Objekt(e) ausgew\u00E4hlt.");

    h.Press(from.x, from.y);
    h.Move(to.x, to.y, MK_LBUTTON);
    h.Release(to.x, to.y);
    EXPECT_EQ(h.app->Selection.selected, (IdSet{kFront, kRight}));
    EXPECT_EQ(h.app->StatusText, L"2 Map-Objekt(e) ausgew\u00E4hlt.");

    h.Click(left.x, left.y);
    h.ctrl = true;
    h.Press(from.x, from.y, MK_LBUTTON | MK_CONTROL);
    h.Move(to.x, to.y, MK_LBUTTON | MK_CONTROL);
    h.Release(to.x, to.y);
    EXPECT_EQ(h.app->Selection.selected, (IdSet{kLeft, kFront, kRight}));
    EXPECT_EQ(h.app->StatusText, L"3 Map-Objekt(e) ausgew\u00E4hlt.");
}

TEST_F(ObjectPicking, SurfacesAreMadeOnlyInTheViewAndKeptWhileTheSizeStaysTheSame) {
    PickBuffer& buffers = h.app->PickBuffers;
    const UiRect& v = h.app->ViewportRect;
    const UiRect& panel = h.app->LeftPanelRect;
    EXPECT_EQ(h.app->PickObjectAt(static_cast<int>(panel.left) + 5, static_cast<int>(panel.top) + 5), -1);
    EXPECT_TRUE(h.app->PickObjectsInRect(v.left - 50.0f, v.top + 10.0f, v.left, v.top + 40.0f).empty());
    EXPECT_EQ(buffers.target, nullptr);
    EXPECT_EQ(buffers.width, 0);

    // The pick leaves the device as it found it.
    IDirect3DSurface9* backBuffer = nullptr;
    h.app->Device->GetRenderTarget(0, &backBuffer);
    h.app->Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    const RECT scissor{3, 4, 50, 60};
    h.app->Device->SetScissorRect(&scissor);
    h.app->PickObjectsInRect(v.left + 10.5f, v.top + 10.0f, v.left + 49.2f, v.top + 40.0f);
    EXPECT_EQ(buffers.width, 40);  // the whole pixels the area touches
    EXPECT_EQ(buffers.height, 30);
    ASSERT_NE(buffers.target, nullptr);
    ASSERT_NE(buffers.depth, nullptr);
    ASSERT_NE(buffers.copy, nullptr);
    DWORD cull = 0;
    h.app->Device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
    RECT scissorAfter{};
    h.app->Device->GetScissorRect(&scissorAfter);
    EXPECT_TRUE(EqualRect(&scissorAfter, &scissor));
    IDirect3DSurface9* target = nullptr;
    h.app->Device->GetRenderTarget(0, &target);
    EXPECT_EQ(target, backBuffer);
    ReleaseInterface(target);
    ReleaseInterface(backBuffer);

    const IDirect3DSurface9* first = buffers.target;
    const IDirect3DSurface9* firstCopy = buffers.copy;
    const POINT front = Projected(kFront);
    const float fx = static_cast<float>(front.x), fy = static_cast<float>(front.y);
    EXPECT_EQ(h.app->PickObjectsInRect(fx - 20.0f, fy - 15.0f, fx + 20.0f, fy + 15.0f), IdSet{kFront});
    EXPECT_EQ(buffers.target, first);
    EXPECT_EQ(buffers.copy, firstCopy);
    EXPECT_EQ(h.app->PickObjectsInRect(fx - 20.0f, fy - 15.0f, fx + 21.0f, fy + 15.0f), IdSet{kFront});
    EXPECT_EQ(buffers.width, 41);
    EXPECT_EQ(buffers.height, 30);
    EXPECT_EQ(buffers.target, first);  // the view's pixels keep theirs while the view keeps its size

    // A reset lets go of them; the next pick makes them again.
    ASSERT_TRUE(h.app->ResetDevice());
    EXPECT_EQ(buffers.target, nullptr);
    EXPECT_EQ(buffers.copy, nullptr);
    EXPECT_EQ(buffers.width, 0);
    EXPECT_EQ(h.app->PickObjectAt(front.x, front.y), kFront);
    EXPECT_EQ(buffers.width, 1);
}

// The ids of the last pick, row by row.
std::vector<std::uint32_t> PickedPixels(const PickBuffer& buffers) {
    std::vector<std::uint32_t> ids;
    D3DLOCKED_RECT locked{};
    if (FAILED(buffers.copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return ids;
    for (int row = 0; row < buffers.height; ++row) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                    static_cast<std::ptrdiff_t>(row) * locked.Pitch);
        for (int column = 0; column < buffers.width; ++column) ids.push_back(pixels[column] & 0xFFFFFFu);
    }
    buffers.copy->UnlockRect();
    return ids;
}

// A one-pixel pick anywhere on an outline, against the ground or another object, sees what the
// full-view pick saw at that pixel: also where the view's edges are not whole, so that it is
// drawn into truncated pixels, and a pick pixel is named by its whole client coordinates.
TEST_F(ObjectPicking, AOnePixelPickSeesWhatTheFullViewPickSawAtThatPixel) {
    struct Case {
        const char* name;
        float left, right;  // added to the laid-out edges
    };
    const Case cases[] = {{"whole edges", 0.0f, 0.0f},
                          {"fractional right edge", 0.0f, -0.8f},
                          {"fractional left edge", 0.4f, 0.0f},
                          {"both fractional", 0.7f, -0.3f}};
    const UiRect laidOut = h.app->ViewportRect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRect& v = h.app->ViewportRect;
        v = UiRect{laidOut.left + c.left, laidOut.top, laidOut.right + c.right, laidOut.bottom};
        h.app->UpdateViewMatrices();
        ASSERT_EQ(h.app->PickObjectsInRect(v.left, v.top, v.right, v.bottom), (IdSet{kFront, kLeft, kRight}));
        const int width = h.app->PickBuffers.width, height = h.app->PickBuffers.height;
        const std::vector<std::uint32_t> ids = PickedPixels(h.app->PickBuffers);
        ASSERT_EQ(ids.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));

        // Every pixel on an outline: one of its four neighbours shows something else.
        const auto idAt = [&](int column, int row) {
            return ids[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(column)];
        };
        int outline = 0;
        std::string differing;
        for (int row = 1; row + 1 < height; ++row) {
            for (int column = 1; column + 1 < width; ++column) {
                const std::uint32_t id = idAt(column, row);
                if (idAt(column - 1, row) == id && idAt(column + 1, row) == id && idAt(column, row - 1) == id &&
                    idAt(column, row + 1) == id) {
                    continue;
                }
                ++outline;
                const int x = static_cast<int>(static_cast<float>(column) + v.left);
                const int y = static_cast<int>(static_cast<float>(row) + v.top);
                const int picked = h.app->PickObjectAt(x, y);
                if (picked != static_cast<int>(id) - 1) {
                    differing += " (" + std::to_string(x) + ", " + std::to_string(y) +
                                 "): " + std::to_string(static_cast<int>(id) - 1) + " -> " + std::to_string(picked);
                }
            }
        }
        EXPECT_GT(outline, 200);
        EXPECT_EQ(differing, "") << outline << " outline pixels";
    }
}

// 112/255 of the highlight colour over the object as the view drew it.
D3DCOLOR Highlighted(D3DCOLOR base) {
    D3DCOLOR result = 0;
    for (int shift : {0, 8, 16}) {
        const int under = static_cast<int>((base >> shift) & 0xFF);
        const int over = static_cast<int>((0x1FCF9Du >> shift) & 0xFF);
        result |= static_cast<D3DCOLOR>((over * 112 + under * 143 + 127) / 255) << shift;
    }
    return result;
}

void ExpectNear(D3DCOLOR actual, D3DCOLOR expected) {
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 2)
            << std::hex << actual << " against " << expected;
    }
}

TEST_F(ObjectPicking, TheHighlightBlendsItsColourOverSelectedObjectsOnly) {
    const POINT front = Projected(kFront), right = Projected(kRight), deleted = Projected(kDeleted);
    const test::BackBufferPixels plain(*h.app);
    ASSERT_NE(plain.At(front), plain.At(deleted)) << "the box is drawn";

    h.app->Selection.selected = {kFront, kDeleted, 99};
    const test::BackBufferPixels selected(*h.app);
    ExpectNear(selected.At(front), Highlighted(plain.At(front)));
    EXPECT_EQ(selected.At(right), plain.At(right));
    EXPECT_EQ(selected.At(deleted), plain.At(deleted));

    h.app->MapImageMode = true;  // map images keep the matrices set above and show no selection
    const test::BackBufferPixels image(*h.app);
    EXPECT_EQ(image.At(front), plain.At(front));
}

// An effect cached for the id that had no model: a magenta quad 200 units wide and high,
// standing on its anchor.
void CacheQuadEffect(EditorApp& app, std::uint32_t id) {
    auto effect = MakeMseEffect();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_TRUE(SUCCEEDED(app.Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)));
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    *static_cast<D3DCOLOR*>(locked.pBits) = 0xFFFFFFFF;
    texture->UnlockRect(0);
    effect->textures.emplace_back(texture);
    std::vector<MdeFrame> frames(1);
    frames[0].visibility = 1.0f;
    const EffectVertex a{-100, 0, 0, 0, 0, 0}, b{100, 0, 0, 0, 1, 0}, c{100, 200, 0, 0, 1, 1}, d{-100, 200, 0, 0, 0, 1};
    frames[0].vertices = {a, b, c, a, c, d};
    MseMeshElement element;
    element.frames = MdeFrames(std::move(frames));
    element.textures = {texture};
    element.colorFactor[1] = 0.0f;
    effect->meshElements.push_back(element);
    effect->boundsCentre = D3DXVECTOR3(0, 100, 0);
    app.SceneModels.effects.emplace(id, std::move(effect));
}

TEST_F(ObjectPicking, PlacedEffectsAreDrawnAndPicked) {
    const POINT p = Projected(kNoModel);
    const test::BackBufferPixels without(*h.app);
    CacheQuadEffect(*h.app, 4242);
    const test::BackBufferPixels with(*h.app);
    EXPECT_EQ(with.At(p), 0xFF00FFu) << std::hex << without.At(p);
    EXPECT_EQ(h.app->PickObjectAt(p.x, p.y), kNoModel);

    h.app->Selection.selected = {kNoModel};
    const test::BackBufferPixels selected(*h.app);
    ExpectNear(selected.At(p), Highlighted(0xFF00FF));
}

TEST(SphereInFrustum, TheSphereIsTurnedLikeItsObjectBeforeTheTest) {
    // From the origin down -z with a right angle of view: the side planes run along x = ±depth.
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, -1), up(0, 1, 0);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 2.0f, 1.0f, 1.0f, 100.0f);
    struct Case {
        const char* name;
        D3DXVECTOR3 offset;
        float radius;
        D3DXVECTOR3 position;
        float tiltX, tiltY, heading;
        bool inside;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, 1, {0, 0, -10}, 0, 0, 0, true},
        {"1.41 outside the side, radius 1", {0, 0, 0}, 1, {12, 0, -10}, 0, 0, 0, false},
        {"1.41 outside the side, radius 2", {0, 0, 0}, 2, {12, 0, -10}, 0, 0, 0, true},
        {"behind the eye", {0, 0, 0}, 1, {0, 0, 5}, 0, 0, 0, false},
        {"beyond the far plane", {0, 0, 0}, 1, {0, 0, -150}, 0, 0, 0, false},
        {"offset out to the side", {5, 0, 0}, 1, {8, 0, -10}, 0, 0, 0, false},
        {"heading turns the offset back in", {5, 0, 0}, 1, {8, 0, -10}, 0, 0, 180, true},
        {"tilt y rolls the offset down", {5, 0, 0}, 1, {0, 8, -10}, 0, 90, 0, true},
        {"the other tilt rolls it up and out", {5, 0, 0}, 1, {0, 8, -10}, 0, -90, 0, false},
        {"tilt x pitches the offset up and out", {0, 0, -5}, 1, {0, 8, -10}, 90, 0, 0, false},
        {"the other tilt pitches it down", {0, 0, -5}, 1, {0, 8, -10}, -90, 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSphereInFrustum(c.offset, c.radius, view, projection, c.position, c.tiltX, c.tiltY, c.heading),
                  c.inside)
            << c.name;
    }
}

TEST(SphereInFrustum, AnEffectsCentreFollowsItsAdjustmentAlongTheEditorsAxes) {
    struct Case {
        int longAxis;
        D3DXVECTOR3 expected;
    };
    // size 2, length 3, width 0.5 over the centre (1, 2, 3): the long axis scales by 6, the
    // width axis by 1, the third by 2.
    const Case cases[] = {{0, {6, 4, 3}}, {1, {1, 4, 18}}, {2, {1, 12, 6}}, {7, {1, 12, 6}}};
    for (const Case& c : cases) {
        MseEffect effect;
        effect.boundsCentre = D3DXVECTOR3(1, 2, 3);
        effect.adjustment.size = 2;
        effect.adjustment.length = 3;
        effect.adjustment.width = 0.5f;
        effect.adjustment.longAxis = c.longAxis;
        const D3DXVECTOR3 offset = EffectCentreOffset(effect);
        EXPECT_EQ(offset, c.expected) << "long axis " << c.longAxis;
    }
}

}  // namespace
}  // namespace qor
