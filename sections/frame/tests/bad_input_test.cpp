#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sections/frame/frame_sections.hpp"
#include "sections/frame/tests/section_fixture.hpp"

using namespace sectest;

namespace {

// Unit square in one cell: two triangles (the second holds the corner (0, 1)), 16 nodes, two
// materials.
Mesh square() {
    Mesh m;
    m.rect(0, 1, 0, 1, 1, 1, 1);
    m.mat[1] = 2;
    return m;
}

std::vector<std::string> base_lines() { return section_file(square(), 0, 0, 0, {{1000, 0.25}, {2000, 0.3}}); }

// Index of the line after the n-th (1-based) line equal to text.
std::size_t after(const std::vector<std::string>& l, const std::string& text, int n = 1) {
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i] == text && --n == 0) return i + 1;
    ADD_FAILURE() << "no line " << text;
    return 0;
}

}  // namespace

TEST(FrameSectionBadInput, EveryFaultStopsWithFileLineAndWhat) {
    struct Case {
        const char* name;
        std::function<long(std::vector<std::string>&)> edit;  // returns the line expected in the message (1-based)
        const char* what;
    };
    const Case cases[] = {
        {"section out of range",
         [](auto& l) { auto i = after(l, "secao, numero de triangulos"); l[i] = "2 2"; return long(i + 1); },
         "section number in the triangle count records 2 is outside 1..1"},
        {"too many triangles",
         [](auto& l) { auto i = after(l, "secao, numero de triangulos"); l[i] = "1 201"; return long(i + 1); },
         "201 triangles, more than the 200"},
        {"reference code below -2",
         [](auto& l) { auto i = after(l, "ponto de referencia"); l[i] = "-3 0 0"; return long(i + 1); },
         "section 1: reference point code -3 is none of 0 (shear centre), -1 (centroid), -2 (given point) or a node number 1..16"},
        {"reference node beyond the mesh",
         [](auto& l) { auto i = after(l, "ponto de referencia"); l[i] = "17 0 0"; return long(i + 1); },
         "reference point code 17"},
        {"triangle number out of range",
         [](auto& l) { auto i = after(l, "triangulo e incidencia"); l[i][0] = '3'; return long(i + 1); },
         "section 1: triangle number 3 is outside 1..2"},
        {"triangle given twice",
         [](auto& l) { auto i = after(l, "triangulo e incidencia") + 1; l[i][0] = '1'; return long(i + 1); },
         "section 1: triangle 1 given twice (first on line 10); each of 1..2 is expected once"},
        {"incidence node beyond the mesh",
         [](auto& l) {
             auto i = after(l, "triangulo e incidencia");
             auto it = items(l[i]);
             it[3] = "17";
             l[i] = it[0];
             for (std::size_t k = 1; k < it.size(); ++k) l[i] += " " + it[k];
             return long(i + 1);
         },
         "section 1, triangle 1: node 17 at position 3 is outside 1..16"},
        // A triangle that names a node twice would be a smaller triangle and leave a gap.
        {"triangle names a node twice",
         [](auto& l) {
             auto i = after(l, "triangulo e incidencia");
             auto it = items(l[i]);
             it[4] = it[3];
             l[i] = it[0];
             for (std::size_t k = 1; k < it.size(); ++k) l[i] += " " + it[k];
             return long(i + 1);
         },
         "section 1, triangle 1 names node "},
        // A triangle count one short: the last triangle's line stands where the node count
        // comment is; the stop names it and the count's line.
        {"triangle count one short",
         [](auto& l) {
             const auto c = after(l, "secao, numero de triangulos");
             l[c] = "1 1";
             return long(after(l, "triangulo e incidencia") + 2);
         },
         "stands here, where the number of triangles of section 1 1 (line 4) says the block ends after 1 line"},
        {"node in no triangle",
         [](auto& l) {
             auto i = after(l, "secao, numero de nos");
             l[i] = "1 17";
             l.insert(l.begin() + static_cast<long>(after(l, "no x1 x2")), "17 5 5");
             return long(i + 1);
         },
         "section 1: node 17 lies in no triangle of the section"},
        {"node given twice",
         [](auto& l) { auto i = after(l, "no x1 x2") + 1; l[i][0] = '1'; return long(i + 1); },
         "section 1: node 1 given twice (first on line 17); each of 1..16 is expected once"},
        {"no warping mode",
         [](auto& l) { auto i = after(l, "modos planos, modos de empenamento"); l[i] = "0 0"; return long(i + 1); },
         "the number of warping modes 0 is outside 1..27"},
        {"negative plane modes",
         [](auto& l) { auto i = after(l, "modos planos, modos de empenamento"); l[i] = "-1 1"; return long(i + 1); },
         "the number of plane modes -1 is outside 0..30"},
        {"Poisson ratio of -1",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 1000 1000 1000 -1 0.25 0.25 7850 1.2e-5"; return long(i + 1); },
         "material 1: the Poisson ratio mix of -1 leaves no shear modulus"},
        // Elastic constants no material can have: the compliance matrix must be positive definite
        // with positive moduli, the torsion shear modulus E / (2 (1 + mix)) positive, the density
        // not negative and the shear moduli positive.
        {"Poisson ratio 0.5",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 1000 1000 1000 0.5 0.5 0.5 7850 1.2e-5"; return long(i + 1); },
         "material 1: the Poisson ratios 0.5 (x-y), 0.5 (y-z), 0.5 (x-z) make the compliance matrix not positive definite"},
        {"Poisson ratio 0.6",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil") + 1; l[i] = "2 2000 2000 2000 0.6 0.6 0.6 7850 1.2e-5"; return long(i + 1); },
         "material 2: the Poisson ratios 0.6 (x-y), 0.6 (y-z), 0.6 (x-z) make the compliance matrix not positive definite"},
        {"Poisson ratio -1.5",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 1000 1000 1000 -1.5 -1.5 -1.5 7850 1.2e-5"; return long(i + 1); },
         "material 1: the Poisson ratio -1.5 of the x-y pair (moduli 1000 and 1000) makes the compliance matrix not positive definite"},
        // E1 = 10 E2 = 10 E3: mix = -2 keeps the compliance positive definite (4 * 0.1 < 1) but
        // not the torsion shear modulus
        {"Poisson ratio mix below -1",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 10000 1000 1000 -2 0 0 7850 1.2e-5"; return long(i + 1); },
         "material 1: the Poisson ratio mix of -2 gives a negative shear modulus E / (2 (1 + mix)); expected mix above -1"},
        {"negative modulus",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 -1000 -1000 -1000 0.25 0.25 0.25 7850 1.2e-5"; return long(i + 1); },
         "material 1: expected positive moduli ex, ey, ez, found -1000, -1000, -1000"},
        {"zero modulus ez",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 1000 1000 0 0.25 0.25 0.25 7850 1.2e-5"; return long(i + 1); },
         "material 1: expected positive moduli ex, ey, ez, found 1000, 1000, 0"},
        {"negative density",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 1000 1000 1000 0.25 0.25 0.25 -7850 1.2e-5"; return long(i + 1); },
         "material 1: density -7850; expected a density of 0 or more"},
        {"negative shear modulus",
         [](auto& l) { auto i = after(l, "mate rgixy rgixz rgiyz") + 1; l[i] = "2 800 -800 800"; return long(i + 1); },
         "material 2: expected positive shear moduli rgixy, rgixz, rgiyz, found 800, -800, 800"},
        {"material given twice",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil") + 1; l[i][0] = '1'; return long(i + 1); },
         "material 1 given twice (first on line 39); each of 1..2 is expected once"},
        {"material out of range",
         [](auto& l) { auto i = after(l, "mate rgixy rgixz rgiyz"); l[i][0] = '3'; return long(i + 1); },
         "material number in the shear moduli 3 is outside 1..2"},
        {"triangle material out of range",
         [](auto& l) { auto i = after(l, "secao, materiais"); l[i] = "1 1 3"; return long(i + 1); },
         "section 1, triangle 2: material 3 is outside 1..2"},
        {"negative curve point count",
         [](auto& l) { auto i = after(l, "material, pontos"); l[i] = "1 -1"; return long(i + 1); },
         "material 1: the number of curve points -1 is negative"},
        {"zero yield stress",
         [](auto& l) { auto i = after(l, "dir y", 2); l[i] = "0 0.001 10 0.001"; return long(i + 1); },
         "material 2, direction y: the first curve row must hold positive tensile and compressive yield stresses"},
        {"triangle numbered the other way round",
         [](auto& l) {
             auto i = after(l, "triangulo e incidencia") + 1;
             auto it = items(l[i]);
             std::swap(it[1], it[4]), std::swap(it[2], it[3]), std::swap(it[5], it[7]), std::swap(it[8], it[9]);
             l[i] = it[0];
             for (std::size_t k = 1; k < it.size(); ++k) l[i] += " " + it[k];
             return long(i + 1);
         },
         "section 1, triangle 2: zero or negative area"},
        {"flat triangle",
         [](auto& l) {
             // Every node of the second triangle moved onto the diagonal x1 = x2.
             const Mesh m = square();
             const auto first = after(l, "no x1 x2");
             for (int k = 0; k < 10; ++k) {
                 const int n = m.tri[1][k];
                 const double s = (m.xy[n - 1][0] + m.xy[n - 1][1]) / 2;
                 l[first + n - 1] = std::to_string(n) + " " + std::to_string(s) + " " + std::to_string(s);
             }
             return long(after(l, "triangulo e incidencia") + 2);
         },
         "section 1, triangle 2: zero or negative area"},
        // The reader takes inf and nan as reals; no coordinate or constant may be one.
        {"reference point not finite",
         [](auto& l) { auto i = after(l, "ponto de referencia"); l[i] = "0 0 nan"; return long(i + 1); },
         "finite real number for reference point y"},
        {"node coordinate not finite",
         [](auto& l) { auto i = after(l, "no x1 x2"); l[i] = "1 inf 0"; return long(i + 1); },
         "finite real number for x1 (eta)"},
        {"elastic constant not finite",
         [](auto& l) { auto i = after(l, "mate ex ey ez mix mi miz ro dil"); l[i] = "1 2e11 2e11 NaN 0.3 0.3 0.3 7850 1.2e-5"; return long(i + 1); },
         "the elastic constants of material 1"},
        {"value of the wrong kind",
         [](auto& l) { l[1] = "1 x"; return 2L; },
         "expected an integer for nmatp"},
        {"file ends early",
         [](auto& l) { l.pop_back(); return long(l.size() + 1); },
         "end of file"},
        // A count of 0 leaves the frame elements or the triangles without what they need; a count
        // too small is named at the first line beyond it.
        {"no section types",
         [](auto& l) { l[1] = "0 2"; return 2L; },
         "nsecp (number of section types) is 0, but the model has 1 frame elements, each of a section type of this "
         "file; expected 1 or more"},
        {"no materials",
         [](auto& l) { l[1] = "1 0"; return 2L; },
         "nmatp (number of materials) is 0, but the triangles of the sections take their materials from this file"},
        {"one material fewer than the lines",
         [](auto& l) { l[1] = "1 1"; return long(after(l, "mate ex ey ez mix mi miz ro dil") + 2); },
         "stands here, where nmatp (number of materials) 1 (line 2) says the block ends after 1 line"},
        // A value missing from a node line: the record would take the next node's number.
        {"value missing from a node line",
         [](auto& l) { auto i = after(l, "no x1 x2"); l[i] = "1 0"; return long(i + 1); },
         "the line holds fewer values than its record: the record runs on to line"},
        // A decimal comma reads as two values; the stop that follows says so.
        {"decimal comma in a shear modulus",
         [](auto& l) { auto i = after(l, "mate rgixy rgixz rgiyz"); l[i] = "1 0,4 400 400"; return long(i + 1); },
         "expected positive shear moduli rgixy, rgixz, rgiyz, found 0, 4, 400 (a comma separates values: a decimal "
         "comma such as 3,0 reads as the two values 3 and 0)"},
        // Counts beyond the lines left in the file stop before tables are sized for them.
        {"huge section count",
         [](auto& l) { l[1] = "2000000000 2"; return 2L; },
         "nsecp (number of section types) 2000000000 is more than the"},
        {"huge material count",
         [](auto& l) { l[1] = "1 2000000000"; return 2L; },
         "nmatp (number of materials) 2000000000 is more than the"},
        {"huge node count",
         [](auto& l) { auto i = after(l, "secao, numero de nos"); l[i] = "1 2000000000"; return long(i + 1); },
         "section 1: the number of nodes 2000000000 is more than the"},
        {"huge curve point count",
         [](auto& l) { auto i = after(l, "material, pontos"); l[i] = "1 2000000000"; return long(i + 1); },
         "material 1: the number of curve points 2000000000 is more than the"},
    };
    for (const auto& cs : cases) {
        auto lines = base_lines();
        const long line = cs.edit(lines);
        SecRun st("bad", join(lines));
        try {
            framesec::leport(*st.c);
            ADD_FAILURE() << cs.name << ": no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "sec_portico.txt") << cs.name;
            EXPECT_EQ(e.line, line) << cs.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << cs.name << ": " << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << cs.name << ": " << e.what();
        }
    }
    // The unchanged file reads, and so do orthotropic ratios above 0.5 that keep the compliance
    // positive definite (E1 = 10 E2 = 10 E3, nu12 = nu13 = 0.9, nu23 = 0.3: determinant 0.6994 of
    // the scaled block) and a zero density.
    SecRun st("good", join(base_lines()));
    EXPECT_NO_THROW(framesec::leport(*st.c));
    auto lines = base_lines();
    auto i = after(lines, "mate ex ey ez mix mi miz ro dil");
    lines[i] = "1 10000 1000 1000 0.9 0.3 0.9 0 1.2e-5";
    SecRun ortho("orthotropic", join(lines));
    EXPECT_NO_THROW(framesec::leport(*ortho.c));
    EXPECT_EQ(ortho.c->fcs.mixp(1), 0.9);
}

