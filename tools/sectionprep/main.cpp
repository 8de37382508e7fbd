// The frame section generator: no arguments; reads arqbarra.txt in the working folder and writes
// the frame section file secaobarras.txt there. One run of the three programs per folder: the
// folder's lock is held for the whole run.
#include <iostream>

#include "common/fatal.hpp"
#include "common/folder_lock.hpp"
#include "common/stop_cleanup.hpp"
#include "common/units.hpp"
#include "tools/sectionprep/run.hpp"

int main() {
    fort::install_stop_cleanup("sectionprep");
    try {
        const fort::FolderLock lock(".", "sectionprep");
        fort::Io io;
        return secprep::run_sectionprep(io);
    } catch (const fort::FatalStop& e) {
        std::cerr << e.what() << '\n';
        return e.status != 0 ? e.status : 1;
    }
}
