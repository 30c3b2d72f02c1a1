// The demo root's small GFX client: the male warrior with his body, hair, idle, run and attack
// motions and the one-handed sword's combo, a sword, race data with one armour, and an NPC
// list with a smith, so that the GFX studio shows a character on a machine without game data.

#include <string>

#include "demo/CaptureFigures.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {


// A blade with a cross guard and a grip, held out sideways from the hand.
std::string SwordFile() {
    Gr2FileContent content;
    content.textures.push_back("sword_01.dds");
    Gr2FileContent::Material steel;
    steel.name = "sword_01.dds";
    steel.texture = 0;
    steel.maps.push_back({2, 0});
    content.materials.push_back(steel);
    Gr2FileContent::Mesh sword = BoxMesh("sword", {{{10, -3, -3}, {90, 3, 3}}, {{6, -12, -4}, {10, 12, 4}}, {{-12, -2, -2}, {6, 2, 2}}}, nullptr);
    sword.groups.push_back({0, 0, static_cast<std::int32_t>(sword.indices.size() / 3)});
    sword.materialBindings.push_back(0);
    content.meshes.push_back(sword);
    return EncodeGr2File(content);
}

}  // namespace

bool WriteDemoClient(DemoRootWriter& writer) {
    const std::string folder = "pc/warrior/";
    writer.Write(folder + "warrior.dds", PlateTexture(Rgba{120, 84, 60}, 7));
    writer.Write(folder + "warrior.gr2",
                 CharacterFile("warrior", {{"warrior", {kCaptureBodyBox}, "Bip01 Spine", "warrior.dds"}}));
    writer.Write(folder + "hair/hair.dds", PlateTexture(Rgba{60, 40, 30}, 8));
    writer.Write(folder + "hair/hair_01_01.gr2", CharacterFile("hair", {{"hair", {kCaptureHairBox}, "Bip01 Head", "hair.dds"}}));
    writer.Write(folder + "warrior_armor.dds", PlateTexture(Rgba{100, 110, 130}, 9));
    writer.Write(folder + "warrior_armor.gr2",
                 CharacterFile("warrior_armor", {{"armor", {{{-28, -18, 40}, {28, 18, 135}}}, "Bip01 Spine", "warrior_armor.dds"}}));
    writer.Write(folder + "general/wait.gr2", CharacterMotion("wait", kCaptureWaitMotion));
    writer.Write(folder + "general/run.gr2", CharacterMotion("run", kCaptureRunMotion));
    writer.Write(folder + "general/attack.gr2", CharacterMotion("attack", kCaptureAttackMotion));
    writer.Write(folder + "onehand_sword/combo_01.gr2", CharacterMotion("combo_01", kCaptureComboMotions[0]));
    writer.Write(folder + "onehand_sword/combo_02.gr2", CharacterMotion("combo_02", kCaptureComboMotions[1]));
    writer.Write("item/weapon/sword_01.dds", PlateTexture(Rgba{170, 175, 185}, 10));
    writer.Write("item/weapon/sword_01.gr2", SwordFile());

    writer.Write(std::string(kDemoClientFolder) + "/warrior_m.msm", RaceDataText("pc/warrior", "warrior.gr2", {{11209, "warrior_armor.gr2", "", ""}}));
    writer.Write(std::string(kDemoClientFolder) + "/npclist.txt", "#\tvnum\tname\tfolder\r\n20016\tblacksmith\tblacksmith\r\n");
    WriteNpcFigure(writer, "npc/blacksmith", "blacksmith", {{-30, -20, 0}, {30, 20, 140}});
    return !writer.Failed();
}

}  // namespace qor
