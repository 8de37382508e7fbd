// Helpers that the verification cases share: checks, plot series, shell and frame models on
// lattices, restraint codes and load stages.
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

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

// A shell model on a lattice, one section type for every element.
Model shell_model(const Lattice& lat, const std::vector<Vec3>& nodes);

// A load row of ndofp values with `value` at parameter `slot` (1-based).
std::vector<double> load_row(int ndofp, int slot, double value);

// Static load-controlled stage of npt steps whose nodal loads grow linearly from `from` to `to`
// times their amplitudes (gama = 1: no inertia).
Stage ramp_stage(int npt, double from, double to);

// A straight member of cubic frame elements.
struct Member {
    std::vector<int> nodes;  // node numbers along the member
};

// Adds ne elements from `first` (an existing node, or 0 for a new one at P) to Q.
Member add_member(Model& m, int first, Vec3 P, Vec3 Q, int ne, int key, int code, int section = 1);

// Cases defined outside the main case file: the hinged laminated roofs under displacement control.
CaseResult roof_1270_090(const Env& env);
CaseResult roof_1270_909(const Env& env);
CaseResult roof_635_090(const Env& env);
CaseResult roof_635_909(const Env& env);

}  // namespace verify
