#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <set>
#include <tuple>
#include <utility>

#include "driver/assembly.hpp"
#include "driver/skew.hpp"
#include "driver/ressis.hpp"
#include "driver/tests/sparse_test_support.hpp"
#include "elements/shell/tests/shell_model.hpp"
#include "model/couplings.hpp"
#include "model/element_context.hpp"

using namespace sparsetest;

namespace {

// Test-only element kinds: each fills its element arrays with a symmetric integer matrix (exact in
// any summation order) and an integer force vector, and counts its calls.
int g_scale = 1;
bool g_late = false;  // one coupling of element 1 is 0 until set
bool g_zero_first = false;  // entry (1, 1) of every element tangent is 0
// Call counts; the element pass may call the element routines from several threads.
std::atomic<int> g_shell_calls{0}, g_frame_calls{0}, g_joint_calls{0};

double shell_k(int e, int i, int j) {
    const int pi = (i - 1) % 7 + 1, pj = (j - 1) % 7 + 1;
    if (pi == 4 || pj == 4) return 0.0;  // the fourth parameter takes no stiffness
    if (g_zero_first && i == 1 && j == 1) return 0.0;
    if (e == 1 && ((i == 2 && j == 10) || (i == 10 && j == 2))) return g_late ? 5.0 : 0.0;
    if (i == j) return g_scale * (400.0 + e);
    return g_scale * static_cast<double>(((i + j) * (e + 1) + i * j) % 5 - 2);
}

void test_shell(const ShellContext& c) {
    ++g_shell_calls;
    const int e = c.pw().iel;
    for (int j = 1; j <= 70; ++j) {
        c.own.fcas(j) += j + 100.0 * e;
        for (int i = 1; i <= 70; ++i) c.own.kcas(i, j) += shell_k(e, i, j);
    }
}

constexpr int kNdofp = 12;
double frame_k(int e, int i, int j) {
    if (i == j) return g_scale * (300.0 + e);
    return g_scale * static_cast<double>(((i + j) * (e + 2) + i * j) % 5 - 2);
}

void test_frame(const FrameContext& c) {
    ++g_frame_calls;
    const int e = c.pw().iel;
    for (int j = 1; j <= 2 * kNdofp; ++j) {
        c.own.fpor(j) += j + 50.0 * e;
        for (int i = 1; i <= 2 * kNdofp; ++i) c.own.kpor(i, j) += frame_k(e, i, j);
    }
}

// A spring of stiffness 10 between node parameters 5..7 and 13..15 of the node.
void test_ligang(Ctx&, int, int) { ++g_joint_calls; }
void test_monlig(Ctx& c, int n, int) {
    auto& m = c.mdl;
    for (int k = 0; k < 3; ++k) {
        const int pa = 5 + k, pb = 13 + k;
        const int ea = m.dof(n, pa), eb = m.dof(n, pb);
        c.drv.fint(ea) += 1.0;
        c.drv.fint(eb) -= 1.0;
        const int rows[2] = {pa, pb}, cols[2] = {ea, eb};
        const double s[2][2] = {{10, -10}, {-10, 10}};
        for (int r = 0; r < 2; ++r)
            for (int q = 0; q < 2; ++q)
                if (c.drv.dof_fixed(m.dof(n, rows[r])) == 0 && c.drv.dof_fixed(cols[q]) == 0)
                    driver::krow_column(c, cols[q])(rows[r]) += s[r][q];
    }
}

void allocate_system(Ctx& c, int nel, int nelp) {
    auto& m = c.mdl;
    const long nn = m.nnos, nd = m.ndof;
    m.ncs.allocate(nn);
    m.ncp.allocate(nn);
    m.lcs.allocate(nn, 150);
    m.lcp.allocate(nn, 150);
    m.nitem.allocate(nn);
    m.ndofn.allocate(nn);
    m.dof.allocate(nn, 120);
    c.drv.dof_fixed.allocate(nd);
    c.drv.fint.allocate(nd);
    c.drv.fglob3.allocate(nd);
    c.drv.dx.allocate(nd);
    c.drv.rhs27.allocate(nd);
    const int nb = 10 * m.ndofp;
    c.sel.tangent_triangle.allocate(70 * 71 / 2, nel);
    c.sel.fcas.allocate(nb, nel);
    c.frm.allocate_tangents(2 * kNdofp, nelp);
    c.frm.fpor.allocate(nb, nelp);
    c.drv.krow.allocate(nb, nd);
    c.drv.LA = 2 * (nel + nelp) * nb * nb;
    c.drv.irn.allocate(c.drv.LA);
    c.drv.icn.allocate(c.drv.LA);
    c.drv.a27.allocate(c.drv.LA);
}

// Two cubic shell elements sharing the side 4-7-9-10 of the first; 16 nodes of 7 parameters.
// With a frame element: a two-node frame element from node 16 to a node 17 of its own; node 16
// then has 12 parameters, the first 7 shared by its shell element and the frame element.
void shell_model(Ctx& c, bool with_frame = false) {
    auto& m = c.mdl;
    m.nnos = with_frame ? 17 : 16;
    m.nel = 2;
    m.nelp = with_frame ? 1 : 0;
    m.nne = 10;
    m.notp = 2;
    m.ndofp = with_frame ? kNdofp : 10;
    m.ndof = with_frame ? 7 * 15 + 2 * kNdofp : 7 * 16;
    allocate_system(c, 2, m.nelp);
    m.inc.allocate(2, 10);
    const int inc[2][10] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {4, 11, 12, 13, 7, 14, 15, 9, 16, 10}};
    for (int e = 1; e <= 2; ++e)
        for (int i = 1; i <= 10; ++i) {
            const int n = inc[e - 1][i - 1];
            m.inc(e, i) = n;
            m.ncs(n) += 1;
            m.lcs(n, m.ncs(n)) = e;
        }
    int eq = 0;
    for (int n = 1; n <= m.nnos; ++n) {
        m.ndofn(n) = n >= 16 && with_frame ? kNdofp : 7;
        for (int a = 1; a <= m.ndofn(n); ++a) m.dof(n, a) = ++eq;
    }
    c.drv.rt.shell.elcas = test_shell;
    if (!with_frame) return;
    m.incp.allocate(1, 2);
    m.nodpos.allocate(17, 1);
    m.nodtab.allocate(17, 38, kNdofp);
    m.incp(1, 1) = 16, m.incp(1, 2) = 17;
    for (int n : {16, 17}) {
        m.ncp(n) = 1, m.lcp(n, 1) = 1, m.nodpos.insert(n, 1, 1);
        for (int a = 1; a <= kNdofp; ++a) m.nodtab(n, 1, a) = a;
    }
    c.drv.rt.frame.elport = test_frame;
}

