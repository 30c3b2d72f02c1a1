#pragma once
// Names that a game or user file may hold and that reach no file: a device in the three shapes
// readers met (bare, with an extension, behind a ".." part) and a name cut by a NUL, whose
// text after the NUL names an existing file.

#include <string>
#include <vector>

namespace qor::test {

// "con", "com1<extension>" and "x\..\aux<extension>".
inline std::vector<std::string> DeviceNames(const std::string& extension) {
    return {"con", "com1" + extension, "x\\..\\aux" + extension};
}

// "x<extension>", a NUL, then "\..\" and `existing`: checked as a whole it would be `existing`,
// opened it would be "x<extension>".
inline std::string NulCutName(const std::string& extension, const std::string& existing) {
    return "x" + extension + std::string(1, '\0') + "\\..\\" + existing;
}

// The device names and the NUL-cut name.
inline std::vector<std::string> NamesOfNoFile(const std::string& extension, const std::string& existing) {
    std::vector<std::string> names = DeviceNames(extension);
    names.push_back(NulCutName(extension, existing));
    return names;
}

}  // namespace qor::test
