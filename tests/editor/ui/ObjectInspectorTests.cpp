// The object transform inspector through the main window's messages: typed values, the
// shown values of a group, the member list and the undo of a typed move.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/editor/ui/ObjectSceneFixture.h"

namespace qor::test {
namespace {

// Adds to the object scene a way to set the selection directly and the geometry of the inspector's
// controls, so clicks can be aimed at them by pixel.
class ObjectInspector : public ObjectScene {
protected:
    // Replaces the whole selection; `primary` is stored as given and not checked against
    // `indices`.
    void Select(std::initializer_list<int> indices, int primary) {
        h.app->Selection.selected.clear();
        for (const int i : indices) h.app->Selection.selected.insert(i);
        h.app->Selection.primary = primary;
    }
    // The inspector's controls are laid out from these edges: 16 in from each side of the right
    // panel, and down from the content top.
    float X0() const { return h.app->RightPanelRect.left + 16.0f; }
    float X1() const { return h.app->RightPanelRect.right - 16.0f; }
    float Y0() const { return h.app->InspectorContentTop(); }
    // The centre of row `row`'s value button.
    POINT RowValue(int row) const {
        // Rows start 174 below the content top and are 36 apart; the value button spans from X0 +
        // 91 to X1 - 53 and its centre lies 15 below the row's top. Row 5, for example, has its
        // top 354 below the content top.
        const float ry = Y0() + 174.0f + 36.0f * static_cast<float>(row);
        return POINT{static_cast<int>((X0() + 91.0f + X1() - 53.0f) / 2.0f), static_cast<int>(ry + 15.0f)};
    }
};

// "1e40" overflows a float, so it fails like "inf" and "nan"; a lone comma or a second comma is no
// number either.
TEST(InspectorValueText, CommaIsTheDecimalPointAndOnlyWholeFiniteNumbersPass) {
    const struct {
        const wchar_t* text;
        bool accepted;
        float value;
    } cases[] = {
        {L"12,5", true, 12.5f}, {L"-3.25", true, -3.25f}, {L"2500", true, 2500.0f}, {L"12a", false, 0.0f},
        {L"1e40", false, 0.0f}, {L"inf", false, 0.0f},    {L"nan", false, 0.0f},    {L"", false, 0.0f},
        {L",", false, 0.0f},    {L"1,2,3", false, 0.0f},
    };
    for (const auto& c : cases) {
        // The -99 start shows whether an accepted text really wrote the value.
        float value = -99.0f;
        EXPECT_EQ(ParseInspectorValue(c.text, value), c.accepted) << std::string(c.text, c.text + wcslen(c.text));
        if (c.accepted) {
            EXPECT_FLOAT_EQ(value, c.value);
        }
    }
}

// Object 2 is deleted, so the group is objects 0 and 1: X is the mean of 12000 and 13200, and Y is
// 12800 for both. The angle comes from the lowest index, 0, even though 1 is the primary.
TEST_F(ObjectInspector, GroupShowsMeanPositionsAndTheLowestIndexAngles) {
    MapDocument& map = h.app->Document;
    map.placedObjects[0].heading = 30.0f;
    map.placedObjects[1].heading = 90.0f;
    map.placedObjects[2].deleted = true;  // selected but gone: not counted
    Select({1, 0, 2}, 1);
    EXPECT_FLOAT_EQ(h.app->SelectionTransformValue(0), (12000.0f + 13200.0f) / 2.0f);
    EXPECT_FLOAT_EQ(h.app->SelectionTransformValue(2), 12800.0f);
    EXPECT_FLOAT_EQ(h.app->SelectionTransformValue(5), 30.0f);  // object 0, not the primary
    // With only a deleted object selected, nothing is counted and the value is 0.
    Select({2}, 2);
    EXPECT_FLOAT_EQ(h.app->SelectionTransformValue(0), 0.0f);
}

TEST_F(ObjectInspector, ATypedMoveOfAPairIsOneUndoStepAndBadTextsChangeNothing) {
    Select({0, 1}, 0);
    const std::vector<MapObject> before = Objects();
    const std::size_t steps = h.app->UndoList.size();

    // The inspector's row 5 edits transform field 0, so row numbers and field numbers differ. The
    // text starts from the group's mean X, 12600.
    const POINT x = RowValue(5);  // "Position X"
    h.Click(x.x, x.y);
    ASSERT_EQ(h.app->TypedInspectorField, 0);
    EXPECT_EQ(h.app->TypedText, L"12600.0");
    // "13000,5" moves the mean by 400.5, so both objects shift by that amount and keep their 1200
    // gap: 12000 becomes 12400.5 and 13200 becomes 13600.5.
    for (const wchar_t c : std::wstring(L"13000,5")) h.Char(c);
    h.Key(VK_RETURN);
    EXPECT_EQ(h.app->TypedInspectorField, -1);
    EXPECT_FLOAT_EQ(Object(0).worldX, 12400.5f);
    EXPECT_FLOAT_EQ(Object(1).worldX, 13600.5f);
    EXPECT_EQ(Object(2).worldX, before[2].worldX);
    EXPECT_EQ(h.app->UndoList.size(), steps + 1);

    h.ctrl = true;
    h.Key('Z');
    h.ctrl = false;
    ExpectSamePlaces(Objects(), before);

    // The bad texts are put straight into the typed field; each Return rejects the text, closes
    // the field and leaves every object in place.
    for (const wchar_t* text : {L"12a", L"1e40", L"inf", L""}) {
        h.app->TypedInspectorField = 0;
        h.app->TypedText = text;
        h.app->StatusText.clear();
        h.Key(VK_RETURN);
        EXPECT_EQ(h.app->StatusText, L"Ungültiger Wert. Bitte eine Zahl eingeben.");
        EXPECT_EQ(h.app->TypedInspectorField, -1);
    }
    ExpectSamePlaces(Objects(), before);
}

TEST_F(ObjectInspector, PlusStepsByTheChosenStepTimesShiftOrCtrl) {
    Select({0}, 0);
    const float height = Object(0).worldHeight;
    const float ry = Y0() + 174.0f;  // "Höhe"
    const int plusX = static_cast<int>(X1() - 11.0f);
    const float w = (X1() - X0() - 18.0f) / 4.0f;
    // The four step buttons share the width minus three 6-pixel gaps; this is the centre of the
    // third one.
    h.Click(static_cast<int>(X0() + 2.0f * (w + 6.0f) + w / 2.0f), static_cast<int>(Y0() + 435.0f));  // step 100
    ASSERT_EQ(h.app->InspectorTransformStep, 100.0f);
    h.shift = true;
    // With step 100, Shift multiplies by ten (+1000) and Ctrl by a tenth (+10).
    h.Click(plusX, static_cast<int>(ry + 16.0f));
    h.shift = false;
    EXPECT_FLOAT_EQ(Object(0).worldHeight, height + 1000.0f);
    h.ctrl = true;
    h.Click(plusX, static_cast<int>(ry + 16.0f));
    h.ctrl = false;
    EXPECT_FLOAT_EQ(Object(0).worldHeight, height + 1010.0f);
    h.Click(plusX, static_cast<int>(ry + 36.0f + 16.0f));  // "Drehung": 5 degrees whatever the step
    EXPECT_FLOAT_EQ(Object(0).heading, 5.0f);
    const POINT value = RowValue(0);
    // Each notch adds one step of 100, which gives the 1210 total.
    h.Wheel(240, value.x, value.y);  // two notches up over "Höhe"
    EXPECT_FLOAT_EQ(Object(0).worldHeight, height + 1210.0f);
}

TEST_F(ObjectInspector, MemberListShowsEightRowsAndTheWheelStopsAtTwelveOfTwenty) {
    MapDocument& map = h.app->Document;
    // Adds boxes 3 to 19, so 20 objects are selected.
    for (int i = 3; i < 20; ++i) map.PlaceObject(kBox, 11000.0f + 100.0f * static_cast<float>(i), 13000.0f, 0.0f);
    h.app->Selection.selected.clear();
    for (int i = 0; i < 20; ++i) h.app->Selection.selected.insert(i);
    h.app->Selection.primary = 0;

    const int cx = static_cast<int>((X0() + X1()) / 2.0f);
    h.Click(cx, static_cast<int>(Y0() + 90.0f));  // the group line
    ASSERT_TRUE(h.app->SelectedObjectListOpen);
    ASSERT_EQ(h.app->SelectedObjectListMembers.size(), 20u);
    const int wheelY = static_cast<int>(Y0() + 200.0f);
    // Eight rows are shown, so the first row stops at 20 - 8 = 12; scrolling back up stops at 0.
    for (int i = 0; i < 15; ++i) h.Wheel(-120, cx, wheelY);
    EXPECT_EQ(h.app->SelectedObjectListFirstRow, 12);
    h.Wheel(120 * 20, cx, wheelY);
    EXPECT_EQ(h.app->SelectedObjectListFirstRow, 0);
    // Two notches down leave member 2 as the first shown row.
    h.Wheel(-240, cx, wheelY);

    // Rows are 34 high and start 131 below the content top, so this is the centre of the second
    // row, member 3.
    h.Click(cx, static_cast<int>(Y0() + 131.0f + 34.0f + 15.0f));  // the second shown row: member 3
    EXPECT_FALSE(h.app->SelectedObjectListOpen);
    EXPECT_EQ(h.app->Selection.selected.size(), 1u);
    EXPECT_EQ(h.app->Selection.primary, 3);
    EXPECT_EQ(h.app->StatusText, L"Ein Objekt aus der Gruppe ausgewählt.");

    h.Click(cx, static_cast<int>(Y0() + 90.0f));  // one object: the group line does nothing
    EXPECT_FALSE(h.app->SelectedObjectListOpen);
}

TEST_F(ObjectInspector, ToTheCharacterKeepsGroundOffsetsAndRefusesTheMapEdge) {
    Select({0, 1}, 0);
    const int right = static_cast<int>(X1() - 10.0f);
    h.app->Camera.Target = D3DXVECTOR3(20000.0f, 0.0f, 14000.0f);
    // The pair keeps its 1200 gap and its shared Y while its mean X goes to the camera target.
    h.Click(right, static_cast<int>(Y0() + 515.0f));
    EXPECT_FLOAT_EQ((Object(0).worldX + Object(1).worldX) / 2.0f, 20000.0f);
    EXPECT_FLOAT_EQ(Object(0).worldY, 14000.0f);
    EXPECT_EQ(h.app->StatusText, L"Objektgruppe verschoben; Bodenabstand bleibt erhalten. Strg+Z: rückgängig.");

    const std::vector<MapObject> before = Objects();
    // Centred on 100, object 0 would land at -500, so the whole move is refused and nothing
    // changes.
    h.app->Camera.Target = D3DXVECTOR3(100.0f, 0.0f, 14000.0f);  // the pair is 1200 wide
    h.Click(right, static_cast<int>(Y0() + 515.0f));
    EXPECT_EQ(h.app->StatusText, L"Die gesamte Objektgruppe muss auf die Map passen.");
    ExpectSamePlaces(Objects(), before);
}

TEST_F(ObjectInspector, SameTreesFindsTheSameSptUnderAnotherIdAndRandomTurnsOnlyTrees) {
    AssetCatalogue& catalogue = h.app->Catalogue;
    // Entry 9 is a building, but its path names the same SPT file as entry 8, differing only in
    // case and a sub\.. detour.
    for (const auto& [id, type, model] : {std::tuple{8u, L"Tree", folder / L"pine.spt"},
                                          std::tuple{9u, L"Building", folder / L"sub\\..\\PINE.SPT"},
                                          std::tuple{10u, L"Building", folder / L"hut.gr2"}}) {
        AssetEntry entry;
        entry.id = id;
        entry.name = L"entry " + std::to_wstring(id);
        entry.type = type;
        entry.modelPath = model;
        catalogue.entries.push_back(entry);
    }
    catalogue.SortAndIndex();
    MapDocument& map = h.app->Document;
    // These become objects 3 to 6; object 6, a pine, is marked deleted next.
    for (const std::uint32_t id : {8u, 9u, 10u, 8u}) map.PlaceObject(id, 14000.0f, 12000.0f, 0.0f);
    map.placedObjects[6].deleted = true;  // objects 3..6: pine, same SPT under id 9, hut, deleted pine

    Select({0, 3}, 3);
    const float band = Y0() + 116.0f;
    h.Click(static_cast<int>(X0() + 10.0f), static_cast<int>(band));
    // Starting from tree 3, the selection becomes 3 and 4 (same SPT). Box 0, hut 5 and deleted 6
    // are dropped.
    EXPECT_EQ(h.app->SelectedObjectIndices(), (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(h.app->Selection.primary, 3);
    EXPECT_EQ(h.app->StatusText, L"2 gleiche Bäume ausgewählt (auch gleiche SPT-Datei mit anderer Property-ID).");

    Select({0, 3, 5}, 3);
    const std::vector<MapObject> before = Objects();
    h.Click(static_cast<int>(X1() - 10.0f), static_cast<int>(band));
    // Of 0, 3 and 5, only object 3 is a tree, so only its heading changes; the positions stay.
    EXPECT_EQ(h.app->StatusText,
              L"1 Bäume einzeln zufällig gedreht · Position/Höhe unverändert · Strg+Z: alles rückgängig.");
    EXPECT_EQ(Object(0).heading, before[0].heading);
    EXPECT_EQ(Object(5).heading, before[5].heading);
    EXPECT_NE(Object(3).heading, before[3].heading);
    ExpectSamePlaces(Objects(), before);
    h.ctrl = true;
    // One undo restores the heading the random turn changed.
    h.Key('Z');
    h.ctrl = false;
    EXPECT_EQ(Object(3).heading, before[3].heading);
}

}  // namespace
}  // namespace qor::test
