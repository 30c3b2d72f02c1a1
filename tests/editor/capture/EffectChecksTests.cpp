// The effect bench and the effect checks: the real editor on the capture data root, one start
// per selector. Timings are figures, not checks: they must be there and consistent, never fast.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "demo/CaptureAssetRoot.h"
#include "demo/CaptureRootParts.h"
#include "demo/DemoRootWriter.h"
#include "editor/capture/EffectScenarios.h"
#include "tests/editor/capture/InProcessChecks.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor {
namespace {

using test::ScenarioReport;
using test::ScenarioRun;
using test::ScenarioSpec;

// The four effects the bench times. BenchKeys and the bench test both walk them in this order.
constexpr std::uint32_t kBenchIds[] = {kCapturePortalId, kCaptureWaterwheelId, kCaptureDecoId, kCaptureDragonfireId};

// Each effect test gives its own selector an empty value and adds the quick-capture variable, so
// one start runs just the scenario the test reads.
ScenarioSpec OnCaptureMap(const wchar_t* selector) {
    ScenarioSpec spec;
    spec.map = kCaptureMap;
    spec.variables = {{selector, L""}, {L"REVIZER_CAPTURE_QUICK", L""}};
    return spec;
}

// The single value of a key, failing when it is absent or repeated.
std::string OnlyValue(const ScenarioReport& report, const std::string& key) {
    // Repeated or missing lines fail the expectation here. The caller still gets the first value,
    // or an empty string, so later checks go on and report too.
    const std::vector<std::string> values = report.Values(key);
    EXPECT_EQ(values.size(), 1u) << key << "\n" << report.text;
    return values.empty() ? std::string() : values.front();
}

// The value must be the whole of a finite, non-negative number. For example, "12.5ms" fails
// because strtod stops at 'm', and an empty value fails and returns 0. The report keys use
// test::Number, a different function from this parser.
double Number(const ScenarioReport& report, const std::string& key) {
    const std::string value = OnlyValue(report, key);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    EXPECT_TRUE(!value.empty() && *end == '\0' && std::isfinite(number) && number >= 0.0)
        << key << "=" << value << "\n"
        << report.text;
    return number;
}

// The three lines of a timing summary: numbers in order median <= p95 <= max.
void ExpectTimingSummary(const ScenarioReport& report, const std::string& name) {
    // Each read fails on its own if its line is missing or malformed; the order checks then
    // compare whatever was parsed.
    const double median = Number(report, name + "_median_ms");
    const double p95 = Number(report, name + "_p95_ms");
    const double max = Number(report, name + "_max_ms");
    EXPECT_LE(median, p95) << name << "\n" << report.text;
    EXPECT_LE(p95, max) << name << "\n" << report.text;
}

// The three lines of a timing summary, milliseconds that may read 0 or 1 without being flags.
test::ReportKeys Timing(const std::string& name) {
    test::ReportKeys keys;
    // Ranges rather than flags, so a timing of exactly 0 or 1 is not read as a pass/fail value.
    for (const char* line : {"_median_ms", "_p95_ms", "_max_ms"}) keys.push_back(test::Number(name + line).Within(0, 1e9));
    return keys;
}

// Every bench effect loads and draws, then the catalogue: "kami" finds the root's "kami"
// effects, and every effect row draws (none is left out).
test::ReportKeys BenchKeys() {
    // Ten keys per effect (four load and probe lines, then two timing summaries of three lines
    // each), forty for the four bench effects, then the catalogue lines.
    test::ReportKeys keys;
    for (const std::uint32_t id : kBenchIds) {
        const std::string effect = "effect_" + std::to_string(id);
        keys = test::Keys({keys,
                           {test::Number(effect + "_load_ms").Within(0, 1e9), test::Flag(effect + "_loaded"),
                            test::Number(effect + "_probe_ms").Within(0, 1e9), test::Flag(effect + "_visible")},
                           Timing(effect + "_render_submit_cpu"), Timing(effect + "_render_complete")});
    }
    // The cold catalogue must list exactly the root's "kami" effects. The warm catalogue must list
    // more rows than that, which a numeric range could not express, hence the predicate.
    const int kami = kCaptureKamiEffectCount;
    return test::Keys({keys, {test::Number("catalog_rows").Is(std::to_string(kami))}, Timing("catalog_cold"),
                       {test::Number("catalog_warm_rows").Where([kami](double rows) { return rows > kami; },
                                                                "above the kami effects")},
                       Timing("catalog_warm")});
}

test::ReportKeys EffectCheckKeys() {
    // The live-preview flag first, then two timing summaries, then the ten flags of the background
    // validation.
    return test::Keys({{test::Flag("portal_live_preview_loaded")}, Timing("concurrent_preview_cpu"),
                       Timing("concurrent_preview_complete"),
                       test::Flags({"background_progress_during_animation", "async_portal_validated",
                                    "background_validation_preserves_selected_preview", "editor_device_still_available",
                                    "scroll_prioritizes_visible_rows", "closed_effect_browser_pauses_queue",
                                    "filter_change_validates_new_queue", "worker_detects_really_empty_effect",
                                    "worker_retains_visible_portal", "rebuild_discards_old_generation"})});
}

TEST(EffectTimingSummary, PicksTheOrderStatisticsOfTheSortedSamples) {
    struct Case {
        int samples;
        int median, p95;  // 0-based entries of the sorted samples
    };
    // Expected 0-based entries of the sorted samples: for 40 samples, the median is entry 20
    // (20.5) and p95 is entry 38 (38.5), and max is the last entry, 39.5. A single sample gives
    // 0.5 on all three lines.
    for (const Case c : {Case{1, 0, 0}, Case{16, 8, 15}, Case{40, 20, 38}, Case{100, 50, 95}}) {
        std::vector<double> samples(static_cast<std::size_t>(c.samples));
        std::iota(samples.begin(), samples.end(), 0.5);  // entry k holds k + 0.5
        // A fixed seed shuffles the same way on every run, and the function must still find the
        // order statistics by sorting the samples itself.
        std::shuffle(samples.begin(), samples.end(), std::mt19937(7));
        std::ostringstream out;
        WriteTimingSummary(out, "x", samples);
        std::ostringstream expected;
        // The expected text goes through an ostringstream with default formatting, so 8.5 prints
        // as "8.5" and the comparison is exact text.
        expected << "x_median_ms=" << c.median + 0.5 << "\nx_p95_ms=" << c.p95 + 0.5
                 << "\nx_max_ms=" << c.samples - 0.5 << "\n";
        EXPECT_EQ(out.str(), expected.str()) << c.samples << " samples";
    }
}

TEST(EffectScenarios, BenchTimesEveryEffectAndTheCatalogue) {
    ScenarioRun run(OnCaptureMap(L"REVIZER_EFFECT_BENCH"));
    run.Run();
    // Besides being present, each timing's three lines must satisfy median <= p95 <= max.
    const ScenarioReport report = run.ExpectReport(L".effect-perf.txt", BenchKeys());
    for (const std::uint32_t id : kBenchIds) {
        const std::string key = "effect_" + std::to_string(id);
        ExpectTimingSummary(report, key + "_render_submit_cpu");
        ExpectTimingSummary(report, key + "_render_complete");
    }
    ExpectTimingSummary(report, "catalog_cold");
    ExpectTimingSummary(report, "catalog_warm");
}

TEST(EffectScenarios, ChecksValidateBesideTheLivePreviewAndRemoveTheirFixture) {
    ScenarioRun run(OnCaptureMap(L"REVIZER_CAPTURE_EFFECT_CHECKS"));
    run.Run();
    const ScenarioReport report = run.ExpectReport(L".effect-checks.txt", EffectCheckKeys());
    ExpectTimingSummary(report, "concurrent_preview_cpu");
    ExpectTimingSummary(report, "concurrent_preview_complete");

    // The checks' fixture folders are created beside the capture. Any entry whose name starts with
    // the prefix means a fixture was left behind.
    const std::filesystem::path folder = std::filesystem::path(run.CapturePath()).parent_path();
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(item.path().filename().wstring().rfind(L"qor-async-empty-effect-", 0), 0u)
            << "fixture left: " << item.path().string();
    }
}

