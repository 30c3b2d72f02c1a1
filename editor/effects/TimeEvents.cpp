/*
 * Reads time curves from a script node's child lists and evaluates them at a time. Reading parses
 * each line into floats, keeps the usable lines and stable-sorts the whole vector by time.
 * Evaluation depends on that order, because it finds a time's segment with a binary search. Scalar
 * curves interpolate linearly between neighbouring events. Position curves interpolate linearly or
 * along a quadratic Bezier segment, and both kinds hold the first or last value outside the
 * events.
 */
#include "editor/effects/TimeEvents.h"

#include <algorithm>
#include <cmath>

#include "core/TextHelpers.h"

namespace qor {

namespace {

template <typename Event>
void SortByTime(std::vector<Event>& events) {
    // Stable sorting keeps equal times in file order, so the later of two events at one time
    // starts the next segment.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
}

// The index of the first event after the first whose time is greater than t, or the size.
// A binary search: the events are sorted by time, and curves of thousands of events are read
// per particle.
template <typename Event>
std::size_t FirstLaterEvent(const std::vector<Event>& events, float t) {
    // Searching from the second event makes the result at least 1, so next - 1 is always a valid
    // index. For times {0, 1, 2}, t = 1.5 gives 2 and t = 1 also gives 2, so the segment starts at
    // the event at 1.
    if (events.size() <= 1) return events.size();
    const auto later = std::upper_bound(events.begin() + 1, events.end(), t,
                                        [](float time, const Event& event) { return event.time > time; });
    return static_cast<std::size_t>(later - events.begin());
}

float SegmentFraction(float t, float from, float to) { return (t - from) / std::max(to - from, 0.000001f); }

}  // namespace

void ReadTimeEvents(const GroupTextNode& node, std::string_view listName, std::vector<MseTimeEvent>& events) {
    if (const GroupTextNode* list = node.FindChild(listName)) {
        for (const std::string& line : list->lines) {
            const std::vector<float> numbers = ParseFloatList(line);
            // Extra numbers are ignored, but a line without a finite time and value adds nothing.
            if (numbers.size() >= 2 && std::isfinite(numbers[0]) && std::isfinite(numbers[1])) {
                events.push_back({numbers[0], numbers[1]});
            }
        }
    }
    // The sort covers events that were already in the vector as well as the new ones.
    SortByTime(events);
}

void ReadPositionEvents(const GroupTextNode& node, std::vector<MsePositionEvent>& events) {
    if (const GroupTextNode* list = node.FindChild("timeeventposition")) {
        for (const std::string& line : list->lines) {
            const std::vector<float> numbers = ParseFloatList(line);
            if (numbers.size() < 4) continue;
            // Every number on the line must be finite, including any past the seventh, or the
            // whole line is dropped.
            if (!std::all_of(numbers.begin(), numbers.end(), [](float n) { return std::isfinite(n); })) continue;
            MsePositionEvent event;
            event.time = numbers[0];
            event.x = numbers[1];
            event.y = numbers[2];
            event.z = numbers[3];
            // A Bezier segment needs seven numbers and the word "bezier" anywhere in the line, in
            // any case.
            if (numbers.size() >= 7 && ToLowerNarrow(line).find("bezier") != std::string::npos) {
                event.controlX = numbers[4];
                event.controlY = numbers[5];
                event.controlZ = numbers[6];
                event.bezier = true;
            }
            events.push_back(event);
        }
    }
    SortByTime(events);
}

float TimeEventValueAt(const std::vector<MseTimeEvent>& events, float t, float fallback) {
    if (events.empty()) return fallback;
    if (t <= events.front().time) return events.front().value;
    const std::size_t next = FirstLaterEvent(events, t);
    if (next == events.size()) return events.back().value;
    const MseTimeEvent& a = events[next - 1];
    const MseTimeEvent& b = events[next];
    // For events (1, 10) and (2, 30), t = 1.5 gives 10 + 20 * 0.5 = 20.
    return a.value + (b.value - a.value) * SegmentFraction(t, a.time, b.time);
}

void PositionEventAt(const std::vector<MsePositionEvent>& events, float t, float out[3]) {
    if (events.empty()) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const MsePositionEvent* only = nullptr;
    std::size_t next = 0;
    if (t <= events.front().time) {
        only = &events.front();
    } else {
        next = FirstLaterEvent(events, t);
        if (next == events.size()) only = &events.back();
    }
    if (only != nullptr) {
        out[0] = only->x;
        out[1] = only->y;
        out[2] = only->z;
        return;
    }
    const MsePositionEvent& a = events[next - 1];
    const MsePositionEvent& b = events[next];
    const float s = SegmentFraction(t, a.time, b.time);
    const float u = 1.0f - s;
    const float from[3] = {a.x, a.y, a.z};
    const float to[3] = {b.x, b.y, b.z};
    // The control point is the start event's position plus its stored offset, and only the start
    // event's flag picks the curve.
    const float control[3] = {a.x + a.controlX, a.y + a.controlY, a.z + a.controlZ};
    for (int i = 0; i < 3; ++i) {
        // For a start of 0, a control of 10, an end of 0 and s = 0.5, the Bezier gives 0.25 * 0 +
        // 0.5 * 10 + 0.25 * 0 = 5.
        out[i] = a.bezier ? u * u * from[i] + 2.0f * u * s * control[i] + s * s * to[i] : u * from[i] + s * to[i];
    }
}

}  // namespace qor
