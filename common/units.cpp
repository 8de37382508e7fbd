#include "common/units.hpp"

#include "common/stop_cleanup.hpp"

#include <omp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/fatal.hpp"

namespace fort {

OutFile::~OutFile() {
    if (f_) {
        std::fflush(f_);
        if (owned_) std::fclose(f_);
    }
}

namespace {

// Cuts a regular file that a write could not complete back to its last whole line, so that a file
// stopped by a full disk or a file-size limit ends like the others. The text still buffered is
// dropped first (it could only add another partial line on close).
void cut_to_whole_line(std::FILE* f) {
    __fpurge(f);
    cut_back_to_whole_line(::fileno(f));
}

}  // namespace

void OutFile::fail(int err) {
    if (f_ && owned_ && !failed_) cut_to_whole_line(f_);
    failed_ = true;
    throw FatalStop("cannot write to " + name_ + ": " + (err != 0 ? std::strerror(err) : "write refused"));
}

void OutFile::text(const std::string& s) {
    if (!f_) fail(EBADF);
    errno = 0;
    if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f_) != s.size()) fail(errno);
}

void OutFile::flush() {
    if (!f_) fail(EBADF);
    errno = 0;
    if (std::fflush(f_) != 0 || std::ferror(f_)) fail(errno);
}

void OutFile::close() {
    if (!f_) return;  // closed before, and any failure reported then
    errno = 0;
    // A file whose write failed earlier has lost text, whatever its flush says now.
    const bool flushed = std::fflush(f_) == 0 && !std::ferror(f_) && !failed_;
    int err = errno;
    bool closed = true;
    if (owned_) {
        if (!flushed && !failed_) {
            cut_to_whole_line(f_);
            failed_ = true;
        }
        errno = 0;
        closed = std::fclose(f_) == 0;
        if (!closed && flushed) err = errno;
        f_ = nullptr;
    }
    if (!flushed || !closed) fail(err);
}

Io::Io() = default;
Io::~Io() { flush_all(); }

std::string Io::path(const std::string& name) const {
    if (dir_.empty() || (!name.empty() && name[0] == '/')) return name;
    return (std::filesystem::path(dir_) / name).string();
}

std::string Io::default_name(int unit) {
    std::string var = "FORT" + std::to_string(unit);
    if (const char* v = std::getenv(var.c_str()); v && *v) return v;
    return "fort." + std::to_string(unit);
}

ListReader& Io::open_in(int unit, const std::string& name) {
    std::string p = path(name);
    auto r = std::make_unique<ListReader>();
    if (!r->load(p, name)) throw FatalStop("cannot read " + name + ": " + r->load_error());
    r->set_warning_sink([this](const std::string& text) { warning(text); });
    auto& ref = *r;
    ins_[unit] = std::move(r);
    return ref;
}

void Io::warning(const std::string& text) {
    const std::string line = "warning: " + text;
    con().list({line});
    if (warning_log_ != 0 && is_open_out(warning_log_)) out(warning_log_).list({line});
}

OutFile& Io::open_out(int unit, const std::string& name) {
    std::string p = path(name);
    std::FILE* f = std::fopen(p.c_str(), "w");
    if (!f) throw FatalStop("cannot open " + name + " for writing");
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    auto o = std::make_unique<OutFile>(f, name, true);
    auto& ref = *o;
    outs_[unit] = std::move(o);
    return ref;
}

ListReader& Io::in(int unit) {
    auto it = ins_.find(unit);
    if (it != ins_.end()) return *it->second;
    return open_in(unit, default_name(unit));
}

OutFile& Io::out(int unit) {
    auto it = outs_.find(unit);
    if (it != outs_.end()) return *it->second;
    if (unit == 6) {
        auto o = std::make_unique<OutFile>(stdout, "console", false);
        auto& ref = *o;
        outs_[6] = std::move(o);
        return ref;
    }
    return open_out(unit, default_name(unit));
}

void Io::capture_console(const std::string& p) { open_out(6, p); }

bool Io::is_open_out(int unit) const {
    const auto it = outs_.find(unit);
    return it != outs_.end() && it->second->is_open() && !it->second->failed();
}

void Io::flush_all() noexcept {
    for (auto& [u, o] : outs_)
        if (o->is_open()) {
            try {
                o->flush();
            } catch (const std::exception&) {
                // noted in the file's failed state; the caller is already stopping
            }
        }
}

void Io::close_all(std::initializer_list<int> keep) {
    std::string first;
    int status = 0;
    auto attempt = [&](OutFile& o, bool close) {
        try {
            if (close) o.close();
            else o.flush();
        } catch (const FatalStop& e) {
            if (first.empty()) {
                first = e.what();
                status = e.status;
            }
        }
    };
    for (auto& [u, o] : outs_) {
        if (u == 6 || std::find(keep.begin(), keep.end(), u) != keep.end()) continue;
        attempt(*o, true);
    }
    if (outs_.count(6) && std::find(keep.begin(), keep.end(), 6) == keep.end()) attempt(*outs_[6], false);
    if (!first.empty()) throw FatalStop(first, status);
}

void Io::remove_out(int unit) {
    auto it = outs_.find(unit);
    if (it == outs_.end()) return;
    std::string p = path(it->second->name());
    outs_.erase(it);
    std::filesystem::remove(p);
}

void stop_with_lines(Io& io, std::vector<std::pair<int, std::string>> lines, FatalStop stop) {
    if (omp_in_parallel()) {
        stop.pending = std::move(lines);
        throw stop;
    }
    for (const auto& [unit, text] : lines) io.out(unit).line(text);
    io.flush_all();
    throw stop;
}

void write_pending(Io& io, const FatalStop& stop) {
    for (const auto& [unit, text] : stop.pending) io.out(unit).line(text);
    io.flush_all();
}

}  // namespace fort
