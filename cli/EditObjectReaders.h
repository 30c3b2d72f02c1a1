#pragma once
// Argument readers of the edit operations that concern placed objects.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/EditContext.h"

namespace qor::cli {

// "all" (when allowed), or comma-separated object indices and "last". Duplicates stay.
std::vector<std::uint32_t> ReadObjectIndexList(const EditContext& context, const std::wstring& text, bool allowAll);
// Fields: 0 x, 1 height, 2 y (group means), 3 tilt x, 4 tilt y, 5 heading (first object).
double GroupFieldValue(const MapDocument& document, const std::vector<std::uint32_t>& indices, std::int32_t field);
// Sets a transform field of a group; nothing happens when it already has the value.
void SetGroupField(EditContext& context, const std::vector<std::uint32_t>& indices, std::int32_t field, double value);

}  // namespace qor::cli
