#pragma once
// The output folders of a map's products (server attribute file, map images, environment
// copy), next to the settings that name them.

#include <string>
#include <string_view>

#include "core/OutputFiles.h"

namespace qor {

class EditorApp;

// Whether a file at root\relativePath can be written without meeting an existing file or
// folder whose name differs from it only in case. False for a root that is not absolute
// (drive with separator, network or device path), an unsafe relative path, a component that
// exists in another case or as a link, a file where a folder is needed, and whatever cannot
// be read; true as soon as a folder on the way does not exist yet.
bool LowercasePathIsFree(const std::wstring& root, const std::wstring& relativePath);

// EditorApp::WriteMapOutput for a file whose pieces are held elsewhere (a DDS header and a
// locked surface), written without joining them.
bool WriteMapOutputPieces(const EditorApp& app, const std::wstring& relativeName, const OutputPieces& pieces,
                          const std::wstring& outputFolder, std::wstring& message);

}  // namespace qor
