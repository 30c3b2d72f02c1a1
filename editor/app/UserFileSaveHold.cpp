/*
 * Nested holds set one shared flag, and each destructor restores the value it found.
 */
#include "editor/app/UserFileSaveHold.h"

namespace qor {

namespace {
bool held = false;
}  // namespace

bool UserFileSavesHeld() { return held; }

UserFileSaveHold::UserFileSaveHold() : heldBefore_(held) { held = true; }

UserFileSaveHold::~UserFileSaveHold() { held = heldBefore_; }

}  // namespace qor
