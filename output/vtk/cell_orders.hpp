// The node orders of VTK's Lagrange cells for the elements of the model.
//
// Cubic shell triangle: the element's nodes sit at (xi, eta) = (1, 0), (2/3, 1/3), (1/3, 2/3),
// (0, 1), (2/3, 0), (1/3, 1/3), (0, 2/3), (1/3, 0), (0, 1/3), (0, 0) (nodes 1 to 10,
// model::triangle_node_point). VTK's order-3 Lagrange triangle takes its three corners, then the
// two interior points of each edge 0-1, 1-2, 2-0 from the edge's first corner to its second, then
// the face point. With the corners 1, 4, 10 (which run counter-clockwise about the section's
// normal n, so that VTK's normal by the right-hand rule is n) VTK's parametric point (r, s) is
// the element's (xi, eta) = (1 - r - s, r).
//
// Lagrange curve: its two end nodes, then the interior nodes from the first end to the second;
// the frame element's nodes are equally spaced in its coordinate, as VTK's are.
#pragma once
#include <array>

namespace vtkout {

// Element node (1-based) of VTK point k = 0..9 of the order-3 Lagrange triangle.
inline constexpr std::array<int, 10> shell_vtk_order = {1, 4, 10, 2, 3, 7, 9, 8, 5, 6};

// VTK's parametric (r, s) of point k of the order-3 Lagrange triangle.
inline constexpr double vtk_triangle_point[10][2] = {{0, 0},         {1, 0},         {0, 1},         {1. / 3, 0},
                                                     {2. / 3, 0},    {2. / 3, 1. / 3}, {1. / 3, 2. / 3}, {0, 2. / 3},
                                                     {0, 1. / 3},    {1. / 3, 1. / 3}};

// Element node (1-based) of VTK point k = 0..n-1 of a Lagrange curve of n nodes, the element's
// nodes numbered along its axis 1..n.
inline constexpr int frame_vtk_node(int k, int n) { return k == 0 ? 1 : k == 1 ? n : k; }

}  // namespace vtkout
