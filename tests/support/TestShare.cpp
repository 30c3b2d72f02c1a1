/*
 * Gives a test a folder that can be reached both by a local path and by a network path. Open reads
 * the share's host, name and local folder from three environment variables. It then creates a
 * uniquely named subfolder under the local folder and records the subfolder's UNC form. The
 * destructor deletes the subfolder, and NetworkForms spells one file's network path in four ways.
 */
#include "tests/support/TestShare.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qor::test {

namespace {

// Each byte becomes one wchar_t of the same value.
std::wstring Widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string BackSlashed(std::string text) {
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::string WithForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace

std::optional<TestShare> TestShare::Open() {
    const char* host = std::getenv("DIVOZE_TEST_SHARE_HOST");
    const char* name = std::getenv("DIVOZE_TEST_SHARE_NAME");
    const char* local = std::getenv("DIVOZE_TEST_SHARE_LOCAL");
    // Without all three variables there is no share, and the caller gets an empty optional.
    if (host == nullptr || name == nullptr || local == nullptr) return std::nullopt;
    static std::atomic<unsigned> counter{0};
    TestShare share;
    share.host_ = host;
    share.shareName_ = name;
    // Process id, tick count and counter, as in t1234-5678-0, keep the folders of parallel tests
    // apart.
    share.below_ = "t" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
                   std::to_string(counter++);
    share.local_ = Widened(BackSlashed(local)) + L"\\" + Widened(share.below_);
    // \\host\share\below, which names the same folder as local_.
    share.network_ = L"\\\\" + Widened(share.host_) + L"\\" + Widened(share.shareName_) + L"\\" + Widened(share.below_);
    std::error_code ec;
    std::filesystem::create_directories(share.local_, ec);
    if (ec) return std::nullopt;
    return share;
}

TestShare::TestShare(TestShare&& other) noexcept
    : network_(std::move(other.network_)),
      local_(std::move(other.local_)),
      host_(std::move(other.host_)),
      shareName_(std::move(other.shareName_)),
      below_(std::move(other.below_)) {
    // An empty local_ marks the moved-from share, whose destructor then deletes nothing.
    other.local_.clear();
}

TestShare::~TestShare() {
    if (local_.empty()) return;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(local_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(local_, ec);
}

std::vector<std::string> NetworkForms(const std::string& host, const std::string& share, const std::string& below,
                                      const std::string& file) {
    const std::string tail = host + "\\" + share + "\\" + below + "\\" + file;
    return {"\\\\" + tail, WithForwardSlashes("\\\\" + tail), "\\\\?\\UNC\\" + tail, "\\??\\UNC\\" + tail};
}

std::vector<std::string> NetworkForms(const TestShare& share, const std::string& file) {
    return NetworkForms(share.Host(), share.ShareName(), share.Below(), file);
}

}  // namespace qor::test
