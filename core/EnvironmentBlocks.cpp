/*
 * Keeps the open-block stack in step while lines are read: announced names wait in pending_ until
 * "{" pushes them onto names_, path_ and isList_.
 */
#include "core/EnvironmentBlocks.h"

#include "core/TextHelpers.h"

namespace qor {

std::string EnvironmentBlocks::FirstWord(std::istringstream& words) {
    std::string word;
    words >> word;
    return ToLowerNarrow(word);
}

bool EnvironmentBlocks::Take(const std::string& word, std::istringstream& words) {
    if (word == "group" || word == "list") {
        pending_ = FirstWord(words);
        pendingList_ = word == "list";
    } else if (word == "{") {
        path_ += '/';
        path_ += pending_;
        names_.push_back(pending_);
        // A block inside any list block inherits list status, and lists_ counts these entries so
        // that InList needs no scan.
        isList_.push_back(pendingList_ || InList());
        lists_ += isList_.back() ? 1 : 0;
        pending_.clear();
        pendingList_ = false;
    } else if (word == "}") {
        // A stray "}" at top level is taken and ignored.
        if (names_.empty()) return true;
        lists_ -= isList_.back() ? 1 : 0;
        path_.resize(path_.size() - names_.back().size() - 1);
        names_.pop_back();
        isList_.pop_back();
    } else {
        return false;
    }
    return true;
}

}  // namespace qor
