// Verification cases of path following: static stages under arc-length control, read from the
// path file (load factor of every increment) and the position dumps.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"

namespace verify {

}  // namespace verify
