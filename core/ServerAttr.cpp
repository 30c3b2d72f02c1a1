#include "core/ServerAttr.h"

namespace qor {

std::string ExportServerAttr(const MapDocument&, std::wstring& message) {
    message = L"not built yet";
    return {};
}

}  // namespace qor
