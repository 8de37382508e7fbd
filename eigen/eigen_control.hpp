// The control-file records of the eigen-analyses (driver/control_file.hpp):
//   frequencies <count> [reference | stage <s> | end <s>] [near <Hz>]
//   buckling <count> [reference | stage <s> | end <s>]
// reference (the default) is the reference positions with the restraints (and, for buckling, the
// load) of stage 1; stage s the reference positions with those of stage s; end s the converged
// state at the end of stage s. near f seeks the count nearest f Hz instead of the lowest.
//   imperfection <stage> <frequencies | buckling> <mode> <amplitude>
// stage s starts from its starting positions (the reference positions for stage 1) plus the
// amplitude times the mode (scaled to a largest translation of 1) of the last analysis of that
// kind run before the stage starts, which an earlier record must ask for.
#pragma once

struct Ctx;

namespace driver {
struct ControlRecord;
}

namespace eigen {

void take_frequencies(Ctx& c, const driver::ControlRecord& r);
void take_buckling(Ctx& c, const driver::ControlRecord& r);
void take_imperfection(Ctx& c, const driver::ControlRecord& r);

}  // namespace eigen
