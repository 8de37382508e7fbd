// The work area of one element computation: the current item and point (the cursor that a caller
// sets before calling a kernel), the point results that the kernels leave, and every scratch array
// that the element, section, material and joint routines write while they compute one element or
// joint item. Nothing here outlives the element: what an element leaves for the assembly goes to
// its own slots (fcas, fpor, the joint item blocks; the tangents kcas and kpor by way of the full
// blocks here, which the element pass stores), what it leaves for the next step to its point
// histories.
//
// The context holds one work area per thread (Ctx::pw() returns the calling thread's), so that
// elements can be computed at the same time; outside a parallel region every routine uses the
// first. A kernel reads its inputs from the area and leaves its results there, and takes the area
// once at its top (auto& w = c.pw()).
#pragma once
#include <vector>

#include "common/farray.hpp"
#include "elements/frame/frame_element_state.hpp"
#include "elements/joints/joint_state.hpp"
#include "elements/shell/shell_element_state.hpp"

struct PointWork {
    using Arr1 = fort::Arr1<double>;
    using Arr2 = fort::Arr2<double>;
    template <long... N>
    using Fix = fort::FFixed<double, N...>;

    // ---- current item
    // iel element; icam layer or section triangle; imat its material; itec layer type or triangle;
    // itsec section type; igauss surface or section point; igesp thickness point; igaxial axial point
    int iel = 0, icam = 0, imat = 0, itec = 0, itsec = 0, igauss = 0, igesp = 0, igaxial = 0;
    int imola = 0;    // spring material of the joint item in hand (set by the joint routine)
    int imodemp = 0;  // warping mode in hand (frame strain derivatives; loop counter of the mode-field step)
    int imodpl = 0;   // plane or companion mode in hand (frame mode terms)
    int idofm = 0;    // running parameter number of the frame mode kernels

    // ---- current point of the cubic triangle and its shape functions
    double xi = 0, eta = 0, zeta = 0;  // natural coordinates of the current point (zeta = 1 - xi - eta);
                                       // xi is also the axial coordinate of a frame point
    double zt = 0;  // thickness coordinate of the current shell point in its layer
    Arr1 sf;        // (nne, at least 10): shape function values at (xi, eta), from ftri10
    Arr2 dsf;       // (nne, 2): their xi and eta derivatives

    // ---- frame axis: Lagrange basis at the current axial point
    // (notp): axial Lagrange values and derivatives at the current axial point (sfpw, dsfpw the
    // copies the node-vector routines fill first), and the natural coordinates of the element nodes
    Arr1 sfp, dsfp, sfpw, dsfpw, xieq;

    // ---- mapping of the current point
    // Reference mapping gradient of the current point, its inverse, current mapping gradient;
    // reference and current Jacobian determinants; section coordinates of the current frame
    // section point.
    Fix<3, 3> jac3, jac3inv, jac3c;
    double detj0 = 0, detj = 0;
    Fix<2> ysec;
    // Tangent vectors of the current point in global components (columns 1 and 2; a frame point
    // leaves column 2 zero). Its local basis is base3.
    Fix<3, 2> tang;
    double jaxis = 0;  // axial Jacobian of the current frame point, left by the reference kernel
    // Local basis of the current point, one unit vector per column in global components (column 3
    // the normal). Written by the shell and frame reference-geometry kernels (jac0c, jac0p) and,
    // as a left-over of their vector work, by the frame node vectors (normbar, geobar), the shell
    // directors and the side frames of the model reader; read by rotanc and rotanp.
    Fix<3, 3> base3;
    // Component transformation of nine-component tensors to the axes of base3 (order 11, 22, 33,
    // 12, 13, 23, 21, 31, 32): entry ((i,j),(k,l)) = base3(k,i) base3(l,j). Read by the rotation
    // routines of the material laws (rotcm1, rotcm2, rotanc, rotanp).
    Fix<9, 9> trot;
    // (ndofp, ndofp): rotation of one node's parameters into the local basis: base3 in the blocks
    // of parameters 1-3, 5-7 (and 9-11 at a frame node), 1 elsewhere on the diagonal. Written by
    // jac0c / jac0p.
    Arr2 base0;

    // ---- temperatures of the current point, read by the material laws
    double tpt = 0;   // shell thickness point
    double tptp = 0;  // frame section point

