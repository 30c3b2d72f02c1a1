// The update worker with a fetch of the test's own in place of the network: what it publishes,
// what it tells the window, and that it stops cleanly.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "editor/online/UpdateChecker.h"
#include "editor/online/UpdateServer.h"

namespace qor {
namespace {

// A message-only window that counts the status messages the worker posts to it.
class StatusWindow {
public:
    // A message-only window (parent HWND_MESSAGE). Messages posted to it land in the creating
    // thread's queue, so WaitForMessages must run on that same thread.
    StatusWindow() {
        window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    }
    ~StatusWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }
    // Takes status messages until `count` arrived in all or the time ran out; the total.
    int WaitForMessages(int count, DWORD timeoutMs) {
        // received_ keeps counting across calls, so count is a running total: after 2 messages,
        // waiting for 4 means two more.
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        for (;;) {
            MSG message;
            while (PeekMessageW(&message, window_, kUpdateStatusMessage, kUpdateStatusMessage, PM_REMOVE)) ++received_;
            const ULONGLONG now = GetTickCount64();
            if (received_ >= count || now >= end) return received_;
            // With no handles, this sleeps until a message is posted or the rest of the time runs
            // out, and the loop then removes it.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_POSTMESSAGE);
        }
    }

private:
    HWND window_ = nullptr;
    int received_ = 0;
};

// A marker line, then one record of five TAB-separated fields ending in the notice. The tests
// expect 0.5.20 to be reported as newer and 0.5.19 as not.
const char kNewerReply[] = "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\tNew tools";
const char kSameReply[] = "PELLWICK_UPDATE 1\n0.5.19\ta\tb\tc\tAll fine";

// Records the paths asked; answers from a fixed table by path.
struct ScriptedFetch {
    std::mutex mutex;
    std::vector<UpdatePath> asked;
    std::string noticeReply;
    std::string editorReply;
    bool noticeOk = true;
    bool editorOk = true;

    // Answers each path from its own reply and success flag; the lambda keeps this pointer, so the
    // object must outlive the checker's use.
    UpdateFetchFunction Function() {
        return [this](UpdatePath path, const std::atomic<bool>&, std::string& bytes) {
            std::lock_guard<std::mutex> lock(mutex);
            asked.push_back(path);
            bytes = path == UpdatePath::Notice ? noticeReply : editorReply;
            return path == UpdatePath::Notice ? noticeOk : editorOk;
        };
    }
    std::vector<UpdatePath> Asked() {
        std::lock_guard<std::mutex> lock(mutex);
        return asked;
    }
};

// As the cases show, state 0 is before start, 1 is checking, 2 means no newer version, 3 means a
// newer one, and 4 means failure. The notice path is asked first. The editor path is asked only
// when the notice path fails, its reply parses badly (marker ending in CR LF), or its version is
// rejected (the leading zero in "00.5.20"). A marker with another number is still an answer: state
// 2, nothing recorded, no second path.
TEST(UpdateChecker, PublishesCheckingAndThenTheResultOfEachCheck) {
    struct Case {
        const char* name;
        std::string noticeReply;
        bool noticeOk;
        std::string editorReply;
        bool editorOk;
        int state;
        std::wstring version;
        std::wstring notice;
        std::vector<UpdatePath> asked;
    };
    const std::vector<UpdatePath> both{UpdatePath::Notice, UpdatePath::Editor};
    const Case cases[] = {
        {"newer version", kNewerReply, true, "", true, 3, L"0.5.20", L"New tools", {UpdatePath::Notice}},
        {"same version", kSameReply, true, "", true, 2, L"0.5.19", L"All fine", {UpdatePath::Notice}},
        {"no record", "PELLWICK_UPDATE 2", true, "", true, 2, L"", L"", {UpdatePath::Notice}},
        {"notice path fails, editor path answers", "", false, kNewerReply, true, 3, L"0.5.20", L"New tools", both},
        {"notice path parses badly, editor path answers", "PELLWICK_UPDATE 1\r\n", true, kSameReply, true, 2, L"0.5.19",
         L"All fine", both},
        {"rejected version on the notice path, editor path fails", "PELLWICK_UPDATE 1\n00.5.20\ta\tb\tc\tn", true, "",
         false, 4, L"", L"", both},
        {"both fail", "", false, "", false, 4, L"", L"", both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFetch fetch;
        fetch.noticeReply = c.noticeReply;
        fetch.noticeOk = c.noticeOk;
        fetch.editorReply = c.editorReply;
        fetch.editorOk = c.editorOk;
        StatusWindow window;
        UpdateChecker checker;
        checker.SetFetch(fetch.Function());
        EXPECT_EQ(checker.GetStatus().state, 0);
        checker.Start(window.get());
        // Two messages per check: "checking" and the result.
        ASSERT_EQ(window.WaitForMessages(2, 10000), 2);
        const UpdateStatus status = checker.GetStatus();
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.latestVersion, c.version);
        EXPECT_EQ(status.notice, c.notice);
        // The failure text is set only in state 4 and is empty otherwise.
        EXPECT_EQ(status.message, c.state == 4 ? std::wstring(kUpdateCheckFailedMessage) : std::wstring());
        EXPECT_EQ(fetch.Asked(), c.asked);
        // Ends the worker before this case's fetch and window go away.
        checker.Stop();
    }
}

// The first call throws. The check ends in state 4 without asking the editor path; otherwise the
// second call would have succeeded and given state 3. The worker stays alive for the next request.
TEST(UpdateChecker, AnExceptionDuringACheckFailsItAndTheWorkerGoesOn) {
    StatusWindow window;
    UpdateChecker checker;
    std::atomic<int> calls{0};
    checker.SetFetch([&calls](UpdatePath, const std::atomic<bool>&, std::string& bytes) {
        if (calls++ == 0) throw std::bad_alloc();
        bytes = kNewerReply;
        return true;
    });
    checker.Start(window.get());
    ASSERT_EQ(window.WaitForMessages(2, 10000), 2);
    EXPECT_EQ(checker.GetStatus().state, 4);
    EXPECT_EQ(checker.GetStatus().message, kUpdateCheckFailedMessage);

    checker.RequestCheck();
    // Cumulative: two more messages for the requested check.
    ASSERT_EQ(window.WaitForMessages(4, 10000), 4);
    EXPECT_EQ(checker.GetStatus().state, 3);
}

// A fetch that holds the first check until the test lets it go.
struct HeldFetch {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool released = false;

