#include "demo/CaptureAssetRoot.h"

#include "demo/CaptureRootParts.h"
#include "demo/DemoRootParts.h"

namespace qor {

bool WriteCaptureAssetRoot(const std::wstring& folder, std::wstring& message) {
    if (!PrepareRootFolder(folder, message)) return false;
    DemoRootWriter writer(folder);
    // The demo root's parts without its maps, then what the scenarios name; the maps last,
    // since they read the texture set and the environment.
    const bool written = WriteDemoTerrainTextures(writer) && WriteDemoEnvironment(writer) &&
                         WriteDemoBuildings(writer) && WriteDemoTrees(writer) && WriteDemoEffects(writer) &&
                         WriteDemoProperties(writer) && WriteCaptureModels(writer) && WriteCaptureCharacter(writer) &&
                         WriteCaptureEffects(writer) && WriteCaptureTerrainMaps(writer) &&
                         WriteCaptureProperties(writer) && WriteCaptureHeights(writer) &&
                         WriteCaptureMaps(writer) && WriteCaptureWeaponEffects(writer) &&
                         WriteCaptureGfxClassTrees(writer) && WriteCaptureClientSkills(writer) &&
                         WriteCaptureClientEquipment(writer) && WriteCaptureClientRaceData(writer);
    message = written ? L"Capture assets written to " + folder : writer.Message();
    return written;
}

}  // namespace qor
