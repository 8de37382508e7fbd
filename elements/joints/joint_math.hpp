// Mathematics of one joint item between two frame elements, free of the model storage: the angle
// between one vector of each element, its continuation across whole turns, its derivatives with
// respect to the six vector components, the elastoplastic spring on a moment-rotation diagram and
// the resulting force and tangent. The joint routines (joints.hpp) apply them to the model.
#pragma once
#include <array>

namespace joints {

using Vec3 = std::array<double, 3>;
using Vec6 = std::array<double, 6>;
using Mat6 = std::array<std::array<double, 6>, 6>;

// Orientation of the current pair: c = a x b measured against the reference normal t.
struct Orientation {
    Vec3 tjun{};       // the normal the derivatives of wo use: |c| t / |c.t|, or t when c.t ~ 0
    double wo = 0;     // |c| with the sign of c.t (c.t itself when |c.t| <= 1e-8)
    double vvesc = 0;  // a.b
};
Orientation orientation(const Vec3& a, const Vec3& b, const Vec3& t);

// Angle of the pair in (-pi, pi]: atan2 of the two unclamped values.
double pair_angle(double wo, double vvesc);
// Angle between two vectors in [0, pi].
double vector_angle(const Vec3& a0, const Vec3& b0);

// The angle nearest to teta0 among tetaes + 2 pi k: when |tetaes - teta0| > pi, tetaes moves by
// the whole turns that bring it within half a turn of teta0. pi is the program's constant.
double continue_angle(double tetaes, double teta0, double pi);

// True when the trial vectors a + k (a - a_prev)/10, b + k (b - b_prev)/10 for some k = 1..10 are
// nearly parallel (| |a'.b'| - 1 | < 0.1): the sign change of wo since the previous evaluation is
// then taken as the pair passing through a parallel position.
bool passed_parallel(const Vec3& a, const Vec3& b, const Vec3& a_prev, const Vec3& b_prev);

// Derivatives of the angle atan2(wo, vvesc) with respect to x = (a1, a2, a3, b1, b2, b3), the normal
// T = tjun held fixed: dteta = (v dw - w dv) / (v^2 + w^2) and its derivative, symmetric. The
// derivatives of wo and vvesc are left in dwo, d2wo, dvvesc (d2vvesc is the fixed pairing of a_i
// with b_i).
struct AngleDerivatives {
    Vec6 dwo{}, dvvesc{}, dteta{};
    Mat6 d2wo{}, d2teta{};
};
void angle_derivatives(const Vec3& a, const Vec3& b, const Orientation& o, AngleDerivatives& d);

// One spring material: elastic stiffness and the diagram tables of material imola, read in place.
struct SpringLaw {
    double k0 = 0;       // rigidez
    int ntrechos = 0;    // diagram segments
    const double* momento = nullptr;  // momento(m, 1..ntrechos+1), contiguous by point
    const double* giro = nullptr;
    const double* kseg = nullptr;     // kseg(m, 1..ntrechos)
    const double* kplast = nullptr;   // kplast(m, 1..ntrechos); +infinity for a rigid hinge
    long stride = 1;                  // distance between points k and k+1 in the tables
    double mom(int k) const { return momento[(k - 1) * stride]; }
    double gir(int k) const { return giro[(k - 1) * stride]; }
    double ks(int k) const { return kseg[(k - 1) * stride]; }
    double kp(int k) const { return kplast[(k - 1) * stride]; }
};

// History of one item's spring: hardening (growth of the yield moment), rotation at the previous
// update, plastic rotation of the hinge.
struct SpringHistory {
    double ligst1 = 0, ligst2 = 0, ligst3 = 0;
};

// What the spring update leaves: hinge stiffnesses and target rotations of its passes, slope of the
// active segment, moment and tangent.
struct SpringResult {
    double kmolap[2] = {0, 0}, gmolap[2] = {0, 0};
    double kmolas = 0, mmola = 0, kmola = 0;
    int npass = 1;
};

// Elastoplastic update of the spring for the relative rotation detet: the segment of the diagram is
// found from |detet| against the breakpoint rotations (two passes when a breakpoint is crossed in
// this update), then a return mapping with the hinge of that segment in series with the elastic
// spring. A rigid hinge (kplast = +infinity, a segment as steep as the elastic spring) is the limit
// of the return mapping: no plastic rotation, and the hardening grows by the whole excess moment,
// so the moment follows the diagram.
SpringResult molaep(const SpringLaw& law, double detet, SpringHistory& h);

// Force M dteta and tangent M d2teta + kt dteta dteta^T of the item.
void joint_force(double mmola, double kmola, const AngleDerivatives& d, Vec6& fjun, Mat6& kjun);

}  // namespace joints
