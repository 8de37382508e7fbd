// The eigen-analyses of a run: natural frequencies and mode shapes, buckling load factors and
// modes, asked for in the control file (eigen/eigen_control.cpp) and run at the start or the end of
// the stage each names; and the imperfection a stage may start from.
#pragma once
#include <string>

#include "eigen/eigen_state.hpp"
#include "eigen/system_matrices.hpp"
#include "model/context.hpp"

namespace eigen {

// At the start of a stage (its restraints and loads read, before its first step): the analyses of
// the reference positions with this stage's restraints, then this stage's imperfection.
void at_stage_start(Ctx& c, int stage);
// When the stage's last step has converged: the analyses of that state.
void at_stage_end(Ctx& c, int stage);

// The imperfection's amplitude times its mode (scaled to a largest translation of 1) at the free
// equations. For stage 1 of a run from the model's own positions (not 'displaced'): a stress-free
// change of the reference geometry (move_reference_geometry). Otherwise added to the positions of
// the start; for a vibration mode, also -omega^2 times that displacement to the accelerations (the
// motion then starts as a free vibration in that mode).
void apply_imperfection(Ctx& c, const Imperfection& im);

// Runs one analysis on the run's present restraints and loads, stores its result in c.eig.results
// and returns it; prints its table on the console and in saida and writes its mode file.
const EigenResult& run_analysis(Ctx& c, const EigenRequest& r);

// The effective modal masses of a result's modes along x, y, z and the mass of the free
// translations (filled into r.modal_mass and r.total_mass), from the products of the mass matrix M
// of the problem (assemble_mass).
void effective_masses(const Ctx& c, const SymmetricRows& M, EigenResult& r);

// One line describing the state and the problem of a request, e.g. "natural frequencies at the
// reference positions, restraints of stage 1".
std::string request_title(const EigenRequest& r);

}  // namespace eigen
