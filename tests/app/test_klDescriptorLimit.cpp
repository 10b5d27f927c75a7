// The program's descriptor limit as it starts: each case in a process of its
// own, as the limits and the environment are the process's.
#include "app/klDescriptorLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
