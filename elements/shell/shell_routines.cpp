/*
 * Fills the routine table's shell entry with the element computation (elcas) and stress recovery
 * (tsaic).
 */
#include "driver/routine_table.hpp"
#include "elements/shell/shell_kernels.hpp"

namespace shellel {

// Braced list order follows the shell entry's own member order.
void install_routines(driver::RoutineTable& t) { t.shell = {massc, jac0c, elcas, tsaic}; }

}  // namespace shellel
