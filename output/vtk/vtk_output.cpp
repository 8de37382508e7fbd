/*
 * Writes the run's results as ParaView files: one .vtu file per output step, listed in a .pvd
 * collection, and a separate collection of mode files for an eigen analysis. grid_file builds the
 * mesh shared by both: shell triangles, frame curves and one vertex per joint item. write_step is
 * called at each output step. It counts the calls and removes an earlier run's files on the first
 * call. It then tracks the physical time across stages and, when the interval in `every` allows,
 * writes the step file through write_whole_file. The collection is then either rewritten or
 * extended in place at trailer_offset. VtkState carries entries, by_step, trailer_offset and the
 * stage bookkeeping from call to call, and take_vtk_record sets `every` and setting_line.
 */
#include "output/vtk/vtk_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <regex>

#include "common/fatal.hpp"
#include "driver/control_file.hpp"
#include "eigen/eigen_state.hpp"
#include "model/numerics.hpp"
#include "output/reactions.hpp"
#include "output/vtk/cell_orders.hpp"
#include "output/vtk/layer_stresses.hpp"
#include "output/vtk/vtu_file.hpp"
#include "sections/shell/casca.hpp"

namespace vtkout {

namespace fs = std::filesystem;

namespace {

// Throws FatalStop with the shown path and the system's message for err; an err of 0 gives "write
// refused" in place of a system message.
[[noreturn]] void cannot_write(const std::string& path, int err) {
    throw fort::FatalStop("cannot write to " + path + ": " + (err != 0 ? std::strerror(err) : "write refused"));
}

// Writes all of bytes at offset of fd; false (errno set) when the system refuses.
bool write_all(int fd, const char* p, std::size_t n, off_t offset) {
    // pwrite may write fewer bytes than asked, so each pass advances the pointer, the count and
    // the file offset together until nothing is left.
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, offset);
        if (w < 0) {
            // A signal interrupted the call before anything was written, so the same write is
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // A zero-byte write with bytes still left would loop forever; it is reported as a full
        // disk so the caller's message names a cause.
        if (w == 0) {
            errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        offset += w;
    }
    return true;
}

// ---- the collection

const char* const collection_head =
    "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"1.0\" byte_order=\"LittleEndian\">\n"
    "  <Collection>\n";
// write_collection records where this tail starts, so that append_to_collection can overwrite it
// with a new entry followed by a fresh tail.
const char* const collection_tail = "  </Collection>\n</VTKFile>\n";

// With by_step the timestep is the step number (step 120 gives "120"); otherwise it is the
// physical time, printed with 17 significant digits so the reader gets the exact double back.
std::string entry_line(const CollectionEntry& e, bool by_step) {
    char t[64];
    std::snprintf(t, sizeof t, "%.17g", by_step ? static_cast<double>(e.step) : e.time);
    return std::string("    <DataSet timestep=\"") + t + "\" group=\"\" part=\"0\" file=\"" + e.file + "\"/>\n";
}

// A file of the run's folder (the working folder unless the run has set another).
std::string in_folder(const Ctx& c, const std::string& name) {
    const std::string& dir = c.io.folder();
    return dir.empty() ? name : dir + "/" + name;
}

}  // namespace

// Rebuilds the whole collection from entries. It is used for the first entry and whenever the
// timesteps switch to step numbers, since every line's timestep changes then.
void write_collection(const std::string& path, VtkState& s) {
    std::string text = collection_head;
    for (const auto& e : s.entries) text += entry_line(e, s.by_step);
    // The tail starts right after the head and all entry lines, which is where the next appended
    // entry must go.
    s.trailer_offset = static_cast<long>(text.size());
    text += collection_tail;
    write_whole_file(path, {text}, collection_name);
}

// The file is opened without O_CREAT, so it must already exist; write_step only comes here after
// write_collection has set a non-negative trailer_offset.
void append_to_collection(const std::string& path, VtkState& s) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) cannot_write(collection_name, errno);
    const std::string add = entry_line(s.entries.back(), s.by_step);
    const std::string text = add + collection_tail;
    // On a failed write the file may end in a partial entry. Cutting it back to the old tail's
    // offset and rewriting the tail, as far as the system allows, leaves the earlier entries
    // readable.
    if (!write_all(fd, text.data(), text.size(), s.trailer_offset)) {
        const int err = errno;
        if (::ftruncate(fd, s.trailer_offset) == 0)
            (void)write_all(fd, collection_tail, std::strlen(collection_tail), s.trailer_offset);
        ::close(fd);
        cannot_write(collection_name, err);
    }
    // close can report a write error that pwrite did not.
    if (::close(fd) != 0) cannot_write(collection_name, errno);
    // The offset moves past the new entry only after every step succeeded, so after a throw it
    // still points at the tail that was restored.
    s.trailer_offset += static_cast<long>(add.size());
}

