// The Direct3D 9 device on the main window, the interface fonts, reset and release.

#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"

namespace qor {

namespace {

HFONT CreateInterfaceFont(int height, int weight) {
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
}

void DeleteFont(HFONT& font) {
    if (font != nullptr) DeleteObject(font);
    font = nullptr;
}

}  // namespace

// What exists after a failure stays for ReleaseDeviceResources.
bool EditorApp::CreateDevice() {
    if (Direct3D == nullptr) Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (Direct3D == nullptr) return false;

    PresentParameters = D3DPRESENT_PARAMETERS{};
    PresentParameters.BackBufferFormat = D3DFMT_UNKNOWN;
    PresentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    PresentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    PresentParameters.Windowed = TRUE;
    PresentParameters.EnableAutoDepthStencil = TRUE;
    PresentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    PresentParameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;

    for (DWORD processing :
         {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING}) {
        // A failed attempt may have written the back buffer size: start each one afresh.
        D3DPRESENT_PARAMETERS parameters = PresentParameters;
        if (SUCCEEDED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, MainWindow, processing, &parameters,
                                             &Device))) {
            PresentParameters = parameters;
            break;
        }
        Device = nullptr;
    }
    if (Device == nullptr) return false;

    LargeFont = CreateInterfaceFont(36, 600);
    MediumFont = CreateInterfaceFont(28, 400);
    SmallFont = CreateInterfaceFont(22, 400);
    return LargeFont != nullptr && MediumFont != nullptr && SmallFont != nullptr;
}

bool EditorApp::ResetDevice() {
    if (Device == nullptr || Minimised) return false;
    // Default-pool resources must go before a reset; their owners make them again on use.
    ReleaseThumbnailTextures();
    ReleaseEffectEditorPreview();
    ReleasePickBuffers();
    PresentParameters.BackBufferWidth = static_cast<UINT>(ClientWidth);
    PresentParameters.BackBufferHeight = static_cast<UINT>(ClientHeight);
    return SUCCEEDED(Device->Reset(&PresentParameters));
}

// Safe after a failed or partial CreateDevice and when called twice.
void EditorApp::ReleaseDeviceResources() {
    Banners.Stop();
    Banners.ReleaseTextures();
    EffectChecks.Stop();
    ReleaseThumbnailTextures();
    ReleaseSectorMeshes();
    ReleaseTerrainTextures();
    ReleaseAssetPreviews();
    ClearSceneModels();
    CharacterHair.Release();
    CharacterBody.Release();
    CharacterLoaded = false;
    EffectEditor.previewEffect.reset();
    ReleaseEffectEditorPreview();
    ReleasePickBuffers();
    ResetEnvironment();
    GfxCharacter.reset();
    GfxFigures.clear();
    for (MapTab& tab : Tabs) tab.gfxFigures.clear();
    ReleaseTextTextures();
    DeleteFont(MediumFont);
    DeleteFont(SmallFont);
    DeleteFont(LargeFont);
    ReleaseInterface(Device);
    ReleaseInterface(Direct3D);
}

}  // namespace qor
