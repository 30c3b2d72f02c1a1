#pragma once
// The effect bench and the effect checks: timings of the effect path and of the library's
// background validation, and the checks of the validator beside the live preview.

#include <ostream>
#include <string>
#include <vector>

namespace qor {

// Three lines for the samples (milliseconds, at least one): name + "_median_ms=" with the
// entry n/2 of the sorted samples, name + "_p95_ms=" with the entry n*95/100 and name +
// "_max_ms=" with the last.
void WriteTimingSummary(std::ostream& report, const std::string& name, std::vector<double> samples);

}  // namespace qor
