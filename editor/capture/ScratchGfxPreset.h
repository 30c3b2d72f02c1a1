#pragma once
// A preset that a capture check saves into the GFX presets file only to read it back: taken out
// again with the backups its save made beside the file, and the file itself when the save
// created it. The user's own presets and older backups stay, and a file of the user's that the
// save converted to UTF-16 gets its own bytes back.

#include <optional>
#include <set>
#include <string>

namespace qor {

class ScratchGfxPreset {
public:
    // Notes the file's state; made before the save.
    ScratchGfxPreset(std::wstring presetsFile, std::wstring name);
    ~ScratchGfxPreset() { Remove(); }
    ScratchGfxPreset(const ScratchGfxPreset&) = delete;
    ScratchGfxPreset& operator=(const ScratchGfxPreset&) = delete;

    // Once; later calls and the destructor do nothing more.
    void Remove();

private:
    std::wstring file_;
    std::wstring name_;
    bool existed_;
    std::optional<std::string> codePageBytes_;  // the user's file when it was not UTF-16
    std::set<std::wstring> backups_;
    bool removed_ = false;
};

}  // namespace qor
