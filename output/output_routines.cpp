#include "driver/routine_table.hpp"
#include "output/writers.hpp"

namespace output {

void install_routines(driver::RoutineTable& t) { t.writers = {dumpos, wdesl, wesfc1, wesfc2, wsecex, wesfp1, wesfp2}; }

}  // namespace output
