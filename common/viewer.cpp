#include "common/viewer.hpp"

#include "common/fmtwrite.hpp"

namespace viewer {

namespace {

// Lines written exactly as given (no leading blank) and free-format text lines (one leading blank).
constexpr const char* header_text =
    "pegar comentarios em\n"
    " \n"
    " teste-geral-padrao - txt\n"
    " \n"
    " ites de linhas em branco ou com textos,\n"
    " a diferente de #\n"
    " \n"
    " nnos nelem nlistas\n"
    "#\n";
constexpr const char* node_caption =
    " \n"
    " coordx coordy coordz deslx delsy deslz\n"
    "#\n";
constexpr const char* element_caption =
    " \n"
    " tipoetc     *grauaprox nó1 nó2...non\n"
    "#\n";
constexpr const char* list_caption =
    " \n"
    " título da lista e dados dos nós\n"
    "#\n";

}  // namespace

long long Layout::largest_node() const {
    long long m = 1;
    for (int k = 0; k < elem_width; ++k) m *= 10;
    return m - 1;
}

int Layout::element_field_width(long long nnodes) const {
    if (nnodes <= largest_node()) return elem_width;
    int digits = 0;
    for (long long n = nnodes; n > 0; n /= 10) ++digits;
    return digits;
}

void Writer::begin(long long nnodes, long long nelem, long long nlists) {
    elem_width_ = lay_.element_field_width(nnodes);
    out_.text(header_text);
    out_.line(fort::list_line({nnodes, nelem, nlists}));
    out_.text(node_caption);
}

void Writer::reals(std::initializer_list<double> v) {
    buf_.clear();
    for (double x : v) {
        buf_ += ' ';
        buf_ += fort::edit_e(x, lay_.real_width, 6);
    }
    buf_ += '\n';
    out_.text(buf_);
}

void Writer::node(double x, double y, double z, double dx, double dy, double dz) { reals({x, y, z, dx, dy, dz}); }

void Writer::begin_elements() { out_.text(element_caption); }

void Writer::element(int type, int degree, std::span<const int> nodes) {
    buf_.clear();
    int on_line = 0;
    auto put = [&](long long n) {
        if (on_line == lay_.elem_per_line) {
            buf_ += '\n';
            on_line = 0;
        }
        buf_.append(static_cast<std::size_t>(lay_.elem_blanks), ' ');
        buf_ += fort::edit_i(n, elem_width_);
        ++on_line;
    };
    put(type);
    put(degree);
    for (int n : nodes) put(n);
    buf_ += '\n';
    out_.text(buf_);
}

void Writer::list(std::string_view title, long long number) {
    out_.text(list_caption);
    out_.line(fort::list_line({title, number}));
}

void Writer::value(double vx, double vy, double vz, double v) { reals({vx, vy, vz, v}); }

}  // namespace viewer
