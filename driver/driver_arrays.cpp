// Allocation of the driver's sparse arrays and vectors by equation, once per run.
#include "driver/driver_state.hpp"

namespace driver {

void allocate_driver_arrays(DriverState& d, long ndof, long nrow) {
    // sparse system
    d.irn.allocate(d.LA);
    d.icn.allocate(d.LA);
    d.a27.allocate(d.LA);
    d.rhs27.allocate(ndof);
    d.krow.allocate(nrow, ndof);

    // vectors by equation
    for (auto* v : {&d.qcur, &d.xprev, &d.dxstep, &d.dx, &d.vcur, &d.acel, &d.acelnew, &d.rn, &d.qn, &d.fext,
                    &d.fint, &d.fglob3, &d.wsv1, &d.wsv2, &d.wsv3, &d.urec, &d.pnod, &d.pdist, &d.pdistp,
                    &d.pdistnc, &d.pncons, &d.reaction})
        v->allocate(ndof);
    d.dof_fixed.allocate(ndof);
    d.dof_contact.allocate(ndof);
    d.clamp_move.allocate(ndof);
}

}  // namespace driver
