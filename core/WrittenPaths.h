#pragma once
// Where text that a game or asset file writes becomes a path. Such text is judged here, once,
// as the file wrote it and before it is joined to any folder; a folder the user chose (the asset
// root, a client root, an output folder) is taken as chosen, a network share among them.
//
// A file that names another machine is never looked at: on Windows merely asking about
// \\host\share\x connects to that host and offers the user's sign-in, so a map pack from
// someone else could collect it. A reader gets a path from a file's text only through
// `PathWrittenInFile` or `WrittenPath::FromText`, and opens it only through `Openable()`.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace qor {

// Where the text's part after its first "vira work" and separator begins (any case, either
// separator); npos when it holds none. The formats that anchor a path at that folder drop what
// stands before it (a drive, a share) and place the rest under the asset root.
std::size_t AfterWorkFolderStart(std::wstring_view text);

// Whether the format that wrote the text anchors it at "vira work\".
enum class WorkFolderAnchor { kAnchored, kNotAnchored };

// The text, as the file wrote it, names no file here. Judged after the work folder when the
// format anchors there and the text holds it, else whole: a network root (two separators first:
// "\\host\share", "//host/share", "\\?\UNC\..."), a device namespace ("\\.\", "\\?\", "\??\"),
// a NUL or a device name.
bool WrittenTextNamesNoFile(std::wstring_view text, WorkFolderAnchor anchor);

// A path made from a game or asset file's text. `Shown()` is the path the text names: it is
// what is shown, saved and reported, whether or not it may be looked at. `Openable()` is the
// same path when it may be looked at, else empty, which every file call takes for "missing".
class WrittenPath {
public:
    WrittenPath() = default;

    // What a reader made of `text` by its own format's rule (`path`), judged by `text`.
    static WrittenPath FromText(std::wstring_view text, WorkFolderAnchor anchor, std::wstring path);
    // A path the user chose, or one the program made from such a folder and a name it found
    // there by listing it: never judged as a network path.
    static WrittenPath ChosenByUser(std::wstring path);

    // `name`, text of a game or asset file, below this path (JoinPath), judged as joined: no file
    // when this path names none, when `name` as written names none, or when the join has a
    // network root or device namespace that this path did not have. A reader goes below a judged
    // folder only through this.
    WrittenPath Join(std::wstring_view name) const;

    // `full`, the full form the system made of this path (GetFullPathNameW): it names a file only
    // when this path does and `full` keeps its root (FullFormKeepsRoot).
    WrittenPath MadeFull(std::wstring full) const;

    const std::wstring& Shown() const { return path_; }
    bool NamesFile() const { return namesFile_; }
    const std::wstring& Openable() const;

    bool operator==(const WrittenPath& other) const { return path_ == other.path_ && namesFile_ == other.namesFile_; }
    bool operator!=(const WrittenPath& other) const { return !(*this == other); }

private:
    WrittenPath(std::wstring path, bool namesFile) : path_(std::move(path)), namesFile_(namesFile) {}

    std::wstring path_;
    bool namesFile_ = false;
};

// Whether `full`, the full form the system made of `path`, lies on the drive or share that `path`
// names, both taken in full form (a text without a root of its own lies on the current folder's).
// The system folds ".." across the "UNC\host\share" or drive element of a "\\?\" path, so such a
// path made full can land on another share; a device namespace keeps no root.
bool FullFormKeepsRoot(std::wstring_view path, std::wstring_view full);

// The rule most formats name a file by (property, model, tree, effect and environment values):
// the part after the work folder joined to `root`; an absolute text (a drive letter, ':' and a
// separator, or a network root) as it is; any other text joined to `base`, or to `root` when
// `base` is empty. Separators stay as written.
WrittenPath PathWrittenInFile(std::wstring_view text, const std::wstring& root, const std::wstring& base);

}  // namespace qor
