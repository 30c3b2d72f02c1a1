#pragma once
// A file held open as another program would hold it, for tests of writes that must fail
// without harm. Under Wine the tests run as root, so only an open handle blocks a write.

#include <windows.h>

#include <string>

namespace qor::test {

class HeldFile {
public:
    // Opens the existing file for reading, sharing only what `share` allows.
    HeldFile(const std::wstring& path, DWORD share)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace qor::test
