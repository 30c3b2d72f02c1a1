#pragma once
// Lines of the UI checks' report that hold a measurement, not a flag, and may read 0: every
// test whose run reaches the UI checks lets them through.

#include "tests/editor/capture/ScenarioRun.h"

namespace qor::test {

inline const FlagExceptions kUiCheckZeroMeasurements = {
    {"female_warrior_armor_45191_rest_difference", "a measurement: the armour's rest pose is the skeleton's"},
    {"female_warrior_armor_45212_rest_difference", "a measurement: the armour's rest pose is the skeleton's"},
    {"female_warrior_armor_45215_rest_difference", "a measurement: the armour's rest pose is the skeleton's"}};

}  // namespace qor::test
