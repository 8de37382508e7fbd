#include "driver/routine_table.hpp"
#include "output/vtk/vtk_output.hpp"
#include "output/writers.hpp"

namespace output {

void install_routines(driver::RoutineTable& t) {
    t.writers = {dumpos, wdesl, wesfc1, wesfc2, wsecex, wesfp1, wesfp2, vtkout::write_step};
}

}  // namespace output
