// Time-event lists: reading, sorting and evaluation.

#include <gtest/gtest.h>

#include "editor/effects/TimeEvents.h"

namespace qor {
namespace {

// Reads the list named "Values" through the key "values", so the name is matched without regard to
// case. A line needs two finite numbers to count, a word between them is skipped, and numbers
// after the second are dropped. Of the nine lines, four are read.
TEST(TimeEvents, ScalarLinesNeedTwoFiniteNumbersAndSortStably) {
    const GroupTextNode root = ParseGroupText(
        "List Values\n{\n"
        "  1.0 10\n"
        "  0.5 x 2.0\n"  // x is skipped: (0.5, 2.0)
        "  0.0 20\n"
        "  3\n"          // one number: skipped
        "  1.0 30 99\n"  // further numbers ignored
        "  nan 1\n"
        "  2 inf\n"
        "}\n");
    // Events already in the vector are kept and sorted with the read ones. The sort is stable: the
    // two events at time 1.0 keep their reading order, 10 before 30.
    std::vector<MseTimeEvent> events{{0.75f, 5.0f}};  // appended to, then sorted together
    ReadTimeEvents(root, "values", events);
    const MseTimeEvent expected[] = {{0.0f, 20.0f}, {0.5f, 2.0f}, {0.75f, 5.0f}, {1.0f, 10.0f}, {1.0f, 30.0f}};
    ASSERT_EQ(events.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(events[i].time, expected[i].time) << i;
        EXPECT_FLOAT_EQ(events[i].value, expected[i].value) << i;
    }
    std::vector<MseTimeEvent> none;
    // A list that is not there adds nothing and leaves the vector as it was.
    ReadTimeEvents(root, "missing", none);
    EXPECT_TRUE(none.empty());
}

// A position line is time, x, y, z. It is a curve only when it has at least seven numbers and
// holds the word bezier in any letter case. The next three numbers are then the control point.
TEST(TimeEvents, PositionLinesWithAndWithoutBezier) {
    const GroupTextNode root = ParseGroupText(
        "List TimeEventPosition\n{\n"
        "  2 1 2 3 Bezier\n"        // fewer than seven numbers: straight
        "  1 0 1 2 3 4 5 6\n"       // no word bezier: straight, the rest ignored
        "  0 1 1 1 BEZIER 4 5 6\n"  // the word may stand anywhere
        "  3 1 2 nan\n"             // a number that is not finite: skipped
        "  4 1 2\n"                 // too few: skipped
        "}\n");
    std::vector<MsePositionEvent> events;
    ReadPositionEvents(root, events);
    // The three kept lines come back sorted by time (0, 1, 2), not in reading order.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(events[0].time, 0.0f);
    EXPECT_TRUE(events[0].bezier);
    EXPECT_FLOAT_EQ(events[0].controlX, 4.0f);
    EXPECT_FLOAT_EQ(events[0].controlZ, 6.0f);
    EXPECT_FALSE(events[1].bezier);
    EXPECT_FLOAT_EQ(events[1].y, 1.0f);
    // A straight line gets no control point, even when it carries extra numbers, so controlX stays
    // 0.
    EXPECT_FLOAT_EQ(events[1].controlX, 0.0f);
    EXPECT_FALSE(events[2].bezier);
    EXPECT_FLOAT_EQ(events[2].z, 3.0f);
}

// Values are taken on straight lines between events and held at the first and last values outside
// them. At 0.5 on the ramp: 10 + 0.5 * (20 - 10) = 15. With two events at one time, t = 0 gives
// the first and any later time the second. An empty list gives the fallback, 7.
TEST(TimeEvents, ValueAtTimes) {
    const std::vector<MseTimeEvent> ramp{{0.0f, 10.0f}, {1.0f, 20.0f}};
    const std::vector<MseTimeEvent> step{{0.0f, 10.0f}, {0.0f, 20.0f}};
    struct Case {
        const std::vector<MseTimeEvent>* events;
        float t;
        float expected;
    };
    const std::vector<MseTimeEvent> empty;
    const Case cases[] = {
        {&ramp, 0.5f, 15.0f}, {&ramp, -1.0f, 10.0f}, {&ramp, 5.0f, 20.0f}, {&ramp, 1.0f, 20.0f},
        {&step, 0.0f, 10.0f}, {&step, 0.1f, 20.0f},  {&step, 9.0f, 20.0f}, {&empty, 3.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(TimeEventValueAt(*c.events, c.t, 7.0f), c.expected);
    }
}

// A bezier event bends the way to the next one through its control point. At t = 0.5 from (0,0,0)
// through (0,0,2) to (2,0,0): x = 0.25 * 2 = 0.5 and z = 0.5 * 2 = 1.
TEST(TimeEvents, PositionAtTimes) {
    MsePositionEvent curve;
    curve.controlZ = 2.0f;
    curve.bezier = true;
    MsePositionEvent end;
    end.time = 1.0f;
    end.x = 2.0f;
    float p[3];
    PositionEventAt({curve, end}, 0.5f, p);
    EXPECT_FLOAT_EQ(p[0], 0.5f);
    EXPECT_FLOAT_EQ(p[1], 0.0f);
    EXPECT_FLOAT_EQ(p[2], 1.0f);

    curve.bezier = false;
    // Once the curve flag is cleared, the path is straight: a quarter of the way to x = 2 is 0.5,
    // and z stays 0.
    PositionEventAt({curve, end}, 0.25f, p);
    EXPECT_FLOAT_EQ(p[0], 0.5f);
    EXPECT_FLOAT_EQ(p[2], 0.0f);
    // Times past the ends are held at the end positions.
    PositionEventAt({curve, end}, 7.0f, p);
    EXPECT_FLOAT_EQ(p[0], 2.0f);
    PositionEventAt({curve, end}, -7.0f, p);
    EXPECT_FLOAT_EQ(p[0], 0.0f);
    // An empty list yields a position whose three parts add up to zero.
    PositionEventAt({}, 1.0f, p);
    EXPECT_FLOAT_EQ(p[0] + p[1] + p[2], 0.0f);
}

}  // namespace
}  // namespace qor