namespace {

// ---- the run's time

// Physical time of the current step since the start of the run: the stages' times follow one
// another. A stage whose steps all passed without an output step leaves its length in time
// unknown (its time step is never seen): time_known turns false.
double run_time(VtkState& s, const driver::DriverState& d) {
    // base is the global step number at which the current stage began: the global step minus the
    // step within the stage.
    const int base = d.passo - d.ipasso;
    // A negative stage_base marks the first call; if the first output step is not in a stage
    // starting at 0, earlier stages went unseen and their length is unknown.
    if (s.stage_base < 0) {
        if (base != 0) s.time_known = false;
    } else if (base != s.stage_base) {
        // The new stage starts exactly stage_steps after the previous one, so the previous stage
        // ran all its steps of stage_dt. For example, base 0, npt 50 and dt 0.01 followed by base
        // 50 add 0.5 to time_before_stage.
        if (base - s.stage_base == s.stage_steps)
            s.time_before_stage += s.stage_steps * s.stage_dt;
        else
            s.time_known = false;
    }
    // Nothing here sets time_known back to true, so once a stage's length is lost every later time
    // stays unknown.
    s.stage_base = base;
    s.stage_steps = d.npt;
    s.stage_dt = d.dt;
    // For example, time_before_stage 0.5, ipasso 3 and dt 0.02 give 0.56.
    return s.time_before_stage + d.ipasso * d.dt;
}

// Files of an earlier run: its collection and its step files, removed when this run writes its
// first output step, so that the folder holds this run's only.
void remove_earlier_files(const Ctx& c) {
    // The error_code overloads make a missing collection, folder or file a silent no-op instead of
    // an exception.
    std::error_code ec;
    fs::remove(in_folder(c, collection_name), ec);
    const std::string folder = in_folder(c, step_folder);
    if (!fs::is_directory(folder, ec)) return;
    // Only names of the form step_<digits>.vtu match, so other files in the folder are kept.
    static const std::regex step_file("step_[0-9]+\\.vtu");
    for (const auto& f : fs::directory_iterator(folder, ec))
        if (f.is_regular_file(ec) && std::regex_match(f.path().filename().string(), step_file)) fs::remove(f.path(), ec);
}

// ---- the model's fields

using Vec = std::vector<double>;

// Value of degree of freedom a of node n in the global vector v, through the model's dof map.
double dof_value(const Ctx& c, const fort::Arr1<double>& v, int n, int a) { return v(c.mdl.dof(n, a)); }

// Local node of node n in shell element e (0 when not there).
int shell_local_node(const model::ModelState& m, int e, int n) {
    // Returns the first 1-based position of n in the element's incidence.
    for (int k = 1; k <= m.nne; ++k)
        if (m.inc(e, k) == n) return k;
    return 0;
}

int frame_local_node(const model::ModelState& m, int e, int n) {
    for (int k = 1; k <= m.notp; ++k)
        if (m.incp(e, k) == n) return k;
    return 0;
}

// The lowest and highest distance of section type is's layers from the reference surface.
void section_span(const shellsec::ShellSectionState& s, int is, double& z0, double& z1) {
    // Each layer can only lower z0 and raise z1; a section with no layers leaves z0 at the largest
    // double and z1 at its negative.
    z0 = std::numeric_limits<double>::max();
    z1 = -z0;
    for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
        const int t = s.itecc(is, ic);
        // Layer t spans its eccentricity plus or minus half its thickness; eccentricity 0.1 and
        // thickness 0.2 give 0 to 0.2.
        z0 = std::min(z0, s.excentricidade(t) - 0.5 * s.espessura(t));
        z1 = std::max(z1, s.excentricidade(t) + 0.5 * s.espessura(t));
    }
}

