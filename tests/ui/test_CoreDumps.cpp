// The program keeps its memory, which holds workbook passwords, out of core
// dumps, also where the system would write them.
#include "tests/support/TestSupport.h"
#include "ui/klStartUp.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that allows core dumps, is protected or not, and then
// crashes in Folder: whether the system dumped its core, and whether it was
// still dumpable when it crashed.
struct Crash {
    bool dumped = false;
    bool dumpable = false;
};
Crash CrashIn(const QString& Folder, bool Protected)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const QByteArray folder = QFile::encodeName(Folder);
    const pid_t child = fork();
    if (child == 0) {
        struct rlimit core {};
        getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max; // core dumps allowed, as far as the system lets
        setrlimit(RLIMIT_CORE, &core);
        if (chdir(folder.constData()) != 0)
            _exit(1);
        if (Protected)
            KeepOutOfCoreDumps();
        const char dumpable = char(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
        (void)!write(fds[1], &dumpable, 1);
        signal(SIGSEGV, SIG_DFL);
        raise(SIGSEGV);
        _exit(2);
    }
    close(fds[1]);
    Crash result;
    char dumpable = 0;
    result.dumpable = read(fds[0], &dumpable, 1) == 1 && dumpable != 0;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.dumped = WIFSIGNALED(status) && WCOREDUMP(status);
    return result;
}

TEST(StartUp, TheProgramMakesNoCoreDump)
{
    kltest::TempDir dir;
    const Crash open = CrashIn(dir.path(), false);
    const Crash kept = CrashIn(dir.path(), true);
    EXPECT_FALSE(kept.dumpable);
    EXPECT_FALSE(kept.dumped);
    if (!open.dumped)
        std::fprintf(stderr, "this system dumps no core here anyway; only the settings are checked\n");
    // Whatever the unprotected child left goes with the folder.
}

} // namespace
