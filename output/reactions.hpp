// Reactions at the supports: at every output step, what the supports exert on the structure at
// each prescribed equation, with their sums and moment, kept in the driver's state and written
// to "reacoes.txt".
#pragma once
#include "model/context.hpp"

namespace output {

// The unit of "reacoes.txt", opened with the other result files.
inline constexpr int reactions_unit = 81;

// The external loads of the stage on every equation at stage time t: the nodal loads and the
// shell and frame distributed loads as their time laws give them, in the axes the equations have
// (turned into the local axes of a skew support); a law from a table of the control file is read
// there. load must have ndof entries.
void stage_loads(Ctx& c, double t, fort::Arr1<double>& load);

// Fills c.drv.reaction, reaction_sum and reaction_moment from the forces of the step's last
// assembly: on every prescribed equation (code 1) the internal plus inertia force less the
// external load there (the loads at the step's time, or in an arc-length stage those at its start
// plus the load factor times their change over the stage); zero on every other equation. The sums are those of the position
// reactions turned into the global axes; the moment about the origin adds, at each node, x × R of
// its position reaction and v × R_v of each section vector v (parameters 5 to 7 and 9 to 11) and
// its reaction R_v, the moment about the node of the forces that R_v stands for.
void compute_reactions(Ctx& c);

// The reaction at the position parameters (1 to 3) of node n, in the global axes (turned from a
// skew support's local axes), zero at a parameter that is not prescribed; zero everywhere before
// the first output step has formed the reactions.
void position_reaction(const Ctx& c, int n, double r[3]);

// "reacoes.txt": one block an output step: "step <passo> time <t> load factor <λ>", then one
// line for each prescribed equation (node, parameter, reaction), then the sums and the moment.
void write_reactions(Ctx& c);

}  // namespace output
