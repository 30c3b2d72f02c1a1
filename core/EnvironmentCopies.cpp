/*
 * Stores a freshly read environment script in the document, together with a copy relocated into
 * the map's environment folder.
 */
#include "core/EnvironmentCopies.h"

#include <utility>

#include "core/EnvironmentFaceNames.h"
#include "core/FileIo.h"

namespace qor {

std::wstring SettingEnvironmentFolder(const std::wstring& mapFolder) { return JoinPath(mapFolder, L"environment"); }

void TakeEnvironmentText(MapDocument& document, std::string text, const std::wstring& root,
                         const std::array<std::wstring, 6>& refused) {
    // The relocation reads text before it is moved into the document below.
    RelocatedEnvironment copy =
        RelocateEnvironmentText(text, root, document.folderPath, SettingEnvironmentFolder(document.folderPath));
    for (std::size_t face = 0; face < refused.size(); ++face) {
        // A face refused by the caller wins over the copy's own refusal for that face.
        document.unwritableSkyboxFaces[face] = refused[face].empty() ? copy.refusedFaces[face] : refused[face];
    }
    document.environmentText = std::move(text);
    document.environmentCopyText = std::move(copy.text);
    document.environmentChanged = true;
}

}  // namespace qor
