// The analysis program: no arguments; works on the fixed files of the working folder.
#include <cstdio>
#include <memory>
#include <exception>
#include <xmmintrin.h>
#include <pmmintrin.h>

#include "driver/analise.hpp"
#include "driver/interrupt.hpp"
#include "model/context.hpp"

int main() {
    // Denormal results flushed to zero and denormal operands read as zero, for the whole run.
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
    driver::install_stop_handlers();
    auto ctx = std::make_unique<Ctx>();
    return driver::run_program(*ctx);
}
