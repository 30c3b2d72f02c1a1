// Rebuilding a particle element's live particles for one draw. No particle keeps state: each
// is integrated afresh from its birth with random choices seeded by its spawn index, so the
// result depends only on the effect time.

#include <algorithm>
#include <cmath>

#include "editor/effects/MseEffect.h"

namespace qor {

namespace {

// Upper bound on live particles per element; the smaller of this and maxEmissionCount is passed to
// the spawn schedule as its cap.
constexpr int kMostLiveParticles = 2048;
// Caps the integration steps, so an old particle costs at most 120 steps.
constexpr int kMostMotionSteps = 120;
constexpr float kTiny = 0.000001f;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

float SquaredLength(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec3 Scaled(const Vec3& v, float factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

// Divides by the length; each caller checks that the squared length exceeds kTiny first.
Vec3 Normalised(const Vec3& v) { return Scaled(v, 1.0f / std::sqrt(SquaredLength(v))); }

// The particle's random numbers: r(k) is the k-th choice of the particle with seed d.
struct ParticleRandom {
    std::uint32_t seed;
    // HashUnit(seed + k) lies in [0, 1). Each k serves one purpose: 1–4 shape, 5–7 spread, 9–11
    // advanced direction, 43 and 47 rotation, 61, 67 and 71 texture frames.
    float operator()(std::uint32_t k) const { return HashUnit(seed + k); }
};

// The emitter's shape offset (script space), read at the spawn phase.
Vec3 ShapeOffset(const MseParticleElement& e, const ParticleRandom& r, float phase) {
    const float s = TimeEventValueAt(e.emittingSizeEvents, phase, 0.0f);
    // Shape 1 keeps z at 0 and shape 3 randomises all three components. The direction is scaled to
    // radius × f plus the emitting size s, with f = 1 on the edge or r(4) inside.
    if (e.emitterShape == 1 || e.emitterShape == 3) {
        Vec3 v{r(1) - 0.5f, r(2) - 0.5f, e.emitterShape == 3 ? r(3) - 0.5f : 0.0f};
        if (SquaredLength(v) > kTiny) v = Normalised(v);
        const float f = e.emitFromEdge ? 1.0f : r(4);
        return Scaled(v, f * e.emittingRadius + s);
    }
    if (e.emitterShape == 2) {
        // A box: each axis is spread over its emittingSize and shifted by s. Size 10 with r(1) =
        // 0.75 gives 2.5 + s.
        return {(r(1) - 0.5f) * e.emittingSize[0] + s, (r(2) - 0.5f) * e.emittingSize[1] + s,
                (r(3) - 0.5f) * e.emittingSize[2] + s};
    }
    return {};
}

Vec3 AdvancedDirection(const MseParticleElement& e, const ParticleRandom& r, const Vec3& offset) {
    // Advanced type 1 on shape 0 picks a random vector with components in [-100, 100). Other
    // nonzero types point along the shape offset, inward for type 2 and outward otherwise. A zero
    // offset gives no advanced direction.
    if (e.emitterAdvancedType == 1 && e.emitterShape == 0) {
        return {r(9) * 200.0f - 100.0f, r(10) * 200.0f - 100.0f, r(11) * 200.0f - 100.0f};
    }
    if (e.emitterAdvancedType != 0 && SquaredLength(offset) > kTiny) {
        return Scaled(Normalised(offset), e.emitterAdvancedType == 2 ? -100.0f : 100.0f);
    }
    return {};
}

// Moves the particle from its birth through `age` seconds under gravity (along -y of the
// frame it moves in) and air resistance (the share of velocity lost per 1/60 s).
void Integrate(const MseParticleElement& e, float age, float lifetime, D3DXVECTOR3& p, D3DXVECTOR3& u) {
    int steps = 1;
    // A single step is exact while gravity and air resistance are constant. When either varies, 60
    // steps per second are used: age 0.5 gives 31 steps, and age 3 is capped at 120.
    if (e.gravityEvents.size() > 1 || e.airResistanceEvents.size() > 1) {
        const double wanted = 1.0 + std::trunc(60.0 * static_cast<double>(age));
        steps = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(kMostMotionSteps)));
    }
    const float h = age / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // The step's midpoint as a share of the lifetime, at which both curves are read.
        const float f = (static_cast<float>(i) + 0.5f) * h / lifetime;
        const float g = TimeEventValueAt(e.gravityEvents, f, e.gravity);
        // Clamping below 1 keeps the log finite. k = −60·ln(1 − rho) makes e^(−k/60) = 1 − rho:
        // rho 0.1 gives k ≈ 6.32.
        const float rho = std::clamp(TimeEventValueAt(e.airResistanceEvents, f, 0.0f), 0.0f, 0.9999f);
        const float k = rho > 0.0f ? -60.0f * std::log(1.0f - rho) : 0.0f;
        // Without drag this is the exact step under constant gravity.
        if (k < kTiny) {
            p.x += u.x * h;
            p.y += u.y * h - g * h * h / 2.0f;
            p.z += u.z * h;
            u.y -= g * h;
        } else {
            // The exact solution of du/dt = −k·u − g on y (and −k·u on x and z) over h, so the
            // step count changes only how often g and k are re-read.
            const float decay = std::exp(-k * h);
            const float q = (1.0f - decay) / k;
            p.x += u.x * q;
            p.y += u.y * q - g * (h - q) / k;
            p.z += u.z * q;
            u.x *= decay;
            u.z *= decay;
            u.y = decay * u.y - g * q;
        }
    }
}

float Rotation(const MseParticleElement& e, const ParticleRandom& r, float age, float lifetime, float f) {
    // Each particle's starting angle is drawn between the two random-start bounds by r(43).
    const float start = e.rotationRandomStartBegin + r(43) * (e.rotationRandomStartEnd - e.rotationRandomStartBegin);
    switch (e.rotationType) {
        case 1:
            // Lifetime times the integral of the rotation curve up to the life fraction f.
            return start + lifetime * static_cast<float>(CycleEmissionIntegral(e.rotationEvents, f, 0.0f));
        case 2:
            return start + age * e.rotationSpeed;
        case 3:
            return start - age * e.rotationSpeed;
        case 4:
            // Each particle turns one way or the other, by r(47).
            return start + age * e.rotationSpeed * (r(47) < 0.5f ? -1.0f : 1.0f);
        default:
            return start;
    }
}

std::uint32_t TextureFrame(const MseParticleElement& e, const ParticleRandom& r, float age) {
    const std::uint64_t n = e.textures.size();
    if (n < 2) return 0;
    // Whole frame delays elapsed, with the delay at least 0.001 s. Elapsed values of 1.8e19 or
    // more fall back to 0 steps, since they do not fit in 64 bits.
    const float elapsed = std::max(age, 0.0f) / std::max(e.textureFrameDelay, 0.001f);
    const std::uint64_t steps = elapsed < 1.8e19f ? static_cast<std::uint64_t>(elapsed) : 0;
    const int type = e.textureAnimationType;
    const bool reverse = type == 2 || (type == 4 && r(71) < 0.5f);
    std::uint64_t start = 0;
    if (e.textureRandomStartFrame) {
        start = static_cast<std::uint64_t>(r(61) * static_cast<float>(n)) % n;
    } else if (type == 4 && reverse) {
        start = n - 1;
    }
    std::uint64_t frame = 0;
    if (type == 0 || steps == 0) {
        frame = start;
    } else if (type == 3) {
        // Keyed by the step count, so a random frame holds for one delay and then jumps.
        const std::uint32_t key = r.seed + 67u + 7919u * static_cast<std::uint32_t>(steps);
        frame = static_cast<std::uint64_t>(HashUnit(key) * static_cast<float>(n)) % n;
    } else if (reverse) {
        // With n = 4, start 1 and 5 steps, this gives (4 + 1 − 1) % 4 = 0, while forward play
        // gives (1 + 5) % 4 = 2.
        frame = (n + start - steps % n) % n;
    } else {
        frame = (start + steps) % n;
    }
    return static_cast<std::uint32_t>(frame);
}

}  // namespace

