// The plastic update of a shell or frame material point: the return mapping of
// materials/return_mapping.hpp on the section's own criterion (dmatl, fatl, xcrit), with the
// hardening the material's curves give against the accumulated equivalent plastic strain.
//
// The state of the point's step start (epn, alfn) is taken from its last evaluation the first time
// the point is evaluated in a new step; every iteration of the step returns from it, so the
// iterates of a step leave no trace, and the result of a step is the backward-Euler step from the
// last one.
#include <algorithm>
#include <cmath>
#include <string>

#include "materials/family.hpp"
#include "materials/materials.hpp"
#include "materials/return_mapping.hpp"

namespace materials {

namespace plastic {

double criterion(const Surface& s, const double S[6], double n[6], double& q) {
    double ms[6];
    double sms = 0.0, ks = 0.0;
    for (int i = 0; i < 6; ++i) {
        double v = 0.0;
        for (int j = 0; j < 6; ++j) v += s.M[i][j] * S[j];
        ms[i] = v;
        sms += S[i] * v;
        ks += s.k[i] * S[i];
    }
    q = sms > 0.0 ? std::sqrt(sms) : 0.0;
    for (int i = 0; i < 6; ++i) n[i] = (q > 0.0 ? ms[i] / q : 0.0) + s.k[i];
    return q + ks;
}

namespace detail {

bool invert6(const double A[6][6], double Ainv[6][6]) {
    // Cholesky A = L L^T, then the columns of L^-T L^-1.
    double L[6][6] = {};
    for (int j = 0; j < 6; ++j) {
        double d = A[j][j];
        for (int k = 0; k < j; ++k) d -= L[j][k] * L[j][k];
        if (!(d > 0.0)) return false;
        L[j][j] = std::sqrt(d);
        for (int i = j + 1; i < 6; ++i) {
            double v = A[i][j];
            for (int k = 0; k < j; ++k) v -= L[i][k] * L[j][k];
            L[i][j] = v / L[j][j];
        }
    }
    for (int c = 0; c < 6; ++c) {
        double y[6];
        for (int i = 0; i < 6; ++i) {
            double v = i == c ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k) v -= L[i][k] * y[k];
            y[i] = v / L[i][i];
        }
        for (int i = 5; i >= 0; --i) {
            double v = y[i];
            for (int k = i + 1; k < 6; ++k) v -= L[k][i] * Ainv[k][c];
            Ainv[i][c] = v / L[i][i];
        }
    }
    return true;
}

}  // namespace detail

}  // namespace plastic

