/*
 * Builds the JSON object that every listing of an object library entry starts with: id, name and
 * type as UTF-8 text, and the model path with forward slashes.
 */
#include "cli/AssetEntryJson.h"

#include <algorithm>

#include "cli/CliText.h"

namespace qor::cli {

std::wstring SlashSeparated(std::wstring path) {
    // Only backslashes change, so a path already written with "/" comes back as it was.
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

JsonValue DescribeAssetEntry(const AssetEntry& entry) {
    JsonValue description = JsonValue::MakeObject();
    description.Set("id", JsonValue::FromUnsigned(entry.id));
    description.Set("name", JsonValue::FromText(Utf8FromWide(entry.name)));
    description.Set("type", JsonValue::FromText(Utf8FromWide(entry.type)));
    description.Set("model", JsonValue::FromText(Utf8FromWide(SlashSeparated(entry.modelRelativePath))));
    return description;
}

}  // namespace qor::cli
