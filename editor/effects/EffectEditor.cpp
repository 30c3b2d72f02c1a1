// The effect editor's preview resources, released before every device reset.

#include "editor/app/EditorApp.h"

namespace qor {

// Called before every device reset, at exit and when the editor closes, so it must tolerate
// nothing to release.
void EditorApp::ReleaseEffectEditorPreview() {
    EffectEditorState& state = EffectEditor;
    for (IDirect3DSurface9** surface : {&state.previewSurface, &state.previewDepth, &state.previewReadback}) {
        if (*surface != nullptr) (*surface)->Release();
        *surface = nullptr;
    }
    if (state.previewPicture != nullptr) DeleteObject(state.previewPicture);
    state.previewPicture = nullptr;
    state.previewPixels = nullptr;
}

}  // namespace qor
