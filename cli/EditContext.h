#pragma once
// What the operations of one edit run share.

#include <cstdint>

#include "assets/AssetCatalogue.h"
#include "cli/CliContext.h"
#include "core/MapModel.h"

namespace qor::cli {

struct EditContext {
    const CliContext& cli;
    MapDocument& document;
    const AssetCatalogue* catalogue = nullptr;  // only when the object library was loaded
    // Metre conversions and ground heights read through this view of the same map.
    const MapDocument& units;
    std::uint32_t lastAdded = 0;  // object index of the latest successful add
    bool hasLastAdded = false;

    EditContext(const CliContext& cliContext, MapDocument& map, const AssetCatalogue* library)
        : cli(cliContext), document(map), catalogue(library), units(map) {}
};

}  // namespace qor::cli
