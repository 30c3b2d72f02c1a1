#pragma once
// An application object for tests inside the test process.

#include <memory>

#include "editor/app/EditorApp.h"

namespace qor {

// A job path keeps the settings file next to the test program untouched at destruction, and
// leaves every message box unshown (AskUser takes the job-mode answer).
inline std::unique_ptr<EditorApp> MakeQuietApp() {
    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";
    return app;
}

}  // namespace qor
