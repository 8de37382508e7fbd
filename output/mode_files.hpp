// The mode files of the eigen-analyses: each mode's figures and its shape, node by node with
// every parameter of the node, in the layout of the position dumps of saida (the node number,
// then twelve values a line, further values continuing on lines of twelve without the number),
// the values in scientific form so that small components keep their digits.
#pragma once
#include "eigen/eigen_state.hpp"
#include "model/context.hpp"

namespace output {

// Writes the result's file (r.request.file) in the working folder: first under the name with
// ".part" appended, renamed to its own name once whole, so that a file of that name is complete.
//   <title of the analysis>
//   modes <n> equations <ndof> nodes <nnos>
//   per mode: "mode <k> frequency (Hz) <f> period (s) <T> omega^2 <w2> effective modal mass x y z
//   <mx> <my> <mz>" (frequencies; a negative omega^2 gives a negative frequency and period 0) or
//   "mode <k> load factor <lambda>" (buckling), the line "no,parameters", and one record per node:
//   the parameters' components of the mode (positions 1 to 3 as displacements, the other parameters
//   as increments), frequencies normalised to unit modal mass, buckling to a largest translation 1.
void write_mode_file(Ctx& c, const eigen::EigenResult& r);

}  // namespace output
