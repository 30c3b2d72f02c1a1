#pragma once
// The environment script (".msenv", ".env") as text: the group and list reader, the name
// resolver for the files it names, and the writer that patches a loaded text in place.
// Nothing here touches the device; nothing throws for a file-system error.

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/view/MapEnvironment.h"

namespace qor {

// The faces in file order: front, back, left, right, top, bottom.
constexpr std::array<const char*, 6> kSkyboxFaceKeys = {"frontfacefilename", "backfacefilename",
                                                        "leftfacefilename",  "rightfacefilename",
                                                        "topfacefilename",   "bottomfacefilename"};

// The open blocks of the group syntax while a text is walked line by line. Keys and block
// names are lower-cased; a block inside a "list" block counts as a list block.
class EnvironmentBlocks {
public:
    // Takes the line's first word, lower-cased, and leaves `words` after it.
    static std::string FirstWord(std::istringstream& words);
    // "group" and "list" announce a block, "{" opens it, "}" closes the innermost one (none at
    // top level); false, and nothing changed, for any other word.
    bool Take(const std::string& word, std::istringstream& words);
    // "/" followed by the open names joined by "/"; empty at top level. Kept as blocks open
    // and close, so that a deeply nested text costs no rebuilding per line.
    const std::string& Path() const { return path_; }
    std::size_t Depth() const { return names_.size(); }
    bool AtTopLevel() const { return names_.empty(); }
    bool InList() const { return lists_ != 0; }

private:
    std::vector<std::string> names_;
    std::string path_;
    std::vector<bool> isList_;
    int lists_ = 0;
    std::string pending_;
    bool pendingList_ = false;
};

// The first existing regular file among: base joined with the name, the root joined with the
// part after "vira work\" (or the whole name), the name alone; each also tried with ".dds" for
// its extension. Empty when none exists. A name read from a file never leads to another machine
// or a device namespace; under the root only its part after the work folder is judged.
std::wstring ResolveEnvironmentFile(const std::wstring& root, const std::wstring& base, const std::wstring& name);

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
