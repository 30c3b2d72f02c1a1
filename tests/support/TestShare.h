#pragma once
// A folder that the test prefix serves as a network share: the CTest fixture "network_share"
// links <prefix>/dosdevices/unc/<host>/<share> to a build folder, so that a Windows program
// reaches the same files as \\<host>\<share>\... and under drive Z:. Test suites that need it
// end in "OnAShare"; run without the fixture, they skip.

#include <optional>
#include <string>
#include <vector>

namespace qor::test {

class TestShare {
public:
    // A fresh folder on the share for one test, removed with everything in it; nothing when the
    // test runs without the fixture.
    static std::optional<TestShare> Open();
    ~TestShare();
    TestShare(TestShare&& other) noexcept;
    TestShare(const TestShare&) = delete;
    TestShare& operator=(const TestShare&) = delete;
    TestShare& operator=(TestShare&&) = delete;

    // The folder as a network path, "\\127.0.0.1\<share>\<folder>".
    const std::wstring& Network() const { return network_; }
    // The same folder under a drive letter.
    const std::wstring& Local() const { return local_; }
    // Host and share name, and the folder's path below the share ("<folder>").
    const std::string& Host() const { return host_; }
    const std::string& ShareName() const { return shareName_; }
    const std::string& Below() const { return below_; }

private:
    TestShare() = default;

    std::wstring network_;
    std::wstring local_;
    std::string host_;
    std::string shareName_;
    std::string below_;
};

// The forms a game file writes a network path in, each naming `file` (backslashes) in the
// folder `below` of \\<host>\<share>: "\\host\share\...", "//host/share/...",
// "\\?\UNC\host\share\..." and "\??\UNC\host\share\...".
std::vector<std::string> NetworkForms(const std::string& host, const std::string& share, const std::string& below,
                                      const std::string& file);
// The same forms for a file on a test share.
std::vector<std::string> NetworkForms(const TestShare& share, const std::string& file);

}  // namespace qor::test
