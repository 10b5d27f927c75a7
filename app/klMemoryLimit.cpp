#include "app/klMemoryLimit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/resource.h>

namespace {

long long Bytes(rlim_t Limit)
{
    return Limit == RLIM_INFINITY ? 0 : static_cast<long long>(Limit);
}

} // namespace

long long SessionMemoryLimit()
{
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 ? Bytes(limit.rlim_cur) : 0;
}

long long SessionMemoryHardLimit()
{
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 ? Bytes(limit.rlim_max) : 0;
}

int ArenasWithin(long long Limit)
{
    return static_cast<int>(std::clamp<long long>(Limit / (256LL << 20), 1, 1 << 16));
}

bool ArenasSetByUser()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const char* arenas = std::getenv("MALLOC_ARENA_MAX");
    return (arenas && *arenas) || (tunables && std::strstr(tunables, "arena_max"));
}

void FitAllocatorToSessionLimit()
{
    if (const long long limit = SessionMemoryLimit(); limit > 0 && !ArenasSetByUser())
        ::mallopt(M_ARENA_MAX, ArenasWithin(limit));
}
