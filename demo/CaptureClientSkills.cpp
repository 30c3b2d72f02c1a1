// The skill scripts of the GFX client tree: both skill groups of six skills for every class of
// both genders, each script naming its motion in the game's "vira work" form. The warrior's
// first skill also spawns an effect on the weapon bone and comes in the higher grades, and
// its "tanhwan" plays a motion of another name.

#include <string>

#include "demo/CaptureFigures.h"
#include "demo/CaptureRootParts.h"

namespace qor {

namespace {

constexpr const char* kSkills[4][2][6] = {
    {{"samyeon", "palbang", "jeongwi", "geomgyeong", "tanhwan", "gihyeol"},
     {"gigongcham", "gyeoksan", "daejin", "cheongeun", "geompung", "noegeom"}},
    {{"swaeryeong", "yonggwon", "gwigeom", "gongpo", "jumagap", "pabeop"},
     {"maryeong", "hwayeom", "muyeong", "heuksin", "tusok", "mahwan"}},
    {{"amseup", "gungsin", "charyun", "eunhyeong", "sangong", "seomjeon"},
     {"yeonsa", "gwangyeok", "hwajo", "gyeonggong", "dokgigung", "seomgwang"}},
    {{"bipabu", "yongpa", "paeryong", "hosin", "boho", "gicheon"},
     {"noejeon", "byeorak", "pokroe", "jeongeop", "kwaesok", "jeungryeok"}},
};

constexpr char kSkillEffect[] = "effect/skill/warrior/samyeon.mse";
constexpr float kSkillSeconds = 1.0f;

std::string SkillScript(const std::string& motion, bool effect) {
    std::string text = "ScriptType MotionData\r\n\r\nMotionFileName \"" + GamePath(motion) +
                       "\"\r\nMotionDuration 1.000000\r\n";
    if (!effect) return text;
    return text +
           "\r\nGroup MotionEventData\r\n"
           "{\r\n"
           "    MotionEventDataCount 1\r\n"
           "    Group Event00\r\n"
           "    {\r\n"
           "        MotionEventType 1\r\n"
           "        StartingTime 0.200000\r\n"
           "        EffectFileName \"" +
           GamePath(kSkillEffect) +
           "\"\r\n"
           "        AttachingBoneName \"equip_right\"\r\n"
           "        AttachingEnable 1\r\n"
           "        FollowingEnable 0\r\n"
           "        IndependentFlag 0\r\n"
           "        EffectPosition 0.000000 0.000000 0.000000\r\n"
           "    }\r\n"
           "}\r\n";
}

}  // namespace

bool WriteCaptureClientSkills(DemoRootWriter& writer) {
    WriteCaptureParticleEffect(writer, kSkillEffect, "samyeon.dds", Rgba{250, 170, 40});
    for (int race = 0; race < 4; ++race) {
        for (const bool female : {false, true}) {
            const std::string folder = CaptureClassFolder(race, female) + "/skill/";
            for (int group = 0; group < 2; ++group) {
                for (int skill = 0; skill < 6; ++skill) {
                    const std::string name = kSkills[race][group][skill];
                    const bool warrior = race == 0;
                    const bool first = warrior && group == 0 && skill == 0;
                    const std::string motion = folder + (warrior && name == "tanhwan" ? "gitu.GR2" : name + ".gr2");
                    const FigureMotion figure{kSkillSeconds, 0.1f + 0.04f * static_cast<float>(skill), 0.0f,
                                              4.0f * static_cast<float>(group), 20.0f + 5.0f * static_cast<float>(skill)};
                    writer.Write(motion, CharacterMotion(name.c_str(), figure));
                    writer.Write(folder + name + ".msa", SkillScript(motion, first));
                    if (!first) continue;
                    // Grades 1 to 3 of the first skill; the higher grades of the others are missing.
                    for (const char* grade : {"_2", "_3", "_4"}) writer.Write(folder + name + grade + ".msa", SkillScript(motion, true));
                }
            }
        }
    }
    return !writer.Failed();
}

}  // namespace qor
