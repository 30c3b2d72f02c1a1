// The client folder of the GFX client tree: the race data of every class and gender, naming
// the armour shapes by item id and the hair styles, and the NPC list with the figures it
// names under npc and monster.

#include <string>
#include <vector>

#include "demo/CaptureFigures.h"
#include "demo/CaptureRootParts.h"

namespace qor {

namespace {

// An armour shape: its item id, its model in the class folder and a skin it swaps.
struct RaceShape {
    int id;
    std::string model;
    std::string sourceSkin;
    std::string targetSkin;
};

std::string GameFolder(const std::string& relative) {
    std::string path = "D:\\vira work\\" + relative + "\\";
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
}

// Shapes name their model in the class folder given by SpecialPath, the hair by its full path.
std::string RaceData(const std::string& folder, const std::string& body, const std::vector<RaceShape>& shapes) {
    const std::string game = GameFolder(folder);
    std::string text = "ScriptType RaceDataScript\r\n\r\nBaseModelFileName \"" + game + body + "\"\r\n\r\n";
    text += "Group ShapeData\r\n{\r\n    ShapeDataCount " + std::to_string(shapes.size()) + "\r\n";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const RaceShape& shape = shapes[i];
        text += "    Group ShapeData" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n    {\r\n";
        text += "        SpecialPath \"" + game + "\"\r\n";
        text += "        ShapeIndex " + std::to_string(shape.id) + "\r\n";
        text += "        Model \"" + shape.model + "\"\r\n";
        if (!shape.sourceSkin.empty()) {
            text += "        SourceSkin \"" + shape.sourceSkin + "\"\r\n";
            text += "        TargetSkin \"" + shape.targetSkin + "\"\r\n";
        }
        text += "    }\r\n";
    }
    text += "}\r\n\r\nGroup HairData\r\n{\r\n    HairDataCount 1\r\n    Group HairData00\r\n    {\r\n"
            "        HairIndex 1\r\n        Model \"" + game + "hair\\hair_01_01.gr2\"\r\n    }\r\n}\r\n";
    return text;
}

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
                    const std::string model = "warrior_" + std::to_string(id);
                    shapes.push_back({id, model + ".gr2", id == 45212 ? model + ".dds" : "",
                                      id == 45212 ? model + "_red.dds" : ""});
                }
            } else {
                if (race == 0) body = "warrior_novice.gr2";
                shapes.push_back({kClassArmorIds[race], name + "_4-1.gr2", "", ""});
            }
            writer.Write(client + name + (female ? "_w.msm" : "_m.msm"), RaceData(folder, body, shapes));
        }
    }

    // A smith of the npc folder and a wolf of the monster folder, each with its idle motion.
    writer.Write(client + "npclist.txt",
                 "#\tvnum\tname\tfolder\r\n"
                 "20016\tblacksmith\tblacksmith\r\n"
                 "101\twolf\r\n");
    writer.Write("npc/blacksmith/blacksmith.gr2",
                 CharacterFile("blacksmith", {{"blacksmith", {{{-30, -20, 0}, {30, 20, 140}}}, "Bip01 Spine"}}));
    writer.Write("npc/blacksmith/wait.gr2", CharacterMotion("wait", kCaptureWaitMotion));
    writer.Write("monster/wolf/wolf.gr2",
                 CharacterFile("wolf", {{"wolf", {{{-15, -45, 30}, {15, 45, 70}}}, "Bip01 Spine"}}));
    writer.Write("monster/wolf/wait.gr2", CharacterMotion("wait", kCaptureWaitMotion));
    return !writer.Failed();
}

}  // namespace qor