// Nodal average over the elements of one family at each node of a per-element-node value.
Vec nodal_average(const Ctx& c, int nelem, int npe, const fort::Arr2<int>& inc, const auto& value) {
    // inc holds 1-based node numbers, hence the -1. Nodes touched by no element of the family keep
    // 0.
    const auto& m = c.mdl;
    Vec sum(static_cast<std::size_t>(m.nnos), 0.0);
    std::vector<int> count(static_cast<std::size_t>(m.nnos), 0);
    for (int e = 1; e <= nelem; ++e)
        for (int k = 1; k <= npe; ++k) {
            const auto n = static_cast<std::size_t>(inc(e, k) - 1);
            sum[n] += value(e, k);
            ++count[n];
        }
    for (std::size_t n = 0; n < sum.size(); ++n)
        if (count[n] > 0) sum[n] /= count[n];
    return sum;
}

// Each node takes its director, thickness and first-layer axes from the first shell element in its
// list lcs; nodes with no shell element, or not found in it, stay zero.
void add_shell_fields(Ctx& c, VtuFile& f) {
    const auto& m = c.mdl;
    const auto nn = static_cast<std::size_t>(m.nnos);
    Vec director(3 * nn, 0.0), thickness(nn, 0.0), e1(3 * nn, 0.0), e2(3 * nn, 0.0), normal(3 * nn, 0.0);
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ncs(n) < 1) continue;
        const int e = m.lcs(n, 1);
        const int k = shell_local_node(m, e, n);
        if (k == 0) continue;
        const auto i = static_cast<std::size_t>(n - 1);
        double d[3];
        for (int j = 0; j < 3; ++j) {
            // Current director: the director stored in components 5 to 7 of xcas at local node k,
            // plus the change of dofs 5 to 7 from q0 to qcur.
            d[j] = m.xcas(e, 5 + j, k) + dof_value(c, c.drv.qcur, n, 5 + j) - m.q0(m.dof(n, 5 + j));
            director[3 * i + j] = d[j];
        }
        double z0 = 0, z1 = 0;
        section_span(c.scs, m.isec(e), z0, z1);
        const double p = dof_value(c, c.drv.qcur, n, 4) - m.q0(m.dof(n, 4));
        // With |d| = 1, z0 = -0.05 and z1 = 0.05 this gives 0.1. For a span symmetric about the
        // reference surface z1² - z0² is 0, so p then has no effect.
        thickness[i] = std::sqrt(model::dot(d, d)) * ((z1 - z0) + p * (z1 * z1 - z0 * z0));
        shellsec::FirstLayerAxes a{};
        // When the axes are not found, the node's e1, e2 and n stay zero; e2 is taken as n × e1.
        if (shellsec::first_layer_axes(c, e, k, a)) {
            double b[3];
            model::cross(a.n, a.e1, b);
            for (int j = 0; j < 3; ++j) {
                e1[3 * i + j] = a.e1[j];
                e2[3 * i + j] = b[j];
                normal[3 * i + j] = a.n[j];
            }
        }
    }
    f.add(Section::point_data, "Director", 3, director);
    f.add(Section::point_data, "Thickness", 1, thickness);
    // The force and moment lists of the text files, averaged at the nodes as they are.
    const auto& o = c.out;
    // Each name is bound by reference to its output array in the pairing listed; the averaging
    // below takes 10 nodes per shell element, the same count grid_file reserves per shell.
    const struct {
        const char* name;
        const fort::Arr2<double>& a;
    } lists[] = {{"normalx", o.forc4},    {"normaly", o.forc3},   {"cortantexz", o.forc2}, {"cortanteyz", o.forc1},
                 {"momentoxy", o.momc1}, {"momentoxz", o.momc3}, {"momentoyz", o.momc2}};
    for (const auto& l : lists)
        f.add(Section::point_data, l.name, 1,
              nodal_average(c, m.nel, 10, m.inc, [&](int e, int k) { return l.a(e, k); }));
    f.add(Section::point_data, "e1", 3, e1);
    f.add(Section::point_data, "e2", 3, e2);
    f.add(Section::point_data, "n", 3, normal);
}

