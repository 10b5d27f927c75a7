// The program's descriptor limit as it starts: each case in a process of its
// own, as the limits and the environment are the process's.
#include "app/klDescriptorLimit.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The soft limit is raised to the hard one, no further than the ceiling and
// never lowered; where it stays low, windows are drawn without the display's
// shared images, unless the user has said otherwise.
TEST(DescriptorLimit, TheSoftLimitIsRaisedToTheHardOneAndALowOneDrawsWithoutSharedImages)
{
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    // A hard limit can only be lowered: the cases take this process's own
    // where they need a high one.
    const rlim_t high = own.rlim_max;
    const rlim_t few = rlim_t(FewDescriptors);
    const rlim_t ceiling = rlim_t(DescriptorCeiling);
    const struct {
        const char* what;
        rlim_t soft, hard;
        const char* userSetting; // QT_XCB_NO_MITSHM as the user set it; null when unset
        rlim_t raised;
        const char* drawing;     // QT_XCB_NO_MITSHM afterwards
    } cases[] = {
        {"a low hard limit", 64, 64, nullptr, 64, "1"},
        {"a hard limit just below the few", 64, few - 1, nullptr, few - 1, "1"},
        {"a hard limit of the few", 64, few, nullptr, few, nullptr},
        {"a usual session", 256, high, nullptr, std::min(high, ceiling), high < few ? "1" : nullptr},
        {"a soft limit above the ceiling", ceiling + 1, high, nullptr, ceiling + 1, nullptr},
        {"a low hard limit and the user's own setting", 64, 64, "0", 64, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hard > high || c.soft > c.hard)
            continue;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit set{c.soft, c.hard};
            if (::setrlimit(RLIMIT_NOFILE, &set) != 0)
                ::_exit(10);
            if (c.userSetting)
                ::setenv("QT_XCB_NO_MITSHM", c.userSetting, 1);
            else
                ::unsetenv("QT_XCB_NO_MITSHM");
            FitToDescriptorLimit();
            rlimit now{};
            if (::getrlimit(RLIMIT_NOFILE, &now) != 0 || now.rlim_max != c.hard)
                ::_exit(11);
            if (now.rlim_cur != c.raised)
                ::_exit(12);
            const char* drawing = std::getenv("QT_XCB_NO_MITSHM");
            if ((drawing == nullptr) != (c.drawing == nullptr) || (drawing && std::strcmp(drawing, c.drawing) != 0))
                ::_exit(13);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not set up, 11: hard limit changed, 12: soft limit, 13: drawing";
    }
}

// Below the open files its windows need, the program does not start, and
// says why, naming the limit; from there on it starts.
TEST(DescriptorLimit, AProgramLeftTooFewOpenFilesToStartSaysSo)
{
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    const struct {
        rlim_t hard;
        const char* told; // "" where the program starts
    } cases[] = {
        {16, "The program cannot start: the limit of open files of this session, 16 for each program (ulimit -n), "
             "was reached (it needs 32 open files)."},
        {31, "The program cannot start: the limit of open files of this session, 31 for each program (ulimit -n), "
             "was reached (it needs 32 open files)."},
        {32, ""},
        {64, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hard);
        if (c.hard > own.rlim_max)
            continue;
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(out[0]);
            const rlimit set{c.hard, c.hard};
            if (::setrlimit(RLIMIT_NOFILE, &set) != 0)
                ::_exit(10);
            FitToDescriptorLimit();
            const QByteArray told = TooFewDescriptorsToStart().toUtf8();
            if (::write(out[1], told.constData(), size_t(told.size())) != told.size())
                ::_exit(11);
            ::_exit(0);
        }
        ::close(out[1]);
        QByteArray told;
        char buf[512];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
            told.append(buf, n);
        ::close(out[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(told.toStdString(), c.told);
    }
}

// A process within a few open files of its limit (none left, or two) is
// taken to have failed for want of them, naming the limit; one with room
// is not.
TEST(DescriptorLimit, AProcessAtItsLimitOfOpenFilesIsToldAsTheCause)
{
    const struct {
        int left; // open files left free
        bool cause;
    } cases[] = {{0, true}, {2, true}, {20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit set{64, 64};
            if (::setrlimit(RLIMIT_NOFILE, &set) != 0)
                ::_exit(10);
            std::vector<int> held;
            for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;)
                held.push_back(fd);
            for (int k = 0; k < c.left && !held.empty(); ++k) {
                ::close(held.back());
                held.pop_back();
            }
            const QString cause = DescriptorLimitAsCause();
            if (cause.isEmpty() == c.cause)
                ::_exit(12);
            if (c.cause && cause != QStringLiteral("the limit of open files of this session, 64 for each program "
                                                   "(ulimit -n), was reached"))
                ::_exit(13);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not set up, 12: cause found or not, 13: its text";
    }
}
