// Loading a script into the effect editor with its live preview.

#include <algorithm>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/effects/EffectEditorWindow.h"

namespace qor {

bool EditorApp::LoadEffectIntoEditor(const std::wstring& path, std::wstring& message) {
    MseDocument document;
    if (!document.Read(path, message)) return false;
    std::unique_ptr<MseEffect> effect = MakeMseEffect();
    // The preview never switches to an effect that draws nothing.
    if (!effect->Load(Device, path, MapRoot) || !effect->HasDrawableContent()) {
        message = L"Keine darstellbaren Effekt-Assets gefunden. Bisheriger Effekt bleibt geladen.";
        return false;
    }
    EffectEditorState& state = EffectEditor;
    state.document = std::move(document);
    state.previewEffect = std::move(effect);
    state.adjustment = EffectAdjustment();
    state.dirty = false;
    state.previewClock = 0.0f;
    state.previewZoom = 1.0f;
    state.framingCountdown = 3;
    // The default adjustment scales nothing, so the centre stands as it is.
    state.previewTarget = state.previewEffect->boundsCentre;
    state.previewDistance = std::max(30.0f, 3.1f * state.previewEffect->DisplayRadius());
    state.lastClockSample = SteadyNanoseconds();
    RefreshEffectEditor();
    message = L"MSE geladen \u00b7 Quelle unver\u00e4ndert.";
    if (state.window != nullptr) SetDlgItemTextTranslated(state.window, kEffectStatus, message.c_str());
    return true;
}

}  // namespace qor
