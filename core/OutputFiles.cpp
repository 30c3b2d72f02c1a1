#include "core/OutputFiles.h"

namespace qor {

bool WriteMapOutputFile(const std::wstring&, const std::wstring&, const std::string&, std::wstring& message) {
    message = L"not built yet";
    return false;
}

bool SafeWriteFile(const std::wstring&, const std::string&, std::wstring& message) {
    message = L"not built yet";
    return false;
}

}  // namespace qor
