// The model generator: no arguments; reads arqgera.txt in the working folder and writes
// saidamult.txt and multex.txt there. One run of the three programs per folder: the folder's lock
// is held for the whole run.
#include <iostream>

#include "common/fatal.hpp"
#include "common/folder_lock.hpp"
#include "common/stop_cleanup.hpp"
#include "tools/modelgen/modelgen.hpp"

int main() {
    fort::install_stop_cleanup("modelgen");
    try {
        const fort::FolderLock lock(".", "modelgen");
        return modelgen::run(".", std::cout, std::cerr);
    } catch (const fort::FatalStop& e) {
        std::cerr << e.what() << '\n';
        return e.status != 0 ? e.status : 1;
    }
}
