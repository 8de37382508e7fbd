#include "driver/analise.hpp"

#include <ctime>
#include <iostream>

#include "model/lepav.hpp"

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

void saidapasso(Ctx& c) {
    const auto& m = c.mdl;
    // node positions to saida (dumpos)
    // displacements to desnov.txt (wdesl)
    if (m.nel != 0) {
        // shell stresses and resultants for output (tsaic)
        // shell forces to esforcos1.txt (wesfc1)
        // shell moments to esforcos2.txt (wesfc2)
    }
    if (m.nelp != 0) {
        // frame cross-sections along the elements (wsecex)
        // frame stress recovery into esfp (tsaip)
        // frame forces to esfport1.txt (wesfp1)
        // frame moments to esfport2.txt (wesfp2)
    }
}

void estagios(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    d.passo = 0;
    for (int ifase = 1; ifase <= m.nfc; ++ifase) {
        // stage block reader (lefase): npt, beta, gama, dt, restraints, loads and time laws
        m.dxstep.fill(0.0);
        const int npt = d.npt;
        for (d.ipasso = 1; d.ipasso <= npt; ++d.ipasso) {
            if (m.itcasca == 1) {
                // shell section temperatures of the step (letempc)
            }
            if (m.itport == 1) {
                // frame section temperatures of the step (letempp)
            }
            d.passo = d.passo + 1;
            // step start: predictor, external forces, prescribed positions, loads at skew supports
            // Newton iterations of the step, leaving ia at the number of iterations run
            // step end: corrector, then the joint update (ligatu) of every joint item of every node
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
        abrearq(c);
        relogio(d.hora0, d.min0, d.seg0, d.cent0);
        c.io.con().list({"inicio", d.hora0, d.min0, d.seg0, d.cent0});

        model::lepav(c);

        // Gauss-Legendre points along the frame axis (ptgauss with ng1, zg1, wg1) and through a
        // shell layer (ptgauss with ng3, zg3, wg3)
        if (m.nel != 0) {
            // through-thickness shear enrichment of the shell section types (enrcas)
        }
        // extrapolation matrices of triangle tables A and B (mextra)
        if (m.nelp != 0) {
            // extrapolation along the frame axis (mextrf)
        }
        d.pi = 3.141592653589793;
        m.fext.fill(0.0);
        if (m.nel != 0) {
            // shell element mass matrices and surface integrals m10 (matcas)
        }
        if (m.nelp != 0) {
            // frame element mass matrices and load integrals mp (matpor)
        }

        estagios(c);

        relogio(d.hora1, d.min1, d.seg1, d.cent1);
        linhasfim(c);
        c.io.flush_all();
        return 0;
    } catch (const fort::FatalStop& e) {
        std::cerr << e.what() << '\n';
        if (c.io.is_open_out(50)) c.io.out(50).list({std::string(e.what())});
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
