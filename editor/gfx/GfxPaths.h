#pragma once
// How the file names written in motion scripts, race data and the NPC list become existing
// files: under the asset root (after "vira work"), beside the referring file, or beside the
// current base model. The names come from game files and are judged as written: a candidate
// whose text leads to another machine, a device namespace or a device (under the asset root the
// part after "vira work", beside a file its file name), and any made of a name that holds a
// NUL, is never tested nor returned. The folders are WrittenPaths: the user's own (asset root,
// client root, the base model's folder) or ones made of other texts, and a name goes below one
// only through WrittenPath::Join, so that a path made of several texts is judged as put
// together and never gains a root that its folder did not have.

#include <string>
#include <string_view>

#include "core/WrittenPaths.h"
#include "editor/gfx/FolderListings.h"

namespace qor {

// A motion script's reference: asset root / the part after "vira work/", else motion folder /
// text, then motion folder / the file name; the first existing regular file, or empty.
std::wstring ResolveMsaPath(const WrittenPath& assetRoot, const WrittenPath& motionFolder, std::string_view text);

// A race data or NPC list reference. Tries asset root / the part after "vira work\", else
// folder / text; the text itself; asset root / text; folder / the file name. The first that
// exists (file or folder) wins; for a name other than .gr2 the same path as .dds is tried
// too. Nothing found: the first candidate. A candidate longer than any Windows path names
// nothing, so the result names nothing when the first one is that long.
WrittenPath ResolveGfxPath(FolderListings& files, const WrittenPath& assetRoot, const WrittenPath& folder,
                           const std::wstring& text);

// Which candidate ResolveGfxPath took, in two bytes: a caller that meets one text many times
// keeps it and makes the path again without asking the file system.
struct GfxPathPick {
    unsigned char candidate = 0;  // 0 to 3 in the order above; 0 also when none was found
    bool texture = false;         // with its extension replaced by ".dds"
};
WrittenPath ResolveGfxPath(FolderListings& files, const WrittenPath& assetRoot, const WrittenPath& folder,
                           const std::wstring& text, GfxPathPick& pick);
// The path that ResolveGfxPath answered with `pick` for the same arguments.
WrittenPath GfxPathOfPick(const WrittenPath& assetRoot, const WrittenPath& folder, const std::wstring& text,
                          GfxPathPick pick);
WrittenPath ResolveGfxPath(const WrittenPath& assetRoot, const WrittenPath& folder, const std::wstring& text);

// ResolveGfxPath, but with the class-folder rule on a reference into pc/<class>/ or
// pc2/<class>/ of the base model's own class is looked for in the base folder first.
WrittenPath ResolveMsmPath(FolderListings& files, bool classFolderRule, const WrittenPath& baseFolder,
                           const WrittenPath& assetRoot, const WrittenPath& folder, const std::wstring& text);
WrittenPath ResolveMsmPath(bool classFolderRule, const WrittenPath& baseFolder, const WrittenPath& assetRoot,
                           const WrittenPath& folder, const std::wstring& text);

// A path as these programs can open it: as it stands, or when it is longer than any path they
// can open, in the full form Windows would open it in (a path written with thousands of dot
// parts); nothing when even that is too long, or when it leaves the path's drive or share.
WrittenPath OpenablePath(FolderListings& files, WrittenPath path);

// The folder part of a path (without its last component), and its last component.
std::wstring FolderOfPath(const std::wstring& path);
std::wstring FileNameOfPath(const std::wstring& path);
// The folder of a path made of file texts: it names a folder only when the path names a file.
WrittenPath FolderOfPath(const WrittenPath& path);

}  // namespace qor
