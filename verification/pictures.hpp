// Pictures of the verification report beside its plots.
#pragma once
#include <filesystem>
#include <string>

namespace verify {

// Draws the deformed structure of case `name` (folder out/name) from the last ParaView step file
// its runs wrote into out/<name>-shape.png; returns that file's name, empty when there is no
// such file, draw is false, or the picture could not be drawn (no python3-vtk9 or gnuplot).
std::string draw_deformed_shape(const std::filesystem::path& out, const std::string& name, bool draw);

}  // namespace verify
