// Element matrices and vectors turned into the axes of the skew supports by 3x3 blocks, checked
// against the dense product T^T K T, T^T f with T written out in full.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "driver/skew.hpp"
#include "timeloop_fixture.hpp"

namespace {

using Mat = std::vector<std::vector<double>>;

// Rotation about the axis (a1, a2, a3) (normalised here) by angle t, Rodrigues' formula.
Mat rotation(double a1, double a2, double a3, double t) {
    const double l = std::sqrt(a1 * a1 + a2 * a2 + a3 * a3);
    const double u[3] = {a1 / l, a2 / l, a3 / l};
    const double c = std::cos(t), s = std::sin(t);
    Mat r(3, std::vector<double>(3));
    const double w[3][3] = {{0, -u[2], u[1]}, {u[2], 0, -u[0]}, {-u[1], u[0], 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + s * w[i][j] + (1 - c) * u[i] * u[j];
    return r;
}

// Dense T^T K T and T^T f, T the identity of order n with R at rows and columns a0+1..a0+3.
void dense_turn(Mat& K, std::vector<double>& f, int a0, const Mat& R) {
    const std::size_t n = f.size();
    Mat T(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) T[i][i] = 1.0;
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) T[a0 + k][a0 + c] = R[k][c];
    Mat KT(n, std::vector<double>(n, 0.0)), out(n, std::vector<double>(n, 0.0));
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t q = 0; q < n; ++q) KT[l][j] += K[l][q] * T[q][j];
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t q = 0; q < n; ++q) out[l][j] += T[q][l] * KT[q][j];
    std::vector<double> g(n, 0.0);
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t q = 0; q < n; ++q) g[l] += T[q][l] * f[q];
    K = out;
    f = g;
}

// A random symmetric matrix and vector of order n.
void random_element(int n, Mat& K, std::vector<double>& f, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    K.assign(n, std::vector<double>(n));
    f.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        f[i] = u(gen);
        for (int j = 0; j <= i; ++j) K[i][j] = K[j][i] = u(gen);
    }
}

void set_entry(Ctx& c, int ibc, int node, const Mat& R) {
    c.mdl.bcno(ibc) = node;
    for (int k = 0; k < 3; ++k)
        for (int cc = 0; cc < 3; ++cc) c.mdl.bcrot(ibc, k + 1, cc + 1) = R[k][cc];
}

template <class K3, class F2>
void expect_equal(const K3& kel, const F2& fel, int e, const Mat& K, const std::vector<double>& f) {
    const int n = static_cast<int>(f.size());
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(fel(i, e), f[i - 1], 1e-14) << "f(" << i << ")";
        for (int j = 1; j <= n; ++j) ASSERT_NEAR(kel(i, j, e), K[i - 1][j - 1], 1e-14) << "K(" << i << "," << j << ")";
    }
}

}  // namespace

// The block turn alone: the 90 degree turn about z of the third node of a shell element moves
// force entries as the hand calculation says, and a general turn equals the dense product.
TEST(SkewElementRotation, BlockTurnEqualsDenseProduct) {
    const int n = 70;
    Mat K;
    std::vector<double> f;
    random_element(n, K, f, 7);
    std::vector<double> kflat(static_cast<std::size_t>(n) * n), fb = f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) kflat[static_cast<std::size_t>(j) * n + i] = K[i][j];
    // R rows ((0, -1, 0), (1, 0, 0), (0, 0, 1)) at node 3: f(15) <- f(16), f(16) <- -f(15), likewise
    // f(19), f(20); f(17), f(18), f(21) unchanged.
    const double rz[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    driver::skew_rotate_block(kflat.data(), n, n, fb.data(), 14, rz);
    driver::skew_rotate_block(kflat.data(), n, n, fb.data(), 18, rz);
    EXPECT_EQ(fb[14], f[15]);
    EXPECT_EQ(fb[15], -f[14]);
    EXPECT_EQ(fb[18], f[19]);
    EXPECT_EQ(fb[19], -f[18]);
    for (int i : {16, 17, 20, 0, 69}) EXPECT_EQ(fb[i], f[i]);

    const Mat R = rotation(1, 2, -0.5, 0.7);
    double r[3][3];
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) r[k][c] = R[k][c];
    fb = f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) kflat[static_cast<std::size_t>(j) * n + i] = K[i][j];
    driver::skew_rotate_block(kflat.data(), n, n, fb.data(), 32, r);
    dense_turn(K, f, 32, R);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(fb[i], f[i], 1e-15);
        for (int j = 0; j < n; ++j) ASSERT_NEAR(kflat[static_cast<std::size_t>(j) * n + i], K[i][j], 1e-15);
    }
}

