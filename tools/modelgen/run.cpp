// The whole run of the generator: read, generate, stack, merge, write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "common/stop_cleanup.hpp"
#include "tools/modelgen/modelgen.hpp"

namespace modelgen {

namespace {

namespace fs = std::filesystem;

// An output file written under a temporary name of its own beside its final name, and renamed
// to that name only when every file of the run is complete. A file not committed is removed
// (it is this run's own temporary file, never a file of the final name).
class PendingFile {
public:
    PendingFile(const fs::path& dir, const std::string& name) : final_(dir / name), name_(name) {
        std::string templ = (dir / ("." + name + ".XXXXXX")).string();
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        // Created and known to the stop signals' handler at once.
        fort::StopSignalsHeld hold;
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) throw fort::FatalStop("cannot create a file in " + dir.string() + " for " + name + ": " + std::strerror(errno));
        temp_ = buf.data();
        temp_tracked_.track(temp_.string());
        // The permissions of a file created the ordinary way.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
    }
    ~PendingFile() {
        std::error_code ec;
        if (!committed_) fs::remove(temp_, ec);
        if (!backup_.empty()) fs::remove(backup_, ec);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The whole text, flushed and closed: any failure (a full disk) stops the run.
    void write(const std::string& text) {
        std::ofstream o(temp_, std::ios::binary | std::ios::trunc);
        errno = 0;
        o.write(text.data(), static_cast<std::streamsize>(text.size()));
        o.flush();
        o.close();
        if (!o) {
            const int err = errno;
            throw fort::FatalStop("cannot write " + name_ + (err != 0 ? ": " + std::string(std::strerror(err)) : "") +
                                  "; nothing was written");
        }
    }
    // Stops when the final name cannot take the file (a folder of that name is in the way).
    void check_target() const {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(final_, ec)))
            throw fort::FatalStop("cannot write " + name_ +
                                  ": a folder of that name is in the way; nothing was written");
    }
    // A second name for the file of the final name, if there is one, so that restore() can put it
    // back after commit(); without it restore() can only remove what commit() put there.
    void keep_earlier() {
        std::error_code ec;
        had_earlier_ = fs::exists(fs::symlink_status(final_, ec));
        if (!had_earlier_) return;
        const fs::path b = temp_.string() + ".old";
        fort::StopSignalsHeld hold;
        if (::link(final_.c_str(), b.c_str()) == 0) {
            backup_ = b;
            backup_tracked_.track(b.string());
        }
    }
    void commit() {
        std::error_code ec;
        fs::rename(temp_, final_, ec);
        if (ec) throw fort::FatalStop("cannot write " + name_ + ": " + ec.message() + "; nothing was written");
        committed_ = true;
    }
    // Undoes commit(): the earlier file back under the final name, or the final name removed when
    // there was none. Returns false when the earlier file could not be put back.
    bool restore() {
        std::error_code ec;
        if (!committed_) return true;
        if (!backup_.empty()) {
            fs::rename(backup_, final_, ec);
            if (ec) return false;
            backup_.clear();
            return true;
        }
        if (had_earlier_) return false;
        fs::remove(final_, ec);
        return !ec;
    }

private:
    fs::path final_, temp_, backup_;
    std::string name_;
    // Removed by a stop signal until the run ends.
    fort::TrackedTemporary temp_tracked_, backup_tracked_;
    bool committed_ = false;
    bool had_earlier_ = false;
};

// Gives the complete files their final names, all or none: every target is checked before the
// first rename, and a rename that still fails undoes the ones before it.
void commit_all(const std::vector<PendingFile*>& files) {
    for (PendingFile* f : files) f->check_target();
    for (PendingFile* f : files) f->keep_earlier();
    for (std::size_t k = 0; k < files.size(); ++k) {
        try {
            files[k]->commit();
        } catch (const fort::FatalStop& e) {
            bool restored = true;
            for (std::size_t j = k; j-- > 0;) restored = files[j]->restore() && restored;
            if (restored) throw;
            throw fort::FatalStop(std::string(e.what()) + " (and an earlier file could not be put back)");
        }
    }
}

