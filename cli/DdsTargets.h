#pragma once
// The .dds files that a dds run or a map check looks at.

#include <string>
#include <vector>

namespace qor::cli {

struct DdsTarget {
    std::wstring file;  // absolute path of a ".dds" file
    std::wstring base;  // the folder argument it was found under, or the file's own folder
};

// Every .dds file named or found below the named folders (folders named _revizer_backup are
// skipped), in argument order.
std::vector<DdsTarget> CollectDdsTargets(const std::vector<std::wstring>& arguments);

}  // namespace qor::cli