// Two frame elements of two nodes meeting at node 2; the second element's vectors have their own
// triples there (node parameters 13..15 and 16..18), with one joint item between them.
void frame_model(Ctx& c) {
    auto& m = c.mdl;
    m.nnos = 3;
    m.nelp = 2;
    m.notp = 2;
    m.ndofp = kNdofp;
    m.ndof = 12 + 18 + 12;
    allocate_system(c, 0, 2);
    m.incp.allocate(2, 2);
    m.nodpos.allocate(3, 2);
    m.nodtab.allocate(3, 38, kNdofp);
    m.incp(1, 1) = 1, m.incp(1, 2) = 2, m.incp(2, 1) = 2, m.incp(2, 2) = 3;
    m.ncp(1) = 1, m.lcp(1, 1) = 1, m.nodpos.insert(1, 1, 1);
    m.ncp(2) = 2, m.lcp(2, 1) = 1, m.lcp(2, 2) = 2, m.nodpos.insert(2, 1, 1), m.nodpos.insert(2, 2, 2);
    m.ncp(3) = 1, m.lcp(3, 1) = 2, m.nodpos.insert(3, 2, 1);
    for (int n = 1; n <= 3; ++n)
        for (int s = 1; s <= m.ncp(n); ++s)
            for (int a = 1; a <= kNdofp; ++a) m.nodtab(n, s, a) = a;
    for (int k = 0; k < 3; ++k) {
        m.nodtab(2, 2, 5 + k) = 13 + k;
        m.nodtab(2, 2, 9 + k) = 16 + k;
    }
    m.ndofn(1) = 12, m.ndofn(2) = 18, m.ndofn(3) = 12;
    int eq = 0;
    for (int n = 1; n <= 3; ++n)
        for (int a = 1; a <= m.ndofn(n); ++a) m.dof(n, a) = ++eq;
    // The joint item: vector 1 (local parameters 5..7) of slot 1 against that of slot 2.
    m.nitem(2) = 1;
    m.itemno.allocate(3, 38);
    m.itemel.allocate(3, 38, 2);
    m.itemno(2, 1) = 2;
    m.itemel(2, 1, 1) = 1;
    m.itemel(2, 1, 2) = 1;
    c.drv.rt.frame.elport = test_frame;
    c.drv.rt.joints.ligang = test_ligang;
    c.drv.rt.joints.monlig = test_monlig;
}

