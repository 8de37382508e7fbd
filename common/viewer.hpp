// Writer of viewer files: the node-list text files that the separate viewer program reads to draw
// a mesh in its reference position, its displaced form and, for each list, one vector and one value
// at every node. All three programs write this one layout.
//
// A file is written in this order:
//   begin(nnodes, nelem, nlists)      comment lines, captions and the counts line
//   node(x, y, z, dx, dy, dz)         once per node, in node-number order
//   begin_elements()                  caption of the element block
//   element(type, degree, nodes)      once per element, in element-number order
// and then, any number of times, appended as the run goes on:
//   list(title, number)               caption and title line of one list
//   value(vx, vy, vz, v)              once per node, in node order: display vector and value
//
// Node and element numbers are the positions of their lines; no number is written. The counts
// line holds what the caller announces, whether or not the file receives that many lists.
// Element types: 2 for the 10-node cubic triangle (degree 3), 1 for a line element of n nodes
// (degree n - 1).
//
// Element lines of a file with more nodes than the layout's element field can number (more than
// 999,999 for the result files) take as many columns per number as the node count has digits:
// (18I7) for 1,000,000 to 9,999,999 nodes, and so on; every field of such a line (type code,
// degree and node numbers) has that width, so that a reader finds it from the counts line. A file
// with fewer nodes keeps the layout's own fields. Beyond that the writer checks nothing: a number
// too wide for its field is written as asterisks, as a number too wide for a real field is.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "common/units.hpp"

namespace viewer {

// Number fields of one kind of viewer file.
struct Layout {
    int real_width;     // node and list lines: 1X,Ew.6 per real (6 reals per node line, 4 per list line)
    int elem_per_line;  // element numbers per line; more continue on a new line
    int elem_blanks;    // blanks before each element number
    int elem_width;     // columns of each element number, right-aligned

    // The largest node number that its element field can hold.
    long long largest_node() const;
    // Columns of each number of the element lines of a file of nnodes nodes: elem_width, or the
    // digits of nnodes when it exceeds largest_node().
    int element_field_width(long long nnodes) const;
};

// (6(1X,E27.6)), (4(1X,E27.6)) and (18I6): the result files of the analysis program.
inline constexpr Layout wide{27, 18, 0, 6};
// E17.6 reals with (18I6) element lines: the model generator's view files.
inline constexpr Layout narrow{17, 18, 0, 6};
// E17.6 reals with (46(1X,I5)) element lines: the section generator's view files.
inline constexpr Layout section_mesh{17, 46, 1, 5};

// Element type codes of the viewer.
inline constexpr int triangle10 = 2;  // 10-node cubic triangle, degree 3
inline constexpr int line_element = 1;  // line element of n nodes, degree n - 1

class Writer {
public:
    Writer(fort::OutFile& out, const Layout& layout) : out_(out), lay_(layout), elem_width_(layout.elem_width) {}

    // The header down to the caption of the node lines, with the counts line
    // "nnodes nelem nlists" (free format, three integers in 12 columns each). Fixes the width of
    // the element fields from nnodes (Layout::element_field_width).
    void begin(long long nnodes, long long nelem, long long nlists);
    // One node line: reference position and displacement.
    void node(double x, double y, double z, double dx, double dy, double dz);
    // The blank line, caption and marker before the element lines.
    void begin_elements();
    // One element line: type code, degree of approximation, node numbers.
    void element(int type, int degree, std::span<const int> nodes);
    // The blank line, caption and marker of a list, then its title line: the title and one
    // integer (the step number, or what the file uses in its place).
    void list(std::string_view title, long long number);
    // One list line: display vector and value of a node.
    void value(double vx, double vy, double vz, double v);

private:
    void reals(std::initializer_list<double> v);
    fort::OutFile& out_;
    Layout lay_;
    int elem_width_;  // columns of each number of an element line
    std::string buf_;
};

}  // namespace viewer
