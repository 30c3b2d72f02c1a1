// The effect editor window and its preview. Not built yet: the window never opens.

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::OpenEffectEditor() {}
void EditorApp::OnEffectEditorCommand(int, int) {}
void EditorApp::RenderEffectEditorPreview() {}

// Called before every device reset and at exit, so it must tolerate nothing to release.
void EditorApp::ReleaseEffectEditorPreview() {
    if (EffectEditor.previewSwapChain != nullptr) EffectEditor.previewSwapChain->Release();
    EffectEditor.previewSwapChain = nullptr;
    if (EffectEditor.previewDepth != nullptr) EffectEditor.previewDepth->Release();
    EffectEditor.previewDepth = nullptr;
}

}  // namespace qor
