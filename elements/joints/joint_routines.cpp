#include "driver/routine_table.hpp"

namespace joints {

// Fills t.joints = {ligang, monlig, ligatu}; routines not yet in this build leave their slots empty.
void install_routines(driver::RoutineTable& t) { (void)t; }

}  // namespace joints
