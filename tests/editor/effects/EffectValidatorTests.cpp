// The effect validator on its own worker and device: which jobs a new queue keeps while one
// runs, dropped answers after a cancel, order and spacing, failed loads, and Stop for good.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoImages.h"
#include "editor/effects/EffectValidator.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using Clock = std::chrono::steady_clock;

// What the worker did, in order, with a gate that can hold one key's job while it runs.
struct JobLog {
    // One observer call: the job's key, true when the job starts and false when it ends, and the
    // time of the call, which the spacing test compares.
    struct Entry {
        std::wstring key;
        bool starting;
        Clock::time_point at;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    // A start of this key blocks the worker inside the observer until Release empties it. It must
    // be set before that job starts, because it is only checked when a job starts.
    std::wstring heldKey;
    // Set by the worker once it is blocked; WaitUntilHeld waits for it, and Release clears it for
    // the next hold.
    bool held = false;

    void Attach(EffectValidator& validator) {
        // Runs on the validator's worker. The entry is recorded and announced under the mutex, and
        // the wait then releases that mutex. So WaitUntilHeld can only wake once held is already
        // true, and Release can take the lock to end the hold.
        validator.jobObserver = [this](const std::wstring& key, bool starting) {
            std::unique_lock<std::mutex> lock(mutex);
            entries.push_back({key, starting, Clock::now()});
            changed.notify_all();
            if (starting && key == heldKey) {
                held = true;
                changed.wait(lock, [this] { return heldKey.empty(); });
            }
        };
    }
    // Bounded at 20 s, so a worker that never reaches the held key fails the test instead of
    // hanging it.
    void WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [this] { return held; }));
    }
    // Emptying heldKey makes the worker's wait predicate true, and notify_all wakes it.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        heldKey.clear();
        held = false;
        changed.notify_all();
    }
    // Only start entries, in the order the worker began the jobs; end entries are left out.
    std::vector<std::wstring> Started() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::wstring> keys;
        for (const Entry& e : entries) {
            if (e.starting) keys.push_back(e.key);
        }
        return keys;
    }
};

