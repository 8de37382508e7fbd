// The model generator: turns a description of storey types (arqgera.txt) into the model file
// saidamult.txt and the expanded mesh multex.txt that the analysis program reads.
//
// A run reads and meshes each storey type (block) once, stacks the blocks and their repetitions
// upward into the stacked model, merges coincident nodes into the merged model and writes both.
// All arrays are 1-based; node coordinates and nodal loads are kept three per node, x, y, z of
// node k at positions 3k-2, 3k-1, 3k.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "common/listread.hpp"
#include "tools/dataline.hpp"

namespace modelgen {

using fort::Arr1;
using fort::Arr2;

// One storey type as generated from its block, in block-local numbering: grid nodes of the
// patches first (patch by patch), then the frame nodes (member by member); shell elements two
// per patch cell; frame elements member by member from first to second end. Sized from the
// block's own counts.
struct Storey {
    int nrep = 0;     // repetitions of the block (0 leaves it out of the model)
    int nnosb = 0;    // nodes of one storey
    int nelb = 0;     // shell elements of one storey
    int nelpb = 0;    // frame elements of one storey
    int nkeyb = 0;    // key nodes: the largest key node number its members name
    int ncargb = 0;   // load points
    int noel = 0;     // nodes along a side of a shell element
    int nne = 0;      // nodes of a shell element, noel(noel+1)/2
    int nintp = 0;    // intervals per frame element
    int notp = 0;     // nodes per frame element, nintp + 1
    double pedir = 0.0;  // storey height given in the block header
    int nlaje = 0, npar = 0, nbar = 0;  // slab patches, wall patches, frame members

    Arr2<int> incb;      // (nelb, nne) block node numbers of each shell element
    Arr1<int> isecb;     // (nelb) section type of each shell element
    Arr1<double> qb;     // (nelb) vertical distributed load of each shell element
    Arr2<int> incpb;     // (nelpb, notp) block node numbers of each frame element
    Arr1<int> isecpb;    // (nelpb) section type of each frame element
    Arr1<double> qpb;    // (nelpb) vertical distributed load of each frame element
    Arr1<int> keyb;      // (nelpb) block-local key node of each frame element
    Arr1<int> orib;      // (nelpb) orientation code of each frame element
    Arr2<int> condpb;    // (nelpb, 2) end codes at the first and the second end
    Arr1<double> xyzb;   // (3 nnosb) node coordinates
    Arr1<double> xyzkb;  // (3 nkeyb) key node coordinates
    Arr1<double> carg1b, cargnb;  // (3 nnosb) horizontal force at the first and the last repetition
    Arr1<double> xcargb, ycargb, fx1b, fy1b, fxnb, fynb;  // (ncargb) the load point lines
    Arr1<int> cargq;              // (nnosb) the load point whose forces the node carries, 0 for none
    std::vector<long> cargline;   // (ncargb + 1) line of load point q in arqgera.txt at [q]
};

// The whole state of a run.
struct State {
    int nblocks = 0;
    std::vector<Storey> blocks;  // block b is blocks[b - 1]

    // As left by the last block read (the stacking and the writers use these).
    int noel = 0, nne = 0, nintp = 0, notp = 0;
    double pedir = 0.0;

    // Stacked model: every repetition of every block with nodes of its own.
    int nnost = 0;  // stacked nodes
    int nelt = 0;   // stacked shell elements
    int nelpt = 0;  // stacked frame elements
    int nkeyt = 0;  // stacked key node slots
    Arr2<int> inct;       // (nelt, nne) stacked shell incidences
    Arr1<int> isect;      // (nelt) section type of each shell element
    Arr1<double> qt;      // (nelt) vertical distributed load of each shell element
    Arr2<int> incpt;      // (nelpt, notp) stacked frame incidences
    Arr1<int> isecpt;     // (nelpt) section type of each frame element
    Arr1<double> qpt;     // (nelpt) vertical distributed load of each frame element
    Arr1<int> keyt;       // (nelpt) stacked key node of each frame element
    Arr1<int> orit;       // (nelpt) orientation code of each frame element
    Arr2<int> condpt;     // (nelpt, 2) end codes of each frame element
    Arr1<double> xyzt;    // (3 nnost) stacked node coordinates
    Arr1<double> cargt;   // (3 nnost) horizontal nodal force: Fx, Fy, 0
    Arr1<double> xyzkt;   // (3 key slots) stacked key node coordinates
    std::vector<int> mixed_heights;  // stacked blocks whose own height differs from pedir

    // Merged model.
    double dmin = 3.0e7, dmax = 0.0;  // smallest and largest node distance within an element
    Arr1<int> nocoin;   // (nnost) lower-numbered stacked node that node k coincides with, or 0
    Arr1<int> ndupl;    // (nnost) stacked nodes among 1..k with a partner
    Arr1<int> nonovo;   // (nnost) merged number of stacked node k
    int nnos = 0;       // merged nodes
    Arr1<double> xm, ym, zm;  // (nnos) merged node coordinates
    Arr1<double> fxm, fym;    // (nnos) nodal load components 1 and 2
    Arr2<int> incm;     // (nelt, nne) merged shell incidences
    Arr2<int> incpm;    // (nelpt, notp) merged frame incidences