// In the test process, whose library shows one row a page: the scroll check reads 1 only when
// the "kami" effects run over more than one page, so that scrolling has a queue to move.
TEST(EffectScenarios, ScrollCheckNeedsAListLongerThanAPage) {
    // One effect fits on the single visible row; three run past it, so only that case has a queue
    // for scrolling to reorder.
    for (const int effects : {1, 3}) {
        SCOPED_TRACE(effects);
        test::TempFolder folder;
        const auto app = test::AppOnUserMap(folder);
        app->MapRoot = folder.Path();
        DemoRootWriter writer(folder.Path());
        for (int i = 0; i < effects; ++i) {
            AssetEntry entry;
            // The first entry carries the portal id, so async_portal_validated has its portal in
            // both cases; the other entries take the ids 1 and 2.
            entry.id = i == 0 ? kCapturePortalId : static_cast<std::uint32_t>(i);
            entry.name = i == 0 ? L"kami_portal" : L"kami_trail_" + std::to_wstring(i);
            entry.type = L"effect";
            const std::string script = "effect/" + WideToUtf8(entry.name) + ".mse";
            const std::string texture = WideToUtf8(entry.name) + ".dds";
            WriteCaptureParticleEffect(writer, script, texture.c_str(), Rgba{200, 120, 40});
            entry.modelPath = writer.PathOf(script);
            entry.modelPresent = true;
            app->Catalogue.entries.push_back(entry);
        }
        ASSERT_FALSE(writer.Failed()) << WideToUtf8(writer.Message());
        // The entries were pushed straight into the catalogue, so it is sorted and indexed and
        // marked loaded before the checks read it.
        app->Catalogue.SortAndIndex();
        app->Catalogue.loaded = true;
        // A page of exactly one row is what makes three effects longer than a page.
        ASSERT_EQ(app->LibraryVisibleRows(), 1);

        app->RunEffectChecks();

        const ScenarioReport report = test::ReadScenarioReport(folder / L"shot.png.effect-checks.txt");
        EXPECT_EQ(OnlyValue(report, "async_portal_validated"), "1");
        // With one effect the scroll check must report 0 rather than be left out.
        EXPECT_EQ(OnlyValue(report, "scroll_prioritizes_visible_rows"), effects > 1 ? "1" : "0");
    }
}

}  // namespace
}  // namespace qor
