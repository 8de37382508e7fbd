// State of the follower (non-conservative) loads that act in the Newton iterations: which shell
// elements and frame nodes carry one in the current stage, the law values of the step, and the
// load stiffness of the last iterate, kept for the node walk of the assembly.
#pragma once
#include <vector>

namespace driver {

struct FollowerState {
    // A follower load acts in the current stage (some qnc or pncons not zero, with its law).
    bool active = false;
    // Stage whose loads the lists below hold (stages_read when they were built; 0: none).
    int stage = 0;
    // Values of the follower shell load law (cdistnc) and of the follower nodal load law (cncons)
    // at the time of the current step.
    double fshell = 0.0, fnode = 0.0;
    // Shell elements with a follower pressure, in element order, and for each element the slot
    // of its blocks in shell_k (shell_slot(e) = position in shell_elements plus 1, 0: none).
    std::vector<int> shell_elements, shell_slot;
    // d(nodal force)/d(node position) of each loaded shell element at the last iterate: 30 x 30,
    // row 3 (i - 1) + a (force component a at element node i), column 3 (k - 1) + b (position
    // component b of element node k), stored row by row.
    std::vector<double> shell_k;
    // Frame nodes with follower values, in node order, their slot in node_k (node_slot(n) =
    // position in frame_nodes plus 1, 0: none), and the reference section vectors vn, vm of each
    // (six values a node).
    std::vector<int> frame_nodes, node_slot;
    std::vector<double> node_ref;
    // d(generalised force)/d(vector) of each loaded frame node at the last iterate: 6 x 6, rows
    // and columns the node's slots 5, 6, 7, 9, 10, 11, stored row by row.
    std::vector<double> node_k;
    // Follower loads along the length of frame elements, from the control file (keyword
    // frame_pressure): in stage `stage`, element `element` carries a load per unit reference
    // length along its current section vector vn (vector 1) or vm (vector 2), of intensity q at its
    // nodes (linear between the end values), line: the control record's line.
    struct FramePressure {
        int stage = 0, element = 0, vector = 1;
        std::vector<double> q;
        long line = 0;
    };
    std::vector<FramePressure> frame_pressures;
    // Of these, the records of the current stage (indices into frame_pressures), the slot of each
    // frame element among them (frame_slot(e) = position plus 1, 0: none; the last record of an
    // element counts), and their load stiffness: d(force on the positions of element node i)/
    // d(loaded vector of element node j), (3 notp) x (3 notp) row by row, row 3 (i - 1) + a,
    // column 3 (j - 1) + b.
    std::vector<int> frame_loaded, frame_slot;
    std::vector<double> frame_k;
    // Shape functions of the cubic triangle and their two derivatives at the points of surface
    // table B (10 values each a point), formed once.
    std::vector<double> sf, dsf1, dsf2;
    // Warnings already given (one each a run): follower values on nodes without section vectors.
    bool warned_shell_node = false;
    // The follower loads of the stage kept_stage as they stood at its first step (the shell
    // intensities qnc element by element, the frame nodes' values pncons by equation, its
    // frame_pressure records as element, vector and intensities): compared at the next stage's
    // start with that stage's, to tell whether a change of the follower laws' values alone leads
    // from the one to the other (see follower_factor_jump).
    int kept_stage = 0;
    std::vector<double> kept_qnc, kept_pncons, kept_pressures;
    // In a static sub-step of a step cut back: the part of the follower laws' jump at the stage's
    // start still to come, added to the shell and the nodal follower laws' values (0 otherwise).
    double ramp_shell = 0.0, ramp_node = 0.0;
};

}  // namespace driver
