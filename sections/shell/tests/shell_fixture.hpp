// Helpers of the shell section tests: a scratch folder with a section file, the reader run on it,
// the log read back, and the Gauss-Legendre rule through the thickness.
#pragma once
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/ptgauss.hpp"
#include "model/context.hpp"
#include "sections/shell/casca.hpp"

namespace shelltest {

// A small section file: section type 1 one homogeneous steel-like layer 0.1 thick; section type 2
// three orthotropic layers 0.03 / 0.04 / 0.03 of materials 2, 3, 2. Layer type 5 is given but
// used by no layer. Section types, layer types and curve blocks come out of order.
inline const char* kFile =
    "numero de tipos de secao\n"
    "2\n"
    "numero de camadas associada ao tipo de secao\n"
    "tipo de secao, numero de camadas\n"
    "2 3\n"
    "1 1\n"
    "tipos de camada de cada secao\n"
    "tipo de secao, tipos das camadas\n"
    "1 1\n"
    "2 2 3 4\n"
    "numero de tipos de camada\n"
    "5\n"
    "tipo, espessura, excentricidade\n"
    "1 0.1 0.0\n"
    "3 0.04 0.0\n"
    "2 0.03 -0.035\n"
    "4 0.03 0.035\n"
    "5 0.2 0.0\n"
    "material de cada camada\n"
    "tipo de secao, materiais das camadas\n"
    "1 1\n"
    "2 2 3 2\n"
    "numero de materiais\n"
    "3\n"
    "mate,ex,ey,ez,mix,miy,miz,ro,dilatacao\n"
    "1 210000. 210000. 210000. 0.3 0.3 0.3 7850 1.2e-5\n"
    "2 40000 10000 10000 0.25 0.3 0.25 1800 7e-6\n"
    "3 10000 40000 8000 0.25 0.3 0.25 1800 7e-6\n"
    "mate,rgixy,rgixz,rgiyz\n"
    "1 80769.2307692 80769.2307692 80769.2307692\n"
    "2 4000 4000 3500\n"
    "3 4000 3500 4000\n"
    "mate,n1,n2,n3\n"
    "1 1 0 0\n"
    "2 1 0 0\n"
    "3 0 1 0\n"
    "pontos das curvas\n"
    "material\n"
    "2\n"
    "numero de pontos\n"
    "0\n"
    "material\n"
    "3\n"
    "numero de pontos\n"
    "0\n"
    "material\n"
    "1\n"
    "numero de pontos\n"
    "1\n"
    "material\n"
    "3\n"
    "curva x\n"
    "60 0.006 120 0.012\n"
    "curva y\n"
    "500 0.0125 250 0.00625\n"
    "curva z\n"
    "60 0.0075 120 0.015\n"
    "material\n"
    "1\n"
    "curva x\n"
    "250 0.00119 250 0.00119\n"
    "300 0.05 300 0.05\n"
    "curva y\n"
    "250 0.00119 250 0.00119\n"
    "300 0.05 300 0.05\n"
    "curva z\n"
    "250 0.00119 250 0.00119\n"
    "300 0.05 300 0.05\n"
    "material\n"
    "2\n"
    "curva x\n"
    "500 0.0125 250 0.00625\n"
    "curva y\n"
    "60 0.006 120 0.012\n"
    "curva z\n"
    "60 0.006 120 0.012\n";

// Number (1-based) of the first line of text that starts with prefix, 0 when none.
inline long line_of(const std::string& text, const std::string& prefix, int nth = 1) {
    std::istringstream in(text);
    std::string l;
    long n = 0;
    while (std::getline(in, l)) {
        ++n;
        if (l.rfind(prefix, 0) == 0 && --nth == 0) return n;
    }
    return 0;
}

// A scratch folder, removed at the end of the test.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "shellsec-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        dir = ::mkdtemp(buf.data());
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// Gauss-Legendre rule of n points on [-1, 1], abscissae ascending, into m.zg3 / m.wg3, filled
// as the main program fills them.
inline void gauss_rule(model::ModelState& m, int n) {
    m.ng3 = n;
    m.zg3.allocate(20);
    m.wg3.allocate(20);
    driver::ptgauss(n, m.zg3, m.wg3);
}

// A run of the reader on the given file text; the log is read back with saida().
struct SectionRun {
    Scratch tmp;
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();
    explicit SectionRun(const std::string& text, int ng3 = 3) {
        tmp.write("sec_casca.txt", text);
        c->io.set_folder(tmp.dir.string());
        c->io.open_in(30, "sec_casca.txt");
        c->io.open_out(50, "saida");
        gauss_rule(c->mdl, ng3);
    }
    void read() { shellsec::lecasca(*c); }
    std::string saida() {
        c->io.flush_all();
        return tmp.read("saida");
    }
};

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
}

}  // namespace shelltest
