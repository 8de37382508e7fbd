// ParaView result files of a run: at the output steps the control file selects (every one by
// default), one VTK XML unstructured grid "results/step_<step>.vtu" of the whole model (shell
// elements as order-3 Lagrange triangles, frame elements as Lagrange curves) and the collection
// "results.pvd" that lists the files with their times, in the run's folder beside the text
// results (the folder of the run's units, c.io.folder()).
// The modes of each eigen-analysis are a collection of their own (write_mode_collection).
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/context.hpp"
#include "output/vtk/vtk_state.hpp"
#include "output/vtk/vtu_file.hpp"

namespace driver {
struct ControlRecord;
}
namespace eigen {
struct EigenResult;
}

namespace vtkout {

// Names of the collection and of the folder of its files, in the run's folder.
inline constexpr const char* collection_name = "results.pvd";
inline constexpr const char* step_folder = "results";

// The routine of the output step: writes the step's file and adds it to the collection when the
// setting selects the step. A write the system refuses stops the run with "cannot write to
// <file>: <reason>", the file left under a temporary name removed and the collection listing
// only the files written whole.
void write_step(Ctx& c);

// The grid of the model with its points at the positions given (x, y, z of every node in turn):
// the shell elements as order-3 Lagrange triangles, the frame elements as Lagrange curves, the
// joint items as vertex cells, and the cell data ElementNumber, ElementKind, SectionType and
// LayerCount. The file of an output step and those of the modes are built on it.
VtuFile grid_file(Ctx& c, const std::vector<double>& points);

// The file of the current state (positions in qcur, the force lists of the output step) at the
// physical time given (NaN: not known, left out).
VtuFile step_file(Ctx& c, double time);

// The collection at path (messages name it collection_name) from s.entries, listed by time or,
// when s.by_step, by step: written whole anew (the first file, or the switch from times to
// steps), or the last entry written over its closing lines and the closing lines after it. Where
// the system refuses an entry, the collection is cut back to its previous entries and closed
// again, so that it lists only files written whole, and the run stops with "cannot write to
// results.pvd: <reason>". Both leave s.trailer_offset at the closing lines.
void write_collection(const std::string& path, VtkState& s);
void append_to_collection(const std::string& path, VtkState& s);

// The modes of an eigen-analysis as a collection of their own beside its mode file (r.request.file,
// e.g. modes.txt): "<stem>/mode_<k>.vtu" for k = 1..nmodes, on the grid with its points at the
// analysed state's positions q (by equation), point data Mode (the mode's translations, the point
// vectors) and, at shell nodes, DirectorChange, field data ModeNumber and Frequency (Hz, negative
// for omega^2 < 0) or LoadFactor; then "<stem>.pvd" listing them at timestep k. Files of that name
// from an earlier run are removed first; with "vtk none" nothing more is written. Every file is
// written whole (write_whole_file), the collection last.
void write_mode_collection(Ctx& c, const eigen::EigenResult& r, const fort::Arr1<double>& q);

// Record "vtk" of the control file: "vtk none", "vtk all" or "vtk every <k>" (k >= 1).
void take_vtk_record(Ctx& c, const driver::ControlRecord& r);

// Writes the bytes to path under a temporary name in the same folder (".part" added), then gives it
// its name: a file of that name is always whole. Stops with "cannot write to <shown>: <reason>"
// (shown: the name the run's messages give the file), the temporary file removed.
// The bytes are the pieces one after another (a step file's XML part and its appended data,
// written without joining them in memory).
void write_whole_file(const std::string& path, std::initializer_list<std::string_view> pieces, const std::string& shown);

}  // namespace vtkout
