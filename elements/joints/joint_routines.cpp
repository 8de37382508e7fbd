#include "driver/routine_table.hpp"
#include "elements/joints/joints.hpp"

namespace joints {

// Fills t.joints = {ligang, monlig, ligatu}.
void install_routines(driver::RoutineTable& t) { t.joints = {ligang, monlig, ligatu}; }

}  // namespace joints
