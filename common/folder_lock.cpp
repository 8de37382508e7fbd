#include "common/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/fatal.hpp"

namespace fort {

FolderLock::FolderLock(const std::string& dir, const std::string& program) {
    const std::string name = file_name(program);
    const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + name;
    auto stop = [&](const std::string& why) {
        throw FatalStop(program + ": cannot lock the working folder: " + name + " " + why + "; nothing was written");
    };
    // O_NONBLOCK: a named pipe planted under the name must not hold the open.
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
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) throw FatalStop("another " + program + " is running in this folder; nothing was done");
        stop(std::string("cannot be locked: ") + std::strerror(err));
    }
    fd_ = fd;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace fort
