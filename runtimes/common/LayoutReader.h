#pragma once
// Sequential reads over a stand-in model file (docs/model-file-layouts.md). Every read checks
// the bounds, and the first failure sticks, so a parser may test Ok() once per record: model
// files are outside input and are never read past their end.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/ByteView.h"
#include "runtimes/common/ModelLayouts.h"

namespace qor::layout {

class LayoutReader {
public:
    explicit LayoutReader(std::string_view bytes) : bytes_(bytes), view_(bytes) {}

    // Magic, version and string table; false for any other file or version.
    bool ReadHeader(const char (&magic)[4], std::uint32_t version) {
        if (bytes_.size() > kMaxFileBytes || !view_.Has(0, kHeaderBytes)) return Fail();
        if (std::memcmp(bytes_.data(), magic, 4) != 0) return Fail();
        offset_ = 4;
        std::uint32_t fileVersion = 0;
        std::uint32_t tableBytes = 0;
        if (!U32(fileVersion) || fileVersion != version || !U32(tableBytes)) return Fail();
        if (!view_.Has(offset_, tableBytes)) return Fail();
        table_ = bytes_.substr(offset_, tableBytes);
        offset_ += tableBytes;
        return ok_;
    }

    bool U8(std::uint8_t& value) { return Step(view_.U8(offset_, value), 1); }
    bool U16(std::uint16_t& value) { return Step(view_.U16(offset_, value), 2); }
    bool U32(std::uint32_t& value) { return Step(view_.U32(offset_, value), 4); }
    bool I32(std::int32_t& value) { return Step(view_.I32(offset_, value), 4); }
    bool F32(float& value) {
        std::uint32_t raw = 0;
        if (!U32(raw)) return false;
        std::memcpy(&value, &raw, sizeof value);
        return true;
    }
    bool F32s(float* values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!F32(values[i])) return false;
        }
        return true;
    }
    // A float that must be a number (times, durations, sizes).
    bool FiniteF32(float& value) { return F32(value) && (std::isfinite(value) || Fail()); }

    // A count of records of at least `recordBytes` each; false when the rest of the file cannot
    // hold them, so no caller ever reserves memory for a count the file does not back.
    bool Count(std::uint32_t& count, std::size_t recordBytes) {
        if (!U32(count)) return false;
        if (recordBytes != 0 && count > Remaining() / recordBytes) return Fail();
        return true;
    }

    // A name reference: null for "none", else NUL-terminated text inside the string table.
    bool Name(const char*& text) {
        std::uint32_t ref = 0;
        if (!U32(ref)) return false;
        if (ref == kNoName) {
            text = nullptr;
            return true;
        }
        if (ref >= table_.size() || table_.find('\0', ref) == std::string_view::npos) return Fail();
        text = table_.data() + ref;
        return true;
    }

    // An index that is either -1 (none) or below `count`.
    bool OptionalIndex(std::int32_t& index, std::uint32_t count) {
        if (!I32(index)) return false;
        if (index < -1 || (index >= 0 && static_cast<std::uint32_t>(index) >= count)) return Fail();
        return true;
    }

    bool Fail() {
        ok_ = false;
        return false;
    }
    bool Ok() const { return ok_; }
    std::size_t Remaining() const { return ok_ ? bytes_.size() - offset_ : 0; }
    // The layouts end exactly after their last record; trailing bytes mean a damaged file.
    bool AtEnd() const { return ok_ && offset_ == bytes_.size(); }

private:
    bool Step(bool read, std::size_t size) {
        if (!ok_ || !read) return Fail();
        offset_ += size;
        return true;
    }

    std::string_view bytes_;
    ByteView view_;
    std::string_view table_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace qor::layout
