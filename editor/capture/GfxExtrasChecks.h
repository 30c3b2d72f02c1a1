#pragma once
// What the GFX extras checks' step groups share: the editor, the report and the asset root that
// every client path below is joined to.

#include <ostream>
#include <string>

namespace qor {

class EditorApp;
class GfxActor;

struct GfxExtrasRun {
    EditorApp& app;
    std::ostream& report;
    std::wstring root;

    // "gfx_extra_<key>=1" or "=0", flushed at once so a run that dies still shows how far it came.
    void Flag(const std::string& key, bool value) const;
    std::wstring Client(const wchar_t* relative) const;
};

// Every class, gender, skill group, grade and skill played, then the skill totals; lines 29-30.
void RunGfxSkillSweep(GfxExtrasRun& run);
// The interactive skill with its preview picture and the manual animation; lines 31-35.
void RunGfxInteractiveSkill(GfxExtrasRun& run, const std::wstring& capturePath);

}  // namespace qor
