// Outputs written beside a saved map. Not built yet: there are no output targets, so there
// is nothing to write.

#include "editor/app/EditorApp.h"

namespace qor {

bool EditorApp::ExportEnvironmentCopy(const MapDocument&, std::wstring&) { return true; }

}  // namespace qor