// Each node takes the vectors in components 9 to 11 (vm) and 5 to 7 (vn) of xp at its local node
// in the first frame element of its list lcp; t is vm × vn.
void add_frame_fields(Ctx& c, VtuFile& f) {
    const auto& m = c.mdl;
    const auto nn = static_cast<std::size_t>(m.nnos);
    Vec t(3 * nn, 0.0), vm(3 * nn, 0.0), vn(3 * nn, 0.0);
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ncp(n) < 1) continue;
        const int e = m.lcp(n, 1);
        const int k = frame_local_node(m, e, n);
        if (k == 0) continue;
        const auto i = static_cast<std::size_t>(n - 1);
        double a[3], b[3], ax[3];
        for (int j = 0; j < 3; ++j) {
            b[j] = m.xp(e, 5 + j, k);
            a[j] = m.xp(e, 9 + j, k);
        }
        model::cross(a, b, ax);
        for (int j = 0; j < 3; ++j) {
            t[3 * i + j] = ax[j];
            vm[3 * i + j] = a[j];
            vn[3 * i + j] = b[j];
        }
    }
    const struct {
        const char* name;
        int comp;
    } lists[] = {{"normal", 1}, {"cortante1", 2}, {"cortante2", 3}, {"torcor", 6}, {"fletor1", 4}, {"fletor2", 5}};
    const auto& esfp = c.out.esfp;
    for (const auto& l : lists)
        f.add(Section::point_data, l.name, 1,
              nodal_average(c, m.nelp, m.notp, m.incp, [&](int e, int k) { return esfp(e, k, l.comp); }));
    f.add(Section::point_data, "t", 3, t);
    f.add(Section::point_data, "vm", 3, vm);
    f.add(Section::point_data, "vn", 3, vn);
}

}  // namespace

// The caller chooses the points: initial positions for step files and q for mode files. Cells come
// in this order: shells, then frames, then one vertex per joint item of each node. All cell data
// arrays follow the same order.
VtuFile grid_file(Ctx& c, const std::vector<double>& points) {
    const auto& m = c.mdl;
    // Joint items (springs between frame elements at a node), one vertex cell each.
    long items = 0;
    // step_file tests the same two arrays, so its joint cell data lines up with these vertex
    // cells.
    if (m.nitem.allocated() && c.jnt.ligst2.allocated())
        for (int n = 1; n <= m.nnos; ++n) items += m.nitem(n);
    VtuFile f(m.nnos, static_cast<long>(m.nel) + m.nelp + items);
    f.add(Section::points, "Points", 3, points);
    std::vector<std::int64_t> conn, offsets;
    std::vector<std::uint8_t> types;
    std::vector<std::int32_t> number, kind, section, layers;
    conn.reserve(static_cast<std::size_t>(10 * m.nel + m.notp * m.nelp));
    for (int e = 1; e <= m.nel; ++e) {
        // shell_vtk_order lists the local nodes in VTK's Lagrange triangle order; the -1 makes the
        // node numbers 0-based.
        for (const int k : shell_vtk_order) conn.push_back(m.inc(e, k) - 1);
        // Each offset is where a cell's connectivity ends: two shells give 10 and 20.
        offsets.push_back(static_cast<std::int64_t>(conn.size()));
        types.push_back(vtk_lagrange_triangle);
        number.push_back(e);
        kind.push_back(2);
        section.push_back(m.isec(e));
        layers.push_back(c.scs.ncamadas(m.isec(e)));
    }
    for (int e = 1; e <= m.nelp; ++e) {
        // frame_vtk_node gives the local node that goes in VTK position k of the curve.
        for (int k = 0; k < m.notp; ++k) conn.push_back(m.incp(e, frame_vtk_node(k, m.notp)) - 1);
        offsets.push_back(static_cast<std::int64_t>(conn.size()));
        types.push_back(vtk_lagrange_curve);
        number.push_back(e);
        kind.push_back(1);
        section.push_back(m.isecp(e));
        layers.push_back(0);
    }
    if (items > 0)
        for (int n = 1; n <= m.nnos; ++n)
            for (int j = 1; j <= m.nitem(n); ++j) {
                conn.push_back(n - 1);
                offsets.push_back(static_cast<std::int64_t>(conn.size()));
                types.push_back(vtk_vertex);
                number.push_back(j);
                kind.push_back(3);
                section.push_back(m.item_spring(n, j));
                layers.push_back(0);
            }
    f.add(Section::cells, "connectivity", 1, conn);
    f.add(Section::cells, "offsets", 1, offsets);
    f.add(Section::cells, "types", 1, types);
    f.add(Section::cell_data, "ElementNumber", 1, number);
    f.add(Section::cell_data, "ElementKind", 1, kind);
    f.add(Section::cell_data, "SectionType", 1, section);
    f.add(Section::cell_data, "LayerCount", 1, layers);
    return f;
}

