#include "tools/sectionprep/run.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/readcheck.hpp"
#include "common/stop_cleanup.hpp"
#include "tools/sectionprep/mesh.hpp"
#include "tools/sectionprep/section_file.hpp"
#include "tools/sectionprep/shapes.hpp"
#include "tools/sectionprep/state.hpp"
#include "tools/sectionprep/views.hpp"

namespace secprep {

namespace {

namespace fs = std::filesystem;
using fort::item;

const char* const input_name = "arqbarra.txt";
const char* const output_name = "secaobarras.txt";

std::string num(long long v) { return std::to_string(v); }

// The section file while it is being written: a file of our own under a temporary name next to
// its final name, removed again when the run does not complete.
class PendingFile {
public:
    explicit PendingFile(const fort::Io& io) : io_(io) {
        // Created exclusively, so that no file of someone else is ever overwritten or removed, and
        // known to the stop signals' handler at once.
        fort::StopSignalsHeld hold;
        for (int k = 1;; ++k) {
            name_ = std::string(output_name) + ".part" + num(k);
            f_ = std::fopen(io_.path(name_).c_str(), "wx");
            if (f_) {
                tracked_.track(io_.path(name_));
                break;
            }
            if (errno != EEXIST || k >= 1000)
                throw fort::FatalStop("cannot create " + name_ + " (the section file under its temporary name)");
        }
        out_ = std::make_unique<fort::OutFile>(f_, name_, false);
    }
    ~PendingFile() {
        if (!f_) return;
        out_.reset();
        std::fclose(f_);
        std::error_code ec;
        fs::remove(io_.path(name_), ec);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    fort::OutFile& out() { return *out_; }
    // Closes the file and gives it its final name.
    void commit() {
        errno = 0;
        out_.reset();
        const bool written = std::fflush(f_) == 0 && !std::ferror(f_);
        const bool closed = std::fclose(f_) == 0;
        f_ = nullptr;
        std::error_code ec;
        if (written && closed) fs::rename(io_.path(name_), io_.path(output_name), ec);
        if (!written || !closed || ec) {
            const std::string why = ec ? ec.message() : std::strerror(errno != 0 ? errno : EIO);
            fs::remove(io_.path(name_), ec);
            throw fort::FatalStop(std::string("cannot write ") + output_name + ": " + why);
        }
    }

private:
    const fort::Io& io_;
    std::string name_;
    std::FILE* f_ = nullptr;
    std::unique_ptr<fort::OutFile> out_;
    fort::TrackedTemporary tracked_;  // removed by a stop signal until the run ends
};

// Hours, minutes, seconds and hundredths of the wall clock.
void wall_clock(int& h, int& m, int& s, int& cs) {
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    h = tm.tm_hour;
    m = tm.tm_min;
    s = tm.tm_sec;
    cs = static_cast<int>(ts.tv_nsec / 10000000);
}

// The input, read whole; a missing or unreadable file stops the run before any file is created.
void load_input(const fort::Io& io, fort::ListReader& in, tools::InputLines& lines, std::string& doing) {
    const std::string p = io.path(input_name);
    std::error_code ec;

    if (!fs::exists(p, ec))
        throw fort::FatalStop(std::string(input_name) +
                              ": no such file in the working folder; expected the section types to generate");
    std::ifstream f(p, std::ios::binary);
    if (fs::is_directory(p, ec) || !f) throw fort::FatalStop(std::string(input_name) + ": the file cannot be read");
    const std::uintmax_t bytes = fs::file_size(p, ec);
    if (ec) throw fort::FatalStop(std::string(input_name) + ": the file cannot be read (" + ec.message() + ")");
    doing = std::string("reading ") + input_name + " of " + num(static_cast<long long>(bytes)) + " bytes";
    // Read in one piece of the file's size: a file too large for the memory stops as such (a
    // stream that grows as it reads would end short without saying why).
    std::string text(static_cast<std::size_t>(bytes), '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(f.gcount()));
    if (f.bad()) throw fort::FatalStop(std::string(input_name) + ": the file cannot be read");
    in.load_text(text, input_name);
    lines = tools::InputLines(in);
}

// Shape, divisions and dimensions of a section type that has been meshed.
struct Built {
    int ishape, ndiv;
    double d1, d2, d3, d4;
};

// After a stop: the view file and the mesh list file of the raw meshes of the section types built
// until then, as the run had them.
void write_raw_meshes(fort::Io& io, const std::vector<Built>& built) {
    if (built.empty()) return;
    fort::OutFile& view = io.open_out(9, "visaopavexp.txt");
    fort::OutFile& list = io.open_out(5, "malhaexpand.txt");
    SectionprepState g;
    for (const Built& b : built) {
        g.ishape = b.ishape;
        g.ndiv = b.ndiv;
        g.d1 = b.d1;
        g.d2 = b.d2;
        g.d3 = b.d3;
        g.d4 = b.d4;
        lay_out_regions(g);
        mesh_regions(g);
        write_raw_view(view, g);
        write_mesh_list(list, g);
    }
}

// What a stopped run leaves, for its message: no section file; the raw meshes of the section types
// meshed before the stop (raw_fault: why they could not be written, empty when they were).
std::string left_behind(const fort::Io& io, std::size_t built, const std::string& raw_fault) {
    std::error_code ec;
    const bool earlier = fs::exists(fs::symlink_status(io.path(output_name), ec));
    const std::string kept = earlier ? std::string(" (an earlier ") + output_name + " stays as it was)" : "";
    if (built == 0) return "nothing was written" + kept;
    const std::string not_written = std::string(output_name) + " was not written" + kept;
    const std::string types = num(static_cast<long long>(built)) + (built == 1 ? " section type" : " section types");
    if (!raw_fault.empty())
        return not_written + "; the raw meshes of the " + types + " meshed before the stop could not be written (" +
               raw_fault + "): visaopavexp.txt and malhaexpand.txt may be incomplete";
    return not_written + "; visaopavexp.txt and malhaexpand.txt hold the raw meshes of the " + types +
           " meshed before the stop";
}

class Generator {
public:
    Generator(fort::Io& io, fort::ListReader& in, const tools::InputLines& lines, fort::OutFile& out,
              std::vector<Built>& built, std::string& doing)
        : io_(io), in_(in), lines_(lines), out_(out), built_(built), doing_(doing) {}
    void run();

private:
    fort::Io& io_;
    fort::ListReader& in_;
    const tools::InputLines& lines_;  // the input's lines, for the look after a count-sized group
    long counts_line_ = 0;            // the line of ntsec and nmatb
    fort::OutFile& out_;
    std::vector<Built>& built_;  // the section types meshed so far
    std::string& doing_;         // what the run is doing, for a stop for want of memory
    SectionprepState g_;

    void counts();
    void section_type(int s);
};

void Generator::counts() {
    in_.skip("the title line");
    in_.read(item(g_.ntsec, "ntsec (number of section types)"), item(g_.nmatb, "nmatb (number of materials)"));
    counts_line_ = in_.line_number();
    fort::check_range(in_, g_.ntsec, 0, max_section_number, "ntsec (number of section types)");
    fort::check_range(in_, g_.nmatb, 0, max_section_number, "nmatb (number of materials)");
    write_section_counts(out_, g_);
    allocate_section_types(g_, g_.ntsec);
}

void Generator::section_type(int s) {
    const std::string name = "section type " + num(s);
    const std::string type = name + ": ";  // what the messages about its values start with
    in_.skip("the title line of " + name);
    in_.read(item(g_.ishape, "ishape (shape code)"), item(g_.ndiv, "ndiv (divisions per region side)"));
    const int nreg = region_count(g_.ishape);
    if (nreg == 0) in_.fail(type + "shape code " + num(g_.ishape) + " is not one of the codes 1 to 10");
    if (g_.ndiv < 1) in_.fail(type + "ndiv " + num(g_.ndiv) + " is below 1; expected at least one division");
    // 2 nreg ndiv^2 triangles: the largest ndiv within the limit first, so that the count is
    // formed only for an ndiv far from any overflow.
    int max_ndiv = 0;
    while (2LL * nreg * (max_ndiv + 1) * (max_ndiv + 1) <= max_section_triangles) ++max_ndiv;
    if (g_.ndiv > max_ndiv) {
        const std::string count = g_.ndiv <= max_section_triangles
                                      ? num(2LL * nreg * g_.ndiv * g_.ndiv) + " triangles, more than the "
                                      : "more triangles than the ";
        in_.fail(type + "shape " + num(g_.ishape) + " with ndiv " + num(g_.ndiv) + " gives " + count +
                 num(max_section_triangles) + " a frame section may have; expected ndiv from 1 to " + num(max_ndiv));
    }

    in_.skip("the title line before the dimensions of " + name);
    in_.read(item(g_.d1, "d1"), item(g_.d2, "d2"), item(g_.d3, "d3"), item(g_.d4, "d4"));
    for (const auto& [v, what] : {std::pair{g_.d1, "d1"}, {g_.d2, "d2"}, {g_.d3, "d3"}, {g_.d4, "d4"}})
        fort::check_finite(in_, v, type + what);
    if (const std::string f = dimension_fault(g_.ishape, g_.d1, g_.d2, g_.d3, g_.d4); !f.empty())
        in_.fail(type + "the dimensions do not describe shape " + num(g_.ishape) + ": " + f);
    // The node coordinates lie within the largest dimension of the origin, and are written in
    // fields of 27 characters with 10 decimals.
    for (const auto& [v, what] : {std::pair{g_.d1, "d1"}, {g_.d2, "d2"}, {g_.d3, "d3"}, {g_.d4, "d4"}})
        if (std::isnan(as_written(-std::fabs(v))))
            in_.fail(type + what + " " + fort::real_text(v) +
                     " is too wide for the node coordinates of the section file, whose fields hold 27 characters "
                     "with 10 decimals; expected dimensions of magnitude below 1e15");

    in_.skip("the title line before the reference point of " + name);
    in_.read(item(g_.ptref(s), "the reference-point code"), item(g_.xptref(s), "the first coordinate"),
             item(g_.yptref(s), "the second coordinate"));
    fort::check_finite(in_, g_.xptref(s), type + "the first coordinate of the reference point");
    fort::check_finite(in_, g_.yptref(s), type + "the second coordinate of the reference point");
    for (const auto& [v, what] : {std::pair{g_.xptref(s), "the first"}, {g_.yptref(s), "the second"}})
        if (std::isnan(as_written(v)))
            in_.fail(type + what + " coordinate of the reference point, " + fort::real_text(v) +
                     ", is too wide for the section file, whose fields hold 27 characters with 10 decimals; "
                     "expected a coordinate of magnitude below 1e15");
    const long ref_line = in_.line_number();

    in_.skip("the title line before the material of " + name);
    in_.read(item(g_.matipo(s), "the material number"));
    // The materials are those that nmatb counts: named with its line, as a count of 0 with its
    // material lines left in place stops here.
    if (g_.matipo(s) < 1 || g_.matipo(s) > g_.nmatb)
        in_.fail(type + "material " + num(g_.matipo(s)) + " is outside 1.." + num(g_.nmatb) + " (nmatb " +
                 num(g_.nmatb) + ", line " + num(counts_line_) + ", gives the number of material lines)");

    doing_ = "meshing " + name + " of " + num(g_.ntsec) + " (shape " + num(g_.ishape) + ", ndiv " + num(g_.ndiv) +
             ": " + num(2LL * region_count(g_.ishape) * g_.ndiv * g_.ndiv) + " triangles)";
    lay_out_regions(g_);
    mesh_regions(g_);
    built_.push_back({g_.ishape, g_.ndiv, g_.d1, g_.d2, g_.d3, g_.d4});
    node_distances(g_);
    io_.con().list({g_.dminsec, g_.dmaxsec});
    merge_nodes(g_, s);
    // The analysis program takes 0, -1, -2 or a node of the section's mesh.
    if (g_.ptref(s) < -2 || g_.ptref(s) > g_.nnot(s))
        throw fort::InputError(in_.name(), ref_line,
                               type + "reference-point code " + num(g_.ptref(s)) +
                                   " is neither 0, -1, -2 nor a node of the section's mesh (1.." +
                                   num(g_.nnot(s)) + ")");
}

void Generator::run() {
    int h = 0, m = 0, sec = 0, cs = 0;
    wall_clock(h, m, sec, cs);
    io_.con().list({"inicio", h, m, sec, cs});
    counts();
    doing_ = "setting up " + num(g_.ntsec) + " section types and " + num(g_.nmatb) + " materials";
    for (int s = 1; s <= g_.ntsec; ++s) section_type(s);
    doing_ = "writing " + std::string(output_name) + " of " + num(g_.ntsec) + " section types";
    write_section_body(out_, in_, lines_, g_, counts_line_);
    // Values left on the last material line, and lines after it, are named like those of every
    // other line.
    in_.check_rest("the material lines");
}

}  // namespace

int run_sectionprep(fort::Io& io) {
    std::string message;
    int status = 1;
    std::vector<Built> built;
    std::string doing = std::string("reading ") + input_name;
    try {
        fort::ListReader in;
        tools::InputLines lines;
        load_input(io, in, lines, doing);
        PendingFile file(io);
        Generator(io, in, lines, file.out(), built, doing).run();
        // The console lines are part of the run's output: out before the file takes its name.
        io.con().flush();
        {
            // A stop signal waits for the rename, and is ignored once it is done.
            fort::StopSignalsHeld hold;
            file.commit();
            fort::ignore_stop_signals();
        }
        io.close_all();
        return 0;
    } catch (const fort::FatalStop& e) {
        message = e.what();
        status = e.status != 0 ? e.status : 1;
    } catch (const std::bad_alloc&) {
        message = "out of memory while " + doing;
    } catch (const std::exception& e) {
        message = std::string("error: ") + e.what();
    }
    // The run has stopped: what follows is written whole.
    fort::ignore_stop_signals();
    std::string raw_fault;
    try {
        write_raw_meshes(io, built);
        io.flush_all();
    } catch (const std::exception& e) {
        raw_fault = e.what();
    }
    std::cerr << message << "; " << left_behind(io, built.size(), raw_fault) << '\n';
    return status;
}

}  // namespace secprep