namespace {

using detail::MaterialFamily;

// One branch (tensile or compressive) of one direction's curve, read against plastic strain: point
// k (1 .. n + 1) at plastic strain (e_k - e_1) - (s_k - s_1) / e0, e0 the tensile initial modulus.
// A segment as steep as e0 has no plastic length: the yield stress steps to its end. Beyond the
// last point the last segment of plastic length goes on.
plastic::HardeningValue branch_at(const fort::Arr1<double>& sig, const fort::Arr2<double>& eps, int row, int n,
                                  double e0, double ep) {
    const double s1 = sig(1), e1 = eps(row, 1);
    double p0 = 0.0, s0 = s1, slope = 0.0;
    for (int k = 1; k <= n; ++k) {
        const double sk = sig(k + 1);
        const double pk = (eps(row, k + 1) - e1) - (sk - s1) / e0;
        if (pk > p0) {
            slope = (sk - s0) / (pk - p0);
            if (ep < pk) return {s0 + slope * (ep - p0), slope};
            p0 = pk;
        }
        s0 = sk;
    }
    return {s0 + slope * (ep - p0), slope};
}

// Where a stopped point is: for the message of a point whose return fails.
std::string point_name(const PointWork& w, bool frame) {
    return frame ? "frame element " + std::to_string(w.iel) + ", section triangle " + std::to_string(w.icam) +
                       ", axial point " + std::to_string(w.igaxial) + ", section point " + std::to_string(w.igauss)
                 : "shell element " + std::to_string(w.iel) + ", layer " + std::to_string(w.icam) + ", surface point " +
                       std::to_string(w.igauss) + ", thickness point " + std::to_string(w.igesp);
}

// The history slots of the current point.
struct History {
    PointStrain ep;         // plastic (reference) strain of the last evaluation, tensor shears
    PointStrain epn;        // the same at the step's start
    double& alpha;          // accumulated equivalent plastic strain of the last evaluation
    double& alpha_n;        // the same at the step's start
    double& passo_n;        // the step whose start epn, alpha_n hold
    double& seq;            // equivalent stress of the last evaluation
    double* dano;           // shells: the accumulated plastic strain again (the damage lists read it)
    // Shells whose store holds them (18 components a point): the kinematic strain of the last
    // evaluation (7 .. 12) and the same at the step's start (13 .. 18), tensor shears; false
    // otherwise (the step is then returned in one part). They follow the plastic strain in epn.
    bool strain_slots;
};

void update(const ElementContext& c, MaterialFamily& f, int n, const History& h, bool frame) {
    auto& w = c.pw();
    const double passo = static_cast<double>(c.drv.passo);
    if (h.passo_n != passo) {
        for (int j = 1; j <= 6; ++j) h.epn(j) = h.ep(j);
        h.alpha_n = h.alpha;
        h.passo_n = passo;
        if (h.strain_slots)
            for (int j = 0; j < 6; ++j) h.epn(13 + j) = h.epn(7 + j);
    }
    if (h.strain_slots)
        for (int j = 0; j < 6; ++j) h.epn(7 + j) = w.epsgl(j + 1);
    // Whether the point is elastic at the state its iterations start from: no plastic strain at
    // the step's start nor at its last evaluation (within a step cut back, the sub-step's start).
    bool starts_elastic = h.alpha == 0.0 && h.alpha_n == 0.0;
    for (int j = 1; j <= 6; ++j) starts_elastic = starts_elastic && h.ep(j) == 0.0 && h.epn(j) == 0.0;

    plastic::Surface s{};
    // Frames: the section's motion fixes the strains across the member (22, 33, 23); the plastic
    // flow of a member's fibre is axial and in shear (the stress state of beam theory), so that
    // it does not turn into stress across the member, which the section cannot follow point by
    // point.
    if (frame) s.no_flow[1] = s.no_flow[2] = s.no_flow[5] = true;
    // Voigt stiffness from the 9 x 9 matrix on tensor strains with repeated shears.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            s.D[i][j] = j < 3 ? w.dmat1(i + 1, j + 1) : 0.5 * (w.dmat1(i + 1, j + 1) + w.dmat1(i + 1, j + 4));
    const auto cr = detail::criterion_constants(w, f);
    for (int i = 0; i < 6; ++i) {
        s.k[i] = w.fatl(i + 1);
        for (int j = 0; j < 6; ++j) s.M[i][j] = w.dmatl(i + 1, j + 1);
    }
    s.X = w.xcrit;
    s.scale = s.X / cr.r;

    // Trial stress from the step's start (Voigt strains, engineering shears).
    double ev[6], epv[6], Str[6];
    for (int j = 0; j < 6; ++j) {
        ev[j] = (j < 3 ? 1.0 : 2.0) * w.epsgl(j + 1);
        epv[j] = (j < 3 ? 1.0 : 2.0) * h.epn(j + 1);
    }
    auto trial = [&]() {
        for (int i = 0; i < 6; ++i) {
            double v = 0.0;
            for (int j = 0; j < 6; ++j) v += s.D[i][j] * (ev[j] - epv[j]);
            Str[i] = v;
        }
    };
    trial();

    // Hardening: the directions' curves blended by the weights of the normal trial stresses (equal
    // weights without normal stress), the tensile or compressive branch by the volumetric strain.
    const double a1 = std::fabs(Str[0]), a2 = std::fabs(Str[1]), a3 = std::fabs(Str[2]);
    const double soma = a1 + a2 + a3;
    double wt[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};  // x, y, z
    if (soma > 0.0) {
        wt[0] = a1 / soma;
        wt[1] = a2 / soma;
        wt[2] = a3 / soma;
    }
    const int row = (w.epsgl(1) + w.epsgl(2) + w.epsgl(3) >= 0.0) ? 1 : 2;
    // Work tables of x, y, z: stresses 3, 2, 1 (tensile) and 6, 5, 4 (compressive), strains 3, 2, 1.
    const int vt[3] = {3, 2, 1}, vc[3] = {6, 5, 4};
    double e0[3], yd[3];
    for (int d = 0; d < 3; ++d) {
        e0[d] = (*f.v[vt[d]])(1) / (*f.cc[vt[d]])(1, 1);
        yd[d] = (*f.v[row == 1 ? vt[d] : vc[d]])(1);
    }
    const double r = cr.r;
    auto hardening = [&](double alpha) {
        plastic::HardeningValue sum{0.0, 0.0};
        for (int d = 0; d < 3; ++d) {
            if (wt[d] == 0.0) continue;
            const double g = r / yd[d];
            const auto b = branch_at(*f.v[row == 1 ? vt[d] : vc[d]], *f.cc[vt[d]], row, n, e0[d], alpha * g);
            sum.Y += wt[d] * g * b.Y;
            sum.H += wt[d] * g * g * b.H;
        }
        return sum;
    };
    const plastic::HardeningValue hn = hardening(h.alpha_n);

    // The first iteration of a step evaluates a point that is elastic at the step's start
    // elastically, whatever its strain. That iteration's configuration is the accepted state with
    // the step's prescribed increments applied at their own nodes only (the free nodes follow in
    // its correction): next to a moved support its strain is the support's jump over the first
    // elements, a state no equilibrium iterate passes through (the storey on its moving base: a
    // thousand times the strain of equilibrium, past yield at every step of the record). The
    // elastic law there is the point's linearisation about the step's start, where it is elastic,
    // so the first correction spreads the prescribed motion through the structure with the
    // tangent of the accepted state, as an elastic model's first correction does. From the next
    // iteration on the point returns from the step's start as always: the step's converged answer
    // is the backward-Euler step of its final strain and does not depend on this. A return at that
    // configuration would yield the points next to the support by the jump, and the correction
    // with their plastic tangent swings them past yield the other way: Newton cycles on a response
    // stiff in the middle and soft on both sides. Without prescribed increments the first
    // iteration is at the accepted state, inside the surface for a point that has not yielded.
    if (c.drv.ia == 0 && starts_elastic) {
        double n0[6], q0;
        h.seq = plastic::criterion(s, Str, n0, q0) / s.scale;
        for (int j = 1; j <= 6; ++j) h.ep(j) = h.epn(j);
        h.alpha = h.alpha_n;
        if (h.dano) *h.dano = h.alpha;
        return;
    }
    // Release (unequal tensile and compressive curves): the linear part of the criterion alone
    // beyond the threshold reached. The point gives its stress up: its plastic strain becomes its
    // strain, and it keeps a hundredth of its stiffness.
    double ks = 0.0;
    for (int j = 0; j < 6; ++j) ks += s.k[j] * Str[j];
    const double f0 = (ks - s.scale * hn.Y) / s.X;
    if (frame ? f0 > 1e-6 : f0 >= 1e-6) {
        const double fr = static_cast<double>(0.99f);
        for (int col = 1; col <= 9; ++col)
            for (int rr = 1; rr <= 9; ++rr) w.ddet(rr, col) = fr * w.dmat1(rr, col);
        for (int j = 1; j <= 6; ++j) h.ep(j) = w.epsgl(j);
        h.alpha = h.alpha_n;
        h.seq = 0.0;
        if (h.dano) *h.dano = h.alpha;
        return;
    }

    // A point that has not yielded and whose trial stress is inside the surface is elastic: it
    // keeps the elastic matrix (ddet zero), the path of every point that never yields.
    double nn[6], qq;
    const double phi_tr = plastic::criterion(s, Str, nn, qq);
    // Frames: the same for a point that has yielded before (their flow keeps the strains across
    // the member). Shells: a point that has yielded takes the plane-stress path below in its
    // elastic steps too, so that its stress is one continuous function of its strain across the
    // switch between elastic and plastic steps.
    bool has_yielded = false;
    if (!frame) {
        has_yielded = h.alpha_n != 0.0;
        for (int j = 1; j <= 6; ++j) has_yielded = has_yielded || h.epn(j) != 0.0;
    }
    if (!has_yielded && phi_tr - s.scale * hn.Y <= plastic::yield_tolerance * s.X) {
        h.seq = phi_tr / s.scale;
        for (int j = 1; j <= 6; ++j) h.ep(j) = h.epn(j);
        h.alpha = h.alpha_n;
        if (h.dano) *h.dano = h.alpha;
        return;
    }

    // Yielding (or a shell point that has yielded before). Shells: the element's kinematics fix
    // the strain through the thickness (33) by the section's motion: the plane-stress strain of an
    // elastic layer (the Poisson coupling of the in-plane strain) plus the stretch of the element's
    // thickness parameter. The plastic flow keeps the volume, not the Poisson ratio, and varies
    // through the thickness, which that motion cannot follow point by point. So the point splits
    // its strain as an elastic layer's energy splits exactly: the plane-stress part, whose return is
    // solved with the strain through the thickness free at the point and its stress zero (Newton on
    // it with the returned tangent), and the stretch s = (D e)_33 / D_33 of the kinematic strain,
    // which adds D_33 s times the column (D_i3 / D_33) to the stress, elastically, as it does in an
    // elastic point: its strain through the thickness is the free one plus s. At no stretch the
    // stress is the plane-stress return's; the stretch keeps the elastic stiffness of the layer,
    // so that the thickness parameter stays where no load moves it (at no stretch) whether the
    // points have yielded or not, and a point's stress is the same function of its strain in
    // elastic and plastic steps. Frames, whose flow keeps the strains across the member (above),
    // return once with the section's own strains.
    if (!plastic::detail::invert6(s.D, s.C))
        c.stop_run(point_name(w, frame) + ": the elastic matrix of the material is not positive definite");
    double stretch = 0.0;
    if (!frame) {
        for (int j = 0; j < 6; ++j) stretch += s.D[2][j] * ev[j];
        stretch /= s.D[2][2];
    }
    const int tset_frame[3] = {1, 2, 5}, tset_shell[1] = {2};
    const int* T = frame ? tset_frame : tset_shell;
    // Frames do not flow across (above): their return is one, with the section's own strains.
    const int nt = frame ? 0 : 1;
    // Solves M d = v for the nt strains across (M: nt x nt of a 6 x 6 matrix, rows and columns T).
    auto solve_t = [&](const double (&Mx)[6][6], const double* v, double* d) {
        double A[3][4];
        for (int a = 0; a < nt; ++a) {
            for (int b = 0; b < nt; ++b) A[a][b] = Mx[T[a]][T[b]];
            A[a][nt] = v[T[a]];
        }
        for (int p = 0; p < nt; ++p) {
            int piv = p;
            for (int q = p + 1; q < nt; ++q)
                if (std::fabs(A[q][p]) > std::fabs(A[piv][p])) piv = q;
            for (int q = 0; q <= nt; ++q) std::swap(A[p][q], A[piv][q]);
            for (int q = p + 1; q < nt; ++q) {
                const double m = A[q][p] / A[p][p];
                for (int c2 = p; c2 <= nt; ++c2) A[q][c2] -= m * A[p][c2];
            }
        }
        for (int p = nt - 1; p >= 0; --p) {
            double v2 = A[p][nt];
            for (int q = p + 1; q < nt; ++q) v2 -= A[p][q] * d[q];
            d[p] = v2 / A[p][p];
        }
    };
    // Start: the strains across that free the trial stress there (elastic condensation).
    auto condense_trial = [&]() {
        double dlt0[3];
        solve_t(s.D, Str, dlt0);
        for (int a = 0; a < nt; ++a) ev[T[a]] -= dlt0[a];
    };
    condense_trial();
    plastic::Result res;
    bool ok = false, failed = false;
    double phi_start = phi_tr;  // the criterion of the trial the return starts from
    if (nt > 0) {
        trial();
        phi_start = plastic::criterion(s, Str, nn, qq);
    }
    // The return with the strains across free, from the plastic strain epv and alpha0.
    auto return_across = [&](double alpha0) {
    double st_prev = 0.0, dlt[3] = {0.0, 0.0, 0.0};
    for (int it = 0; it < 60; ++it) {
        trial();
        if (!plastic::return_map(s, Str, alpha0, hardening, res)) {
            failed = true;
            break;
        }
        double st = 0.0;
        for (int a = 0; a < nt; ++a) st = std::max(st, std::fabs(res.S[T[a]]));
        double big = s.X;
        for (int j = 0; j < 6; ++j) big = std::max(big, std::fabs(Str[j]));
        if (st <= 1e-11 * big) {
            ok = true;
            break;
        }
        if (it > 0 && st > st_prev) {
            // The last correction went too far: take half of it back and try again.
            for (int a = 0; a < nt; ++a) {
                dlt[a] *= 0.5;
                ev[T[a]] += dlt[a];
            }
            continue;
        }
        st_prev = st;
        solve_t(res.Dep, res.S, dlt);
        for (int a = 0; a < nt; ++a) ev[T[a]] -= dlt[a];
    }
    };
    // Shells: backward Euler in one step errs where the stress path turns along the surface, by
    // the square of the angle it turns through, which grows with the trial's overshoot of the
    // surface. The plane-stress part is therefore returned in equal parts of the step's in-plane
    // strain increment, each a full return from the state the part before left, so many that each
    // part's trial lies beyond the surface by at most the fraction substep_overshoot of the yield
    // stress: the criterion is convex and of degree one, so the first part's trial (from a start
    // on or inside the surface) overshoots by at most the whole step's overshoot over the number
    // of parts, and a part that follows a plastic one starts on the surface with the same elastic
    // increment. A trial within that fraction is returned in one part, as a step that is small or
    // elastic always was.
    constexpr double substep_overshoot = 0.02;
    constexpr int max_parts = 2000;
    // A step that the driver cuts back keeps the step's start state through its sub-steps, so its
    // points return the sum of the sub-steps so far at every iterate: those return in one part,
    // as before, which keeps a rescue that may take hundreds of sub-steps at its former cost.
    int parts = 1;
    if (nt > 0 && h.strain_slots && !c.drv.in_sub_step) {
        const double over = (phi_start - s.scale * hn.Y) / (substep_overshoot * s.scale * hn.Y);
        if (over > 1.0) parts = over < max_parts ? static_cast<int>(std::ceil(over)) : max_parts;
    }
    // Chained tangent of the parts: d ep / d e and d alpha / d e against the step's final in-plane
    // strain (columns of the components the kinematics fix; the one across stays zero).
    double Jep[6][6] = {}, Ja[6] = {}, dS[6][6] = {};
    double ep_acc[6], alpha_acc = h.alpha_n;
    bool any_yield = false;
    if (parts == 1) {
        return_across(h.alpha_n);
    } else {
        double e_end[6], e_start[6];
        for (int j = 0; j < 6; ++j) {
            e_end[j] = (j < 3 ? 1.0 : 2.0) * w.epsgl(j + 1);
            e_start[j] = (j < 3 ? 1.0 : 2.0) * h.epn(13 + j);
            ep_acc[j] = epv[j];
        }
        for (int k = 1; k <= parts && !failed; ++k) {
            const double t = static_cast<double>(k) / parts;
            for (int j = 0; j < 6; ++j) {
                ev[j] = k == parts ? e_end[j] : e_start[j] + t * (e_end[j] - e_start[j]);
                epv[j] = ep_acc[j];
            }
            trial();
            condense_trial();
            return_across(alpha_acc);
            if (failed) break;
            // This part's sensitivities: the trial strain's change de_k - d ep_{k-1}, its
            // component across fixed by the stress across staying zero.
            double de[6][6];
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) de[i][j] = (i == 2 || j == 2) ? 0.0 : (i == j ? t : 0.0);
            for (int j = 0; j < 6; ++j) {
                if (j == 2) continue;
                double v = res.dS_dalpha[2] * Ja[j];
                for (int i = 0; i < 6; ++i)
                    if (i != 2) v += res.Dep[2][i] * (de[i][j] - Jep[i][j]);
                de[2][j] = Jep[2][j] - v / res.Dep[2][2];
            }
            double Ja_new[6], Jep_new[6][6];
            for (int j = 0; j < 6; ++j) {
                double dl = res.dl_dalpha * Ja[j];
                for (int i = 0; i < 6; ++i) {
                    double v = res.dS_dalpha[i] * Ja[j];
                    for (int l = 0; l < 6; ++l) v += res.Dep[i][l] * (de[l][j] - Jep[l][j]);
                    dS[i][j] = v;
                    dl += res.dl_de[i] * (de[i][j] - Jep[i][j]);
                }
                Ja_new[j] = Ja[j] + s.scale * dl;
            }
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) {
                    double v = de[i][j];
                    for (int l = 0; l < 6; ++l) v -= s.C[i][l] * dS[l][j];
                    Jep_new[i][j] = v;
                }
            for (int j = 0; j < 6; ++j) {
                Ja[j] = Ja_new[j];
                for (int i = 0; i < 6; ++i) Jep[i][j] = Jep_new[i][j];
            }
            if (res.yielded) {
                any_yield = true;
                for (int j = 0; j < 6; ++j) ep_acc[j] += res.dlambda * res.n[j];
                alpha_acc += s.scale * res.dlambda;
            }
        }
    }
    // A return with no solution stops the run. Strains across the section that do not settle in
    // the iterations (a runaway iterate) keep the last state: the structure's iterations decide.
    (void)ok;
    if (failed) {
        const std::string where = point_name(w, frame);
        c.stop_with_lines({{50, fort::list_line({"deterioração total"})}},
                          fort::FatalStop("deterioração total: " + where +
                                              ": the return to the yield surface has no solution (a curve that falls "
                                              "faster than the elastic law allows)",
                                          1, true));
    }
    // The strains the point took across (through) the section: the stress about them is free there.
    for (int a = 0; a < nt; ++a) w.epsgl(T[a] + 1) = ev[T[a]] * (T[a] < 3 ? 1.0 : 0.5);
    if (!frame) w.epsgl(3) += stretch;
    h.seq = plastic::criterion(s, res.S, nn, qq) / s.scale;
    if (parts > 1) {
        // Voigt plastic strain of the parts, back to tensor shears.
        for (int j = 0; j < 6; ++j) h.ep(j + 1) = any_yield ? ep_acc[j] * (j < 3 ? 1.0 : 0.5) : h.epn(j + 1);
        h.alpha = alpha_acc;
    } else if (res.yielded) {
        for (int j = 0; j < 6; ++j) h.ep(j + 1) = h.epn(j + 1) + res.dlambda * res.n[j] * (j < 3 ? 1.0 : 0.5);
        h.alpha = h.alpha_n + s.scale * res.dlambda;
    } else {
        for (int j = 1; j <= 6; ++j) h.ep(j) = h.epn(j);
        h.alpha = h.alpha_n;
    }
    if (h.dano) *h.dano = h.alpha;
    // Frames, and shells on the trial of their plane-stress part: the first iteration of a step
    // evaluates the point at the state the last step accepted (its last correction aside: the
    // step's start is the last evaluated iterate), unless the step
    // starts by moving prescribed parameters. There the return's trial lies on the surface within
    // the size of that correction: the return is at its kink, where the elastic tangent (that of a
    // nil increment, whose multiplier vanishes) is as much its tangent as the plastic one. The
    // elastic one lets a point unload in the step's first correction; the plastic tangent of the
    // last step would over-predict a reversal many times over, into yielding the other way, and
    // Newton on a response stiff in the middle and soft on both sides does not come back from
    // there. A trial a thousandth of the threshold beyond the surface is no longer at the kink (a
    // prescribed jump): the return's own tangent.
    if (c.drv.ia == 0 && phi_start - s.scale * hn.Y <= 1e-3 * s.X) return;
    // The tangent with the free strains condensed out: Dep_RR - Dep_RT Dep_TT^-1 Dep_TR on the
    // other components; shells add the stretch's elastic stiffness (below).
    bool inT[6] = {};
    for (int a = 0; a < nt; ++a) inT[T[a]] = true;
    double Dc[6][6];
    {
        // Inverse of Dep_TT.
        double B[3][3] = {}, I[3][3] = {};
        for (int a = 0; a < nt; ++a)
            for (int b = 0; b < nt; ++b) B[a][b] = res.Dep[T[a]][T[b]];
        if (nt == 1) {
            I[0][0] = 1.0 / B[0][0];
        } else if (nt == 3) {
            const double det = B[0][0] * (B[1][1] * B[2][2] - B[1][2] * B[2][1]) - B[0][1] * (B[1][0] * B[2][2] - B[1][2] * B[2][0]) +
                               B[0][2] * (B[1][0] * B[2][1] - B[1][1] * B[2][0]);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                    I[i][j] = (B[i1][j1] * B[i2][j2] - B[i1][j2] * B[i2][j1]) / det;
                }
        }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                if (inT[i] || inT[j]) {
                    Dc[i][j] = inT[i] && inT[j] ? 1e-6 * s.D[i][j] : 0.0;
                    continue;
                }
                if (parts > 1) {
                    Dc[i][j] = dS[i][j];  // the chained parts' tangent (its column is engineering)
                    continue;
                }
                double v = res.Dep[i][j];
                for (int a = 0; a < nt; ++a)
                    for (int b = 0; b < nt; ++b) v -= res.Dep[i][T[a]] * I[a][b] * res.Dep[T[b]][j];
                Dc[i][j] = v;
            }
        // Shells: the stretch's elastic stiffness D_33 u u^T, u = D_i3 / D_33 (u_3 = 1), in place of
        // the millionth through the thickness.
        if (!frame)
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) Dc[i][j] = (inT[i] && inT[j] ? 0.0 : Dc[i][j]) + s.D[i][2] * s.D[2][j] / s.D[2][2];
        // Symmetric to rounding: the elements store one triangle.
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j) Dc[i][j] = Dc[j][i] = 0.5 * (Dc[i][j] + Dc[j][i]);
    }
    // The tangent on the 9 strains with repeated shears: each of the entries that the elements
    // gather into one Voigt entry holds it (they sum row pairs and column pairs of shears).
    static constexpr int six[9] = {0, 1, 2, 3, 4, 5, 3, 4, 5};
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b) w.ddet(a + 1, b + 1) = w.dmat1(a + 1, b + 1) - Dc[six[a]][six[b]];
}

}  // namespace

