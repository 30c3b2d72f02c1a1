#pragma once
// The checks run inside the test process: an editor without device or window, its capture
// and settings in a folder of the test, on a new 1 x 1 map there.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/WideText.h"
#include "core/MapCreation.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/capture/ScenarioRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor::test {

inline std::unique_ptr<EditorApp> AppOnUserMap(const TempFolder& folder) {
    auto app = MakeQuietApp();
    app->CapturePath = folder / L"shot.png";
    app->SettingsFolder = folder.Path();
    std::wstring message;
    EXPECT_TRUE(CreateMap(app->Document, folder / L"user_map", 1, 1, message)) << WideToUtf8(message);
    return app;
}

// The same editor drawing on the test's device (which must have one), with the capture data
// root as its assets: for scenarios that draw pictures and load effects.
inline std::unique_ptr<EditorApp> DrawingAppOnUserMap(const TempFolder& folder, TestDevice& device) {
    auto app = AppOnUserMap(folder);
    device.Get()->AddRef();  // the application releases its device
    app->Device = device.Get();
    app->MapRoot = CaptureDataRoot();
    return app;
}

}  // namespace qor::test
