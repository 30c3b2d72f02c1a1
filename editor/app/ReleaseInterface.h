#pragma once
// Releases a Direct3D or COM interface and sets its pointer to null; null is skipped, so a
// release may run twice or after a partial start-up.

namespace qor {

template <typename Interface>
void ReleaseInterface(Interface*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace qor
