#pragma once
#include "model/context.hpp"

namespace driver {

// The whole run of the analysis program; returns the process exit status (non-zero after a
// fatal stop, whose message has been shown).
int run_program(Ctx& c);

}  // namespace driver
