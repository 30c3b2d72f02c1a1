#pragma once

namespace qor::cli {

extern const char* const kCliVersion;
// The usage text printed after the title line "Divoze Map Editor CLI <version>".
extern const char* const kHelpText;

}  // namespace qor::cli
