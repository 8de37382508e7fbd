#include "model/lepav.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/incid.hpp"
#include "model/multex.hpp"
#include "model/numerics.hpp"
#include "common/readcheck.hpp"
#include "model/topology.hpp"
#include "sections/frame/frame_sections.hpp"
#include "sections/shell/casca.hpp"

namespace model {

namespace {
using fort::item;
using fort::Val;

constexpr int maxng3 = 20;   // thickness points per shell layer (zg3, wg3)
constexpr int maxng1 = 12;   // axial points of a frame element (frame stress tables)
constexpr int maxnotp = 10;  // nodes of a frame element (element matrices of 10 node blocks)
}  // namespace

void read_control_line(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment line at the head of the model file");
    rd.read(item(m.rdat1, "rdat1"), item(m.rdat2, "rdat2"));
    fort::check_finite(rd, m.rdat1, "rdat1");
    fort::check_finite(rd, m.rdat2, "rdat2 (numerator of the display scale)");
    rd.skip("the comment line before the run switches");
    rd.read(item(m.querler, "querler (restart switch)"), item(m.itmax, "itmax (iteration limit)"),
            item(m.itcasca, "itcasca (shell temperature switch)"), item(m.itport, "itport (frame temperature switch)"),
            item(m.temperaturamax, "temperaturamax"), item(m.tempmin, "tempmin"));
    // The three switches are on (1) or off (0): any other value would be taken as on by one part
    // of the run and as off by another.
    for (const auto& [v, what] : {std::pair{m.querler, "querler (restart switch)"},
                                  {m.itcasca, "itcasca (shell temperature switch)"},
                                  {m.itport, "itport (frame temperature switch)"}})
        if (v != 0 && v != 1)
            rd.fail(std::string(what) + " is " + std::to_string(v) + "; expected 0 (off) or 1 (on)");
    // A limit below 1 would run every step without an iteration that could meet the tolerance.
    fort::check_at_least(rd, m.itmax, 1, "itmax (iteration limit)");
    fort::check_finite(rd, m.temperaturamax, "temperaturamax");
    fort::check_finite(rd, m.tempmin, "tempmin");
    // The frame temperature factor divides by temperaturamax - tempmin.
    if (m.itport != 0 && !(m.temperaturamax > m.tempmin))
        rd.fail("temperaturamax " + fort::real_text(m.temperaturamax) + " is not above tempmin " +
                fort::real_text(m.tempmin) +
                "; expected temperaturamax above tempmin when itport switches the frame temperatures on (the "
                "temperature factor divides by their difference)");
    m.itmax = m.itmax - 1;
    out.list({"quer ler,iteracao max, usar temp casca, usar temp. po ,temperaturamax, tempmin"});
    out.list({m.querler, m.itmax, m.itcasca, m.itport, m.temperaturamax, m.tempmin});
}

void read_shell_counts(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment line before noel, ng, ng3, nprint");
    rd.read(item(m.noel, "noel (nodes on a side of the shell triangle)"), item(m.ng, "ng"),
            item(m.ng3, "ng3 (thickness points per shell layer)"), item(m.nprint, "nprint (output interval)"));
    // The shell element and the section meshes are cubic triangles: four nodes on a side.
    if (m.noel != 4) rd.fail("noel (nodes on a side of the shell triangle) must be 4, found " + std::to_string(m.noel));
    // ng is not used, but a count below 0 is no count: a value written in the wrong place.
    fort::check_at_least(rd, m.ng, 0, "ng (a count the run does not use)");
    // Every shell layer is integrated over its thickness points: at least one when the model has
    // shell elements (checked once nel is read, lepav), none needed without.
    fort::check_at_least(rd, m.ng3, 0, "ng3 (thickness points per shell layer)");
    if (m.ng3 > maxng3)
        rd.fail("ng3 (thickness points per shell layer) must not exceed " + std::to_string(maxng3) + ", found " +
                std::to_string(m.ng3));
    out.list({"noel,ng,ng3,nprint"});
    out.list({m.noel, m.ng, m.ng3, 0});
}

void quadtri(Ctx& c) {
    auto& m = c.mdl;
    m.npga = 7;
    m.npgb = 7;
    qtri7a(m);
    if (m.npgb == 7) qtri7b(m);
    if (m.npga == 3) qtri3a(m);
    if (m.npgb == 3) qtri3b(m);
}

void read_frame_counts(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment line before notp, ng1, nelp, nkey");
    rd.read(item(m.notp, "notp (nodes per frame element)"), item(m.ng1, "ng1 (axial points of a frame element)"),
            item(m.nelp, "nelp (frame elements)"), item(m.nkey, "nkey (key nodes)"));
    m.frame_counts_line = rd.record_line();
    fort::check_at_least(rd, m.nelp, 0, "nelp (frame elements)");
    fort::check_at_least(rd, m.nkey, 0, "nkey (key nodes)");
    rd.note_count("nelp", "nelp (frame elements)", m.nelp);
    rd.note_count("nkey", "nkey (key nodes)", m.nkey);
    rd.check_count(m.nelp, "nelp (frame elements)");
    rd.check_count(m.nkey, "nkey (key nodes)");
    if (m.nelp > 0) {
        // The element tables hold at most 10 nodes of a frame element, the frame result tables one
        // station per node and at most 12 axial points.
        if (m.notp < 2 || m.notp > maxnotp)
            rd.fail("notp (nodes per frame element) must lie in 2.." + std::to_string(maxnotp) + ", found " +
                    std::to_string(m.notp));
        if (m.ng1 > maxng1 || m.ng1 > m.notp)
            rd.fail("ng1 (axial points of a frame element) must not exceed notp nor " + std::to_string(maxng1) +
                    ", found " + std::to_string(m.ng1));
        // The frame element is integrated over its axial points: at least one.
        fort::check_at_least(rd, m.ng1, 1, "ng1 (axial points of a frame element)");
    } else {
        // Without frame elements the two values are unused, but they still size tables and the
        // axial Gauss rule: only their upper limits apply, and a count below 0 is no count.
        fort::check_at_least(rd, m.notp, 0, "notp (nodes per frame element)");
        if (m.notp > maxnotp)
            rd.fail("notp (nodes per frame element) must not exceed " + std::to_string(maxnotp) + ", found " +
                    std::to_string(m.notp));
        if (m.ng1 > maxng1)
            rd.fail("ng1 (axial points of a frame element) must not exceed " + std::to_string(maxng1) + ", found " +
                    std::to_string(m.ng1));
        fort::check_at_least(rd, m.ng1, 0, "ng1 (axial points of a frame element)");
    }
    out.list({"notp,ng1,nelp,nkey"});
    out.list({m.notp, m.ng1, m.nelp, m.nkey});
}

void set_shell_node_count(Ctx& c) {
    auto& m = c.mdl;
    m.nne = 0;
    for (int a = 1; a <= m.noel; ++a)
        for (int b = a; b <= m.noel; ++b) m.nne = m.nne + 1;
}

void read_node_counts(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment line before nnos, nel, nfc, tol");
    out.list({"nnos,nel,nfc,tol,ngf,ngf1,ngf2"});
    rd.read(item(m.nnos, "nnos (nodes)"), item(m.nel, "nel (shell elements)"), item(m.nfc, "nfc (load stages)"),
            item(m.tol, "tol (convergence tolerance)"), item(m.ngf, "ngf"), item(m.ngf1, "ngf1"), item(m.ngf2, "ngf2"));
    fort::check_at_least(rd, m.nnos, 0, "nnos (nodes)");
    fort::check_at_least(rd, m.nel, 0, "nel (shell elements)");
    fort::check_at_least(rd, m.nfc, 0, "nfc (load stages)");
    // ngf, ngf1, ngf2 are not used, but a count below 0 is no count: a value in the wrong place.
    for (const auto& [v, what] : {std::pair{m.ngf, "ngf"}, {m.ngf1, "ngf1"}, {m.ngf2, "ngf2"}})
        fort::check_at_least(rd, v, 0, std::string(what) + " (a count the run does not use)");
    rd.note_count("nnos", "nnos (nodes)", m.nnos);
    rd.note_count("nel", "nel (shell elements)", m.nel);
    rd.note_count("nfc", "nfc (load stages)", m.nfc);
    // The iterations stop when the increment norm is at most tol: a tolerance below zero or not a
    // number is never met, and every step would pass as if it had been.
    fort::check_finite(rd, m.tol, "tol (convergence tolerance)");
    if (m.tol < 0.0)
        rd.fail("tol (convergence tolerance) " + fort::real_text(m.tol) + " is below zero; expected 0 or more");
    rd.check_count(m.nnos, "nnos (nodes)");
    rd.check_count(m.nel, "nel (shell elements)");
    rd.check_count(m.nfc, "nfc (load stages)");
    out.list({m.nnos, m.nel, m.nfc, m.tol, m.ngf, m.ngf1, m.ngf2});
}

void allocate_shape_tables(Ctx& c) {
    auto& w = c.pw();
    w.sf.allocate(c.mdl.nne);
    w.dsf.allocate(c.mdl.nne, 2);
}

void read_side_supports(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment line before nbc");
    rd.read(item(m.nbc, "nbc (supports tied to shell element sides)"));
    fort::check_at_least(rd, m.nbc, 0, "nbc (supports tied to shell element sides)");
    rd.check_count(m.nbc, "nbc (supports tied to shell element sides)");
    rd.note_count("nbc", "nbc (supports tied to shell element sides)", m.nbc);
    out.list({"Número de nós com condicao de contorno rel ao el"});
    out.list({m.nbc});
    m.bcrot.allocate(m.nbc, 3, 3);
    m.bcno.allocate(m.nbc);
    m.bcel.allocate(m.nbc);
    m.bctip.allocate(m.nbc);
    rd.skip("the comment line before the supports tied to shell element sides");
    for (int i = 1; i <= m.nbc; ++i) {
        const std::string e = " of support entry " + std::to_string(i);
        rd.read(item(m.bcno(i), "the node" + e), item(m.bcel(i), "the shell element" + e),
                item(m.bctip(i), "the side code" + e));
        fort::check_range(rd, m.bcno(i), m.nnos, "the node" + e + ": node number");
        fort::check_range(rd, m.bcel(i), m.nel, "the shell element" + e + ": element number");
    }
    fort::check_block_end(rd, rd.count("nbc"), "the supports tied to shell element sides", 3);
}

void fillcidx(Ctx& c) {
    auto& m = c.mdl;
    for (int n = 1; n <= m.nnos; ++n)
        for (int j = 1; j <= 3; ++j) m.cidx(n, j) = 3 * (n - 1) + j;
}

void read_profile_list(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    rd.skip("the comment line before nperfil");
    rd.read(item(m.nperfil, "nperfil (length of the profile list)"));
    fort::check_at_least(rd, m.nperfil, 0, "nperfil (length of the profile list)");
    rd.check_count(m.nperfil, "nperfil (length of the profile list)");
    rd.note_count("nperfil", "nperfil (length of the profile list)", m.nperfil);
    m.elperfil.allocate(m.nperfil);
    rd.skip("the comment line before the profile list");
    for (int i = 1; i <= m.nperfil; ++i) {
        const std::string what = "entry " + std::to_string(i) + " of the profile list";
        rd.read(item(m.elperfil(i), what));
        fort::check_range(rd, m.elperfil(i), m.nel, what + ": shell element number");
    }
    fort::check_block_end(rd, rd.count("nperfil"), "the profile list", 1);
}

namespace {

// Section type and damping of each of the n elements of one kind ("shell" or "frame"): two
// comment lines, then n lines "k, section type, damping", each echoed to saida under caption.
// The section types index the tables of the section reader of that kind (1..ntypes).
void read_section_types_of(Ctx& c, const std::string& kind, const char* caption, int n, Arr1<int>& isec, Arr1<double>& damp,
                int ntypes, const char* count_key) {
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment lines before the " + kind + " section types");
    rd.skip("the comment lines before the " + kind + " section types");
    out.list({caption});
    fort::ItemBlock items(rd, n, kind + " element");
    for (int line = 1; line <= n; ++line) {
        int k = 0;
        rd.begin();
        rd.get(k, "a " + kind + " element number");
        items.take(k);
        const std::string el = " of " + kind + " element " + std::to_string(k);
        rd.get(isec(k), "the section type" + el);
        fort::get_finite(rd, damp(k), "the damping coefficient" + el);
        fort::check_range(rd, isec(k), ntypes, "the section type" + el + ": " + kind + " section type");
        // Damping takes energy out of the motion; a negative coefficient would feed it in.
        if (damp(k) < 0.0)
            rd.fail("the damping coefficient" + el + " is " + fort::real_text(damp(k)) +
                    "; expected a damping coefficient of 0 or more");
        out.list({k, isec(k), damp(k)});
    }
    fort::check_block_end(rd, rd.count(count_key), "the " + kind + " section types", 3);
}

}  // namespace

void read_shell_section_types(Ctx& c) {
    auto& m = c.mdl;
    read_section_types_of(c, "shell", "elemento, tipo de seção, amortecimento", m.nel, m.isec, m.damp, c.scs.ntsc, "nel");
}

void read_frame_section_types(Ctx& c) {
    auto& m = c.mdl;
    read_section_types_of(c, "frame", "elemento, tipo de seção de pórtico, amortecimento", m.nelp, m.isecp, m.dampp,
               c.fcs.nsecp, "nelp");
}

void read_initial_velocities(Ctx& c) {
    static const fort::Format fvel("(1X,I7,7(1X,F27.10))");
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment line before nvel");
    out.list({"Número de nós com velocidade inicial"});
    rd.read(item(m.nvel, "nvel (nodes with an initial velocity)"));
    fort::check_at_least(rd, m.nvel, 0, "nvel (nodes with an initial velocity)");
    rd.check_count(m.nvel, "nvel (nodes with an initial velocity)");
    rd.note_count("nvel", "nvel (nodes with an initial velocity)", m.nvel);
    out.list({m.nvel});
    rd.skip("the comment line before the initial velocities");
    out.list({"vx,vy,vx,0,va,vb,vg"});
    if (m.nvel > 0 && !(m.ndofn.allocated() && m.dof.allocated() && c.drv.vcur.allocated()))
        throw fort::FatalStop("initial velocities read before the parameters of the nodes were numbered");
    std::vector<Val> echo;
    for (int line = 1; line <= m.nvel; ++line) {
        int k = 0;
        rd.begin();
        rd.get(k, "a node number");
        fort::check_range(rd, k, m.nnos, "node number");
        echo.assign(1, Val(k));
        for (int j = 1; j <= m.ndofn(k); ++j) {
            double& v = c.drv.vcur(m.dof(k, j));
            fort::get_finite(rd, v, "the velocity of parameter " + std::to_string(j) + " of node " + std::to_string(k));
            echo.emplace_back(v);
        }
        out.fmt(fvel, echo);
    }
    fort::check_block_end(rd, rd.count("nvel"), "the initial velocities", 2);
}

void read_impact_cube(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    for (int i = 0; i < 3; ++i) rd.skip("the comment lines before the impact cube");
    out.list({"coordenadas para impacto"});
    rd.read(item(m.xc, "xc (centre of the impact cube)"), item(m.yc, "yc (centre of the impact cube)"),
            item(m.zc, "zc (centre of the impact cube)"), item(m.dc, "dc (half edge of the impact cube)"));
    for (const auto& [v, what] : {std::pair{m.xc, "xc"}, {m.yc, "yc"}, {m.zc, "zc"}, {m.dc, "dc"}})
        fort::check_finite(rd, v, std::string(what) + " (impact cube)");
    // The cube's values end the model part; the stage blocks follow.
    rd.end_read();
    out.list({"xc,yc,zc,dc"});
    out.list({m.xc, m.yc, m.zc, m.dc});
}

void check_start_inside_cube(Ctx& c, long cube_line) {
    const auto& m = c.mdl;
    const double centre[3] = {m.xc, m.yc, m.zc};
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) < 3) continue;  // a node of no element has no position
        double x[3];
        bool outside = false;
        for (int a = 0; a < 3; ++a) {
            x[a] = c.drv.qcur(m.dof(n, a + 1));
            outside = outside || x[a] > centre[a] + m.dc || x[a] < centre[a] - m.dc;
        }
        if (!outside) continue;
        char text[320];
        std::snprintf(text, sizeof text,
                      "node %d starts at (%.10g, %.10g, %.10g), outside the impact cube of centre (%.10g, %.10g, "
                      "%.10g) and half edge %.10g",
                      n, x[0], x[1], x[2], m.xc, m.yc, m.zc, m.dc);
        throw fort::InputError(c.io.in(3).name(), cube_line,
                               std::string(text) + (m.querler != 0 ? " (its position from posicaoatual.txt)" : "") +
                                   "; expected a cube that holds the whole structure (its faces may touch it)");
    }
}

