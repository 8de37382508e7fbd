// The frame section generator: no arguments; reads arqbarra.txt in the working folder and writes
// the frame section file secaobarras.txt there.
#include "common/units.hpp"
#include "tools/sectionprep/run.hpp"

int main() {
    fort::Io io;
    return secprep::run_sectionprep(io);
}
