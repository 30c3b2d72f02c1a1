// Numbers of hundreds of thousands of digits: the readers take them from a bounded window.

#include <gtest/gtest.h>

#include <string>

#include "core/MapFolderFiles.h"
#include "core/NumberText.h"

namespace qor {
namespace {

// Its value is exactly 1.5, but its 300,003 characters far exceed kMaxNumberChars.
const std::string kLongFraction = "1.5" + std::string(300000, '0');

TEST(NumberText, LongDigitRunsAreCut) {
    EXPECT_EQ(CapNumberRuns("CellScale 200 -1.25e+3 x"), "CellScale 200 -1.25e+3 x");
    const std::string run(kMaxNumberChars, '7');
    EXPECT_EQ(CapNumberRuns(run), run);
    // Each run of digits is capped on its own, and signs, points and spaces pass through. The
    // first run of kMaxNumberChars + 2 sevens loses two digits, and the second run of
    // kMaxNumberChars + 1 sevens before ".9" loses one.
    EXPECT_EQ(CapNumberRuns(run + "77 " + run + "7.9"), run + " " + run + ".9");
    // "1" and "." are kept, and the zero run after "5" is cut to kMaxNumberChars digits. That
    // leaves kMaxNumberChars + 2 characters in all.
    EXPECT_EQ(CapNumberRuns(kLongFraction + " 2"), kLongFraction.substr(0, kMaxNumberChars + 2) + " 2");
}

TEST(NumberText, CappedFloatsReadLikeStrtof) {
    struct Case {
        std::string text;
        float value;
        std::size_t consumed;
    };
    const Case cases[] = {
        {"2.5 rest", 2.5f, 3},
        {"-1e3", -1000.0f, 4},
        {"x", 0.0f, 0},
        {"", 0.0f, 0},
        {kLongFraction, 1.5f, kLongFraction.size()},
        {kLongFraction + "x", 1.5f, kLongFraction.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        // Starts at 99 so that the "x" and empty cases show the reader overwrites it with 0.
        std::size_t consumed = 99;
        // The whole 300,003-character number counts as consumed even though its value comes from a
        // bounded window.
        EXPECT_EQ(ReadCappedFloat(c.text, consumed), c.value);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(NumberText, SettingsReadAHugeNumberAndGoOn) {
    MapSettings settings;
    std::wstring message;
    // The huge numbers sit inside and between settings lines, so the parser must skip past their
    // full length to read ViewRadius and MapSize's x.
    ASSERT_TRUE(ParseMapSettings("HeightScale " + kLongFraction + "\r\nViewRadius 64\r\nMapSize 3 " + kLongFraction +
                                     " 9\r\n",
                                 settings, message));
    EXPECT_EQ(settings.HeightScale, 1.5f);
    EXPECT_EQ(settings.ViewRadius, 64);
    EXPECT_EQ(settings.MapSize.x, 3);
}

}  // namespace
}  // namespace qor
