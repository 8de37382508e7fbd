/*
 * Runs an external solver in a chosen folder with its output captured in a log, then parses the
 * text that program leaves behind. run_program forks, redirects output, execs and times the child,
 * and run_solver wraps it with no arguments and reads back console.txt. read_progress works on
 * that console text, while read_dumps and read_path_file read files by path. read_dumps throws
 * with a line number on a malformed dump, but read_path_file silently drops lines it cannot parse.
 */
#include "verification/run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace verify {

namespace fs = std::filesystem;

// The exit status is -1 if the child ends by a signal, 126 if chdir or opening the log fails in
// the child, and 127 if exec fails.
ProgramEnd run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
                       const fs::path& log, const std::vector<std::string>& env) {
    // Everything the child needs is made before the fork: between fork and exec only system calls.
    const std::string prog = program.string(), folder = dir.string(), log_name = log.string();
    std::vector<std::string> argv_text{prog};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text(env);
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);  // the first of a name counts
    std::vector<char*> envp;
    for (auto& v : env_text) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);  // nothing buffered for the child to write again
    ProgramEnd out;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + prog);
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int fd = open(log_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        // Standard output and standard error share one descriptor, so the log holds both streams
        // interleaved in write order.
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        execvpe(prog.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int st = 0;
    // Retries until waitpid reports the child, so an interrupted wait does not lose the exit
    // status.
    while (waitpid(pid, &st, 0) < 0) {
    }
    // The time counts from just before the fork, so it includes process start-up and exec.
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

RunOutcome run_solver(const fs::path& solver, const fs::path& dir) {
    // The program works on the fixed file names of its current folder.
    const ProgramEnd end = run_program(solver, {}, dir, dir / "console.txt");
    RunOutcome out;
    out.seconds = end.seconds;
    out.status = end.status;
    // If the log cannot be read, console is left as an empty string.
    std::ifstream f(dir / "console.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    out.console = ss.str();
    return out;
}

namespace {

// Accepts an optional sign followed by at least one digit: "-7" and "+0" pass, while "", "-" and
// "12a" fail.
bool is_integer_token(const std::string& t) {
    if (t.empty()) return false;
    size_t k = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (k == t.size()) return false;
    for (; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    return true;
}

double real_token(const std::string& t) {
    // Fields beginning with '*' become NaN; any other text goes to std::stod, which throws if the
    // text does not start with a number.
    if (!t.empty() && t[0] == '*') return std::numeric_limits<double>::quiet_NaN();  // field overflow
    return std::stod(t);
}

std::vector<std::string> tokens(const std::string& line) {
    std::istringstream is(line);
    std::vector<std::string> v;
    std::string t;
    while (is >> t) v.push_back(t);
    return v;
}

}  // namespace

// Each dump starts at a caption line whose last two tokens are the step and iteration counts. One
// header line is skipped, then nnos node lines must follow, numbered 1 to nnos in order, each with
// its reals.
std::vector<Dump> read_dumps(const fs::path& saida, int nnos) {
    std::ifstream f(saida);
    if (!f) throw std::runtime_error(saida.string() + ": cannot open (the run wrote no log)");
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    std::vector<Dump> out;
    auto fail = [&](size_t ln, const std::string& what) {
        throw std::runtime_error(saida.string() + ", line " + std::to_string(ln + 1) + ": " + what);
    };
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].find("posicao dos nos, passo, numero de iteracoes") == std::string::npos) continue;
        Dump d;
        const auto head = tokens(lines[k]);
        if (head.size() < 2 || !is_integer_token(head[head.size() - 2]) || !is_integer_token(head.back()))
            fail(k, "expected the step and iteration counts after the dump caption");
        d.step = std::stoi(head[head.size() - 2]);
        d.iterations = std::stoi(head.back());
        size_t ln = k + 2;  // the caption "no,x,y" follows
        for (int n = 1; n <= nnos; ++n, ++ln) {
            if (ln >= lines.size()) fail(ln - 1, "the dump ends before node " + std::to_string(n));
            auto t = tokens(lines[ln]);
            if (t.empty() || !is_integer_token(t[0]) || std::stoi(t[0]) != n)
                fail(ln, "expected the line of node " + std::to_string(n));
            std::vector<double> v;
            for (size_t a = 1; a < t.size(); ++a) v.push_back(real_token(t[a]));
            // Nodes of more than twelve parameters go on over lines of reals without a number.
            while (ln + 1 < lines.size()) {
                auto c = tokens(lines[ln + 1]);
                if (c.empty() || is_integer_token(c[0])) break;
                // A continuation line's first token must contain '.' or '*': "1.5e3 2.0" continues
                // the node, but a word such as "fim" or a bare "7" ends it.
                if (c[0].find_first_of(".*") == std::string::npos) break;
                for (auto& x : c) v.push_back(real_token(x));
                ++ln;
            }
            d.values.push_back(std::move(v));
        }
        out.push_back(std::move(d));
        k = ln - 1;
    }
    return out;
}

// Each ia=0 report opens a new step entry; later reports overwrite its norm and set its count to
// ia+1. For example, ia=0, ia=1, then ia=2 with erro=3e-9 gives one entry with norm 3e-9 and 3
// iterations.
Progress read_progress(const std::string& console) {
    Progress p;
    std::istringstream is(console);
    for (std::string l; std::getline(is, l);) {
        // (The closing line "n steps ended on a tangent ..." counts them and names none.)
        const auto t = tokens(l);
        if (t.size() > 2 && t[0] == "step" && is_integer_token(t[1]) &&
            l.find("ended on a tangent that is not positive definite") != std::string::npos) {
            p.unstable_steps.push_back(std::stoi(t[1]));
            continue;
        }
        const auto a = l.find("ia=");
        const auto e = l.find("erro=");
        if (a == std::string::npos || e == std::string::npos) continue;
        // atoi yields 0 on unreadable text, so such a line also opens a new step.
        const int ia = std::atoi(l.c_str() + a + 3);
        const double err = std::strtod(l.c_str() + e + 5, nullptr);
        if (ia == 0 || p.last_norm.empty()) {
            p.last_norm.push_back(err);
            p.iterations.push_back(1);
        } else {
            p.last_norm.back() = err;
            p.iterations.back() = ia + 1;
        }
    }
    return p;
}

// A file that cannot be opened yields an empty vector, and tokens beyond the first four on a line
// are ignored.
std::vector<PathRow> read_path_file(const fs::path& f) {
    std::vector<PathRow> out;
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        PathRow r;
        if (is >> r.stage >> r.increment >> r.factor >> r.u) out.push_back(r);
    }
    return out;
}

}  // namespace verify
