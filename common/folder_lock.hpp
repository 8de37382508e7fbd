// One run of a program per working folder: an exclusive lock on a lock file of the folder, held
// from before the program opens any file of its own until the process ends.
#pragma once
#include <string>

namespace fort {

// The lock of one program on one folder. The lock file is "<program>.lock" in the folder; it is
// created empty (mode 0644 before the umask) when missing and left in place afterwards, since
// removing it would let two runs lock two different files of one name. It is opened without
// following a symbolic link, so that a link planted under its name cannot make the program create
// or lock a file elsewhere. The lock is released when the object goes (or the process ends).
class FolderLock {
public:
    // Takes the lock without waiting. Stops with fort::FatalStop "another <program> is running in
    // this folder" when another process holds it, and with a message naming the lock file when
    // the file cannot be opened or locked; nothing else in the folder is touched either way.
    FolderLock(const std::string& dir, const std::string& program);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The name of the lock file of a program, without folder.
    static std::string file_name(const std::string& program) { return program + ".lock"; }

private:
    int fd_ = -1;
};

}  // namespace fort
