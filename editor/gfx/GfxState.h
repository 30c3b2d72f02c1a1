#pragma once
// The character set-up that the GFX studio previews, with its defaults and the value rules
// shared by the studio, the presets file and the figures built from it.

#include <string>
#include <vector>

namespace qor {

// One texture swap of a part: the texture named `Source` is shown as `Target`.
struct SkinRemap {
    std::wstring Source;
    std::wstring Target;
};

// A plain value: every figure keeps its own copy of the state it was built from. The field
// names are the keys of the presets file.
struct GfxState {
    int Race = 0;  // 0 warrior, 1 sura, 2 assassin, 3 shaman
    bool Female = false;
    std::wstring Base;
    std::wstring Armor;
    std::wstring Hair;
    std::wstring Weapon;
    std::wstring Animation;
    std::wstring Wings;
    std::wstring WeaponShining;
    std::wstring ArmorShining;
    std::vector<SkinRemap> ArmorSkins;
    std::vector<SkinRemap> HairSkins;
    std::string Bone = "equip_right";  // bone names are ANSI code page text
    float ArmorSpecular = 1.0f;
    float WeaponSpecular = 1.0f;
    float AnimationSpeed = 1.0f;
    int SkillGroup = 0;
    int SkillGrade = 0;
    int MotionMode = 0;
    std::string WingBone = "Bip01";
    std::string ArmorShiningBone = "Bip01";
    float WingOffset = 0.0f;
};

constexpr int kGfxRaceCount = 4;

// The client's class folder name of a race: "warrior", "sura", "assassin" or "shaman"; a race
// outside 0..3 is clamped first.
const wchar_t* GfxClassName(int race);

// 0 when not finite, else clamped to 0..3.
float ClampSpecularStrength(float strength);
// 1 when not finite, else clamped to 0.1..2.
float ClampAnimationSpeed(float speed);

}  // namespace qor
