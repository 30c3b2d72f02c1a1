#include "editor/gfx/GfxActor.h"

namespace qor {

GfxActor::~GfxActor() = default;

}  // namespace qor
