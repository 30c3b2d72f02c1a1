#pragma once

namespace qor::cli {

// The paths of one run, built once by the dispatcher before a command runs and never changed.
struct CliContext {};

}  // namespace qor::cli
