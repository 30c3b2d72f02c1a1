// Particles rebuilt from an element without a device: emitter shapes, salting, motion under
// gravity and air resistance, appearance and texture frame orders.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/effects/MseEffect.h"

namespace qor {
namespace {

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// A hundred spawns a second living one second, (unused) textures, no motion.
MseParticleElement Element(int textures = 1) {
    MseParticleElement e;
    // Only the number of texture slots matters to these tests, so the entries stay null.
    e.textures.assign(static_cast<std::size_t>(textures), nullptr);
    // Equal rate and starting rate keep the emission constant at 100 per second.
    e.emissionRate = e.emissionRateAtStart = 100.0f;
    e.velocity = 0.0f;
    return e;
}

// The first particle (due at 0.005, born once the emission reaches 1) at `age`.
ParticleInstance FirstAt(MseParticleElement& e, float age, int index = 0, const D3DXMATRIX& world = Identity()) {
    MseEffect effect;
    // Adding 0.005 to `age` makes the first particle exactly `age` old, and front() is taken as
    // that particle.
    const std::vector<ParticleInstance> particles = effect.BuildParticleInstances(e, index, 0.005f + age, world);
    EXPECT_FALSE(particles.empty());
    // A default instance stands in on empty so the later checks still run after the failed
    // expectation, instead of reading front() of an empty vector.
    return particles.empty() ? ParticleInstance() : particles.front();
}

TEST(ParticleInstances, NothingWithoutTexturesCountOrTime) {
    MseEffect effect;
    MseParticleElement bare = Element(0);
    EXPECT_TRUE(effect.BuildParticleInstances(bare, 0, 1.0f, Identity()).empty());
    MseParticleElement none = Element();
    none.maxEmissionCount = 0;
    EXPECT_TRUE(effect.BuildParticleInstances(none, 0, 1.0f, Identity()).empty());
    MseParticleElement late = Element();
    late.startTime = 2.0f;
    EXPECT_TRUE(effect.BuildParticleInstances(late, 0, 2.0f, Identity()).empty());
    // 0.505 s after startTime at 100 per second gives 50 live particles, while exactly at
    // startTime nothing has been born.
    EXPECT_EQ(effect.BuildParticleInstances(late, 0, 2.505f, Identity()).size(), 50u);
    MseParticleElement capped = Element();
    capped.maxEmissionCount = 5000;
    capped.emissionRate = capped.emissionRateAtStart = 2000.0f;
    capped.lifetime = 5.0f;
    // 2000 per second living 5 s would reach 6000 by 3 s, and maxEmissionCount allows 5000, yet
    // only 2048 come back, so that fixed limit applies as well.
    EXPECT_EQ(effect.BuildParticleInstances(capped, 0, 3.0f, Identity()).size(), 2048u);
}

TEST(ParticleInstances, ElementIndexSaltsTheRandomChoices) {
    MseParticleElement a = Element();
    a.emitterShape = 3;
    a.emittingRadius = 10.0f;
    // The copy has identical settings, so any difference in `other` can come only from the element
    // index argument.
    MseParticleElement b = a;
    const ParticleInstance first = FirstAt(a, 0.2f, 0);
    const ParticleInstance again = FirstAt(b, 0.2f, 0);
    const ParticleInstance other = FirstAt(b, 0.2f, 1);
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
    EXPECT_EQ(first.z, again.z);
    EXPECT_TRUE(first.x != other.x || first.y != other.y || first.z != other.z);
    // Shape 3 keeps the spawn within emittingRadius of the origin.
    EXPECT_LE(std::sqrt(first.x * first.x + first.y * first.y + first.z * first.z), 10.0f + 1e-4f);
}

TEST(ParticleInstances, BoxEmitterAddsTheEmittingSizeToEveryComponent) {
    MseParticleElement e = Element();
    e.emitterShape = 2;
    e.emittingSizeEvents = {{0.0f, 5.0f}};
    const ParticleInstance p = FirstAt(e, 0.3f);
    // Script (5, 5, 5) is editor (5, 5, -5).
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, -5.0f);

    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 100.0f, 0.0f, 0.0f);
    // A world translation of 100 on x is applied after the emitter offset, giving 100 + 5 = 105.
    EXPECT_FLOAT_EQ(FirstAt(e, 0.3f, 0, moved).x, 105.0f);
}

