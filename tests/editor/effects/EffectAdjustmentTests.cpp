// The effect adjustment: axis scales, adjusted particle copies and the display radius.

#include <gtest/gtest.h>

#include <array>

#include "editor/effects/MseEffect.h"

namespace qor {
namespace {

// Sets only the four shape fields, so the colour override and the other fields keep their defaults
// and these rows test axis scaling alone.
EffectAdjustment Adjustment(float size, float width, float length, int longAxis) {
    EffectAdjustment adj;
    adj.size = size;
    adj.width = width;
    adj.length = length;
    adj.longAxis = longAxis;
    return adj;
}

TEST(EffectAdjustment, AxisScales) {
    struct Row {
        EffectAdjustment adjustment;
        std::array<float, 3> scales;
    };
    // Each scale is size times a factor for its axis. The long axis gets the length, one other
    // axis gets the width and the third axis gets 1. For example, with size 2, width 0.5, length 3
    // and long axis 2 the scales are 2 x {0.5, 1, 3} = {1, 2, 6}. Long axis 0 puts the width on y,
    // long axis 1 or 2 puts it on x, and 7 or -1 behave like 2.
    const Row rows[] = {
        {EffectAdjustment(), {1.0f, 1.0f, 1.0f}},
        {Adjustment(2.0f, 1.0f, 3.0f, 2), {2.0f, 2.0f, 6.0f}},
        {Adjustment(2.0f, 0.5f, 3.0f, 2), {1.0f, 2.0f, 6.0f}},
        {Adjustment(1.0f, 0.5f, 3.0f, 0), {3.0f, 0.5f, 1.0f}},
        {Adjustment(1.0f, 0.5f, 3.0f, 1), {0.5f, 3.0f, 1.0f}},
        {Adjustment(1.0f, 0.5f, 3.0f, 7), {0.5f, 1.0f, 3.0f}},
        {Adjustment(1.0f, 0.5f, 3.0f, -1), {0.5f, 1.0f, 3.0f}},
    };
    // Printing the long axis and the width on failure tells which row failed.
    for (const Row& row : rows) {
        EXPECT_EQ(row.adjustment.AxisScales(), row.scales) << row.adjustment.longAxis << " " << row.adjustment.width;
    }
}

// Gives each field that scaling may touch its own value, so a result such as 18 can only come from
// position z 3 times 6. It also sets the unscaled display radius to 50.
void AddOneElement(MseEffect& effect) {
    MseParticleElement e;
    e.position[0] = 1.0f;
    e.position[1] = 2.0f;
    e.position[2] = 3.0f;
    e.positionEvents = {{0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f, true}};
    e.emittingSize[2] = 4.0f;
    e.direction[2] = 5.0f;
    e.directionZEvents = {{0.0f, 5.0f}};
    e.emittingRadius = 7.0f;
    e.emittingSizeEvents = {{0.0f, 1.0f}};
    e.gravity = 9.0f;
    e.gravityEvents = {{0.0f, 9.0f}, {1.0f, 1.0f}};
    e.sizeXEvents = {{0.0f, 20.0f}};
    e.redEvents = {{0.0f, 0.2f}, {1.0f, 0.4f}};
    e.alphaEvents = {{0.0f, 0.5f}};
    e.velocity = 11.0f;
    e.emissionState.records.push_back({3, 0.25f, 1.0f});
    effect.particleElements.push_back(e);
    effect.baseDisplayRadius = 50.0f;
}

TEST(EffectAdjustment, AdjustedCopies) {
    MseEffect effect;
    AddOneElement(effect);
    // A default adjustment builds no copies, and the display radius stays at the base 50.
    effect.SetAdjustment(EffectAdjustment());
    EXPECT_TRUE(effect.adjustedParticleElements.empty());
    EXPECT_EQ(effect.DisplayRadius(), 50.0f);

    // The override replaces each colour channel's events with one event of its value, so red's two
    // events become one. Alpha, emitting radius, gravity and position stay as loaded.
    EffectAdjustment recolour;
    recolour.colorOverride = true;
    recolour.red = 0.1f;
    recolour.green = 0.2f;
    recolour.blue = 0.3f;
    effect.SetAdjustment(recolour);
    ASSERT_EQ(effect.adjustedParticleElements.size(), 1u);
    const MseParticleElement& coloured = effect.adjustedParticleElements[0];
    EXPECT_EQ(coloured.redEvents.size(), 1u);
    EXPECT_EQ(coloured.redEvents[0].value, 0.1f);
    EXPECT_EQ(coloured.greenEvents[0].value, 0.2f);
    EXPECT_EQ(coloured.blueEvents[0].value, 0.3f);
    EXPECT_EQ(coloured.alphaEvents[0].value, 0.5f);
    EXPECT_EQ(coloured.emittingRadius, 7.0f);
    EXPECT_EQ(coloured.gravity, 9.0f);
    EXPECT_EQ(coloured.position[2], 3.0f);

    // The scales are {2, 2, 6}. Gravity 9 and its second event 1 become 54 and 6, and the radius 7
    // becomes 42. Position {1, 2, 3} becomes x 2 and z 18, and the sizeX event 20 becomes 40 while
    // sizeY reads 120. Velocity 11 is not scaled.
    EffectAdjustment tall = Adjustment(2.0f, 1.0f, 3.0f, 2);
    effect.SetAdjustment(tall);
    effect.SetAdjustment(tall);  // rebuilt from the loaded element, not compounded
    ASSERT_EQ(effect.adjustedParticleElements.size(), 1u);
    const MseParticleElement& e = effect.adjustedParticleElements[0];
    EXPECT_EQ(e.gravity, 54.0f);
    EXPECT_EQ(e.gravityEvents[1].value, 6.0f);
    EXPECT_EQ(e.emittingRadius, 42.0f);
    EXPECT_EQ(e.emittingSizeEvents[0].value, 6.0f);
    EXPECT_EQ(e.sizeX, 40.0f);
    EXPECT_EQ(e.sizeXEvents[0].value, 40.0f);
    EXPECT_EQ(e.sizeY, 120.0f);
    EXPECT_EQ(e.position[0], 2.0f);
    EXPECT_EQ(e.position[2], 18.0f);
    EXPECT_EQ(e.positionEvents[0].z, 18.0f);
    EXPECT_EQ(e.positionEvents[0].controlY, 2.0f);
    EXPECT_EQ(e.emittingSize[2], 24.0f);
    EXPECT_EQ(e.direction[2], 30.0f);
    EXPECT_EQ(e.directionZEvents[0].value, 30.0f);
    EXPECT_EQ(e.velocity, 11.0f);
    // Red keeps both of its loaded events, so the earlier recolour does not carry into this copy.
    EXPECT_EQ(e.redEvents.size(), 2u);
    // The copy continues the loaded element's emission.
    ASSERT_EQ(e.emissionState.records.size(), 1u);
    // The spawn index 3 from the loaded record carries into the copy.
    EXPECT_EQ(e.emissionState.records[0].spawnIndex, 3u);
    // The base radius 50 times 6 gives 300.
    EXPECT_EQ(effect.DisplayRadius(), 300.0f);

    // Going back to the default adjustment drops the copies.
    effect.SetAdjustment(EffectAdjustment());
    EXPECT_TRUE(effect.adjustedParticleElements.empty());
}

}  // namespace
}  // namespace qor