// A shell element with one entry at its node 3 and two entries (in entry order) at its node 8:
// triples 1-3 and 5-7 of each such node turned, as the driver turns the node's increment.
TEST(SkewElementRotation, ShellElementOneAndTwoEntriesOnANode) {
    std::vector<int> ndofn(10, 7);
    auto c = tl::make_model(ndofn);
    tl::add_elements(*c, 1, 0, 2);
    auto& m = c->mdl;
    for (int k = 1; k <= 10; ++k) m.inc(1, k) = 11 - k;  // element node k is node 11 - k
    m.nbc = 3;
    m.bcno.allocate(3);
    m.bcrot.allocate(3, 3, 3);
    const Mat R1 = rotation(0, 0, 1, 0.4), R2 = rotation(1, 1, 0, -1.1), R3 = rotation(0.3, -1, 2, 2.0);
    set_entry(*c, 1, 3, R1);  // node 3 = element node 8
    set_entry(*c, 2, 8, R2);  // node 8 = element node 3
    set_entry(*c, 3, 3, R3);  // node 3 again, after entry 1
    driver::skew_mark_nodes(*c);
    c->sel.fcas.allocate(70, 1);
    Mat K;
    std::vector<double> f;
    random_element(70, K, f, 11);
    for (int i = 1; i <= 70; ++i) {
        c->sel.fcas(i, 1) = f[i - 1];
        for (int j = 1; j <= 70; ++j) c->pw().kcas(i, j) = K[i - 1][j - 1];
    }
    c->pw().iel = 1;
    c->pw().fel.fill(5.0);  // stands for the element's inertia force
    m.nbc = 0;
    driver::skew_element_shell(*c);  // no entries: nothing turned, fel kept
    EXPECT_EQ(c->pw().fel(1), 5.0);
    m.nbc = 3;
    driver::skew_element_shell(*c);
    // dense: entry 1 (node 3, element node 8), entry 2 (node 8, element node 3), entry 3 (node 3)
    for (const auto& [a0, R] : {std::pair{49, R1}, {53, R1}, {14, R2}, {18, R2}, {49, R3}, {53, R3}})
        dense_turn(K, f, a0, R);
    expect_equal([&](int i, int j, int) { return c->pw().kcas(i, j); }, c->sel.fcas, 1, K, f);
    // the work vector fel holds the turned force T^T f, and zeros past the shell's 70 entries
    ASSERT_EQ(c->pw().fel.extent(1), 100);
    for (int i = 1; i <= 70; ++i) EXPECT_EQ(c->pw().fel(i), c->sel.fcas(i, 1)) << i;
    for (int i = 71; i <= 100; ++i) EXPECT_EQ(c->pw().fel(i), 0.0) << i;
}

