#include "demo/DemoMapSketch.h"

#include <filesystem>
#include <system_error>

#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapSaving.h"

namespace qor {

bool WriteSketchedMap(DemoRootWriter& writer, const wchar_t* name, int sectors,
                      const std::function<void(MapSketch&)>& shape) {
    if (writer.Failed()) return false;
    const std::wstring folder = JoinPath(writer.Root(), name);
    MapDocument document;
    std::wstring message;
    if (!CreateMap(document, folder, sectors, sectors, message)) return writer.Fail(message + L" (" + folder + L")");
    document.LoadTextureSet(writer.Root());
    MapSketch sketch(document);
    shape(sketch);
    if (!SaveMap(document, message)) return writer.Fail(message + L" (" + folder + L")");
    // The save kept the flat files of the new map in a time-stamped backup folder; they are
    // of no use, and the stamp would make every demo root differ.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(folder) / L"_revizer_backup", error);
    if (error) return writer.Fail(L"Could not remove the backup folder of " + folder);
    return true;
}

}  // namespace qor
