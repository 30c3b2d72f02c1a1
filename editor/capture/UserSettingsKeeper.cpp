#include "editor/capture/UserSettingsKeeper.h"

#include "editor/app/EditorApp.h"

namespace qor {

UserSettingsKeeper::UserSettingsKeeper(EditorApp& app) : app_(app), values_(TakeStoredSettings(app)) {}

UserSettingsKeeper::~UserSettingsKeeper() {
    try {
        PutBack();
    } catch (...) {
        // A destructor must not throw; what could be put back is.
    }
}

void UserSettingsKeeper::OpenPanels(bool left, bool right) {
    if (left) app_.LeftPanelExpanded = true;
    if (right) app_.RightPanelExpanded = true;
    app_.LayoutUi();
}

void UserSettingsKeeper::PutBack() {
    if (putBack_) return;
    putBack_ = true;
    // The map-list filters decide which maps the list shows.
    const bool listChanged = TakeStoredSettings(app_).flags != values_.flags;
    PutBackStoredSettings(app_, values_);
    app_.SaveSettings();
    if (listChanged) app_.RebuildLibraryList();
    app_.LayoutUi();
}

}  // namespace qor
