// The class folders that the GFX studio's character controls ask for: each class of both
// genders with a base model, the wait, run and attack motions and the first five skills of both
// skill groups. They are the warrior's base and wait motion again, written under every name.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "demo/CaptureRootParts.h"

namespace qor {

namespace {

constexpr const char* kClasses[4] = {"warrior", "sura", "assassin", "shaman"};
constexpr const char* kSkills[4][2][5] = {
    {{"samyeon", "palbang", "jeongwi", "geomgyeong", "tanhwan"},
     {"gigongcham", "gyeoksan", "daejin", "cheongeun", "geompung"}},
    {{"swaeryeong", "yonggwon", "gwigeom", "gongpo", "jumagap"},
     {"maryeong", "hwayeom", "muyeong", "heuksin", "tusok"}},
    {{"amseup", "gungsin", "charyun", "eunhyeong", "sangong"},
     {"yeonsa", "gwangyeok", "hwajo", "gyeonggong", "dokgigung"}},
    {{"bipabu", "yongpa", "paeryong", "hosin", "boho"}, {"noejeon", "byeorak", "pokroe", "jeongeop", "kwaesok"}},
};

bool ReadWritten(const DemoRootWriter& writer, const char* relative, std::string& bytes) {
    std::ifstream file(std::filesystem::path(writer.PathOf(relative)), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

}  // namespace

bool WriteCaptureGfxClassTrees(DemoRootWriter& writer) {
    std::string base;
    std::string motion;
    if (!ReadWritten(writer, "pc/warrior/warrior.gr2", base) || base.empty() ||
        !ReadWritten(writer, "pc/warrior/general/wait.gr2", motion) || motion.empty()) {
        return writer.Fail(L"the warrior's base and wait motion are missing");
    }
    for (const char* gender : {"pc", "pc2"}) {
        for (int race = 0; race < 4; ++race) {
            const std::string folder = std::string(gender) + "/" + kClasses[race] + "/";
            const bool written = std::string(gender) == "pc" && race == 0;
            if (!written) {
                writer.Write(folder + kClasses[race] + ".gr2", base);
                writer.Write(folder + "general/wait.gr2", motion);
                writer.Write(folder + "general/run.gr2", motion);
            }
            writer.Write(folder + "general/attack.gr2", motion);
            for (const auto& group : kSkills[race]) {
                for (const char* skill : group) writer.Write(folder + "skill/" + skill + ".gr2", motion);
            }
        }
    }
    return !writer.Failed();
}

}  // namespace qor
