/*
 * Builds a file in two growing buffers: body_ receives little-endian values, and table_ receives
 * NUL-terminated names. offsets_ deduplicates the names, so each distinct name is stored once.
 * Finish joins a header, the table and the body without changing the writer.
 */
#include "runtimes/modelwriter/LayoutWriter.h"

#include "core/ByteView.h"
#include "runtimes/common/ModelLayouts.h"

namespace qor {

void LayoutWriter::Name(const LayoutName& name) {
    if (!name) {
        U32(layout::kNoName);
        return;
    }
    auto found = offsets_.find(*name);
    if (found == offsets_.end()) {
        // A new name's offset is the table size before it is appended. For example, "a", then
        // "bc", then "a" are written as offsets 0, 2, 0.
        found = offsets_.emplace(*name, static_cast<std::uint32_t>(table_.size())).first;
        table_.append(name->c_str(), name->size() + 1);  // with its NUL
    }
    U32(found->second);
}

void LayoutWriter::U8(std::uint8_t value) { AppendLittleEndian(body_, value); }
void LayoutWriter::U16(std::uint16_t value) { AppendLittleEndian(body_, value); }
void LayoutWriter::U32(std::uint32_t value) { AppendLittleEndian(body_, value); }
void LayoutWriter::I32(std::int32_t value) { AppendLittleEndian(body_, value); }
void LayoutWriter::F32(float value) { AppendLittleEndian(body_, value); }

void LayoutWriter::F32s(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) F32(values[i]);
}

// The header is the 4 magic bytes, a u32 version and a u32 table length. The table follows, then
// the body.
std::string LayoutWriter::Finish(const char (&magic)[4], std::uint32_t version) const {
    std::string bytes(magic, 4);
    AppendLittleEndian(bytes, version);
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(table_.size()));
    return bytes + table_ + body_;
}

}  // namespace qor
