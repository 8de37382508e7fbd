// Storage of the eigen-analyses: the requests read from the control file (natural frequencies and
// mode shapes, buckling load factors and modes, imperfections taken from a mode) and what each
// analysis found, kept for the writers and for the imperfection of a later stage.
#pragma once
#include <string>
#include <vector>

#include "common/farray.hpp"

namespace eigen {

// Which problem an analysis solves: K phi = omega^2 M phi, or (K + lambda K') phi = 0.
enum class Problem { frequencies, buckling };

// One analysis asked for by a record of the control file.
struct EigenRequest {
    Problem problem = Problem::frequencies;
    int count = 0;            // eigenvalues asked for
    int stage = 1;            // stage whose restraints (and, for buckling, load pattern) are used
    bool at_end = false;      // the converged state at the end of that stage; else the reference positions
    bool near = false;        // the count nearest near_hz (frequencies); else the lowest
    double near_hz = 0.0;     // frequency the eigenvalues are sought around, Hz
    long line = 0;            // line of the record in the control file, for messages
    std::string file;         // name of the result file the analysis writes
    int krylov = 0;           // Lanczos basis size: 0 the program's rule (krylov_size); benchmarks set others
};

// What one analysis found, in ascending order of its eigenvalues.
struct EigenResult {
    EigenRequest request;
    int nmodes = 0;                  // eigenpairs found (at most request.count)
    fort::Arr1<double> eigenvalue;   // (nmodes): omega^2 (1/s^2), or the load factor of the stage's load
    fort::Arr2<double> modes;        // (ndof, nmodes): mode shapes by equation, 0 at restrained equations;
                                     // frequencies: unit modal mass; buckling: largest translation 1
    fort::Arr2<double> modal_mass;   // (nmodes, 3): effective modal mass along x, y, z (frequencies)
    double total_mass[3] = {0, 0, 0};  // mass of the free translations along x, y, z (frequencies)
    double shift = 0.0;              // shift of the spectral transformation used (omega^2, or 0)
    int factorisations = 0;          // factorisations the analysis made
    int operator_solves = 0;         // solves with the factors
    // Wall-clock seconds (figures for benchmarks): assembling the matrices, the eigensolver
    // (factorisations, Lanczos iterations, the modes' last solve), the modal masses and the file.
    double seconds_assembly = 0, seconds_eigensolver = 0, seconds_output = 0;
    // Within the eigensolver: the sparse solver's analysis (0 where the solution loop's was used),
    // factorisations and solves, the Lanczos iterations (Spectra's compute, its solves and
    // products included) and the products with M in them; the Lanczos basis size.
    double seconds_analysing = 0, seconds_factorising = 0, seconds_solving = 0;
    double seconds_iterations = 0, seconds_mass_products = 0;
    int krylov_size = 0;
};

// A stage that starts from the reference positions plus an amplitude times a mode: for the first
// stage of a run from the model's own positions a stress-free change of the geometry (the reference
// itself moves), otherwise, or when `displaced` is asked for, a start displaced from it.
struct Imperfection {
    int stage = 1;            // the stage it applies at
    Problem from = Problem::buckling;  // which kind of analysis the mode comes from
    int mode = 1;             // mode number of that analysis (in ascending order)
    double amplitude = 0.0;   // largest translation of the added shape, a length
    long line = 0;            // line of the record in the control file
    bool displaced = false;   // asked to start displaced from the unchanged geometry ('displaced')
};

struct EigenState {
    std::vector<EigenRequest> requests;      // in the order of the control file
    std::vector<EigenResult> results;        // in the order the analyses ran
    std::vector<Imperfection> imperfections; // in the order of the control file
};

}  // namespace eigen
