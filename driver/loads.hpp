// Distributed loads of shell and frame elements turned into nodal load vectors, and the element
// load integrals they use.
#pragma once
#include "model/context.hpp"

namespace driver {

// Linear field through the corner values q(e,1), q(e,4), q(e,10) at the other seven nodes.
void corner_interpolation(fort::Arr2<double>& q, int e);
// Equally spaced values between q(e,1) and q(e,notp) at nodes 2..notp-1.
void end_interpolation(fort::Arr2<double>& q, int e, int notp);

// Adds the shell loads of every shell element into pdist (m10 times the nodal intensities).
void cargdc(Ctx& c);
// Adds the frame loads of every frame element into pdistp (mp times the nodal intensities).
void cargdp(Ctx& c);

// Frame load integrals mp(:,:,iel) of the current element along its reference axis.
void mpelem(Ctx& c);
// For every frame element: mass matrix (massp), then mpelem.
void matpor(Ctx& c);
// Shell load integrals m10(:,:,iel) of the current element: the products of the shape functions
// over the upper face (zt = 1) of its first layer, with the points of surface table B. Stops when
// iel is not a shell element or jac0c is not installed.
void m10elem(Ctx& c);
// For every shell element: mass matrix (massc), then m10elem.
void matcas(Ctx& c);

}  // namespace driver
