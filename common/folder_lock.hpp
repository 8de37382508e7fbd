// One run per working folder, whichever of the three programs it is: an exclusive lock on the lock
// file of the folder, held from before the program opens any file of its own until the process
// ends, so that no program writes a file that another one is reading or writing.
#pragma once
#include <string>

namespace fort {

// The lock of one program on one folder. The lock file is "folder.lock" in the folder; it is
// created empty (mode 0644 before the umask) when missing and left in place afterwards, since
// removing it would let two runs lock two different files of one name. Nothing is ever written to
// it: the lock is a record lock of the system on its first bytes, and the number of bytes locked
// tells which program holds it (1 solver, 2 modelgen, 3 sectionprep). It is opened without
// following a symbolic link, so that a link planted under its name cannot make the program create
// or lock a file elsewhere. The lock is released when the object goes (or the process ends).
// Lock files of earlier versions, one per program ("solver.lock", ...), are neither read nor
// touched.
// Opens /dev/null (for reading and writing) in place of each of the standard descriptors 0, 1 and
// 2 that is closed, so that no file the program opens takes one of them: a program started with
// its console closed would otherwise write its console into the first file it opens (the lock
// file). Returns false when one is closed and /dev/null cannot be opened. The programs call it
// before anything opens a file; FolderLock calls it too.
bool open_standard_descriptors();

class FolderLock {
public:
    // Takes the lock without waiting; program is "solver", "modelgen" or "sectionprep". Stops
    // with fort::FatalStop naming the program that holds the folder ("another solver is running
    // in this folder", "modelgen is running in this folder") when another run holds it, and with
    // a message naming the lock file when the file cannot be opened or locked; nothing else in
    // the folder is touched either way.
    FolderLock(const std::string& dir, const std::string& program);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The name of the lock file, without folder.
    static std::string file_name() { return "folder.lock"; }

private:
    int fd_ = -1;
};

}  // namespace fort