// Lines after the last record of the file are not read: a warning names the first and their count.
TEST(FrameSectionBadInput, LinesAfterTheLastRecordWarn) {
    auto lines = base_lines();
    const long first = static_cast<long>(lines.size()) + 2;  // after a blank line
    lines.push_back("");
    lines.push_back("2 0.5 0.001");
    lines.push_back("end of the curves");
    SecRun st("trailing", join(lines));
    ASSERT_NO_THROW(framesec::leport(*st.c));
    const auto con = st.console();
    ASSERT_EQ(con.size(), 1u);
    EXPECT_EQ(con[0], " warning: sec_portico.txt, line " + std::to_string(first) +
                          ": 2 lines after the stress-strain curves of the last material, not read (the first: "
                          "'2 0.5 0.001')");
}

// Text after a node's coordinates is left over, as on any other line: a warning naming the line,
// and the section reads.
TEST(FrameSectionBadInput, TextAfterANodesCoordinatesWarns) {
    auto lines = base_lines();
    const auto i = after(lines, "no x1 x2") + 4;
    lines[i] += " corner";
    SecRun st("textafter", join(lines));
    ASSERT_NO_THROW(framesec::leport(*st.c));
    const auto con = st.console();
    ASSERT_FALSE(con.empty());
    EXPECT_EQ(con[0], " warning: sec_portico.txt, line " + std::to_string(i + 1) +
                          ": values left over after the record, not read: 'corner'");
}

