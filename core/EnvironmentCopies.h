#pragma once
// The map's environment text and its copies. The save writes the environment into the map folder
// and into the file that Setting.txt names below it, and the editor may copy it into an output
// folder; each copy lies elsewhere, so each gets face names that resolve from where it lies to
// the files that the map's own Environment.msenv names.

#include <array>
#include <string>

#include "core/MapModel.h"

namespace qor {

// The folder of the copy that Setting.txt names after a save of the environment.
std::wstring SettingEnvironmentFolder(const std::wstring& mapFolder);

// Takes `text`, whose face names resolve from the map folder, as the document's environment and
// marks it changed; the copy that Setting.txt names gets its own text. The faces in `refused`
// (left empty in `text` because no text names them there) and those that the copy cannot name
// become the document's unwritable faces, so that the save refuses while they stand.
void TakeEnvironmentText(MapDocument& document, std::string text, const std::wstring& root,
                         const std::array<std::wstring, 6>& refused = {});

}  // namespace qor
