#include "cli/EditMapReaders.h"

namespace qor::cli {}  // namespace qor::cli
