#include "driver/routine_table.hpp"

namespace shellel {

// Fills t.shell = {massc, jac0c, elcas, tsaic}; routines not yet in this build leave their slots empty.
void install_routines(driver::RoutineTable& t) { (void)t; }

}  // namespace shellel
