// Stand-in of the NPC catalogue's reader: it reads nothing yet and leaves the catalogue empty.
// The catalogue's own files replace this one.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::LoadNpcList(const std::wstring&) { NpcCatalogue.clear(); }

}  // namespace qor
