#pragma once
// Little-endian reads and writes over a byte string with a bounds check on every access:
// file content is outside input and must never be read past its end.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qor {

class ByteView {
public:
    explicit ByteView(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }

    // Each returns false, leaving value unchanged, when the field lies outside the bytes.
    bool U8(std::size_t offset, std::uint8_t& value) const { return Read(offset, value); }
    bool U16(std::size_t offset, std::uint16_t& value) const { return Read(offset, value); }
    bool U32(std::size_t offset, std::uint32_t& value) const { return Read(offset, value); }
    bool I32(std::size_t offset, std::int32_t& value) const { return Read(offset, value); }

private:
    template <typename T>
    bool Read(std::size_t offset, T& value) const {
        if (!Has(offset, sizeof(T))) return false;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));  // the target is little-endian
        return true;
    }

    std::string_view bytes_;
};

template <typename T>
void AppendLittleEndian(std::string& out, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.append(raw, sizeof(T));
}

template <typename T>
void StoreLittleEndian(std::string& bytes, std::size_t offset, T value) {
    if (offset <= bytes.size() && sizeof(T) <= bytes.size() - offset) std::memcpy(&bytes[offset], &value, sizeof(T));
}

}  // namespace qor