// Two frame elements of two nodes meeting at node 2, which is a skew support: the first element's
// triples 1-3, 5-7 and 9-11 are turned; the second element's vectors have their own node
// parameters 13-15 and 16-18 there, which the driver does not turn, so only its triple 1-3 is.
TEST(SkewElementRotation, FrameNodeWithVectorTriples) {
    const int np = 12;
    auto c = tl::make_model({12, 18, 12}, np);
    tl::add_elements(*c, 0, 2, 2);
    auto& m = c->mdl;
    m.incp(1, 1) = 1, m.incp(1, 2) = 2, m.incp(2, 1) = 2, m.incp(2, 2) = 3;
    m.nodpos.allocate(3, 2);
    m.nodtab.allocate(3, 38, np);
    m.nodpos.insert(1, 1, 1), m.nodpos.insert(2, 1, 1), m.nodpos.insert(2, 2, 2), m.nodpos.insert(3, 2, 1);
    for (int n = 1; n <= 3; ++n)
        for (int s = 1; s <= 2; ++s)
            for (int a = 1; a <= np; ++a) m.nodtab(n, s, a) = a;
    for (int k = 0; k < 3; ++k) {
        m.nodtab(2, 2, 5 + k) = 13 + k;
        m.nodtab(2, 2, 9 + k) = 16 + k;
    }
    m.nbc = 1;
    m.bcno.allocate(1);
    m.bcrot.allocate(1, 3, 3);
    const Mat R = rotation(2, -1, 1, 0.9);
    set_entry(*c, 1, 2, R);
    driver::skew_mark_nodes(*c);
    c->frm.fpor.allocate(2 * np, 2);
    Mat K1, K2;
    std::vector<double> f1, f2;
    random_element(2 * np, K1, f1, 3);
    random_element(2 * np, K2, f2, 4);
    // Each element in turn in the work area's full block, as the element routine leaves it.
    auto& kw = c->pw().kpor;
    kw.allocate(2 * np, 2 * np);
    auto block = [&](int i, int j, int) { return kw(i, j); };
    for (int i = 1; i <= 2 * np; ++i) {
        c->frm.fpor(i, 1) = f1[i - 1];
        c->frm.fpor(i, 2) = f2[i - 1];
        for (int j = 1; j <= 2 * np; ++j) kw(i, j) = K1[i - 1][j - 1];
    }
    c->pw().iel = 1;
    driver::skew_element_frame(*c);
    for (int i = 1; i <= 2 * np; ++i) EXPECT_EQ(c->pw().fel(i), c->frm.fpor(i, 1)) << i;  // T^T f of element 1
    for (int a0 : {12, 16, 20}) dense_turn(K1, f1, a0, R);  // element 1: node 2 is its node 2
    expect_equal(block, c->frm.fpor, 1, K1, f1);
    for (int i = 1; i <= 2 * np; ++i)
        for (int j = 1; j <= 2 * np; ++j) kw(i, j) = K2[i - 1][j - 1];
    c->pw().iel = 2;
    driver::skew_element_frame(*c);
    for (int i = 1; i <= 2 * np; ++i) EXPECT_EQ(c->pw().fel(i), c->frm.fpor(i, 2)) << i;
    for (int i = 2 * np + 1; i <= 10 * np; ++i) EXPECT_EQ(c->pw().fel(i), 0.0) << i;
    dense_turn(K2, f2, 0, R);  // element 2: node 2 is its node 1
    expect_equal(block, c->frm.fpor, 2, K2, f2);
    // The driver turns the same triples of node 2, although the node has 18 parameters, more than
    // ndofp: the triple 9-11 that element 1 turns is turned in the node's increment too, and the
    // element-2 triples 13-15 and 16-18 are not.
    for (long i = 1; i <= m.ndof; ++i) c->drv.qcur(i) = 1.0 + 0.1 * i;
    driver::skew_qcur_to_local(*c);
    const int base = 12;  // node 2's first equation is 13
    for (int first : {1, 5, 9}) {
        double w[3];
        for (int k = 0; k < 3; ++k) w[k] = 1.0 + 0.1 * (base + first + k);
        for (int k = 0; k < 3; ++k) {
            const double local = R[0][k] * w[0] + R[1][k] * w[1] + R[2][k] * w[2];  // R^T w
            EXPECT_NEAR(c->drv.qcur(base + first + k), local, 1e-14) << first + k;
        }
    }
    for (int k : {4, 8, 12, 13, 14, 15, 16, 17, 18}) EXPECT_EQ(c->drv.qcur(base + k), 1.0 + 0.1 * (base + k)) << k;
}
