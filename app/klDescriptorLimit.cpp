#include "app/klDescriptorLimit.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>

#include <cerrno>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long long AsNumber(rlim_t Limit)
{
    return Limit == RLIM_INFINITY ? DescriptorCeiling : (long long)(Limit);
}

} // namespace

void FitToDescriptorLimit()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return;
    // The hard limit, no more than the ceiling, and never below the soft one.
    const long long raised = std::max(AsNumber(lim.rlim_cur), std::min(AsNumber(lim.rlim_max), DescriptorCeiling));
    if (lim.rlim_cur != RLIM_INFINITY && raised > (long long)(lim.rlim_cur)) {
        rlimit up = lim;
        up.rlim_cur = rlim_t(raised);
        if (::setrlimit(RLIMIT_NOFILE, &up) == 0)
            lim = up;
    }
    // The platform's own switch, read when the display connection is made;
    // a value the user set is kept.
    if (AsNumber(lim.rlim_cur) < FewDescriptors && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

long long OpenDescriptors(pid_t Pid)
{
    DIR* fds = Pid > 0 ? ::opendir(QByteArray("/proc/" + QByteArray::number(Pid) + "/fd").constData())
                       : ::opendir("/proc/self/fd");
    if (!fds)
        return -1;
    long long open = 0;
    while (const dirent* e = ::readdir(fds))
        if (e->d_name[0] != '.')
            ++open;
    ::closedir(fds);
    return open;
}

QString DescriptorLimitReached(long long Limit)
{
    return QStringLiteral("the limit of open files of this session, %1 for each program (ulimit -n), was reached")
        .arg(Limit);
}

QString TooFewDescriptorsToStart()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || AsNumber(lim.rlim_cur) >= StartDescriptors)
        return {};
    return QStringLiteral("The program cannot start: %1 (it needs %2 open files).")
        .arg(DescriptorLimitReached(AsNumber(lim.rlim_cur)))
        .arg(StartDescriptors);
}

QString DescriptorLimitAsCause(pid_t Pid)
{
    // Within this many of its limit, a process is taken to have run out.
    constexpr long long near = 4;
    const pid_t pid = Pid > 0 ? Pid : ::getpid();
    rlimit lim{};
    if (::prlimit(pid, RLIMIT_NOFILE, nullptr, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return {};
    const QString reached = DescriptorLimitReached((long long)(lim.rlim_cur));
    const long long open = OpenDescriptors(pid);
    if (open < 0)
        // This program itself has none left to look.
        return errno == EMFILE && pid == ::getpid() ? reached : QString();
    return open >= (long long)(lim.rlim_cur) - near ? reached : QString();
}