bool is_free(const Ctx& c, int e) { return c.drv.dof_fixed(e) == 0; }

// Independent dense assembly of the test elements: every element matrix added at its equations,
// restrained rows and columns left out.
Dense dense_reference(const Ctx& c, std::vector<double>& f) {
    const auto& m = c.mdl;
    Dense d(m.ndof, std::vector<double>(m.ndof, 0.0));
    f.assign(m.ndof, 0.0);
    auto add = [&](int gi, int gj, double v) {
        if (is_free(c, gi) && is_free(c, gj)) d[gi - 1][gj - 1] += v;
    };
    for (int e = 1; e <= m.nel; ++e)
        for (int i = 1; i <= 70; ++i) {
            const int gi = m.dof(m.inc(e, (i - 1) / 7 + 1), (i - 1) % 7 + 1);
            f[gi - 1] += i + 100.0 * e;
            for (int j = 1; j <= 70; ++j) add(gi, m.dof(m.inc(e, (j - 1) / 7 + 1), (j - 1) % 7 + 1), shell_k(e, i, j));
        }
    auto frame_eq = [&](int e, int i) {
        const int n = m.incp(e, (i - 1) / kNdofp + 1);
        return m.dof(n, m.nodtab(n, m.nodpos(n, e), (i - 1) % kNdofp + 1));
    };
    for (int e = 1; e <= m.nelp; ++e)
        for (int i = 1; i <= 2 * kNdofp; ++i) {
            f[frame_eq(e, i) - 1] += i + 50.0 * e;
            for (int j = 1; j <= 2 * kNdofp; ++j) add(frame_eq(e, i), frame_eq(e, j), frame_k(e, i, j));
        }
    if (m.nnos >= 2 && m.nitem(2) > 0)
        for (int k = 0; k < 3; ++k) {
            const int ea = m.dof(2, 5 + k), eb = m.dof(2, 13 + k);
            f[ea - 1] += 1.0;
            f[eb - 1] -= 1.0;
            add(ea, ea, 10), add(ea, eb, -10), add(eb, ea, -10), add(eb, eb, 10);
        }
    return d;
}