void lepav(Ctx& c) {
    auto& m = c.mdl;

    read_control_line(c);    // run switches; itmax keeps the limit read minus 1
    read_shell_counts(c);       // noel, ng, ng3, nprint
    const long shell_counts_line = c.io.in(3).record_line();
    quadtri(c);       // triangle tables A and B, both with the 7-point rule
    read_frame_counts(c);     // notp, ng1, nelp, nkey
    set_shell_node_count(c);
    read_node_counts(c);         // nnos, nel, nfc, tol
    if (m.nel > 0 && m.ng3 < 1)
        throw fort::InputError(c.io.in(3).name(), shell_counts_line,
                               "ng3 (thickness points per shell layer) " + std::to_string(m.ng3) +
                                   " is below 1; expected 1 or more for a model with shell elements (nel " +
                                   std::to_string(m.nel) + ")");
    allocate_shape_tables(c);

    lemultex(c);      // expanded mesh of the result files

    if (m.nel != 0) {
        shellsec::lecasca(c);  // shell section types, layers and materials (sec_casca.txt)
        shellsec::refcam(c);   // layer offsets from the reference surface
        shellsec::homez(c);    // transverse-modulus ratio secc8 of each layer
    }
    if (m.nelp != 0) framesec::leport(c);  // frame sections (sec_portico.txt): uses table A, sf and dsf

    allocate_model_arrays(c);  // ndofp, node and element arrays, joint-item tables

    read_side_supports(c);    // supports tied to shell element sides
    fillcidx(c);
    read_shell_incidences(c);        // shell incidences and the shell elements at each node
    read_profile_list(c);      // profile list
    read_frame_incidences(c);        // frame incidences and the frame elements at each node
    read_frame_end_conditions(c);       // frame end conditions
    if (m.nelp != 0) lemola(c);  // spring materials (mola.txt)
    read_coordinates(c);        // node and key-node coordinates, reference positions of frame nodes
    check_element_node_positions(c);  // no two nodes of an element at one position
    warn_axial_points_lock(c);        // frame elements that notp axial points stiffen

    number_equations(c);  // parameters and equations with the frame node vectors; ndof, q0, nodtab
    fit_node_tables(c);   // node lists, frame slot and joint-item tables cut to the model's counts
    choose_item_springs(c);           // the spring material of every joint item
    partrab(c);
    parproc(c);
    allocate_state(c);    // solver sizes and the state, history and work arrays

    read_shell_section_types(c);        // shell section types and damping
    read_frame_section_types(c);        // frame section types and damping
    if (m.nelp != 0) framesec::torsec(c);  // torsion and shear problem of every frame section
    read_initial_velocities(c);      // initial velocities
    read_impact_cube(c);     // impact cube
    const long cube_line = c.io.in(3).line_number();

    diret0(c);        // shell nodal directors of the reference configuration
    start_state(c);   // qcur = q0, or positions and velocities of the restart file
    check_start_inside_cube(c, cube_line);
    bclados(c);       // local axes of the supports tied to shell element sides
}

}  // namespace model