// Points are the initial positions (dofs 1 to 3 of q0) and Displacement is qcur minus q0 on the
// same dofs.
VtuFile step_file(Ctx& c, double time) {
    const auto& m = c.mdl;
    const auto& d = c.drv;
    const auto nn = static_cast<std::size_t>(m.nnos);
    Vec x(3 * nn), u(3 * nn);
    for (int n = 1; n <= m.nnos; ++n)
        for (int j = 1; j <= 3; ++j) {
            const auto i = 3 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(j - 1);
            x[i] = m.q0(m.dof(n, j));
            u[i] = d.qcur(m.dof(n, j)) - m.q0(m.dof(n, j));
        }
    VtuFile f = grid_file(c, x);
    f.add(Section::field, "Step", 1, std::vector<std::int32_t>{d.passo});
    // An unknown run time is passed as NaN, and the Time field is then left out.
    if (!std::isnan(time)) f.add(Section::field, "Time", 1, Vec{time});
    f.add(Section::field, "StageTime", 1, Vec{d.ipasso * d.dt});
    // 1 in a load-controlled stage; the factor the path following found in an arc-length stage,
    // where the time of the collection counts the increments.
    f.add(Section::field, "LoadFactor", 1, Vec{d.load_factor});

    // The joint items, in the order of their cells: rotation of the spring at the end of the step
    // (the change of the angle between its two vectors), its plastic rotation and its moment k0
    // (rotation - plastic).
    Vec rotation, plastic, moment;
    const long shells_and_frames = static_cast<long>(m.nel) + m.nelp;
    if (m.nitem.allocated() && c.jnt.ligst2.allocated())
        for (int n = 1; n <= m.nnos; ++n)
            for (int j = 1; j <= m.nitem(n); ++j) {
                // Cell data needs one value per cell, so the shells and frames get zeros ahead of
                // the joint items. With 4 shells, 2 frames and 3 items the arrays hold 9 values,
                // of which 6 are zeros. They stay empty when there are no items, so no joint
                // arrays are written.
                if (rotation.empty()) {
                    rotation.assign(static_cast<std::size_t>(shells_and_frames), 0.0);
                    plastic = moment = rotation;
                }
                const double th = c.jnt.ligst2(n, j), tp = c.jnt.ligst3(n, j);
                rotation.push_back(th);
                plastic.push_back(tp);
                // The stiffness of the item's spring type times the elastic part of the rotation.
                moment.push_back(m.rigidez(m.item_spring(n, j)) * (th - tp));
            }

    f.set_point_vectors("Displacement");
    f.add(Section::point_data, "Displacement", 3, u);
    std::vector<std::int32_t> node(nn);
    for (std::size_t n = 0; n < nn; ++n) node[n] = static_cast<std::int32_t>(n + 1);
    f.add(Section::point_data, "NodeNumber", 1, node);
    if (d.gama != 1.0) {
        Vec v(3 * nn), a(3 * nn);
        for (int n = 1; n <= m.nnos; ++n)
            for (int j = 1; j <= 3; ++j) {
                const auto i = 3 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(j - 1);
                v[i] = d.vcur(m.dof(n, j));
                a[i] = d.acel(m.dof(n, j));
            }
        f.add(Section::point_data, "Velocity", 3, v);
        f.add(Section::point_data, "Acceleration", 3, a);
    }
    if (d.reaction.allocated()) {
        // What the supports exert on the structure at the nodes' positions, global axes.
        Vec r(3 * nn);
        // position_reaction fills node n's three components in r.
        for (int n = 1; n <= m.nnos; ++n) output::position_reaction(c, n, &r[3 * static_cast<std::size_t>(n - 1)]);
        f.add(Section::point_data, "Reaction", 3, r);
    }
    if (m.nel > 0) {
        add_shell_fields(c, f);
        add_layer_stresses(c, f);
    }
    if (m.nelp > 0) add_frame_fields(c, f);

    if (!rotation.empty()) {
        f.add(Section::cell_data, "JointRotation", 1, rotation);
        f.add(Section::cell_data, "JointPlasticRotation", 1, plastic);
        f.add(Section::cell_data, "JointMoment", 1, moment);
    }
    return f;
}

