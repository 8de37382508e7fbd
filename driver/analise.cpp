#include "driver/analise.hpp"

#include <iostream>

namespace driver {

int run_program(Ctx& c) {
    try {
        c.io.con().list({"inicio"});
    } catch (const fort::FatalStop& e) {
        c.io.flush_all();
        std::cerr << e.what() << '\n';
        return e.status;
    }
    return 0;
}

}  // namespace driver
