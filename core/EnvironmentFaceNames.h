#pragma once
// The skybox face names of an environment script (".msenv", ".env"): the one rule by which a
// name in such a file becomes a file, shared by the editor's reader, the export and every
// writer of the script, and the choice of the text that names a given file from where a copy
// of the script lies.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qor {

// The faces in file order: front, back, left, right, top, bottom.
constexpr std::array<const char*, 6> kSkyboxFaceKeys = {"frontfacefilename", "backfacefilename", "leftfacefilename",
                                                        "rightfacefilename", "topfacefilename",  "bottomfacefilename"};

// The message that refuses a save for a face that no text names where the script lies, before
// the face's file.
inline constexpr wchar_t kUnwritableSkyboxFace[] =
    L"Skybox-Texturpfad kann nicht in der ANSI-Codepage gespeichert werden: ";

// The face (0..5) that a lower-cased key of the "/skybox" block names; -1 for any other key.
int SkyboxFaceOfKey(std::string_view key);

// Where a face line's name stands: between the first and the last double quote of the line.
// False for a line with fewer than two, or with nothing between them.
bool QuotedFaceName(std::string_view line, std::size_t& start, std::size_t& length);

// The first existing regular file among: base joined with the name, the root joined with the
// part after "vira work\" (or the whole name), the name alone; each also tried with ".dds" for
// its extension. Empty when none exists. A name read from a file never leads to another machine
// or a device namespace; under the root only its part after the work folder is judged.
std::wstring ResolveEnvironmentFile(const std::wstring& root, const std::wstring& base, const std::wstring& name);

// The narrow text that names `file` in an environment script lying in `folder`, checked the way
// ResolveEnvironmentFile reads it there: `own` (the face's bytes as a file held them) when it
// names `file`; else the first of the full path and the path below the root (the other way round
// when there are bytes of its own), then the short form, whose exact code-page form does. Empty
// when none does: the name cannot be written there.
std::string EnvironmentFaceText(const std::wstring& file, const std::string& own, const std::wstring& root,
                                const std::wstring& folder);

// An environment text whose face names were rewritten for another folder.
struct RelocatedEnvironment {
    std::string text;
    // Per face, the file that no text names from the new folder; its name was left empty ("").
    std::array<std::wstring, 6> refusedFaces;

    // The first refused face's file; empty when every face was written.
    std::wstring FirstRefused() const;
};

// `text`, read from a script in `fromFolder`, for a script in `toFolder`: each face name that
// resolves from `fromFolder` gets the EnvironmentFaceText of its file for `toFolder` (its own
// bytes where they still name it); a name that resolves to nothing, and every other line, stays
// as it was.
RelocatedEnvironment RelocateEnvironmentText(std::string_view text, const std::wstring& root,
                                             const std::wstring& fromFolder, const std::wstring& toFolder);

}  // namespace qor
