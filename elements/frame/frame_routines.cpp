#include "driver/routine_table.hpp"
#include "elements/frame/frame_kernels.hpp"

namespace frameel {

// Fills t.frame = {massp, jac0p, elport, tsaip}.
void install_routines(driver::RoutineTable& t) { t.frame = {massp, jac0p, elport, tsaip}; }

}  // namespace frameel
