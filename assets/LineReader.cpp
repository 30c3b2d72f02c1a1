#include "assets/LineReader.h"

#include <windows.h>

#include <cstring>

namespace qor {

namespace {

// Large enough that a cache file of thousands of entries takes few reads; a small file (every
// property file) gets a buffer of its own size.
constexpr std::size_t kChunkBytes = 64 * 1024;

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

LineReader::LineReader(const std::wstring& path) : file_(OpenExistingFile(path, false)) {
    if (!file_.Valid()) return;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.Get(), &size) || size.QuadPart < 0) return;
    open_ = true;
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    unread_ = size_;
    capacity_ = size_ < kChunkBytes ? static_cast<std::size_t>(size_) : kChunkBytes;
    if (capacity_ > 0) buffer_.reset(new char[capacity_]);
}

bool LineReader::Refill() {
    begin_ = end_ = 0;
    if (unread_ == 0) return false;
    const std::size_t want = unread_ < capacity_ ? static_cast<std::size_t>(unread_) : capacity_;
    std::size_t got = 0;
    if (!ReadUpTo(file_.Get(), buffer_.get(), want, got) || got == 0) {
        unread_ = 0;
        readFailed_ = true;
        return false;
    }
    unread_ -= got;
    end_ = got;
    return true;
}

bool LineReader::Next(std::string_view& line) {
    carry_.clear();
    cut_ = false;
    bool started = false;  // bytes of this line were seen
    for (;;) {
        if (begin_ == end_ && !Refill()) {
            hadLf_ = false;
            line = carry_;
            return started;
        }
        const char* start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - start) : available;
        started = true;
        if (lf != nullptr && carry_.empty() && !cut_) {
            // The common case: the whole line lies in the buffer and is handed out in place.
            begin_ += length + 1;
            hadLf_ = true;
            line = std::string_view(start, length);
            return true;
        }
        const std::size_t room = kMaxLineBytes - carry_.size();
        carry_.append(start, length < room ? length : room);
        if (length > room) cut_ = true;
        begin_ += length;
        if (lf != nullptr) {
            ++begin_;
            hadLf_ = true;
            line = carry_;
            return true;
        }
    }
}

}  // namespace qor
