// Motion scripts: which events are kept, how their flags settle, and how the files they name
// are found, on scripts written by the tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/gfx/MsaMotion.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

// An asset root with effect\x.mse and a motion folder with y.mse and run.gr2 beside it.
class MsaFixture : public testing::Test {
protected:
    // Each test gets a fresh TempFolder, so these three files are the only ones the lookups can
    // find unless a test writes more.
    void SetUp() override {
        ASSERT_TRUE(WriteFileBytes(Root() + L"\\effect\\x.mse", "x"));
        ASSERT_TRUE(WriteFileBytes(Folder() + L"\\y.mse", "y"));
        ASSERT_TRUE(WriteFileBytes(Folder() + L"\\run.gr2", "g"));
    }
    std::wstring Root() const { return folder_ / L"vira"; }
    std::wstring Folder() const { return folder_ / L"pc\\warrior\\general"; }
    // The script is always written as run.msa beside run.gr2 and read as motion "run", so run.gr2
    // is the fallback motion in every test.
    MsaMotion Read(const std::string& script) {
        EXPECT_TRUE(WriteFileBytes(Folder() + L"\\run.msa", script));
        return ReadMsaMotion(Root(), Folder(), "run");
    }

    TempFolder folder_;
};

// One event block with the given lines between its Group line and its "}".
std::string Event(const std::string& name, const std::string& body) {
    // Body lines carry their own CRLF endings; only the Group line and the braces are added here.
    return "\tGroup " + name + "\r\n\t{\r\n" + body + "\t}\r\n";
}

// y.mse is the file SetUp writes beside the script, so this effect name always resolves.
const std::string kEffect = "\t\tEffectFileName \"y.mse\"\r\n";
const std::string kType1 = "\t\tMotionEventType 1\r\n";

TEST_F(MsaFixture, EventsAreKeptOrDroppedByTheirGroupTypeTimeAndFile) {
    struct Case {
        const char* what;
        std::string script;
        std::size_t kept;
    };
    // A type-1 event naming an existing effect is the smallest event the reader keeps.
    const std::string kept = kType1 + kEffect;
    const Case cases[] = {
        {"outer group around two events",
         "Group MotionEventData\r\n{\r\n" + Event("Event00", kept) + Event("Event01", kept) + "}\r\n", 2},
        {"a new Event group closes the open one",
         "Group Event00\r\n{\r\n" + kept + "Group Event01\r\n{\r\n" + kept + "}\r\n", 2},
        {"open at the end of the file", "Group Event00\r\n" + kept, 1},
        {"key in lower case", "group Event00\r\n{\r\n" + kept + "}\r\n", 0},
        {"group name in lower case", "Group event00\r\n{\r\n" + kept + "}\r\n", 0},
        {"other group names neither open nor close",
         "Group Event00\r\n" + kept + "Group Other\r\nStartingTime -1\r\n}\r\n", 0},
        {"type 2", Event("Event00", "MotionEventType 2\r\n" + kEffect), 0},
        {"no type", Event("Event00", kEffect), 0},
        {"negative start", Event("Event00", kept + "StartingTime -0.5\r\n"), 0},
        {"start not finite", Event("Event00", kept + "StartingTime inf\r\n"), 0},
        {"no effect file", Event("Event00", kType1), 0},
        {"effect file missing", Event("Event00", kType1 + "EffectFileName \"missing.mse\"\r\n"), 0},
        {"event keys outside an event", kept + "}\r\n", 0},
    };
    for (const Case& c : cases) {
        // Only the number of kept events is compared; the event fields are checked in the next
        // test.
        EXPECT_EQ(Read(c.script).Events.size(), c.kept) << c.what;
    }
}

TEST_F(MsaFixture, EventFieldsAndFlagNormalisation) {
    struct Case {
        const char* flags;
        bool attaching, following, independent;
    };
    // An independent flag overrides the other two and clears them. When neither attaching nor
    // following ends up set, as with both set to 0 or no flags at all, following is turned on.
    const Case cases[] = {
        {"IndependentFlag 1\r\nAttachingEnable 1\r\nFollowingEnable 1\r\n", false, false, true},
        {"AttachingEnable 0\r\nFollowingEnable 0\r\n", false, true, false},
        {"AttachingEnable 1\r\nFollowingEnable 0\r\n", true, false, false},
        {"AttachingEnable 1\r\nFollowingEnable 1\r\n", true, true, false},
        {"", false, true, false},
    };
    for (const Case& c : cases) {
        const MsaMotion motion =
            Read(Event("Event00", kType1 + kEffect + "StartingTime 0.25\r\nAttachingBoneName \"Bip01 R Hand\"\r\n" +
                                      "EffectPosition 1.5 -2 3e1\r\n" + c.flags));
        ASSERT_EQ(motion.Events.size(), 1u) << c.flags;
        const MsaEvent& event = motion.Events[0];
        EXPECT_EQ(event.Attaching, c.attaching) << c.flags;
        EXPECT_EQ(event.Following, c.following) << c.flags;
        EXPECT_EQ(event.Independent, c.independent) << c.flags;
        EXPECT_EQ(event.EffectFile, Folder() + L"\\y.mse");
        EXPECT_EQ(event.Bone, "Bip01 R Hand");
        EXPECT_EQ(event.StartTime, 0.25f);
        EXPECT_EQ(event.X, 1.5f);
        EXPECT_EQ(event.Y, -2.0f);
        EXPECT_EQ(event.Z, 30.0f);
    }
}