TEST(ParticleInstances, GravityAndAirResistance) {
    struct Row {
        const char* name;
        std::vector<MseTimeEvent> gravity;
        float resistance;
        float age;
        float velocityX;
        float velocityY;
        float y;
    };
    const float tick = 1.0f / 60.0f;
    // A resistance of 0.5 halves 60 to 30 in one tick. A resistance of 1 acts as 0.9999, leaving
    // 60 × 0.0001 = 0.006. Gravity 10 for 0.5 s gives a y velocity of -5 and a y of -0.5 × 10 ×
    // 0.25 = -1.25, whether it is held by one event or by two equal ones.
    const Row rows[] = {
        {"halved after a tick", {}, 0.5f, tick, 30.0f, 0.0f, 0.0f},
        {"one used as 0.9999", {}, 1.0f, tick, 0.006f, 0.0f, 0.0f},
        {"constant gravity", {{0.0f, 10.0f}}, 0.0f, 0.5f, 60.0f, -5.0f, -1.25f},
        {"stepped gravity", {{0.0f, 10.0f}, {1.0f, 10.0f}}, 0.0f, 0.5f, 60.0f, -5.0f, -1.25f},
    };
    for (const Row& row : rows) {
        MseParticleElement e = Element();
        e.direction[0] = 1.0f;
        e.velocity = 60.0f;
        e.gravityEvents = row.gravity;
        e.airResistanceEvents = {{0.0f, row.resistance}};
        const ParticleInstance p = FirstAt(e, row.age);
        EXPECT_NEAR(p.velocityX, row.velocityX, 1e-3f) << row.name;
        EXPECT_NEAR(p.velocityY, row.velocityY, 1e-3f) << row.name;
        EXPECT_NEAR(p.y, row.y, 1e-3f) << row.name;
        // The age checked here is the one FirstAt requested.
        EXPECT_NEAR(p.age, row.age, 1e-5f) << row.name;
    }
}

TEST(ParticleInstances, SizeRotationAndColour) {
    MseParticleElement e = Element();
    e.sizeX = 4.0f;
    e.sizeYEvents = {{0.0f, -3.0f}};
    e.scaleXEvents = {{0.0f, 1.0f}, {1.0f, 3.0f}};
    e.rotationType = 2;
    e.rotationRandomStartBegin = e.rotationRandomStartEnd = 10.0f;
    e.rotationSpeed = 90.0f;
    e.redEvents = {{0.0f, 0.5f}};
    e.blueEvents = {{0.0f, -1.0f}};
    e.alphaEvents = {{0.0f, 0.0f}, {1.0f, 2.0f}};  // 1.0 at half the life
    const ParticleInstance p = FirstAt(e, 0.5f);
    // At half the life scaleX has gone from 1 to 2, so size 4 becomes 8. The negative sizeY comes
    // out clamped to 0.
    EXPECT_NEAR(p.sizeX, 8.0f, 1e-4f);
    EXPECT_EQ(p.sizeY, 0.0f);
    // Rotation type 2 starts at 10 and turns 90 degrees per second for 0.5 s: 10 + 45 = 55.
    EXPECT_NEAR(p.rotation, 55.0f, 1e-3f);
    // The colour is packed as alpha, red, green, blue. Red 0.5 becomes 0x80, green keeps its full
    // default, blue -1 clamps to 0, and alpha at 1.0 becomes 0xFF.
    EXPECT_EQ(p.color, 0xFF80FF00u);

    e.rotationType = 1;
    e.rotationEvents = {{1.0f, 100.0f}};  // 100 degrees per life fraction from the start
    // Half the life along the event gives 50, added to the start of 10.
    EXPECT_NEAR(FirstAt(e, 0.5f).rotation, 60.0f, 1e-3f);
}

TEST(ParticleInstances, TextureFrameOrders) {
    struct Row {
        int type;
        std::vector<std::uint32_t> frames;
    };
    // With four textures and a 0.1 s delay, each sample falls mid-frame. Type 0 holds frame 0,
    // type 1 counts up and type 2 counts down, and both wrap back to 0 after four frames.
    const Row rows[] = {
        {0, {0, 0, 0, 0, 0}},
        {1, {0, 1, 2, 3, 0}},
        {2, {0, 3, 2, 1, 0}},
    };
    for (const Row& row : rows) {
        MseParticleElement e = Element(4);
        e.textureAnimationType = row.type;
        e.textureFrameDelay = 0.1f;
        std::vector<std::uint32_t> frames;
        for (int step = 0; step < 5; ++step) frames.push_back(FirstAt(e, 0.1f * step + 0.05f).textureFrame);
        EXPECT_EQ(frames, row.frames) << row.type;
    }
    MseParticleElement single = Element(1);
    single.textureAnimationType = 1;
    // With one texture the animated order always gives frame 0.
    EXPECT_EQ(FirstAt(single, 0.55f).textureFrame, 0u);
    MseParticleElement random = Element(4);
    random.textureAnimationType = 3;
    // Random frames (type 3) stay below the texture count.
    for (int step = 0; step < 5; ++step) EXPECT_LT(FirstAt(random, 0.1f * step + 0.05f).textureFrame, 4u);
}

}  // namespace
}  // namespace qor
