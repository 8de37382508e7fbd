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

// History of one item's spring, as the end of the previous step left it: ligst1 the largest moment
// reached (in size, either sense) above the moment of point 1, ligst2 the spring rotation of the
// last update, ligst3 the plastic rotation of the hinge (signed), ligst4 the plastic rotation
// accumulated in either sense (the hardening variable).
struct SpringHistory {
    double ligst1 = 0, ligst2 = 0, ligst3 = 0, ligst4 = 0;
};

// What the spring update leaves: the hinge stiffnesses of the first and the last segment along
// which the plastic rotation of this update ran and how many segments it ran along (1 when it
// stayed elastic), the slope of the segment where it ended (the tangent when it ran), moment and
// tangent.
struct SpringResult {
    double kmolap[2] = {0, 0};
    double kmolas = 0, mmola = 0, kmola = 0;
    int npass = 1;
};

// Elastoplastic update of the spring for the relative rotation detet, from the history h.
//
// The law. The diagram gives the moment against the whole spring rotation on first loading: a
// segment of slope kseg is a hinge of stiffness kplast = k0 kseg / (k0 - kseg) in series with the
// elastic spring k0. Read as a hardening curve, it gives the yield moment against the accumulated
// plastic rotation ligst4: point k lies at the plastic rotation kap(k) = the sum over the
// segments before it of their rotation less their moment rise over k0 (nothing for a rigid
// segment, as steep as k0), with the moment momento(k); between points the yield moment grows with
// the segment's hinge stiffness, and beyond the last point with the last segment's. The moment is
// M = k0 (detet - ligst3); while |M| is below the yield moment of ligst4 the spring is elastic
// (tangent k0); at it, the hinge turns in the sense of M and ligst4 grows by the size of the turn
// (isotropic hardening: the elastic range is the same in both senses). So on first loading the
// moment follows the diagram; unloading is elastic with k0; after a reversal the spring stays
// elastic until the moment reaches, in the other sense, the largest moment reached before (or the
// top of a rigid segment it lies on), and then hardens as the diagram does beyond that moment.
// The update is a return mapping from h, walking the segments the plastic increment crosses; its
// tangent is the slope kseg of the segment where it ends (k0 when the plastic increment is at
// most 1e-6). h is left as the update ends; the joint routines keep it only at the end of a step.
SpringResult molaep(const SpringLaw& law, double detet, SpringHistory& h);

// The spring's stiffness for a Newton iterate of a step that starts from the history `start`
// (ligst2 the rotation and k0 (ligst2 - ligst3) the moment at the start of the step), given the
// update r at the iterate's rotation detet: r's tangent, except where the iterate yields with a
// moment of the sense opposite to the step's starting moment. There the response over the step is
// stiff (elastic across the whole elastic range) and then soft, and the soft hardening slope
// would throw the next iterate far across the elastic range, from one yield sense to the other,
// without end; the secant from the step's start, (mmola - Mstart) / (detet - ligst2), between
// the hardening slope and k0, steers it back. Same-sense loading keeps the tangent, so steps
// without a reversal iterate as before.
double iterate_tangent(const SpringLaw& law, const SpringHistory& start, double detet, const SpringResult& r);

// Force M dteta and tangent M d2teta + kt dteta dteta^T of the item.
void joint_force(double mmola, double kmola, const AngleDerivatives& d, Vec6& fjun, Mat6& kjun);

}  // namespace joints
