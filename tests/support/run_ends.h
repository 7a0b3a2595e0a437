#pragma once
// A test program or benchmark is part of a run (CTest, a shell, a script): it ends when the
// process that started it goes away, however that ends (CTest killed with SIGKILL as well), and
// leaves no temporary file and no process of its own behind.
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// Ends this process (SIGKILL) once the process that started it has gone; at once when it is
// already gone. The kernel sends the signal when the thread that started this process ends:
// CTest and shells start programs from their only thread.
void EndWithTheStarter();

// Every temporary folder of the program (its homes, its X server's) goes into one folder of its
// own (TMPDIR), which a janitor process removes once the program has ended, however it ended.
void KeepTemporaryFilesInAFolderOfTheirOwn();

// The child ends (with `signal`) when this process does, however it ends; at once when this
// process ended before the child could tell. The kernel sends the signal when the thread that
// started the child ends: start it from a thread that outlives it (the main thread).
inline void EndWithThisProcess(QProcess &child, int signal = SIGTERM)
{
    const pid_t parent = getpid();
    child.setChildProcessModifier([parent, signal] {
        prctl(PR_SET_PDEATHSIG, signal);
        if (getppid() != parent)
            _exit(127);
    });
}