// The size of the input a stop for want of memory names: the block being generated, or the
// stacked model once the blocks are stacked.
std::string size_text(const State& s) {
    std::string t = "a description of " + std::to_string(s.nblocks) + (s.nblocks == 1 ? " block" : " blocks");
    if (s.nnost > 0)
        return t + " stacked into " + std::to_string(s.nnost) + " nodes, " + std::to_string(s.nelt) +
               " shell elements and " + std::to_string(s.nelpt) + " frame elements";
    // The block in progress: the last one whose header has been read.
    for (std::size_t b = s.blocks.size(); b-- > 0;) {
        const Storey& st = s.blocks[b];
        if (st.noel == 0) continue;
        return t + "; block " + std::to_string(b + 1) + ", a storey of " + std::to_string(st.nnosb) + " nodes, " +
               std::to_string(st.nelb) + " shell elements and " + std::to_string(st.nelpb) + " frame elements";
    }
    return t;
}

}  // namespace

int run(const std::string& dir, std::ostream& out, std::ostream& err) {
    // What the run is doing and with how large an input, for a stop for want of memory.
    std::string doing = "reading arqgera.txt";
    State s;
    try {
        const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
        // The description must exist: it is not created when missing.
        const fs::path in = folder / "arqgera.txt";
        std::ifstream f(in, std::ios::binary);
        std::error_code ec;
        if (!fs::is_regular_file(in, ec) || !f)
            throw fort::FatalStop("arqgera.txt: cannot be read (" +
                                  std::string(fs::exists(in, ec) ? "not a readable file" : "no such file") +
                                  " in " + folder.string() + "); nothing was written");
        // Read in one piece of the file's size: a file too large for the memory stops as such
        // (a stream that grows as it reads would end short without saying why).
        const std::uintmax_t input_bytes = fs::file_size(in, ec);
        if (ec) throw fort::FatalStop("arqgera.txt: cannot be read (" + ec.message() + "); nothing was written");
        doing = "reading arqgera.txt of " + std::to_string(input_bytes) + " bytes";
        std::string text(static_cast<std::size_t>(input_bytes), '\0');
        f.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(f.gcount()));
        if (f.bad()) throw fort::FatalStop("arqgera.txt: cannot be read; nothing was written");
        fort::ListReader rd;
        rd.set_warning_sink([&err](const std::string& w) { err << "warning: " << w << '\n'; });
        rd.load_text(text, "arqgera.txt");
        const tools::InputLines lines(rd);
        text = std::string();

        doing = "generating the storeys of the description";
        read_description(rd, lines, s);
        doing = "stacking the storeys";
        stack_storeys(s);
        if (!s.mixed_heights.empty()) {
            std::string names;
            for (int b : s.mixed_heights) names += (names.empty() ? "" : ", ") + std::to_string(b);
            err << "warning: block(s) " << names << " have a storey height other than " << s.pedir
                << ", the height of the last block, with which every storey is stacked: their storeys may not meet"
                << '\n';
        }
        if (s.nnost == 0) throw fort::FatalStop("arqgera.txt: the description gives a model without nodes; nothing was written");
        doing = "merging the nodes";
        element_distances(s);
        out << fort::list_line({s.dmin, s.dmax}) << '\n';
        merge_nodes(s);
        find_base_nodes(s);
        check_fields(s);
        doing = "forming saidamult.txt and multex.txt";

        PendingFile model(folder, "saidamult.txt");
        PendingFile mesh(folder, "multex.txt");
        model.write(model_file_text(s));
        mesh.write(expanded_mesh_text(s));
        // The console line is part of the run's output: it must be out before the files appear.
        out.flush();
        if (!out) throw fort::FatalStop("cannot write to the console (standard output); nothing was written");
        // The files take their names all at once: a stop signal waits for the renames, and is
        // ignored once they are done.
        fort::StopSignalsHeld hold;
        commit_all({&model, &mesh});
        fort::ignore_stop_signals();
        return 0;
    } catch (const fort::FatalStop& e) {
        out.flush();
        err << e.what() << '\n';
        return e.status != 0 ? e.status : 1;
    } catch (const std::bad_alloc&) {
        out.flush();
        err << "out of memory while " << doing << (s.nblocks > 0 ? ": " + size_text(s) : std::string())
            << "; nothing was written" << '\n';
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        err << "error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace modelgen