// The stored triplets as a dense symmetric matrix, checking the storage rules on the way.
Dense dense_from_triplets(const Ctx& c) {
    const auto& m = c.mdl;
    Dense s(m.ndof, std::vector<double>(m.ndof, 0.0));
    std::set<std::pair<int, int>> seen;
    // Each entry comes from the row block of the node that owns its row (the smaller equation of
    // the pair), and the node blocks follow in ascending node order.
    std::vector<int> node_of(static_cast<std::size_t>(m.ndof) + 1, 0);
    for (int n = 1; n <= m.nnos; ++n)
        for (int q = 1; q <= m.ndofn(n); ++q) node_of[static_cast<std::size_t>(m.dof(n, q))] = n;
    int last_node = 0;
    for (long k = 1; k <= c.drv.NZ; ++k) {
        const int i = c.drv.irn(k), j = c.drv.icn(k);
        EXPECT_LE(i, j) << "entry " << k << " below the diagonal";
        EXPECT_TRUE(seen.insert({i, j}).second) << "position stored twice: " << i << "," << j;
        const int node = node_of[static_cast<std::size_t>(i)];
        EXPECT_GE(node, last_node) << "entries out of node order";
        last_node = node;
        s[i - 1][j - 1] = c.drv.a27(k);
        s[j - 1][i - 1] = c.drv.a27(k);
    }
    return s;
}

void expect_same(const Dense& s, const Dense& d) {
    for (std::size_t i = 0; i < d.size(); ++i)
        for (std::size_t j = 0; j < d.size(); ++j) EXPECT_EQ(s[i][j], d[i][j]) << "(" << i + 1 << "," << j + 1 << ")";
}

void expect_forces(const Ctx& c, const std::vector<double>& f) {
    for (long i = 1; i <= c.mdl.ndof; ++i) EXPECT_EQ(c.drv.fint(i), f[i - 1]) << "fint(" << i << ")";
}

struct AssemblyTest : ::testing::Test {
    Ctx c;
    void SetUp() override {
        g_scale = 1;
        g_late = false;
        g_zero_first = false;
        g_shell_calls = g_frame_calls = g_joint_calls = 0;
    }
    void pass(int passo, int ia) {
        c.drv.passo = passo;
        c.drv.ia = ia;
        driver::montag(c);
    }
};

}  // namespace

TEST_F(AssemblyTest, ShellElementsMatchDenseAssembly) {
    shell_model(c);
    auto& m = c.mdl;
    c.drv.dof_fixed(m.dof(1, 1)) = 1;   // restrained
    c.drv.dof_fixed(m.dof(11, 2)) = 1;  // restrained, node of the second element only
    c.drv.dof_fixed(m.dof(16, 3)) = 2;  // neither loaded nor moved: no matrix entry, treated free
    pass(1, 0);
    EXPECT_EQ(g_shell_calls.load(), 2);  // each element computed once per pass
    EXPECT_EQ(c.drv.N, 112);
    std::vector<double> f;
    const Dense d = dense_reference(c, f);
    expect_same(dense_from_triplets(c), d);
    expect_forces(c, f);
    // Restrained equations and the code-2 equation appear in no stored entry at all, not even on
    // the diagonal; a fourth parameter (no stiffness) keeps its positions, all holding 0.
    bool fourth = false;
    for (long k = 1; k <= c.drv.NZ; ++k) {
        for (int eq : {m.dof(1, 1), m.dof(11, 2), m.dof(16, 3)}) {
            EXPECT_NE(c.drv.irn(k), eq) << k;
            EXPECT_NE(c.drv.icn(k), eq) << k;
        }
        if (c.drv.irn(k) == m.dof(5, 4) || c.drv.icn(k) == m.dof(5, 4)) {
            fourth = true;
            EXPECT_EQ(c.drv.a27(k), 0.0) << k;
        }
    }
    EXPECT_TRUE(fourth);
}