TEST_F(MsaFixture, EffectFilesResolveUnderTheRootThenBesideTheScript) {
    struct Case {
        const char* value;
        std::wstring expected;  // empty: the event is dropped
    };
    const Case cases[] = {
        {"D:\\Vira Work\\effect\\x.mse", Root() + L"\\effect/x.mse"},
        {"d:/VIRA WORK/effect/y.mse", Folder() + L"\\y.mse"},  // not under the root: the file name beside the script
        {"D:\\Vira Work\\effect\\missing.mse", L""},
        {"sub\\y.mse", Folder() + L"\\y.mse"},
        {"y.mse", Folder() + L"\\y.mse"},
    };
    for (const Case& c : cases) {
        const MsaMotion motion = Read(Event("Event00", kType1 + "EffectFileName \"" + c.value + "\"\r\n"));
        if (c.expected.empty()) {
            EXPECT_TRUE(motion.Events.empty()) << c.value;
        } else {
            ASSERT_EQ(motion.Events.size(), 1u) << c.value;
            EXPECT_EQ(motion.Events[0].EffectFile, c.expected) << c.value;
        }
    }
}

TEST_F(MsaFixture, MotionFileDurationAndQuotedValues) {
    struct Case {
        const char* what;
        std::string script;
        std::wstring motionFile;
        float duration;
    };
    const Case cases[] = {
        {"no MotionFileName: the GR2 of the same name", "MotionDuration -1\r\n", Folder() + L"\\run.gr2", 0.0f},
        {"named file", "MotionFileName \"D:\\Vira Work\\effect\\x.mse\"\r\nMotionDuration 1.25\r\n",
         Root() + L"\\effect/x.mse", 1.25f},
        {"a single quote gives an empty value, then the same-name rule",
         "MotionFileName \"run.gr2\r\nMotionDuration\r\n", Folder() + L"\\run.gr2", 0.0f},
        {"later line wins", "MotionFileName \"y.mse\"\r\nMotionFileName \"nothing.gr2\"\r\nMotionDuration nan\r\n",
         Folder() + L"\\run.gr2", 0.0f},
        {"inside an event", "Group Event00\r\nMotionDuration 2\r\n}\r\n", Folder() + L"\\run.gr2", 2.0f},
    };
    for (const Case& c : cases) {
        const MsaMotion motion = Read(c.script);
        EXPECT_EQ(motion.MotionFile, c.motionFile) << c.what;
        EXPECT_EQ(motion.Duration, c.duration) << c.what;
        // ScriptFile names the script whenever it was read.
        EXPECT_EQ(motion.ScriptFile, Folder() + L"\\run.msa") << c.what;
    }
}

// A device, or a name cut at a NUL before an existing file, names no motion and no effect: the
// event is dropped and the motion is the GR2 of the script's name. "x.mse" and "x.gr2" are what
// the system would open for the cut names.
TEST_F(MsaFixture, DevicesNameNoMotionOrEffect) {
    ASSERT_TRUE(WriteFileBytes(Folder() + L"\\x.mse", "x"));
    ASSERT_TRUE(WriteFileBytes(Folder() + L"\\x.gr2", "x"));
    ASSERT_TRUE(WriteFileBytes(Folder() + L"\\walk.gr2", "w"));
    const std::vector<std::string> effects = test::NamesOfNoFile(".mse", "y.mse");
    const std::vector<std::string> motions = test::NamesOfNoFile(".gr2", "walk.gr2");
    // The i-th effect name and the i-th motion name are tested together in one script.
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(motions[i]);
        const MsaMotion motion = Read("MotionFileName \"" + motions[i] + "\"\r\n" +
                                      Event("Event00", kType1 + "EffectFileName \"" + effects[i] + "\"\r\n"));
        // Neither the device name nor the name cut at the NUL is taken; the motion falls back to
        // run.gr2.
        EXPECT_EQ(motion.MotionFile, Folder() + L"\\run.gr2");
        EXPECT_TRUE(motion.Events.empty());
    }
}

TEST_F(MsaFixture, AMissingScriptLeavesOnlyTheSameNameMotion) {
    // No run.msa is written here. run.gr2 still exists, so it is returned, but no walk.gr2 exists
    // in this motion folder, so "walk" gets an empty motion file.
    const MsaMotion motion = ReadMsaMotion(Root(), Folder(), "run");
    EXPECT_EQ(motion.ScriptFile, L"");
    EXPECT_EQ(motion.MotionFile, Folder() + L"\\run.gr2");
    EXPECT_EQ(motion.Duration, 0.0f);
    EXPECT_TRUE(motion.Events.empty());
    EXPECT_EQ(ReadMsaMotion(Root(), Folder(), "walk").MotionFile, L"");
}

// A long line without a quote or a number ends where the file ends, never beyond it.
TEST_F(MsaFixture, LinesAreReadWithinTheirBounds) {
    // 3u << 20 is 3,145,728 sevens. The duration "0.777…" parses to about 0.7777778f, and the
    // quote left open at the end of the file gives no name, so run.gr2 is used.
    const std::string tail(3u << 20, '7');
    const MsaMotion motion =
        Read(Event("Event00", kType1 + kEffect) + "MotionDuration 0." + tail + "\r\nMotionFileName \"" + tail);
    EXPECT_EQ(motion.Events.size(), 1u);
    EXPECT_FLOAT_EQ(motion.Duration, 0.7777778f);
    EXPECT_EQ(motion.MotionFile, Folder() + L"\\run.gr2");
}

}  // namespace
}  // namespace qor