    // ---- values of the current point (shell thickness point or frame section point)
    // Shell: interpolated director in 1..3, reference (jac0c) then current (jac1c). Frame: g1 in
    // 1..3 and the first component of g2 in 5 (jac0p reference, jac1p current; the end-section
    // outputs set them too); read by the frame kernels and the section-mode kernels.
    Fix<5> xpt;
    // Shell: p, p,xi, p,eta, g,xi (4..6), unused (7), g,eta (8..10), from jac1c. Frame (jac1p, the
    // element driver, the end-section outputs): a1, a1', a2', g1' (4..6), a2, g2' (8..10), omega
    // and its xi, eta derivatives (11..13), warping amplitude W_m (13 + m).
    Fix<40> wfp1;
    Fix<32> wfp2;  // frame: W_m' in cell 3 + m (W_m is wfp1(13 + m))
    Fix<3> wfp3;   // frame: second and third components of g2 in cells 3 and 2 (the first is
                   // xpt(5), g1 is xpt(1..3))
    Fix<4> ysecd;  // frame: dx1/dxi, dx2/deta, dx2/dxi, dx1/deta at the section point
    // Deformation gradient F = A1 A0^-1 in rows 1..3 (rows 4..6 zero) and C = F^T F, from gradef
    // at a shell or frame point; read by the point strain (deforc, deforp), the element drivers,
    // the Cauchy stresses (cauchc, cauchp) and the face outputs. After deforc the shears of the
    // shell's cgreen hold the first-order part scaled by zlay (shellel::parts::shear_split).
    Fix<6, 3> fgrad;
    Fix<3, 3> cgreen;
    Fix<6> egl;         // Green strain 11, 22, 12, 33, 13, 23 (deforc, deforp)
    Fix<4> zlay;        // transverse-shear factors of E13, E23; thickness factor (3) = (4)
    // The transverse shear of a shell point split by its kinematics (poisc, shellel::parts::
    // shear_split). The position x = y + z g + z^2 p g gives C13 = first-order shear (y,a . g with
    // the metric mixing of a director not normal to the surface) + director-length shear (z l l,a)
    // + the thickness parameter's terms. The profile zlay(1:2) scales the first only:
    //   E13 = 1/2 (C13 - zoff(1) cfirst(1) + zlev(1) dlen(1)), E23 likewise with (2).
    Fix<3, 3> fgrad1;  // F of the mapping y + z g (thickness parameter left out), local axes
    Fix<2> cfirst;     // C13, C23 of that mapping: first-order plus director-length shear
    Fix<2> dlen;       // sum over a of (J(a,f) J(3,3) + J(3,f) J(a,3)) (g,a . g - V,a . V), f = 1, 2 (J = jac3inv)
    Fix<2> zoff;       // 1 - zlay(1:2): the share of the first-order shear the profile takes off
    Fix<2> zlev;       // h/2 z (1 - zlay(1:2)): puts the director-length shear back unscaled
    Fix<2> spt1;        // plane-stress coupling k1 E11 + k2 E22; its denominator 1 - nxy nyx
    double spt0 = 0;    // orthotropic Poisson determinant
    double kap1 = 0, kap2 = 0;  // coupling factors nxz + nxy nyz and nyz + nyx nxz of the point
    // Cauchy stress of the point (S F^T on the way), from cauchc or cauchp; read by the principal
    // stress outputs of faces and end sections.
    Fix<3, 3> sigc;
    Fix<3, 3> sigt;     // F S F^T before the division by det F (cauchc, cauchp)

    // ---- material point: strain, strain about the reference, stress
    // Nine-component tensors are ordered 11, 22, 33, 12, 13, 23, 21, 31, 32 (7 to 9 repeat the
    // shears); six-component ones stop at 23. Shears are tensor components.
    Fix<6> epsgl;  // strain of the point, thermal strain taken off the normal components
    Fix<9> deps;   // strain less the reference (permanent) strain of the point
    Fix<9> tens;   // stress of the point
    // ---- elastic matrices of the current material
    Fix<9, 9> cmat1, cmat2;  // compliance (both hold the same values after a build)
    Fix<9, 9> dmat1, dmat2;  // stiffness, inverse of cmat1 and cmat2
    Fix<4> spt2;             // effective Poisson ratios: y-z, x-z, x-y pair
    // ---- yield criterion of the current point
    Fix<9, 9> dmatl;  // quadratic part (upper left 6 x 6 used); rotanc/rotanp leave the whole rotated table
    Fix<6> fatl;      // linear part (rotanc/rotanp: rotated)
    double xcrit = 0; // threshold
    // ---- tangent of the point
    Fix<9, 9> ddet;   // correction that the damage update leaves (zero when elastic)
    Fix<9, 9> dtan;   // material tangent dmat1 - ddet, formed by the point sequences
    // ---- curve tables of the material of the current point: curv* (curvp*) stresses, curc*
    //      (curp*) strains (row 1 tensile, row 2 compressive) and segment data, shell (frame)
    Arr2 curc1, curc2, curc3, curc4, curc5, curc6, curc7;  // (2, npmax + 2)
    Arr1 curv1, curv2, curv3, curv4, curv5, curv6;         // (npmax + 2)
    Arr2 curp1, curp2, curp3, curp4, curp5, curp6, curp7;  // (2, npcmax + 2)
    Arr1 curvp1, curvp2, curvp3, curvp4, curvp5, curvp6;   // (npcmax + 2)