TEST_F(AssemblyTest, PatternHoldsEveryCouplingOfTheElementsAndJoints) {
    // Two shell elements of 70 equations sharing 4 nodes (28 equations): two cliques of
    // 70 * 71 / 2 = 2485 upper positions, less the 28 * 29 / 2 = 406 they share.
    shell_model(c);
    EXPECT_EQ(model::count_couplings(c.mdl), 4564);
    pass(1, 0);
    EXPECT_EQ(c.drv.NZ, 4564);
    // Two frame elements of 24 equations sharing 6 at node 2 (parameters 1-4, 8, 12), and a joint
    // coupling the 3 + 3 vector parameters 5-7 and 13-15, of which only the 9 cross pairs are new:
    // 2 * 300 - 21 + 9.
    Ctx f;
    frame_model(f);
    EXPECT_EQ(model::count_couplings(f.mdl), 588);
}

// An element whose tangent entry (1, 1) is exactly zero is still computed once per pass (not
// again at each of its nodes), and its stored matrix and vector start from zero in every pass,
// whether the pass builds the pattern or refills it.
TEST_F(AssemblyTest, ElementWithZeroFirstEntryComputedOncePerPass) {
    shell_model(c);
    g_zero_first = true;
    std::vector<double> f;
    const Dense d = dense_reference(c, f);
    for (int ia = 0; ia < 3; ++ia) {
        pass(1, ia);
        EXPECT_EQ(g_shell_calls.load(), 2 * (ia + 1));
        expect_same(dense_from_triplets(c), d);
        expect_forces(c, f);
    }
}

TEST_F(AssemblyTest, StoredOrderAndBlockPlaces) {
    shell_model(c);
    auto& m = c.mdl;
    c.drv.dof_fixed(m.dof(3, 2)) = 1;
    pass(1, 0);
    // Node by node (node n holds nodefirst(n) .. nodefirst(n + 1) - 1, the nodes one after the
    // other from entry 1 to NZ), row by row, column ascending: the row of an entry is the node
    // parameter whose equation is its row equation, and (node, row, column) grows from entry to
    // entry.
    const auto& first = c.drv.nodefirst;
    ASSERT_EQ(first.size(), static_cast<std::size_t>(m.nnos) + 2);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(first[static_cast<std::size_t>(m.nnos) + 1], c.drv.NZ + 1);
    std::tuple<int, int, int> prev{0, 0, 0};
    for (int n = 1; n <= m.nnos; ++n) {
        ASSERT_LE(first[n], first[n + 1]) << n;
        for (long k = first[n]; k < first[n + 1]; ++k) {
            int r = 0;
            for (int a = 1; a <= m.ndofn(n); ++a)
                if (m.dof(n, a) == c.drv.irn(k)) r = a;
            ASSERT_GE(r, 1) << k;
            const std::tuple<int, int, int> now{n, r, c.drv.icn(k)};
            EXPECT_LT(prev, now) << k;
            prev = now;
        }
    }
}

TEST_F(AssemblyTest, RefillKeepsPatternAndTakesNewValues) {
    shell_model(c);
    auto& m = c.mdl;
    c.drv.dof_fixed(m.dof(2, 5)) = 1;
    pass(1, 0);
    pass(1, 1);
    const long nz = c.drv.NZ;
    std::vector<std::pair<int, int>> pattern;
    for (long k = 1; k <= nz; ++k) pattern.push_back({c.drv.irn(k), c.drv.icn(k)});
    g_scale = 2;
    g_shell_calls = 0;
    pass(1, 2);
    EXPECT_EQ(g_shell_calls.load(), 2);
    ASSERT_EQ(c.drv.NZ, nz);
    for (long k = 1; k <= nz; ++k) EXPECT_EQ(std::make_pair(c.drv.irn(k), c.drv.icn(k)), pattern[k - 1]);
    std::vector<double> f;
    expect_same(dense_from_triplets(c), dense_reference(c, f));
    expect_forces(c, f);
}