    // Base nodes of the model file: merged nodes at the floor of the first storey.
    double zbase0 = 0.0;  // level of that floor
    int nnrp = 0;
    Arr1<int> nobase;
};

// ---- storey description input and storey meshing (arqgera.txt)
// Reads the whole description from rd and generates every block's storey into s.blocks; lines
// are the file's lines, for the look at a line after a count-sized group (a data line there
// stops at its own line, naming the count).
// Input faults stop with fort::InputError naming the file, the line and what was expected; values
// left over on a line, lines after the last block and a load point force that reaches no node
// are warnings of rd.
void read_description(fort::ListReader& rd, const tools::InputLines& lines, State& s);

// ---- stacking
// Repeats the blocks upward into the stacked model.
void stack_storeys(State& s);

// ---- node distances and merging
// Smallest and largest distance between two nodes of one element, into dmin and dmax.
void element_distances(State& s);
// nocoin of every stacked node: the lowest-numbered other node closer than tol that lies below
// it in numbering, or 0. A uniform grid of cells limits the comparisons to neighbouring cells;
// the result is that of comparing every pair.
void find_coincident(const Arr1<double>& xyz, int n, double tol, Arr1<int>& nocoin);
// The same by comparing every pair of nodes (reference for tests and benchmarks).
void find_coincident_all_pairs(const Arr1<double>& xyz, int n, double tol, Arr1<int>& nocoin);
// Merged numbering, coordinates, loads and incidences from nocoin. Every stacked node takes the
// merged number of the root of its chain of partners.
void merge_nodes(State& s);

// ---- writers
// Whether v fits a field Fw.d of the model files (a value that does not would be written as
// asterisks, which the readers cannot take).
bool fits_real_field(double v, int w, int d);

// Largest rounding of a value written in a fixed-decimal field Fw.d of the model files, relative
// to the value (loads) or to the smallest node distance of the geometry (coordinates). The
// analysis program reads the fields as doubles and prints its results with six significant
// digits, whose last unit is 1e-6 to 1e-5 of the value: a load or a length rounded by at most
// 1e-6 of itself moves a result (linear in it, for a linear response) by no more than one unit of
// its last printed digit, below the resolution of the printing. A value rounded by more would
// change the printed result, so it is refused rather than written.
constexpr double kFieldRounding = 1e-6;
// The value that a field Fw.d gives back for v: the text written, read again.
double field_value(double v, int w, int d);
// Whether Fw.d holds v to kFieldRounding of itself (0 and values of a few decimals exactly).
bool holds_real_field(double v, int w, int d);
// Smallest magnitude that Fw.d holds to kFieldRounding of itself whatever its digits: half a
// unit of the last decimal over the bound (5e-5 for 10 decimals, 5 for 5).
double smallest_held(int d);
// The end of a refusal of a value v that Fw.d does not hold: how far the field's text is off, and
// the rule it breaks, with what keeps to it whatever its digits. For a load: held to
// kFieldRounding of itself, which every magnitude from smallest_held(d) is, and a smaller one when
// its digits beyond the field's decimals come to no more than that. For a coordinate: held to
// kFieldRounding of `distance` (the node distance, a key node's distance from the axis), which
// every coordinate is when that distance reaches smallest_held(d), `at_least` saying of what
// ("nodes 5e-05 or more apart").
std::string load_rule(double v, int w, int d);
std::string coordinate_rule(double v, int w, int d, const std::string& distance, const std::string& at_least);
// A real in a message: nine significant digits, as many as the values of the description carry.
std::string value_text(double v);
// A value of the description that goes to a field Fw.d: "the text it is written as".
std::string field_text(double v, int w, int d);
// The horizontal force of repetition r of a block repeated nrep times, whose first and last
// repetitions carry f1 and fn: linear between them, the repetition count less one formed in
// single precision.
double repetition_force(double f1, double fn, int nrep, int r);
// Stops with a message naming the file and the item when a value does not fit its field in
// saidamult.txt or multex.txt.
void check_fields(const State& s);
// Base nodes of the model file (nnrp, nobase).
void find_base_nodes(State& s);
// The text of saidamult.txt (model part and one stage block) and of multex.txt.
std::string model_file_text(const State& s);
std::string expanded_mesh_text(const State& s);

// The text of the view file of the merged model (visaomult.txt) or, with merged false, of the
// stacked model (visaomultex.txt). A run does not create these files: they would only be deleted
// again at its end.
std::string view_file_text(const State& s, bool merged);

// Texts of this program's files are single-byte ISO 8859-1: converts UTF-8 text (accented Latin
// letters) to it.
std::string latin1(const std::string& utf8);

// ---- the whole run
// Runs the generator in folder dir: console lines to out, messages to err. Returns the exit
// status (0 after a complete run). The two output files appear, complete, only at the end of a
// successful run; nothing is left behind by a failed one.
int run(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace modelgen
