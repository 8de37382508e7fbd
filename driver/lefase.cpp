#include "driver/lefase.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "common/readcheck.hpp"
#include "driver/loads.hpp"

namespace driver {

namespace {

const fort::Format fmt_codes("(1X,I7,7(1X,I7))");
const fort::Format fmt_vals7("(1X,I7,7(1X,F27.10))");
const fort::Format fmt_vals3("(1X,I7,3(1X,F27.10))");

std::string real_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

int read_node(Ctx& c, fort::ListReader& rd, const char* what) {
    return fort::read_in_range(rd, 1, c.mdl.nnos, what);
}

// Equation of slot k of node n, or 0 when the node has no such parameter: such values are read
// and echoed but reach no equation.
int slot_eq(const Ctx& c, int n, int k) {
    if (k > c.mdl.ndofn(n)) return 0;
    return c.mdl.dof(n, k);
}

void read_coefs(fort::ListReader& rd, fort::FFixed<double, 11>& cf, const char* what) {
    rd.begin();
    for (int k = 1; k <= 11; ++k) fort::get_finite(rd, cf(k), what);
}

std::vector<fort::Val> coef_vals(const fort::FFixed<double, 11>& cf) {
    std::vector<fort::Val> v;
    for (int k = 1; k <= 11; ++k) v.emplace_back(cf(k));
    return v;
}

// One record of restraint codes for slots 1..nslots.
void read_codes(Ctx& c, fort::ListReader& rd, fort::OutFile& out, int nslots) {
    rd.begin();
    const int n = read_node(c, rd, "node of a restraint record");
    std::vector<fort::Val> echo{n};
    for (int k = 1; k <= nslots; ++k) {
        int code = 0;
        const int e = slot_eq(c, n, k);
        if (e > 0) code = c.drv.dof_fixed(e);
        rd.get(code, "restraint code");
        if (e > 0) c.drv.dof_fixed(e) = code;
        echo.emplace_back(code);
    }
    out.fmt(fmt_codes, echo);
}

// One record of per-slot reals for slots 1..nslots into v.
void read_slot_reals(Ctx& c, fort::ListReader& rd, fort::OutFile& out, fort::Arr1<double>& v, int nslots,
                     const char* what) {
    rd.begin();
    const int n = read_node(c, rd, what);
    std::vector<fort::Val> echo{n};
    for (int k = 1; k <= nslots; ++k) {
        double x = 0.0;
        const int e = slot_eq(c, n, k);
        if (e > 0) x = v(e);
        fort::get_finite(rd, x, what);
        if (e > 0) v(e) = x;
        echo.emplace_back(x);
    }
    out.fmt(fmt_vals7, echo);
}

}  // namespace

void lefase(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    const int ndofp = m.ndofp;

    // group 1
    int nnrp = 0;
    rd.skip();
    rd.read(fort::item(d.nnr, "nnr"), fort::item(d.nnc, "nnc"), fort::item(d.npt, "npt"), fort::item(nnrp, "nnrp"));
    out.list({"nnr,nnc,npt,nnrp"});
    out.list({d.nnr, d.nnc, d.npt, nnrp});

    // group 2
    rd.skip();
    rd.skip();
    rd.read(fort::item(d.beta, "beta"), fort::item(d.gama, "gama"), fort::item(d.dt, "dt"));
    fort::check_finite(rd, d.beta, "beta");
    fort::check_finite(rd, d.gama, "gama");
    fort::check_finite(rd, d.dt, "dt");
    // The Newmark predictor divides by beta and by dt: a zero would fill every step with
    // infinities and NaNs that the iterations accept without a word. A stage without steps
    // never uses them.
    if (d.npt > 0 && d.beta == 0.0) rd.fail("a non-zero beta (the Newmark predictor divides by it)");
    if (d.npt > 0 && d.dt == 0.0) rd.fail("a non-zero time step dt (the Newmark predictor divides by it)");
    // Time runs forward, and the Newmark family has beta and gama of 0 or more: a negative value
    // gives results that look sound but are not (a negative beta multiplies the deflection).
    if (d.npt > 0 && d.dt < 0.0) rd.fail("time step dt " + real_text(d.dt) + "; expected a positive time step");
    if (d.npt > 0 && d.beta < 0.0) rd.fail("Newmark beta " + real_text(d.beta) + "; expected a positive beta");
    if (d.npt > 0 && d.gama < 0.0) rd.fail("Newmark gama " + real_text(d.gama) + "; expected a gama of 0 or more");

    // groups 3 and 4: restraint codes
    rd.skip();
    rd.skip();
    out.list({"restrição de graus de liberdade casca"});
    out.list({"no,ko1,ko2,ko3,k04,ko5,ko6,ko7"});
    for (int r = 1; r <= d.nnr; ++r) read_codes(c, rd, out, 7);
    rd.skip();
    rd.skip();
    out.list({"restricao de graus de liberdade portico"});
    out.list({"no,ko1,ko2,ko3,k04,ko5..."});
    for (int r = 1; r <= nnrp; ++r) read_codes(c, rd, out, ndofp);

    // groups 5 and 6: settlements
    rd.skip();
    rd.skip();
    out.list({"leitura dos valores dos recalques"});
    out.list({"no,px,py,pz"});
    for (int r = 1; r <= d.nnr; ++r) read_slot_reals(c, rd, out, c.drv.urec, 7, "settlement amplitude");
    rd.skip();
    rd.skip();
    out.list({"leitura dos valores dos recalques"});
    out.list({"no,px,py,pz"});
    for (int r = 1; r <= nnrp; ++r) read_slot_reals(c, rd, out, c.drv.urec, ndofp, "settlement amplitude");

    // group 7: base movement law
    rd.skip();
    out.list({"comportamento temporal do movimento de base"});
    read_coefs(rd, d.cbase, "coefficient of the base movement law");
    out.list(coef_vals(d.cbase));

    // group 8: nodal loads, ndofp slots for every node
    rd.skip();
    rd.skip();
    out.list({"nos com carregamento prescrito"});
    out.list({"no,f1,f2,f3,0,m1,m2,m3"});
    for (int r = 1; r <= d.nnc; ++r) read_slot_reals(c, rd, out, c.drv.pnod, ndofp, "nodal load amplitude");

    // group 9
    rd.skip();
    out.list({"comportamento temporal da carga"});
    read_coefs(rd, d.ccarga, "coefficient of the load law");
    out.list(coef_vals(d.ccarga));

    // group 10: follower nodal loads
    rd.skip();
    out.list({"numero de nós com carga nao conservativa"});
    rd.read(fort::item(d.nncons, "nncons"));
    rd.skip();
    rd.skip();
    out.list({"nos com carregamento nao conservativo prescrito"});
    out.list({"no,fn1,fn2"});
    for (int r = 1; r <= d.nncons; ++r) {
        rd.begin();
        const int n = read_node(c, rd, "node of a follower load record");
        std::vector<fort::Val> echo{n};
        for (int k : {5, 6, 7, 9, 10, 11}) {
            double x = 0.0;
            const int e = slot_eq(c, n, k);
            if (e > 0) x = c.drv.pncons(e);
            fort::get_finite(rd, x, "follower load value");
            if (e > 0) c.drv.pncons(e) = x;
            echo.emplace_back(x);
        }
        out.fmt(fmt_vals7, echo);
    }
    rd.skip();
    out.list({"comportamento temporal da carga"});
    read_coefs(rd, d.cncons, "coefficient of the follower load law");
    out.list(coef_vals(d.cncons));

    // group 11: shell distributed loads
    int ndist = 0;
    rd.skip();
    rd.read(fort::item(ndist, "ndist"));
    out.list({"numero de elementos com carregamento distribuido"});
    out.list({ndist});
    rd.skip();
    out.list({"elemento carregamento no no1, no4, no10"});
    for (int r = 1; r <= ndist; ++r) {
        rd.begin();
        const int e = fort::read_in_range(rd, 1, m.nel, "shell element of a distributed load");
        const char* w = "distributed load value";
        fort::get_finite(rd, m.qxc(e, 1), w);
        fort::get_finite(rd, m.qxc(e, 4), w);
        fort::get_finite(rd, m.qxc(e, 10), w);
        fort::get_finite(rd, m.qyc(e, 1), w);
        fort::get_finite(rd, m.qyc(e, 4), w);
        fort::get_finite(rd, m.qyc(e, 10), w);
        fort::get_finite(rd, m.qzc(e, 1), w);
        fort::get_finite(rd, m.qzc(e, 4), w);
        fort::get_finite(rd, m.qzc(e, 10), w);
        out.list({e, m.qxc(e, 1), m.qxc(e, 4), m.qxc(e, 10), m.qyc(e, 1), m.qyc(e, 4), m.qyc(e, 10), m.qzc(e, 1),
                  m.qzc(e, 4), m.qzc(e, 10)});
        corner_interpolation(m.qxc, e);
        corner_interpolation(m.qyc, e);
        corner_interpolation(m.qzc, e);
    }
    rd.skip();
    out.list({"comportamento temporal da carga distribuida"});
    read_coefs(rd, d.cdist, "coefficient of the distributed load law");
    out.list(coef_vals(d.cdist));
    // The nodal vector is rebuilt from the current intensities of every element in each stage.
    c.drv.pdist.fill(0.0);
    cargdc(c);

    // group 12: follower shell loads
    int ndistnc = 0;
    rd.skip();
    rd.read(fort::item(ndistnc, "ndistnc"));
    out.list({"numero de elementos com carregamento distribuido nao conservativo"});
    out.list({ndistnc});
    rd.skip();
    out.list({"elemento carregamento no no1, no4, no10"});
    for (int r = 1; r <= ndistnc; ++r) {
        rd.begin();
        const int e = fort::read_in_range(rd, 1, m.nel, "shell element of a follower load");
        const char* w = "follower load intensity";
        fort::get_finite(rd, m.qnc(e, 1), w);
        fort::get_finite(rd, m.qnc(e, 4), w);
        fort::get_finite(rd, m.qnc(e, 10), w);
        out.fmt(fmt_vals3, {e, m.qnc(e, 1), m.qnc(e, 4), m.qnc(e, 10)});
        corner_interpolation(m.qnc, e);
    }
    rd.skip();
    read_coefs(rd, d.cdistnc, "coefficient of the follower distributed load law");
    out.list({"compotamento carga distribuida: ca,cb,cc,cd,ce,cf,cg,crh,cri,cj,ck"});
    out.list(coef_vals(d.cdistnc));

    // group 13: frame distributed loads
    int ndistp = 0;
    rd.skip();
    rd.read(fort::item(ndistp, "ndistp"));
    out.list({"numero de elementos com carregamento distribuido"});
    out.list({ndistp});
    rd.skip();
    out.list({"elemento qx1 qxf qy1 qyf qz1 qzf"});
    const int notp = m.notp;
    for (int r = 1; r <= ndistp; ++r) {
        rd.begin();
        const int e = fort::read_in_range(rd, 1, m.nelp, "frame element of a distributed load");
        const char* w = "distributed load value";
        fort::get_finite(rd, m.qxp(e, 1), w);
        fort::get_finite(rd, m.qxp(e, notp), w);
        fort::get_finite(rd, m.qyp(e, 1), w);
        fort::get_finite(rd, m.qyp(e, notp), w);
        fort::get_finite(rd, m.qzp(e, 1), w);
        fort::get_finite(rd, m.qzp(e, notp), w);
        out.fmt(fmt_vals7, {e, m.qxp(e, 1), m.qxp(e, notp), m.qyp(e, 1), m.qyp(e, notp), m.qzp(e, 1), m.qzp(e, notp)});
        end_interpolation(m.qxp, e, notp);
        end_interpolation(m.qyp, e, notp);
        end_interpolation(m.qzp, e, notp);
    }
    rd.skip();
    out.list({"comportamento temporal da carga distribuida"});
    read_coefs(rd, d.cdistp, "coefficient of the frame distributed load law");
    out.list(coef_vals(d.cdistp));
    c.drv.pdistp.fill(0.0);
    cargdp(c);
}

}  // namespace driver
