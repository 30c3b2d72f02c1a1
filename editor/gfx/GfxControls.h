#pragma once
// The GFX character's controls: the motion folders by weapon, the combo and skill motions and
// the resource check of the client data.

#include <string>

#include "editor/gfx/MsaMotion.h"

namespace qor {

// Motion folder names by motion mode 1..6 (mode 0 chooses by weapon).
std::string GfxWeaponMotionFolder(int motionMode, const std::wstring& weaponPath);
// The skill's motion name of a class, group and skill 0..5 (all clamped).
const char* GfxSkillName(int race, int group, int skill);
// The class folder of a set-up: assassin and shaman are female in "pc" and male in "pc2".
std::wstring GfxClassFolder(const std::wstring& assetRoot, int race, bool female);

// A null cache reads the scripts from disk.
MsaMotion LoadComboMotion(const std::wstring& assetRoot, const std::wstring& baseFolder, const std::string& weaponFolder,
                          int comboIndex, MsaMotionCache* cache = nullptr);
MsaMotion LoadSkillMotion(const std::wstring& assetRoot, const std::wstring& baseFolder, int race, int group, int skill,
                          int grade, MsaMotionCache* cache = nullptr);
// Whether every class of both genders has its model, wait, run, attack and first five skills.
bool CheckGfxControlResources(const std::wstring& assetRoot);

}  // namespace qor
