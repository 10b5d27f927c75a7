#include "app/klDescriptorLimit.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>

#include <sys/resource.h>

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
