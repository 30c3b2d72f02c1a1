#pragma once
// The sections of the selection, tree tool and effect editor checks, which share one report,
// one fixture folder and, for the first two, one fixture map in a swapped map tab.

#include <cstdint>
#include <ostream>
#include <string>

namespace qor {

class EditorApp;

// Renders the map view with the interface into the back buffer (no Present) and saves it as
// PNG at `path`. -1 when no frame or back buffer was available (nothing to report), else
// whether the picture was saved.
int CaptureViewWithInterface(EditorApp& app, const std::wstring& path);

// On the live fixture map holding the building (0), the tree (1) and the buried building (2).
void RunTreeToolChecks(EditorApp& app, std::ostream& report, const std::wstring& fixtureFolder, std::uint32_t treeId);

// Writes the effect editor's files (presets, saved effects, backups) only into the fixture folder.
void RunEffectEditorChecks(EditorApp& app, std::ostream& report, const std::wstring& fixtureFolder);

}  // namespace qor