// The refill spreads the nodes over the threads, each thread with its own row block: at one,
// two and three threads the refilled shell, frame and joint entries and the forces must be those
// of the dense assembly (a row block shared between threads, or a stale column of a thread's
// block, would add foreign rows). The values change between the passes (g_scale), so a position
// the refill missed keeps the old value and shows.
TEST_F(AssemblyTest, RefillOnSeveralThreadsMatchesDenseAssembly) {
    const int threads_before = omp_get_max_threads();
    for (const bool frames : {false, true})
        for (const int threads : {1, 2, 3}) {
            SCOPED_TRACE(std::string(frames ? "frames and joint" : "shells and a frame") + ", threads " +
                         std::to_string(threads));
            Ctx cx;
            if (frames)
                frame_model(cx);
            else
                shell_model(cx, true);
            omp_set_num_threads(threads);
            g_scale = 1;
            cx.drv.passo = 1;
            driver::montag(cx);  // pattern built
            for (const int scale : {2, 3}) {
                g_scale = scale;
                driver::montag(cx);  // refilled
                std::vector<double> f;
                expect_same(dense_from_triplets(cx), dense_reference(cx, f));
                expect_forces(cx, f);
            }
        }
    omp_set_num_threads(threads_before);
}

TEST_F(AssemblyTest, NodeOfShellAndFrameElements) {
    // Node 16 has 12 parameters: its shell element couples the first 7 with the shell's
    // equations, the frame element all 12 with node 17's. Count: 4564 for the shells, plus the
    // frame element's clique of 24 equations (300 positions), less the 28 positions among node
    // 16's first 7 parameters that the shell element already holds.
    shell_model(c, true);
    auto& m = c.mdl;
    EXPECT_EQ(model::count_couplings(m), 4836);
    c.drv.dof_fixed(m.dof(17, 2)) = 1;
    pass(1, 0);
    EXPECT_EQ(g_frame_calls.load(), 1);
    std::vector<double> f;
    expect_same(dense_from_triplets(c), dense_reference(c, f));
    expect_forces(c, f);
}

TEST_F(AssemblyTest, LaterRestraintRebuildsPatternWithoutIt) {
    shell_model(c);
    auto& m = c.mdl;
    pass(1, 0);
    pass(1, 1);
    const long nz = c.drv.NZ;
    // A later stage restrains dof(5,5), which only element 1 holds: its 70 upper positions
    // (one row of the element's clique) leave the pattern.
    const int r = m.dof(5, 5);
    c.drv.dof_fixed(r) = 1;
    pass(2, 0);
    EXPECT_EQ(c.drv.NZ, nz - 70);
    for (long k = 1; k <= c.drv.NZ; ++k) {
        EXPECT_NE(c.drv.irn(k), r) << k;
        EXPECT_NE(c.drv.icn(k), r) << k;
    }
    std::vector<double> f;
    expect_same(dense_from_triplets(c), dense_reference(c, f));
}

TEST_F(AssemblyTest, PatternRebuiltWhenStageReleasesEquation) {
    shell_model(c);
    auto& m = c.mdl;
    c.drv.dof_fixed(m.dof(1, 1)) = 1;
    pass(1, 0);
    pass(1, 1);
    // A later stage releases dof(1,1): without positions it could never move.
    c.drv.dof_fixed(m.dof(1, 1)) = 0;
    pass(2, 0);
    std::vector<double> f;
    const Dense d = dense_reference(c, f);
    expect_same(dense_from_triplets(c), d);
    EXPECT_EQ(d[m.dof(1, 1) - 1][m.dof(1, 1) - 1], 401.0);
    // Unchanged restraints afterwards: refilled, same count.
    const long nz = c.drv.NZ;
    pass(2, 1);
    EXPECT_EQ(c.drv.NZ, nz);
    expect_same(dense_from_triplets(c), d);
}