// The pieces are written in order to path.part, which is then renamed over path, so the
// destination never holds a half-written file. Every failure removes the temporary and throws with
// the shown name.
void write_whole_file(const std::string& path, std::initializer_list<std::string_view> pieces, const std::string& shown) {
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) cannot_write(shown, errno);
    off_t at = 0;
    for (const std::string_view piece : pieces) {
        if (!write_all(fd, piece.data(), piece.size(), at)) {
            const int err = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            cannot_write(shown, err);
        }
        at += static_cast<off_t>(piece.size());
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        cannot_write(shown, err);
    }
    // A POSIX rename within one folder replaces an existing file in a single step.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        cannot_write(shown, err);
    }
}

void write_step(Ctx& c) {
    auto& s = c.vtk;
    const auto& d = c.drv;
    // Every call counts, including those skipped below, and run_time also runs on each call, so
    // stage changes are seen even when no file is written.
    ++s.output_steps;
    if (s.output_steps == 1) remove_earlier_files(c);
    const double t = run_time(s, d);
    // With every 0 nothing is written; with every 3 the output steps 1, 4, 7 and so on are
    // written.
    if (s.every == 0 || (s.output_steps - 1) % s.every != 0) return;
    std::error_code ec;
    fs::create_directory(in_folder(c, step_folder), ec);
    if (ec) cannot_write(std::string(step_folder) + "/", ec.value());
    char name[64];
    // The step number is padded to six digits, and this name, relative to the run's folder, is
    // what the collection lists.
    std::snprintf(name, sizeof name, "%s/step_%06d.vtu", step_folder, d.passo);
    const VtuFile f = step_file(c, s.time_known ? t : std::numeric_limits<double>::quiet_NaN());
    write_whole_file(in_folder(c, name), {f.head(), f.appended(), VtuFile::tail}, name);
    // Times that do not grow from file to file (a stage of unknown length behind) would be sorted
    // and merged by the reader: the collection then lists the files by step.
    const bool switch_to_steps = !s.by_step && (!s.time_known || (!s.entries.empty() && t <= s.entries.back().time));
    s.entries.push_back({d.passo, t, name});
    if (switch_to_steps) s.by_step = true;
    const std::string collection = in_folder(c, collection_name);
    // A negative trailer_offset means no collection has been written yet by this run.
    if (s.trailer_offset < 0 || switch_to_steps)
        write_collection(collection, s);
    else
        append_to_collection(collection, s);
}

