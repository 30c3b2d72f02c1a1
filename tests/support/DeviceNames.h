#pragma once
// Names that a game or user file may hold and that reach no file: a device in the shapes readers
// met (bare, with an extension, behind a ".." part, after a drive) and a name cut by a NUL, whose
// text after the NUL names an existing file.

#include <string>
#include <vector>

namespace qor::test {

// "con", "com1<extension>" and "x\..\aux<extension>"; and devices after a one-character drive
// that is no letter, which the system reads as a drive all the same: "1:con", "1:nul<extension>",
// " :aux", "::com1<extension>" and "~:conin$".
inline std::vector<std::string> DeviceNames(const std::string& extension) {
    return {"con",
            "com1" + extension,
            "x\\..\\aux" + extension,
            "1:con",
            "1:nul" + extension,
            " :aux",
            "::com1" + extension,
            "~:conin$"};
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
