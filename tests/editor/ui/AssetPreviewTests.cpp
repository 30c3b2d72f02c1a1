// The library's live preview: a selected model, tree or effect is loaded with a real device
// and its status line, and each selection drops the one before.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/WideText.h"
#include "demo/DemoAssetRoot.h"
#include "demo/DemoImages.h"
#include "tests/editor/view/MapViewJobFixture.h"

namespace qor {
namespace {

using AssetPreview = test::MapViewJob;

// Returns the index of the first catalogue entry whose lower-cased model path ends with the given
// extension, or -1 if none does. Only the path is lower-cased, so the extension must be passed in
// lower case. The path must be longer than the extension, so a path that is nothing but ".gr2"
// does not match.
int FirstWithExtension(const AssetCatalogue& catalogue, const std::wstring& extension) {
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        const std::wstring path = ToLowerCase(catalogue.entries[i].modelPath);
        if (path.size() > extension.size() && path.substr(path.size() - extension.size()) == extension) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(AssetPreview, EachKindLoadsItsOwnPreview) {
    const std::wstring root = folder_ / L"assets";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << WideToUtf8(message);
    app_->MapRoot = root;
    ASSERT_TRUE(app_->Catalogue.Load(root, folder_ / L"DivozeFavorites.txt", message, false));
    const AssetCatalogue& catalogue = app_->Catalogue;
    const int model = FirstWithExtension(catalogue, L".gr2");
    const int tree = FirstWithExtension(catalogue, L".spt");
    const int effect = FirstWithExtension(catalogue, L".mse");
    ASSERT_GE(model, 0);
    ASSERT_GE(tree, 0);
    ASSERT_GE(effect, 0);
    // Captures the catalogue by reference, so it also sees entries that are pushed onto
    // app_->Catalogue later in the test.
    const auto name = [&](int position) { return catalogue.entries[static_cast<std::size_t>(position)].name; };

    app_->SelectLibraryItem(model);
    EXPECT_EQ(app_->SelectedObjectRow, model);
    EXPECT_TRUE(app_->PreviewModel.IsLoaded());
    // The status text must match character for character, including the bullet and the two spaces
    // around it.
    EXPECT_EQ(app_->StatusText, L"Preview: " + name(model) + L"  \u2022  Doppelklick = Favorit");

    app_->SelectLibraryItem(tree);
    // Selecting the tree unloads the model, so only one preview kind is live at a time.
    EXPECT_FALSE(app_->PreviewModel.IsLoaded());
    EXPECT_NE(app_->PreviewTree, nullptr);
    EXPECT_EQ(app_->StatusText, L"SPT-Baum: " + name(tree) + L" \u00B7 Rad: Zoom \u00B7 Rechtsdrag: drehen");

    app_->SelectLibraryItem(effect);
    EXPECT_EQ(app_->PreviewTree, nullptr);
    EXPECT_NE(app_->PreviewEffect, nullptr);
    EXPECT_EQ(app_->StatusText,
              L"Effekt-Preview: " + name(effect) + L" \u00B7 Mausrad: Zoom \u00B7 Rechtsdrag: drehen");

    // Outside the catalogue: nothing changes.
    app_->SelectLibraryItem(static_cast<int>(catalogue.entries.size()));
    // Both the index equal to entries.size() and -1 are rejected, so the row and the effect
    // preview chosen earlier stay in place.
    app_->SelectLibraryItem(-1);
    EXPECT_EQ(app_->SelectedObjectRow, effect);
    EXPECT_NE(app_->PreviewEffect, nullptr);

    // A model that cannot be read: its name and the loader's error.
    AssetEntry broken = catalogue.entries[static_cast<std::size_t>(model)];
    broken.name = L"Broken";
    broken.modelPath = folder_ / L"broken.gr2";
    ASSERT_TRUE(test::WriteFileBytes(broken.modelPath, "not a model"));
    app_->Catalogue.entries.push_back(broken);
    // catalogue refers to app_->Catalogue, so its size already counts the pushed entry, and size -
    // 1 is the broken entry.
    app_->SelectLibraryItem(static_cast<int>(catalogue.entries.size()) - 1);
    EXPECT_FALSE(app_->HasAssetPreview());
    // rfind with position 0 tests for a prefix. The size check below needs more than the 8
    // characters of "Broken: ", so the loader's error text cannot be empty.
    EXPECT_EQ(app_->StatusText.rfind(L"Broken: ", 0), 0u) << WideToUtf8(app_->StatusText);
    EXPECT_GT(app_->StatusText.size(), 8u);
}

// One missing thumbnail of a visible row per frame: a model, a tree, then an effect that has
// none goes into the failed set; all are made again after a release.
TEST_F(AssetPreview, ThumbnailCacheGrowsByOnePerFrame) {
    const std::wstring root = folder_ / L"assets";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << WideToUtf8(message);
    ASSERT_TRUE(app_->Catalogue.Load(root, folder_ / L"DivozeFavorites.txt", message, false));
    const int model = FirstWithExtension(app_->Catalogue, L".gr2");
    const int tree = FirstWithExtension(app_->Catalogue, L".spt");
    const int effect = FirstWithExtension(app_->Catalogue, L".mse");
    app_->LibraryTab = 1;
    app_->ObjectRows = {model, tree, effect};
    app_->FirstVisibleRow = 0;
    // A 2000-unit-high panel makes LibraryVisibleRows at least 3, so all three rows count as
    // visible.
    app_->LeftPanelRect = UiRect{0.0f, 0.0f, 300.0f, 2000.0f};  // room for every row
    ASSERT_GE(app_->LibraryVisibleRows(), 3);

    // Frame 1 caches the model and frame 2 the tree. Frame 3 tries the effect, which has no
    // thumbnail, so the effect goes into the failed set and the size stays 2. Frame 4 finds
    // nothing left to make.
    const std::size_t sizes[] = {1, 2, 2, 2};
    for (const std::size_t size : sizes) {
        app_->RenderNextThumbnail();
        EXPECT_EQ(app_->ThumbnailCache.size(), size);
    }
    EXPECT_EQ(app_->FailedThumbnails.size(), 1u);
    const auto cached =
        app_->ThumbnailCache.find(ToLowerCase(app_->Catalogue.entries[static_cast<std::size_t>(tree)].modelPath));
    ASSERT_NE(cached, app_->ThumbnailCache.end());
    // Level 0 of the tree's thumbnail is checked to be 64 wide and in D3DPOOL_DEFAULT.
    // Default-pool textures must be released before a D3D9 device reset, which is why the release
    // step below exists.
    D3DSURFACE_DESC desc{};
    ASSERT_TRUE(SUCCEEDED(cached->second->GetLevelDesc(0, &desc)));
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);

    app_->ReleaseThumbnailTextures();
    EXPECT_TRUE(app_->ThumbnailCache.empty());
    // After the release the cache starts empty, and one frame again adds exactly one thumbnail.
    app_->RenderNextThumbnail();
    EXPECT_EQ(app_->ThumbnailCache.size(), 1u);
}

// An effect that loads but draws nothing is answered by the validator, loses its preview and
// its selection and leaves the effects list; leaving the list ends the queue.
TEST_F(AssetPreview, EffectsThatDrawNothingLeaveTheList) {
    const std::wstring root = folder_ / L"assets";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << WideToUtf8(message);
    app_->MapRoot = root;
    ASSERT_TRUE(app_->Catalogue.Load(root, folder_ / L"DivozeFavorites.txt", message, false));
    const int effect = FirstWithExtension(app_->Catalogue, L".mse");
    ASSERT_GE(effect, 0);
    // Writes a 4x4 single-colour DDS so that the effect below finds its texture and loads.
    ASSERT_TRUE(test::WriteFileBytes(
        folder_ / L"unseen\\a.dds", EncodeDds(4, 4, [](float, float, int, int) { return Rgba{200, 100, 50, 255}; })));
    // A particle effect that parses and names a.dds, with a single TimeEventAlpha entry of 0.0
    // 0.0.
    ASSERT_TRUE(test::WriteFileBytes(folder_ / L"unseen\\unseen.mse",
                                     "Group Particle\r\n{\r\n    Group EmitterProperty\r\n    {\r\n    }\r\n"
                                     "    Group ParticleProperty\r\n    {\r\n"
                                     "        List TimeEventAlpha\r\n        {\r\n            0.0 0.0\r\n        }\r\n"
                                     "        List TextureFiles\r\n        {\r\n            \"a.dds\"\r\n        }\r\n"
                                     "    }\r\n}\r\n"));
    // Copies a real effect entry so only the name and the path differ.
    AssetEntry unseen = app_->Catalogue.entries[static_cast<std::size_t>(effect)];
    unseen.name = L"Unseen";
    unseen.modelPath = folder_ / L"unseen\\unseen.mse";
    app_->Catalogue.entries.push_back(unseen);
    const int position = static_cast<int>(app_->Catalogue.entries.size()) - 1;
    // Results are keyed by the lower-cased path, in the same way as the thumbnail cache.
    const std::wstring key = ToLowerCase(unseen.modelPath);

    app_->LibraryTab = 1;
    app_->EffectsOnlyFilter = true;
    app_->LeftPanelExpanded = true;
    // With the effects filter on, the list is rebuilt, and the new entry must be one of its rows
    // before it is selected.
    app_->RebuildLibraryList();
    ASSERT_NE(std::find(app_->ObjectRows.begin(), app_->ObjectRows.end(), position), app_->ObjectRows.end());
    app_->SelectLibraryItem(position);
    ASSERT_NE(app_->PreviewEffect, nullptr) << "it loads";

    // The validator answers asynchronously. Each UpdateEffectValidation call collects results,
    // polled every 10 ms for up to 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (app_->EffectCheckResults.count(key) == 0 && std::chrono::steady_clock::now() < deadline) {
        app_->UpdateEffectValidation();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(app_->EffectCheckResults.count(key), 1u);
    // A false result removes the preview, the selection and the list row, and the queue restarts
    // at the first visible row.
    EXPECT_FALSE(app_->EffectCheckResults[key]);
    EXPECT_EQ(app_->PreviewEffect, nullptr);
    EXPECT_EQ(app_->SelectedObjectRow, -1);
    EXPECT_EQ(std::find(app_->ObjectRows.begin(), app_->ObjectRows.end(), position), app_->ObjectRows.end());
    EXPECT_EQ(app_->EffectPendingRow, app_->FirstVisibleRow);

    // With the filter off, the next update stops the queue (pending row -1) and flags it for a
    // rebuild.
    app_->EffectsOnlyFilter = false;
    app_->UpdateEffectValidation();
    EXPECT_EQ(app_->EffectPendingRow, -1);
    EXPECT_TRUE(app_->EffectQueueNeedsRebuild);
}

// Scrolling the effects list moves the validation queue to the rows now shown: after the job
// that runs, the first visible row's effect is checked next, not the next row of the old page.
TEST_F(AssetPreview, ScrollingTheEffectsListRequeuesFromTheFirstVisibleRow) {
    // Six effect entries with ids 100 to 105 whose files do not exist. Only the queue order
    // matters here.
    for (int i = 0; i < 6; ++i) {
        AssetEntry entry;
        entry.id = static_cast<std::uint32_t>(100 + i);
        entry.name = L"fx" + std::to_wstring(i);
        entry.type = L"effect";
        entry.modelPath = folder_ / (entry.name + L".mse");  // never read while the list is looked at
        entry.modelPresent = true;
        app_->Catalogue.entries.push_back(entry);
    }
    // Sorting may reorder the entries, so keyOfRow maps a list row through ObjectRows to its
    // entry.
    app_->Catalogue.SortAndIndex();
    app_->LibraryTab = 1;
    app_->EffectsOnlyFilter = true;
    app_->LeftPanelExpanded = true;
    app_->RebuildLibraryList();
    ASSERT_EQ(app_->ObjectRows.size(), 6u);
    const auto keyOfRow = [&](int row) {
        return ToLowerCase(
            app_->Catalogue.entries[static_cast<std::size_t>(app_->ObjectRows[static_cast<std::size_t>(row)])]
                .modelPath);
    };

    // The worker holds its first job until the list has scrolled; the gate opens at the latest
    // when the test ends, so that a failed step never leaves the worker waiting.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::wstring> started;
        bool open = false;
        void Open() {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        }
        // Waits up to 20 seconds and returns a copy of the started keys even if fewer than count
        // arrived; callers assert the size.
        std::vector<std::wstring> WaitForStarts(std::size_t count) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return started.size() >= count; });
            return started;
        }
    };
    // Held through a shared_ptr because the observer's copy must keep the gate alive while the
    // worker thread still runs.
    const auto gate = std::make_shared<Gate>();
    // The deleter only opens the gate and frees nothing. It runs at scope exit, before the gate's
    // shared_ptr goes, so a failed assertion still releases a blocked worker.
    const std::unique_ptr<Gate, void (*)(Gate*)> opener(gate.get(), [](Gate* g) { g->Open(); });
    // Runs on the worker thread. It records only job starts, then blocks that job until the gate
    // opens; the wait releases the mutex so the test can read started.
    app_->EffectChecks.jobObserver = [gate](const std::wstring& key, bool starting) {
        if (!starting) return;
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->started.push_back(key);
        gate->changed.notify_all();
        gate->changed.wait(lock, [&] { return gate->open; });
    };

    app_->FirstVisibleRow = 0;
    // The first update queues from row 0, and the worker starts that job and holds it.
    app_->UpdateEffectValidation();
    ASSERT_EQ(gate->WaitForStarts(1), std::vector<std::wstring>{keyOfRow(0)});
    // Scrolling while the job is held moves the pending row to 4 without flagging a rebuild.
    app_->FirstVisibleRow = 4;
    app_->UpdateEffectValidation();
    EXPECT_EQ(app_->EffectPendingRow, 4);
    EXPECT_FALSE(app_->EffectQueueNeedsRebuild);
    // After the gate opens, the second started job must be row 4's effect, not row 1's.
    gate->Open();
    const std::vector<std::wstring> started = gate->WaitForStarts(2);
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ(started[1], keyOfRow(4));
}

}  // namespace
}  // namespace qor
