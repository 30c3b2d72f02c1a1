// The client folder of the GFX client tree: the race data of every class and gender, naming
// the armour shapes by item id and the hair styles, and the NPC list with the figures it
// names under npc and monster.

#include <string>
#include <vector>

#include "demo/CaptureFigures.h"
#include "demo/CaptureRootParts.h"

namespace qor {

namespace {

constexpr int kClassArmorIds[4] = {11209, 11409, 11609, 11809};

}  // namespace

bool WriteCaptureClientRaceData(DemoRootWriter& writer) {
    const std::string client = "client/";
    for (int race = 0; race < 4; ++race) {
        for (const bool female : {false, true}) {
            const std::string name = kCaptureClassNames[race];
            const std::string folder = CaptureClassFolder(race, female);
            std::vector<RaceShape> shapes;
            std::string body = name + ".gr2";
            if (race == 0 && female) {
                for (const int id : kCaptureFemaleWarriorArmorIds) {
                    // The second shape comes in a red variant of its skin.
                    const std::string model = "warrior_" + std::to_string(id);
                    const bool variant = id == kCaptureFemaleWarriorArmorIds[1];
                    shapes.push_back({id, model + ".gr2", variant ? model + ".dds" : "", variant ? model + "_red.dds" : ""});
                }
            } else {
                if (race == 0) body = "warrior_novice.gr2";
                shapes.push_back({kClassArmorIds[race], name + "_4-1.gr2", "", ""});
            }
            writer.Write(client + name + (female ? "_w.msm" : "_m.msm"), RaceDataText(folder, body, shapes));
        }
    }

    // A smith of the npc folder and a wolf of the monster folder, each with its idle motion.
    writer.Write(client + "npclist.txt",
                 "#\tvnum\tname\tfolder\r\n"
                 "20016\tblacksmith\tblacksmith\r\n"
                 "101\twolf\r\n");
    WriteNpcFigure(writer, "npc/blacksmith", "blacksmith", {{-30, -20, 0}, {30, 20, 140}});
    WriteNpcFigure(writer, "monster/wolf", "wolf", {{-15, -45, 30}, {15, 45, 70}});
    return !writer.Failed();
}

}  // namespace qor
