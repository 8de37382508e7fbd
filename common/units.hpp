// Files by unit number, as the programs' readers and writers name them.
// An input unit is read whole when opened; an output unit is written from its beginning.
// A write, flush or close that the system refuses (a full disk, a lost file system) stops with
// FatalStop "cannot write to <name>: <reason>": a result file is never left short in silence.
// A unit written before it was opened goes to the default file of that unit: the file named by
// the environment variable FORT<unit> when set, else "fort.<unit>". Unit 6 is the console.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/fmtwrite.hpp"
#include "common/listread.hpp"

namespace fort {

class OutFile {
public:
    // owned: the stream is closed by close() or the destructor; otherwise it is only flushed.
    OutFile(std::FILE* f, std::string name, bool owned) : f_(f), name_(std::move(name)), owned_(owned) {}
    // Flushes and closes what close() has not, ignoring errors: a run that ends by close() has
    // had them checked, a run that stops on an error has its message out already.
    ~OutFile();
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    void text(const std::string& s);                       // raw text, as given
    void line(const std::string& s) { text(s + "\n"); }   // one line
    void list(const std::vector<Val>& vals) { line(list_line(vals)); }
    void fmt(const Format& f, const std::vector<Val>& vals) { text(f.write(vals)); }
    // Hands the buffered text to the system; stops with a write error when it is refused.
    void flush();
    // Flushes and closes the file (an unowned stream is flushed only); stops with a write error
    // when either is refused or an earlier write has failed. Closing again does nothing; writing
    // after close() is a write error.
    void close();
    // Whether a write, flush or close of this file has failed.
    bool failed() const { return failed_; }
    bool is_open() const { return f_ != nullptr; }
    const std::string& name() const { return name_; }

private:
    [[noreturn]] void fail(int err);
    std::FILE* f_;
    std::string name_;
    bool owned_;
    bool failed_ = false;
};

class Io {
public:
    Io();
    ~Io();
    Io(const Io&) = delete;
    Io& operator=(const Io&) = delete;

    // Folder where files are opened (the working folder by default).
    void set_folder(const std::string& dir) { dir_ = dir; }
    const std::string& folder() const { return dir_; }

    // Opens an input unit: the file is read whole; a missing file reads as empty and is not
    // created (ListReader::found says whether it was there). A file that exists but cannot be
    // read stops with FatalStop "cannot read <name>: <reason>".
    ListReader& open_in(int unit, const std::string& name);
    // Opens an output unit, written from its beginning.
    OutFile& open_out(int unit, const std::string& name);
    // The reader of an input unit (a unit never opened reads its default file).
    ListReader& in(int unit);
    // The writer of an output unit (a unit never opened writes its default file).
    OutFile& out(int unit);
    OutFile& con() { return out(6); }
    // Whether an output unit is open and has not failed: one that can still take a line.
    bool is_open_out(int unit) const;
    // Whether an input unit has been opened (its file may still have been missing: found()).
    bool is_open_in(int unit) const { return ins_.count(unit) != 0; }

    // Warnings of the input units ("<file>, line <n>: <what>") go to the console as
    // "warning: ..." and, once set, to this output unit as well when it is open (the run's log).
    void set_warning_log(int unit) { warning_log_ = unit; }
    void warning(const std::string& text);

    // Sends console output to a file instead (tests).
    void capture_console(const std::string& path);
    // Flushes every output unit, ignoring errors (for the path of a run that is already stopping).
    void flush_all() noexcept;
    // Closes every output unit, in unit order, but those in keep; the console is flushed, not
    // closed. Every unit is tried; the first failure then stops with its write error.
    void close_all(std::initializer_list<int> keep = {});
    // Closes an output unit and removes its file.
    void remove_out(int unit);
    std::string path(const std::string& name) const;
    static std::string default_name(int unit);

private:
    std::string dir_;
    int warning_log_ = 0;
    std::map<int, std::unique_ptr<ListReader>> ins_;
    std::map<int, std::unique_ptr<OutFile>> outs_;
};

// Writes the lines (unit, text) of a stop and flushes every unit, then throws the stop. Inside a
// parallel region the lines go with the exception instead (FatalStop::pending), so that only the
// stop that the region reports writes them, after the region (write_pending).
[[noreturn]] void stop_with_lines(Io& io, std::vector<std::pair<int, std::string>> lines, FatalStop stop);
// Writes the lines a stop carries and flushes every unit.
void write_pending(Io& io, const FatalStop& stop);

}  // namespace fort
