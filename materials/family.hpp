// What the shell and frame material laws share: a view of one family's tables, so that the
// point algorithms are written once.
#pragma once
#include <algorithm>

#include "materials/materials.hpp"

namespace materials::detail {

// The work tables and criterion tables of one family (shell or frame).
struct MaterialFamily {
    // v[d]: curv1..curv6 (curvp1..curvp6): tensile stresses of z, y, x in 1, 2, 3, compressive
    // stresses of z, y, x in 4, 5, 6. cc[d]: curc1..curc7 (curp1..curp7): strains of z, y, x in
    // 1, 2, 3 (row 1 tensile, row 2 compressive), then the segment data 4 to 7.
    fort::Arr1<double>* v[7];
    fort::Arr2<double>* cc[8];
    const fort::Arr3<double>* Q;  // dmatc / dmatp
    const fort::Arr2<double>* F;  // fatc / fatp
};

inline MaterialFamily shell_family(const ElementContext& c) {
    auto& w = c.pw();
    auto& s = c.scs;
    return {{nullptr, &w.curv1, &w.curv2, &w.curv3, &w.curv4, &w.curv5, &w.curv6},
            {nullptr, &w.curc1, &w.curc2, &w.curc3, &w.curc4, &w.curc5, &w.curc6, &w.curc7},
            &s.dmatc,
            &s.fatc};
}

inline MaterialFamily frame_family(const ElementContext& c) {
    auto& w = c.pw();
    auto& f = c.fcs;
    return {{nullptr, &w.curvp1, &w.curvp2, &w.curvp3, &w.curvp4, &w.curvp5, &w.curvp6},
            {nullptr, &w.curp1, &w.curp2, &w.curp3, &w.curp4, &w.curp5, &w.curp6, &w.curp7},
            &f.dmatp,
            &f.fatp};
}

inline Elastic shell_constants(const ElementContext& c, int m) {
    const auto& s = c.scs;
    return {s.ex(m), s.ey(m), s.ez(m), s.mix(m), s.miy(m), s.miz(m), s.rgixy(m), s.rgixz(m), s.rgiyz(m)};
}

inline Elastic frame_constants(const ElementContext& c, int m) {
    const auto& f = c.fcs;
    return {f.exp(m), f.eyp(m), f.ezp(m), f.mixp(m), f.mip(m), f.mizp(m), f.rgixyp(m), f.rgixzp(m), f.rgiyzp(m)};
}

// The criterion constants of the point's work tables (point 1 of the curves: the yield
// stresses): xcrit, and fatl scaled by kappa. r is the mean yield stress sqrt((px + py + pz) / 3),
// p the products of the tensile and compressive yield stresses of x, y, z.
struct CriterionConstants {
    double r, kappa, px, py, pz;
};
CriterionConstants criterion_constants(PointWork& mt, const MaterialFamily& f);

// The frame work tables (curvp*, curp* 1..3, points 1 to n + 1) times the temperature factor tau.
void scale_frame_curves(PointWork& w, int n, double tau);

// The work tables must hold the longest curve of the family plus one row; normally the section
// reader creates them so. Creates them here when it has not (largest count over the materials).
inline void ensure_work_tables(MaterialFamily& f, const fort::Arr1<int>& counts, int n) {
    if (f.v[1]->extent(1) >= n + 2 && f.cc[1]->extent(2) >= n + 2) return;
    int nmax = 0;
    for (long m = 1; m <= counts.extent(1); ++m) nmax = std::max(nmax, counts(m));
    nmax = std::max(nmax, n);
    for (int d = 1; d <= 6; ++d) f.v[d]->allocate(nmax + 2);
    for (int d = 1; d <= 7; ++d) f.cc[d]->allocate(2, nmax + 2);
}

}  // namespace materials::detail

namespace materials::detail {

// The six reference strain components of the current point, in the slots of the context's element.
inline PointStrain shell_point_strain(const ShellContext& c) {
    auto& w = c.pw();
    return {c.own.eref_c, w.icam, w.igauss, w.igesp};
}
inline PointStrain frame_point_strain(const FrameContext& c) {
    auto& w = c.pw();
    return {c.own.eref_p, w.icam, w.igaxial, w.igauss};
}

// deps = epsgl less the reference strain (shears repeated in 7 to 9), tens = dmat1 deps.
inline void stress_about_reference(PointWork& m, const PointStrain& er) {
    for (int j = 1; j <= 6; ++j) m.deps(j) = m.epsgl(j) - er(j);
    m.deps(7) = m.deps(4);
    m.deps(8) = m.deps(5);
    m.deps(9) = m.deps(6);
    for (int r = 1; r <= 9; ++r) {
        double s = 0.0;
        for (int j = 1; j <= 9; ++j) s += m.dmat1(r, j) * m.deps(j);
        m.tens(r) = s;
    }
}

}  // namespace materials::detail
