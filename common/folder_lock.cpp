#include "common/folder_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/fatal.hpp"

namespace fort {

namespace {

// The programs in the order of their lock lengths: program k locks the bytes 0 to k - 1.
constexpr const char* kPrograms[] = {"solver", "modelgen", "sectionprep"};
constexpr int kProgramCount = 3;

// A record lock on the bytes [0, length) of the file, or (length 0) on all of it. Open file
// description locks: they belong to the open file, so that they conflict within one process too
// (a test holding the lock) and are not dropped when another descriptor of the file is closed.
struct flock byte_range(short type, off_t length) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = length;
    return l;
}

}  // namespace

bool open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor: fd itself, those below it being open.
        const int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd < 0) return false;
        if (null_fd != fd) {
            const int placed = ::dup2(null_fd, fd);
            ::close(null_fd);
            if (placed != fd) return false;
        }
    }
    return true;
}

FolderLock::FolderLock(const std::string& dir, const std::string& program) {
    int index = 0;
    while (index < kProgramCount && program != kPrograms[index]) ++index;
    if (index == kProgramCount) throw std::invalid_argument("FolderLock: unknown program " + program);
    const std::string name = file_name();
    if (!open_standard_descriptors())
        throw FatalStop(program + ": a standard descriptor (0, 1 or 2) is closed and /dev/null cannot be opened in "
                        "its place; nothing was done");
    const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + name;
    auto stop = [&](const std::string& why) {
        throw FatalStop(program + ": cannot lock the working folder: " + name + " " + why + "; nothing was written");
    };
    // O_NONBLOCK: a named pipe planted under the name must not hold the open. Read and write: a
    // write lock needs a descriptor open for writing.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) stop("is a symbolic link (remove it)");
        stop(std::string("cannot be opened: ") + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        stop("is not a regular file (remove it)");
    }
    // A holder that lets go between the refusal and the look at its lock: try again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct flock mine = byte_range(F_WRLCK, index + 1);
        if (::fcntl(fd, F_OFD_SETLK, &mine) == 0) {
            fd_ = fd;
            return;
        }
        const int err = errno;
        if (err == EINTR) continue;
        struct flock held = byte_range(F_WRLCK, 0);
        if ((err != EAGAIN && err != EACCES) || ::fcntl(fd, F_OFD_GETLK, &held) != 0) {
            ::close(fd);
            stop(std::string("cannot be locked: ") + std::strerror(err));
        }
        if (held.l_type == F_UNLCK) continue;
        ::close(fd);
        const bool known = held.l_start == 0 && held.l_len >= 1 && held.l_len <= kProgramCount;
        if (!known)
            throw FatalStop(program + ": another program holds the lock of this folder (" + name +
                            "); nothing was done");
        const std::string holder = kPrograms[held.l_len - 1];
        throw FatalStop(program + ": " + (holder == program ? "another " + holder : holder) +
                        " is running in this folder; nothing was done");
    }
    ::close(fd);
    stop("cannot be locked: it is taken and released over and over");
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace fort
