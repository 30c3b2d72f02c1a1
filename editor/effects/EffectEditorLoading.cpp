// Loading a script into the effect editor and bringing its state in line with the preview.

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::RefreshEffectEditor() {
    if (EffectEditor.previewEffect != nullptr) EffectEditor.previewEffect->SetAdjustment(EffectEditor.adjustment);
}

bool EditorApp::LoadEffectIntoEditor(const std::wstring& path, std::wstring& message) {
    MseDocument document;
    if (!document.Read(path, message)) return false;
    std::unique_ptr<MseEffect> effect = MakeMseEffect();
    // The preview never switches to an effect that draws nothing.
    if (!effect->Load(Device, path, MapRoot)) {
        message = L"Keine darstellbaren Effekt-Assets gefunden. Bisheriger Effekt bleibt geladen.";
        return false;
    }
    EffectEditor.document = std::move(document);
    EffectEditor.previewEffect = std::move(effect);
    EffectEditor.adjustment = EffectAdjustment();
    EffectEditor.dirty = false;
    EffectEditor.previewZoom = 1.0f;
    EffectEditor.previewDistance = std::max(30.0f, 3.1f * EffectEditor.previewEffect->DisplayRadius());
    RefreshEffectEditor();
    message = L"MSE geladen · Quelle unverändert.";
    return true;
}

}  // namespace qor
