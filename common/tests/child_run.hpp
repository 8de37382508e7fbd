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
    // Largest file the child may write, in bytes (RLIMIT_FSIZE), as `ulimit -f` sets it: SIGXFSZ
    // keeps its default action in the child, so a program that does not deal with it is ended
    // by it at its first write past the limit. Negative: no limit.
    long long file_size = -1;
    // The console (standard output) goes to a pipe whose reading end is already closed, as in
    // `program | head` once head has ended: a write to it raises SIGPIPE (default action in the
    // child) or fails with EPIPE.
    bool out_to_closed_pipe = false;
    // Largest address space of the child in bytes (RLIMIT_AS). Negative: no limit.
    long long address_space = -1;
    // Variables added to the child's environment, "NAME=value".
    std::vector<std::string> env;
    // Descriptors the child starts without (0, 1, 2: its input, console, error console closed).
    std::vector<int> closed;
    // Signals blocked in the mask the child starts with, and of those the ones already waiting
    // (sent to the child before it starts the program).
    std::vector<int> blocked, pending;
    // When set, the program that starts exe, given exe as its argument (the dynamic loader run as
    // a program: "ld.so exe").
    std::string loader;
};

// Gives every signal a program handles its default action and lets every signal through: a
// child starts as from a shell, whatever the test process has. Safe between fork and exec.
inline void default_signals() {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR, SIGXCPU, SIGPIPE, SIGXFSZ})
        ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Starts exe in folder dir; returns its process id (or -1). The signals have their default
// action in the child (default_signals).
inline pid_t start_child(const std::filesystem::path& dir, const std::string& exe, const ChildOptions& o = {}) {
    // Everything the child needs is made before the fork: between fork and exec only calls that
    // are safe in a copy of a threaded process.
    const std::string d = dir.string(), out = o.out, err = o.err;
    std::vector<std::string> env_text(o.env);
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);  // the first of a name counts
    std::vector<char*> envp;
    for (auto& v : env_text) envp.push_back(v.data());
    envp.push_back(nullptr);
    int pipe_fd[2] = {-1, -1};
    if (o.out_to_closed_pipe && ::pipe(pipe_fd) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid != 0) {
        if (o.out_to_closed_pipe) {
            ::close(pipe_fd[0]);
            ::close(pipe_fd[1]);
        }
        return pid;
    }
    // The child's copy of the reading end goes: no reader is left once the parent's is closed.
    if (o.out_to_closed_pipe) ::close(pipe_fd[0]);
    if (::chdir(d.c_str()) != 0) ::_exit(126);
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(126);
    ::dup2(in_fd, 0);
    ::dup2(o.out_to_closed_pipe ? pipe_fd[1] : out_fd, 1);
    ::dup2(err_fd, 2);
    if (o.file_size >= 0) {
        const rlimit r{static_cast<rlim_t>(o.file_size), static_cast<rlim_t>(o.file_size)};
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    if (o.address_space >= 0) {
        const rlimit r{static_cast<rlim_t>(o.address_space), static_cast<rlim_t>(o.address_space)};
        ::setrlimit(RLIMIT_AS, &r);
    }
    for (const int fd : {in_fd, out_fd, err_fd})
        if (fd > 2) ::close(fd);
    default_signals();
    if (!o.blocked.empty()) {
        sigset_t mask;
        sigemptyset(&mask);
        for (const int sig : o.blocked) sigaddset(&mask, sig);
        ::sigprocmask(SIG_BLOCK, &mask, nullptr);
        for (const int sig : o.pending) ::kill(::getpid(), sig);
    }
    for (const int fd : o.closed) ::close(fd);
    if (!o.loader.empty()) {
        char* const argv[] = {const_cast<char*>(o.loader.c_str()), const_cast<char*>(exe.c_str()), nullptr};
        ::execve(o.loader.c_str(), argv, envp.data());
        ::_exit(127);
    }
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

// Waits (up to a minute) until the folder dir holds a file whose name begins with prefix, then
// stops the child (SIGSTOP) and returns whether such a file is still there: the child is then
// held at a point of its run where the file exists, for the test to send it a signal before it
// continues it (SIGCONT). Returns false when no such file appears.
inline bool pause_child_at_file(pid_t pid, const std::filesystem::path& dir, const std::string& prefix) {
    auto present = [&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
        return false;
    };
    for (int k = 0; k < 60000; ++k) {
        if (present()) {
            ::kill(pid, SIGSTOP);
            // The stop has taken effect once the child's state says so.
            for (int w = 0; w < 1000; ++w) {
                siginfo_t info{};
                if (::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                    break;
                ::usleep(1000);
            }
            return present();
        }
        ::usleep(1000);
    }
    return false;
}

// Runs body in a copy of the test process (fork without exec), with the signals at their default
// action, its console sent to /dev/null and its error console to the file err; the child ends with status 0 when body
// returns. Between fork and the end of the child only what is safe in a copy of a threaded
// process: system calls, and what the library's fork leaves usable (the memory allocator).
template <class Body>
ChildEnd run_forked(const std::filesystem::path& err, Body body) {
    const std::string e = err.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out_fd = ::open("/dev/null", O_WRONLY);
        const int err_fd = ::open(e.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0) ::_exit(126);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        default_signals();
        body();
        ::_exit(0);
    }
    return wait_child(pid);
}

inline ChildEnd run_child(const std::filesystem::path& dir, const std::string& exe, const ChildOptions& o = {}) {
    return wait_child(start_child(dir, exe, o));
}

}  // namespace testfiles
