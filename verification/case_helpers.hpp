// Helpers that the verification cases share: checks, plot series, shell and frame models on
// lattices, restraint codes and load stages.
#pragma once
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "verification/laminate_theory.hpp"
#include "verification/suite.hpp"

namespace verify {

inline constexpr double kPi = 3.14159265358979323846;

std::vector<double> zeros(int n);

// x where the polyline (xs, ys) first reaches y0 (ys taken in order); NaN when it never does.
double x_at(const std::vector<double>& xs, const std::vector<double>& ys, double y0);

Check rel_check(const std::string& label, double ref, double got, double frac);
Check abs_check(const std::string& label, double ref, double got, double allowed, const std::string& how);

CaseResult header(std::string name, std::string title, std::string source, std::string xlabel,
                  std::string ylabel);

// Tabulated reference rows (load factor, value) as a plot series starting at the origin.
Series rows_series(const std::string& title, const std::vector<double>& lams, const std::vector<double>& refs);

// Values of node n (1-based) in a dump.
const std::vector<double>& node_of(const Dump& d, int n);

// One isotropic layer of thickness h, no eccentricity.
ShellSections one_layer(double h, const ShellMaterial& mat);

// A shell model on a lattice, one section type for every element.
Model shell_model(const Lattice& lat, const std::vector<Vec3>& nodes);
// The octant of the pinched cylinder on rigid diaphragms (radius R, length L): lat's cells from
// the diaphragm (x = 0) to the loaded section (x = L / 2) and over a quarter turn from the y axis
// to the z axis, itmax 40, no stage.
Model pinched_cylinder_octant(const Lattice& lat, double R, double L);
// Its supports added to stage s: the diaphragm (y, z held) and the planes of symmetry x = L / 2,
// z = 0 and y = 0 (the position across each and the director's turn out of it). Returns the load
// point's node, on two planes of symmetry (the octant carries a quarter of the force).
int hold_cylinder_octant(const Lattice& lat, Stage& s);

// A load row of ndofp values with `value` at parameter `slot` (1-based).
std::vector<double> load_row(int ndofp, int slot, double value);

// Static load-controlled stage of npt steps whose nodal loads grow linearly from `from` to `to`
// times their amplitudes (gama = 1: no inertia).
Stage ramp_stage(int npt, double from, double to);

// Consistent nodal shares of a uniform line load along a lattice edge of `sides` cubic element sides
// of equal length `side_length`: 1/8, 3/8, 3/8, 1/8 of each side's total.
std::vector<double> edge_shares(int sides, double side_length);

// Checks of tabulated rows against a computed series (values in x, load factors in y): each row's
// value is compared with the one computed at the step of the same load factor (NaN if none).
void row_checks(CaseResult& r, const Series& c, const std::string& what, const std::string& factor,
                const std::vector<double>& lams, const std::vector<double>& refs, double frac);

// Like analyse, for a load-controlled path that may reach a limit point: a run that stops (the
// state a step reaches past the limit point may be folded inside out, and its stresses cannot be
// formed) is read up to where it stopped, and `stopped` keeps why it stopped. The caller decides
// whether the path had reached its limit point before.
Analysis analyse_to_limit(const Env& env, int nnos, double tol, CaseResult& r, std::string& stopped);

// A ply of a strip laminate: thickness as a fraction of the laminate's, constants in its own axes
// (L along the fibres, T across them in the plane and through the thickness, nu for every pair)
// and the fibre angle from the span in degrees.
struct StripPly {
    double t, EL, ET, GLT, GTT, nu, angle;
};

// The plies of the thick-laminate tables: E_L / E_T = 25, G_LT / E_T = 0.5, G_TT / E_T = 0.2,
// nu = 0.25, E_T = 1e6 psi.
inline constexpr double kET = 1e6;
StripPly table_ply(double t, double angle);

// How the section file writes a ply: its material turned by the orientation direction, or (0 and
// 90 degrees only) every direction along the span and the 90-degree ply with the constants of its
// axes x and y, and of the planes xz and yz, exchanged.
enum class PlyForm { turned, exchanged };

// One shell section type of the plies of a laminate of thickness h: one material per ply, the
// layers from the lower face up about the mid-plane.
ShellSections ply_sections(const std::vector<StripPly>& plies, PlyForm form, double h);

// The plies of the plate theory (verification/laminate_theory.hpp) from those of a strip laminate
// at 0 or 90 degrees.
std::vector<laminate::Ply> theory_plies(const std::vector<StripPly>& plies);

// Writes the model and shell section files of one run of a case into the folder `sub` of the
// case's folder; returns the environment of that run.
Env write_run_files(const Env& env, const std::string& sub, const Model& m, const ShellSections& sec);

// A straight member of cubic frame elements.
struct Member {
    std::vector<int> nodes;  // node numbers along the member
};

// Adds ne elements from `first` (an existing node, or 0 for a new one at P) to Q.
Member add_member(Model& m, int first, Vec3 P, Vec3 Q, int ne, int key, int code, int section = 1);

// Cases defined outside the main case file: the hinged laminated roofs under displacement control.
CaseResult roof_1270_090(const Env& env);
// Lee's frame under load control and under arc-length control (lee_cases.cpp).
CaseResult lee_frame(const Env& env);
CaseResult lee_frame_arclength(const Env& env);
// Path following (path_cases.cpp).
CaseResult roof_1270_090_arc(const Env& env);
CaseResult roof_1270_909_arc(const Env& env);
CaseResult roof_635_909_arc(const Env& env);
CaseResult roof_635_090_arc(const Env& env);
CaseResult pinched_cylinder_arclength(const Env& env);
CaseResult roof_1270_909(const Env& env);
CaseResult roof_635_090(const Env& env);
CaseResult roof_635_909(const Env& env);

// Cases against a three-dimensional elasticity model: layered shells at large deflection, past
// buckling and under compression along the fibres.
CaseResult cross_ply_strip_cantilever(const Env& env);
CaseResult cross_ply_panel_postbuckling(const Env& env);
CaseResult compressed_ply(const Env& env);

// Cases of verification/follower_cases.cpp: follower moment and pressure.
const std::vector<CaseDef>& follower_cases();
// Cases of verification/ground_motion_cases.cpp: the storey of examples/ground-motion.
const std::vector<CaseDef>& ground_motion_cases();

// The cantilever strip of the end-moment case (nu = 0) and its model on cells x 1 cells under N
// stages of a dead director couple lined up with the exact end normal; held_across: every node held
// across the strip (cases.cpp).
struct EndMomentStrip {
    double L = 12, b = 1, h = 0.1, E = 1.2e6;  // length, width, thickness, Young's modulus
};
Model end_moment_model(const EndMomentStrip& st, int cells, int N, bool held_across);
// The end-moment case's scan of stage counts and meshes (end_moment_scan_cases.cpp).
const std::vector<CaseDef>& end_moment_scan_cases();

// Cases of the eigen-analyses (verification/eigen_cases.cpp).
CaseResult plate_modes(const Env& env);
CaseResult cantilever_modes(const Env& env);
CaseResult thick_beam_modes(const Env& env);
CaseResult euler_columns(const Env& env);
CaseResult loaded_column(const Env& env);
CaseResult cross_ply_plate_modes(const Env& env);
CaseResult panel_buckling(const Env& env);
CaseResult cylinder_buckling(const Env& env);

// Elastic-plastic cases (plastic_cases.cpp).
CaseResult plastic_frame_cantilever(const Env& env);
CaseResult plastic_membrane_patch(const Env& env);

// The frame cantilever of the elastic-plastic cases (plastic_cases.cpp): a member of length L along
// z, clamped at its base, of a rectangular section `depth` along the tip load (x) by `width`, of a
// bilinear material (E, nu = 0, yield stress, tangent modulus), loaded at its tip to 1.15 times its
// collapse load Pc = Mp / L in n steps and back to zero in n steps.
namespace cantilever {
inline constexpr double L = 2.0, depth = 0.1, width = 0.05;
inline constexpr double E = 2e11, yield = 2e7, tangent = E / 20;
inline constexpr double Pc = yield * width * depth * depth / 4 / L, peak = 1.15 * Pc;
}  // namespace cantilever
struct CantileverOut {
    double tip_peak = NAN, tip_end = NAN;  // tip deflection at the peak and after unloading
    // Worst node of the moment lists: against statics at the peak (relative to the node's moment, or
    // to a tenth of the root's near the tip), and after unloading relative to the root's peak moment.
    double worst_peak_list = NAN, worst_end_list = NAN, seconds = 0;
    int most = 0, unconverged = 0;  // most Newton iterations in a step; steps at the iteration limit
};
// Runs the cantilever with n steps a leg (controle.txt: plasticity return-mapping) in env.out/steps-n,
// of the section's width or of another (the load and the moment list's statics scaled with it).
CantileverOut cantilever_run(const Env& env, int n, CaseResult& r, double width = cantilever::width);
// Tip deflection under a tip load P on the way up: the moment-curvature law of the section
// integrated along the span, plus the elastic shear deflection.
double cantilever_closed_form(double P);

// Cases against CalculiX runs of decks the cases write (plastic_ccx_cases.cpp).
const std::vector<CaseDef>& plastic_ccx_cases();
// Elastic-plastic frame cases (plastic_frame_cases.cpp).
const std::vector<CaseDef>& plastic_frame_cases();

}  // namespace verify
