#pragma once
// The GFX studio's assembled figures. Not built yet: a figure holds only the set-up it was
// built from.

#include "editor/gfx/GfxState.h"

namespace qor {

class GfxActor {
public:
    GfxActor() = default;
    ~GfxActor();
    GfxActor(const GfxActor&) = delete;
    GfxActor& operator=(const GfxActor&) = delete;

    GfxState State;
};

}  // namespace qor
