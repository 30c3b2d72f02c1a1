#pragma once
// An EditorApp with a real device on a hidden window, running job lines against a map: the
// job's steps in the test process, so that view switches and the live map can be set.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

class MapViewJob : public testing::Test {
protected:
    void SetUp() override {
        app_->MainWindow = CreateWindowExW(0, L"STATIC", L"map view test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(app_->CreateDevice());
    }
    void TearDown() override {
        app_->ReleaseDeviceResources();
        DestroyWindow(app_->MainWindow);
        app_->MainWindow = nullptr;
    }

    // Runs "map" and the given lines; returns the result text.
    std::string Run(const std::wstring& map, const std::string& lines, int expectedExit = 0) {
        const std::wstring job = folder_ / L"view.job";
        EXPECT_TRUE(WriteFileBytes(job, "map=" + WideToUtf8(map) + "\n" + lines));
        app_->JobPath = job;
        EXPECT_EQ(app_->RunJob(), expectedExit);
        return ReadFileBytes(job + L".result.json");
    }

    std::string Png(const wchar_t* name) { return WideToUtf8(folder_ / name); }

    TempFolder folder_;
    std::unique_ptr<EditorApp> app_ = std::make_unique<EditorApp>();
};

}  // namespace qor::test