TEST(FrameSectionBadInput, DegenerateSectionsStopTheSolvers) {
    struct Case {
        const char* name;
        std::vector<Material> mats;
        std::vector<int> strip_mat;  // materials of three unit strips stacked along x2
        const char* what;
    };
    const Case cases[] = {
        // Moduli of both signs whose weighted area cancels: no centroid.
        {"zero weighted area", {{-1000, 0.25}, {2000, 0.25}}, {1, 2, 1}, "sec_portico.txt, section 1: the modulus-weighted area of the section is zero"},
        // E = -1, 26, -1: the moment of E x2^2 about the centroid vanishes: no shear centre.
        {"zero determinant", {{-1, 0.25}, {26, 0.25}}, {1, 2, 1}, "sec_portico.txt, section 1: the shear centre cannot be found"},
    };
    // The reader refuses moduli that are not positive, so the section is read with their
    // magnitudes and the moduli of both signs are put into the tables before the solver runs.
    auto set_moduli = [](Ctx& c, const std::vector<Material>& mats) {
        for (std::size_t i = 0; i < mats.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            c.fcs.exp(k) = c.fcs.eyp(k) = c.fcs.ezp(k) = mats[i].e;
            c.fcs.gmat(k) = mats[i].e / (2 * (1 + mats[i].nu));
        }
    };
    auto magnitudes = [](std::vector<Material> mats) {
        for (auto& x : mats) x.e = std::fabs(x.e);
        return mats;
    };
    for (const auto& cs : cases) {
        Mesh m;
        for (int k = 0; k < 3; ++k) m.rect(0, 1, -1.5 + k, -0.5 + k, 1, 1, cs.strip_mat[static_cast<std::size_t>(k)]);
        SecRun st("degenerate", join(section_file(m, 0, 0, 0, magnitudes(cs.mats))));
        framesec::leport(*st.c);
        set_moduli(*st.c, cs.mats);
        try {
            framesec::torsec(*st.c);
            ADD_FAILURE() << cs.name << ": no stop";
        } catch (const fort::FatalStop& e) {
            EXPECT_EQ(std::string(e.what()).rfind(cs.what, 0), 0u) << cs.name << ": " << e.what();
        }
    }
    {
        // With a plane mode the mode fields meet the zero weighted area already while reading.
        Mesh m;
        for (int k = 0; k < 3; ++k) m.rect(0, 1, -1.5 + k, -0.5 + k, 1, 1, k == 1 ? 2 : 1);
        Modes md;
        md.plane.push_back({[](double x, double y) { return std::array<double, 2>{x, y}; },
                            [](double x, double y) { return std::array<double, 2>{x, y}; }});
        SecRun st("degenerate_modes", join(section_file(m, 0, 0, 0, {{1000, 0.25}, {2000, 0.25}}, md)));
        framesec::leport(*st.c);
        set_moduli(*st.c, {{-1000, 0.25}, {2000, 0.25}});
        st.c->pw().itsec = 1;
        st.c->fcs.itipk = 1;
        try {
            framesec::intmod(*st.c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::FatalStop& e) {
            EXPECT_NE(std::string(e.what()).find("section 1: the modulus-weighted area of the section is zero"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(FrameSectionFile, StressAndPositionArraysFollowTheAxialPointsAndTableA) {
    // ng1 axial points, npga points per triangle for the stresses; the element nodes (at least
    // ng1) and the ten local nodes of a triangle for the positions.
    struct Case {
        int notp, ng1, nelp;
    };
    for (const Case cs : {Case{4, 4, 2}, Case{4, 3, 1}, Case{2, 2, 5}}) {
        SecRun st("sizes", join(base_lines()), cs.nelp);
        st.c->mdl.notp = cs.notp;
        st.c->mdl.ng1 = cs.ng1;
        framesec::leport(*st.c);
        const auto& f = st.c->frm;
        const auto& x = st.c->ext;
        for (const auto* a : {&f.sigp11, &f.sigp22, &f.sigp33, &f.sigp12, &f.sigp13, &f.sigp23}) {
            EXPECT_EQ(a->extent(1), cs.nelp);
            EXPECT_EQ(a->extent(2), cs.ng1);
            EXPECT_EQ(a->extent(3), 2);  // two triangles in the square
            EXPECT_EQ(a->extent(4), 7);  // seven-point rule
        }
        for (const auto* a : {&x.posp1, &x.posp2, &x.posp3, &x.posp4, &x.posp5, &x.posp6}) {
            EXPECT_EQ(a->extent(1), cs.nelp);
            EXPECT_EQ(a->extent(2), cs.notp);
            EXPECT_EQ(a->extent(3), 2);
            EXPECT_EQ(a->extent(4), 10);
        }
    }
}

// Every stress-strain curve follows the rules of the material law, checked at the row that breaks
// them. Material 1 gets a second row in each direction; those of y and z are sound, and curve x
// takes the row of the case. Row 1 is the fixture's 10 0.001 10 0.001: the initial modulus E0 is
// 10 / 0.001 = 10000.
TEST(FrameSectionBadInput, CurvesStopAtTheRowThatBreaksTheMaterialLaw) {
    struct Case {
        const char* name;
        const char* row_x;  // the second row of curve x; nullptr: no second rows, first row of x replaced
        const char* first_x;
        const char* what;
    };
    const Case cases[] = {
        {"vertical segment", "12 0.001 12 0.01", nullptr,
         "row 2 of the tensile branch of curve x of material 1 has the strain of row 1; expected a different strain"},
        {"strain going back", "12 0.0005 12 0.01", nullptr,
         "row 2 of the tensile branch of curve x of material 1: strain 0.0005 below the strain 0.001 of row 1"},
        {"falling stress", "8 0.01 12 0.01", nullptr,
         "row 2 of the tensile branch of curve x of material 1: stress 8 below the stress 10 of row 1"},
        {"falling compressive stress", "12 0.01 9 0.01", nullptr,
         "row 2 of the compressive branch of curve x of material 1: stress 9 below the stress 10 of row 1"},
        // (20 - 10) / (0.0011 - 0.001) = 100000
        {"segment steeper than the initial modulus", "20 0.0011 12 0.01", nullptr,
         "segment 1 of the tensile branch of curve x of material 1 (rows 1 to 2) has the slope 100000, steeper than "
         "the initial modulus 10000; expected a slope of at most the initial modulus"},
        {"first strain zero", nullptr, "10 0 10 0.001", "curve x of material 1: tensile strain 0 in the first row"},
        {"modulus beyond the largest magnitude", nullptr, nullptr,
         "the elastic constants of material 1: 1e+300 is beyond the largest magnitude 1e+30"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        auto l = base_lines();
        long line = 0;
        if (cs.row_x) {
            l[after(l, "material, pontos")] = "1 1";
            for (const char* d : {"dir z", "dir y"}) l.insert(l.begin() + static_cast<long>(after(l, d) + 1), "12 0.01 12 0.01");
            const auto i = after(l, "dir x") + 1;
            l.insert(l.begin() + static_cast<long>(i), cs.row_x);
            line = static_cast<long>(i + 1);
        } else if (cs.first_x) {
            const auto i = after(l, "dir x");
            l[i] = cs.first_x;
            line = static_cast<long>(i + 1);
        } else {
            const auto i = after(l, "mate ex ey ez mix mi miz ro dil");
            l[i] = "1 1e300 1000 1000 0.25 0.25 0.25 7850 1.2e-5";
            line = static_cast<long>(i + 1);
        }
        SecRun st("curve", join(l));
        try {
            framesec::leport(*st.c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "sec_portico.txt");
            EXPECT_EQ(e.line, line) << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << e.what();
        }
    }
    // The same file with sound second rows everywhere reads.
    auto l = base_lines();
    l[after(l, "material, pontos")] = "1 1";
    for (const char* d : {"dir z", "dir y", "dir x"}) l.insert(l.begin() + static_cast<long>(after(l, d) + 1), "12 0.01 12 0.01");
    SecRun ok("curve_ok", join(l));
    EXPECT_NO_THROW(framesec::leport(*ok.c));
}
