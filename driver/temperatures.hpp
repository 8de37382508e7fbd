// Per-step section temperatures: shell layers from tc.txt (unit 37, echo stempcasc.txt, unit 57)
// and frame section nodes from tp.txt (unit 38, echo stempportico.txt, unit 58).
#pragma once
#include "model/context.hpp"

namespace driver {

void letempc(Ctx& c);
void letempp(Ctx& c);

// Sections without per-step temperatures (shells with itcasca 0, frames with itport 0) stay at
// temperature 0 through the run, while every thermal strain is measured from the mean of
// temperaturamax and tempmin: when that mean is not 0 and a material of those sections expands,
// every such section carries a uniform temperature change. Says so once, as a warning on the
// console and in saida, naming the values; says nothing otherwise. Called after the model input.
void warn_uniform_thermal_load(Ctx& c);

}  // namespace driver
