#pragma once
// The frame both stand-in layouts share (docs/model-file-layouts.md): magic, version, string
// table, then the body. Names are gathered into the table as the body is written.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qor {

// A name of a model or tree file; none (nullopt) is kept apart from an empty name.
using LayoutName = std::optional<std::string>;

class LayoutWriter {
public:
    void Name(const LayoutName& name);
    void U8(std::uint8_t value);
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void I32(std::int32_t value);
    void F32(float value);
    void F32s(const float* values, std::size_t count);
    // A list length, written as the layouts' u32 count.
    void Count(std::size_t count) { U32(static_cast<std::uint32_t>(count)); }

    // Header, string table and body.
    std::string Finish(const char (&magic)[4], std::uint32_t version) const;

private:
    std::string table_;
    std::map<std::string, std::uint32_t> offsets_;
    std::string body_;
};

}  // namespace qor
