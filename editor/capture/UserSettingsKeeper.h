#pragma once
// The user's settings across a capture scenario: scenarios open the side panels they click in,
// and the editor's own handlers save the settings file on the way (panel toggles, the character
// button, a new map switching the list to the own maps). The keeper puts the user's values back
// into memory and into the settings file, also when a check throws.

#include "editor/app/SettingsFile.h"

namespace qor {

class EditorApp;

class UserSettingsKeeper {
public:
    // Takes the values the settings file holds for the editor as it is now.
    explicit UserSettingsKeeper(EditorApp& app);
    // Puts them back unless PutBack already did; never throws.
    ~UserSettingsKeeper();
    UserSettingsKeeper(const UserSettingsKeeper&) = delete;
    UserSettingsKeeper& operator=(const UserSettingsKeeper&) = delete;

    // Expands the named side panels and lays the interface out; the other panel stays as it is.
    void OpenPanels(bool left, bool right);
    // The user's values back, the settings file saved with them, the map list and the layout
    // redone for them. Once; later calls and the destructor do nothing more.
    void PutBack();

private:
    EditorApp& app_;
    StoredSettingValues values_;
    bool putBack_ = false;
};

}  // namespace qor
