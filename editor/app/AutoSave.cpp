// Auto-save of the open map tabs. Not built yet: auto-save is off and never saves.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::AutoSaveTick() {}

}  // namespace qor