    // ---- shell element computation
    Arr2 wkc1;  // (7, 10): current parameters of each node in the local axes of the point (base0^T applied)
    Arr2 wkc2;  // (7, 10): reference parameters of each node in the local axes of the point
    // The parameters of the element in local components are kept per surface point and layer in
    // wkc1/wkc2; these hold the sums over the nodes
    double ysum[2][3] = {};  // current y,xi and y,eta (local)
    double xsum[2][3] = {};  // reference X,xi and X,eta (local)
    double vsum[2][3] = {};  // reference director V,xi and V,eta (local)
    double gsum[3] = {};     // current director (local), interpolated
    double vbar[3] = {};     // reference director (local), interpolated
    // What section_geometry leaves of each layer (maxcam, surface point slots) and of each
    // thickness point (maxcam ng3, layer-major, surface point slots) for the kernels after gradef:
    // the element's loop and the stress recoveries take these (parts::take_layer_geometry,
    // parts::take_point_geometry) instead of forming the same geometry a second time. Per work
    // area, so per thread, not per element.
    fort::Arr2<shellel::LayerGeometry> section_layer_geometry;
    fort::Arr2<shellel::ThicknessPointGeometry> section_point_geometry;
    shellel::NodeDerivs nd[10] = {};  // per node at the current point
    double bmat[6][70] = {};          // strain derivatives, global parameter components
    double dbm[6][70] = {};           // (D - Ddet) bmat times the point weight
    std::vector<double> kel = std::vector<double>(70 * 70);  // element tangent, column-major
    // Tangent of the shell element in hand, full 70 x 70: the element's kcas slot (its
    // ShellContext's own.kcas) while it is computed; the element pass clears it before and
    // stores its upper triangle after (ShellElementState::tangent_triangle).
    Fix<70, 70> kcas;
    double fint_el[70] = {};          // internal force of the current element

    // ---- inertia of the current element (shell or frame)
    Arr1 vel1;  // (10 ndofp): acceleration-plus-damping vector of the current element
    Arr1 fel;   // (10 ndofp): inertia and damping force of the current element, mass matrix times vel1

    // ---- frame element computation
    Fix<30, 28> tfp;  // frame point table: (mode, column)
    Fix<3> wsp;       // result vector of a section-point mode kernel
    Fix<3, 3> tpl33;  // term of the mode in hand, transposed
    frameel::AxialValues ax;  // values of the current axial point
    // (N, N), N = ndofp notp: tangent of the frame element in hand, full: the element's kpor slot
    // (its FrameContext's own.kpor) while it is computed; the element pass clears it before and
    // stores its upper triangle after (FrameElementState::tangent_triangle).
    Arr2 kpor;
    Arr2 wkf1;  // (ndofp + 1, notp): nodal parameters of the element read by the section-point kernels
    Arr2 wkf2;  // (ndofp, notp): second nodal work table of the frame kernels
    // B-matrix form of the frame element driver. At a section point the derivative of A1 with
    // respect to parameter a of element node k is L_k M_a + D_k N_a; dM and dN hold M_a and N_a
    // (3 x 3 column-major, 9 per parameter), eM and eN their strain rows (6 per parameter, tensor
    // shears), uM/uN = w (D e, vec(M W)) and vM/vN = (e, vec(M)) (16 per parameter; the point
    // block is u . v), vMT/vNT the v transposed (15 rows of np).
    int np = 0;  // parameters per node the vectors are sized for
    std::vector<double> dM, dN, eM, eN, uM, uN, vM, vN, vMT, vNT;
    // Sums over the section at the current axial point: blocks MM, MN, NN (np x np, row-major
    // a np + b) and the forces of M and N.
    std::vector<double> sMM, sMN, sNN, sfM, sfN;
    double wgeo[9]{};   // initial-stress weight W = A0^-1 S A0^-T of the point, column-major
    double d6[36]{};    // material matrix of the point on the six strain components
    double wpoint = 0;  // weight of the current point

    // ---- joint item in hand: ligang leaves it and stores its force and tangent in the item's block
    joints::JointWork joint;
};
