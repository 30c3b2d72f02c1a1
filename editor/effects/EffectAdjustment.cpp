// The effect editor's adjustment applied to an effect: axis scales, the adjusted copies of
// the particle elements and the display radius. Meshes are scaled when drawn.

#include <algorithm>

#include "editor/effects/MseEffect.h"

namespace qor {

namespace {

void ScaleValues(std::vector<MseTimeEvent>& events, float factor) {
    for (MseTimeEvent& event : events) event.value *= factor;
}

MseParticleElement AdjustedCopy(const MseParticleElement& loaded, const EffectAdjustment& adj,
                                const std::array<float, 3>& s) {
    const float largest = std::max({s[0], s[1], s[2]});
    MseParticleElement e = loaded;  // its emission state continues: no schedule input changes
    for (int axis = 0; axis < 3; ++axis) {
        e.position[axis] *= s[axis];
        e.emittingSize[axis] *= s[axis];
        e.direction[axis] *= s[axis];
        e.emittingDirection[axis] *= s[axis];
    }
    for (MsePositionEvent& event : e.positionEvents) {
        event.x *= s[0];
        event.y *= s[1];
        event.z *= s[2];
        event.controlX *= s[0];
        event.controlY *= s[1];
        event.controlZ *= s[2];
    }
    ScaleValues(e.directionXEvents, s[0]);
    ScaleValues(e.directionYEvents, s[1]);
    ScaleValues(e.directionZEvents, s[2]);
    e.emittingRadius *= largest;
    ScaleValues(e.emittingSizeEvents, largest);
    // Gravity acts along the height axis.
    e.gravity *= s[2];
    ScaleValues(e.gravityEvents, s[2]);
    // The quads follow width and length directly, whatever the long axis.
    e.sizeX *= adj.size * adj.width;
    ScaleValues(e.sizeXEvents, adj.size * adj.width);
    e.sizeY *= adj.size * adj.length;
    ScaleValues(e.sizeYEvents, adj.size * adj.length);
    if (adj.colorOverride) {
        e.redEvents.assign(1, MseTimeEvent{0.0f, adj.red});
        e.greenEvents.assign(1, MseTimeEvent{0.0f, adj.green});
        e.blueEvents.assign(1, MseTimeEvent{0.0f, adj.blue});
    }
    return e;
}

}  // namespace

std::array<float, 3> EffectAdjustment::AxisScales() const {
    std::array<float, 3> s = {size, size, size};
    // A negative axis would index outside the three; it falls back to the default like
    // values above 2.
    const int axis = longAxis >= 0 && longAxis < 2 ? longAxis : 2;
    s[static_cast<std::size_t>(axis)] *= length;
    s[axis == 0 ? 1 : 0] *= width;
    return s;
}

void MseEffect::SetAdjustment(const EffectAdjustment& value) {
    adjustment = value;
    adjustedParticleElements.clear();
    if (value.IsIdentity()) return;
    const std::array<float, 3> s = value.AxisScales();
    adjustedParticleElements.reserve(particleElements.size());
    for (const MseParticleElement& loaded : particleElements) {
        adjustedParticleElements.push_back(AdjustedCopy(loaded, value, s));
    }
}

float MseEffect::DisplayRadius() const {
    const std::array<float, 3> s = adjustment.AxisScales();
    return baseDisplayRadius * std::max({s[0], s[1], s[2]});
}

}  // namespace qor
