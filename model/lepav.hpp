// The model reader of the analysis program: reads the model part of the model file
// pavimento.txt (unit 3) with the expanded mesh and the section and spring files, echoes the
// model to saida (unit 50) and builds the model storage. It leaves unit 3 at the first line of
// the first stage block.
#pragma once
#include "model/context.hpp"

namespace model {

void lepav(Ctx& c);

// The groups of the model file, in file order; each starts with its comment lines.
void read_control_line(Ctx& c);   // restart switch, iteration limit, temperature switches and range
void read_shell_counts(Ctx& c);      // noel, ng, ng3, nprint
void quadtri(Ctx& c);      // triangle quadrature tables A and B
void read_frame_counts(Ctx& c);    // notp, ng1, nelp, nkey
void set_shell_node_count(Ctx& c);      // nodes of a shell element from noel
void read_node_counts(Ctx& c);        // nnos, nel, nfc, tol, ngf, ngf1, ngf2
void allocate_shape_tables(Ctx& c);       // shape-function arrays sf, dsf of the cubic triangle
void read_side_supports(Ctx& c);   // supports tied to shell element sides
void fillcidx(Ctx& c);     // place of each node coordinate in coor
void read_profile_list(Ctx& c);     // list of shell elements with thickness profiles
void read_shell_section_types(Ctx& c);       // section type and damping of the shell elements
void read_frame_section_types(Ctx& c);       // section type and damping of the frame elements
void read_initial_velocities(Ctx& c);     // initial velocities, through the parameter numbering
void read_impact_cube(Ctx& c);    // the impact cube
// After the starting state: every node of an element starts inside the impact cube or on its
// faces; else the read stops at the cube's line (cube_line of the model file), naming a node.
void check_start_inside_cube(Ctx& c, long cube_line);

}  // namespace model
