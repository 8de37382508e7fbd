// The whole run of the generator: read, generate, stack, merge, write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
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
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) throw fort::FatalStop("cannot create a file in " + dir.string() + " for " + name + ": " + std::strerror(errno));
        temp_ = buf.data();
        // The permissions of a file created the ordinary way.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
    }
    ~PendingFile() {
        if (!committed_) {
            std::error_code ec;
            fs::remove(temp_, ec);
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void write(const std::string& text) {
        std::ofstream o(temp_, std::ios::binary | std::ios::trunc);
        o.write(text.data(), static_cast<std::streamsize>(text.size()));
        o.flush();
        if (!o) throw fort::FatalStop("cannot write " + name_);
    }
    void commit() {
        std::error_code ec;
        fs::rename(temp_, final_, ec);
        if (ec) throw fort::FatalStop("cannot write " + name_ + ": " + ec.message());
        committed_ = true;
    }

private:
    fs::path final_, temp_;
    std::string name_;
    bool committed_ = false;
};

}  // namespace

int run(const std::string& dir, std::ostream& out, std::ostream& err) {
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
        std::stringstream ss;
        ss << f.rdbuf();
        fort::ListReader rd;
        rd.load_text(ss.str(), "arqgera.txt");

        State s;
        read_description(rd, s);
        stack_storeys(s);
        if (!s.mixed_heights.empty()) {
            std::string names;
            for (int b : s.mixed_heights) names += (names.empty() ? "" : ", ") + std::to_string(b);
            err << "warning: block(s) " << names << " have a storey height other than " << s.pedir
                << ", the height of the last block, with which every storey is stacked: their storeys may not meet"
                << '\n';
        }
        if (s.nnost == 0) throw fort::FatalStop("arqgera.txt: the description gives a model without nodes; nothing was written");
        element_distances(s);
        out << fort::list_line({s.dmin, s.dmax}) << '\n';
        merge_nodes(s);
        find_base_nodes(s);
        check_fields(s);

        PendingFile model(folder, "saidamult.txt");
        PendingFile mesh(folder, "multex.txt");
        model.write(model_file_text(s));
        mesh.write(expanded_mesh_text(s));
        model.commit();
        mesh.commit();
        out.flush();
        return 0;
    } catch (const fort::FatalStop& e) {
        out.flush();
        err << e.what() << '\n';
        return e.status != 0 ? e.status : 1;
    } catch (const std::exception& e) {
        out.flush();
        err << "error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace modelgen
