#include "driver/random.hpp"

#include <cmath>

namespace driver {

namespace {

constexpr double kMult = 9228907.0;
constexpr double kTwoM16 = 1.0 / 65536.0;
constexpr double kTwoM15 = 1.0 / 32768.0;

// One step of the generator; returns seed1 + f of the new state (its value times 2^-16 is the
// new state over 2^32).
double draw(DriverState& d) {
    const double a = d.seed2 * kMult * kTwoM16;
    const double h = std::trunc(a);
    const double f = a - h;
    d.seed1 = std::fmod(d.seed1 * kMult + h, 65536.0);
    d.seed2 = f * 65536.0;
    return d.seed1 + f;
}

}  // namespace

double aleatr(DriverState& d, int k) {
    const double s = draw(d);
    return k >= 0 ? s * kTwoM16 : s * kTwoM15 - 1.0;
}

void aleati(DriverState& d, int max, int& nrand) {
    const double u = draw(d) * kTwoM16;
    nrand = static_cast<int>(u * max) + 1;
}

void semler(const DriverState& d, int& is1, int& is2) {
    is1 = static_cast<int>(d.seed1);
    is2 = static_cast<int>(d.seed2);
}

void semdef(DriverState& d, int is1, int is2) {
    d.seed1 = is1;
    d.seed2 = is2;
}

}  // namespace driver
