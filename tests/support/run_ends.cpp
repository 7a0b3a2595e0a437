#include "support/run_ends.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {
int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}
} // namespace

void EndWithTheStarter()
{
    const pid_t starter = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != starter)
        _exit(1);
}

// CTest ends a program that ran out of time by killing it and every process under it (SIGKILL,
// found by their parents): the janitor is none of them, the child of a child that leaves at once.
void KeepTemporaryFilesInAFolderOfTheirOwn()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvel-tests-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return;
    // Others may pass through to a folder made open to them (a test's print server runs its
    // filters as another user), but not list it.
    chmod(pattern.c_str(), 0711);
    int ended[2];
    if (pipe(ended) != 0)
        return;
    const pid_t go = fork();
    if (go == 0) {
        // Out of the program's session, so that a kill of its group or a closed terminal leaves
        // it to clean up; and out of its tree of processes.
        setsid();
        if (fork() != 0)
            _exit(0);
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        close(ended[1]);
        // Nothing of the program's output is held open: CTest reads it to its end.
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2 && null >= 0; ++fd)
            dup2(null, fd);
        char c;
        while (read(ended[0], &c, 1) > 0) {
        }
        // The program's servers end with it and may still write as they go: what they make
        // meanwhile is removed as well, for ten seconds at most.
        struct stat st{};
        for (int round = 0; round < 200 && ::stat(pattern.c_str(), &st) == 0; ++round) {
            if (round > 0)
                poll(nullptr, 0, 50);
            nftw(pattern.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        }
        _exit(0);
    }
    close(ended[0]);
    if (go < 0) {
        close(ended[1]);
        return;
    }
    waitpid(go, nullptr, 0);
    // The write end stays open for the program's whole life, and in none of its children.
    fcntl(ended[1], F_SETFD, FD_CLOEXEC);
    setenv("TMPDIR", pattern.c_str(), 1);
}
