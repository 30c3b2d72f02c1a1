// The property files of the demo root, one per placeable object, and property\config.txt,
// the index file that lists some of them (the catalogue's folder walk finds the others).

#include <cstdio>
#include <string>

#include "core/TextHelpers.h"
#include "demo/DemoAssetRoot.h"
#include "demo/DemoRootParts.h"

namespace qor {

namespace {

const DemoProperty kProperties[kDemoPropertyFileCount] = {
    {"property/building/demo_house.prb", kDemoHouseId, "Demo House", "building", "buildingfile", kDemoHouseModel, 0,
     true},
    {"property/building/demo_tower.prb", kDemoTowerId, "Demo Tower", "building", "buildingfile", kDemoTowerModel, 0,
     true},
    {"property/building/demo_rock.prb", kDemoRockId, "Demo Rock", "building", "buildingfile", kDemoRockModel, 0, false},
    {"property/tree/demo_pine.prt", kDemoPineId, "Demo Pine", "tree", "treefile", kDemoPineModel, kDemoPineHeight,
     true},
    {"property/tree/demo_birch.prt", kDemoBirchId, "Demo Birch", "tree", "treefile", kDemoBirchModel, kDemoBirchHeight,
     false},
    {"property/tree/demo_bush.prt", kDemoBushId, "Demo Bush", "tree", "treefile", kDemoBushModel, kDemoBushHeight,
     false},
    {"property/effect/demo_campfire.pre", kDemoCampfireId, "Demo Campfire", "effect", "effectfile", kDemoCampfireEffect,
     0, true},
};

}  // namespace

std::string DemoPropertyText(const DemoProperty& property) {
    std::string text = "YPRT\r\n" + std::to_string(property.id) + "\r\n";
    text += std::string(property.modelKey) + "\t\"" + property.model + "\"\r\n";
    text += std::string("propertyname\t\"") + property.name + "\"\r\n";
    text += std::string("propertytype\t\"") + property.type + "\"\r\n";
    if (property.treeHeight > 0.0f) {
        // A tenth of variance, and a seed of their own, so that placed trees differ.
        text += "treesize\t" + FormatFixed6(property.treeHeight) + "\r\n";
        text += "treevariance\t" + FormatFixed6(property.treeHeight / 10.0f) + "\r\n";
        text += "treeseed\t" + std::to_string(property.id % 1000) + "\r\n";
    }
    return text;
}

bool WriteDemoProperties(DemoRootWriter& writer) {
    std::string index = "List Files\r\n{\r\n";
    for (const DemoProperty& property : kProperties) {
        writer.Write(property.file, DemoPropertyText(property));
        if (property.indexed) index += std::string("    ") + property.file + "\r\n";
    }
    index += "}\r\n";
    return writer.Write("property/config.txt", index);
}

}  // namespace qor
