#include "core/EnvironmentFaceNames.h"

#include <sstream>
#include <unordered_map>
#include <utility>

#include "core/EnvironmentBlocks.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/NarrowPaths.h"
#include "core/NumberText.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAbsolute(const std::wstring& name) {
    return (name.size() >= 3 && name[1] == L':' && IsSeparator(name[2])) || (!name.empty() && IsSeparator(name[0]));
}

// The usual path rule: an absolute name replaces the folder.
std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || IsAbsolute(name) ? name : JoinPath(folder, name);
}

// The candidate, or the candidate with ".dds" for its extension, when that is a regular file;
// empty for a candidate that may not be looked at.
std::wstring ExistingForm(const WrittenPath& written) {
    const std::wstring& candidate = written.Openable();
    if (candidate.empty()) return {};
    if (IsRegularFile(candidate)) return candidate;
    const std::size_t nameStart = candidate.find_last_of(L"\\/:") + 1;
    const std::size_t dot = candidate.rfind(L'.');
    const std::wstring stem = dot == std::wstring::npos || dot <= nameStart ? candidate : candidate.substr(0, dot);
    const std::wstring dds = stem + L".dds";
    return IsRegularFile(dds) ? dds : std::wstring();
}

// Paths compared as Windows compares names: ASCII case and either separator alike.
std::wstring Comparable(std::wstring path) {
    for (wchar_t& c : path) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c == L'/') c = L'\\';
    }
    return path;
}

// Whether `text`, written into a script in `folder`, reads back there as `file`.
bool NamesFileFrom(const std::string& text, const std::wstring& file, const std::wstring& root,
                   const std::wstring& folder) {
    if (text.empty()) return false;
    const std::wstring resolved = ResolveEnvironmentFile(root, folder, AnsiToWideWithFallback(text));
    // A short form resolves to its own spelling: the file decides, not the text.
    return !resolved.empty() && (Comparable(resolved) == Comparable(file) || NamesSameFile(resolved, file));
}

}  // namespace

int SkyboxFaceOfKey(std::string_view key) {
    for (std::size_t face = 0; face < kSkyboxFaceKeys.size(); ++face) {
        if (key == kSkyboxFaceKeys[face]) return static_cast<int>(face);
    }
    return -1;
}

bool QuotedFaceName(std::string_view line, std::size_t& start, std::size_t& length) {
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    if (first == std::string_view::npos || last <= first + 1) return false;
    start = first + 1;
    length = last - first - 1;
    return true;
}

std::wstring ResolveEnvironmentFile(const std::wstring& root, const std::wstring& base, const std::wstring& name) {
    std::wstring slashed = name;
    for (wchar_t& c : slashed) {
        if (c == L'/') c = L'\\';
    }
    // The same anchor the judgement below uses.
    const std::size_t found = AfterWorkFolderStart(slashed);
    const std::wstring relative = found == std::wstring::npos ? slashed : slashed.substr(found);
    if (slashed.empty()) return {};
    // The name is judged as the file wrote it; under the root only its part after the work
    // folder, which drops a drive or share written before it.
    const WrittenPath candidates[] = {
        WrittenPath::FromText(slashed, WorkFolderAnchor::kNotAnchored, Joined(base, slashed)),
        WrittenPath::FromText(slashed, WorkFolderAnchor::kAnchored, Joined(root, relative)),
        WrittenPath::FromText(slashed, WorkFolderAnchor::kNotAnchored, slashed),
    };
    for (const WrittenPath& candidate : candidates) {
        std::wstring existing = ExistingForm(candidate);
        if (!existing.empty()) return existing;
    }
    return {};
}

std::string EnvironmentFaceText(const std::wstring& file, const std::string& own, const std::wstring& root,
                                const std::wstring& folder) {
    // Bytes that still name the file stay as they are, so that a face nobody changed keeps them.
    if (NamesFileFrom(own, file, root, folder)) return own;
    // A form is written only when the script's reader, from where the script lies, finds the
    // file by it: the right bytes alone may still name another file (a root's file of the same
    // name, or a file beside the script).
    // A chosen file is written as its path; a name carried over from another folder prefers the
    // path below the root, which moves with the client.
    std::array<std::wstring, 2> forms = {file, LexicallyBelow(file, root)};
    if (!own.empty()) std::swap(forms[0], forms[1]);
    for (const std::wstring& form : forms) {
        if (form.empty()) continue;
        std::string text = NarrowNameForFile({form});
        if (NamesFileFrom(text, file, root, folder)) return text;
    }
    std::string shortForm = NarrowNameForFile({}, file);
    return NamesFileFrom(shortForm, file, root, folder) ? shortForm : std::string();
}

std::wstring RelocatedEnvironment::FirstRefused() const {
    for (const std::wstring& file : refusedFaces) {
        if (!file.empty()) return file;
    }
    return {};
}

RelocatedEnvironment RelocateEnvironmentText(std::string_view text, const std::wstring& root,
                                             const std::wstring& fromFolder, const std::wstring& toFolder) {
    RelocatedEnvironment relocated;
    relocated.text.reserve(text.size());
    EnvironmentBlocks blocks;
    std::unordered_map<std::string, std::pair<std::wstring, std::string>> names;  // file and text of a name
    for (const TextLine& line : SplitLinesKeepingEnds(text)) {
        // The lines the environment reader takes a face from, and only those.
        std::istringstream words{CapNumberRuns(line.text)};
        const std::string word = EnvironmentBlocks::FirstWord(words);
        const bool keyLine = !word.empty() && word[0] != '#' && !blocks.Take(word, words);
        const int face = keyLine && !blocks.InList() && blocks.Path() == "/skybox" ? SkyboxFaceOfKey(word) : -1;
        std::size_t start = 0;
        std::size_t length = 0;
        if (face < 0 || !QuotedFaceName(line.text, start, length)) {
            relocated.text.append(line.text);
            continue;
        }
        const std::string own(line.text.substr(start, length));
        // A script may name one file on many lines: each name asks the file system once.
        auto known = names.find(own);
        if (known == names.end()) {
            std::wstring file = ResolveEnvironmentFile(root, fromFolder, AnsiToWideWithFallback(own));
            std::string named = file.empty() ? own : EnvironmentFaceText(file, own, root, toFolder);
            known = names.emplace(own, std::make_pair(std::move(file), std::move(named))).first;
        }
        const std::wstring& file = known->second.first;
        const std::string& written = known->second.second;
        // The reader takes a face from its last line that names a file; a refusal stands until
        // such a line overrules it.
        if (!file.empty()) relocated.refusedFaces[static_cast<std::size_t>(face)] = written.empty() ? file : L"";
        relocated.text.append(line.text.substr(0, start));
        relocated.text += written;
        relocated.text.append(line.text.substr(start + length));
    }
    return relocated;
}

}  // namespace qor