// Answers until `count` have come or 20 s have passed.
std::vector<EffectValidationResult> WaitForResults(EffectValidator& validator, std::size_t count) {
    // TakeResults is polled every 10 ms and its answers are appended in arrival order. At the
    // deadline whatever has come is returned, so a short list shows up in the caller's size or key
    // checks. One poll can bring several answers, so the list can also be longer than count.
    std::vector<EffectValidationResult> all;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (all.size() < count && Clock::now() < deadline) {
        for (EffectValidationResult& r : validator.TakeResults()) all.push_back(std::move(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return all;
}

std::vector<std::wstring> Keys(const std::vector<EffectValidationResult>& results) {
    std::vector<std::wstring> keys;
    for (const EffectValidationResult& r : results) keys.push_back(r.key);
    return keys;
}

class Validator : public ::testing::Test {
protected:
    void SetUp() override {
        // A 4x4 texture of one colour. visible.mse names it; untextured.mse names a file that is
        // never written.
        const std::string texture = EncodeDds(4, 4, [](float, float, int, int) { return Rgba{200, 100, 50, 255}; });
        ASSERT_TRUE(test::WriteFileBytes(folder / L"a.dds", texture));
        ASSERT_TRUE(test::WriteFileBytes(folder / L"visible.mse", Particle("a.dds")));
        ASSERT_TRUE(test::WriteFileBytes(folder / L"untextured.mse", Particle("missing.dds")));
        // Attached before any job, so every start and end is logged.
        log.Attach(validator);
    }
    static std::string Particle(const std::string& texture) {
        return "Group Particle\r\n{\r\n    Group EmitterProperty\r\n    {\r\n    }\r\n"
               "    Group ParticleProperty\r\n    {\r\n        List TextureFiles\r\n        {\r\n            \"" +
               texture + "\"\r\n        }\r\n    }\r\n}\r\n";
    }
    EffectValidationJob Job(const std::wstring& key, const std::wstring& file = L"visible.mse") {
        return EffectValidationJob{key, folder / file, folder.Path()};
    }

    test::TempFolder folder;
    JobLog log;
    EffectValidator validator;  // stopped before the log and the folder go
};

TEST_F(Validator, ANewQueueSkipsTheRunningKeyAndRepeats) {
    log.heldKey = L"b";
    validator.SetQueue({Job(L"b")});
    log.WaitUntilHeld();
    // While b is held it counts as running, so the new queue drops b. The second a is a repeat, so
    // what runs next is a, then c.
    validator.SetQueue({Job(L"a"), Job(L"b"), Job(L"a"), Job(L"c")});
    log.Release();
    const std::vector<EffectValidationResult> results = WaitForResults(validator, 3);
    // b's answer still comes first: the held job completes once released, before a starts.
    EXPECT_EQ(Keys(results), (std::vector<std::wstring>{L"b", L"a", L"c"}));
    for (const EffectValidationResult& r : results) EXPECT_TRUE(r.ok) << "a drawn particle";
    EXPECT_EQ(log.Started(), (std::vector<std::wstring>{L"b", L"a", L"c"}));
}

TEST_F(Validator, ACancelledAnswerIsDroppedAndItsKeyQueuesAgainAtOnce) {
    log.heldKey = L"x";
    // The held run reads missing.mse, so its answer would be not ok; an ok answer can only come
    // from the second run.
    validator.SetQueue({Job(L"x", L"missing.mse")});
    log.WaitUntilHeld();
    // Cancel while x is held: its answer must be dropped, and the key no longer counts as running.
    validator.Cancel();
    validator.SetQueue({Job(L"x")});  // not the key in progress any more
    log.Release();
    const std::vector<EffectValidationResult> results = WaitForResults(validator, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok) << "the answer of the second run, not the cancelled one";
    EXPECT_EQ(log.Started(), (std::vector<std::wstring>{L"x", L"x"}));

    // An empty queue while a job runs: its answer still arrives, nothing else runs.
    log.heldKey = L"y";
    // y is held with z queued behind it; the empty queue below then takes z away.
    validator.SetQueue({Job(L"y"), Job(L"z")});
    log.WaitUntilHeld();
    validator.SetQueue({});
    log.Release();
    EXPECT_EQ(Keys(WaitForResults(validator, 1)), std::vector<std::wstring>{L"y"});
    // Stop before reading the log, so no start can be added after the check.
    validator.Stop();
    // z never started, so y stays the last start.
    EXPECT_EQ(log.Started().back(), L"y");
}

TEST_F(Validator, AnswersInQueueOrderAtLeastATenthOfASecondApart) {
    std::vector<EffectValidationJob> jobs;
    std::vector<std::wstring> keys;
    for (int i = 0; i < 10; ++i) {
        keys.push_back(L"job" + std::to_wstring(i));
        jobs.push_back(Job(keys.back(), L"missing.mse"));
    }
    // Each job reads a missing script, so the jobs take little time and the gaps measure the
    // validator's own spacing.
    validator.SetQueue(jobs);
    const std::vector<EffectValidationResult> results = WaitForResults(validator, 10);
    EXPECT_EQ(Keys(results), keys);
    validator.Stop();
    std::lock_guard<std::mutex> lock(log.mutex);
    // Ten jobs, each logged once at its start and once at its end.
    ASSERT_EQ(log.entries.size(), 20u);
    // For even i, entry i is the start of job i / 2 and entry i - 1 is the end of the job before
    // it; for i = 2, job 1's start is checked against job 0's end.
    for (std::size_t i = 2; i < log.entries.size(); i += 2) {
        EXPECT_GE(log.entries[i].at - log.entries[i - 1].at, std::chrono::milliseconds(100)) << "job " << i / 2;
    }
}

TEST_F(Validator, AMissingFileAndAnUntexturedParticleAreNotOk) {
    // A script that does not exist, one whose only texture is never written, and the visible one.
    validator.SetQueue({Job(L"missing", L"nothing-here.mse"), Job(L"untextured", L"untextured.mse"), Job(L"visible")});
    const std::vector<EffectValidationResult> results = WaitForResults(validator, 3);
    ASSERT_EQ(Keys(results), (std::vector<std::wstring>{L"missing", L"untextured", L"visible"}));
    EXPECT_FALSE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_TRUE(results[2].ok);
}

TEST_F(Validator, NothingStartsAfterStop) {
    validator.Stop();  // never started: nothing to join
    // After Stop a new queue is held back: no start is logged, no answer arrives, and a second
    // Stop returns.
    validator.SetQueue({Job(L"late")});
    validator.Stop();
    EXPECT_TRUE(validator.TakeResults().empty());
    EXPECT_TRUE(log.Started().empty());
}

}  // namespace
}  // namespace qor