// The element is not const because its emission state is advanced to time t.
std::vector<ParticleInstance> MseEffect::BuildParticleInstances(MseParticleElement& e, int elementIndex, float t,
                                                                const D3DXMATRIX& currentWorld) const {
    std::vector<ParticleInstance> particles;
    const double localTime = static_cast<double>(t) - e.startTime;
    // Nothing is drawn until the element's start time, or when it has no emission count or no
    // texture.
    if (!(localTime > 0.0) || e.maxEmissionCount < 1 || e.textures.empty()) return particles;
    const float c = static_cast<float>(localTime);
    const EmissionSettings settings{e.emissionRateEvents, e.cycleLength, e.emissionRateAtStart, e.cycleLoopEnabled,
                                    e.loopCount};
    // Returns the spawns still alive at the element's local time.
    const std::vector<SpawnRecord>& records = e.emissionState.Update(
        settings, e.lifetimeEvents, e.lifetime, std::min(e.maxEmissionCount, kMostLiveParticles), c);
    particles.reserve(records.size());

    const float cycle = std::max(e.cycleLength, 0.001f);
    // The salt keeps two elements with the same spawn index from sharing random numbers.
    const std::uint32_t salt = static_cast<std::uint32_t>(elementIndex) * 0x85EBCA77u;
    for (const SpawnRecord& record : records) {
        const ParticleRandom r{salt + static_cast<std::uint32_t>(record.spawnIndex) * 0x9E3779B1u};
        const float lifetime = record.lifetime;
        const float age = static_cast<float>(localTime - record.spawnTime);
        // The spawn time folded into the cycle. Curves read at the spawn (position, shape, speed,
        // direction, base size) use it; curves over life use f below.
        const float phase = std::fmod(std::max(record.spawnTime, 0.0f), cycle);

        float emitter[3] = {e.position[0], e.position[1], e.position[2]};
        if (!e.positionEvents.empty()) PositionEventAt(e.positionEvents, phase, emitter);
        const Vec3 offset = ShapeOffset(e, r, phase);
        const Vec3 advanced = AdvancedDirection(e, r, offset);
        const float speed = TimeEventValueAt(e.velocityEvents, phase, e.velocity);
        const float direction[3] = {TimeEventValueAt(e.directionXEvents, phase, e.direction[0]),
                                    TimeEventValueAt(e.directionYEvents, phase, e.direction[1]),
                                    TimeEventValueAt(e.directionZEvents, phase, e.direction[2])};
        const float advancedParts[3] = {advanced.x, advanced.y, advanced.z};
        float velocity[3];
        for (int j = 0; j < 3; ++j) {
            // Per axis, a negative emittingDirection counts as 0. r(5..7) − 0.5 times it times
            // 1000 is added before the speed scales the sum.
            const float spread = (r(5 + static_cast<std::uint32_t>(j)) - 0.5f) * std::max(e.emittingDirection[j], 0.0f);
            velocity[j] = (direction[j] + advancedParts[j] + spread * 1000.0f) * speed;
        }

        // Script space is Z-up; the editor is Y-up.
        D3DXVECTOR3 p(offset.x + emitter[0], offset.z + emitter[2], -(emitter[1] + offset.y));
        D3DXVECTOR3 u(velocity[0], velocity[2], -velocity[1]);
        if (!e.attachEnabled) {
            // Born where the emitter was at the spawn; later emitter motion is ignored.
            const D3DXMATRIX birth = MatrixAt(e.startTime + record.spawnTime, currentWorld);
            D3DXVec3TransformCoord(&p, &p, &birth);
            D3DXVec3TransformNormal(&u, &u, &birth);
        }
        Integrate(e, age, lifetime, p, u);
        // Attached particles move in the emitter's frame, so gravity acts along its local −y. The
        // current world matrix is applied only afterwards.
        if (e.attachEnabled) {
            D3DXVec3TransformCoord(&p, &p, &currentWorld);
            D3DXVec3TransformNormal(&u, &u, &currentWorld);
        }

        // Curves over life (scale, rotation, colour) are read at this share of the lifetime.
        // Colour channels default to 1, so an element without colour curves draws opaque white.
        const float f = age / lifetime;
        ParticleInstance particle;
        particle.x = p.x;
        particle.y = p.y;
        particle.z = p.z;
        particle.velocityX = u.x;
        particle.velocityY = u.y;
        particle.velocityZ = u.z;
        particle.age = age;
        particle.lifetime = lifetime;
        // Base size from the spawn-time curve times the life scale, kept non-negative.
        particle.sizeX = std::max(0.0f, TimeEventValueAt(e.scaleXEvents, f, 1.0f) *
                                            TimeEventValueAt(e.sizeXEvents, phase, e.sizeX));
        particle.sizeY = std::max(0.0f, TimeEventValueAt(e.scaleYEvents, f, 1.0f) *
                                            TimeEventValueAt(e.sizeYEvents, phase, e.sizeY));
        particle.rotation = Rotation(e, r, age, lifetime, f);
        particle.color = PackEffectColor(TimeEventValueAt(e.redEvents, f, 1.0f), TimeEventValueAt(e.greenEvents, f, 1.0f),
                                         TimeEventValueAt(e.blueEvents, f, 1.0f), TimeEventValueAt(e.alphaEvents, f, 1.0f));
        particle.textureFrame = TextureFrame(e, r, age);
        particles.push_back(particle);
    }
    return particles;
}

}  // namespace qor
