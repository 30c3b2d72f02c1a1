#pragma once
// Effect values that change over time: scalar lists of (time, value) and position lists with
// optional quadratic Bezier segments, read from a script's lists and evaluated at a time.

#include <string_view>
#include <vector>

#include "editor/effects/GroupText.h"

namespace qor {

struct MseTimeEvent {
    float time = 0.0f;
    float value = 0.0f;
};

struct MsePositionEvent {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Offset from this position to the control point of the segment that starts here.
    float controlX = 0.0f;
    float controlY = 0.0f;
    float controlZ = 0.0f;
    bool bezier = false;
};

// Both append the list's usable lines and then sort the whole vector by time, keeping the
// order of equal times. A missing list appends nothing.
void ReadTimeEvents(const GroupTextNode& node, std::string_view listName, std::vector<MseTimeEvent>& events);
void ReadPositionEvents(const GroupTextNode& node, std::vector<MsePositionEvent>& events);

// Both search the sorted events and allocate nothing: they run per particle and per frame.
float TimeEventValueAt(const std::vector<MseTimeEvent>& events, float t, float fallback);
void PositionEventAt(const std::vector<MsePositionEvent>& events, float t, float out[3]);

}  // namespace qor
