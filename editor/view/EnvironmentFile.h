#pragma once
// The environment script (".msenv", ".env") as text: the reader of its keys and the writer that
// patches a loaded text in place. The blocks and the face names are the map core's.
// Nothing here touches the device; nothing throws for a file-system error.

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnvironmentBlocks.h"
#include "core/EnvironmentFaceNames.h"
#include "editor/view/MapEnvironment.h"

namespace qor {

// Reads the known keys of `text` into `environment`; every other line is ignored. A face line
// with a quoted name calls `faceName` (face 0..5, the text between the first and the last
// double quote) instead of changing the face itself.
void ReadEnvironmentText(std::string_view text, MapEnvironment& environment,
                         const std::function<void(int face, const std::string& quoted)>& faceName);

// Floats in fixed notation with six decimals, each followed by one blank.
std::string FormatFloats(const float* values, std::size_t count);
std::string FormatFloat4(const ColourFloats& colour);

// What an environment starts from when no text was loaded (CRLF line ends).
extern const std::string_view EnvironmentTemplate;

// The source text (or the template) with every known key rewritten from `environment`, missing
// keys and groups inserted, every other line kept as it was. `faceTexts` are the six face
// names as they go between the quotes.
std::string WriteEnvironmentText(const MapEnvironment& environment, const std::array<std::string, 6>& faceTexts);

}  // namespace qor
