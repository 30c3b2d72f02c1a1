#pragma once
// The motion scripts (.msa) that lie beside a motion's GR2 file: the motion file, its length
// and the effects it spawns. Reading never fails: what cannot be read stays empty or zero.

#include <string>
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

}  // namespace qor
