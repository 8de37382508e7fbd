// Runs one of the programs as a child process in a folder, under conditions a test sets: a limit
// on the size of any file it writes (a disk that fills up), a limit on its address space (a machine
// without the memory), or its console sent to a file of the test's choosing (e.g. /dev/full).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testfiles {

struct ChildOptions {
    // Console and error console of the child, relative to its folder or absolute.
    std::string out = "console.out", err = "console.err";
    // Largest file the child may write, in bytes (RLIMIT_FSIZE); a write past it fails with
    // EFBIG, as on a full disk, since the child ignores SIGXFSZ. Negative: no limit.
    long long file_size = -1;
    // Largest address space of the child in bytes (RLIMIT_AS). Negative: no limit.
    long long address_space = -1;
    // Variables added to the child's environment, "NAME=value".
    std::vector<std::string> env;
};

// Starts exe in folder dir; returns its process id (or -1). SIGINT and SIGTERM have their default
// action in the child, whatever the test process has.
inline pid_t start_child(const std::filesystem::path& dir, const std::string& exe, const ChildOptions& o = {}) {
    // Everything the child needs is made before the fork: between fork and exec only calls that
    // are safe in a copy of a threaded process.
    const std::string d = dir.string(), out = o.out, err = o.err;
    std::vector<std::string> env_text(o.env);
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);  // the first of a name counts
    std::vector<char*> envp;
    for (auto& v : env_text) envp.push_back(v.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(d.c_str()) != 0) ::_exit(126);
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(126);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    if (o.file_size >= 0) {
        const rlimit r{static_cast<rlim_t>(o.file_size), static_cast<rlim_t>(o.file_size)};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::signal(SIGXFSZ, SIG_IGN);
    }
    if (o.address_space >= 0) {
        const rlimit r{static_cast<rlim_t>(o.address_space), static_cast<rlim_t>(o.address_space)};
        ::setrlimit(RLIMIT_AS, &r);
    }
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    ::execve(exe.c_str(), argv, envp.data());
    ::_exit(127);
}

// How a child ended: its exit status, or the signal that ended it.
struct ChildEnd {
    int status = -1;  // exit status; -1 when it did not exit
    int signal = 0;   // the signal that ended it, 0 when it exited
};

inline ChildEnd wait_child(pid_t pid) {
    int st = 0;
    ChildEnd e;
    if (pid <= 0 || ::waitpid(pid, &st, 0) != pid) return e;
    if (WIFEXITED(st)) e.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) e.signal = WTERMSIG(st);
    return e;
}

inline ChildEnd run_child(const std::filesystem::path& dir, const std::string& exe, const ChildOptions& o = {}) {
    return wait_child(start_child(dir, exe, o));
}

}  // namespace testfiles
