#include "editor/ui/TextureCatalogue.h"

namespace qor {

void TextureCatalogue::Open(const std::wstring&, const std::wstring&, bool, bool) {}
void TextureCatalogue::StartScan() {}
void TextureCatalogue::AddTexture(const std::wstring&, bool) {}
bool TextureCatalogue::CreateFolder(const std::wstring&) { return false; }
void TextureCatalogue::AddToFolder(const std::wstring&, const std::wstring&) {}

}  // namespace qor
