#pragma once
// Reloading the object library from inside a pass that owns the device.

namespace qor {

class EditorApp;

// EditorApp::ReloadAssetCatalogue without the frame that shows its status: a pass that owns
// the device (the shadow bake) shows its own progress, and a frame drawn inside it would leave
// the frame's viewport, matrices and states behind.
void ReloadAssetCatalogueWithoutFrame(EditorApp& app, bool forgetResults);

}  // namespace qor