TEST_F(AssemblyTest, FrameElementsAndJointMatchDenseAssembly) {
    frame_model(c);
    auto& m = c.mdl;
    for (int a = 1; a <= 3; ++a) c.drv.dof_fixed(m.dof(1, a)) = 1;
    c.drv.dof_fixed(m.dof(2, 14)) = 1;  // one component of the second element's own vector
    pass(1, 0);
    EXPECT_EQ(g_frame_calls.load(), 2);
    EXPECT_EQ(g_joint_calls.load(), 1);
    std::vector<double> f;
    expect_same(dense_from_triplets(c), dense_reference(c, f));
    expect_forces(c, f);
}

TEST_F(AssemblyTest, AssembledSystemSolvesLikeDenseSystem) {
    shell_model(c);
    auto& m = c.mdl;
    c.drv.dof_fixed(m.dof(1, 1)) = 1;
    c.drv.dof_fixed(m.dof(12, 6)) = 1;
    c.drv.dof_fixed(m.dof(13, 2)) = 2;  // no matrix entry, but a right-hand side
    pass(1, 0);
    std::vector<double> f;
    Dense d = dense_reference(c, f);
    std::vector<double> b(m.ndof);
    for (long i = 1; i <= m.ndof; ++i) {
        b[i - 1] = c.drv.dof_fixed(i) == 1 ? 0.0 : std::sin(0.37 * i);
        c.drv.dx(i) = b[i - 1];
    }
    driver::ressis(c);
    // Reference: the equations without entries decoupled, with a zero increment.
    std::vector<double> bb = b;
    for (long i = 0; i < m.ndof; ++i) {
        bool empty = true;
        for (long j = 0; j < m.ndof; ++j) empty = empty && d[i][j] == 0.0;
        if (empty) d[i][i] = 1.0, bb[i] = 0.0;
    }
    const auto x = dense_solve(d, bb);
    for (long i = 1; i <= m.ndof; ++i) EXPECT_NEAR(c.drv.dx(i), x[i - 1], 1e-13) << i;
    EXPECT_EQ(c.drv.dx(m.dof(1, 1)), 0.0);   // restrained
    EXPECT_EQ(c.drv.dx(m.dof(13, 2)), 0.0);  // code 2: no entries, no increment
    EXPECT_EQ(c.drv.dx(m.dof(7, 4)), 0.0);   // fourth parameter without stiffness
}

TEST_F(AssemblyTest, CouplingZeroWhenBuiltTakesItsLaterValue) {
    shell_model(c);
    auto& m = c.mdl;
    pass(1, 0);
    pass(1, 1);
    // Local parameter 2 of node 1 against parameter 3 of node 2: only element 1 couples them, and
    // its value is exactly 0 while the pattern is built.
    const int i = m.dof(1, 2), j = m.dof(2, 3);
    EXPECT_EQ(dense_from_triplets(c)[i - 1][j - 1], 0.0);
    const long nz = c.drv.NZ;
    g_late = true;
    pass(1, 2);
    EXPECT_EQ(c.drv.NZ, nz);  // refilled, not rebuilt
    std::vector<double> f;
    const Dense d = dense_reference(c, f);
    EXPECT_EQ(d[i - 1][j - 1], 5.0);
    expect_same(dense_from_triplets(c), d);
}

