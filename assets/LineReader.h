#pragma once
// Reads a text file line by line through one buffer of bounded size, so that a file of any
// size (a damaged property or cache file may be gigabytes long) costs little memory, also in
// the 32-bit program.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/FileIo.h"

namespace qor {

// The text without blanks, tabs, CR and LF at both ends, as TrimWhitespace gives it, but without a copy.
std::string_view TrimmedView(std::string_view text);

class LineReader {
public:
    // No line of a property file, the index file or the cache file comes near this: the longest
    // Windows path is 32767 characters (under 100 KB as UTF-8) and a cache line holds two. A
    // longer line is cut here and the rest of it up to its LF is skipped unread.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

    explicit LineReader(const std::wstring& path);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool IsOpen() const { return open_; }
    // The size when the file was opened; the reader stops there even if the file grows.
    std::uint64_t FileSize() const { return size_; }

    // The next line without its LF, valid until the next call. False at the end of the file or
    // on a read error.
    bool Next(std::string_view& line);
    // Whether the line last returned was longer than kMaxLineBytes (and so was cut).
    bool LineWasCut() const { return cut_; }
    // Whether the line last returned ended with an LF (the last line of a file may not).
    bool LineHadLf() const { return hadLf_; }
    // Whether reading stopped at a read error before the end of the file.
    bool ReadFailed() const { return readFailed_; }

private:
    bool Refill();

    FileHandle file_;
    bool open_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t unread_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string carry_;  // a line that runs over the end of the buffer
    bool cut_ = false;
    bool hadLf_ = false;
    bool readFailed_ = false;
};

}  // namespace qor
