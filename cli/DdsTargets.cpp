#include "cli/DdsTargets.h"

namespace qor::cli {

std::vector<DdsTarget> CollectDdsTargets(const std::vector<std::wstring>&) { return {}; }

}  // namespace qor::cli
