#include "verification/lee_elastica.hpp"

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <stdexcept>

namespace verify::lee {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// The rod's state along its length: position x, y, tangent angle, bending moment.
using State = std::array<double, 4>;

// Derivatives along the arc for a constant contact force (nx, ny), the force that the part beyond
// the arc's point exerts on the part before it (balance of moments: m' = -r' x n).
State rates(const Frame& f, const State& s, double nx, double ny) {
    const double c = std::cos(s[2]), sn = std::sin(s[2]);
    const double stretch = f.EA > 0 ? 1 + (nx * c + ny * sn) / f.EA : 1.0;
    const double dx = stretch * c, dy = stretch * sn;
    return {dx, dy, s[3] / f.EI, -(dx * ny - dy * nx)};
}

// Classical fourth-order Runge-Kutta over a member part of the given length, in n equal steps.
void integrate(const Frame& f, State& s, double length, int n, double nx, double ny) {
    const double h = length / n;
    for (int k = 0; k < n; ++k) {
        const State k1 = rates(f, s, nx, ny);
        State t;
        for (int i = 0; i < 4; ++i) t[i] = s[i] + 0.5 * h * k1[i];
        const State k2 = rates(f, t, nx, ny);
        for (int i = 0; i < 4; ++i) t[i] = s[i] + 0.5 * h * k2[i];
        const State k3 = rates(f, t, nx, ny);
        for (int i = 0; i < 4; ++i) t[i] = s[i] + h * k3[i];
        const State k4 = rates(f, t, nx, ny);
        for (int i = 0; i < 4; ++i) s[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
    }
}

struct Shot {
    Eigen::Vector3d residual;  // far pin's position error over L, its moment times L / EI
    double xload = 0, yload = 0;
};

// One shot from the base pin with the reaction (Rx, Ry), the base angle theta0 and the load P.
// The contact force is -R up to the load point and -R - (0, -P) past it; the rigid knee turns the
// tangent by -90 degrees and carries the moment across.
Shot shoot(const Frame& f, double Rx, double Ry, double theta0, double P, double per_length) {
    auto steps = [&](double len) { return std::max(4, (int)std::lround(len * per_length)); };
    State s{0, 0, theta0, 0};
    integrate(f, s, f.L, steps(f.L), -Rx, -Ry);
    s[2] -= kHalfPi;
    integrate(f, s, f.a, steps(f.a), -Rx, -Ry);
    Shot out;
    out.xload = s[0];
    out.yload = s[1];
    integrate(f, s, f.L - f.a, steps(f.L - f.a), -Rx, -Ry + P);
    out.residual = {(s[0] - f.L) / f.L, (s[1] - f.L) / f.L, s[3] * f.L / f.EI};
    return out;
}

// The scaled unknowns X = (Rx / S, Ry / S, theta0, P / S), S = EI / L^2.
struct Scaled {
    const Frame& f;
    double per_length;
    double S() const { return f.EI / (f.L * f.L); }
    Shot at(const Eigen::Vector4d& X) const { return shoot(f, X[0] * S(), X[1] * S(), X[2], X[3] * S(), per_length); }
    // The 3 x 4 Jacobian of the residual by central differences.
    Eigen::Matrix<double, 3, 4> jacobian(const Eigen::Vector4d& X) const {
        Eigen::Matrix<double, 3, 4> J;
        const double h = 1e-6;
        for (int j = 0; j < 4; ++j) {
            Eigen::Vector4d a = X, b = X;
            a[j] += h;
            b[j] -= h;
            J.col(j) = (at(a).residual - at(b).residual) / (2 * h);
        }
        return J;
    }
    PathPoint point(const Eigen::Vector4d& X) const {
        const Shot s = at(X);
        return PathPoint{X[3] * S(), s.xload - f.a, f.L - s.yload, X[0] * S(), X[1] * S(), X[2]};
    }
};

// The unit tangent of the solution curve: J t = 0, oriented along `previous`.
Eigen::Vector4d tangent(const Eigen::Matrix<double, 3, 4>& J, const Eigen::Vector4d& previous) {
    Eigen::Matrix4d A;
    A.topRows<3>() = J;
    A.row(3) = previous.transpose();
    Eigen::Vector4d rhs(0, 0, 0, 1);
    Eigen::Vector4d t = A.partialPivLu().solve(rhs);
    return t / t.norm();
}

}  // namespace

std::vector<PathPoint> trace_path(const Frame& f, double v_end, double P_end, double ds, double per_length, int most) {
    const Scaled sc{f, per_length};
    Eigen::Vector4d X(0, 0, kHalfPi, 0), t(0, 0, 0, 1);
    std::vector<PathPoint> path{sc.point(X)};
    bool turned = false;
    for (int k = 0; k < most; ++k) {
        const Eigen::Matrix<double, 3, 4> J = sc.jacobian(X);
        t = tangent(J, t);
        const Eigen::Vector4d predicted = X + ds * t;
        Eigen::Vector4d Y = predicted;
        // Newton on the residual and the plane through the predicted point normal to the tangent,
        // with the Jacobian of the last point (a chord iteration: the step is short).
        Eigen::Matrix4d A;
        A.topRows<3>() = J;
        A.row(3) = t.transpose();
        const auto lu = A.partialPivLu();
        bool converged = false;
        for (int it = 0; it < 50 && !converged; ++it) {
            Eigen::Vector4d F;
            F.head<3>() = sc.at(Y).residual;
            F[3] = t.dot(Y - predicted);
            const Eigen::Vector4d d = lu.solve(-F);
            Y += d;
            converged = d.norm() < 1e-10 && sc.at(Y).residual.norm() < 1e-10;
        }
        if (!converged) throw std::runtime_error("the elastica of Lee's frame: the shooting did not converge");
        X = Y;
        path.push_back(sc.point(X));
        const auto& b = path[path.size() - 2];
        if (path.back().v < b.v) turned = true;
        if (turned && (path.back().v > v_end || path.back().P > P_end)) break;
    }
    return path;
}

double initial_flexibility(const Frame& f, double P, double per_length) {
    const Scaled sc{f, per_length};
    auto solve_at = [&](double load) {
        Eigen::Vector4d X(0, 0, kHalfPi, load / sc.S());
        for (int it = 0; it < 30; ++it) {
            const Eigen::Matrix3d J = sc.jacobian(X).leftCols<3>();
            const Eigen::Vector3d d = J.partialPivLu().solve(-sc.at(X).residual);
            X.head<3>() += d;
            if (d.norm() < 1e-13) break;
        }
        return sc.point(X).v;
    };
    return (solve_at(P) - solve_at(-P)) / (2 * P);
}

}  // namespace verify::lee
