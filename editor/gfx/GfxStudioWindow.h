#pragma once
// What the GFX studio looks for when it opens.

#include <windows.h>

#include <string>

namespace qor {

// The npclist.txt that the opening reads: the first regular file of client root, asset root and
// program folder, in that order. An empty folder is not tried (a bare name would be looked for
// in the working folder). Empty when there is none.
std::wstring FindNpcListFile(const std::wstring& clientRoot, const std::wstring& assetRoot,
                             const std::wstring& programFolder);

// The studio's outer rectangle: at most 680 x 740, centred on the owner's outer rectangle
// (halves rounded toward zero), then moved inside the work area.
RECT PlaceGfxStudio(const RECT& workArea, const RECT& owner);

}  // namespace qor