    UpdateFetchFunction Function() {
        return [this](UpdatePath, const std::atomic<bool>& stop, std::string& bytes) {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            changed.notify_all();
            // Waits in short steps so that a stop is seen, as the real fetch tests it per read.
            while (!released && !stop) changed.wait_for(lock, std::chrono::milliseconds(5));
            bytes = kNewerReply;
            // A stopped fetch reports failure even though it filled bytes.
            return !stop;
        };
    }
    void WaitUntilStarted(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns after 10 s even if fewer fetches started; the later assertions catch that.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return started >= count; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    int Started() {
        std::lock_guard<std::mutex> lock(mutex);
        return started;
    }
};

// Both requests arrive while the first check is held, so they fold into one more check. Since
// released stays true, the second fetch returns at once and its notice reply succeeds, which makes
// two fetches and 2 + 2 messages in all.
TEST(UpdateChecker, RequestsDuringACheckCauseExactlyOneMoreCheck) {
    StatusWindow window;
    UpdateChecker checker;
    HeldFetch fetch;
    checker.SetFetch(fetch.Function());
    checker.Start(window.get());
    fetch.WaitUntilStarted(1);
    EXPECT_EQ(checker.GetStatus().state, 1);
    checker.RequestCheck();
    checker.RequestCheck();
    fetch.Release();
    ASSERT_EQ(window.WaitForMessages(4, 10000), 4);
    // A third check would announce itself with another "checking" message at once.
    EXPECT_EQ(window.WaitForMessages(5, 300), 4);
    EXPECT_EQ(fetch.Started(), 2);
    EXPECT_EQ(checker.GetStatus().state, 3);
}

TEST(UpdateChecker, StopDuringACheckPublishesNothingMore) {
    StatusWindow window;
    UpdateChecker checker;
    HeldFetch fetch;
    checker.SetFetch(fetch.Function());
    checker.Start(window.get());
    fetch.WaitUntilStarted(1);
    // The held fetch sees the stop within one 5 ms wait and returns false. The worker then posts
    // no result, so the state stays "checking".
    checker.Stop();
    EXPECT_EQ(window.WaitForMessages(2, 300), 1);  // only "checking"
    EXPECT_EQ(checker.GetStatus().state, 1);
    EXPECT_EQ(fetch.Started(), 1);  // the editor path is not asked once stopping
    checker.Stop();                 // a second stop is harmless
}

// With no worker started, a request stays pending, the state stays 0, and Stop has nothing to end.
TEST(UpdateChecker, WithoutAWorkerARequestOnlyWaits) {
    UpdateChecker checker;
    checker.RequestCheck();
    EXPECT_EQ(checker.GetStatus().state, 0);
    checker.Stop();
    EXPECT_EQ(checker.GetStatus().state, 0);
}

}  // namespace
}  // namespace qor