void write_mode_collection(Ctx& c, const eigen::EigenResult& r, const fort::Arr1<double>& q) {
    const auto& m = c.mdl;
    // Both the collection and the folder of mode files are named after the request's file without
    // its extension.
    const std::string stem = fs::path(r.request.file).replace_extension().string();
    const std::string pvd = stem + ".pvd";
    // An earlier run's collection of these modes and its files.
    std::error_code ec;
    fs::remove(in_folder(c, pvd), ec);
    const std::string folder = in_folder(c, stem);
    if (fs::is_directory(folder, ec)) {
        static const std::regex mode_file("mode_[0-9]+\\.vtu");
        for (const auto& f : fs::directory_iterator(folder, ec))
            if (f.is_regular_file(ec) && std::regex_match(f.path().filename().string(), mode_file))
                fs::remove(f.path(), ec);
    }
    // The earlier run's mode files are removed even when output is off.
    if (c.vtk.every == 0) return;
    fs::create_directory(folder, ec);
    if (ec) cannot_write(stem + "/", ec.value());

    const auto nn = static_cast<std::size_t>(m.nnos);
    Vec x(3 * nn, 0.0);
    for (int n = 1; n <= m.nnos; ++n)
        for (int j = 1; j <= std::min(3, m.ndofn(n)); ++j) x[3 * (n - 1) + static_cast<std::size_t>(j - 1)] = q(m.dof(n, j));
    const bool frequencies = r.request.problem == eigen::Problem::frequencies;
    std::string list = collection_head;
    for (int k = 1; k <= r.nmodes; ++k) {
        VtuFile f = grid_file(c, x);
        f.add(Section::field, "ModeNumber", 1, std::vector<std::int32_t>{k});
        const double lam = r.eigenvalue(k);
        if (frequencies) {
            // Frequency in Hz is sqrt(|λ|)/2π, with the sign of λ: λ = 3947.84 gives about 10 Hz,
            // and λ = -3947.84 gives -10.
            const double hz = std::sqrt(std::fabs(lam)) / 6.283185307179586;
            f.add(Section::field, "Frequency", 1, Vec{lam < 0 ? -hz : hz});
        } else {
            f.add(Section::field, "LoadFactor", 1, Vec{lam});
        }
        Vec mode(3 * nn, 0.0), director(3 * nn, 0.0);
        for (int n = 1; n <= m.nnos; ++n) {
            const auto i = 3 * static_cast<std::size_t>(n - 1);
            for (int j = 1; j <= std::min(3, m.ndofn(n)); ++j) mode[i + static_cast<std::size_t>(j - 1)] = r.modes(m.dof(n, j), k);
            // Director changes come from dofs 5 to 7, so only shell nodes with at least 7 dofs get
            // them.
            if (m.ncs(n) >= 1 && m.ndofn(n) >= 7)
                for (int j = 0; j < 3; ++j) director[i + static_cast<std::size_t>(j)] = r.modes(m.dof(n, 5 + j), k);
        }
        f.set_point_vectors("Mode");
        f.add(Section::point_data, "Mode", 3, mode);
        if (m.nel > 0) f.add(Section::point_data, "DirectorChange", 3, director);
        const std::string name = stem + "/mode_" + std::to_string(k) + ".vtu";
        write_whole_file(in_folder(c, name), {f.head(), f.appended(), VtuFile::tail}, name);
        // Modes are listed by number, and the file path is relative to the .pvd's folder, hence
        // only the last part of stem.
        list += entry_line({k, 0.0, fs::path(stem).filename().string() + "/mode_" + std::to_string(k) + ".vtu"}, true);
    }
    list += collection_tail;
    write_whole_file(in_folder(c, pvd), {list}, pvd);
}

void take_vtk_record(Ctx& c, const driver::ControlRecord& r) {
    auto& s = c.vtk;
    r.expect_count(1, 2, "none, all or every and an interval");
    const std::string o = r.option(1, "none, all or every");
    if (o == "none" || o == "all") {
        if (r.count() != 1) r.fail("expected nothing after " + o + ", found " + std::to_string(r.count() - 1) + " value");
        // none gives 0 (no output) and all gives 1 (every output step).
        s.every = o == "none" ? 0 : 1;
    } else if (o == "every") {
        if (r.count() != 2) r.fail("expected the interval in output steps after every (an integer of 1 or more)");
        const int k = r.integer(2, "the interval in output steps");
        if (k < 1) r.fail("expected the interval in output steps (an integer of 1 or more) as value 2, found " + r.values[1]);
        s.every = k;
    } else {
        r.fail("expected none, all or every as value 1, found '" + r.values[0] + "'");
    }
    // A second record is rejected only after its own values have passed the checks above; a
    // setting_line of 0 means no record has been seen yet.
    if (s.setting_line != 0)
        r.fail("a second vtk record; the first stands at line " + std::to_string(s.setting_line));
    s.setting_line = r.line;
}

}  // namespace vtkout
