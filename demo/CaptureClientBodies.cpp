// The class folders of the GFX client tree: every class of both genders with its body, hair,
// general motions and the one-handed sword's combo; the male warrior also in its novice body
// and the female warrior with a motion from another folder.

#include <string>

#include "demo/CaptureFigures.h"
#include "demo/CaptureRootParts.h"

namespace qor {

namespace {

constexpr FigureMotion kSlapMotion{1.2f, 0.2f, 0.0f, 0.0f, 45.0f};

// Each class a little different in build, so that the pictures tell them apart.
Box BodyBox(int race) {
    const float width = 25.0f + 3.0f * static_cast<float>(race);
    const float height = 150.0f - 4.0f * static_cast<float>(race);
    return {{-width, -15, 0}, {width, 15, height}};
}

}  // namespace

std::string CaptureClassFolder(int race, bool female) {
    const bool second = race > 1 ? !female : female;
    return std::string(second ? "pc2/" : "pc/") + kCaptureClassNames[race];
}

bool WriteCaptureGfxClassTrees(DemoRootWriter& writer) {
    for (int race = 0; race < 4; ++race) {
        for (const bool female : {false, true}) {
            const std::string folder = CaptureClassFolder(race, female) + "/";
            const std::string name = kCaptureClassNames[race];
            // The male warrior's body, idle, run and hair are the scene's character.
            if (race != 0 || female) {
                writer.Write(folder + name + ".gr2",
                             CharacterFile(name.c_str(), {{name.c_str(), {BodyBox(race)}, "Bip01 Spine"}}));
                writer.Write(folder + "general/wait.gr2", CharacterMotion("wait", kCaptureWaitMotion));
                writer.Write(folder + "general/run.gr2", CharacterMotion("run", kCaptureRunMotion));
                writer.Write(folder + "hair/hair_01_01.gr2",
                             CharacterFile("hair", {{"hair", {kCaptureHairBox}, "Bip01 Head"}}));
            }
            writer.Write(folder + "general/attack.gr2", CharacterMotion("attack", kCaptureAttackMotion));
            writer.Write(folder + "onehand_sword/combo_01.gr2", CharacterMotion("combo_01", kCaptureComboMotions[0]));
            writer.Write(folder + "onehand_sword/combo_02.gr2", CharacterMotion("combo_02", kCaptureComboMotions[1]));
        }
    }
    writer.Write("pc/warrior/warrior_novice.dds", EncodeDds(32, 32, [](float u, float v, int, int) {
                     return Blend(Rgba{120, 84, 60}, Rgba{176, 132, 96}, TiledNoise(u, v, 4, 2, 83));
                 }));
    writer.Write(kCaptureWarriorNovice,
                 CharacterFile("warrior_novice", {{"warrior_novice", {BodyBox(0)}, "Bip01 Spine", "warrior_novice.dds"}}));
    writer.Write(kCaptureWeddingMotion, CharacterMotion("slap_hit", kSlapMotion));
    return !writer.Failed();
}

}  // namespace qor
