#pragma once
// The memory limit of the user's session (as shared machines set one per
// user with `ulimit -v` or `ulimit -d`), which this program and the offices
// it starts inherit, and how a process keeps within it.
//
// A session may hold each program to an address space (RLIMIT_AS) and to an
// amount of data (RLIMIT_DATA: the private writable memory of a program, its
// heap, its threads' stacks and its anonymous mappings). The memory limit of
// the session is the lower of the two: the one a program reaches first.
#include <QString>

struct TklSessionLimit {
    // The limit (bytes); 0 where the session sets none.
    long long Bytes = 0;
    // Whether it is the data-size limit (ulimit -d) rather than the
    // address-space one (ulimit -v).
    bool Data = false;

    explicit operator bool() const { return Bytes > 0; }
    long long Megabytes() const { return Bytes >> 20; }
    // What the limit holds a program to: "700 MB of address space for each
    // program (ulimit -v)" or "160 MB of data for each program (ulimit -d)".
    QString Text() const;
    // "the memory limit of this session, 700 MB of address space for each
    // program (ulimit -v), was reached".
    QString Reached() const;
};

// The memory limit that an address-space and a data-size limit hold a
// process to: the lower of the two (RLIM_INFINITY: none).
TklSessionLimit LowerMemoryLimit(unsigned long long Address, unsigned long long Data);

// The memory limit this process is held to: the lower of its soft
// address-space and data-size limits.
TklSessionLimit SessionMemoryLimit();
// The most this process may give the processes it starts: the lower of its
// hard limits, which no process can raise.
TklSessionLimit SessionMemoryHardLimit();

// What this process takes now of what Limit counts (bytes): its address
// space, or its data; -1 when it cannot be read.
long long SessionMemoryUsed(const TklSessionLimit& Limit);

// How many allocator arenas a process held to Limit bytes keeps: the C
// library's allocator gives each thread that allocates an arena of its own,
// up to eight for each processor, and each reserves 64 MB of address space
// that it mostly never touches, so that a few threads would take the limit
// without holding the memory. One for each 256 MB of the limit (at least
// one): the arenas take at most a quarter of it.
int ArenasWithin(long long Limit);

// Whether the user has set the number of arenas (MALLOC_ARENA_MAX, or
// glibc.malloc.arena_max in GLIBC_TUNABLES), which is then left as it is.
bool ArenasSetByUser();

// The stack each new thread of a process held to a limit is given (bytes),
// unless it asks for one of its own: a thread's stack is address space and
// data from its start, and the threads of this program (its own, the
// connection's to its offices and those the drawing shares its work with)
// need a small part of the 8 MB they are otherwise given.
constexpr long long kThreadStackWithinLimit = 2LL << 20;

// Under a memory limit of the session, this process keeps its allocator to
// ArenasWithin(limit) arenas, unless the user has set their number, and its
// new threads to stacks of kThreadStackWithinLimit. Called first at start,
// before any thread.
void FitProcessToSessionLimit();