// Real shell elements through the element pass and the node walk, each element's tangent kept as
// its upper triangle: every stored entry is, bit for bit, the sum the node walk forms from the
// full blocks as the element routine leaves them (rows of node n in each of its elements, in the
// node's element order, every column of the element, both triangles as written). Cases: a flat
// strip in a deformed state with restrained equations, statically and in the first iteration of a
// dynamic step (mass in the tangent); the strip turned in its plane and held by supports tied to
// a side, whose nodes' blocks the element turns (a turned triple's own 3 x 3 block can lose
// symmetry in its last bits: the node walk reads only its upper half).
TEST(ShellAssembly, StoredTrianglesGiveTheSumsOfTheFullBlocks) {
    struct Case {
        std::string name;
        bool turned;
        double gama;
    };
    const Case cases[] = {{"flat strip, static", false, 1.0}, {"flat strip, dynamic", false, 0.5},
                          {"turned strip with skew supports", true, 0.5}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        shelltest::Model md = shelltest::strip(2.0, 0.5, 2, 0.02, 2.0e11, 0.3);
        md.layers = {{0.01, -0.005, 1}, {0.01, 0.005, 1}};
        if (cs.turned) {
            const double co = std::cos(M_PI / 6), si = std::sin(M_PI / 6);
            for (auto& X : md.nodes) X = {co * X[0] - si * X[1], si * X[0] + co * X[1], X[2]};
            // The root side x = 0 is side 3 of element 1.
            for (int j = 0; j <= 3; ++j) md.sides.push_back({shelltest::grid_node(2, 0, j), 1, 3});
        }
        auto r = shelltest::run(md);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        auto& m = c.mdl;
        ASSERT_EQ(m.nel, 4);
        ASSERT_EQ(m.nbc, cs.turned ? 4 : 0);
        driver::skew_mark_nodes(c);  // as the solution loop does at every step
        c.drv.ia = 0;
        c.drv.beta = 0.25;
        c.drv.gama = cs.gama;
        c.drv.dt = 0.01;
        std::mt19937 g(17);
        std::uniform_real_distribution<double> u(-1e-3, 1e-3);
        for (long i = 1; i <= m.ndof; ++i) c.drv.qcur(i) += u(g);
        for (int j = 0; j <= 3; ++j) c.drv.dof_fixed(m.dof(shelltest::grid_node(2, 6, j), 1 + j % 3)) = 1;
        driver::montag(c);

        // Each element's full block from the element routine, on a work area of its own.
        std::vector<std::vector<double>> K(static_cast<std::size_t>(m.nel) + 1);
        int unsymmetric = 0;
        for (int e = 1; e <= m.nel; ++e) {
            PointWork w = c.pw();
            w.kcas.fill(0.0);
            w.iel = e;
            c.drv.rt.shell.elcas(ShellContext(c, w, e));
            K[e].assign(w.kcas.data(), w.kcas.data() + 4900);
            for (int j = 1; j <= 70; ++j)
                for (int i = 1; i < j; ++i) unsymmetric += w.kcas(i, j) != w.kcas(j, i);
        }
        if (!cs.turned) {
            EXPECT_EQ(unsymmetric, 0);
        }
        Dense d(m.ndof, std::vector<double>(m.ndof, 0.0));
        for (int n = 1; n <= m.nnos; ++n)
            for (int k = 1; k <= m.ncs(n); ++k) {
                const int e = m.lcs(n, k);
                int i = 1;
                while (m.inc(e, i) != n) ++i;
                for (int p = 1; p <= 7; ++p)
                    for (int mm = 1; mm <= 10; ++mm)
                        for (int q = 1; q <= 7; ++q) {
                            const int gi = m.dof(n, p), gj = m.dof(m.inc(e, mm), q);
                            if (is_free(c, gi) && is_free(c, gj))
                                d[gi - 1][gj - 1] += K[e][70 * (7 * (mm - 1) + q - 1) + 7 * (i - 1) + p - 1];
                        }
            }
        Dense s(m.ndof, std::vector<double>(m.ndof, 0.0));
        for (long k = 1; k <= c.drv.NZ; ++k) {
            ASSERT_LE(c.drv.irn(k), c.drv.icn(k)) << k;
            s[c.drv.irn(k) - 1][c.drv.icn(k) - 1] = c.drv.a27(k);
        }
        int nonzero = 0;
        for (long i = 0; i < m.ndof; ++i)
            for (long j = i; j < m.ndof; ++j) {
                ASSERT_EQ(s[i][j], d[i][j]) << "(" << i + 1 << "," << j + 1 << ")";
                nonzero += d[i][j] != 0.0;
            }
        EXPECT_GT(nonzero, c.drv.NZ / 2);
    }
}