void plastic_update_shell(const ShellContext& c) {
    auto& w = c.pw();
    auto f = detail::shell_family(c);
    const int i2 = w.icam, i3 = w.igauss, i4 = w.igesp;
    auto& o = c.own;
    update(c, f, c.scs.npts(w.imat), History{detail::shell_point_strain(c), PointStrain(o.epn_c, i2, i3, i4), o.hisc2(i2, i3, i4),
                                             o.alfn_c(i2, i3, i4), o.passo_c(i2, i3, i4), o.hisc1(i2, i3, i4),
                                             &o.dano(i2, i3, i4),
                                             o.epn_c.extent(5) >= 18},
           false);
}

void plastic_update_frame(const FrameContext& c) {
    auto& w = c.pw();
    auto f = detail::frame_family(c);
    const int i2 = w.icam, i3 = w.igaxial, i4 = w.igauss;
    auto& o = c.own;
    update(c, f, c.fcs.npcurv(w.imat), History{detail::frame_point_strain(c), PointStrain(o.epn_p, i2, i3, i4), o.hisp2(i2, i3, i4),
                                               o.alfn_p(i2, i3, i4), o.passo_p(i2, i3, i4), o.hisp1(i2, i3, i4), nullptr, false},
           true);
}

}  // namespace materials
