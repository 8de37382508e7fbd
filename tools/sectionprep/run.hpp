// The run of the section generator: reads arqbarra.txt in the folder of io, meshes every section
// type and writes secaobarras.txt there.
#pragma once
#include "common/units.hpp"

namespace secprep {

// The whole run. Returns the exit status: 0 when secaobarras.txt is complete; otherwise the
// message (file, line, what was expected) has gone to the error stream and no new section file
// exists. secaobarras.txt is written under a temporary name and takes its own name only once it
// is complete, so a failed run leaves an earlier secaobarras.txt as it was. A run that stops after
// meshing some section types writes the view file visaopavexp.txt and the mesh list file
// malhaexpand.txt of their raw meshes; a complete run creates no file but secaobarras.txt.
int run_sectionprep(fort::Io& io);

}  // namespace secprep
