#pragma once
// The selected map objects of the active tab, with the state of a box selection.

#include <cstdint>
#include <unordered_set>

namespace qor {

using IdSet = std::unordered_set<std::int32_t>;

struct ObjectSelection {
    int primary = -1;
    IdSet selected;
    bool boxActive = false;
    bool boxAdditive = false;  // Ctrl at the press: the box adds to selectionAtBoxStart
    int picked = -1;
    int boxStartX = 0, boxStartY = 0;
    int boxCurrentX = 0, boxCurrentY = 0;
    IdSet selectionAtBoxStart;

    // Run after every change of the set: the picked object stays primary while it is selected,
    // otherwise the first element in iteration order, or none.
    void SettlePrimary() {
        if (picked >= 0 && selected.count(picked) != 0) {
            primary = picked;
        } else {
            primary = selected.empty() ? -1 : *selected.begin();
        }
    }

    void Clear() {
        selected.clear();
        primary = -1;
        boxActive = false;
    }
};

}  // namespace qor
