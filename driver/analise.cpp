#include "driver/analise.hpp"

#include <ctime>
#include <iostream>

#include "common/fatal.hpp"
#include "driver/assembly.hpp"
#include "driver/lefase.hpp"
#include "driver/loads.hpp"
#include "driver/newmark.hpp"
#include "driver/newton.hpp"
#include "driver/ptgauss.hpp"
#include "driver/ressis.hpp"
#include "driver/temperatures.hpp"
#include "elements/frame/frame_kernels.hpp"
#include "model/lepav.hpp"
#include "model/topology.hpp"
#include "sections/shell/casca.hpp"

namespace driver {

namespace {

std::string trimmed(const std::string& s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

}  // namespace

std::string fixo30(std::string_view name) {
    std::string s(name.substr(0, 30));
    s.resize(30, ' ');
    return s;
}

void abrearq(Ctx& c) {
    auto& d = c.drv;
    d.arq_pavimento = fixo30("pavimento.txt");
    d.arq_sec_casca = fixo30("sec_casca.txt");
    d.arq_sec_portico = fixo30("sec_portico.txt");
    d.arq_tp = fixo30("tp.txt");
    d.arq_tc = fixo30("tc.txt");
    d.arq_mola = fixo30("mola.txt");

    auto& io = c.io;
    io.open_in(65, trimmed(d.arq_mola));
    io.open_in(37, trimmed(d.arq_tc));
    io.open_in(38, trimmed(d.arq_tp));
    io.open_out(57, "stempcasc.txt");
    io.open_out(58, "stempportico.txt");
    io.open_in(3, trimmed(d.arq_pavimento));
    io.open_in(30, trimmed(d.arq_sec_casca));
    io.open_in(32, "multex.txt");
    io.open_in(31, trimmed(d.arq_sec_portico));
    io.open_out(50, "saida");
    io.open_in(7, "posicaoatual.txt");
    io.open_out(8, "desnov.txt");
    io.open_out(89, "esforcos1.txt");
    io.open_out(99, "esforcos2.txt");
    io.open_out(64, "esfport1.txt");
    io.open_out(63, "esfport2.txt");
}

void relogio(short& hora, short& min, short& seg, short& cent) {
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    hora = static_cast<short>(tm.tm_hour);
    min = static_cast<short>(tm.tm_min);
    seg = static_cast<short>(tm.tm_sec);
    cent = static_cast<short>(ts.tv_nsec / 10000000);
}

void linhasfim(Ctx& c) {
    const auto& d = c.drv;
    auto& con = c.io.con();
    con.list({"inicio", d.hora0, d.min0, d.seg0, d.cent0});
    con.list({d.hora1, d.min1, d.seg1, d.cent1});
    con.list({"TEMPO DE EXECUCAO"});
    // Differences of 16-bit fields, each on its own.
    auto dif = [](short b, short a) { return static_cast<short>(b - a); };
    con.list({dif(d.hora1, d.hora0), "h", dif(d.min1, d.min0), "min", dif(d.seg1, d.seg0), "s", dif(d.cent1, d.cent0),
              "cs"});
}

bool passo_saida(int passo, int nprint) {
    if (passo == 1) return true;
    // passo/0 is an infinite quotient: only the first step writes.
    if (nprint == 0) return false;
    const float x = static_cast<float>(passo) / static_cast<float>(nprint);
    const long long k = static_cast<long long>(x);
    const float frac = x - static_cast<float>(k);
    return static_cast<double>(frac) < 1e-6;
}

void instala_rotinas(Ctx& c) {
    auto& h = c.drv.hooks;
    h.assemble = montag;
    h.solve = ressis;
    frameel::install_frame_routines(c);
    // The shell element routines (massc, jac0c, elcas) and the joint routines (ligang, monlig,
    // ligatu) are installed here by their subsystems once built.
}

std::string rotinas_ausentes(const Ctx& c, Familia f) {
    const auto& h = c.drv.hooks;
    const auto& e = c.drv.elem;
    std::string falta;
    auto add = [&](bool present, const char* name) {
        if (present) return;
        if (!falta.empty()) falta += ", ";
        falta += name;
    };
    switch (f) {
        case Familia::casca:
            add(h.massc != nullptr, "massc");
            add(h.jac0c != nullptr, "jac0c");
            add(e.elcas != nullptr, "elcas");
            break;
        case Familia::portico:
            add(h.massp != nullptr, "massp");
            add(h.jac0p != nullptr, "jac0p");
            add(e.elport != nullptr, "elport");
            break;
        case Familia::ligacao:
            add(e.ligang != nullptr, "ligang");
            add(e.monlig != nullptr, "monlig");
            add(h.ligatu != nullptr, "ligatu");
            break;
    }
    return falta;
}

bool verifica_rotinas(Ctx& c) {
    const auto& m = c.mdl;
    long nitens = 0;
    if (m.nitem.allocated())
        for (int n = 1; n <= m.nitem.extent(1); ++n) nitens += m.nitem(n);
    struct Grupo {
        Familia f;
        long count;
        const char* kind;
        const char* items;
    };
    const Grupo grupos[] = {{Familia::casca, m.nel, "shell element", "shell elements"},
                            {Familia::portico, m.nelp, "frame element", "frame elements"},
                            {Familia::ligacao, nitens, "joint", "joint items"}};
    bool completo = true;
    for (const auto& g : grupos) {
        if (g.count == 0) continue;
        const std::string falta = rotinas_ausentes(c, g.f);
        if (falta.empty()) continue;
        const std::string msg = std::string(g.kind) + " routines are not available in this build (" + falta +
                                "): the model has " + std::to_string(g.count) + " " + g.items;
        if (m.nfc > 0) {
            // Without them the elements would add nothing and the stages would give wrong numbers.
            c.io.con().list({msg});
            throw fort::FatalStop(msg);
        }
        // No load stage to run: the model has been read and checked, only its element integrals,
        // which nothing else uses, are left out.
        c.io.con().list({msg + "; no load stage to run, element integrals not computed"});
        completo = false;
    }
    return completo;
}

void saidapasso(Ctx& c) {
    const auto& m = c.mdl;
    if (c.drv.hooks.output_step) c.drv.hooks.output_step(c);
    // node positions to saida (dumpos)
    // displacements to desnov.txt (wdesl)
    if (m.nel != 0) {
        // shell stresses and resultants for output (tsaic)
        // shell forces to esforcos1.txt (wesfc1)
        // shell moments to esforcos2.txt (wesfc2)
    }
    if (m.nelp != 0) {
        // frame cross-sections along the elements (wsecex)
        if (c.drv.elem.elport) frameel::tsaip(c);
        // frame forces to esfport1.txt (wesfp1)
        // frame moments to esfport2.txt (wesfp2)
    }
}

void estagios(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    d.passo = 0;
    for (int ifase = 1; ifase <= m.nfc; ++ifase) {
        lefase(c);
        m.dxstep.fill(0.0);
        const int npt = d.npt;
        for (d.ipasso = 1; d.ipasso <= npt; ++d.ipasso) {
            if (m.itcasca == 1) letempc(c);
            if (m.itport == 1) letempp(c);
            d.passo = d.passo + 1;
            preditor(c);
            iteracoes(c);
            corretor(c);
            c.io.con().list({"numero de iteracoes", d.ia, d.passo});
            if (passo_saida(d.passo, m.nprint)) saidapasso(c);
            for (long i = 1; i <= m.ndof; ++i) m.dxstep(i) = m.qcur(i) - m.xprev(i);
        }
    }
}

int run_program(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    try {
        instala_rotinas(c);  // assembly and solve of the iterations, element routines
        abrearq(c);
        relogio(d.hora0, d.min0, d.seg0, d.cent0);
        c.io.con().list({"inicio", d.hora0, d.min0, d.seg0, d.cent0});

        model::lepav(c);
        // A model whose elements or joints have no routines in this build stops here, before any
        // result is formed.
        const bool elementos = verifica_rotinas(c);

        ptgauss(m.ng1, m.zg1, m.wg1);
        ptgauss(m.ng3, m.zg3, m.wg3);
        if (m.nel != 0) shellsec::enrcas(c);
        model::mextra(m);
        if (m.nelp != 0) model::mextrf(m);
        d.pi = 3.141592653589793;
        m.fext.fill(0.0);
        if (elementos && m.nel != 0) matcas(c);
        if (elementos && m.nelp != 0) matpor(c);

        estagios(c);

        relogio(d.hora1, d.min1, d.seg1, d.cent1);
        linhasfim(c);
        c.io.flush_all();
        return 0;
    } catch (const fort::FatalStop& e) {
        std::cerr << e.what() << '\n';
        if (!e.logged && c.io.is_open_out(50)) c.io.out(50).list({std::string(e.what())});
        c.io.flush_all();
        return e.status != 0 ? e.status : 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        if (c.io.is_open_out(50)) c.io.out(50).list({"error: " + std::string(e.what())});
        c.io.flush_all();
        return 1;
    }
}

}  // namespace driver
