#pragma once
// How the console program writes one entry of the object library.

#include <string>

#include "assets/AssetCatalogue.h"
#include "core/Json.h"

namespace qor::cli {

// The path with every "\" turned into "/", as scripts compare relative asset paths.
std::wstring SlashSeparated(std::wstring path);

// {"id", "name", "type", "model"}: the members that every listing of an entry starts with.
JsonValue DescribeAssetEntry(const AssetEntry& entry);

}  // namespace qor::cli
