/*
 * Finds the lower of the process's address-space and data limits, measures use against it, and
 * adapts the allocator and thread stacks to it. A limit of 0 bytes stands for none throughout, and
 * the Data flag travels with the number so that texts and measurements refer to the right kind.
 */
#include "app/klMemoryLimit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long long Bytes(rlim_t Limit)
{
    return Limit == RLIM_INFINITY ? 0 : static_cast<long long>(Limit);
}

// The lower of the address-space and data-size limits, soft or hard.
TklSessionLimit Lower(bool Hard)
{
    // A limit that cannot be read counts as unlimited, so the other one still applies.
    struct rlimit as {}, data {};
    return LowerMemoryLimit(::getrlimit(RLIMIT_AS, &as) == 0 ? (Hard ? as.rlim_max : as.rlim_cur) : RLIM_INFINITY,
                            ::getrlimit(RLIMIT_DATA, &data) == 0 ? (Hard ? data.rlim_max : data.rlim_cur)
                                                                 : RLIM_INFINITY);
}

} // namespace

TklSessionLimit LowerMemoryLimit(unsigned long long Address, unsigned long long Data)
{
    static_assert(sizeof(rlim_t) == sizeof(unsigned long long));
    const long long address = Bytes(rlim_t(Address));
    const long long data = Bytes(rlim_t(Data));
    // Data wins only when strictly lower: 700 MB of address space and 160 MB of data give 160 MB
    // with Data set, while equal limits are reported as address space.
    if (data > 0 && (address <= 0 || data < address))
        return {data, true};
    return {address, false};
}

QString TklSessionLimit::Text() const
{
    return Data ? QStringLiteral("%1 MB of data for each program (ulimit -d)").arg(Megabytes())
                : QStringLiteral("%1 MB of address space for each program (ulimit -v)").arg(Megabytes());
}

QString TklSessionLimit::Reached() const
{
    return QStringLiteral("the memory limit of this session, %1, was reached").arg(Text());
}

TklSessionLimit SessionMemoryLimit()
{
    return Lower(false);
}

TklSessionLimit SessionMemoryHardLimit()
{
    return Lower(true);
}

long long SessionMemoryUsed(const TklSessionLimit& Limit)
{
    // statm: the address space, then (sixth) the data and stack, in pages.
    FILE* f = std::fopen("/proc/self/statm", "re");
    if (!f)
        return -1;
    long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    const int read = std::fscanf(f, "%lld %lld %lld %lld %lld %lld", &size, &resident, &shared, &text, &lib, &data);
    std::fclose(f);
    // Fewer than six numbers would leave data at 0 and pass for a real measurement.
    if (read != 6)
        return -1;
    return (Limit.Data ? data : size) * static_cast<long long>(::sysconf(_SC_PAGESIZE));
}

int ArenasWithin(long long Limit)
{
    // 700 MB gives 2 arenas; 100 MB divides to 0 and is raised to 1.
    return static_cast<int>(std::clamp<long long>(Limit / (256LL << 20), 1, 1 << 16));
}

bool ArenasSetByUser()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const char* arenas = std::getenv("MALLOC_ARENA_MAX");
    // An empty MALLOC_ARENA_MAX counts as not set.
    return (arenas && *arenas) || (tunables && std::strstr(tunables, "arena_max"));
}

void FitProcessToSessionLimit()
{
    const TklSessionLimit limit = SessionMemoryLimit();
    if (!limit)
        return;
    if (!ArenasSetByUser())
        ::mallopt(M_ARENA_MAX, ArenasWithin(limit.Bytes));
    pthread_attr_t attr;
    if (::pthread_getattr_default_np(&attr) == 0) {
        // The default stack is only ever lowered, and if any of these calls fails it stays as it
        // was. Threads already running keep their stacks.
        size_t stack = 0;
        if (::pthread_attr_getstacksize(&attr, &stack) == 0 && stack > size_t(kThreadStackWithinLimit) &&
            ::pthread_attr_setstacksize(&attr, size_t(kThreadStackWithinLimit)) == 0)
            ::pthread_setattr_default_np(&attr);
        ::pthread_attr_destroy(&attr);
    }
}
