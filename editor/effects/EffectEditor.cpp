// The effect editor's preview resources, released before every device reset.

#include "editor/app/EditorApp.h"

namespace qor {

// Called before every device reset, at exit and when the editor closes, so it must tolerate
// nothing to release.
void EditorApp::ReleaseEffectEditorPreview() {
    if (EffectEditor.previewSwapChain != nullptr) EffectEditor.previewSwapChain->Release();
    EffectEditor.previewSwapChain = nullptr;
    if (EffectEditor.previewDepth != nullptr) EffectEditor.previewDepth->Release();
    EffectEditor.previewDepth = nullptr;
}

}  // namespace qor
