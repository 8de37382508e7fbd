// Times the model generator on a generated building of more than 50,000 stacked nodes: 25
// storeys of a 10 x 10 m slab of 10 x 10 cells on four walls of 10 x 3 cells and nine columns,
// so that every storey shares its slab edges, wall feet and column ends with its neighbours.
// Prints the node counts and the times of reading and meshing, stacking, the element distances,
// the coincidence search with the merge, and the writing of the two files' texts. With the
// argument "all" it also times the search that compares every pair of nodes and checks that both
// searches agree.
#include <chrono>
#include <cstdio>
#include <string>

#include "common/listread.hpp"
#include "tools/modelgen/modelgen.hpp"

namespace {

std::string building(int storeys) {
    std::string t = "predio de teste\n1\nrepeticoes\n" + std::to_string(storeys) + "\n";
    t += "noel nlaje pedir\n4 1 3.0\nnpar\n4\n";
    t += "laje\n10 10 1 1 -5.0\n";
    for (int w = 0; w < 4; ++w) t += "parede\n10 3 0 1 0.0\n";
    t += "cantos da laje\n0 0 10 0 10 10 0 10\n";
    t += "parede\n0 0 10 0\nparede\n10 0 10 10\nparede\n10 10 0 10\nparede\n0 10 0 0\n";
    t += "barras\nnbar nintp\n9 3\nk nelbar icond1 icond2 isec q\n";
    for (int k = 1; k <= 9; ++k) t += std::to_string(k) + " 1 0 0 1 -2.0\n";
    t += "k xa ya za xb yb zb chave ori\n";
    for (int k = 1; k <= 9; ++k) {
        const std::string x = std::to_string(2.5 * ((k - 1) % 3 + 1)), y = std::to_string(2.5 * ((k - 1) / 3 + 1));
        t += std::to_string(k) + " " + x + " " + y + " -3 " + x + " " + y + " 0 1 0\n";
    }
    t += "chaves\nc\nc\n1 100 100 0\ncargas\n1\nc\nc\n1 2.5 2.5 10 0 30 0\n";
    return t;
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    using clock = std::chrono::steady_clock;
    const bool all = argc > 1 && std::string(argv[1]) == "all";
    const std::string text = building(25);
    fort::ListReader rd;
    rd.load_text(text, "arqgera.txt");
    modelgen::State s;

    auto t0 = clock::now();
    modelgen::read_description(rd, tools::InputLines(rd), s);
    const double t_read = since(t0);
    t0 = clock::now();
    modelgen::stack_storeys(s);
    const double t_stack = since(t0);
    t0 = clock::now();
    modelgen::element_distances(s);
    const double t_dist = since(t0);
    t0 = clock::now();
    modelgen::merge_nodes(s);
    const double t_merge = since(t0);
    t0 = clock::now();
    modelgen::find_base_nodes(s);
    modelgen::check_fields(s);
    const std::string model = modelgen::model_file_text(s);
    const std::string mesh = modelgen::expanded_mesh_text(s);
    const double t_write = since(t0);

    std::printf("stacked nodes %d, merged nodes %d, shell elements %d, frame elements %d\n", s.nnost, s.nnos,
                s.nelt, s.nelpt);
    std::printf("read and mesh          %8.4f s\n", t_read);
    std::printf("stack                  %8.4f s\n", t_stack);
    std::printf("element distances      %8.4f s\n", t_dist);
    std::printf("coincidence and merge  %8.4f s\n", t_merge);
    std::printf("file texts (%zu + %zu bytes) %8.4f s\n", model.size(), mesh.size(), t_write);
    std::printf("total                  %8.4f s\n", t_read + t_stack + t_dist + t_merge + t_write);
    if (all) {
        modelgen::Arr1<int> pairs;
        t0 = clock::now();
        modelgen::find_coincident_all_pairs(s.xyzt, s.nnost, 0.5 * s.dmin, pairs);
        const double t_all = since(t0);
        int differ = 0;
        for (int k = 1; k <= s.nnost; ++k) differ += pairs(k) != s.nocoin(k);
        std::printf("every pair compared    %8.4f s, nodes whose partner differs: %d\n", t_all, differ);
    }
    return 0;
}
