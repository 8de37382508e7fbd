// State of the ParaView result files of a run: the setting of the control file, the output steps
// seen, the physical time of the run and the entries of the collection written so far.
#pragma once
#include <string>
#include <vector>

namespace vtkout {

// One file of the collection: the output step it holds, its time value and its name.
struct CollectionEntry {
    int step = 0;          // step of the run (counted across the stages)
    double time = 0.0;     // physical time since the start of the run
    std::string file;      // name relative to the collection's folder
};

struct VtkState {
    // Which output steps get a file: 0 none, k every k-th output step counted from the first
    // (1: every output step, the default).
    int every = 1;
    // Line of the control file that set it (0: the default).
    long setting_line = 0;
    // Output steps met so far (written or not).
    int output_steps = 0;
    // Physical time: the time of the stages before the current one, the first step of the
    // current stage less one (passo - ipasso) and its time step, and the time of the last step
    // written; the stage steps seen when the stage changed.
    double time_before_stage = 0.0;
    int stage_base = -1;
    double stage_dt = 0.0;
    int stage_steps = 0;
    // False once a stage has passed without an output step: its time is not known here.
    bool time_known = true;
    // The collection's time values: physical time while it grows from entry to entry, else the
    // step number (by_step true), the whole collection being rewritten when it switches.
    bool by_step = false;
    std::vector<CollectionEntry> entries;
    // Byte offset of the collection's closing lines, where the next entry goes (-1: no
    // collection written yet in this run).
    long trailer_offset = -1;
};

}  // namespace vtkout
