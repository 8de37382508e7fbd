// The quick verification suite (small models) at several thread settings, on a quiet machine and
// beside busy processes: wall time and processor time (user + system, of `verify` and every
// `solver` run it starts) of the whole suite per setting, the median of the repeats, and each
// setting against one thread. It answers whether the default thread count costs time or
// processor time on small models, where the threads have little work to share.
//
// Usage: small_models_bench [-r repeats] [-b busy processes] [-s seconds] [-t settings]
//                           [--verify PATH] [--solver PATH] [--out DIR]
//   defaults: 3 repeats; 8 busy processes; 900 s at most for the busy processes (each stops itself
//   then, should the bench be killed first); settings 1,default,8 ("default": OMP_NUM_THREADS
//   unset, the program's own choice; a number: OMP_NUM_THREADS set to it); the programs beside this
//   one in the build (../verification/verify, ../driver/solver); scratch folder
//   /tmp/small_models_bench.<pid>, removed afterwards.
// The busy processes spin on one core each (as `yes > /dev/null` does); the bench starts them
// before the loaded runs and kills them after. Every setting is run once per repeat, the settings
// interleaved, so that a change of the machine's load falls on all of them alike. The other
// OpenMP settings of the environment (OMP_WAIT_POLICY, GOMP_SPINCOUNT) are passed on and printed.
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
    double wall = 0, cpu = 0;
    int status = 0;
};

// `verify --quick` with OMP_NUM_THREADS set to `threads` ("default": removed from its environment).
Run run_suite(const std::string& verify, const std::string& solver, const fs::path& out, const std::string& threads) {
    Run r;
    std::fflush(stdout);  // nothing buffered for the child to write again
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        if (threads == "default")
            unsetenv("OMP_NUM_THREADS");
        else
            setenv("OMP_NUM_THREADS", threads.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execl(verify.c_str(), verify.c_str(), "--quick", "--no-plots", "--solver", solver.c_str(), "--out",
              out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int st = 0;
    rusage ru{};
    while (wait4(pid, &st, 0, &ru) < 0) {
    }
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    r.cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// `count` processes that spin on a core each, for `seconds` at most.
std::vector<pid_t> start_busy(int count, int seconds) {
    std::vector<pid_t> pids;
    std::fflush(stdout);
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(static_cast<unsigned>(seconds));
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        if (pid > 0) pids.push_back(pid);
    }
    return pids;
}

void stop_busy(const std::vector<pid_t>& pids) {
    for (pid_t p : pids) kill(p, SIGKILL);
    for (pid_t p : pids) waitpid(p, nullptr, 0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t p = 0;
    for (;;) {
        const std::size_t q = s.find(',', p);
        parts.push_back(s.substr(p, q - p));
        if (q == std::string::npos) return parts;
        p = q + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 3, busy = 8, bound = 900;
    std::vector<std::string> settings = {"1", "default", "8"};
    const fs::path here = fs::absolute(fs::path(argv[0])).parent_path();
    std::string verify = (here / "../verification/verify").lexically_normal().string();
    std::string solver = (here / "../driver/solver").lexically_normal().string();
    fs::path scratch = fs::temp_directory_path() / ("small_models_bench." + std::to_string(getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-r" && more)
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (a == "-b" && more)
            busy = std::max(0, std::atoi(argv[++i]));
        else if (a == "-s" && more)
            bound = std::max(1, std::atoi(argv[++i]));
        else if (a == "-t" && more)
            settings = split(argv[++i]);
        else if (a == "--verify" && more)
            verify = argv[++i];
        else if (a == "--solver" && more)
            solver = argv[++i];
        else if (a == "--out" && more)
            scratch = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: small_models_bench [-r repeats] [-b busy] [-s seconds] [-t 1,default,8] "
                         "[--verify PATH] [--solver PATH] [--out DIR]\n");
            return 2;
        }
    }
    for (const auto& p : {verify, solver})
        if (!fs::exists(p)) {
            std::fprintf(stderr, "small_models_bench: %s does not exist (build it first)\n", p.c_str());
            return 2;
        }
    std::printf("quick verification suite, %d repeats, medians; processors %ld\n", repeats, sysconf(_SC_NPROCESSORS_ONLN));
    for (const char* v : {"OMP_NUM_THREADS", "OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "OMP_DYNAMIC"})
        if (const char* s = std::getenv(v)) std::printf("environment: %s=%s (a setting of -t replaces OMP_NUM_THREADS)\n", v, s);

    int failed = 0;
    for (const bool loaded : {false, true}) {
        if (loaded && busy == 0) break;
        const std::vector<pid_t> pids = loaded ? start_busy(busy, bound) : std::vector<pid_t>{};
        std::vector<std::vector<double>> wall(settings.size()), cpu(settings.size());
        for (int r = 0; r < repeats; ++r)
            for (std::size_t k = 0; k < settings.size(); ++k) {
                const Run run = run_suite(verify, solver, scratch / settings[k], settings[k]);
                if (run.status != 0) {
                    std::printf("  %s threads: verify ended with status %d (%s)\n", settings[k].c_str(), run.status,
                                (scratch / settings[k]).c_str());
                    failed = 1;
                }
                wall[k].push_back(run.wall);
                cpu[k].push_back(run.cpu);
            }
        stop_busy(pids);
        if (loaded)
            std::printf("beside %d busy processes:\n", busy);
        else
            std::printf("quiet (no processes of the bench's own beside it):\n");
        std::printf("  %-9s %9s %9s %13s %13s\n", "threads", "wall s", "cpu s", "wall / 1 thr", "cpu / 1 thr");
        const auto one = std::find(settings.begin(), settings.end(), "1");
        const std::size_t base = one == settings.end() ? 0 : static_cast<std::size_t>(one - settings.begin());
        for (std::size_t k = 0; k < settings.size(); ++k) {
            const double w = median(wall[k]), c = median(cpu[k]);
            std::printf("  %-9s %9.2f %9.2f %13.2f %13.2f\n", settings[k].c_str(), w, c, w / median(wall[base]),
                        c / median(cpu[base]));
        }
        std::fflush(stdout);
    }
    if (!failed) fs::remove_all(scratch);
    return failed;
}
