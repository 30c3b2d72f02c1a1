#pragma once
// The group and list blocks of an environment script (".msenv", ".env") while its text is
// walked line by line: shared by the editor's reader and writer and by the rewriting of the
// script's face names, so that all of them see the same key at the same line.

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace qor {

// The open blocks of the group syntax. Keys and block names are lower-cased; a block inside a
// "list" block counts as a list block.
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

}  // namespace qor
