#pragma once
// Replaces where short path forms come from for one scope, so that tests can give a file
// that has no short form, or one that does not convert to the ANSI code page.

#include "core/NarrowPaths.h"

namespace qor::test {

class ScopedShortPathSource {
public:
    explicit ScopedShortPathSource(ShortPathSource source) : previous_(SetShortPathSource(source)) {}
    ~ScopedShortPathSource() { SetShortPathSource(previous_); }
    ScopedShortPathSource(const ScopedShortPathSource&) = delete;
    ScopedShortPathSource& operator=(const ScopedShortPathSource&) = delete;

private:
    ShortPathSource previous_;
};

// A file system without short forms.
inline std::wstring NoShortPath(const std::wstring&) { return {}; }

}  // namespace qor::test
