#include "cli/EditObjectReaders.h"

namespace qor::cli {}  // namespace qor::cli
