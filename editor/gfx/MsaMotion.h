#pragma once
// The motion scripts (.msa) that lie beside a motion's GR2 file: the motion file, its length
// and the effects it spawns. Reading never fails: what cannot be read stays empty or zero.

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace qor {

// An effect that a motion attaches at a given time (events of type 1 only).
struct MsaEvent {
    std::wstring EffectFile;  // resolved, never empty
    std::string Bone;         // as written, ANSI code page
    float StartTime = 0.0f;   // seconds, finite and not negative
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    bool Attaching = false;
    bool Following = false;
    bool Independent = false;
};

struct MsaMotion {
    std::wstring MotionFile;  // empty when none was found
    std::wstring ScriptFile;  // empty when the script could not be opened
    float Duration = 0.0f;    // never negative or non-finite
    std::vector<MsaEvent> Events;
};

// Reads motionFolder / (motionName + ".msa"); the motion name is ANSI code page text without
// extension. Without a MotionFileName line the motion file is motionFolder / motionName.gr2
// when that exists.
MsaMotion ReadMsaMotion(const std::wstring& assetRoot, const std::wstring& motionFolder, const std::string& motionName);

// Motion scripts read once per script and kept, so a motion asked for every frame costs no
// disk access after the first.
class MsaMotionCache {
public:
    const MsaMotion& Read(const std::wstring& assetRoot, const std::wstring& motionFolder, const std::string& motionName);
    void Clear() { entries.clear(); }
    int ScriptsRead = 0;  // ReadMsaMotion calls made, for tests

private:
    std::map<std::tuple<std::wstring, std::wstring, std::string>, MsaMotion> entries;
};

}  // namespace qor
