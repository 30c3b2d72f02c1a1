/*
 * Reads an .msa script line by line into an MsaMotion. Top-level keys set the motion file and
 * duration. A "Group Event…" line opens an event, which its keys fill until "}", the next event
 * group or the end of the file closes it; only complete effect events are kept. A missing motion
 * file falls back to a same-named .gr2 beside the script. MsaMotionCache stores one result for
 * each asset root, folder and name.
 */
#include "editor/gfx/MsaMotion.h"

#include <cmath>
#include <string_view>

#include "assets/LineReader.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"
#include "editor/gfx/GameTextLine.h"
#include "editor/gfx/GfxPaths.h"

namespace qor {

namespace {

constexpr long kEffectEventType = 1;

// The event a "Group Event..." line opened, with the type that decides whether it is kept.
struct OpenEvent {
    bool open = false;
    long type = 0;
    MsaEvent event;
};

float FloatOrZero(std::string_view& rest) {
    float value = 0.0f;
    return ReadGameFloat(rest, value) ? value : 0.0f;
}

long IntegerOrZero(std::string_view& rest) {
    long value = 0;
    return ReadGameInteger(rest, value) ? value : 0;
}

// Clearing `open` first makes repeated closes harmless. An event without a MotionEventType line
// keeps type 0 and is dropped. So is one with no effect file, or with a start time that is NaN,
// infinite or below zero.
void CloseEvent(OpenEvent& pending, std::vector<MsaEvent>& events) {
    if (!pending.open) return;
    pending.open = false;
    MsaEvent& event = pending.event;
    if (pending.type != kEffectEventType || event.EffectFile.empty() || !std::isfinite(event.StartTime) ||
        event.StartTime < 0.0f) {
        return;
    }
    // An independent effect stays where it was spawned; one that is not attached at least follows.
    if (event.Independent) {
        event.Attaching = false;
        event.Following = false;
    } else if (!event.Attaching) {
        // A non-independent event that does not attach is made to follow, even if FollowingEnable
        // said 0.
        event.Following = true;
    }
    events.push_back(std::move(event));
}

}  // namespace

MsaMotion ReadMsaMotion(const std::wstring& assetRoot, const std::wstring& motionFolder, const std::string& motionName) {
    MsaMotion motion;
    // The folders are the user's set-up; the script's names go below them judged as joined.
    const WrittenPath root = WrittenPath::ChosenByUser(assetRoot);
    const WrittenPath folder = WrittenPath::ChosenByUser(motionFolder);
    const std::wstring baseName = AnsiToWideWithFallback(motionName);
    const std::wstring scriptPath = JoinPath(motionFolder, baseName + L".msa");
    LineReader reader(scriptPath);
    if (reader.IsOpen()) {
        motion.ScriptFile = scriptPath;
        OpenEvent pending;
        std::string_view line;
        while (reader.Next(line)) {
            std::string_view rest = line;
            const std::string_view key = NextGameToken(rest);
            if (key == "Group") {
                // Only the first five characters are compared, so any group name starting with
                // "Event" opens one. Each new event first closes the previous one, so an event
                // missing its "}" is still kept.
                if (NextGameToken(rest).substr(0, 5) == "Event") {
                    CloseEvent(pending, motion.Events);
                    pending = OpenEvent();
                    pending.open = true;
                }
            } else if (key == "MotionFileName") {
                // MotionFileName and MotionDuration are read whether or not an event is open.
                motion.MotionFile = ResolveMsaPath(root, folder, QuotedGameValue(line));
            } else if (key == "MotionDuration") {
                motion.Duration = FloatOrZero(rest);
            } else if (!pending.open) {
                continue;
            } else if (key == "MotionEventType") {
                pending.type = IntegerOrZero(rest);
            } else if (key == "StartingTime") {
                pending.event.StartTime = FloatOrZero(rest);
            } else if (key == "EffectFileName") {
                pending.event.EffectFile = ResolveMsaPath(root, folder, QuotedGameValue(line));
            } else if (key == "AttachingBoneName") {
                pending.event.Bone = std::string(QuotedGameValue(line));
            } else if (key == "AttachingEnable") {
                pending.event.Attaching = IntegerOrZero(rest) != 0;
            } else if (key == "FollowingEnable") {
                pending.event.Following = IntegerOrZero(rest) != 0;
            } else if (key == "IndependentFlag") {
                pending.event.Independent = IntegerOrZero(rest) != 0;
            } else if (key == "EffectPosition") {
                pending.event.X = FloatOrZero(rest);
                pending.event.Y = FloatOrZero(rest);
                pending.event.Z = FloatOrZero(rest);
            } else if (key == "}") {
                CloseEvent(pending, motion.Events);
            }
        }
        // An event still open at the end of the file is closed here, so it counts like one ended
        // by "}".
        CloseEvent(pending, motion.Events);
    }
    if (motion.MotionFile.empty()) {
        const std::wstring sameName = JoinPath(motionFolder, baseName + L".gr2");
        if (IsRegularFile(sameName)) motion.MotionFile = sameName;
    }
    // A NaN, infinite or negative duration, such as -2, becomes 0.
    if (!std::isfinite(motion.Duration) || motion.Duration < 0.0f) motion.Duration = 0.0f;
    return motion;
}

const MsaMotion& MsaMotionCache::Read(const std::wstring& assetRoot, const std::wstring& motionFolder,
                                     const std::string& motionName) {
    // The same name under another root or folder is a separate entry. An unreadable script's empty
    // result is stored too, so the script is not tried again until Clear. The returned reference
    // stays valid across later reads, since a std::map's inserts move no elements, but not across
    // Clear.
    auto key = std::make_tuple(assetRoot, motionFolder, motionName);
    auto found = entries.find(key);
    if (found == entries.end()) {
        ++ScriptsRead;
        found = entries.emplace(std::move(key), ReadMsaMotion(assetRoot, motionFolder, motionName)).first;
    }
    return found->second;
}

}  // namespace qor
