#pragma once
// A hold on the saves of the settings and map favourites files: while one is held, those saves
// report success without writing, so a diagnostic run's clicks never carry its fake state into
// the user's files. Main thread only.

namespace qor {

bool UserFileSavesHeld();

class UserFileSaveHold {
public:
    UserFileSaveHold();
    ~UserFileSaveHold();
    UserFileSaveHold(const UserFileSaveHold&) = delete;
    UserFileSaveHold& operator=(const UserFileSaveHold&) = delete;

private:
    bool heldBefore_;
};

}  // namespace qor
