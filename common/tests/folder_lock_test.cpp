// The lock of the working folder, one for the three programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/folder_lock.hpp"
#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"

namespace fs = std::filesystem;
using testfiles::has;
using testfiles::read_text;

namespace {

// The message of the stop of a lock taken while another is held; empty when it was taken.
std::string refusal(const fs::path& dir, const std::string& program) {
    try {
        const fort::FolderLock lock(dir.string(), program);
    } catch (const fort::FatalStop& e) {
        return e.what();
    }
    return {};
}

}  // namespace

// Whichever program holds the folder, no program gets it, and the refusal names the holder; once
// the holder lets go, the folder is free for any of them.
TEST(FolderLock, OneProgramAtATimePerFolder) {
    const char* programs[] = {"solver", "modelgen", "sectionprep"};
    for (const std::string holder : programs)
        for (const std::string starter : programs) {
            SCOPED_TRACE(holder + " holds, " + starter + " starts");
            testfiles::TempDir d("folder_lock_test");
            {
                const fort::FolderLock held(d.p.string(), holder);
                const std::string msg = refusal(d.p, starter);
                const std::string expected =
                    starter + ": " + (holder == starter ? "another " + holder : holder) + " is running in this folder";
                EXPECT_TRUE(has(msg, expected)) << msg;
                EXPECT_TRUE(has(msg, "nothing was done")) << msg;
            }
            EXPECT_EQ(refusal(d.p, starter), "");
        }
}

// The lock files of earlier versions, one per program, stay in users' folders: whatever they are
// (an empty file, a file with text, a symbolic link to a file elsewhere) they neither stop a run
// nor change. The lock file itself stays empty.
TEST(FolderLock, StoredLockFilesOfEachProgramAreLeftAlone) {
    testfiles::TempDir d("folder_lock_test"), elsewhere("folder_lock_test");
    testfiles::write_lines(d.p / "solver.lock", {});
    testfiles::write_lines(d.p / "modelgen.lock", {"text of a user"});
    fs::create_symlink(elsewhere.p / "target", d.p / "sectionprep.lock");
    for (const char* program : {"solver", "modelgen", "sectionprep"}) EXPECT_EQ(refusal(d.p, program), "") << program;
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d.p)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"folder.lock", "modelgen.lock", "sectionprep.lock", "solver.lock"}));
    EXPECT_EQ(read_text(d.p / "solver.lock"), "");
    EXPECT_EQ(read_text(d.p / "modelgen.lock"), "text of a user\n");
    EXPECT_FALSE(fs::exists(elsewhere.p / "target"));
    EXPECT_EQ(fs::file_size(d.p / "folder.lock"), 0u);
}

// A lock on the file that none of the programs takes (a whole-file lock of another tool): the
// folder is refused without a program's name.
TEST(FolderLock, LockOfAnotherToolIsNamedAsSuch) {
    testfiles::TempDir d("folder_lock_test");
    const int fd = ::open((d.p / "folder.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &whole), 0);
    const std::string msg = refusal(d.p, "modelgen");
    EXPECT_TRUE(has(msg, "modelgen: another program holds the lock of this folder (folder.lock)")) << msg;
    ::close(fd);
    EXPECT_EQ(refusal(d.p, "modelgen"), "");
}

// A program started with standard descriptors closed (a copy of the test process stands for it):
// its lock file takes none of them, each gets /dev/null, and what the program writes to its
// console reaches neither the lock file nor any other file.
TEST(FolderLock, ClosedStandardDescriptorsTakeNoFile) {
    const std::vector<int> cases[] = {{1}, {0, 1, 2}};
    for (const auto& closed : cases) {
        SCOPED_TRACE(closed.size());
        testfiles::TempDir d("folder_lock_test");
        const testfiles::ChildEnd e = testfiles::run_forked(d.p / "err", [&] {
            for (const int fd : closed) ::close(fd);
            const fort::FolderLock lock(d.p.string(), "modelgen");
            struct stat null_st {};
            if (::stat("/dev/null", &null_st) != 0) ::_exit(4);
            for (int fd = 0; fd <= 2; ++fd) {
                struct stat st {};
                const bool is_null = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == null_st.st_rdev;
                const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
                if (was_closed && !is_null) ::_exit(5 + fd);
            }
            if (::write(1, "console\n", 8) != 8) ::_exit(8);
            ::_exit(0);
        });
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(fs::file_size(d.p / "folder.lock"), 0u);
    }
}
